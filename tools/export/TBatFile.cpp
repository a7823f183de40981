/*
 * Runs a program whose parameters are passed in a temporary file, so that they do not show on its
 * command line. AddExec() collects the lines first; Run() then writes the file, starts the process
 * and returns at once. Output is passed on as it comes, and each way a started run can end leads
 * to finish(), which deletes the file and emits ended() with a failure text or an empty one.
 * Break() just kills the process and lets that same path report it.
 */
#include "tools/export/TBatFile.h"

#include "core/files/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <atomic>

namespace {

constexpr int kExpEndWaitMs = 5000;

bool isQuotedParameter(const QString &name)
{
    return name == QLatin1String("QUERY") || name == QLatin1String("FILE") || name == QLatin1String("LOG");
}

// A parameter file takes a value between double quotes, or between single ones when it holds
// double quotes itself (a quoted column name in a where clause).
QString quotedParameterValue(const QString &value)
{
    // Each parameter has one line in the file, so line breaks in a value become spaces. The pair
    // "\r\n" is replaced first, to give one space and not two.
    QString oneLine = value;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (!oneLine.contains(QLatin1Char('"')))
        return QLatin1Char('"') + oneLine + QLatin1Char('"');
    if (!oneLine.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + oneLine + QLatin1Char('\'');
    throw EBatFile(QStringLiteral("BatFile.AddExec: the value %1 holds both quote characters").arg(value));
}

QString uniqueParameterFileName()
{
    // The process id keeps running programs apart and the counter keeps objects within one program
    // apart, so no two of them share a file.
    static std::atomic<int> counter = 0;
    return GetTempDir()
           + QStringLiteral("ExpParameters_%1_%2.par").arg(QCoreApplication::applicationPid()).arg(++counter);
}

} // namespace

TBatFile::TBatFile(QObject *parent)
    : QObject(parent)
    , m_fileName(uniqueParameterFileName())
{
}

TBatFile::~TBatFile()
{
    // Signals are cut off before the kill, or finish() could run on an object being destroyed. The
    // wait gives the process up to 5 seconds to end before its file is removed.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(kExpEndWaitMs);
    }
    QFile::remove(m_fileName);
}

void TBatFile::AddExec(const QString &AFileName, const QStringList &AParams)
{
    // The list alternates names and values, so an odd count means a pair is incomplete.
    if (AParams.size() % 2 != 0)
        throw EBatFile(QStringLiteral("BatFile.AddExec: AParams is invalid"));
    m_program = AFileName;
    for (qsizetype i = 0; i < AParams.size(); i += 2) {
        const QString &name = AParams.at(i);
        const QString &value = AParams.at(i + 1);
        // An empty value drops the whole parameter, so callers can pass optional ones without
        // testing them.
        if (name.isEmpty() || value.isEmpty())
            continue;
        m_lines.append(name + QLatin1Char('=') + (isQuotedParameter(name) ? quotedParameterValue(value) : value));
    }
}

QStringList TBatFile::arguments() const
{
    return {QStringLiteral("PARFILE=") + m_fileName};
}

void TBatFile::DeleteBatFile()
{
    QFile file(m_fileName);
    if (file.exists() && !file.remove())
        throw EBatFile(QStringLiteral("File \"%1\" not delete").arg(m_fileName));
}

void TBatFile::CreateBatFile()
{
    // NewOnly below refuses an existing file, so one left from an earlier run has to go first.
    DeleteBatFile();
    QFile file(m_fileName);
    // Created with its mode, so that the logon is never readable by others, not even for a moment.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EBatFile(QStringLiteral("Cannot write file \"%1\": %2").arg(m_fileName, file.errorString()));
    QByteArray text;
    for (const QString &line : m_lines)
        text += line.toLocal8Bit() + '\n';
    // Flushed here so that a full disk shows up now and not after the program has begun to read a
    // cut-off file.
    if (file.write(text) != text.size() || !file.flush()) {
        // Read before remove(), which can replace the file's error text.
        const QString reason = file.errorString();
        file.remove();
        throw EBatFile(QStringLiteral("Cannot write file \"%1\": %2").arg(m_fileName, reason));
    }
}

void TBatFile::Run(const QProcessEnvironment &environment)
{
    // Comes before the process is created, so when it throws there is nothing to undo.
    CreateBatFile();
    m_broken = false;
    // The decoder keeps state between reads: a multi-byte character split over two chunks is
    // completed by the next one. A new run needs a fresh decoder.
    m_decoder = std::make_unique<QStringDecoder>(QStringDecoder::System);
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // The program finds its input at an end at once, so a prompt cannot leave it waiting for an
    // answer nobody can type.
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setProcessEnvironment(environment);
    connect(m_process, &QProcess::readyRead, this, [this] {
        const QString text = m_decoder->decode(m_process->readAll());
        if (!text.isEmpty())
            Q_EMIT output(text);
    });
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        // Tested first, since a killed process can also be reported as CrashExit and would
        // otherwise be called an abnormal end.
        if (m_broken)
            finish(QStringLiteral("\"%1\" was broken off.").arg(m_program));
        else if (status == QProcess::CrashExit)
            finish(QStringLiteral("\"%1\" ended abnormally.").arg(m_program));
        else if (exitCode != 0)
            finish(QStringLiteral("\"%1\" ended with exit code %2.").arg(m_program).arg(exitCode));
        else
            finish({});
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that fails to start never emits finished(), so this is its one way to
        // finish(). A crash emits both signals and is left to the handler above.
        if (error == QProcess::FailedToStart)
            finish(QStringLiteral("Cannot start \"%1\": %2").arg(m_program, m_process->errorString()));
    });
    m_process->start(m_program, arguments());
}

void TBatFile::Break()
{
    if (!m_process)
        return;
    m_broken = true;
    m_process->kill();
}

void TBatFile::finish(const QString &failure)
{
    // m_process is null once an end has been handled, so a second report does nothing.
    if (!m_process)
        return;
    // Output not yet read is sent before ended(), so the listener has the full text by then.
    const QString rest = m_decoder->decode(m_process->readAll());
    if (!rest.isEmpty())
        Q_EMIT output(rest);
    // Deleted later because this runs inside one of the process's own signals.
    m_process->deleteLater();
    m_process = nullptr;
    QString said = failure;
    try {
        DeleteBatFile();
    } catch (const EBatFile &error) {
        said = said.isEmpty() ? error.message() : said + QLatin1Char('\n') + error.message();
    }
    // Emitted last, with m_process cleared and the file dealt with, so a listener may call Run()
    // again from its handler.
    Q_EMIT ended(said);
}
