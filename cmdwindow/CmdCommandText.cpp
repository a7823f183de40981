#include "cmdwindow/CmdCommandText.h"

#include "platform/oracle/script/ScriptSplitter.h"

#include <QRegularExpression>
#include <array>

namespace {

constexpr std::array<const char *, 33> sqlPlusCmds = {
    "spool",  "spo",    "execute", "exec",  "prompt",   "pro",  "clear", "cl",       "connect", "conn", "con",
    "disconnect", "column", "define", "document", "doc", "get", "run", "r", "remark", "rem", "describe", "desc",
    "set",    "start",  "show",    "exit",  "quit",     "edit", "view",  "query",    "host",    "ho"};

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The first word of a command, lower-cased, for the "create" test: up to the first character that
// ends a word.
bool isWordEnd(QChar c)
{
    static const QString enders = QStringLiteral("\t\r\n \"&'(*+,-./:");
    return enders.contains(c);
}

bool startsWithWord(const QString &text, const QString &word)
{
    return text.startsWith(word) && (text.size() == word.size() || isWordEnd(text.at(word.size())));
}

} // namespace

bool IsSQLPLusCommand(const QString &cmd, QString &sqlPlusCmd)
{
    sqlPlusCmd.clear();
    QString line = cmd;
    if (const qsizetype tab = line.indexOf(u'\t'); tab >= 0)
        line[tab] = u' ';
    line = line.trimmed().toLower();
    if (line.isEmpty())
        return false;
    const qsizetype blank = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
    QString word;
    if (blank < 0) {
        if (line == u"#" || line == u"@") {
            sqlPlusCmd = line;
            return true;
        }
        if (line.endsWith(u'/') || line.endsWith(u';'))
            line = line.chopped(1).trimmed();
        word = line;
    } else {
        word = line.left(blank);
    }
    if (word.startsWith(u'@')) {
        sqlPlusCmd = QStringLiteral("@");
        return true;
    }
    for (const char *entry : sqlPlusCmds) {
        if (word == QLatin1StringView(entry)) {
            sqlPlusCmd = word;
            return true;
        }
    }
    return false;
}

QStringList ParseCmdToParams(const QString &cmd, bool lowerCase)
{
    QStringList params;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < cmd.size(); ++i) {
        const QChar c = cmd.at(i);
        if (quote.isNull() && c == u' ') {
            if (current.isEmpty())
                current += c;
            else
                params.append(std::exchange(current, QString()));
            continue;
        }
        if (c == u';' && i == cmd.size() - 1)
            break;
        if (isQuote(c)) {
            if (quote.isNull())
                quote = c;
            else if (quote == c)
                quote = QChar();
        }
        current += c;
    }
    if (!current.isEmpty())
        params.append(current);
    for (QString &param : params) {
        if (!lowerCase)
            break;
        if (!isQuote(param.front()) && !isQuote(param.back()))
            param = param.toLower();
    }
    return params;
}

bool CanExecStatement(QChar LastChar, const QString &s)
{
    if (LastChar == u'/')
        return s.size() >= 3 && s.at(s.size() - 3) == u'\r' && s.at(s.size() - 2) == u'\n';
    if (LastChar != u';')
        return false;
    const QString head = s.trimmed().left(30).toLower();
    if (startsWithWord(head, QStringLiteral("declare")) || startsWithWord(head, QStringLiteral("begin")))
        return false;
    if (!startsWithWord(head, QStringLiteral("create")))
        return true;
    // c_ValidCreateSecondWordsForSlesh: CREATE of a stored unit ends with the "/" line.
    static const QStringList c_ValidCreateSecondWordsForSlesh
        = {QStringLiteral("or"),      QStringLiteral("procedure"), QStringLiteral("function"), QStringLiteral("package"),
           QStringLiteral("trigger"), QStringLiteral("type"),      QStringLiteral("and")};
    const QString rest = head.mid(6).trimmed();
    for (const QString &word : c_ValidCreateSecondWordsForSlesh)
        if (startsWithWord(rest, word))
            return false;
    return true;
}

QString GetLineNumberAsString(int n)
{
    return QString::number(n).rightJustified(3).leftJustified(5);
}

namespace {

// The terminator that follows a statement: line breaks, tabs and blanks, then one "/" or ";".
qsizetype terminatorEnd(const QString &script, qsizetype pos)
{
    while (pos < script.size()) {
        const QChar c = script.at(pos);
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
            ++pos;
            continue;
        }
        return c == u'/' || c == u';' ? pos + 1 : pos;
    }
    return pos;
}

// Cuts the leading comments off `command`, each appended to `comments` as a "SQL> " line.
void takeLeadingComments(QString &command, QString &comments)
{
    for (;;) {
        qsizetype end = -1;
        if (command.startsWith(u"--")) {
            end = command.indexOf(u'\n');
            if (end < 0)
                end = command.size();
        } else if (command.startsWith(u"/*")) {
            end = command.indexOf(u"*/", 2);
            end = end < 0 ? command.size() : end + 2;
        } else {
            return;
        }
        comments += QStringLiteral("SQL> ") + command.left(end).trimmed() + QStringLiteral("\r\n");
        command = command.mid(end).trimmed();
    }
}

} // namespace

QList<CmdScriptCommand> SplitCmdScript(const QString &script)
{
    const QString text = script.trimmed();
    QList<CmdScriptCommand> commands;
    for (const ScriptStatement &statement : ScriptSplitter::split(text)) {
        CmdScriptCommand command;
        const qsizetype end = statement.kind == ScriptStatementKind::LineCommand
                                  ? statement.endOffset
                                  : terminatorEnd(text, statement.endOffset);
        command.text = text.mid(statement.startOffset, end - statement.startOffset).trimmed();
        takeLeadingComments(command.text, command.comments);
        QString word;
        command.console = statement.kind == ScriptStatementKind::LineCommand && IsSQLPLusCommand(command.text, word);
        commands.append(command);
    }
    return commands;
}

QString CmdEcho(const QString &command)
{
    const QStringList lines = command.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QString echo = QStringLiteral("SQL> ") + lines.constFirst();
    for (int i = 1; i < lines.size(); ++i)
        echo += QStringLiteral("\r\n") + GetLineNumberAsString(i + 1) + lines.at(i);
    return echo;
}

QString MaskConnectPassword(const QString &command)
{
    QString word;
    if (!IsSQLPLusCommand(command, word) || !word.startsWith(u"con"))
        return command;
    // "conn user/password@server": everything between the first "/" and the "@" or the next blank.
    static const QRegularExpression password(QStringLiteral("^(\\s*\\S+\\s+[^/\\s]*/)([^@\\s]*)"));
    QString masked = command;
    const QRegularExpressionMatch match = password.match(command);
    if (match.hasMatch() && match.capturedLength(2) > 0)
        masked.replace(match.capturedStart(2), match.capturedLength(2), QStringLiteral("********"));
    return masked;
}
