#pragma once

#include <QStringView>

// Lexical helpers shared by the statement splitter and the bind and macro scanners: they know where
// Oracle text that must not be looked into (literals, quoted names, comments) begins and ends.
namespace SqlLexer {

inline bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

inline bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The character that closes a q-quoted literal opened with `opening`: a bracket's partner, else itself.
QChar closingQuoteDelimiter(QChar opening);

// Whether a q-quoted literal (q'...' or nq'...') opens with the q at `pos`.
inline bool startsQQuote(QStringView text, qsizetype pos)
{
    if ((text[pos] != u'q' && text[pos] != u'Q') || pos + 1 >= text.size() || text[pos + 1] != u'\'')
        return false;
    // The q must begin a token, alone or after the n of nq'...'.
    qsizetype before = pos - 1;
    if (before >= 0 && (text[before] == u'n' || text[before] == u'N'))
        --before;
    return before < 0 || !isIdentifierChar(text[before]);
}

// When a string literal, q-quoted literal, quoted name or comment begins at `pos`, the position just
// past its end (the end of the text when it is never closed); otherwise `pos` itself.
qsizetype skipLiteralOrComment(QStringView text, qsizetype pos);

// The position after the word (identifier characters) that begins at `pos`.
qsizetype skipWord(QStringView text, qsizetype pos);

// The first position at or after `pos` that is neither white space nor inside a comment.
qsizetype skipSpaceAndComments(QStringView text, qsizetype pos);

} // namespace SqlLexer
