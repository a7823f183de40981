#pragma once

#include "platform/dbf/DbfWriter.h"
#include "platform/grid/export/TDBGridEhExport.h"

#include <memory>

// Rows into a dBASE table with memo file. Field types follow the columns: text that fits 254 bytes
// as C, longer or unbounded text as memo, integers N(20), other numbers N(31,10), dates D, Booleans
// L, date-times and times as text in the storage form (the table format has no time of day). Names
// are cut to 10 characters and made unique. Columns with no value of their own are left out.
class TDBGridEhExportAsDBF : public TDBGridEhExport
{
public:
    TDBGridEhExportAsDBF();
    ~TDBGridEhExportAsDBF() override;

    void ExportToFile(const QString &fileName, GridExportSource &source) override;
    bool hasTextForm() const override { return false; }

    // The DBF fields of the columns that are written, with the columns they come from.
    static QList<DbfField> fieldsOf(const QList<GridExportColumn> &columns, QList<int> *sourceColumns = nullptr);

protected:
    void WritePrefix() override;
    void WriteRecord() override;

private:
    QString m_fileName;
    QList<int> m_columns;
    std::unique_ptr<DbfWriter> m_writer;
};
