#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

ChildOutcome runInChild(const std::function<void()> &limit, const std::function<void()> &work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        limit();
        QByteArray report = "+";
        try {
            work();
        } catch (const std::runtime_error &error) {
            // Error and OracleError both: their what() is their message.
            report = "-" + QByteArray(error.what());
        } catch (...) {
            report = "?";
        }
        const ssize_t sent = ::write(channel[1], report.constData(), size_t(report.size()));
        ::_exit(sent == report.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray report;
    char block[4096];
    for (ssize_t got; (got = ::read(channel[0], block, sizeof block)) > 0;)
        report.append(block, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not end normally";
    EXPECT_FALSE(report.startsWith('?')) << "the work threw something other than an Error";
    return ChildOutcome{report.startsWith('-'), QString::fromUtf8(report.mid(1))};
}

} // namespace

ChildOutcome writeOnFullDisk(const std::function<void()> &work)
{
    return runInChild(
        [] {
            ::signal(SIGXFSZ, SIG_IGN);
            setDiskFull(true);
        },
        work);
}

void setDiskFull(bool full)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = full ? rlim_t(kFullDiskFileSizeLimit) : limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

ChildOutcome writeWithoutPermission(const std::function<void()> &work)
{
    return runInChild(
        [] {
            constexpr uid_t nobody = 65534;
            if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
                ::_exit(2);
        },
        work);
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files.insert(name, file.readAll());
    }
    return files;
}
