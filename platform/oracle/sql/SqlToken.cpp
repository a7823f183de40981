/*
 * Cuts SQL text into tokens that each keep their source text and start position. The scanner's
 * next() picks the kind from the characters at the current position, moves past the token and
 * copies it out; the full run and the leading-tokens run both loop over it. White space and
 * comments become Space tokens, so joining the texts of a full run gives back the source. The
 * order of the tests in next() matters, because several kinds can begin with the same character.
 */
#include "platform/oracle/sql/SqlToken.h"

#include "platform/oracle/sql/SqlLexer.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

class Scanner
{
public:
    explicit Scanner(const QString &text) : m_text(text) {}

    SqlTokens run()
    {
        while (m_pos < m_text.size()) {
            WorkCheckpoint::pass();
            m_tokens.append(next());
        }
        return m_tokens;
    }

    // The first `count` significant tokens only.
    SqlTokens leading(int count)
    {
        // Stops as soon as enough tokens are found, so the rest of a long text is never scanned.
        // Space tokens do not count and are dropped.
        while (m_pos < m_text.size() && m_tokens.size() < count) {
            SqlToken token = next();
            if (token.kind != SqlToken::Space)
                m_tokens.append(std::move(token));
        }
        return m_tokens;
    }

private:
    // Past the end this gives a null character, which equals no quote, digit or name character, so
    // the lookaheads in next() need no bounds checks of their own.
    QChar at(qsizetype pos) const { return pos < m_text.size() ? m_text.at(pos) : QChar(); }

    // The token runs from `start` to the current position, so m_pos must be moved past it first.
    SqlToken make(SqlToken::Kind kind, qsizetype start, bool terminated = true) const
    {
        return {kind, m_text.mid(start, m_pos - start), int(start), terminated};
    }

    // Past the closing quote; -1 when the text ends first.
    qsizetype endOfQuoted(qsizetype from, QChar quote) const
    {
        qsizetype pos = from;
        while (pos < m_text.size()) {
            if (m_text.at(pos) == quote) {
                // A doubled quote stands for one quote inside the text and does not end it.
                if (at(pos + 1) == quote) {
                    pos += 2;
                    continue;
                }
                return pos + 1;
            }
            ++pos;
        }
        return -1;
    }

    // A literal, name or comment ending at `end` (-1: at the end of the text, unterminated).
    SqlToken delimited(SqlToken::Kind kind, qsizetype start, qsizetype end)
    {
        m_pos = end < 0 ? m_text.size() : end;
        return make(kind, start, end >= 0);
    }

    SqlToken next()
    {
        const qsizetype start = m_pos;
        const QChar c = m_text.at(m_pos);
        if (c.isSpace()) {
            while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
                ++m_pos;
            return make(SqlToken::Space, start);
        }
        if (c == u'-' && at(m_pos + 1) == u'-') {
            const qsizetype end = m_text.indexOf(u'\n', m_pos);
            // The line feed is left for the next token, so a comment and the white space after it
            // are separate Space tokens: code looking for the next significant token must be ready
            // to pass several.
            m_pos = end < 0 ? m_text.size() : end;
            return make(SqlToken::Space, start);
        }
        if (c == u'/' && at(m_pos + 1) == u'*') {
            const qsizetype end = m_text.indexOf(QLatin1StringView("*/"), m_pos + 2);
            return delimited(SqlToken::Space, start, end < 0 ? end : end + 2);
        }
        const bool nationalPrefix = (c == u'n' || c == u'N');
        const qsizetype quotePos = nationalPrefix ? m_pos + 1 : m_pos;
        // Must come before the word test, which would take the q or n as a name. In nq'[a]'
        // quotePos is 1, the delimiter is at 3 and the search from 4 finds "]'" at 5, so the token
        // ends at 7. With nothing after the quote there is no delimiter, and the q is read as a
        // word.
        if ((at(quotePos) == u'q' || at(quotePos) == u'Q') && at(quotePos + 1) == u'\'' && !at(quotePos + 2).isNull()) {
            const QChar close = SqlLexer::closingQuoteDelimiter(at(quotePos + 2));
            const qsizetype end = m_text.indexOf(QString(close) + u'\'', quotePos + 3);
            return delimited(SqlToken::String, start, end < 0 ? end : end + 2);
        }
        // Covers both '...' and N'...'; the prefix stays in the token's text.
        if (at(quotePos) == u'\'')
            return delimited(SqlToken::String, start, endOfQuoted(quotePos + 1, u'\''));
        if (c == u'"')
            return delimited(SqlToken::QuotedName, start, endOfQuoted(m_pos + 1, u'"'));
        if (isNameStart(c)) {
            while (m_pos < m_text.size() && isNamePart(m_text.at(m_pos)))
                ++m_pos;
            return make(SqlToken::Word, start);
        }
        if (c.isDigit() || (c == u'.' && at(m_pos + 1).isDigit())) {
            while (at(m_pos).isDigit())
                ++m_pos;
            // A dot followed by another is left alone, so the range 1..10 becomes 1, ".." and 10.
            if (at(m_pos) == u'.' && at(m_pos + 1) != u'.') {
                ++m_pos;
                while (at(m_pos).isDigit())
                    ++m_pos;
            }
            // The e belongs to the number only when digits follow, directly or after a sign: 2E-3
            // is one token, while "1else" is the number 1 and the word "else".
            if ((at(m_pos) == u'e' || at(m_pos) == u'E')
                && (at(m_pos + 1).isDigit() || ((at(m_pos + 1) == u'+' || at(m_pos + 1) == u'-') && at(m_pos + 2).isDigit()))) {
                m_pos += 2;
                while (at(m_pos).isDigit())
                    ++m_pos;
            }
            return make(SqlToken::Number, start);
        }
        // A digit may follow the colon, so :1 is a bind; ":=" fails the test and is matched as an
        // operator below.
        if (c == u':' && (isNamePart(at(m_pos + 1)))) {
            ++m_pos;
            while (m_pos < m_text.size() && isNamePart(m_text.at(m_pos)))
                ++m_pos;
            return make(SqlToken::Bind, start);
        }
        static const QLatin1StringView twoCharOperators[] = {
            QLatin1StringView("||"), QLatin1StringView(":="), QLatin1StringView("=>"), QLatin1StringView("<="),
            QLatin1StringView(">="), QLatin1StringView("<>"), QLatin1StringView("!="), QLatin1StringView("^="),
            QLatin1StringView(".."), QLatin1StringView("**")};
        // The longer operators are tried before the single-character fallback, which would
        // otherwise split them.
        if (QStringView(m_text).mid(m_pos, 3) == QLatin1StringView("(+)")) {
            m_pos += 3;
            return make(SqlToken::Operator, start);
        }
        for (const QLatin1StringView op : twoCharOperators) {
            if (QStringView(m_text).mid(m_pos, 2) == op) {
                m_pos += 2;
                return make(SqlToken::Operator, start);
            }
        }
        // Whatever matched nothing above becomes a one-character operator, so each call moves
        // forward and the loops end.
        ++m_pos;
        return make(SqlToken::Operator, start);
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    SqlTokens m_tokens;
};

} // namespace

QString SqlToken::name() const
{
    if (kind == QuotedName) {
        // Drops the closing quote only if there is one besides the opening: "a""b" gives a"b, and
        // a lone quote gives an empty name.
        QString inner = text.mid(1, text.endsWith(u'"') && text.size() > 1 ? text.size() - 2 : text.size() - 1);
        return inner.replace(QLatin1StringView("\"\""), QLatin1StringView("\""));
    }
    return text.toUpper();
}

QString SqlToken::stringValue() const
{
    QString body = text;
    if (body.startsWith(u'n') || body.startsWith(u'N'))
        body.remove(0, 1);
    // Three characters go at the front and two at the back: q'[ab]' has 7, so 2 are taken from
    // index 3. Quotes inside are not doubled in this form and stay as they are.
    if (body.startsWith(u'q') || body.startsWith(u'Q'))
        return body.size() >= 5 ? body.mid(3, body.size() - 5) : QString();
    const bool closed = body.size() >= 2 && body.endsWith(u'\'');
    body = body.mid(1, closed ? body.size() - 2 : body.size() - 1);
    return body.replace(QLatin1StringView("''"), QLatin1StringView("'"));
}

SqlTokens tokenizeSql(const QString &text)
{
    return Scanner(text).run();
}

SqlTokens leadingTokens(const QString &text, int count)
{
    return Scanner(text).leading(count);
}

// Copies the tokens other than Space in their order; their positions still refer to the full text.
SqlTokens significantTokens(const SqlTokens &tokens)
{
    SqlTokens result;
    result.reserve(tokens.size());
    for (const SqlToken &token : tokens) {
        WorkCheckpoint::pass();
        if (token.kind != SqlToken::Space)
            result.append(token);
    }
    return result;
}
