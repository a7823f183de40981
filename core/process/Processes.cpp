/*
 * Starts other programs and waits for them in two ways. ExecuteWait blocks the calling thread and
 * lets the output pass through, while RunCMD runs an event loop, so events are still handled, and
 * collects the output in pieces. Since that loop could start another run, RunCMD holds a RunGuard
 * until it returns.
 */
#include "core/process/Processes.h"

#include "core/errors/Error.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>

namespace {

void prepare(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    // A program that reads its input gets the end of file at once instead of waiting for it.
    process.setStandardInputFile(QProcess::nullDevice());
}

// QProcess does not report errno; the usual causes are told apart by looking at the program.
int startErrorCode(const QString &program, const QString &workingDir)
{
    // A missing working folder also prevents a start, so it is ruled out before the program is
    // looked at.
    if (!workingDir.isEmpty() && !QFileInfo(workingDir).isDir())
        return ENOENT;
    const bool hasFolder = program.contains(QLatin1Char('/'));
    const QString path = hasFolder ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return ENOENT;
    // The program is there but did not start, which is reported as a lack of permission.
    return EACCES;
}

// Keeps the user from starting a second run while the event loop of the first one is running.
class RunGuard
{
public:
    RunGuard()
    {
        // A throwing constructor runs no destructor, so the refused guard leaves the flag of the
        // running one set.
        if (s_running)
            throw Error(QStringLiteral("Another program is still running"));
        s_running = true;
    }
    ~RunGuard() { s_running = false; }
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;

private:
    static inline bool s_running = false;
};

} // namespace

QString CommandLineText(const QString &program, const QStringList &arguments)
{
    QStringList parts {program};
    // The argument my dir appears as "my dir"; quotes inside an argument are not escaped.
    for (const QString &argument : arguments)
        parts.append(argument.contains(QLatin1Char(' ')) ? u'"' + argument + u'"' : argument);
    return parts.join(QLatin1Char(' '));
}

bool ExecuteWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    prepare(process, program, arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) {
        QMessageBox::critical(nullptr, QString(),
                              QStringLiteral("Ошибка: \"%1\"").arg(CommandLineText(program, arguments)));
        return false;
    }
    process.waitForFinished(-1);
    // True means that the program started and ended; its exit code is not looked at.
    return true;
}

int RunCMD(const QString &program, const QStringList &arguments, QStringList *st, const QString &currDir)
{
    RunCmdOptions options;
    options.currDir = currDir;
    return RunCMD(program, arguments, st, options).startError;
}

RunCmdResult RunCMD(const QString &program, const QStringList &arguments, QStringList *st, const RunCmdOptions &options)
{
    const RunGuard guard;
    QProcess process;
    prepare(process, program, arguments);
    process.setProcessChannelMode(options.mergeStandardError ? QProcess::MergedChannels
                                                             : QProcess::ForwardedErrorChannel);
    process.setWorkingDirectory(options.currDir);
    if (!options.environment.isEmpty()) {
        // Setting an environment replaces the inherited one, so the options are laid over a copy
        // of it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto it = options.environment.cbegin(); it != options.environment.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
    }

    // One decoder serves the whole run, because a character of several bytes may be split between
    // two reads.
    QStringDecoder decoder(QStringConverter::System);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        const QString piece = decoder.decode(process.readAllStandardOutput());
        if (st && !piece.isEmpty())
            st->append(piece);
    });

    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A failed start emits no finished signal, so the loop must be ended here. A crash does emit
    // it.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    process.start();
    // The start can fail inside start() itself. Quitting a loop that is not yet running has no
    // effect, so entering it then would wait forever.
    if (!failedToStart && process.state() != QProcess::NotRunning)
        loop.exec();
    RunCmdResult result;
    if (failedToStart) {
        result.startError = startErrorCode(program, options.currDir);
        result.startErrorText = qt_error_string(result.startError);
        return result;
    }

    // Picks up output not yet read when the loop ended.
    const QString rest = decoder.decode(process.readAllStandardOutput());
    if (st && !rest.isEmpty())
        st->append(rest);
    result.exitCode = process.exitCode();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    return result;
}
