/*
 * Keeps the parsed entries in list order and looks for one that the text before the caret ends
 * with. A match carries the length of the typed value, for the caller to remove, and a replacement
 * adapted to the way the value was typed.
 */
#include "platform/editor/AutoReplaceList.h"

namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

bool allCapitals(QStringView text)
{
    bool anyLetter = false;
    for (QChar c : text) {
        if (c.isLower())
            return false;
        anyLetter = anyLetter || c.isLetter();
    }
    return anyLetter;
}

} // namespace

void AutoReplaceList::setItems(const QStringList &lines)
{
    m_entries.clear();
    for (const QString &line : lines) {
        // The first "=" separates, so "x=a=b" replaces x by "a=b". Blanks are trimmed from the
        // value but kept in the replacement.
        const qsizetype separator = line.indexOf(u'=');
        if (separator <= 0)
            continue;
        Entry entry{line.left(separator).trimmed(), line.mid(separator + 1)};
        if (entry.value.isEmpty())
            continue;
        if (entry.replacement.endsWith(u'\r'))
            entry.replacement.chop(1);
        // Values are compared exactly here, so "sel" and "Sel" both stay, even if matching ignores
        // case.
        const bool known = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                       [&](const Entry &e) { return e.value == entry.value; });
        if (!known)
            m_entries.append(entry);
    }
}

bool AutoReplaceList::isTrigger(QChar c)
{
    return c.isSpace() || c == u';' || c == u',' || c == u'(' || c == u')';
}

std::optional<AutoReplaceList::Match> AutoReplaceList::match(QStringView textBefore) const
{
    const Qt::CaseSensitivity sensitivity = m_ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const Entry *best = nullptr;
    for (const Entry &entry : m_entries) {
        if (!textBefore.endsWith(entry.value, sensitivity))
            continue;
        const qsizetype start = textBefore.size() - entry.value.size();
        // A value inside a longer name does not count: "sel" is not found at the end of "mysel".
        if (start > 0 && isNameCharacter(textBefore[start - 1]))
            continue;
        // Between values of equal length the earlier entry wins.
        if (!best || entry.value.size() > best->value.size())
            best = &entry;
    }
    if (!best)
        return std::nullopt;
    const QStringView typed = textBefore.right(best->value.size());
    return Match{best->value.size(), withTypedCase(*best, typed)};
}

QString AutoReplaceList::withTypedCase(const Entry &entry, QStringView typed) const
{
    if (!m_maintainCase || typed == entry.value)
        return entry.replacement;
    // With the entry "sel=select", typing SEL gives SELECT and Sel gives Select.
    if (allCapitals(typed) && !allCapitals(entry.value))
        return entry.replacement.toUpper();
    QString replacement = entry.replacement;
    if (!typed.isEmpty() && typed.front().isUpper() && !replacement.isEmpty())
        replacement[0] = replacement[0].toUpper();
    return replacement;
}
