#include "platform/oracle/emulator/packages/RawPackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"

#include <QRegularExpression>

namespace {

// A RAW argument's bytes; a text must be hexadecimal digits.
QByteArray rawOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    const QString text = value.toString();
    if (!hex.match(text).hasMatch())
        throw OracleError::fromCode(1465, QStringLiteral("invalid hex number"));
    return QByteArray::fromHex((text.size() % 2 ? u'0' + text : text).toLatin1());
}

// Oracle has no empty RAW: it is NULL.
QVariant rawResult(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

QVariant rawSubstr(RoutineContext &context)
{
    if (context.argument(0).isNull())
        return {};
    const QByteArray raw = rawOf(context.argument(0));
    const qint64 pos = context.argument(1).toLongLong();
    const bool toEnd = context.argument(2).isNull();
    const qint64 length = toEnd ? 0 : context.argument(2).toLongLong();
    const qint64 start = pos > 0 ? pos - 1 : raw.size() + pos;
    if (pos == 0 || (!toEnd && length < 1) || start < 0 || start >= raw.size() || (!toEnd && start + length > raw.size()))
        plsql::valueError({});
    return rawResult(toEnd ? raw.mid(start) : raw.mid(start, length));
}

} // namespace

void registerRawPackage(EmulatorDatabase &database)
{
    const QString r = QStringLiteral("R");
    database.registerRoutine(QStringLiteral("UTL_RAW.CAST_TO_RAW"), emulatedFunction({QStringLiteral("C")}, [](RoutineContext &c) {
                                 return c.argument(0).isNull() ? QVariant() : rawResult(c.argument(0).toString().toUtf8());
                             }));
    database.registerRoutine(QStringLiteral("UTL_RAW.CAST_TO_VARCHAR2"), emulatedFunction({r}, [](RoutineContext &c) -> QVariant {
                                 if (c.argument(0).isNull())
                                     return {};
                                 const QString text = QString::fromUtf8(rawOf(c.argument(0)));
                                 return text.isEmpty() ? QVariant() : QVariant(text);
                             }));
    database.registerRoutine(QStringLiteral("UTL_RAW.LENGTH"), emulatedFunction({r}, [](RoutineContext &c) -> QVariant {
                                 return c.argument(0).isNull() ? QVariant() : QVariant(qint64(rawOf(c.argument(0)).size()));
                             }));
    database.registerRoutine(QStringLiteral("UTL_RAW.SUBSTR"), emulatedFunction({r, QStringLiteral("POS"), QStringLiteral("LEN")}, rawSubstr));
    QStringList pieces;
    for (int i = 1; i <= 12; ++i)
        pieces.append(QStringLiteral("R%1").arg(i));
    database.registerRoutine(QStringLiteral("UTL_RAW.CONCAT"), emulatedFunction(pieces, [](RoutineContext &c) {
                                 QByteArray joined;
                                 for (const QVariant &piece : c.arguments()) {
                                     if (!piece.isNull())
                                         joined += rawOf(piece);
                                 }
                                 if (joined.size() > 32767)
                                     plsql::valueError({});
                                 return rawResult(joined);
                             }));
}
