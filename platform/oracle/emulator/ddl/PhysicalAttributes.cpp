/*
 * Reads physical attributes such as PCTFREE, TABLESPACE, LOGGING and STORAGE from a token list
 * into values keyed by dictionary column name. The caller calls read repeatedly with a shared
 * position; each call takes one attribute, or returns false and leaves the position on a word it
 * does not know. STORAGE is handed to a reader for its parenthesised settings, which turns extent
 * sizes into bytes. Malformed numbers and parentheses end the reading with an OracleError.
 */
#include "platform/oracle/emulator/ddl/PhysicalAttributes.h"

#include "platform/oracle/driver/OracleError.h"

#include <limits>

namespace {

// Returns the error for the caller to throw. When the tokens have run out there is no offset to
// point at, so -1 is given.
OracleError integerRequired(const SqlTokens &tokens, int at)
{
    return OracleError::fromCode(2017, QStringLiteral("integer value required"), at < tokens.size() ? tokens.at(at).offset : -1);
}

// A size in bytes, with an optional K, M, G or T after the number (written apart or joined).
QString bytesAt(const SqlTokens &tokens, int &pos)
{
    if (pos >= tokens.size() || tokens.at(pos).kind != SqlToken::Number)
        throw integerRequired(tokens, pos);
    QString digits = tokens.at(pos++).text;
    QString unit;
    // In the joined form, "64K", the letter is the last character of the number token itself; in
    // the form "64 K" it is a one-letter word of its own, read by the branch below.
    if (!digits.isEmpty() && digits.back().isLetter()) {
        unit = digits.back().toUpper();
        digits.chop(1);
    } else if (pos < tokens.size() && tokens.at(pos).kind == SqlToken::Word && tokens.at(pos).text.size() == 1
               && QStringLiteral("KMGT").contains(tokens.at(pos).text.toUpper())) {
        unit = tokens.at(pos++).text.toUpper();
    }
    bool ok = false;
    qint64 bytes = digits.toLongLong(&ok);
    // Text that is not a whole number in the 64-bit range fails here, so 1.5M is refused.
    if (!ok)
        throw integerRequired(tokens, pos - 1);
    // Multiplies by 1024 once per step until the unit is reached: 64K stops after one step at
    // 65536, and 2M takes two, 2048 and then 2097152. Without a unit the number is already in
    // bytes.
    for (const QChar step : QStringLiteral("KMGT")) {
        if (unit.isEmpty())
            break;
        // Tested before multiplying, because signed overflow is undefined in C++ and could not be
        // detected reliably afterwards.
        if (bytes > std::numeric_limits<qint64>::max() / 1024)
            throw integerRequired(tokens, pos - 1); // more bytes than a number holds
        bytes *= 1024;
        if (unit == step)
            break;
    }
    return QString::number(bytes);
}

// STORAGE (INITIAL n NEXT n MINEXTENTS n MAXEXTENTS n|UNLIMITED PCTINCREASE n ...): the settings the
// dictionary shows; others (FREELISTS, BUFFER_POOL, ...) are read past.
void readStorage(const SqlTokens &tokens, int &pos, PhysicalAttributes::Values &values)
{
    // value() yields a default token when the position is past the end, so a STORAGE at the very
    // end of the statement is refused here too.
    if (!tokens.value(pos).isOperator(QLatin1StringView("(")))
        throw OracleError::fromCode(907, QStringLiteral("missing right parenthesis"), pos < tokens.size() ? tokens.at(pos).offset : -1);
    for (++pos; pos < tokens.size() && !tokens.at(pos).isOperator(QLatin1StringView(")"));) {
        // A setting that matches no branch is simply dropped, and its value is then read as
        // another unknown setting in the next turn.
        const SqlToken &setting = tokens.at(pos++);
        if (setting.isWord(QLatin1StringView("INITIAL"))) {
            values.insert(QStringLiteral("INITIAL_EXTENT"), bytesAt(tokens, pos));
        } else if (setting.isWord(QLatin1StringView("NEXT"))) {
            values.insert(QStringLiteral("NEXT_EXTENT"), bytesAt(tokens, pos));
        } else if (setting.isWord(QLatin1StringView("MAXEXTENTS")) && isWordAt(tokens, pos, "UNLIMITED")) {
            // This case has to come before the next one, which would demand a number after
            // MAXEXTENTS.
            values.insert(QStringLiteral("MAX_EXTENTS"), QString::number(2147483645));
            ++pos;
        } else if (setting.isAnyWord({"MINEXTENTS", "MAXEXTENTS", "PCTINCREASE"})) {
            if (pos >= tokens.size() || tokens.at(pos).kind != SqlToken::Number)
                throw integerRequired(tokens, pos);
            const QString column = setting.isWord(QLatin1StringView("MINEXTENTS"))   ? QStringLiteral("MIN_EXTENTS")
                                   : setting.isWord(QLatin1StringView("MAXEXTENTS")) ? QStringLiteral("MAX_EXTENTS")
                                                                                      : QStringLiteral("PCT_INCREASE");
            values.insert(column, tokens.at(pos++).text);
        }
    }
    // The loop also ends when the tokens run out, which means the list was not closed.
    if (pos >= tokens.size())
        throw OracleError::fromCode(907, QStringLiteral("missing right parenthesis"), tokens.isEmpty() ? -1 : tokens.last().offset);
    ++pos;
}

} // namespace

namespace PhysicalAttributes {

// For "PCTFREE 10 TABLESPACE users" the first call stores PCT_FREE as 10 and moves pos from 0 to
// 2; the second stores the tablespace and moves it to 4.
bool read(const SqlTokens &tokens, int &pos, Values &values)
{
    static const QMap<QString, QString> numbers{{QStringLiteral("PCTFREE"), QStringLiteral("PCT_FREE")},
                                                {QStringLiteral("PCTUSED"), QStringLiteral("PCT_USED")},
                                                {QStringLiteral("INITRANS"), QStringLiteral("INI_TRANS")},
                                                {QStringLiteral("MAXTRANS"), QStringLiteral("MAX_TRANS")}};
    if (pos >= tokens.size() || tokens.at(pos).kind != SqlToken::Word)
        return false;
    const QString word = tokens.at(pos).name();
    if (numbers.contains(word)) {
        if (pos + 1 >= tokens.size() || tokens.at(pos + 1).kind != SqlToken::Number)
            throw integerRequired(tokens, pos + 1);
        values.insert(numbers.value(word), tokens.at(pos + 1).text);
        pos += 2;
    } else if (word == u"TABLESPACE" && pos + 1 < tokens.size()) {
        values.insert(QStringLiteral("TABLESPACE_NAME"), tokens.at(pos + 1).name());
        pos += 2;
    } else if (word == u"LOGGING" || word == u"NOLOGGING") {
        values.insert(QStringLiteral("LOGGING"), word == u"LOGGING" ? QStringLiteral("YES") : QStringLiteral("NO"));
        ++pos;
    } else if (word == u"STORAGE") {
        ++pos;
        readStorage(tokens, pos, values);
    } else {
        // The position has not moved, so the caller can try the same word as a clause of its own.
        return false;
    }
    return true;
}

} // namespace PhysicalAttributes
