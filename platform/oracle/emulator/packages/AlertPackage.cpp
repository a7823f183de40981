#include "platform/oracle/emulator/packages/AlertPackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/packages/PackageArguments.h"
#include "platform/oracle/emulator/packages/SessionWaitTimeout.h"

namespace {

QString alertName(const QVariant &name)
{
    return name.toString().toUpper();
}

// Waits for the alert `name` (any registered one when empty); writes NAME (when `nameAt` >= 0),
// MESSAGE and STATUS.
void waitForAlert(RoutineContext &context, const QString &name, int nameAt, int messageAt, int statusAt, const QVariant &timeout)
{
    EmulatorSession &session = context.session();
    EmulatorDatabase &database = session.database();
    std::optional<AlertBoard::Alert> alert;
    database.waitFor(session, {QStringLiteral("wait for unread message on broadcast channel"), QStringLiteral("Idle")},
                     [&] { return (alert = database.alerts().take(session.id(), name)).has_value(); },
                     waitDeadline(database.clock(), timeout));
    if (nameAt >= 0)
        context.setArgument(nameAt, alert ? QVariant(alert->name) : QVariant());
    context.setArgument(messageAt, alert ? QVariant(alert->message) : QVariant());
    context.setArgument(statusAt, alert ? 0 : 1);
}

} // namespace

void registerAlertPackage(EmulatorDatabase &database)
{
    database.registerRoutine(QStringLiteral("DBMS_ALERT.REGISTER"), inProcedure("NAME CLEANUP", [](RoutineContext &c) {
                                 c.session().database().alerts().registerFor(c.session().id(), alertName(c.argument(0)));
                             }));
    database.registerRoutine(QStringLiteral("DBMS_ALERT.REMOVE"), inProcedure("NAME", [](RoutineContext &c) {
                                 c.session().database().alerts().remove(c.session().id(), alertName(c.argument(0)));
                             }));
    database.registerRoutine(QStringLiteral("DBMS_ALERT.REMOVEALL"), inProcedure("", [](RoutineContext &c) {
                                 c.session().database().alerts().removeAll(c.session().id());
                             }));
    // A signal is the transaction's work: it begins one, as the row Oracle writes for it does.
    database.registerRoutine(QStringLiteral("DBMS_ALERT.SIGNAL"), inProcedure("NAME MESSAGE", [](RoutineContext &c) {
                                 EmulatorDatabase &db = c.session().database();
                                 db.beginTransaction(c.session().id());
                                 db.alerts().signal(c.session().id(), alertName(c.argument(0)), c.argument(1).toString());
                             }));
    database.registerRoutine(QStringLiteral("DBMS_ALERT.WAITONE"),
                             emulatedProcedure(parameterNames("NAME MESSAGE STATUS TIMEOUT"), {false, true, true, false},
                                               [](RoutineContext &c) { waitForAlert(c, alertName(c.argument(0)), -1, 1, 2, c.argument(3)); }));
    database.registerRoutine(QStringLiteral("DBMS_ALERT.WAITANY"),
                             emulatedProcedure(parameterNames("NAME MESSAGE STATUS TIMEOUT"), {true, true, true, false}, [](RoutineContext &c) {
                                 if (!c.session().database().alerts().hasRegistrations(c.session().id()))
                                     throw OracleError::fromCode(20000, QStringLiteral("ORU-10024: there are no alerts registered."));
                                 waitForAlert(c, {}, 0, 1, 2, c.argument(3));
                             }));
    database.registerRoutine(QStringLiteral("DBMS_ALERT.SET_DEFAULTS"), inProcedure("SENSITIVITY", [](RoutineContext &) {}));
}
