/*
 * Cuts PL/SQL text into tokens, one per call, without keeping state between calls. nextPlsqlToken
 * skips blanks, decides by the first character or two what starts there, and lets a helper find
 * the end. The helpers return the offset just past the token, or the text's end when a literal is
 * unclosed. Words come out as plain identifiers with BlockWord::Other; telling keywords and data
 * types apart is left to the caller.
 */
#include "platform/editor/plsql/PlsqlTokenizer.h"

namespace {

// Digits count here because they may continue a name; nextPlsqlToken excludes them as a first
// character.
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$'
            || u == '#' || u == '"';
    return c.isLetterOrNumber() || c.category() == QChar::Punctuation_Connector;
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isSymbol(QChar c)
{
    // Symbols are single characters, so ":=" gives two tokens, which is why the variable check
    // looks for ":" alone.
    switch (c.unicode()) {
    case '/': case ',': case '.': case ';': case ':': case '(': case ')': case '=': case '<': case '>':
    case '+': case '-': case '*': case '@': case '%':
        return true;
    default:
        return false;
    }
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || (u >= 0x80 && c.isSpace()) || u == '\f' || u == '\v';
}

// The end of a quoted literal whose opening quote is at `quote`; the text's end when unclosed.
int stringEnd(QStringView text, int quote)
{
    const int n = int(text.size());
    for (int i = quote + 1; i < n; ++i) {
        if (text[i] != u'\'')
            continue;
        // A doubled quote stands for one quote inside the literal, so both are passed over:
        // 'it''s' is one token of seven characters.
        if (i + 1 < n && text[i + 1] == u'\'') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return n;
}

// q'X...X' with the closing partner of X: brackets pair, any other character closes itself.
int qQuoteEnd(QStringView text, int quote)
{
    const int n = int(text.size());
    if (quote + 1 >= n)
        return n;
    char16_t close = text[quote + 1].unicode();
    switch (close) {
    case '[': close = ']'; break;
    case '{': close = '}'; break;
    case '(': close = ')'; break;
    case '<': close = '>'; break;
    default: break;
    }
    // A quote ends the literal only right after the closing partner. In q'[it's]' the quote after
    // "it" is passed over and the end is offset 9.
    for (int i = quote + 2; i + 1 < n; ++i) {
        if (text[i] == close && text[i + 1] == u'\'')
            return i + 2;
    }
    return n;
}

bool isLetter(QChar c, char letter)
{
    // `letter` must be a lower-case ASCII letter, as the upper-case form is computed from it.
    return c.unicode() == char16_t(letter) || c.unicode() == char16_t(letter - 'a' + 'A');
}

// The string token a name position starts when it is the prefix of a literal (N'..', Q'..', NQ'..').
int prefixedStringEnd(QStringView text, int i)
{
    // Gives -1 when no literal starts here, as for the "n" of "null", and the caller then reads a
    // name.
    const int n = int(text.size());
    if (isLetter(text[i], 'n')) {
        if (i + 1 < n && text[i + 1] == u'\'')
            return stringEnd(text, i + 1);
        if (i + 2 < n && isLetter(text[i + 1], 'q') && text[i + 2] == u'\'')
            return qQuoteEnd(text, i + 2);
    } else if (isLetter(text[i], 'q') && i + 1 < n && text[i + 1] == u'\'') {
        return qQuoteEnd(text, i + 1);
    }
    return -1;
}

int numberEnd(QStringView text, int i, bool &isFloat)
{
    const int n = int(text.size());
    while (i < n && isDigit(text[i]))
        ++i;
    isFloat = false;
    // The dot belongs to the number only when a digit follows. The loop range "1..10" therefore
    // gives 1, two dots and 10.
    if (i + 1 < n && text[i] == u'.' && isDigit(text[i + 1])) {
        isFloat = true;
        i += 2;
        while (i < n && isDigit(text[i]))
            ++i;
    }
    if (i < n && isLetter(text[i], 'e')) {
        int exponent = i + 1;
        if (exponent < n && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        // The exponent is taken only once a digit is seen: "1e-5" is one float, while "2e" ends
        // after the 2 and leaves "e" to be read as a name.
        if (exponent < n && isDigit(text[exponent])) {
            isFloat = true;
            i = exponent;
            while (i < n && isDigit(text[i]))
                ++i;
        }
    }
    return i;
}

} // namespace

bool nextPlsqlToken(QStringView text, int position, PlsqlToken &token)
{
    const int n = int(text.size());
    int i = position;
    while (i < n && isBlank(text[i]))
        ++i;
    // `token` is left untouched at the end of the text. Otherwise it covers at least one
    // character, so a caller that continues from token.end() always moves forward.
    if (i >= n)
        return false;

    // Captures `i` by value, so it has to be defined after the blanks are skipped.
    const auto make = [&token, i](int end, TokenKind kind) {
        token = PlsqlToken{i, end - i, kind, BlockWord::Other};
        return true;
    };
    const QChar c = text[i];
    if (isNameChar(c) && !isDigit(c)) {
        // Tested before the name scan, which would otherwise split N'abc' into the name N and a
        // string.
        if (const int end = prefixedStringEnd(text, i); end > 0)
            return make(end, TokenKind::String);
        int end = i + 1;
        while (end < n && isNameChar(text[end]))
            ++end;
        return make(end, TokenKind::Identifier);
    }
    if (c == u'\'')
        return make(stringEnd(text, i), TokenKind::String);
    // Both comment forms must be tested before the fallback below, which would turn "-" and "/"
    // into symbols. The line break stays outside the comment.
    if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
        int end = i + 2;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        return make(end, TokenKind::Comment);
    }
    if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
        const qsizetype close = text.indexOf(u"*/", i + 2);
        return make(close < 0 ? n : int(close) + 2, TokenKind::Comment);
    }
    if (isDigit(c)) {
        bool isFloat = false;
        const int end = numberEnd(text, i, isFloat);
        return make(end, isFloat ? TokenKind::Float : TokenKind::Integer);
    }
    if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
        return make(i + 2, TokenKind::Unknown); // one character, two units
    return make(i + 1, isSymbol(c) ? TokenKind::Symbol : TokenKind::Unknown);
}
