#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How the command window reads what the user typed or a script holds, apart from the engine.

// Whether the line is a console command; `sqlPlusCmd` receives its table word ("spool", "desc", ...),
// "@" for "@file" and "@@file", or "#". Only the first word counts, exactly as the table spells it.
bool IsSQLPLusCommand(const QString &cmd, QString &sqlPlusCmd);

// The parameters of a console command: blanks outside quotes separate them (a blank that opens a
// parameter is kept in it), a final ";" is dropped, and a parameter neither starting nor ending with
// a quote is lower-cased (unless `lowerCase` is false: values whose case counts).
QStringList ParseCmdToParams(const QString &cmd, bool lowerCase = true);

// Whether a command typed at the prompt is complete with its last character: "/" alone on the last
// line; ";" unless the command is a PL/SQL block or stored unit, which waits for the "/" line.
bool CanExecStatement(QChar LastChar, const QString &s);

// The prefix of a command's second and later lines: the number right-aligned in three characters,
// padded to five ("  2  ", "1000 ").
QString GetLineNumberAsString(int n);

// One command of a console script: its text with the terminator that followed it, its leading
// comments cut off (each as a "SQL> " line of `comments`), and whether it is a console command.
struct CmdScriptCommand
{
    QString text;
    QString comments;
    bool console = false;
};

// Splits a script into its commands. A line is a console command only where a statement starts, so
// a SET, CONNECT or START line inside a statement (UPDATE ... SET, CONNECT BY, START WITH) stays
// part of it.
QList<CmdScriptCommand> SplitCmdScript(const QString &script);

// A CONNECT command with its password replaced by asterisks; any other command as it is. What the
// console echoes, spools and keeps in the history.
QString MaskConnectPassword(const QString &command);

// The echo of a command on the console: "SQL> " and its first line, each later line behind its
// line number prefix.
QString CmdEcho(const QString &command);
