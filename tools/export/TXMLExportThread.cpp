/*
 * Runs one XML export on the worker: it opens the query for the chosen columns, wraps it as a row
 * source and lets TableXmlExport build the document from it. The text ends up in ClipboardText or
 * in the named file, and packOutput runs only after that file was written to the end. Break ends
 * the run quietly, while other failures inside the try become text in ErrMsg.
 */
#include "tools/export/TXMLExportThread.h"

#include "platform/oracle/query/OracleQuery.h"
#include "sqlwindows/export/QueryExportRows.h"
#include "tools/export/TableFileExports.h"

TXMLExportThread::TXMLExportThread(OracleSession &session, ExportOutput output, QString tableName, QString where,
                                   XmlExportOptions options)
    : TBaseExportTread(session, std::move(output), std::move(where))
    , ATableName(std::move(tableName))
    , m_options(std::move(options))
{
}

void TXMLExportThread::run()
{
    const std::unique_ptr<OracleQuery> query = openTableQuery(m_options.columns, ATableName);
    if (!query)
        return;
    try {
        QueryExportRows rows(*query, fieldNamesOf(*query));
        TableXmlExport exporter(ATableName, m_options.readable, m_options.addEmptyRecord);
        exporter.rowWritten = [this](qint64 count) { return rowExported(count); };
        if (output().toClipboard) {
            ClipboardText = exporter.ExportToText(rows);
            // There is no file on this path, so packOutput must not be reached.
            return;
        }
        exporter.ExportToFile(output().fileName, rows);
        query->close();
        packOutput();
    } catch (const ExportBroken &) {
        // Break: the former file stays as it was.
    } catch (...) {
        ErrMsg = failureText(std::current_exception());
    }
}

QString TXMLExportThread::brokenOutputText() const
{
    // The file is written whole at the end, so a Break leaves the former one.
    return output().toClipboard ? TBaseExportTread::brokenOutputText()
                                : QStringLiteral("The file \"%1\" was left as it was.").arg(output().fileName);
}
