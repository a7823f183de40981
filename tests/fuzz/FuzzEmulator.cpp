// The Demo database end to end: the input is a script whose statements are split at lines holding
// only "/", run one after another as SCOTT on a database of its own. The database with SCOTT is built
// once per process (a fresh one takes a fifth of a second) and each input opens a copy of it, so an input
// that fails still fails alone. A watchdog breaks a call that runs long, so that an endless loop costs a
// moment and never a hang.
#include "FuzzSupport.h"

#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Breaks the armed connection's call once it has run for the allowed time.
class Watchdog
{
public:
    Watchdog()
        : m_thread([this] { watch(); })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void arm(DriverConnection &connection)
    {
        const std::lock_guard lock(m_mutex);
        m_connection = &connection;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        m_changed.notify_all();
    }
    void disarm()
    {
        const std::lock_guard lock(m_mutex);
        m_connection = nullptr;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (!m_connection) {
                m_changed.wait(lock);
            } else if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && m_connection) {
                m_connection->breakCall();
                m_connection = nullptr;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    DriverConnection *m_connection = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_stopping = false;
    std::thread m_thread;
};

QStringList statementsOf(const QString &script)
{
    QStringList statements;
    QString current;
    for (const QString &line : script.split(u'\n')) {
        if (line.trimmed() == u"/") {
            statements.append(current);
            current.clear();
        } else {
            current += line + u'\n';
        }
    }
    statements.append(current);
    return statements;
}

void run(DriverConnection &connection, Watchdog &watchdog, const QString &statement)
{
    watchdog.arm(connection);
    try {
        const std::unique_ptr<DriverCursor> cursor = connection.createCursor();
        cursor->prepare(statement);
        std::vector<BindValue> binds;
        cursor->execute(binds);
        QList<DriverRow> rows;
        for (int fetches = 0; fetches < 10 && cursor->fetch(100, rows) == 100; ++fetches)
            rows.clear();
    } catch (const OracleError &) {
    }
    watchdog.disarm();
}

// The database every input starts from: SCOTT and nothing else of its own.
const QString &startingDatabase(const QTemporaryDir &folder)
{
    static const QString path = [&folder] {
        const QString file = folder.filePath(QStringLiteral("start.db"));
        const std::shared_ptr<EmulatorDatabase> database = EmulatorDatabase::createInMemory();
        database->createUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
        database->saveCopy(file);
        return file;
    }();
    return path;
}

std::shared_ptr<EmulatorDatabase> openCopyOfStart()
{
    static const QTemporaryDir folder;
    const QString &start = startingDatabase(folder);
    const QString path = folder.filePath(QStringLiteral("input.db"));
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
    FUZZ_CHECK(QFile::copy(start, path));
    return EmulatorDatabase::openFile(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    static Watchdog watchdog;
    const std::shared_ptr<EmulatorDatabase> database = openCopyOfStart();
    EmulatorDriver driver;
    driver.addDatabase(QStringLiteral("FUZZ"), database);
    ConnectParams params;
    params.userName = QStringLiteral("SCOTT");
    params.password = QStringLiteral("tiger");
    params.server = QStringLiteral("fuzz");
    const std::unique_ptr<DriverConnection> connection = driver.connect(params);
    for (const QString &statement : statementsOf(fuzzText(data, size))) {
        if (!statement.trimmed().isEmpty())
            run(*connection, watchdog, statement.trimmed());
    }
    return 0;
}
