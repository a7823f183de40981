#include "platform/oracle/emulator/sqlite/SqliteValue.h"

#include "platform/data/Decimal.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"

#include <QDateTime>
#include <sqlite3.h>

namespace {

// SQLite has no exact decimals: a Decimal goes in as an integer when whole, else as a double.
QVariant sqliteForm(const QVariant &value)
{
    if (value.userType() != qMetaTypeId<Decimal>())
        return value;
    bool whole = false;
    const qlonglong integer = value.value<Decimal>().toString().toLongLong(&whole);
    return whole ? QVariant(integer) : QVariant(value.toDouble());
}

QVariant fromParts(int type, auto integer, auto real, auto text, auto blob, auto bytes)
{
    switch (type) {
    case SQLITE_INTEGER: return QVariant::fromValue<qint64>(integer());
    case SQLITE_FLOAT: return real();
    case SQLITE_TEXT: return QString::fromUtf8(reinterpret_cast<const char *>(text()), bytes());
    case SQLITE_BLOB: return QByteArray(static_cast<const char *>(blob()), bytes());
    default: return {};
    }
}

} // namespace

QVariant variantFromSqlite(sqlite3_value *value)
{
    return fromParts(
        sqlite3_value_type(value), [&] { return sqlite3_value_int64(value); }, [&] { return sqlite3_value_double(value); },
        [&] { return sqlite3_value_text(value); }, [&] { return sqlite3_value_blob(value); },
        [&] { return sqlite3_value_bytes(value); });
}

QVariant variantFromColumn(sqlite3_stmt *statement, int column)
{
    return fromParts(
        sqlite3_column_type(statement, column), [&] { return sqlite3_column_int64(statement, column); },
        [&] { return sqlite3_column_double(statement, column); }, [&] { return sqlite3_column_text(statement, column); },
        [&] { return sqlite3_column_blob(statement, column); }, [&] { return sqlite3_column_bytes(statement, column); });
}

void resultFromVariant(sqlite3_context *context, const QVariant &given)
{
    const QVariant value = sqliteForm(given);
    if (value.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool: sqlite3_result_int64(context, value.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_result_double(context, value.toDouble()); return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_result_blob64(context, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QByteArray text = storedDateText(value.toDateTime()).toUtf8();
        sqlite3_result_text64(context, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_result_text64(context, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

int bindVariant(sqlite3_stmt *statement, int index, const QVariant &given)
{
    const QVariant value = sqliteForm(given);
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool: return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QByteArray text = storedDateText(value.toDateTime()).toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default: {
        const QString string = value.toString();
        // Oracle has no empty strings: '' is NULL.
        if (string.isEmpty())
            return sqlite3_bind_null(statement, index);
        const QByteArray text = string.toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}
