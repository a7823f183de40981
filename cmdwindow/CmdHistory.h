#pragma once

#include <QString>
#include <QStringList>

// The commands a command window ran, newest last, at most 50; Up and Down at the prompt walk it.
class CmdHistory
{
public:
    static constexpr int MaxEntries = 50;

    // Adds a command unless it equals the last entry; the walk starts again behind the last entry.
    void AddCmdToBuffer(const QString &cmd);
    // The entry one back (false) or one forward (true) as the prompt shows it: "SQL> " + the command,
    // later lines indented by five blanks, ended by ";" unless it ends in ";" or "/". "SQL> " when empty.
    QString GetCommandFromBuffer(bool AIncCommand);

    const QStringList &entries() const { return CommandsBufferList; }

private:
    QStringList CommandsBufferList;
    int CommandsBufferCurrentIndex = -1;
};
