#include "core/sqltext/StatementText.h"

#include "core/text/StringHelpers.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool isLineBreakOrBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

QString withoutPrefix(const QString &s, QStringView prefix) { return s.startsWith(prefix) ? s.mid(prefix.size()) : s; }

bool isStatementSeparator(QChar c)
{
    static const QString separators = QStringLiteral("\t\n\r \"&'(*+,-./:");
    return separators.contains(c);
}

// The first ten characters of the command after leading comments, blanks and "(", in place.
QStringView clearCmdHead(QStringView cmd)
{
    const QStringView text = cmd.sliced(LeadingCommentsLength(cmd));
    qsizetype start = 0;
    while (start < text.size() && (isLineBreakOrBlank(text[start]) || text[start] == u'('))
        ++start;
    return text.sliced(start).left(10);
}

// As IsFirstWord(GetClearCmd(cmd), word) for each word, read in place: a script's plan asks this of
// every statement.
bool startsWithAnyWord(QStringView cmd, std::initializer_list<const char *> words)
{
    const QStringView head = clearCmdHead(cmd);
    return std::any_of(words.begin(), words.end(), [head](const char *word) {
        const QLatin1StringView lower(word);
        if (head.size() <= lower.size() || !isStatementSeparator(head[lower.size()]))
            return false;
        for (qsizetype i = 0; i < lower.size(); ++i)
            if (head[i].toLower() != lower[i])
                return false;
        return true;
    });
}

qsizetype firstPositive(std::initializer_list<qsizetype> positions)
{
    qsizetype best = -1;
    for (const qsizetype position : positions)
        if (position >= 0 && (best < 0 || position < best))
            best = position;
    return best;
}

// Position of the keyword in the first of the forms " word ", ")word ", "*/word ", tried in that order.
qsizetype keywordPosition(const QString &text, const QString &word)
{
    if (const qsizetype blank = text.indexOf(u' ' + word + u' '); blank >= 0)
        return blank;
    if (const qsizetype paren = text.indexOf(u')' + word + u' '); paren >= 0)
        return paren + 1;
    if (const qsizetype comment = text.indexOf(QStringLiteral("*/") + word + u' '); comment >= 0)
        return comment + 2;
    return -1;
}

} // namespace

QString Delete__Comments(const QString &sql)
{
    QString result;
    result.reserve(sql.size());
    bool inSingle = false;
    bool inDouble = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\n' || c == u'\r') {
            // Quotes are counted within each line: a stray apostrophe in one line (a comment's "don't")
            // must not hide the next lines' comments or expose their literals.
            inSingle = inDouble = false;
        } else if (c == u'\'' && !inDouble)
            inSingle = !inSingle;
        else if (c == u'"' && !inSingle)
            inDouble = !inDouble;
        else if (c == u'-' && !inSingle && !inDouble && i + 1 < sql.size() && sql[i + 1] == u'-') {
            while (i < sql.size() && sql[i] != u'\n' && sql[i] != u'\r')
                ++i;
            if (i < sql.size())
                result += sql[i];
            continue;
        }
        result += c;
    }
    return result;
}

qsizetype LeadingCommentsLength(QStringView sql)
{
    const auto isLineBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    qsizetype at = 0;
    for (;;) {
        while (at < sql.size() && isLineBreakOrBlank(sql[at]))
            ++at;
        const QStringView rest = sql.sliced(at);
        if (rest.startsWith(u"--")) {
            const auto lineEnd = std::find_if(rest.cbegin(), rest.cend(), isLineBreak);
            if (lineEnd == rest.cend())
                return sql.size();
            at += lineEnd - rest.cbegin() + 1;
        } else if (rest.startsWith(u"/*")) {
            const qsizetype commentEnd = rest.indexOf(u"*/", 2);
            if (commentEnd < 0)
                return sql.size();
            at += commentEnd + 2;
        } else {
            return at;
        }
    }
}

QString DeleteCommentsLeft(const QString &sql)
{
    return sql.sliced(LeadingCommentsLength(sql));
}

QString GetClearCmd(const QString &cmd)
{
    return clearCmdHead(cmd).toString().toLower();
}

bool IsFirstWord(const QString &AText, const QString &AWord)
{
    return AText.size() > AWord.size() && AText.startsWith(AWord) && isStatementSeparator(AText[AWord.size()]);
}

bool cmdIsSelect(QStringView cmd) { return startsWithAnyWord(cmd, {"select", "with"}); }

bool cmdForInitTransaction(const QString &cmd)
{
    return startsWithAnyWord(cmd, {"begin", "declare", "exec", "execute", "call"});
}

bool cmdIsCreateOrDrop(const QString &cmd) { return startsWithAnyWord(cmd, {"create", "drop"}); }

QString GetFirstWordWithDots(const QString &AText)
{
    static const QString ends = QStringLiteral("\t\n\r %'(*+,-/:");
    const QString text = trimmedLeft(AText);
    qsizetype i = 0;
    while (i < text.size() && !ends.contains(text[i]))
        ++i;
    return text.left(i);
}

QString EndCommand(const QString &s)
{
    if (s.isEmpty() || s.endsWith(u';') || s.endsWith(u'/'))
        return s;
    return s + u';';
}

QString FixSelectEnd(const QString &cmd)
{
    const QString trimmed = trimmedRight(cmd);
    if (trimmed.endsWith(u';') || trimmed.endsWith(u'/'))
        return trimmed.chopped(1);
    return cmd;
}

QString CommentInto(const QString &SQL)
{
    QString lower = SQL.toLower();
    for (QChar &c : lower)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';

    const qsizetype posSelect = lower.indexOf(QStringLiteral("select"));
    qsizetype posInto = keywordPosition(lower, QStringLiteral("into"));
    if (const qsizetype posBulk = keywordPosition(lower, QStringLiteral("bulk")); posBulk >= 0)
        posInto = posBulk;
    qsizetype posFrom = firstPositive({lower.indexOf(QStringLiteral(" from ")), lower.indexOf(QStringLiteral(" from(")),
                                       lower.indexOf(QStringLiteral(" from/*")), lower.indexOf(QStringLiteral(" from--"))});
    while (posFrom > 0 && lower[posFrom - 1] == u' ')
        --posFrom;

    if (posSelect < 0 || posInto < 0 || !(posSelect < posInto && posInto < posFrom))
        return SQL;
    QString clause = SQL.mid(posInto, posFrom - posInto);
    clause.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    return SQL.left(posInto) + QStringLiteral(" /* ") + clause + QStringLiteral(" */ ") + SQL.mid(posFrom);
}

QString GetHintsStr(const QString &s)
{
    QString hints = s.trimmed();
    hints = trimmedLeft(withoutPrefix(hints, u"--"));
    hints = trimmedLeft(withoutPrefix(hints, u"/*"));
    if (hints.endsWith(QStringLiteral("*/")))
        hints.chop(2);
    hints = trimmedRight(hints);
    hints = trimmedLeft(withoutPrefix(hints, u"+"));
    if (hints.isEmpty())
        return hints;
    return QStringLiteral("/*+ ") + hints + QStringLiteral(" */ ");
}

QString SqlStringLiteral(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QStringList SqlTupleLists(const QList<QStringList> &tuples, qsizetype limit)
{
    QStringList lists;
    for (qsizetype first = 0; first < tuples.size(); first += limit) {
        QStringList items;
        for (const QStringList &tuple : tuples.mid(first, limit)) {
            QStringList literals;
            for (const QString &value : tuple)
                literals.append(SqlStringLiteral(value));
            items.append(u'(' + literals.join(u',') + u')');
        }
        lists.append(items.join(u','));
    }
    return lists;
}
