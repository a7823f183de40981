#include "cmdwindow/CmdHistory.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kNewLine = QStringLiteral("<Tesmora_NewLine_CmdWnd>");

} // namespace

void CmdHistory::AddCmdToBuffer(const QString &cmd)
{
    QString entry = cmd;
    entry.replace(QRegularExpression(QStringLiteral("\r\n|\n|\r")), kNewLine);
    if (CommandsBufferList.isEmpty() || CommandsBufferList.constLast() != entry)
        CommandsBufferList.append(entry);
    if (CommandsBufferList.size() > MaxEntries)
        CommandsBufferList.removeFirst();
    CommandsBufferCurrentIndex = int(CommandsBufferList.size());
}

QString CmdHistory::GetCommandFromBuffer(bool AIncCommand)
{
    const QString prompt = QStringLiteral("SQL> ");
    if (CommandsBufferList.isEmpty())
        return prompt;
    const int last = int(CommandsBufferList.size()) - 1;
    CommandsBufferCurrentIndex = std::clamp(CommandsBufferCurrentIndex + (AIncCommand ? 1 : -1), 0, last);
    QString entry = CommandsBufferList.at(CommandsBufferCurrentIndex);
    entry.replace(kNewLine, QStringLiteral("\r\n     "));
    entry = entry.trimmed();
    if (!entry.endsWith(u';') && !entry.endsWith(u'/'))
        entry += u';';
    return prompt + entry;
}
