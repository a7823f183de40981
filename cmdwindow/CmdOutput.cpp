#include "cmdwindow/CmdOutput.h"

#include "cmdwindow/CmdConsole.h"
#include "platform/data/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CmdOutput::CmdOutput(CmdConsole &console)
    : m_console(console)
{
}

CmdOutput::~CmdOutput() = default;

void CmdOutput::ToSpool(const QString &s)
{
    // Encoded once for both, and only for either.
    if (CanOutputToScreen() || isSpooling())
        ToSpoolUtf8(ConsoleLinesUtf8(s));
}

void CmdOutput::ToSpoolUtf8(const QByteArray &lines)
{
    if (CanOutputToScreen())
        m_console.appendLines(lines);
    if (isSpooling())
        toSpoolFile(lines);
}

void CmdOutput::toSpoolFile(const QByteArray &lines)
{
    // Written as it comes: a long spool is never held in memory, and what was spooled is in the file
    // however the run ends. The first write that fails is told at once; nothing is written after it.
    if (!m_spoolFile->cause().isEmpty() || m_spoolFile->write(lines + '\n'))
        return;
    showError(spoolFailure(*m_spoolFile));
}

QString CmdOutput::spoolFailure(const DurableFile &file)
{
    return QStringLiteral("Cannot write the spool file %1: %2").arg(file.fileName(), file.cause());
}

void CmdOutput::showError(const QString &message)
{
    m_console.appendLines(ConsoleLinesUtf8(message));
    m_console.markError(int(message.size()));
}

void CmdOutput::ToSpool2(const QString &s)
{
    if (s.isEmpty())
        return;
    if (CanOutputToScreen())
        m_console.replaceLastLine(s);
    if (isSpooling())
        toSpoolFile(ConsoleLinesUtf8(s));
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
    if (mode == CmdSpoolMode::Create && QFileInfo::exists(fileName))
        return QStringLiteral("File \"%1\" already exists. Use another name or \"SPOOL filename[.ext] REPLACE\"")
            .arg(fileName);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // Create never writes over a file that appeared meanwhile; Replace keeps the old file whole until the
    // spool ends.
    const DurableFile::Mode fileMode = mode == CmdSpoolMode::Create   ? DurableFile::Mode::CreateNew
                                       : mode == CmdSpoolMode::Append ? DurableFile::Mode::Append
                                                                      : DurableFile::Mode::Replace;
    auto file = std::make_unique<DurableFile>(fileName, fileMode);
    if (!file->open())
        return spoolFailure(*file);
    m_spoolFile = std::move(file);
    m_spoolFileName = fileName;
    toScreen(QStringLiteral("Started spooling to ") + fileName + QStringLiteral("\r\n"));
    return {};
}

QString CmdOutput::SpoolStop()
{
    if (!isSpooling())
        return {};
    const QString fileName = std::exchange(m_spoolFileName, QString());
    const std::unique_ptr<DurableFile> file = std::move(m_spoolFile);
    // A write that failed was told as it failed; the end tells it again, as the spool's outcome.
    if (!file->finish()) {
        const QString message = spoolFailure(*file);
        showError(message);
        return message;
    }
    toScreen(QStringLiteral("Stopped spooling to ") + fileName + QStringLiteral("\r\n"));
    return {};
}
