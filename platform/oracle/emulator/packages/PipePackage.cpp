/*
 * Registers the DBMS_PIPE routines, which pass messages between sessions through the database's
 * shared pipe board. Packing collects items in a send buffer kept in the session's package state;
 * sending puts that list on a named pipe and wakes waiting sessions. Receiving moves one message
 * into the session's receive buffer, from which unpacking takes items in the order they were
 * packed.
 */
#include "platform/oracle/emulator/packages/PipePackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/packages/PackageArguments.h"
#include "platform/oracle/emulator/packages/SessionWaitTimeout.h"

#include <QDateTime>

namespace {

// The session's buffers: the message being packed, and what is left of the one received.
const QString SendBuffer = QStringLiteral("DBMS_PIPE.SEND_BUFFER");
const QString ReceiveBuffer = QStringLiteral("DBMS_PIPE.RECEIVE_BUFFER");

// A buffer never written reads as an empty list, so callers need no setup step. The result is a
// copy: changes to it last only once setBuffer stores them.
QVariantList bufferOf(const RoutineContext &context, const QString &name)
{
    return context.session().packageState().value(name).toList();
}

void setBuffer(const RoutineContext &context, const QString &name, const QVariantList &items)
{
    context.session().packageState().insert(name, items);
}

// NEXT_ITEM_TYPE's codes: VARCHAR2 9, NUMBER 6, DATE 12, RAW 23.
int itemType(const QVariant &item)
{
    switch (item.metaType().id()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: return 12;
    case QMetaType::QByteArray: return 23;
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return 6;
    // Strings land here, and so does every other type without a case above, an invalid variant
    // included.
    default: return 9;
    }
}

} // namespace

void registerPipePackage(EmulatorDatabase &database)
{
    database.registerRoutine(QStringLiteral("DBMS_PIPE.PACK_MESSAGE"),
                             inProcedure("ITEM", [](RoutineContext &c) { setBuffer(c, SendBuffer, bufferOf(c, SendBuffer) << c.argument(0)); }));
    database.registerRoutine(QStringLiteral("DBMS_PIPE.RESET_BUFFER"), inProcedure("", [](RoutineContext &c) {
                                 setBuffer(c, SendBuffer, {});
                                 setBuffer(c, ReceiveBuffer, {});
                             }));
    database.registerRoutine(QStringLiteral("DBMS_PIPE.SEND_MESSAGE"),
                             emulatedFunction(parameterNames("PIPENAME TIMEOUT MAXPIPESIZE"), [](RoutineContext &c) {
                                 // The message must be on the pipe before waiters are woken, since
                                 // a woken receiver looks for it at once. Clearing the send buffer
                                 // keeps these items out of the next message.
                                 c.session().database().pipes().send(c.argument(0).toString(), bufferOf(c, SendBuffer));
                                 setBuffer(c, SendBuffer, {});
                                 c.session().database().wakeWaiters();
                                 return QVariant(0);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_PIPE.RECEIVE_MESSAGE"),
                             emulatedFunction(parameterNames("PIPENAME TIMEOUT"), [](RoutineContext &c) {
                                 EmulatorSession &session = c.session();
                                 EmulatorDatabase &db = session.database();
                                 const QString pipe = c.argument(0).toString();
                                 std::optional<PipeBoard::Message> message;
                                 db.waitFor(session, {QStringLiteral("pipe get"), QStringLiteral("Idle")},
                                            [&] { return (message = db.pipes().receive(pipe)).has_value(); },
                                            waitDeadline(db.clock(), c.argument(1)));
                                 // On a timeout the function returns 1 and the receive buffer
                                 // keeps what it held before.
                                 if (!message)
                                     return QVariant(1);
                                 // This replaces the whole buffer, so items of an earlier message
                                 // not yet unpacked are lost.
                                 setBuffer(c, ReceiveBuffer, *message);
                                 return QVariant(0);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_PIPE.NEXT_ITEM_TYPE"), emulatedFunction({}, [](RoutineContext &c) {
                                 const QVariantList received = bufferOf(c, ReceiveBuffer);
                                 // 0 means nothing is left to unpack. The item is only looked at,
                                 // so a caller can check its type and then unpack it.
                                 return QVariant(received.isEmpty() ? 0 : itemType(received.first()));
                             }));
    database.registerRoutine(QStringLiteral("DBMS_PIPE.UNPACK_MESSAGE"),
                             emulatedProcedure({QStringLiteral("ITEM")}, {true}, [](RoutineContext &c) {
                                 // The flag true marks ITEM as an OUT parameter. The first item is
                                 // taken from a local copy, which must be stored again or the next
                                 // call would return the same item.
                                 QVariantList received = bufferOf(c, ReceiveBuffer);
                                 if (received.isEmpty())
                                     throw OracleError::fromCode(6556, QStringLiteral("the pipe is empty, cannot fulfill the unpack_message request"));
                                 c.setArgument(0, received.takeFirst());
                                 setBuffer(c, ReceiveBuffer, received);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_PIPE.PURGE"),
                             inProcedure("PIPENAME", [](RoutineContext &c) { c.session().database().pipes().purge(c.argument(0).toString()); }));
    database.registerRoutine(QStringLiteral("DBMS_PIPE.UNIQUE_SESSION_NAME"), emulatedFunction({}, [](RoutineContext &c) {
                                 // The session id is written as 12 hexadecimal digits padded with
                                 // zeros, so id 26 gives ORA$PIPE$00000000001A; toUpper raises the
                                 // digits a to f.
                                 return QVariant(QStringLiteral("ORA$PIPE$%1").arg(c.session().id(), 12, 16, QLatin1Char('0')).toUpper());
                             }));
}
