/*
 * Finds placeholders in one pass and reports each with its position, so that a caller can cut it
 * out of the text. Binds and macros share the scan; they differ in the marker, in what a doubled
 * marker means and in the DDL check, which applies to binds alone.
 */
#include "platform/oracle/sql/SqlPlaceholders.h"

#include "platform/oracle/sql/SqlLexer.h"

using namespace SqlLexer;

namespace {

bool isDdl(QStringView sql)
{
    const qsizetype start = skipSpaceAndComments(sql, 0);
    // A text that is empty or all comments leaves an empty word here, which matches none of the
    // three.
    const QStringView word = sql.sliced(start, skipWord(sql, start) - start);
    for (const char *ddl : {"create", "alter", "drop"})
        if (word.compare(QLatin1StringView(ddl), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<SqlPlaceholders::Occurrence> scan(QStringView sql, QChar marker)
{
    QList<SqlPlaceholders::Occurrence> found;
    // Most statements hold no marker at all: they need no walk over their literals and comments.
    if (!sql.contains(marker))
        return found;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        // Tried before the marker test, so that a marker inside a literal, quoted name or comment
        // is jumped over with it.
        const qsizetype after = skipLiteralOrComment(sql, i);
        if (after > i) {
            i = after;
            continue;
        }
        if (sql[i] != marker) {
            ++i;
            continue;
        }
        qsizetype nameStart = i + 1;
        if (nameStart < n && sql[nameStart] == marker) {
            // "::" is no bind; "&&name" is the macro name.
            if (marker == u':') {
                i += 2;
                continue;
            }
            ++nameStart;
        }
        const qsizetype nameEnd = skipWord(sql, nameStart);
        // "&&x" at 0 has its name from 2 to 3, giving "x", offset 0 and length 3: replacing it
        // removes both markers.
        if (nameEnd > nameStart)
            found.append({sql.sliced(nameStart, nameEnd - nameStart).toString(), i, nameEnd - i});
        // Without a name, as in ":=", the scan resumes just after the marker, so it still moves
        // forward.
        i = nameEnd > nameStart ? nameEnd : nameStart;
    }
    return found;
}

} // namespace

QList<SqlPlaceholders::Occurrence> SqlPlaceholders::binds(QStringView sql)
{
    return isDdl(sql) ? QList<Occurrence>() : scan(sql, u':');
}

QList<SqlPlaceholders::Occurrence> SqlPlaceholders::macros(QStringView sql)
{
    return scan(sql, u'&');
}

QStringList SqlPlaceholders::names(const QList<Occurrence> &occurrences)
{
    QStringList result;
    for (const Occurrence &occurrence : occurrences)
        if (!result.contains(occurrence.name, Qt::CaseInsensitive))
            result.append(occurrence.name);
    return result;
}
