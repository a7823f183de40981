#include "tools/awr/AwrReport.h"

#include "platform/oracle/query/OracleQuery.h"

#include <exception>

std::optional<QString> AwrReportRequest::emptyFieldMessage() const
{
    const std::pair<const QString *, const char *> fields[] = {{&dbid, "DBID is empty."},
                                                               {&instance, "Instance number is empty."},
                                                               {&beginSnap, "Begin Shapshot is empty."},
                                                               {&endSnap, "End Shapshot is empty."}};
    for (const auto &[value, message] : fields)
        if (value->trimmed().isEmpty())
            return QString::fromLatin1(message);
    return std::nullopt;
}

QString AwrReportRequest::fileName() const
{
    return QStringLiteral("AWR_%1_%2_%3_%4.%5")
        .arg(dbid.trimmed(), instance.trimmed(), beginSnap.trimmed(), endSnap.trimmed(),
             html ? QStringLiteral("html") : QStringLiteral("txt"));
}

QString AwrReportRequest::sql() const
{
    return QStringLiteral("select output from table(SYS.DBMS_WORKLOAD_REPOSITORY.%1(l_dbid => :l_dbid, "
                          "l_inst_num => :l_inst_num, l_bid => :l_bid, l_eid => :l_eid))")
        .arg(html ? QStringLiteral("AWR_REPORT_HTML") : QStringLiteral("AWR_REPORT_TEXT"));
}

AwrReportResult ReadAwrReport(OracleSession *session, const AwrReportRequest &request)
{
    AwrReportResult result;
    try {
        OracleQuery query(session);
        query.setSql(request.sql());
        const std::pair<const char *, const QString *> binds[] = {{"l_dbid", &request.dbid},
                                                                  {"l_inst_num", &request.instance},
                                                                  {"l_bid", &request.beginSnap},
                                                                  {"l_eid", &request.endSnap}};
        for (const auto &[name, value] : binds) {
            BindValue &bind = query.paramByName(QString::fromLatin1(name));
            bind.type = OracleType::Int64;
            bind.value = value->trimmed().toLongLong();
        }
        query.setFetchAll(true);
        query.open();
        for (int row = 0; row < query.recordCount(); ++row)
            result.text += query.valueAt(row, 0).toString() + QStringLiteral("\r\n");
        query.close();
    } catch (const std::exception &error) {
        result.text.clear();
        result.error = QString::fromUtf8(error.what());
    }
    return result;
}
