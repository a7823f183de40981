/*
 * Swaps an identifier inside SQL text and pulls the offending name out of an Oracle error message.
 * The replacement walks the text once, copying literals, quoted names and comments through
 * untouched and testing the identifier at places where a name can start. The two functions share
 * no state.
 */
#include "codeassist/completion/CursorColumns.h"

#include "core/names/ObjectNames.h"

namespace {

// The end of the literal, quoted name or comment that starts at `at`; `at` itself otherwise.
qsizetype skipNonCode(const QString &sql, qsizetype at)
{
    const auto until = [&](QStringView closing, qsizetype from) -> qsizetype {
        const qsizetype end = sql.indexOf(closing, from);
        // An unclosed literal or comment runs to the end of the text, so nothing after its opening
        // is replaced.
        return end < 0 ? sql.size() : end + closing.size();
    };
    const QChar c = sql.at(at);
    const QChar next = at + 1 < sql.size() ? sql.at(at + 1) : QChar();
    if (c == u'\'')
        return until(u"'", at + 1); // a doubled quote reads as two literals, which is the same here
    if (c == u'"')
        return until(u"\"", at + 1);
    if (c == u'-' && next == u'-')
        return until(u"\n", at + 2);
    if (c == u'/' && next == u'*')
        return until(u"*/", at + 2);
    return at;
}

// A character before a position that makes it part of a longer name: after a dot it is a later
// part, after a colon a bind variable. With the identifier "id", neither "t.id" nor ":id" matches.
bool continuesName(QChar c)
{
    return IsIdentChar(c) || c == u'.' || c == u':';
}

} // namespace

QString ReplaceSqlIdentifier(const QString &sql, const QString &identifier, const QString &replacement, bool &replaced)
{
    replaced = false;
    if (identifier.isEmpty())
        return sql;
    QString result;
    result.reserve(sql.size());
    qsizetype at = 0;
    while (at < sql.size()) {
        if (const qsizetype end = skipNonCode(sql, at); end != at) {
            result += QStringView(sql).mid(at, end - at);
            at = end;
            continue;
        }
        const bool startsName = at == 0 || !continuesName(sql.at(at - 1));
        const qsizetype after = at + identifier.size();
        // The character after must end the name too: "rec" is left alone in "rec1" and in
        // "rec.id", but replaced in "rec)".
        if (startsName && QStringView(sql).mid(at, identifier.size()).compare(identifier, Qt::CaseInsensitive) == 0
            && (after >= sql.size() || !(IsIdentChar(sql.at(after)) || sql.at(after) == u'.'))) {
            result += replacement;
            replaced = true;
            // The scan goes on behind the match, so the replacement's own text is not searched
            // again.
            at = after;
            continue;
        }
        // Step over the whole name, so no later part of it is taken for the identifier.
        qsizetype end = at + 1;
        if (IsIdentChar(sql.at(at))) {
            while (end < sql.size() && IsIdentChar(sql.at(end)))
                ++end;
        }
        result += QStringView(sql).mid(at, end - at);
        at = end;
    }
    return result;
}

QString InvalidIdentifierOf(const QString &message)
{
    const qsizetype first = message.indexOf(u'"');
    const qsizetype last = message.lastIndexOf(u'"');
    // A lone quote gives equal positions and counts as no name.
    if (first < 0 || last <= first)
        return {};
    // From "T"."COL" the cut leaves T"."COL, and dropping the inner quotes makes it T.COL.
    return message.mid(first + 1, last - first - 1).remove(u'"');
}
