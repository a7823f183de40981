#include "cmdwindow/CmdOutput.h"

#include "cmdwindow/CmdConsole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    // however the run ends.
    if (m_spoolError.isEmpty() && (m_spoolFile->write(lines) != lines.size() || !m_spoolFile->putChar('\n')))
        m_spoolError = m_spoolFile->errorString();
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
    std::unique_ptr<QFileDevice> file;
    QIODevice::OpenMode openMode = QIODevice::WriteOnly;
    switch (mode) {
    case CmdSpoolMode::Create: // never over a file that appeared meanwhile
        file = std::make_unique<QFile>(fileName);
        openMode |= QIODevice::NewOnly;
        break;
    case CmdSpoolMode::Append:
        file = std::make_unique<QFile>(fileName);
        openMode |= QIODevice::Append;
        break;
    case CmdSpoolMode::Replace: // the old file stays whole until the spool ends
        file = std::make_unique<QSaveFile>(fileName);
        break;
    }
    if (!file->open(openMode))
        return QStringLiteral("Cannot write the spool file %1: %2").arg(fileName, file->errorString());
    m_spoolFile = std::move(file);
    m_spoolFileName = fileName;
    m_spoolError.clear();
    toScreen(QStringLiteral("Started spooling to ") + fileName + QStringLiteral("\r\n"));
    return {};
}

QString CmdOutput::SpoolStop()
{
    if (!isSpooling())
        return {};
    const QString fileName = std::exchange(m_spoolFileName, QString());
    const std::unique_ptr<QFileDevice> file = std::move(m_spoolFile);
    QString error = m_spoolError;
    if (error.isEmpty()) {
        auto *replacing = qobject_cast<QSaveFile *>(file.get());
        if (!(replacing ? replacing->commit() : file->flush()))
            error = file->errorString();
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
