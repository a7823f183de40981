#pragma once

#include "tools/export/TBaseExportTread.h"

#include <QChar>

// How the CSV tab writes its lines.
struct CsvExportOptions
{
    QString columns = QStringLiteral("*"); // the select list
    QChar delimiter = u';';
    QChar quote = u'"'; // null: none
    bool addFieldNames = true;
};

// One table (or the rows its where text picks) as delimited text, UTF-8 with a byte-order mark.
// Every value goes between the quotes with the quotes in it doubled; without a quote character a
// value holding the delimiter, a quote or a line break is still quoted, so that a line stays a row.
class TCSVExportThread : public TBaseExportTread
{
    Q_OBJECT

public:
    TCSVExportThread(OracleSession &session, ExportOutput output, QString tableName, QString where,
                     CsvExportOptions options);

    const QString ATableName;

protected:
    void run() override;

private:
    const CsvExportOptions m_options;
};
