#include "objects/operations/DbmsMetadata.h"

#include "core/messages/Messages.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/mdichild/SessionBusy.h"

#include <utility>

namespace {

// DBMS_METADATA's name for the browser's kinds where the two differ: scheduler objects are PROCOBJ,
// queues AQ_QUEUE[_TABLE], DBMS_JOB jobs JOB; windows, window groups and job classes belong to SYS.
std::pair<QString, QString> metadataTypeAndOwner(const QString &type, const QString &owner)
{
    const QString kind = type.toUpper();
    const QString sys = owner.isEmpty() || owner == u"~" ? QStringLiteral("SYS") : owner;
    if (kind == u"QUEUE" || kind == u"QUEUE TABLE")
        return {QStringLiteral("AQ_") + QString(kind).replace(u' ', u'_'), owner};
    if (kind == u"DBMS_JOB")
        return {QStringLiteral("JOB"), owner};
    if (kind == u"WINDOW" || kind == u"WINDOWS GROUP" || kind == u"JOB CLASS")
        return {QStringLiteral("PROCOBJ"), sys};
    if (kind == u"JOB" || kind == u"PROGRAM" || kind == u"SCHEDULE" || kind == u"CHAIN" || kind == u"SCHEDULER GROUP")
        return {QStringLiteral("PROCOBJ"), owner};
    return {QString(kind).replace(u' ', u'_'), owner};
}

QString fetch(const QString &textName, const QString &output, const QString &routine, const QString &type,
              const QString &owner, const QString &name)
{
    CheckMainSessionConn_Abort();
    AbortWhenSessionBusy(&DM->OraSessionMain);
    OracleSql block(&DM->OraSessionMain);
    block.setSql(DM->TS.GetMinSQL(textName));
    BindValue &result = block.paramByName(output);
    result.type = OracleType::Clob;
    result.direction = BindDirection::Out;
    const auto [metadataType, metadataOwner] = metadataTypeAndOwner(type, owner);
    const std::pair<const char *, QString> inputs[] = {{"t", metadataType}, {"o", metadataOwner}, {"n", name}};
    for (const auto &[input, value] : inputs) {
        BindValue &param = block.paramByName(QString::fromLatin1(input));
        DeclareNameParam(param);
        param.value = value;
    }
    try {
        block.execute();
    } catch (const OracleError &error) {
        ShowError(QStringLiteral("Error sys.dbms_metadata.") + routine + QStringLiteral(" for ") + type + u' ' + owner
                  + u'.' + name + QStringLiteral("\r\n") + error.message());
    }
    return block.paramByName(output).value.toString();
}

} // namespace

QString Get_DBMS_Metadata_DDL(const QString &AType, const QString &AOwner, const QString &AName)
{
    return fetch(QStringLiteral("dbms_metadata_DDL"), QStringLiteral("r"), QStringLiteral("get_ddl"), AType, AOwner, AName);
}

QString Get_DBMS_Metadata_XML(const QString &AType, const QString &AOwner, const QString &AName)
{
    return fetch(QStringLiteral("dbms_metadata_XML"), QStringLiteral("x"), QStringLiteral("get_xml"), AType, AOwner, AName);
}
