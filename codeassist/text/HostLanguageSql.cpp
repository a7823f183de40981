#include "codeassist/text/HostLanguageSql.h"

#include "core/sqltext/TextSearch.h"

#include <QStringList>

namespace {

// The first SQL keyword (the earliest; on a tie the earlier in this list) and whether it opens a block.
struct SqlStart
{
    int position = -1; // 1-based
    bool block = false;
};

SqlStart findSqlStart(const QString &text)
{
    static const char *const kWords[] = {"create", "declare", "begin",  "insert", "update", "delete", "merge",
                                         "select", "with",    "alter",  "grant",  "commit", "rollback"};
    SqlStart best;
    QString winner;
    for (const char *word : kWords) {
        const int at = FindText(text, QString::fromLatin1(word), false, true);
        if (at > 0 && (best.position < 0 || at < best.position)) {
            best.position = at;
            winner = QString::fromLatin1(word);
        }
    }
    best.block = winner == u"create" || winner == u"declare" || winner == u"begin"
        || (winner == u"with" && FindText(text, QStringLiteral("function"), false, true) > 0);
    return best;
}

// Host-language syntax around a literal: blanks, concatenation and continuation marks, quotes
// and character codes (#13, #$D, #$0A).
bool isNoise(const QString &line, qsizetype i, bool fromLeft)
{
    const QChar c = line[i];
    const auto hashAt = [&line, i](qsizetype back) { return i >= back && line[i - back] == u'#'; };
    if (QStringView(u" #$&+/_|\"").contains(c))
        return true;
    if (c.isDigit() && hashAt(1))
        return true;
    if ((c.isDigit() || c == u'A' || c == u'D') && hashAt(2))
        return true;
    if ((c == u'A' || c == u'D') && hashAt(3))
        return true;
    if (c != u'\'')
        return false;
    if (fromLeft)
        return i == 0 || line[i - 1] != u'\'';
    return i == line.size() - 1 || line[i + 1] != u'\'';
}

QString cleanLine(QString line)
{
    for (qsizetype comment = line.lastIndexOf(QLatin1String("//")); comment >= 0;
         comment = line.lastIndexOf(QLatin1String("//")))
        line.truncate(comment + 1);
    qsizetype start = 0;
    while (start < line.size() && isNoise(line, start, true))
        ++start;
    if (start > 0 && start < line.size()) {
        qsizetype back = start - 1;
        while (back > 0 && line[back] == u' ')
            --back;
        if (line[back] == u'\'' || line[back] == u'"')
            start = back + 1;
    }
    qsizetype end = line.size() - 1;
    while (end >= start && isNoise(line, end, false))
        --end;
    return end < start ? QString() : line.mid(start, end - start + 1);
}

// A statement ends at the first line with ";" or "/": that line is kept up to its last one, or up
// to the last single quote before it (the literal's end).
QString statementLines(const QString &text)
{
    QStringList kept;
    for (const QString &line : text.split(u'\n')) {
        qsizetype k = std::max(line.lastIndexOf(u';'), line.lastIndexOf(u'/'));
        if (k < 0) {
            kept.append(line);
            continue;
        }
        const qsizetype quote = line.lastIndexOf(u'\'', k);
        if (quote >= 0)
            k = quote;
        kept.append(line.left(k));
        break;
    }
    return kept.join(u'\n');
}

} // namespace

QString GetOnlySQLText(const QString &pS)
{
    QString text = pS.trimmed();
    text.remove(u'\r');
    const SqlStart start = findSqlStart(text);
    if (start.position > 0)
        text.remove(0, start.position - 1);
    if (start.block) {
        const qsizetype end = std::max(text.lastIndexOf(u';'), text.lastIndexOf(u'/'));
        if (end >= 0)
            text.truncate(end + 1);
    } else {
        text = statementLines(text);
    }
    text.replace(QLatin1String("''"), QLatin1String("'"));

    if (text.contains(QLatin1String("'#$D#$A'")) || text.contains(QLatin1String("'#$A'"))) {
        for (const char *lineBreak : {"'#$D#$A'", "'#$D#$A", "'#$A'", "'#$A"})
            text.replace(QLatin1String(lineBreak), QLatin1String("\n"));
        return text;
    }
    for (const char *escape : {"\\n\"", "\\n ", "\\n)"})
        text.remove(QLatin1String(escape));
    text.remove(QLatin1String("vbnewline"), Qt::CaseInsensitive);
    if (text.contains(QLatin1String("||"))) {
        for (const char *code : {"chr(10)", "chr( 10 )", "chr( 10)", "chr(10 )"})
            text.remove(QLatin1String(code), Qt::CaseInsensitive);
    }
    if (text.contains(QLatin1String("String(\""))) {
        text.remove(QLatin1String("String(\""));
        text.remove(QLatin1String("\")"));
    }
    QString result;
    for (const QString &line : text.split(u'\n'))
        result += cleanLine(line) + u'\n';
    return result;
}
