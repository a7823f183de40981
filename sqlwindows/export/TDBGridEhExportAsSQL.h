#pragma once

#include "platform/grid/export/TDBGridEhExport.h"
#include "sqlwindows/export/ExportValueLiteral.h"
#include "sqlwindows/export/WjExportType.h"

#include <QStringList>
#include <memory>

class QTemporaryFile;

// What the preferences say about generated DML, read once so that an export can run on a worker.
struct SqlExportPreferences
{
    QString terminator = QStringLiteral(";");
    bool commitAtEnd = true;
    SqlLiteralFormat literals;

    static SqlExportPreferences fromPreferences(const SettingsStore &settings);
};

// Rows as a script of INSERT statements (etSQL_InsertWj), or, for etSQL_InsertDeleteWj, the same
// inserts after one DELETE of the rows with the exported keys. The subclasses write the other
// statement forms. Names go through GetEngName, values through GetValueFromFieldWj; columns that
// hold no value of their own (ROWID, binary, LOB stand-ins) are left out.
class TDBGridEhExportAsSQL : public TDBGridEhExport
{
public:
    explicit TDBGridEhExportAsSQL(SqlExportPreferences preferences);
    ~TDBGridEhExportAsSQL() override;

    TwjExportType ExportType = etSQL_InsertWj;
    QString TableName;
    QString HintsStr; // empty or "/*+ ... */ "
    bool SetDefineOff = false;
    QStringList KeyColumns;
    int CommitEveryRows = -1; // -1 (or below 1): no intermediate commits

    // The exporter class for an SQL kind.
    static std::unique_ptr<TDBGridEhExportAsSQL> create(TwjExportType kind, SqlExportPreferences preferences);

protected:
    void WritePrefix() override;
    void WriteRecord() override;
    void WriteSuffix() override;

    // One statement's text into the script.
    void Emit(QStringView text);
    void WriteCommit();
    // Whether intermediate commits may go between this kind's rows.
    virtual bool commitsBetweenRows() const { return true; }

    QString Terminator() const { return m_preferences.terminator; }
    QString Value(int column) const;
    QString Name(int column) const;
    QString Names(const QList<int> &columns) const;
    QString Values(const QList<int> &columns) const;
    // The exportable columns, in order; those that are not key columns; the key columns.
    const QList<int> &Exported() const { return m_exported; }
    const QList<int> &NonKey() const { return m_nonKey; }
    const QList<int> &Keys() const { return m_keys; }
    // "name = value", or "name is null" for a null value.
    QString KeyMatch(const QString &prefix, int column) const;

    bool bFirstRow = true;

private:
    void resolveColumns();
    void writeDeleteAhead();

    SqlExportPreferences m_preferences;
    QList<int> m_exported;
    QList<int> m_nonKey;
    QList<int> m_keys;
    QString m_insertHead; // "insert ... into T (names)" up to the values
    QString m_statement;  // the row's statement, its room kept from row to row
    int iRow = 0;
    QList<QStringList> m_deleteKeys;
    std::unique_ptr<QTemporaryFile> m_inserts; // the inserts, held until the DELETE ahead of them is known
};

// One INSERT ALL statement for every row.
class TDBGridEhExportAsSQL_InsertAll : public TDBGridEhExportAsSQL
{
public:
    using TDBGridEhExportAsSQL::TDBGridEhExportAsSQL;

protected:
    void WriteRecord() override;
    void WriteSuffix() override;
    bool commitsBetweenRows() const override { return false; }
};

// One INSERT ... SELECT of the rows joined by UNION ALL.
class TDBGridEhExportAsSQL_InsertAsSelect : public TDBGridEhExportAsSQL
{
public:
    using TDBGridEhExportAsSQL::TDBGridEhExportAsSQL;

protected:
    void WriteRecord() override;
    void WriteSuffix() override;
    bool commitsBetweenRows() const override { return false; }
};

// An UPDATE per row, setting the columns that are not key columns where the keys match.
class TDBGridEhExportAsSQL_Update : public TDBGridEhExportAsSQL
{
public:
    using TDBGridEhExportAsSQL::TDBGridEhExportAsSQL;

protected:
    void WriteRecord() override;
};

// A MERGE per row on the key columns: insert when missing; for etSQL_MergeWj also update the other
// columns when present.
class TDBGridEhExportAsSQL_Merge : public TDBGridEhExportAsSQL
{
public:
    using TDBGridEhExportAsSQL::TDBGridEhExportAsSQL;

protected:
    void WriteRecord() override;
};
