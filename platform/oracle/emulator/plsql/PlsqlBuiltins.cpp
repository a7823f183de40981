/*
 * Computes common SQL functions directly on PL/SQL values, sparing a trip to SQL. builtinBody
 * finds a function's body by name, and the body answers in one of two ways: a value, where an
 * empty QVariant is NULL, or no value at all, meaning that it does not handle these arguments. The
 * two must not be confused, as the second leaves the call to SQL.
 */
#include "platform/oracle/emulator/plsql/PlsqlBuiltins.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/OracleValue.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace plsql {

namespace {

using Arguments = std::vector<QVariant>;
using Result = std::optional<QVariant>;

// Oracle treats empty text as NULL.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Numbers and text only; dates and the like go to SQL.
bool plain(const Arguments &arguments)
{
    for (const QVariant &value : arguments) {
        // NULLs pass this test, so a body that needs a value checks for them itself.
        if (!isNull(value) && !isNumber(value) && value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Bool)
            return false;
    }
    return true;
}

bool anyNull(const Arguments &arguments)
{
    return std::any_of(arguments.begin(), arguments.end(), [](const QVariant &value) { return isNull(value); });
}

// There is no plain() test here: the chosen argument is returned untouched, so a value of any type
// will do.
Result nvl(const Arguments &a)
{
    if (a.size() != 2)
        return std::nullopt;
    return isNull(a.at(0)) ? a.at(1) : a.at(0);
}

Result coalesce(const Arguments &a)
{
    for (const QVariant &value : a) {
        if (!isNull(value))
            return value;
    }
    return QVariant();
}

Result mod(const Arguments &a)
{
    if (a.size() != 2 || !plain(a))
        return std::nullopt;
    if (isNull(a.at(0)) || isNull(a.at(1)))
        return QVariant();
    const QVariant x = toNumber(a.at(0));
    const QVariant y = toNumber(a.at(1));
    // The remainder takes the sign of the dividend, as Oracle's MOD does: MOD(-11, 4) is -3. A
    // zero divisor gives back the dividend, and has to be caught before the division.
    if (x.typeId() == QMetaType::LongLong && y.typeId() == QMetaType::LongLong)
        return y.toLongLong() == 0 ? x : QVariant(x.toLongLong() % y.toLongLong());
    // The same rule with fractions: for 7.5 and 2 the quotient 3.75 is cut to 3, leaving 7.5 - 6 =
    // 1.5.
    return y.toDouble() == 0 ? x : *arithmetic(u'-', x, *arithmetic(u'*', y, std::trunc(x.toDouble() / y.toDouble())));
}

Result absolute(const Arguments &a)
{
    if (a.size() != 1 || !plain(a))
        return std::nullopt;
    if (isNull(a.at(0)))
        return QVariant();
    // Negated by subtracting from zero, so -5 becomes 0 - (-5) = 5 in the interpreter's own
    // arithmetic.
    return compare(a.at(0), qint64(0)) < 0 ? *arithmetic(u'-', qint64(0), a.at(0)) : toNumber(a.at(0));
}

Result length(const Arguments &a)
{
    if (a.size() != 1 || !plain(a))
        return std::nullopt;
    return isNull(a.at(0)) ? QVariant() : QVariant(qint64(toText(a.at(0)).size()));
}

Result upper(const Arguments &a)
{
    if (a.size() != 1 || !plain(a))
        return std::nullopt;
    return textOrNull(toText(a.at(0)).toUpper());
}

Result lower(const Arguments &a)
{
    if (a.size() != 1 || !plain(a))
        return std::nullopt;
    return textOrNull(toText(a.at(0)).toLower());
}

Result substr(const Arguments &a)
{
    if (a.size() < 2 || a.size() > 3 || !plain(a))
        return std::nullopt;
    if (anyNull(a))
        return QVariant();
    const QString text = toText(a.at(0));
    qint64 start = toInteger(a.at(1));
    // A negative start counts from the end: in `HELLO`, -3 becomes -3 + 6 = 3 and yields `LLO`,
    // while -6 becomes 0 and falls to the range test below as NULL.
    if (start < 0)
        start += text.size() + 1;
    else if (start == 0)
        start = 1;
    if (start < 1 || start > text.size())
        return QVariant();
    const qint64 count = a.size() == 3 ? toInteger(a.at(2)) : text.size();
    // The count is tested first because mid() takes -1 as "all the rest", where SUBSTR gives NULL.
    return count < 1 ? QVariant() : textOrNull(text.mid(start - 1, count));
}

// Computed here, not in SQL: a loop walking a long text with INSTR would hand the whole text to
// SQL at every step.
Result instr(const Arguments &a)
{
    if (a.size() < 2 || a.size() > 4 || !plain(a))
        return std::nullopt;
    if (anyNull(a))
        return QVariant();
    // Without the optional arguments the search starts at 1 and wants the first occurrence.
    return instrPosition(toText(a.at(0)), toText(a.at(1)), a.size() > 2 ? toInteger(a.at(2)) : 1, a.size() > 3 ? toInteger(a.at(3)) : 1);
}

Result toChar(const Arguments &a)
{
    // A call with a format has more than one argument and is declined here.
    if (a.size() != 1 || !plain(a))
        return std::nullopt;
    return textOrNull(toText(a.at(0)));
}

Result toNumberFunction(const Arguments &a)
{
    if (a.size() != 1 || !plain(a))
        return std::nullopt;
    try {
        return toNumber(a.at(0));
    } catch (const OracleError &) {
        // Whatever Oracle error the conversion raised, the caller sees ORA-01722.
        throw OracleError::fromCode(1722, QStringLiteral("invalid number"));
    }
}

// LPAD and RPAD as PL/SQL has them: up to 32,767 characters, where SQL's stop at 4,000.
Result pad(const Arguments &a, bool left)
{
    if (a.size() < 2 || a.size() > 3 || !plain(a))
        return std::nullopt;
    if (isNull(a.at(0)) || isNull(a.at(1)))
        return QVariant();
    const QString filler = a.size() == 3 ? toText(a.at(2)) : QStringLiteral(" ");
    // Padding that leaves no characters comes back as NULL.
    return textOrNull(paddedText(toText(a.at(0)), toDouble(a.at(1)), filler, left, longestPlsqlText));
}

Result lpad(const Arguments &a)
{
    return pad(a, true);
}

Result rpad(const Arguments &a)
{
    return pad(a, false);
}

Result chr(const Arguments &a)
{
    if (a.size() != 1 || !plain(a))
        return std::nullopt;
    return isNull(a.at(0)) ? QVariant() : QVariant(QString(QChar(char16_t(toInteger(a.at(0))))));
}

} // namespace

BuiltinFunction::Body builtinBody(const QString &name)
{
    // Built once, on the first call. Keys match exactly, so names must arrive in upper case.
    static const QHash<QString, BuiltinFunction::Body> bodies = {
        {QStringLiteral("NVL"), nvl},
        {QStringLiteral("COALESCE"), coalesce},
        {QStringLiteral("MOD"), mod},
        {QStringLiteral("ABS"), absolute},
        {QStringLiteral("LENGTH"), length},
        {QStringLiteral("UPPER"), upper},
        {QStringLiteral("LOWER"), lower},
        {QStringLiteral("SUBSTR"), substr},
        {QStringLiteral("INSTR"), instr},
        {QStringLiteral("TO_CHAR"), toChar},
        {QStringLiteral("TO_NUMBER"), toNumberFunction},
        {QStringLiteral("CHR"), chr},
        {QStringLiteral("LPAD"), lpad},
        {QStringLiteral("RPAD"), rpad},
    };
    // An unknown name gives a null pointer, which the caller has to test before calling.
    return bodies.value(name, nullptr);
}

} // namespace plsql
