#include "objects/operations/DbmsMetadata.h"

#include "core/messages/Messages.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

namespace {

QString fetch(const QString &textName, const QString &output, const QString &routine, const QString &type,
              const QString &owner, const QString &name)
{
    CheckMainSessionConn_Abort();
    OracleSql block(&DM->OraSessionMain);
    block.setSql(DM->TS.GetMinSQL(textName));
    BindValue &result = block.paramByName(output);
    result.type = OracleType::Clob;
    result.direction = BindDirection::Out;
    const std::pair<const char *, QString> inputs[] = {
        {"t", QString(type).replace(u' ', u'_').toUpper()}, {"o", owner}, {"n", name}};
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
