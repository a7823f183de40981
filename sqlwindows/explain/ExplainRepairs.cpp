/*
 * Turns a statement the server refused into one it may accept. The ORA code in the message and the
 * matching setting select one rewrite, which works on a copy, so the caller's text changes only
 * when the rewrite succeeded and really altered something. Rewrites find their place by the name
 * quoted in the message or by the error position, and new bind names come from NewVarName. The
 * text as it stood before a rewrite is kept per kind, which stops that kind from starting twice
 * from the same text.
 */
#include "sqlwindows/explain/ExplainRepairs.h"

#include "core/sqltext/StatementText.h"
#include "core/sqltext/TextSearch.h"
#include "platform/oracle/driver/OracleError.h"

namespace {

// A colon does not count, so the name found inside ":NEW_x" starts behind the colon.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'.';
}

// The name (dots included) around a 0-based position; its start in `start`.
QString nameAt(const QString &text, int offset, int &start)
{
    if (offset < 0 || offset >= text.size() || !isNameChar(text.at(offset)))
        return {};
    int from = offset;
    while (from > 0 && isNameChar(text.at(from - 1)))
        --from;
    int to = offset;
    while (to < text.size() && isNameChar(text.at(to)))
        ++to;
    start = from;
    return text.mid(from, to - from);
}

// The identifier an ORA-00904 names: from the first to the last double quote, quotes removed.
QString identifierOf(const QString &message)
{
    // A qualified name arrives as "REC"."ID" with each part quoted; spanning the first to the last
    // quote keeps the dot and yields REC.ID.
    const qsizetype first = message.indexOf(u'"');
    const qsizetype last = message.lastIndexOf(u'"');
    if (first < 0 || last <= first)
        return {};
    return message.mid(first, last - first + 1).remove(u'"');
}

} // namespace

QString NewVarName(const QString &expression)
{
    QString name = expression;
    for (QChar &c : name) {
        if (c == u'.' || c == u'(' || c == u')')
            c = u'_';
    }
    // Dropping the front keeps the end of a qualified name. The first character is overwritten
    // rather than prefixed, so the length stays at 30.
    if (name.size() > 30) {
        name = name.right(30);
        const QChar first = name.front();
        if (first.isDigit() || first == u'#' || first == u'$' || first == u'_')
            name[0] = u'v';
    }
    return name;
}

ExplainRepairs::ExplainRepairs(TExplPlanReplaceSettings settings, ConstantLookup constants)
    : m_settings(settings)
    , m_constants(std::move(constants))
{
}

bool ExplainRepairs::repair(const OracleError &error, int offset, QString &cmd)
{
    const QString &message = error.message();
    const auto attempt = [this, &cmd](Kind kind, const std::function<bool(QString &)> &rewrite) {
        // An empty statement stops here as well, since the remembered texts start out empty.
        if (cmd == m_lastRewritten[kind])
            return false;
        QString rewritten = cmd;
        if (!rewrite(rewritten) || rewritten == cmd)
            return false;
        // The text before the rewrite is stored, not the result, so the same kind may go on with
        // the new text when the next round reports another name.
        m_lastRewritten[kind] = cmd;
        cmd = rewritten;
        return true;
    };
    if (message.contains(QLatin1StringView("ORA-00904")) && m_settings.rsVarsConsts)
        return attempt(VarsConsts, [this, &message](QString &text) { return undefinedIdentifier(message, text); });
    if (message.contains(QLatin1StringView("ORA-22806")) && m_settings.rsNewOldTrigger)
        return attempt(NewOld, [offset](QString &text) {
            newOldFields(offset, text);
            return true;
        });
    if (message.contains(QLatin1StringView("ORA-06553")) && message.contains(QLatin1StringView("PLS-221"))
        && m_settings.rsVarsConsts)
        return attempt(Constant, [this, offset](QString &text) { return packageConstant(offset, text); });
    if ((message.contains(QLatin1StringView("ORA-00905")) || message.contains(QLatin1StringView("ORA-03001")))
        && m_settings.rsIntoClause)
        return attempt(Into, [](QString &text) {
            // CommentInto does not tell whether it found a clause; attempt sees that by comparing
            // the texts.
            text = CommentInto(text);
            return true;
        });
    return false;
}

bool ExplainRepairs::undefinedIdentifier(const QString &message, QString &cmd) const
{
    const QString identifier = identifierOf(message);
    if (identifier.isEmpty())
        return false;
    // A dotted name is first turned into a plain one, REC.ID into REC_ID. If the server then
    // reports REC_ID as undefined, the loop below can give it its colon.
    if (identifier.contains(u'.') && FindText(cmd, identifier, false, true) > 0) {
        cmd = StrictReplaceForQuery(cmd, identifier, NewVarName(identifier));
        return true;
    }
    bool found = false;
    // FindText counts from 1 and is done at 0, while `start` and `end` count from 0. With "a = x"
    // the name is found at 5, so start is 4; the colon moves end to 6, and the search resumes at
    // 7, right behind ":x".
    for (int position = FindText(cmd, identifier, false, true); position > 0;
         position = FindText(cmd, identifier, false, true, position + 1)) {
        found = true;
        const int start = position - 1;
        int end = start + int(identifier.size());
        int next = end;
        while (next < cmd.size() && cmd.at(next).isSpace())
            ++next;
        // A name followed by parentheses is folded into one bind: "tab (i)" becomes "tab_i_" and
        // then ":tab_i_". Empty parentheses, a missing ")" or several arguments give up the whole
        // rewrite, including places already changed in the copy.
        if (next < cmd.size() && cmd.at(next) == u'(') {
            const qsizetype close = cmd.indexOf(u')', next);
            const QString inside = close < 0 ? QString() : cmd.mid(next + 1, close - next - 1);
            if (inside.trimmed().isEmpty() || inside.contains(u','))
                return false;
            const QString name = NewVarName(cmd.mid(start, close + 1 - start).remove(u' '));
            cmd.replace(start, close + 1 - start, name);
            end = start + int(name.size());
        }
        // An occurrence that already is a bind keeps its single colon.
        if (start == 0 || cmd.at(start - 1) != u':') {
            cmd.insert(start, u':');
            ++end;
        }
        position = end;
    }
    return found;
}

void ExplainRepairs::newOldFields(int offset, QString &cmd)
{
    // The replacements keep the text's length, so the error position still points into the name.
    cmd.replace(QStringLiteral(":new."), QStringLiteral(":NEW_"), Qt::CaseInsensitive);
    cmd.replace(QStringLiteral(":old."), QStringLiteral(":OLD_"), Qt::CaseInsensitive);
    int start = 0;
    // A further dot is left when the field is itself qualified: ":new.obj.attr" is now
    // ":NEW_obj.attr", and the name at the error becomes "NEW_obj_attr". With an unknown offset
    // the name is empty and only the replacements above apply.
    const QString name = nameAt(cmd, offset, start);
    if (name.contains(u'.'))
        cmd.replace(start, name.size(), NewVarName(name));
}

bool ExplainRepairs::packageConstant(int offset, QString &cmd) const
{
    int start = 0;
    const QString word = nameAt(cmd, offset, start);
    QString value;
    if (word.isEmpty() || !m_constants || !m_constants(word, value))
        return false;
    // The value goes in exactly as the lookup gave it, and the constant's name stays readable in a
    // comment before it.
    cmd.replace(start, word.size(), QStringLiteral(" /* ") + word + QStringLiteral(" */ ") + value);
    return true;
}
