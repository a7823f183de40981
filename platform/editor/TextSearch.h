#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// How a search text is matched.
struct SearchFlags
{
    bool caseSensitive = false;
    // A match may neither follow nor be followed by a letter, digit, "_", "$" or "#".
    bool wholeWords = false;
    // Perl-compatible; "^" and "$" at every line (ended by CR, LF or CR LF); "." does not cross a line end.
    bool regularExpression = false;
};

// A match as character offsets (UTF-16) into the searched text.
struct TextMatch
{
    qsizetype start = 0;
    qsizetype end = 0;

    qsizetype length() const { return end - start; }
    bool operator==(const TextMatch &) const = default;
};

// Finding a text in a string, headless: the editors' search and replace work on its matches.
class TextSearch
{
public:
    TextSearch(const QString &pattern, SearchFlags flags);

    // False for an empty search text or a regular expression that does not compile; errorString()
    // then tells why.
    bool isValid() const;
    QString errorString() const;

    // Matches that lie within [from, to), in order. An empty match (a regular expression may give
    // one) is left out of finding but kept for replacing; the search goes on one character after it.
    QList<TextMatch> all(QStringView text, qsizetype from, qsizetype to, bool withEmpty = false) const;
    // The first non-empty match starting at or after `from` and ending by `to`.
    std::optional<TextMatch> next(QStringView text, qsizetype from, qsizetype to) const;
    // The last non-empty match starting before `before`, within [from, to).
    std::optional<TextMatch> previous(QStringView text, qsizetype from, qsizetype to, qsizetype before) const;

    // Every match within [from, to), empty ones included, with what replaces it: the replacement
    // as written, or for a regular expression with "\0" to "\9" standing for the match and its
    // groups and "\n", "\t", "\\" for line feed, tab and "\".
    QList<std::pair<TextMatch, QString>> replacements(QStringView text, qsizetype from, qsizetype to,
                                                      const QString &replacement) const;
    // The first non-empty match at or after `from` with what replaces it.
    std::optional<std::pair<TextMatch, QString>> nextReplacement(QStringView text, qsizetype from, qsizetype to,
                                                                 const QString &replacement) const;

private:
    bool isWholeWord(QStringView text, const TextMatch &match) const;
    // Calls visit(match, regexMatch) for each match in order until it returns false; regexMatch is
    // null for a plain search.
    template<class Visit>
    void forEachMatch(QStringView text, qsizetype from, qsizetype to, bool withEmpty, Visit visit) const;

    QString m_pattern;
    SearchFlags m_flags;
    QRegularExpression m_regex;
};
