#include "platform/oracle/emulator/sqlite/SqlFunctions.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sql/OracleValue.h"
#include "platform/oracle/emulator/sql/TypedColumnValue.h"
#include "platform/oracle/emulator/sqlite/SqliteCallback.h"
#include "platform/oracle/emulator/sqlite/SqliteValue.h"

#include <QRegularExpression>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <sqlite3.h>

namespace {

using Arguments = QList<QVariant>;
using Function = std::function<QVariant(SqlFunctionHost &, const Arguments &)>;

struct Registration
{
    SqlFunctionHost *host;
    Function function;
};

void callFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const auto *registration = static_cast<Registration *>(sqlite3_user_data(context));
        Arguments arguments;
        arguments.reserve(argc);
        for (int i = 0; i < argc; ++i)
            arguments.append(variantFromSqlite(argv[i]));
        resultFromVariant(context, registration->function(*registration->host, arguments));
    });
}

void destroyRegistration(void *registration)
{
    delete static_cast<Registration *>(registration);
}

void add(sqlite3 *db, SqlFunctionHost *host, const char *name, int argc, Function function, bool deterministic = true)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, name, argc, flags, new Registration{host, std::move(function)}, callFunction,
                               nullptr, nullptr, destroyRegistration);
}

bool isNull(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

bool isNumber(const QVariant &value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

double toNumber(const QVariant &value)
{
    if (isNumber(value))
        return value.toDouble();
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw OracleError::fromCode(1722, QStringLiteral("invalid number"));
    return number;
}

QVariant numberResult(double value)
{
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18)
        return QVariant::fromValue<qint64>(qint64(value));
    return value;
}

QDateTime toDate(const SqlFunctionHost &host, const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    return implicitDate(value.toString(), host.nlsDateFormat());
}

QVariant dateResult(const QDateTime &value)
{
    return storedDateText(value);
}

// SYSDATE(0) and SYSTIMESTAMP(0), as the rewriter writes them: the host's time when one execution of
// the statement first asks, kept as SQLite keeps a constant argument's data, across all the rows and
// fetches of that execution; the next execution asks again.
void statementTime(sqlite3_context *context, int, sqlite3_value **)
{
    guardedSqliteCall(context, [&] {
        if (const auto *kept = static_cast<const QVariant *>(sqlite3_get_auxdata(context, 0))) {
            resultFromVariant(context, *kept);
            return;
        }
        const auto *host = static_cast<const SqlFunctionHost *>(sqlite3_user_data(context));
        const QVariant now = dateResult(host->currentTime());
        resultFromVariant(context, now);
        sqlite3_set_auxdata(context, 0, new QVariant(now), [](void *kept) { delete static_cast<QVariant *>(kept); });
    });
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

QVariant decode(SqlFunctionHost &, const Arguments &args)
{
    if (args.size() < 3)
        throw OracleError::fromCode(938, QStringLiteral("not enough arguments for function"));
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (sameValue(args.at(0), args.at(i)))
            return args.at(i + 1);
    }
    return args.size() % 2 == 0 ? args.last() : QVariant();
}

QVariant toChar(SqlFunctionHost &host, const Arguments &args)
{
    const QVariant &value = args.at(0);
    if (isNull(value))
        return {};
    const QString format = args.size() > 1 ? args.at(1).toString() : QString();
    if (isNumber(value))
        return format.isEmpty() ? oracleNumberText(value.toDouble()) : formatOracleNumber(value.toDouble(), format);
    if (const auto stored = parseStoredDate(value.toString()))
        return formatOracleDate(*stored, format.isEmpty() ? host.nlsDateFormat() : format);
    if (!format.isEmpty())
        return formatOracleNumber(toNumber(value), format);
    return value.toString();
}

QVariant toDateFunction(SqlFunctionHost &host, const Arguments &args)
{
    if (isNull(args.at(0)))
        return {};
    if (args.size() < 2)
        return dateResult(toDate(host, args.at(0)));
    return dateResult(oracleDate(args.at(0).toString(), args.at(1).toString()));
}

QVariant truncValue(SqlFunctionHost &host, const Arguments &args)
{
    const QVariant &value = args.at(0);
    if (isNull(value))
        return {};
    if (!isNumber(value) && parseStoredDate(value.toString())) {
        const QDate date = toDate(host, value).date();
        const QString unit = args.size() > 1 ? args.at(1).toString().toUpper() : QStringLiteral("DD");
        if (unit == u"MM" || unit == u"MON" || unit == u"MONTH")
            return dateResult(QDateTime(QDate(date.year(), date.month(), 1), QTime(0, 0)));
        if (unit == u"YYYY" || unit == u"YEAR" || unit == u"Y" || unit == u"YY")
            return dateResult(QDateTime(QDate(date.year(), 1, 1), QTime(0, 0)));
        return dateResult(QDateTime(date, QTime(0, 0)));
    }
    const double factor = std::pow(10.0, args.size() > 1 ? toNumber(args.at(1)) : 0.0);
    return numberResult(std::trunc(toNumber(value) * factor) / factor);
}

QVariant substr(SqlFunctionHost &, const Arguments &args)
{
    if (isNull(args.at(0)) || isNull(args.at(1)))
        return {};
    const QString text = isNumber(args.at(0)) ? oracleNumberText(args.at(0).toDouble()) : args.at(0).toString();
    qint64 start = wholeCount(toNumber(args.at(1)));
    if (start == 0)
        start = 1;
    if (start < 0)
        start = text.size() + start + 1;
    if (start < 1 || start > text.size())
        return {};
    if (args.size() > 2) {
        if (isNull(args.at(2)) || toNumber(args.at(2)) < 1)
            return {};
        return text.mid(start - 1, wholeCount(toNumber(args.at(2))));
    }
    return text.mid(start - 1);
}

QVariant instr(SqlFunctionHost &, const Arguments &args)
{
    if (isNull(args.at(0)) || isNull(args.at(1)))
        return {};
    const qint64 start = args.size() > 2 ? wholeCount(toNumber(args.at(2))) : 1;
    const qint64 occurrence = args.size() > 3 ? wholeCount(toNumber(args.at(3))) : 1;
    return QVariant::fromValue<qint64>(instrPosition(args.at(0).toString(), args.at(1).toString(), start, occurrence));
}

QVariant pad(const Arguments &args, bool left)
{
    if (isNull(args.at(0)) || isNull(args.at(1)))
        return {};
    const QString text = isNumber(args.at(0)) ? oracleNumberText(args.at(0).toDouble()) : args.at(0).toString();
    const QString filler = args.size() > 2 ? args.at(2).toString() : QStringLiteral(" ");
    const QString padded = paddedText(text, toNumber(args.at(1)), filler, left, longestSqlText);
    return padded.isEmpty() ? QVariant() : QVariant(padded);
}

QVariant initcap(SqlFunctionHost &, const Arguments &args)
{
    if (isNull(args.at(0)))
        return {};
    QString text = args.at(0).toString().toLower();
    bool wordStart = true;
    for (QChar &c : text) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = !c.isLetterOrNumber();
    }
    return text;
}

QVariant addMonths(SqlFunctionHost &host, const Arguments &args)
{
    if (isNull(args.at(0)) || isNull(args.at(1)))
        return {};
    const QDateTime date = toDate(host, args.at(0));
    const qint64 months = wholeCount(toNumber(args.at(1)));
    // Past Oracle's years 1 to 9999 either way.
    if (months > 120000 || months < -120000)
        throw OracleError::fromCode(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    QDate shifted = date.date().addMonths(int(months));
    if (date.date().day() == date.date().daysInMonth())
        shifted = QDate(shifted.year(), shifted.month(), shifted.daysInMonth());
    return dateResult(QDateTime(shifted, date.time()));
}

QVariant monthsBetween(SqlFunctionHost &host, const Arguments &args)
{
    if (isNull(args.at(0)) || isNull(args.at(1)))
        return {};
    const QDate a = toDate(host, args.at(0)).date();
    const QDate b = toDate(host, args.at(1)).date();
    const double months = (a.year() - b.year()) * 12 + (a.month() - b.month());
    const bool bothLast = a.day() == a.daysInMonth() && b.day() == b.daysInMonth();
    return numberResult(months + (a.day() == b.day() || bothLast ? 0.0 : (a.day() - b.day()) / 31.0));
}

QVariant regexpLike(SqlFunctionHost &, const Arguments &args)
{
    if (isNull(args.at(0)) || isNull(args.at(1)))
        return {};
    QRegularExpression::PatternOptions options;
    if (args.size() > 2 && args.at(2).toString().contains(u'i'))
        options |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression pattern(args.at(1).toString(), options);
    if (!pattern.isValid())
        throw OracleError::fromCode(12726, QStringLiteral("unmatched bracket in regular expression"));
    return pattern.match(args.at(0).toString()).hasMatch() ? 1 : 0;
}

QVariant regexpReplace(SqlFunctionHost &, const Arguments &args)
{
    if (isNull(args.at(0)))
        return {};
    QString replacement = args.size() > 2 ? args.at(2).toString() : QString();
    replacement.replace(QRegularExpression(QStringLiteral("\\\\(\\d)")), QStringLiteral("\\\\1"));
    return args.at(0).toString().replace(QRegularExpression(args.at(1).toString()), replacement);
}

QVariant regexpSubstr(SqlFunctionHost &, const Arguments &args)
{
    if (isNull(args.at(0)) || isNull(args.at(1)))
        return {};
    const QRegularExpressionMatch match = QRegularExpression(args.at(1).toString()).match(args.at(0).toString());
    return match.hasMatch() ? QVariant(match.captured(0)) : QVariant();
}

QVariant extremum(const Arguments &args, bool greatest)
{
    QVariant best;
    for (const QVariant &value : args) {
        if (isNull(value))
            return {};
        if (best.isNull())
            best = value;
        else if (isNumber(value) && isNumber(best))
            best = (greatest ? value.toDouble() > best.toDouble() : value.toDouble() < best.toDouble()) ? value : best;
        else
            best = (greatest ? value.toString() > best.toString() : value.toString() < best.toString()) ? value : best;
    }
    return best;
}

// Every row a query reads with its ROWID in an expression passes here, so it works on SQLite's
// values directly.
void rowidText(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_value *rowid = argv[0];
    if (sqlite3_value_type(rowid) == SQLITE_NULL
        || (sqlite3_value_type(rowid) == SQLITE_TEXT && sqlite3_value_bytes(rowid) == 0)) {
        sqlite3_result_null(context);
        return;
    }
    char text[rowIdLength];
    rowIdText(sqlite3_value_int64(rowid), text);
    sqlite3_result_text(context, text, rowIdLength, SQLITE_TRANSIENT);
}

void addVariants(sqlite3 *db, SqlFunctionHost *host, const char *name, std::initializer_list<int> counts, const Function &function,
                 bool deterministic = true)
{
    for (const int count : counts)
        add(db, host, name, count, function, deterministic);
}

// The argument as it is, marked with `subtype` (held as the function's user data) for the stored
// function it is handed to.
void markedArgument(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_result_value(context, argv[0]);
    sqlite3_result_subtype(context, static_cast<unsigned int>(reinterpret_cast<quintptr>(sqlite3_user_data(context))));
}

} // namespace

QString emulatedServerVersion()
{
    return QStringLiteral("19.0.0.0.0");
}

QString emulatedServerBanner()
{
    return QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production (emulated)");
}

// A RAW from its hexadecimal digits (an odd count has a leading zero); other text is ORA-01465.
QVariant rawOfHex(const QVariant &value)
{
    if (isNull(value))
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return value;
    QByteArray digits = value.toString().toLatin1();
    const bool valid = std::all_of(digits.cbegin(), digits.cend(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!valid)
        throw OracleError::fromCode(1465, QStringLiteral("invalid hex number"));
    if (digits.size() % 2)
        digits.prepend('0');
    return QByteArray::fromHex(digits);
}

// ORA_TYPED(kind, value[, keep]): what a typed column keeps of a value put into it. With keep, a value
// that does not convert comes back as it was: rows a column held before it was typed are kept.
QVariant typedValue(SqlFunctionHost &host, const Arguments &args)
{
    const std::optional<TypedColumn> kind = typedColumnNamed(args.at(0).toString());
    if (!kind)
        throw OracleError::fromCode(902, QStringLiteral("invalid datatype"));
    const NlsFormats formats{host.nlsDateFormat(), host.nlsTimestampFormat()};
    if (args.size() < 3)
        return typedColumnValue(*kind, args.at(1), formats);
    try {
        return typedColumnValue(*kind, args.at(1), formats);
    } catch (const OracleError &) {
        return args.at(1);
    }
}

void registerOracleFunctions(sqlite3 *db, SqlFunctionHost *host)
{
    for (const auto &[name, subtype] : {std::pair("ORA_CURSOR_ARGUMENT", CursorArgumentSubtype), std::pair("ORA_ROWS_NEEDED", RowsNeededSubtype)})
        sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8, reinterpret_cast<void *>(quintptr(subtype)), markedArgument, nullptr, nullptr, nullptr);
    add(db, host, "NVL", 2, [](SqlFunctionHost &, const Arguments &a) { return isNull(a.at(0)) ? a.at(1) : a.at(0); });
    add(db, host, "NVL2", 3, [](SqlFunctionHost &, const Arguments &a) { return isNull(a.at(0)) ? a.at(2) : a.at(1); });
    add(db, host, "DECODE", -1, decode);
    // Text kept as a CLOB is text here: a script's CLOB pieces join as they come.
    for (const char *clob : {"TO_CLOB", "TO_NCLOB"})
        add(db, host, clob, 1, [](SqlFunctionHost &, const Arguments &a) {
            return isNull(a.at(0)) ? QVariant() : QVariant(a.at(0).toString());
        });
    addVariants(db, host, "TO_CHAR", {1, 2, 3}, toChar);
    addVariants(db, host, "TO_DATE", {1, 2, 3}, toDateFunction);
    addVariants(db, host, "TO_TIMESTAMP", {1, 2, 3}, toDateFunction);
    addVariants(db, host, "TO_NUMBER", {1, 2, 3}, [](SqlFunctionHost &, const Arguments &a) {
        return isNull(a.at(0)) ? QVariant() : numberResult(toNumber(a.at(0)));
    });
    addVariants(db, host, "TRUNC", {1, 2}, truncValue);
    addVariants(db, host, "SUBSTR", {2, 3}, substr);
    addVariants(db, host, "INSTR", {2, 3, 4}, instr);
    addVariants(db, host, "LPAD", {2, 3}, [](SqlFunctionHost &, const Arguments &a) { return pad(a, true); });
    addVariants(db, host, "RPAD", {2, 3}, [](SqlFunctionHost &, const Arguments &a) { return pad(a, false); });
    add(db, host, "INITCAP", 1, initcap);
    add(db, host, "ADD_MONTHS", 2, addMonths);
    add(db, host, "MONTHS_BETWEEN", 2, monthsBetween);
    add(db, host, "LAST_DAY", 1, [](SqlFunctionHost &h, const Arguments &a) {
        if (isNull(a.at(0)))
            return QVariant();
        const QDateTime date = toDate(h, a.at(0));
        return dateResult(QDateTime(QDate(date.date().year(), date.date().month(), date.date().daysInMonth()), date.time()));
    });
    add(db, host, "MOD", 2, [](SqlFunctionHost &, const Arguments &a) {
        if (isNull(a.at(0)) || isNull(a.at(1)))
            return QVariant();
        const double divisor = toNumber(a.at(1));
        return numberResult(divisor == 0 ? toNumber(a.at(0)) : std::fmod(toNumber(a.at(0)), divisor));
    });
    add(db, host, "CEIL", 1, [](SqlFunctionHost &, const Arguments &a) { return isNull(a.at(0)) ? QVariant() : numberResult(std::ceil(toNumber(a.at(0)))); });
    add(db, host, "FLOOR", 1, [](SqlFunctionHost &, const Arguments &a) { return isNull(a.at(0)) ? QVariant() : numberResult(std::floor(toNumber(a.at(0)))); });
    add(db, host, "POWER", 2, [](SqlFunctionHost &, const Arguments &a) {
        return isNull(a.at(0)) || isNull(a.at(1)) ? QVariant() : numberResult(std::pow(toNumber(a.at(0)), toNumber(a.at(1))));
    });
    add(db, host, "SIGN", 1, [](SqlFunctionHost &, const Arguments &a) {
        return isNull(a.at(0)) ? QVariant() : numberResult(toNumber(a.at(0)) > 0 ? 1 : (toNumber(a.at(0)) < 0 ? -1 : 0));
    });
    add(db, host, "GREATEST", -1, [](SqlFunctionHost &, const Arguments &a) { return extremum(a, true); });
    add(db, host, "LEAST", -1, [](SqlFunctionHost &, const Arguments &a) { return extremum(a, false); });
    addVariants(db, host, "REGEXP_LIKE", {2, 3}, regexpLike);
    addVariants(db, host, "REGEXP_REPLACE", {2, 3}, regexpReplace);
    add(db, host, "REGEXP_SUBSTR", 2, regexpSubstr);
    sqlite3_create_function_v2(db, "ORA_ROWID", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, rowidText, nullptr,
                               nullptr, nullptr);

    // A column default's SYSDATE() asks at each row.
    add(db, host, "SYSDATE", 0, [](SqlFunctionHost &h, const Arguments &) { return dateResult(h.currentTime()); }, false);
    add(db, host, "SYSTIMESTAMP", 0, [](SqlFunctionHost &h, const Arguments &) { return dateResult(h.currentTime()); }, false);
    for (const char *name : {"SYSDATE", "SYSTIMESTAMP"})
        sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8, host, statementTime, nullptr, nullptr, nullptr);
    add(db, host, "ORA_USER", 0, [](SqlFunctionHost &h, const Arguments &) { return QVariant(h.currentUser()); }, false);
    add(db, host, "ORA_HOLDS_ROLE", 1, [](SqlFunctionHost &h, const Arguments &a) { return QVariant(h.currentUserHoldsRole(a.at(0).toString()) ? 1 : 0); }, false);
    add(db, host, "ORA_UID", 0, [](SqlFunctionHost &h, const Arguments &) { return QVariant::fromValue(h.currentUserId()); }, false);
    add(db, host, "ORA_NEXTVAL", 2, [](SqlFunctionHost &h, const Arguments &a) {
        return QVariant::fromValue(h.nextSequenceValue(a.at(0).toString(), a.at(1).toString()));
    }, false);
    add(db, host, "ORA_CURRVAL", 2, [](SqlFunctionHost &h, const Arguments &a) {
        return QVariant::fromValue(h.currentSequenceValue(a.at(0).toString(), a.at(1).toString()));
    }, false);
    add(db, host, "DBMS_TRANSACTION__LOCAL_TRANSACTION_ID", 0,
        [](SqlFunctionHost &h, const Arguments &) { return h.localTransactionId(); }, false);
    addVariants(db, host, "SYS_CONTEXT", {2, 3}, [](SqlFunctionHost &h, const Arguments &a) {
        return a.at(0).toString().compare(u"USERENV", Qt::CaseInsensitive) == 0 ? h.userEnvironment(a.at(1).toString().toUpper()) : QVariant();
    }, false);
    add(db, host, "ORA_SESSION_CALLS", 1, [](SqlFunctionHost &h, const Arguments &a) {
        return QVariant::fromValue(h.sessionCallCount(a.at(0).toLongLong()));
    }, false);
    add(db, host, "ORA_SID", 0, [](SqlFunctionHost &h, const Arguments &) { return h.userEnvironment(QStringLiteral("SID")); }, false);
    addVariants(db, host, "ORA_TYPED", {2, 3}, typedValue, false);
    add(db, host, "ORA_NLS_DATE_FORMAT", 0, [](SqlFunctionHost &h, const Arguments &) { return QVariant(h.nlsDateFormat()); }, false);
    add(db, host, "ORA_NLS_TIMESTAMP_FORMAT", 0, [](SqlFunctionHost &h, const Arguments &) { return QVariant(h.nlsTimestampFormat()); },
        false);
    add(db, host, "ORA_VERSION", 0, [](SqlFunctionHost &, const Arguments &) { return QVariant(emulatedServerVersion()); });
    add(db, host, "ORA_BANNER", 0, [](SqlFunctionHost &, const Arguments &) { return QVariant(emulatedServerBanner()); });
    add(db, host, "HEXTORAW", 1, [](SqlFunctionHost &, const Arguments &a) { return rawOfHex(a.at(0)); });
    add(db, host, "RAWTOHEX", 1, [](SqlFunctionHost &, const Arguments &a) {
        const QVariant raw = rawOfHex(a.at(0));
        return raw.isNull() ? QVariant() : QVariant(QString::fromLatin1(raw.toByteArray().toHex().toUpper()));
    });
    add(db, host, "USERENV", 1, [](SqlFunctionHost &h, const Arguments &a) { return h.userEnvironment(a.at(0).toString().toUpper()); }, false);
}
