#include "plsql/profiler/ProfilerSchema.h"

#include "core/messages/Messages.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/profiler/ProfilerTexts.h"
#include "shell/connections/WaitCursor.h"

#include <QSet>

namespace ProfilerSchema {

InstallError::InstallError(const QString &message, const QString &statement)
    : std::runtime_error(QString(message + u'\n' + statement).toStdString())
    , m_message(message)
    , m_statement(statement)
{
}

QStringList missingObjects(OracleSession &session)
{
    OracleQuery owned(&session);
    owned.setSql(ProfilerTexts::OwnedObjects);
    owned.setFetchAll(true);
    owned.open();
    QSet<QString> present;
    for (owned.first(); !owned.eof(); owned.next())
        present.insert(owned.fieldByName(QStringLiteral("OBJECT_NAME")).asString());
    QStringList missing;
    for (const ProfilerTexts::SchemaObject &object : ProfilerTexts::SchemaObjects()) {
        if (!present.contains(object.name))
            missing.append(object.name);
    }
    return missing;
}

void install(OracleSession &session, const QStringList &objects)
{
    OracleSql statement(&session);
    for (const ProfilerTexts::SchemaObject &object : ProfilerTexts::SchemaObjects()) {
        if (!objects.contains(object.name))
            continue;
        for (const QString &text : object.statements) {
            statement.setSql(text);
            try {
                statement.execute();
            } catch (const std::exception &error) {
                throw InstallError(QString::fromUtf8(error.what()), text);
            }
        }
    }
}

namespace {

bool installAsked(OracleSession &session, const QString &checkError)
{
    const QStringList missing = missingObjects(session);
    if (missing.isEmpty()) {
        // Present but out of reach (not granted, invalid): nothing the install could mend.
        ShowErrorMsg(checkError);
        return false;
    }
    if (!UserQ(QStringLiteral("The profiler objects %1 do not exist, should Tesmora create them for you?")
                   .arg(missing.join(QStringLiteral(", ")))))
        return false;
    const WaitCursor busy;
    install(session, missing);
    return true;
}

} // namespace

bool Check_ProfilerSchema(OracleSession &session)
{
    try {
        OracleQuery check(&session);
        check.setSql(ProfilerTexts::SchemaCheck);
        check.open();
        return true;
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        if (!text.contains(QLatin1String("ORA-00942"))) {
            ShowErrorMsg(text);
            return false;
        }
        try {
            return installAsked(session, text);
        } catch (const std::exception &failure) {
            ShowErrorMsg(QString::fromUtf8(failure.what()));
            return false;
        }
    }
}

} // namespace ProfilerSchema
