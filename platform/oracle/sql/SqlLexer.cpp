/*
 * Finds where stretches of Oracle text end, working on positions in a view and changing nothing.
 * skipLiteralOrComment tells the kind of stretch from the characters at the position and uses the
 * matching skipper; getting the same position back means that nothing opened there. The comment
 * and white space skipper is built on top of it.
 */
#include "platform/oracle/sql/SqlLexer.h"

namespace SqlLexer {

namespace {

qsizetype skipPast(QStringView text, qsizetype from, QStringView closing)
{
    const qsizetype found = text.indexOf(closing, from);
    return found < 0 ? text.size() : found + closing.size();
}

// '...' with '' standing for one quote; a literal runs on until a lone quote.
qsizetype skipStringLiteral(QStringView text, qsizetype pos)
{
    qsizetype i = pos + 1;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == u'\'') {
            // In 'a''b' from 0, the pair at 2 and 3 is stepped over as one, and the lone quote at
            // 5 gives 6.
            if (i + 1 < n && text[i + 1] == u'\'')
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    return n;
}

// q'X...X' where X is any character, or a bracket closed by its partner; `quote` is at the "'".
qsizetype skipQQuote(QStringView text, qsizetype quote)
{
    if (quote + 1 >= text.size())
        return text.size();
    const QChar closing = closingQuoteDelimiter(text[quote + 1]);
    const char16_t end[] = {closing.unicode(), u'\''};
    // Both closing characters must stand together: in q'[it's]' the search from 3 passes the quote
    // at 5, finds "]'" at 7 and returns 9.
    return skipPast(text, quote + 2, QStringView(end, 2));
}

} // namespace

QChar closingQuoteDelimiter(QChar opening)
{
    switch (opening.unicode()) {
    case u'[': return u']';
    case u'{': return u'}';
    case u'(': return u')';
    case u'<': return u'>';
    default: return opening;
    }
}


qsizetype skipLiteralOrComment(QStringView text, qsizetype pos)
{
    const QChar c = text[pos];
    const bool hasNext = pos + 1 < text.size();
    if (c == u'\'')
        return skipStringLiteral(text, pos);
    if (c == u'"')
        return skipPast(text, pos + 1, u"\"");
    if (c == u'-' && hasNext && text[pos + 1] == u'-') {
        qsizetype i = pos + 2;
        while (i < text.size() && !isLineBreak(text[i]))
            ++i;
        return i;
    }
    if (c == u'/' && hasNext && text[pos + 1] == u'*')
        return skipPast(text, pos + 2, u"*/");
    // At the n of nq'...' nothing opens; a caller stepping on by one reaches the q.
    if (startsQQuote(text, pos))
        return skipQQuote(text, pos + 1);
    return pos;
}

qsizetype skipWord(QStringView text, qsizetype pos)
{
    while (pos < text.size() && isIdentifierChar(text[pos]))
        ++pos;
    return pos;
}

qsizetype skipSpaceAndComments(QStringView text, qsizetype pos)
{
    while (pos < text.size()) {
        if (text[pos].isSpace()) {
            ++pos;
            continue;
        }
        // Only these two characters can open a comment; without the test, literals and quoted
        // names would be skipped as well.
        const bool comment = text[pos] == u'-' || text[pos] == u'/';
        const qsizetype after = comment ? skipLiteralOrComment(text, pos) : pos;
        if (after == pos)
            break;
        pos = after;
    }
    return pos;
}

} // namespace SqlLexer
