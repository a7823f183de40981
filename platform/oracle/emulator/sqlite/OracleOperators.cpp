#include "platform/oracle/emulator/sqlite/OracleOperators.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sql/OracleValue.h"
#include "platform/oracle/emulator/sqlite/SqliteCallback.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace {

constexpr qint64 kMsecsPerDay = 86400000;

// A value between the steps of an expression: what an operand is, or what a step gave the next.
struct Value
{
    enum Kind { Null, Integer, Real, Date, Text, Binary };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    StoredDate date{0, 0};
    QByteArray text; // Text, Binary

    double number() const { return kind == Integer ? double(integer) : real; }
};

Value valueOf(sqlite3_value *value)
{
    Value result;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        result.kind = Value::Integer;
        result.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        result.kind = Value::Real;
        result.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        result.kind = sqlite3_value_type(value) == SQLITE_TEXT ? Value::Text : Value::Binary;
        result.text = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
        break;
    default: break;
    }
    return result;
}

// The value as Oracle's arithmetic sees it: text read as a date or a number, nothing else but numbers.
Value arithmeticOperand(Value value)
{
    if (value.kind == Value::Binary)
        throw OracleError::fromCode(932, QStringLiteral("inconsistent datatypes: expected NUMBER got BINARY"));
    if (value.kind != Value::Text)
        return value;
    if (value.text.isEmpty())
        return {}; // Oracle's empty text is NULL
    if (const auto date = parseStoredDate(QByteArrayView(value.text))) {
        value.kind = Value::Date;
        value.date = *date;
        return value;
    }
    bool ok = false;
    value.real = QString::fromUtf8(value.text).trimmed().toDouble(&ok);
    if (!ok)
        throw OracleError::fromCode(1722, QStringLiteral("invalid number"));
    value.kind = Value::Real;
    return value;
}

[[noreturn]] void inconsistentTypes(const char *expected, const char *got)
{
    throw inconsistentDatatypes(expected, got);
}

Value number(double value)
{
    Value result;
    result.kind = Value::Real;
    result.real = value;
    return result;
}

// A date moved by a number of days (fractions of a day to the millisecond), within Oracle's years.
Value movedDate(const StoredDate &date, double days)
{
    static const qint64 firstDay = QDate(-4712, 1, 1).toJulianDay();
    static const qint64 lastDay = QDate(9999, 12, 31).toJulianDay();
    const double moved = double(date.julianDay) * kMsecsPerDay + date.msecsOfDay + std::round(days * kMsecsPerDay);
    const double dayNumber = std::floor(moved / kMsecsPerDay);
    if (!(dayNumber >= double(firstDay) && dayNumber <= double(lastDay)))
        throw OracleError::fromCode(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    Value result;
    result.kind = Value::Date;
    result.date.julianDay = qint64(dayNumber);
    result.date.msecsOfDay = int(moved - double(result.date.julianDay) * kMsecsPerDay);
    return result;
}

// a + b or a - b: numbers, a date and days, or (subtracting) two dates.
Value addOrSubtract(const Value &left, const Value &right, bool subtract)
{
    const Value a = arithmeticOperand(left);
    const Value b = arithmeticOperand(right);
    if (a.kind == Value::Null || b.kind == Value::Null)
        return {};
    if (a.kind == Value::Date && b.kind == Value::Date) {
        if (!subtract)
            throw OracleError::fromCode(975, QStringLiteral("date + date not allowed"));
        return number(double(a.date.julianDay - b.date.julianDay) + double(a.date.msecsOfDay - b.date.msecsOfDay) / kMsecsPerDay);
    }
    if (b.kind == Value::Date) {
        if (subtract)
            inconsistentTypes("NUMBER", "DATE");
        return movedDate(b.date, a.number());
    }
    if (a.kind == Value::Date)
        return movedDate(a.date, subtract ? -b.number() : b.number());
    if (qint64 whole = 0; a.kind == Value::Integer && b.kind == Value::Integer
                          && !(subtract ? __builtin_sub_overflow(a.integer, b.integer, &whole) : __builtin_add_overflow(a.integer, b.integer, &whole))) {
        Value result;
        result.kind = Value::Integer;
        result.integer = whole;
        return result;
    }
    return number(subtract ? a.number() - b.number() : a.number() + b.number());
}

// a * b as SQLite multiplies (whole numbers while they fit), a / b refusing a zero divisor.
Value multiplyOrDivide(const Value &left, const Value &right, bool divide)
{
    const Value a = arithmeticOperand(left);
    const Value b = arithmeticOperand(right);
    if (a.kind == Value::Date || b.kind == Value::Date)
        inconsistentTypes("NUMBER", "DATE");
    if (a.kind == Value::Null || b.kind == Value::Null)
        return {};
    if (!divide) {
        if (qint64 whole = 0; a.kind == Value::Integer && b.kind == Value::Integer && !__builtin_mul_overflow(a.integer, b.integer, &whole)) {
            Value result;
            result.kind = Value::Integer;
            result.integer = whole;
            return result;
        }
        return number(a.number() * b.number());
    }
    if (b.number() == 0)
        throw OracleError::fromCode(1476, QStringLiteral("divisor is equal to zero"));
    return number(a.number() / b.number());
}

// A value's text as || joins it: NULL as nothing, a number as Oracle writes it.
QByteArray concatenated(const Value &value)
{
    switch (value.kind) {
    case Value::Null: return {};
    case Value::Integer: return QByteArray::number(value.integer);
    case Value::Real: return oracleNumberText(value.real).toUtf8();
    case Value::Date:
        return storedDateText(QDateTime(QDate::fromJulianDay(value.date.julianDay), QTime::fromMSecsSinceStartOfDay(value.date.msecsOfDay))).toUtf8();
    default: return value.text;
    }
}

Value concat(const Value &a, const Value &b)
{
    Value result;
    result.text = concatenated(a) + concatenated(b);
    result.kind = result.text.isEmpty() ? Value::Null : Value::Text; // Oracle has no empty text
    return result;
}

void resultValue(sqlite3_context *context, const Value &value)
{
    switch (value.kind) {
    case Value::Null: sqlite3_result_null(context); return;
    case Value::Integer: sqlite3_result_int64(context, value.integer); return;
    case Value::Real: sqlite3_result_double(context, value.real); return;
    default: {
        const QByteArray text = value.kind == Value::Binary ? value.text : concatenated(value);
        sqlite3_result_text64(context, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

// One step of a chain: `op` is + - * / or | (for ||).
Value applied(char op, const Value &a, const Value &b)
{
    switch (op) {
    case '+': return addOrSubtract(a, b, false);
    case '-': return addOrSubtract(a, b, true);
    case '*': return multiplyOrDivide(a, b, false);
    case '/': return multiplyOrDivide(a, b, true);
    default: return concat(a, b);
    }
}

template<char Op>
void binary(sqlite3_context *context, int, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] { resultValue(context, applied(Op, valueOf(argv[0]), valueOf(argv[1]))); });
}

// ORA_CHAIN(operators, a, b, ...): a, b, ... joined left to right by the operators, one character each.
void chain(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        // A statement may name the function itself: the arguments are counted before they are read.
        if (argc < 2 || sqlite3_value_bytes(argv[0]) != argc - 2)
            throw OracleError::fromCode(600, QStringLiteral("internal error code, arguments: [ORA_CHAIN]"));
        const QByteArrayView operators(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), argc - 2);
        Value result = valueOf(argv[1]);
        for (int i = 2; i < argc; ++i)
            result = applied(operators.at(i - 2), result, valueOf(argv[i]));
        resultValue(context, result);
    });
}

} // namespace

void registerOracleOperators(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "ORA_ADD", 2, flags, nullptr, binary<'+'>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_SUBTRACT", 2, flags, nullptr, binary<'-'>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_DIVIDE", 2, flags, nullptr, binary<'/'>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_CONCAT", 2, flags, nullptr, binary<'|'>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "CONCAT", 2, flags, nullptr, binary<'|'>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_CHAIN", -1, flags, nullptr, chain, nullptr, nullptr, nullptr);
}
