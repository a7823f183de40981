// Start-up of the program against a peer desktop program (DB Browser for SQLite, Debian's
// `sqlitebrowser`) on the same X display, each started with a fresh settings folder, in turns:
//   startup_ms              launch until the main window (title starting "Tesmora") is mapped,
//                           median of the runs (target: under 0.6 of the peer's)
//   peer_startup_ms         the same for the peer's main window
//   startup_ratio_to_peer   the median of the runs' ratios, one pair at a time
//   rss_mb, peer_rss_mb     resident memory one second after the window shows (target: under 60 MB)
//   max_stall_ms            the longest the program's event loop stalled in the first second after its
//                           main window showed, over the runs: what start-up defers must hold no frame
// Windows are polled every 10 ms. It needs a display: bench/startup-bench.sh starts a virtual one and
// installs the peer.
#include "ProgramBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kPollMs = 10;
constexpr int kTimeoutMs = 30'000;

struct Launch {
    QString program;
    QString titlePrefix;
    bool reportsStall = false; // the program writes its first second's longest stall to standard error
};

struct Measure {
    double startupMs = 0;
    double rssMb = 0;
    double stallMs = 0;
};

using DisplayHandle = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// Whether a mapped top-level window's title starts with the prefix. Without a window manager the
// top-level windows are the root's children; with one they are its frames' children.
bool titledWindowMapped(Display *display, Window window, const QByteArray &prefix, int depth)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    char *name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = QByteArray(name).startsWith(prefix);
        XFree(name);
        if (match)
            return true;
    }
    if (depth == 0)
        return false;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i)
        found = titledWindowMapped(display, children[i], prefix, depth - 1);
    if (children)
        XFree(children);
    return found;
}

bool windowShown(Display *display, const QByteArray &prefix)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i)
        found = titledWindowMapped(display, children[i], prefix, 1);
    if (children)
        XFree(children);
    return found;
}

double residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The stall the program reports, waiting a while for its line.
double reportedStallMs(const QString &errorsFile)
{
    const QByteArray key("startup_max_stall_ms=");
    for (int wait = 0; wait < 300; ++wait) {
        QFile file(errorsFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            const qsizetype at = text.indexOf(key);
            if (at >= 0)
                return text.mid(at + key.size()).split('\n').value(0).toDouble();
        }
        QThread::msleep(kPollMs);
    }
    return -1;
}

std::optional<Measure> measure(Display *display, const Launch &launch)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (launch.reportsStall)
        environment.insert(QStringLiteral("TESMORA_REPORT_STARTUP_STALL"), QStringLiteral("1"));
    const QString errors = home.filePath(QStringLiteral("stderr.txt"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(errors);

    const QByteArray prefix = launch.titlePrefix.toUtf8();
    QElapsedTimer timer;
    timer.start();
    process.start(launch.program, {});
    if (!process.waitForStarted())
        return std::nullopt;
    std::optional<Measure> result;
    while (timer.elapsed() < kTimeoutMs && process.state() == QProcess::Running) {
        if (windowShown(display, prefix)) {
            result = Measure{double(timer.nsecsElapsed()) / 1e6, 0};
            break;
        }
        QThread::msleep(kPollMs);
    }
    if (result) {
        QThread::msleep(1000);
        result->rssMb = residentMb(process.processId());
        if (launch.reportsStall)
            result->stallMs = reportedStallMs(errors);
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void BM_Startup(benchmark::State &state)
{
    const DisplayHandle display(XOpenDisplay(nullptr), &XCloseDisplay);
    if (!display) {
        state.SkipWithError("no X display: run bench/startup-bench.sh");
        return;
    }
    const Launch ours{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../shell/tesmora")),
                      QStringLiteral("Tesmora"), true};
    const Launch peer{QStringLiteral("/usr/bin/sqlitebrowser"), QStringLiteral("DB Browser for SQLite")};
    if (!QFileInfo::exists(peer.program)) {
        state.SkipWithError("the peer program is missing: run bench/startup-bench.sh");
        return;
    }
    std::vector<double> startup, peerStartup, ratio, rss, peerRss;
    double maxStall = 0;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            const std::optional<Measure> our = measure(display.get(), ours);
            const std::optional<Measure> their = measure(display.get(), peer);
            if (!our || !their) {
                state.SkipWithError(our ? "the peer's main window did not show" : "the main window did not show");
                return;
            }
            startup.push_back(our->startupMs);
            peerStartup.push_back(their->startupMs);
            ratio.push_back(our->startupMs / their->startupMs);
            rss.push_back(our->rssMb);
            peerRss.push_back(their->rssMb);
            if (our->stallMs < 0) {
                state.SkipWithError("the program reported no stall");
                return;
            }
            maxStall = std::max(maxStall, our->stallMs);
        }
    }
    state.counters["startup_ms"] = median(startup);
    state.counters["startup_min_ms"] = *std::min_element(startup.cbegin(), startup.cend());
    state.counters["peer_startup_ms"] = median(peerStartup);
    state.counters["startup_ratio_to_peer"] = median(ratio);
    state.counters["rss_mb"] = median(rss);
    state.counters["peer_rss_mb"] = median(peerRss);
    state.counters["max_stall_ms"] = maxStall;
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runProgramBenchmarks(argc, argv);
}
