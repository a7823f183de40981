#include "cmdwindow/CmdOutput.h"

#include "cmdwindow/CmdConsole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Writes the spooled pieces, each ended by a line feed.
bool writeAll(QFileDevice &file, const QList<QByteArray> &pieces)
{
    for (const QByteArray &piece : pieces) {
        if (file.write(piece) != piece.size() || !file.putChar('\n'))
            return false;
    }
    return true;
}

} // namespace

CmdOutput::CmdOutput(CmdConsole &console)
    : m_console(console)
{
}

void CmdOutput::ToSpool(const QString &s)
{
    const bool toScreen = CanOutputToScreen();
    if (!toScreen && !isSpooling())
        return;
    // Encoded once for both: the spool keeps the screen's bytes as they are, one piece a write, so
    // that a long spool is never copied into a larger buffer again and again.
    const QByteArray lines = ConsoleLinesUtf8(s);
    if (toScreen)
        m_console.appendLines(lines);
    if (isSpooling())
        m_spool.append(lines);
}

void CmdOutput::ToSpool2(const QString &s)
{
    if (s.isEmpty())
        return;
    if (CanOutputToScreen())
        m_console.replaceLastLine(s);
    if (isSpooling())
        m_spool.append(ConsoleLinesUtf8(s));
}

void CmdOutput::DrawError(const QString &s)
{
    if (CanOutputToScreen())
        m_console.markError(int(s.size()));
}

void CmdOutput::DrawAndPrintError(const QString &s)
{
    ToSpool(s);
    DrawError(s);
}

void CmdOutput::toScreen(const QString &s)
{
    if (CanOutputToScreen())
        m_console.appendLines(ConsoleLinesUtf8(s));
}

void CmdOutput::clearScreen()
{
    m_console.clear();
}

QString CmdOutput::SpoolStart(const QString &fileName, CmdSpoolMode mode)
{
    SpoolStop();
    // Refused at once, so that nothing is spooled for a file that will not be written.
    if (mode == CmdSpoolMode::Create && QFileInfo::exists(fileName))
        return QStringLiteral("File \"%1\" already exists. Use another name or \"SPOOL filename[.ext] REPLACE\"")
            .arg(fileName);
    m_spoolFileName = fileName;
    m_spoolMode = mode;
    m_spool.clear();
    toScreen(QStringLiteral("Started spooling to ") + fileName + QStringLiteral("\r\n"));
    return {};
}

QString CmdOutput::SpoolStop()
{
    if (!isSpooling())
        return {};
    const QString fileName = std::exchange(m_spoolFileName, QString());
    const QList<QByteArray> pieces = std::exchange(m_spool, {});
    QString error;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    if (m_spoolMode == CmdSpoolMode::Append) {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || !writeAll(file, pieces))
            error = file.errorString();
    } else if (m_spoolMode == CmdSpoolMode::Create && QFileInfo::exists(fileName)) {
        error = QStringLiteral("the file was created meanwhile");
    } else {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || !writeAll(file, pieces) || !file.commit())
            error = file.errorString();
    }
    if (!error.isEmpty()) {
        const QString message = QStringLiteral("Cannot write the spool file %1: %2").arg(fileName, error);
        m_console.appendLines(ConsoleLinesUtf8(message));
        m_console.markError(int(message.size()));
        return message;
    }
    toScreen(QStringLiteral("Stopped spooling to ") + fileName + QStringLiteral("\r\n"));
    return {};
}
