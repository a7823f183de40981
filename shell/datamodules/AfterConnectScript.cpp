#include "shell/datamodules/AfterConnectScript.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/messages/Messages.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/script/OracleScript.h"

#include <QFileInfo>

namespace {

void showScriptError(const QString &message)
{
    ShowErrorMsg(QLatin1String(kAfterConnectFileName) + QStringLiteral("\n\n") + message);
}

} // namespace

void RunAfterConnectScript(OracleScript &script, const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    try {
        script.setSql(LoadStringFromFile(fileName));
        script.execute();
    } catch (const OracleError &error) {
        showScriptError(error.message());
    } catch (const Error &error) {
        showScriptError(error.message());
    }
}
