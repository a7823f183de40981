#include "platform/oracle/emulator/sqlite/OracleOperators.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/SqliteCallback.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace {

constexpr qint64 kMsecsPerDay = 86400000;

// An operand as Oracle's arithmetic sees it.
struct ArithmeticOperand
{
    enum Kind { Null, Integer, Real, Date };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    StoredDate date{0, 0};

    double number() const { return kind == Integer ? double(integer) : real; }
};

QByteArrayView textOf(sqlite3_value *value)
{
    return QByteArrayView(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

ArithmeticOperand operandOf(sqlite3_value *value)
{
    ArithmeticOperand operand;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        operand.kind = ArithmeticOperand::Integer;
        operand.integer = sqlite3_value_int64(value);
        return operand;
    case SQLITE_FLOAT:
        operand.kind = ArithmeticOperand::Real;
        operand.real = sqlite3_value_double(value);
        return operand;
    case SQLITE_TEXT: {
        const QByteArrayView text = textOf(value);
        if (text.isEmpty())
            return operand; // Oracle's empty text is NULL
        if (const auto date = parseStoredDate(text)) {
            operand.kind = ArithmeticOperand::Date;
            operand.date = *date;
            return operand;
        }
        bool ok = false;
        operand.real = QString::fromUtf8(text).trimmed().toDouble(&ok);
        if (!ok)
            throw OracleError::fromCode(1722, QStringLiteral("invalid number"));
        operand.kind = ArithmeticOperand::Real;
        return operand;
    }
    case SQLITE_NULL: return operand;
    default: throw OracleError::fromCode(932, QStringLiteral("inconsistent datatypes: expected NUMBER got BINARY"));
    }
}

[[noreturn]] void inconsistentTypes(const char *expected, const char *got)
{
    throw OracleError::fromCode(932, QStringLiteral("inconsistent datatypes: expected %1 got %2")
                                         .arg(QLatin1StringView(expected), QLatin1StringView(got)));
}

void resultNumber(sqlite3_context *context, double value)
{
    sqlite3_result_double(context, value);
}

// A date moved by a number of days (fractions of a day to the millisecond), within Oracle's years.
void resultDate(sqlite3_context *context, const StoredDate &date, double days)
{
    static const qint64 firstDay = QDate(-4712, 1, 1).toJulianDay();
    static const qint64 lastDay = QDate(9999, 12, 31).toJulianDay();
    const double moved = double(date.julianDay) * kMsecsPerDay + date.msecsOfDay + std::round(days * kMsecsPerDay);
    const double dayNumber = std::floor(moved / kMsecsPerDay);
    if (!(dayNumber >= double(firstDay) && dayNumber <= double(lastDay)))
        throw OracleError::fromCode(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    const qint64 day = qint64(dayNumber);
    const int msecs = int(moved - double(day) * kMsecsPerDay);
    const QByteArray text = storedDateText(QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(msecs))).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// a + b or a - b: numbers, a date and days, or (subtracting) two dates.
void addOrSubtract(sqlite3_context *context, sqlite3_value **argv, bool subtract)
{
    guardedSqliteCall(context, [&] {
        const ArithmeticOperand a = operandOf(argv[0]);
        const ArithmeticOperand b = operandOf(argv[1]);
        if (a.kind == ArithmeticOperand::Null || b.kind == ArithmeticOperand::Null) {
            sqlite3_result_null(context);
        } else if (a.kind == ArithmeticOperand::Date && b.kind == ArithmeticOperand::Date) {
            if (!subtract)
                throw OracleError::fromCode(975, QStringLiteral("date + date not allowed"));
            resultNumber(context, double(a.date.julianDay - b.date.julianDay) + double(a.date.msecsOfDay - b.date.msecsOfDay) / kMsecsPerDay);
        } else if (b.kind == ArithmeticOperand::Date) {
            if (subtract)
                inconsistentTypes("NUMBER", "DATE");
            resultDate(context, b.date, a.number());
        } else if (a.kind == ArithmeticOperand::Date) {
            resultDate(context, a.date, subtract ? -b.number() : b.number());
        } else if (qint64 whole = 0; a.kind == ArithmeticOperand::Integer && b.kind == ArithmeticOperand::Integer
                                     && !(subtract ? __builtin_sub_overflow(a.integer, b.integer, &whole)
                                                   : __builtin_add_overflow(a.integer, b.integer, &whole))) {
            sqlite3_result_int64(context, whole);
        } else {
            resultNumber(context, subtract ? a.number() - b.number() : a.number() + b.number());
        }
    });
}

void add(sqlite3_context *context, int, sqlite3_value **argv)
{
    addOrSubtract(context, argv, false);
}

void subtract(sqlite3_context *context, int, sqlite3_value **argv)
{
    addOrSubtract(context, argv, true);
}

void divide(sqlite3_context *context, int, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const ArithmeticOperand a = operandOf(argv[0]);
        const ArithmeticOperand b = operandOf(argv[1]);
        if (a.kind == ArithmeticOperand::Date || b.kind == ArithmeticOperand::Date)
            inconsistentTypes("NUMBER", "DATE");
        if (a.kind == ArithmeticOperand::Null || b.kind == ArithmeticOperand::Null) {
            sqlite3_result_null(context);
            return;
        }
        if (b.number() == 0)
            throw OracleError::fromCode(1476, QStringLiteral("divisor is equal to zero"));
        resultNumber(context, a.number() / b.number());
    });
}

// A value's text as || joins it: NULL as nothing, a number as Oracle writes it.
QByteArray concatenated(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return {};
    case SQLITE_FLOAT: return oracleNumberText(sqlite3_value_double(value)).toUtf8();
    default: return textOf(value).toByteArray();
    }
}

void concat(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        QByteArray text;
        for (int i = 0; i < argc; ++i)
            text += concatenated(argv[i]);
        if (text.isEmpty())
            sqlite3_result_null(context); // Oracle has no empty text
        else
            sqlite3_result_text64(context, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    });
}

} // namespace

void registerOracleOperators(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "ORA_ADD", 2, flags, nullptr, add, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_SUBTRACT", 2, flags, nullptr, subtract, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_DIVIDE", 2, flags, nullptr, divide, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_CONCAT", 2, flags, nullptr, concat, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "CONCAT", 2, flags, nullptr, concat, nullptr, nullptr, nullptr);
}
