#include "tools/export/TCSVExportThread.h"

#include "platform/grid/export/GridTextExports.h"
#include "platform/oracle/query/OracleQuery.h"
#include "sqlwindows/export/QueryExportRows.h"


TCSVExportThread::TCSVExportThread(OracleSession &session, ExportOutput output, QString tableName, QString where,
                                   CsvExportOptions options)
    : TBaseExportTread(session, std::move(output), std::move(where))
    , ATableName(std::move(tableName))
    , m_options(std::move(options))
{
}

void TCSVExportThread::run()
{
    const std::unique_ptr<OracleQuery> query = openTableQuery(m_options.columns, ATableName);
    if (!query)
        return;
    try {
        QueryExportRows rows(*query, fieldNamesOf(*query));
        TDBGridEhExportAsCSV exporter;
        exporter.separator = m_options.delimiter;
        exporter.quote = m_options.quote;
        exporter.quoteEveryValue = true;
        exporter.columnTitles = m_options.addFieldNames;
        exporter.rowWritten = [this](qint64 count) { return rowExported(count); };
        exporter.ExportToStream(openOutput(QByteArrayLiteral("\xEF\xBB\xBF")), rows);
        query->close();
        finishOutput();
    } catch (const ExportBroken &) {
        // Break: the whole lines written so far stay, nothing is packed.
        keepBrokenOutput();
    } catch (...) {
        ErrMsg = outputFailureText(std::current_exception());
    }
}
