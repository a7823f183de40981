#include "platform/oracle/emulator/LobPackage.h"

#include "platform/oracle/emulator/EmulatorDatabase.h"
#include "platform/oracle/emulator/RoutineContext.h"

namespace {

EmulatedRoutine procedure(QStringList parameters, QList<bool> outputs, std::function<void(RoutineContext &)> body)
{
    return {std::move(parameters), std::move(outputs), false, [body = std::move(body)](RoutineContext &context) {
                body(context);
                return QVariant();
            }};
}

EmulatedRoutine function(QStringList parameters, std::function<QVariant(RoutineContext &)> body)
{
    return {parameters, QList<bool>(parameters.size(), false), true, std::move(body)};
}

EmulatedRoutine constant(const QVariant &value)
{
    return function({}, [value](RoutineContext &) { return value; });
}

// Text and raw pieces join as they are; a NULL LOB takes the piece.
QVariant joined(const QVariant &lob, const QVariant &piece)
{
    if (lob.metaType().id() == QMetaType::QByteArray || piece.metaType().id() == QMetaType::QByteArray)
        return QVariant(lob.toByteArray() + piece.toByteArray());
    return QVariant(lob.toString() + piece.toString());
}

qint64 lengthOf(const QVariant &lob)
{
    if (lob.isNull())
        return 0;
    return lob.metaType().id() == QMetaType::QByteArray ? lob.toByteArray().size() : lob.toString().size();
}

} // namespace

void registerLobPackage(EmulatorDatabase &database)
{
    const QString lob = QStringLiteral("LOB_LOC");
    database.registerRoutine(QStringLiteral("DBMS_LOB.CREATETEMPORARY"),
                             procedure({lob, QStringLiteral("CACHE"), QStringLiteral("DUR")}, {true, false, false},
                                       [](RoutineContext &c) { c.setArgument(0, QString()); }));
    for (const char *name : {"DBMS_LOB.FREETEMPORARY", "DBMS_LOB.CLOSE"})
        database.registerRoutine(QString::fromLatin1(name), procedure({lob}, {true}, [](RoutineContext &) {}));
    database.registerRoutine(QStringLiteral("DBMS_LOB.OPEN"),
                             procedure({lob, QStringLiteral("OPEN_MODE")}, {true, false}, [](RoutineContext &) {}));
    database.registerRoutine(QStringLiteral("DBMS_LOB.APPEND"),
                             procedure({QStringLiteral("DEST_LOB"), QStringLiteral("SRC_LOB")}, {true, false}, [](RoutineContext &c) {
                                 c.setArgument(0, joined(c.argument(0), c.argument(1)));
                             }));
    database.registerRoutine(QStringLiteral("DBMS_LOB.WRITEAPPEND"),
                             procedure({lob, QStringLiteral("AMOUNT"), QStringLiteral("BUFFER")}, {true, false, false},
                                       [](RoutineContext &c) {
                                           const QVariant buffer = c.argument(2);
                                           const int amount = c.argument(1).toInt();
                                           const QVariant piece = buffer.metaType().id() == QMetaType::QByteArray
                                               ? QVariant(buffer.toByteArray().left(amount))
                                               : QVariant(buffer.toString().left(amount));
                                           c.setArgument(0, joined(c.argument(0), piece));
                                       }));
    database.registerRoutine(QStringLiteral("DBMS_LOB.GETLENGTH"),
                             function({lob}, [](RoutineContext &c) -> QVariant {
                                 return c.argument(0).isNull() ? QVariant() : QVariant(lengthOf(c.argument(0)));
                             }));
    database.registerRoutine(QStringLiteral("DBMS_LOB.SUBSTR"),
                             function({lob, QStringLiteral("AMOUNT"), QStringLiteral("OFFSET")}, [](RoutineContext &c) -> QVariant {
                                 const qint64 amount = c.argument(1).isNull() ? 32767 : c.argument(1).toLongLong();
                                 const qint64 offset = c.argument(2).isNull() ? 1 : c.argument(2).toLongLong();
                                 if (c.argument(0).isNull() || amount < 1 || offset < 1)
                                     return {};
                                 const QVariant value = c.argument(0);
                                 if (value.metaType().id() == QMetaType::QByteArray)
                                     return value.toByteArray().mid(offset - 1, amount);
                                 const QString piece = value.toString().mid(offset - 1, amount);
                                 return piece.isEmpty() ? QVariant() : QVariant(piece);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_LOB.LOB_READONLY"), constant(0));
    database.registerRoutine(QStringLiteral("DBMS_LOB.LOB_READWRITE"), constant(1));
    database.registerRoutine(QStringLiteral("DBMS_LOB.SESSION"), constant(10));
    database.registerRoutine(QStringLiteral("DBMS_LOB.CALL"), constant(12));
    database.registerRoutine(QStringLiteral("DBMS_LOB.DEFAULT_CSID"), constant(0));
    database.registerRoutine(QStringLiteral("DBMS_LOB.DEFAULT_LANG_CTX"), constant(0));
}
