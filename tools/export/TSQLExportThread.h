#pragma once

#include "sqlwindows/export/ExportValueLiteral.h"
#include "tools/export/TBaseExportTread.h"

#include <QList>

// One table of a script: its name as statements write it and, when "Create tables" is on, its CREATE
// text (made on the GUI thread before the worker starts).
struct ScriptTable
{
    QString owner;
    QString name;
    QString fullName;
    QString createText;
};

// The SQL Scripts tab's choices.
struct SqlScriptOptions
{
    bool dropTables = false;
    bool createTables = false;
    bool truncateTables = false;
    bool deleteRecords = false;
    bool disableTriggers = false;
    int commitEvery = 0; // 0: only the commit after a table's rows
    QString hints;       // "/*+ ... */ " or empty
    QString endDDL = QStringLiteral(";");
    QString endDML = QStringLiteral(";");
    SqlLiteralFormat literals;
};

// Tables as a script of INSERT statements, UTF-8 without byte-order mark, each table in this order:
// trigger disables, drop, create, truncate, delete, the rows' INSERTs (with the hint, a commit every
// N rows and after the last), trigger enables. Values are SQL literals of the values themselves.
class TSQLExportThread : public TBaseExportTread
{
    Q_OBJECT

public:
    TSQLExportThread(OracleSession &session, ExportOutput output, QList<ScriptTable> tables, QString where,
                     SqlScriptOptions options);

Q_SIGNALS:
    // A table's export begins.
    void tableStarted(const QString &fullName);

protected:
    void run() override;

private:
    // False when the script ends here (an error or Break).
    bool ExportScriptTable(const ScriptTable &table, QIODevice &out);
    QStringList triggerLines(const ScriptTable &table, const QString &action);
    // The table's INSERTs; false after Break.
    bool exportRows(const ScriptTable &table, QIODevice &out);

    const QList<ScriptTable> m_tables;
    const SqlScriptOptions m_options;
};
