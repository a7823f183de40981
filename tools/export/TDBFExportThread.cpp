#include "tools/export/TDBFExportThread.h"

#include "platform/oracle/query/OracleQuery.h"
#include "sqlwindows/export/QueryExportRows.h"

TDBFExportThread::TDBFExportThread(OracleSession &session, ExportOutput output, QString tableName, QString where,
                                   DbfFieldCheck fields, std::optional<DbfCodePage> oem)
    : TBaseExportTread(session, std::move(output), std::move(where))
    , ATableName(std::move(tableName))
    , m_fields(std::move(fields))
    , m_oem(oem)
{
}

void TDBFExportThread::run()
{
    const std::unique_ptr<OracleQuery> query = openTableQuery(m_fields.selectList, ATableName);
    if (!query)
        return;
    try {
        QueryExportRows rows(*query, fieldNamesOf(*query));
        ExportTableToDbf(rows, m_fields.chosen, output().fileName, m_oem, [this](qint64 count) { return rowExported(count); });
        query->close();
        packOutput();
    } catch (const ExportBroken &) {
        // Break: the former file stays as it was.
    } catch (...) {
        ErrMsg = failureText(std::current_exception());
    }
}

QString TDBFExportThread::brokenOutputText() const
{
    // The file is written whole at the end, so a Break leaves the former one.
    return output().toClipboard ? TBaseExportTread::brokenOutputText()
                                : QStringLiteral("The file \"%1\" was left as it was.").arg(output().fileName);
}
