#include "shell/datamodules/AfterConnectScript.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/messages/Messages.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/script/ScriptSplitter.h"
#include "platform/oracle/statement/OracleSql.h"

#include <QFileInfo>

namespace {

void showScriptError(const QString &message)
{
    ShowErrorMsg(QLatin1String(kAfterConnectFileName) + QStringLiteral("\n\n") + message);
}

} // namespace

void RunAfterConnectScript(OracleSession &session, const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    try {
        const QString script = LoadStringFromFile(fileName);
        for (const ScriptStatement &statement : ScriptSplitter::split(script)) {
            if (statement.kind == ScriptStatementKind::LineCommand)
                continue;
            OracleSql sql(&session);
            sql.setSql(statement.text());
            sql.execute();
        }
    } catch (const OracleError &error) {
        showScriptError(error.message());
    } catch (const Error &error) {
        showScriptError(error.message());
    }
}
