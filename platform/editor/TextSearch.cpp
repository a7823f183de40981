/*
 * Turns a pattern and its flags into matches and replacement texts over a string, without changing
 * the string itself. The constructor prepares a regular expression when one is asked for, and each
 * search then runs through forEachMatch, which clamps the range, filters out unwanted matches and
 * hands the rest to a visitor. The public searches differ only in what their visitor keeps and
 * when it stops. An invalid pattern makes them return an empty result, so callers who need the
 * reason ask errorString().
 */
#include "platform/editor/TextSearch.h"

namespace {

// PCRE honours this setting only at the very start of a pattern. Its 10 characters are also part
// of the error offsets, so errorString() takes them off again.
const QString kLineEnds = QStringLiteral("(*ANYCRLF)");

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

QRegularExpression::PatternOptions regexOptions(SearchFlags flags)
{
    QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption;
    if (!flags.caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return options;
}

// Scans once from left to right, so inserted group text is not expanded again. One digit is read
// per reference: "\12" is group 1 followed by "2". A group that took no part in the match gives
// nothing, and a lone backslash at the end is kept.
QString expanded(const QString &replacement, const QRegularExpressionMatch &match)
{
    QString result;
    result.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c != u'\\' || i + 1 == replacement.size()) {
            result += c;
            continue;
        }
        const QChar escaped = replacement[++i];
        if (escaped.isDigit())
            result += match.captured(escaped.digitValue());
        else if (escaped == u'n')
            result += u'\n';
        else if (escaped == u't')
            result += u'\t';
        else
            result += escaped;
    }
    return result;
}

} // namespace

TextSearch::TextSearch(const QString &pattern, SearchFlags flags)
    : m_pattern(pattern)
    , m_flags(flags)
{
    if (flags.regularExpression)
        // Lines may end in CR LF: "$" and "." treat CR, LF and CR LF alike.
        m_regex = QRegularExpression(kLineEnds + pattern, regexOptions(flags));
}

bool TextSearch::isValid() const
{
    return !m_pattern.isEmpty() && (!m_flags.regularExpression || m_regex.isValid());
}

QString TextSearch::errorString() const
{
    if (m_pattern.isEmpty())
        return QStringLiteral("The search text is empty.");
    // Offset 12 in the prefixed pattern is reported as 12 - 10 + 1 = 3, the 1-based position in
    // what the user typed.
    if (m_flags.regularExpression && !m_regex.isValid())
        return QStringLiteral("Invalid regular expression at character %1: %2").arg(m_regex.patternErrorOffset() - kLineEnds.size() + 1).arg(m_regex.errorString());
    return {};
}

bool TextSearch::isWholeWord(QStringView text, const TextMatch &match) const
{
    // Looks at the whole text, not just the searched range, so a range that ends in the middle of
    // a word does not make a whole word there.
    return (match.start == 0 || !isWordChar(text[match.start - 1]))
           && (match.end >= text.size() || !isWordChar(text[match.end]));
}

template<class Visit>
void TextSearch::forEachMatch(QStringView text, qsizetype from, qsizetype to, bool withEmpty, Visit visit) const
{
    if (!isValid())
        return;
    to = std::min(to, text.size());
    from = std::max<qsizetype>(from, 0);
    // Also catches a negative `to`, which would be an invalid length for text.first(to) below.
    if (from > to)
        return;
    const auto accept = [&](const TextMatch &match, const QRegularExpressionMatch *regexMatch) {
        // Returning true here means "skip this one and go on"; only the visitor can end the
        // search.
        if (match.length() == 0 && !withEmpty)
            return true;
        if (m_flags.wholeWords && !isWholeWord(text, match))
            return true;
        return visit(match, regexMatch);
    };
    // Cutting the text at `to` keeps matches from running past it, while `from` is passed as an
    // offset so that "^" and lookbehind still see what stands before it.
    if (m_flags.regularExpression) {
        // globalMatch moves one character on after an empty match, so a pattern that matches
        // nothing still ends.
        QRegularExpressionMatchIterator it = m_regex.globalMatch(text.first(to), from);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (!accept({m.capturedStart(), m.capturedEnd()}, &m))
                return;
        }
        return;
    }
    const Qt::CaseSensitivity cs = m_flags.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringView scope = text.first(to);
    for (qsizetype at = scope.indexOf(m_pattern, from, cs); at >= 0; at = scope.indexOf(m_pattern, at, cs)) {
        const TextMatch match{at, at + m_pattern.size()};
        if (!accept(match, nullptr))
            return;
        // A rejected match is retried one character on, as a whole word may overlap it: "a a" in
        // "ba a a" fails at 1 but fits at 3. Accepted matches do not overlap. The step is never
        // zero because isValid() refuses an empty pattern.
        at = m_flags.wholeWords && !isWholeWord(text, match) ? at + 1 : match.end;
    }
}

QList<TextMatch> TextSearch::all(QStringView text, qsizetype from, qsizetype to, bool withEmpty) const
{
    QList<TextMatch> matches;
    forEachMatch(text, from, to, withEmpty, [&matches](const TextMatch &match, const QRegularExpressionMatch *) {
        matches.append(match);
        return true;
    });
    return matches;
}

std::optional<TextMatch> TextSearch::next(QStringView text, qsizetype from, qsizetype to) const
{
    std::optional<TextMatch> found;
    forEachMatch(text, from, to, false, [&found](const TextMatch &match, const QRegularExpressionMatch *) {
        found = match;
        return false;
    });
    return found;
}

// Searches forward and keeps the latest match, so it finds the same matches as all(): for "aa" in
// "aaaa" with `before` 2 the result is 0 to 2. The match may end beyond `before`.
std::optional<TextMatch> TextSearch::previous(QStringView text, qsizetype from, qsizetype to, qsizetype before) const
{
    std::optional<TextMatch> found;
    forEachMatch(text, from, to, false, [&found, before](const TextMatch &match, const QRegularExpressionMatch *) {
        if (match.start >= before)
            return false;
        found = match;
        return true;
    });
    return found;
}


// The offsets refer to the unchanged text, so applying the list from last to first keeps the
// remaining ones right.
QList<std::pair<TextMatch, QString>> TextSearch::replacements(QStringView text, qsizetype from, qsizetype to,
                                                              const QString &replacement) const
{
    QList<std::pair<TextMatch, QString>> result;
    forEachMatch(text, from, to, true, [&](const TextMatch &match, const QRegularExpressionMatch *regexMatch) {
        // In a plain search a backslash in the replacement is an ordinary character.
        result.append({match, regexMatch ? expanded(replacement, *regexMatch) : replacement});
        return true;
    });
    return result;
}

// An expression such as "^" that matches only emptily finds nothing here, though replacements()
// lists it.
std::optional<std::pair<TextMatch, QString>> TextSearch::nextReplacement(QStringView text, qsizetype from,
                                                                         qsizetype to, const QString &replacement) const
{
    std::optional<std::pair<TextMatch, QString>> found;
    forEachMatch(text, from, to, false, [&](const TextMatch &match, const QRegularExpressionMatch *regexMatch) {
        found = {match, regexMatch ? expanded(replacement, *regexMatch) : replacement};
        return false;
    });
    return found;
}
