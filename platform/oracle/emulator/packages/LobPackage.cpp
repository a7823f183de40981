#include "platform/oracle/emulator/packages/LobPackage.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/RoutineContext.h"

namespace {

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
                             emulatedProcedure({lob, QStringLiteral("CACHE"), QStringLiteral("DUR")}, {true, false, false},
                                       [](RoutineContext &c) { c.setArgument(0, QString()); }));
    for (const char *name : {"DBMS_LOB.FREETEMPORARY", "DBMS_LOB.CLOSE"})
        database.registerRoutine(QString::fromLatin1(name), emulatedProcedure({lob}, {true}, [](RoutineContext &) {}));
    database.registerRoutine(QStringLiteral("DBMS_LOB.OPEN"),
                             emulatedProcedure({lob, QStringLiteral("OPEN_MODE")}, {true, false}, [](RoutineContext &) {}));
    database.registerRoutine(QStringLiteral("DBMS_LOB.APPEND"),
                             emulatedProcedure({QStringLiteral("DEST_LOB"), QStringLiteral("SRC_LOB")}, {true, false}, [](RoutineContext &c) {
                                 c.setArgument(0, joined(c.argument(0), c.argument(1)));
                             }));
    database.registerRoutine(QStringLiteral("DBMS_LOB.WRITEAPPEND"),
                             emulatedProcedure({lob, QStringLiteral("AMOUNT"), QStringLiteral("BUFFER")}, {true, false, false},
                                       [](RoutineContext &c) {
                                           const QVariant buffer = c.argument(2);
                                           const int amount = c.argument(1).toInt();
                                           const QVariant piece = buffer.metaType().id() == QMetaType::QByteArray
                                               ? QVariant(buffer.toByteArray().left(amount))
                                               : QVariant(buffer.toString().left(amount));
                                           c.setArgument(0, joined(c.argument(0), piece));
                                       }));
    database.registerRoutine(QStringLiteral("DBMS_LOB.GETLENGTH"),
                             emulatedFunction({lob}, [](RoutineContext &c) -> QVariant {
                                 return c.argument(0).isNull() ? QVariant() : QVariant(lengthOf(c.argument(0)));
                             }));
    database.registerRoutine(QStringLiteral("DBMS_LOB.SUBSTR"),
                             emulatedFunction({lob, QStringLiteral("AMOUNT"), QStringLiteral("OFFSET")}, [](RoutineContext &c) -> QVariant {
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
    database.registerRoutine(QStringLiteral("DBMS_LOB.LOB_READONLY"), emulatedConstant(0));
    database.registerRoutine(QStringLiteral("DBMS_LOB.LOB_READWRITE"), emulatedConstant(1));
    database.registerRoutine(QStringLiteral("DBMS_LOB.SESSION"), emulatedConstant(10));
    database.registerRoutine(QStringLiteral("DBMS_LOB.CALL"), emulatedConstant(12));
    database.registerRoutine(QStringLiteral("DBMS_LOB.DEFAULT_CSID"), emulatedConstant(0));
    database.registerRoutine(QStringLiteral("DBMS_LOB.DEFAULT_LANG_CTX"), emulatedConstant(0));
}
