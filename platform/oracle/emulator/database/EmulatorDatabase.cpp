#include "platform/oracle/emulator/database/EmulatorDatabase.h"

#include "platform/data/Decimal.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogMigration.h"
#include "platform/oracle/emulator/catalog/CatalogSchema.h"
#include "platform/oracle/emulator/catalog/PasswordHash.h"
#include "platform/oracle/emulator/catalog/StorageViews.h"
#include "platform/oracle/emulator/catalog/TypeAttributeViews.h"
#include "platform/oracle/emulator/catalog/UserTemporaryViews.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/PlsqlEngine.h"
#include "platform/oracle/emulator/database/ReaderConnection.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/CatalogGuard.h"
#include "platform/oracle/emulator/sqlite/SqliteCallback.h"
#include "platform/oracle/emulator/sqlite/SqliteErrors.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/sqlite/SqliteStepping.h"
#include "platform/oracle/emulator/sqlite/SqliteValue.h"
#include "platform/oracle/session/SessionGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTemporaryFile>
#include <cerrno>
#include <mutex>
#include <signal.h>
#include <QSysInfo>
#include <QThread>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The thread a call comes from, as far as waits go: the GUI thread's, also when a thread of its
// own carries the call out while the GUI thread waits for it.
const QThread *callingThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && SessionGuard::actsForGuiThread() ? application->thread() : QThread::currentThread();
}

} // namespace

namespace {

// The savepoint around a statement that runWaitingOnLocks runs, by which a lock wait undoes it.
const QString kStatementSavepoint = QStringLiteral("\"EMU$STATEMENT\"");

QString now()
{
    return storedDateText(QDateTime::currentDateTime());
}

// The client's operating-system user: the environment's name, else the account's (a service or a
// test runner may set neither USER nor LOGNAME).
QString osUser()
{
    for (const char *variable : {"USER", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    const passwd *account = getpwuid(getuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QStringLiteral("oracle");
}

int breakHandler(void *database)
{
    return static_cast<EmulatorDatabase *>(database)->breakRequested() ? 1 : 0;
}

struct RoutineFunction
{
    EmulatorDatabase *database;
    QString name;
};

void callRoutine(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const auto *function = static_cast<RoutineFunction *>(sqlite3_user_data(context));
        EmulatorSession *session = function->database->activeSession();
        const EmulatedRoutine *routine = function->database->routine(function->name);
        if (!session || !routine)
            throw OracleError::fromCode(6575, QStringLiteral("Package or function is in an invalid state"));
        QList<QVariant> arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(variantFromSqlite(argv[i]));
        RoutineContext call(*session, arguments);
        resultFromVariant(context, routine->body(call));
    });
}

void deleteRoutineFunction(void *function)
{
    delete static_cast<RoutineFunction *>(function);
}

} // namespace

void EmulatorDatabase::removeOrphanedTemporaryFiles()
{
    const QDir folder(QDir::tempPath());
    static const QRegularExpression name(QStringLiteral("^tesmora-emulator-(\\d+)-"));
    for (const QString &file : folder.entryList({QStringLiteral("tesmora-emulator-*")}, QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        if (match.hasMatch() && ::kill(pid_t(match.captured(1).toLongLong()), 0) == -1 && errno == ESRCH)
            QFile::remove(folder.filePath(file));
    }
}

QString EmulatorDatabase::temporaryFile()
{
    static std::once_flag swept;
    std::call_once(swept, removeOrphanedTemporaryFiles);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tesmora-emulator-%1-XXXXXX.sqlite").arg(QCoreApplication::applicationPid()));
    file.setAutoRemove(false);
    if (!file.open())
        throw OracleError::fromCode(1119, QStringLiteral("error in creating database file '%1' - %2").arg(file.fileTemplate(), file.errorString()));
    return file.fileName();
}

std::shared_ptr<EmulatorDatabase> EmulatorDatabase::openConnection(const QString &location, bool createCatalog, Storage storage)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(location.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        throw OracleError::fromCode(1157, QStringLiteral("cannot identify/lock data file %1 - %2").arg(location, reason));
    }
    std::shared_ptr<EmulatorDatabase> database(new EmulatorDatabase(db, createCatalog, location, storage));
    if (storage == Storage::Temporary) {
        // Nothing of a temporary database outlives the program, so its writes need not reach the disk.
        execSqlite(db, QStringLiteral("PRAGMA synchronous = OFF"));
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    if (createCatalog) {
        database->createCatalog(location);
    } else {
        int version = -1;
        try {
            version = selectSqliteValue(db, QStringLiteral("PRAGMA user_version")).toInt();
        } catch (const OracleError &) {
            version = -1;
        }
        if (version != CatalogSchema::Version)
            CatalogMigration::upgrade(db, version, location);
    }
    database->useWriteAheadLog();
    database->prepareConnection();
    return database;
}

EmulatorDatabase::EmulatorDatabase(sqlite3 *db, bool isNew, const QString &path, Storage storage)
    : m_db(db)
    , m_isNew(isNew)
    , m_path(path)
    , m_storage(storage)
    , m_triggers(db)
    , m_accessRights(db)
    , m_activity(m_clock, [this] { return heldTransactions(); })
{
}

EmulatorDatabase::~EmulatorDatabase()
{
    m_readers.clear();
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_undoLog.reset();
    m_catalogGuard.reset();
    m_parked.reset();
    sqlite3_close_v2(m_db);
    if (m_storage == Storage::Temporary) {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(m_path + QLatin1StringView(suffix));
    }
}

void EmulatorDatabase::useWriteAheadLog()
{
    // With the log, a session's own connection reads the last commit while the shared one holds a
    // session's open transaction. A file system without shared memory keeps the rollback journal, and
    // every read the shared connection.
    try {
        m_readsApart = selectSqliteValue(m_db, QStringLiteral("PRAGMA journal_mode = WAL")).toString() == u"wal";
    } catch (const OracleError &) {
        m_readsApart = false;
    }
}

void EmulatorDatabase::saveCopy(const QString &path)
{
    const Lock lock(*this, m_activeSession);
    // The copy holds the committed rows: an open transaction is parked, and VACUUM runs outside one.
    putOnConnection(0, 0);
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    const QString failed = QStringLiteral("error in creating database file '%1'").arg(path);
    try {
        execSqlite(m_db, QStringLiteral("VACUUM INTO ?"), {temporary});
    } catch (const OracleError &) {
        const OracleError error = OracleError::fromCode(1119, withSqliteCause(failed, m_db));
        QFile::remove(temporary);
        throw error;
    }
    QFile::remove(path);
    QFile copy(temporary);
    if (!copy.rename(path)) {
        const QString cause = copy.errorString();
        QFile::remove(temporary);
        throw OracleError::fromCode(1119, failed + QStringLiteral(" - ") + cause);
    }
}

void EmulatorDatabase::createCatalog(const QString &location)
{
    execSqlite(m_db, QStringLiteral("BEGIN"));
    for (const QString &statement : CatalogSchema::tableStatements())
        execSqlite(m_db, statement);
    // The administrators have no password, so no logon reaches them.
    execSqlite(m_db, QStringLiteral("INSERT INTO emu_users (USERNAME, ACCOUNT_STATUS, CREATED) VALUES ('SYS', 'LOCKED', ?1), "
                                    "('SYSTEM', 'LOCKED', ?1)"),
               {now()});
    execSqlite(m_db, QStringLiteral("PRAGMA user_version = 1"));
    execSqlite(m_db, QStringLiteral("COMMIT"));
    CatalogMigration::upgrade(m_db, 1, location);
}

void EmulatorDatabase::prepareConnection()
{
    // A bulk insert into indexed tables spills the default 2 MB page cache in the middle of its
    // transaction; 64 MB keeps a large load's index pages in memory (taken only as it is used).
    execSqlite(m_db, QStringLiteral("PRAGMA cache_size = -65536"));
    // Each commit of a bulk load carries most of its indexes' pages again; a checkpoint every 64 MB
    // of log rather than every 4 MB copies a page to the file once for several commits.
    execSqlite(m_db, QStringLiteral("PRAGMA wal_autocheckpoint = 16384"));
    m_externalTableNames.reload(m_db);
    m_catalogGuard = prepareEmulatorConnection(m_db, this, m_activity, m_externalTableNames);
    // Only here, after the guard has read the dictionary's views (users' views are none of them): a
    // reader that lacks them runs a query over them on this connection, so it never reads an old one.
    UserTemporaryViews::createAll(m_db);
    const QStringList views = CatalogSchema::publicViewNames();
    m_publicViews = QSet<QString>(views.cbegin(), views.cend());
    sqlite3_progress_handler(m_db, 1000, breakHandler, this);
    m_undoLog = std::make_unique<TransactionUndoLog>(m_db);
    m_parked = std::make_unique<ParkedTransactions>(m_db, *m_undoLog);
    m_undoLog->setRowLocks(m_parked.get());
}

void EmulatorDatabase::createUser(const QString &name, const QString &password, int workFactor)
{
    const Lock lock(*this, m_activeSession);
    if (userExists(name))
        throw OracleError::fromCode(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(name));
    execSqlite(m_db, QStringLiteral("INSERT INTO emu_users (USERNAME, PASSWORD_HASH, CREATED) VALUES (?, ?, ?)"),
               {name.toUpper(), PasswordHash::make(password, workFactor), now()});
    grantRole(name, QStringLiteral("CONNECT"));
}

bool EmulatorDatabase::userExists(const QString &name) const
{
    const Lock lock(const_cast<EmulatorDatabase &>(*this), m_activeSession);
    return selectSqliteValue(m_db, QStringLiteral("SELECT 1 FROM emu_users WHERE USERNAME = ?"), {name.toUpper()}).isValid();
}

void EmulatorDatabase::checkLogon(const QString &name, const QString &password, const QString &newPassword)
{
    const Lock lock(*this, m_activeSession);
    const QString userName = name.toUpper();
    SqliteStatement user(m_db, QStringLiteral("SELECT PASSWORD_HASH, ACCOUNT_STATUS FROM emu_users WHERE USERNAME = ?"));
    user.bind(1, userName);
    if (!user.next() || !PasswordHash::matches(user.value(0).toString(), name, password))
        throw OracleError::fromCode(1017, QStringLiteral("invalid username/password; logon denied"));
    const QString status = user.value(1).toString();
    user.reset();
    if (status.contains(QLatin1StringView("LOCKED")))
        throw OracleError::fromCode(28000, QStringLiteral("The account is locked."));
    if (!m_accessRights.hasSystemPrivilege(userName, QStringLiteral("CREATE SESSION")))
        throw OracleError::fromCode(1045, QStringLiteral("user %1 lacks CREATE SESSION privilege; logon denied").arg(userName));
    if (!newPassword.isEmpty())
        setPassword(userName, newPassword);
    else if (status.contains(QLatin1StringView("EXPIRED")))
        throw OracleError::fromCode(28001, QStringLiteral("the password has expired"));
    execSqlite(m_db, QStringLiteral("UPDATE emu_users SET LAST_LOGIN = ? WHERE USERNAME = ?"), {now(), userName});
}

void EmulatorDatabase::setPassword(const QString &name, const QString &password)
{
    const Lock lock(*this, m_activeSession);
    const QString user = name.toUpper();
    // The user's work factor stays (a test's user stays quick to log on); one without a hash gets the default.
    const int workFactor = PasswordHash::workFactorOf(
        selectSqliteValue(m_db, QStringLiteral("SELECT PASSWORD_HASH FROM emu_users WHERE USERNAME = ?"), {user}).toString());
    execSqlite(m_db, QStringLiteral("UPDATE emu_users SET PASSWORD_HASH = ?, EXPIRY_DATE = NULL, ACCOUNT_STATUS = "
                                    "CASE WHEN ACCOUNT_STATUS LIKE '%LOCKED' THEN 'LOCKED' ELSE 'OPEN' END WHERE USERNAME = ?"),
               {PasswordHash::make(password, workFactor > 0 ? workFactor : PasswordHash::DefaultWorkFactor), user});
}

void EmulatorDatabase::grantRole(const QString &user, const QString &role)
{
    const Lock lock(*this, m_activeSession);
    execSqlite(m_db, QStringLiteral("INSERT OR IGNORE INTO emu_role_privs (GRANTEE, GRANTED_ROLE) VALUES (?, ?)"), {user.toUpper(), role});
    m_accessRights.invalidate();
}

bool EmulatorDatabase::holdsRole(const QString &user, const QString &role) const
{
    const Lock lock(const_cast<EmulatorDatabase &>(*this), m_activeSession);
    return m_accessRights.holdsRole(user.toUpper(), role);
}

bool EmulatorDatabase::currentUserHoldsRole(const QString &role) const
{
    return m_activeSession && m_accessRights.holdsRole(m_activeSession->user(), role);
}

qint64 EmulatorDatabase::userId(const QString &name) const
{
    const Lock lock(const_cast<EmulatorDatabase &>(*this), m_activeSession);
    return userIdIn(m_db, name);
}

qint64 EmulatorDatabase::userIdIn(sqlite3 *db, const QString &name)
{
    return selectSqliteValue(db, QStringLiteral("SELECT USER_ID FROM emu_users WHERE USERNAME = ?"), {name}).toLongLong();
}

bool EmulatorDatabase::readsApart(const EmulatorSession &session) const
{
    return m_readsApart && !session.inTransactionAfterLastCall();
}

void EmulatorDatabase::registerRoutine(const QString &name, const EmulatedRoutine &routine)
{
    const Lock lock(*this, m_activeSession);
    const QString mangled = mangledRoutineName(name.toUpper().split(u'.'));
    m_routines.insert(mangled, routine);
    if (routine.isFunction) {
        sqlite3_create_function_v2(m_db, mangled.toUtf8().constData(), -1, SQLITE_UTF8, new RoutineFunction{this, mangled},
                                   callRoutine, nullptr, nullptr, deleteRoutineFunction);
    }
}

bool EmulatorDatabase::handlerServes(const QString &schema, const QStringList &parts) const
{
    if (!routine(mangledRoutineName(parts)))
        return false;
    const bool qualified = parts.size() > 2;
    const auto unit = resolveObject(schema, qualified ? parts.at(0) : QString(), qualified ? parts.at(1) : parts.at(0),
                                    {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE")});
    return !unit || unit->owner == u"SYS";
}

const EmulatedRoutine *EmulatorDatabase::routine(const QString &mangledName) const
{
    const auto it = m_routines.constFind(mangledName);
    return it == m_routines.cend() ? nullptr : &*it;
}

EmulatorDatabase::Lock::Lock(EmulatorDatabase &database, EmulatorSession *session)
    : Lock(database, session, std::function<bool()>())
{
}

EmulatorDatabase::Lock::Lock(EmulatorDatabase &database, EmulatorSession *session, const std::function<bool()> &broken)
    : m_database(database)
{
    SessionGuard::lockServerSide(
        m_database.m_mutex,
        [session] { return QStringLiteral("the Demo database lock, for Demo session %1").arg(session ? session->id() : 0); },
        [&database] { return database.m_lockRunHolder.get(); }, broken);
    enter(session);
}

EmulatorDatabase::Lock::Lock(EmulatorDatabase &database, EmulatorSession *session, std::try_to_lock_t)
    : m_database(database)
    , m_owns(database.m_mutex.tryLock())
{
    if (m_owns)
        enter(session);
}

void EmulatorDatabase::Lock::enter(EmulatorSession *session)
{
    if (m_database.m_lockDepth++ == 0) {
        m_database.m_lockThread = QThread::currentThreadId();
        m_database.m_lockRunHolder.set(SessionGuard::threadRunHolder());
    }
    m_previous = m_database.m_activeSession;
    m_database.m_activeSession = session;
}

EmulatorDatabase::Lock::~Lock()
{
    if (!m_owns)
        return;
    m_database.m_activeSession = m_previous;
    if (--m_database.m_lockDepth == 0)
        m_database.m_lockThread = nullptr;
    m_database.m_mutex.unlock();
}

EmulatorDatabase::Release::Release(EmulatorDatabase &database, EmulatorSession &session)
    : m_database(database)
    , m_session(session)
    , m_active(database.m_activeSession)
    , m_depth(std::exchange(database.m_lockDepth, 0))
{
    m_database.m_activeSession = nullptr;
    for (int i = 0; i < m_depth; ++i)
        m_database.m_mutex.unlock();
}

EmulatorDatabase::Release::~Release()
{
    for (int i = 0; i < m_depth; ++i)
        m_database.m_mutex.lock();
    m_database.m_lockDepth = m_depth;
    m_database.m_lockRunHolder.set(SessionGuard::threadRunHolder());
    // The session's transaction comes back before the session is active again, so that a break it
    // asked for (the usual way out of a wait) cannot cut the restoring statements short. A
    // destructor must not throw: a transaction that cannot come back stays parked, for the session
    // to roll back.
    if (m_depth > 0) {
        try {
            m_database.makeResident(m_session.id());
        } catch (const std::exception &error) {
            qWarning("Demo database: session %d's transaction stays parked: %s", m_session.id(), error.what());
        }
    }
    m_database.m_activeSession = m_active;
}

bool EmulatorDatabase::breakRequested() const
{
    return m_activeSession && m_activeSession->breakRequested();
}

int EmulatorDatabase::prepare(const EmulatorSession &session, const char *sql, int size, sqlite3_stmt **statement, const char **tail)
{
    // Parsing a statement this short takes no time worth breaking.
    constexpr qsizetype interruptibleSize = 64 * 1024;
    bool interruptible = size >= interruptibleSize;
    for (sqlite3_stmt *other = sqlite3_next_stmt(m_db, nullptr); interruptible && other; other = sqlite3_next_stmt(m_db, other))
        interruptible = !sqlite3_stmt_busy(other);
    struct Preparing
    {
        EmulatorDatabase &database;
        Preparing(EmulatorDatabase &database, const EmulatorSession *session) : database(database) { set(session); }
        ~Preparing() { set(nullptr); }
        void set(const EmulatorSession *session)
        {
            const QMutexLocker lock(&database.m_prepareMutex);
            database.m_preparing = session;
        }
    } preparing(*this, interruptible ? &session : nullptr);
    session.checkBreak(); // a break that came before the parse could be interrupted
    return sqlite3_prepare_v2(m_db, sql, size, statement, tail);
}

void EmulatorDatabase::interruptPrepare(const EmulatorSession &session)
{
    const QMutexLocker lock(&m_prepareMutex);
    if (m_preparing == &session)
        sqlite3_interrupt(m_db);
}

bool EmulatorDatabase::hasSchemaObject(const QString &physical) const
{
    return selectSqliteValue(m_db, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = ?1 AND type IN ('table', 'view') "
                                                  "UNION ALL SELECT 1 FROM sqlite_temp_schema WHERE name = ?1 AND type = 'view'"),
                             {physical})
        .isValid();
}

std::optional<QualifiedName> EmulatorDatabase::synonymTarget(const QString &owner, const QString &name) const
{
    SqliteStatement synonym(m_db, QStringLiteral("SELECT TABLE_OWNER, TABLE_NAME FROM emu_synonyms WHERE OWNER = ? AND SYNONYM_NAME = ?"));
    synonym.bind(1, owner).bind(2, name);
    if (!synonym.next())
        return std::nullopt;
    return QualifiedName{synonym.value(0).toString(), synonym.value(1).toString()};
}

std::optional<QualifiedName> EmulatorDatabase::resolveName(const QString &currentSchema, const QString &schema, const QString &name,
                                                           const std::function<bool(const QualifiedName &)> &exists) const
{
    const Lock lock(const_cast<EmulatorDatabase &>(*this), m_activeSession);
    QualifiedName candidate{schema.isEmpty() ? currentSchema : schema, name};
    for (int hop = 0; hop < 8; ++hop) {
        if (exists(candidate))
            return candidate;
        std::optional<QualifiedName> target = synonymTarget(candidate.owner, candidate.name);
        if (!target && hop == 0 && schema.isEmpty()) {
            target = synonymTarget(QStringLiteral("PUBLIC"), name);
            if (!target && m_publicViews.contains(name))
                target = QualifiedName{QStringLiteral("SYS"), name};
        }
        if (!target)
            return std::nullopt;
        candidate = *target;
    }
    return std::nullopt;
}

std::optional<QualifiedName> EmulatorDatabase::resolveTable(const QString &currentSchema, const QString &schema, const QString &name) const
{
    return resolveName(currentSchema, schema, name, [this](const QualifiedName &candidate) { return hasSchemaObject(candidate.physical()); });
}

std::optional<QualifiedName> EmulatorDatabase::resolveObject(const QString &currentSchema, const QString &schema, const QString &name,
                                                             const QStringList &types) const
{
    return resolveName(currentSchema, schema, name, [this, &types](const QualifiedName &candidate) {
        SqliteStatement object(m_db, QStringLiteral("SELECT OBJECT_TYPE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ?"));
        object.bind(1, candidate.owner).bind(2, candidate.name);
        while (object.next()) {
            if (types.contains(object.value(0).toString()))
                return true;
        }
        return false;
    });
}

RewriteContext EmulatorDatabase::rewriteContext(const QString &schema) const
{
    RewriteContext context;
    context.currentSchema = schema;
    // What the logged-on user may not reach is not there for him, as on a server.
    context.resolveTable = [this, schema](const QString &owner, const QString &name) {
        std::optional<QualifiedName> table = resolveTable(schema, owner, name);
        if (table && m_activeSession && !m_accessRights.canReach(m_activeSession->user(), *table))
            throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"));
        return table;
    };
    // There is no remote database: a link that exists cannot be resolved, one that does not is unknown.
    context.reachLink = [this](const QString &link) {
        const QString user = m_activeSession ? m_activeSession->user() : QString();
        if (selectSqliteValue(m_db, QStringLiteral("SELECT 1 FROM emu_db_links WHERE OWNER IN (?1, 'PUBLIC') "
                                                   "AND (DB_LINK = ?2 OR DB_LINK LIKE ?2 || '.%')"),
                              {user, link.toUpper()})
                .isValid())
            throw OracleError::fromCode(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
        throw OracleError::fromCode(2019, QStringLiteral("connection description for remote database not found"));
    };
    context.isFunction = [this](const QString &name) {
        const auto it = m_routines.constFind(name);
        return (it != m_routines.cend() && it->isFunction) || name == u"DBMS_TRANSACTION__LOCAL_TRANSACTION_ID";
    };
    context.routineParameters = [this](const QString &name) -> std::optional<QStringList> {
        const EmulatedRoutine *found = routine(name);
        return found ? std::optional(found->parameters) : std::nullopt;
    };
    context.collectionRows = [this, schema](const QStringList &name) {
        if (!m_activeSession || !m_plsql)
            throw OracleError::fromCode(904, QStringLiteral("\"%1\": invalid identifier").arg(name.join(QLatin1StringView("\".\""))));
        return m_plsql->collectionRows(*m_activeSession, schema, name);
    };
    context.queryColumns = [this, schema](const QString &query) {
        sqlite3_stmt *statement = prepareUserSql(m_db, rewriteOracleSql(query, rewriteContext(schema)));
        QStringList names;
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            names.append(QString::fromUtf8(sqlite3_column_name(statement, column)));
        sqlite3_finalize(statement);
        return names;
    };
    return context;
}

void EmulatorDatabase::makeResident(int sessionId)
{
    const Lock lock(*this, m_activeSession);
    {
        const QMutexLocker waits(&m_waitMutex);
        m_callThreads.insert(sessionId, callingThread());
    }
    if (m_transactionOwner != sessionId)
        putOnConnection(sessionId, sessionId);
}

void EmulatorDatabase::putOnConnection(int key, int sessionId)
{
    if (m_transactionOwner != 0 && !sqlite3_get_autocommit(m_db))
        m_parked->park(m_transactionOwner, m_transactionId, m_savepoints);
    m_transactionOwner = 0;
    m_transactionId.clear();
    m_savepoints.clear();
    if (std::optional<ParkedTransactions::Transaction> resumed = m_parked->resume(key)) {
        m_transactionOwner = sessionId;
        m_transactionId = resumed->id;
        m_savepoints = resumed->savepoints;
        m_undoLog->relock(resumed->locked);
    }
}

int EmulatorDatabase::setTransactionAside(int sessionId)
{
    const Lock lock(*this, m_activeSession);
    makeResident(sessionId);
    if (m_transactionOwner != sessionId || sqlite3_get_autocommit(m_db))
        return 0;
    const int key = -(++m_setAsideCount);
    {
        const QMutexLocker waits(&m_waitMutex);
        m_setAside.insert(key, sessionId);
    }
    // Parked under a key no session has, so that the session's own changes wait for it as for another's.
    m_transactionOwner = key;
    putOnConnection(sessionId, sessionId);
    return key;
}

void EmulatorDatabase::resumeTransactionSetAside(int sessionId, int key)
{
    const Lock lock(*this, m_activeSession);
    putOnConnection(key, sessionId);
    const QMutexLocker waits(&m_waitMutex);
    m_setAside.remove(key);
}

void EmulatorDatabase::beginTransaction(int sessionId)
{
    const Lock lock(*this, m_activeSession);
    makeResident(sessionId);
    if (!sqlite3_get_autocommit(m_db))
        return;
    execSqlite(m_db, QStringLiteral("BEGIN"));
    ++m_transactionCount;
    m_transactionStarts.insert(sessionId, m_clock.now().count());
    m_transactionOwner = sessionId;
    m_transactionId = QStringLiteral("%1.%2.%3").arg(sessionId % 10 + 1).arg(m_transactionCount % 32).arg(1000 + m_transactionCount);
}

void EmulatorDatabase::commit(int sessionId)
{
    const Lock lock(*this, m_activeSession);
    makeResident(sessionId);
    try {
        endTransaction(QStringLiteral("COMMIT"));
    } catch (const OracleError &) {
        // Signals go with the work SQLite rolled back; they stay with a transaction that stands.
        if (m_transactionOwner != sessionId)
            m_alerts.discard(sessionId);
        throw;
    }
    // A transaction's signals reach their sessions as it commits.
    if (m_alerts.deliver(sessionId))
        wakeWaiters();
}

void EmulatorDatabase::rollback(int sessionId)
{
    const Lock lock(*this, m_activeSession);
    m_alerts.discard(sessionId);
    if (m_transactionOwner != sessionId) {
        m_parked->drop(sessionId); // nothing to write back only to undo it
        m_declaredTransactions.remove(sessionId);
    } else {
        endTransaction(QStringLiteral("ROLLBACK"));
        return;
    }
    const QMutexLocker waits(&m_waitMutex);
    ++m_transactionEnds;
    m_waitEvents.wakeAll();
}

void EmulatorDatabase::endTransaction(const QString &command)
{
    if (!sqlite3_get_autocommit(m_db)) {
        try {
            execSqlite(m_db, command);
        } catch (const OracleError &error) {
            // A COMMIT that failed (a full disk) may have left the transaction open, or SQLite may have
            // rolled it back: the session's state is SQLite's, and the user learns which.
            if (!sqlite3_get_autocommit(m_db))
                throw;
            transactionEnded();
            throw OracleError(error.code(), error.message() + QStringLiteral("\nThe transaction was rolled back: its changes are gone."),
                              error.offset());
        }
    }
    transactionEnded();
}

void EmulatorDatabase::transactionEnded()
{
    m_declaredTransactions.remove(m_transactionOwner);
    m_transactionId.clear();
    m_transactionOwner = 0;
    m_savepoints.clear();
    const QMutexLocker waits(&m_waitMutex);
    ++m_transactionEnds;
    m_waitEvents.wakeAll();
}

bool EmulatorDatabase::inTransaction(int sessionId) const
{
    const Lock lock(const_cast<EmulatorDatabase &>(*this), m_activeSession);
    return m_transactionOwner == sessionId ? !sqlite3_get_autocommit(m_db) : m_parked->contains(sessionId);
}

void EmulatorDatabase::noteTransactionDeclared(int sessionId)
{
    if (m_transactionOwner == sessionId && !sqlite3_get_autocommit(m_db))
        m_declaredTransactions.insert(sessionId);
}

bool EmulatorDatabase::transactionHoldsNothing(int sessionId) const
{
    // The savepoint runWaitingOnLocks sets around the running statement is not the session's own.
    const bool noSavepoint = m_savepoints.isEmpty() || m_savepoints == QStringList{kStatementSavepoint};
    return m_transactionOwner == sessionId && !sqlite3_get_autocommit(m_db) && noSavepoint
           && m_undoLog->isEmpty() && m_undoLog->lockedRows().isEmpty() && !m_declaredTransactions.contains(sessionId)
           && !m_alerts.hasSignals(sessionId);
}

void EmulatorDatabase::noteSavepoint(const QString &quotedName)
{
    m_savepoints.append(quotedName);
}

void EmulatorDatabase::noteRollbackTo(const QString &quotedName)
{
    // SQLite keeps the savepoint rolled back to and ends the later ones.
    const qsizetype at = m_savepoints.lastIndexOf(quotedName);
    if (at >= 0)
        m_savepoints.resize(at + 1);
}

EmulatorDatabase::WorkSavepoint::WorkSavepoint(EmulatorDatabase &database, int sessionId, const char *name)
    : m_database(database)
    , m_sessionId(sessionId)
    , m_name(u'"' + QString::fromLatin1(name) + u'"')
{
    database.beginTransaction(sessionId);
    m_index = database.m_savepoints.size();
    execSqlite(database.m_db, QStringLiteral("SAVEPOINT ") + m_name);
    database.noteSavepoint(m_name);
}

EmulatorDatabase::WorkSavepoint::~WorkSavepoint()
{
    end(true);
}

void EmulatorDatabase::WorkSavepoint::release()
{
    end(false);
}

void EmulatorDatabase::WorkSavepoint::rollBack()
{
    end(true);
}

bool EmulatorDatabase::WorkSavepoint::stands() const
{
    const QStringList &savepoints = m_database.m_savepoints;
    return m_database.m_transactionOwner == m_sessionId && savepoints.size() > m_index && savepoints.at(m_index) == m_name;
}

void EmulatorDatabase::WorkSavepoint::end(bool undo)
{
    if (std::exchange(m_ended, true) || !stands())
        return;
    // Never throws: it also runs while an error unwinds.
    if (undo)
        sqlite3_exec(m_database.m_db, QByteArray("ROLLBACK TO " + m_name.toLatin1()).constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(m_database.m_db, QByteArray("RELEASE " + m_name.toLatin1()).constData(), nullptr, nullptr, nullptr);
    m_database.m_savepoints.resize(m_index);
}

void EmulatorDatabase::runWaitingOnLocks(EmulatorSession &session, const std::function<void()> &statement)
{
    const Lock lock(*this, &session);
    std::optional<DatabaseClock::Milliseconds> deadline;
    for (;;) {
        makeResident(session.id());
        m_undoLog->takeLockConflict();
        m_statementLockWait = {};
        if (m_parked->isEmpty()) {
            statement(); // no other transaction is open: no row is locked
            return;
        }
        // The statement runs inside a savepoint of its own, by which a wait undoes it.
        const bool begunHere = !inTransaction(session.id());
        beginTransaction(session.id());
        const QScopedValueRollback statementTransaction(m_statementTransaction, begunHere ? session.id() : m_statementTransaction);
        const QString &savepoint = kStatementSavepoint;
        execSqlite(m_db, QStringLiteral("SAVEPOINT ") + savepoint);
        const quint64 endsBefore = transactionEnds();
        const qsizetype savepointsBefore = m_savepoints.size();
        // Noted with the transaction's savepoints, it stays when the call lets others take turns (a sleep).
        noteSavepoint(savepoint);
        // Ended by the statement's own COMMIT or ROLLBACK (to a savepoint before it), the savepoint is gone.
        const auto savepointStands = [&] {
            return m_transactionOwner == session.id() && m_savepoints.size() > savepointsBefore
                   && m_savepoints.at(savepointsBefore) == savepoint;
        };
        // A savepoint the statement set stands on it and would go with it.
        const auto releaseSavepoint = [&] {
            if (savepointStands() && m_savepoints.size() == savepointsBefore + 1) {
                execSqlite(m_db, QStringLiteral("RELEASE ") + savepoint);
                m_savepoints.resize(savepointsBefore);
            }
        };
        // A transaction begun here only to run the statement ends with it when the statement left
        // nothing in it: the session holds no transaction, as it would had no other been open.
        const auto endUnused = [&] {
            if (begunHere && transactionHoldsNothing(session.id()))
                endTransaction(QStringLiteral("ROLLBACK"));
        };
        int holder = 0;
        try {
            statement();
            holder = m_undoLog->takeLockConflict();
        } catch (...) {
            holder = m_undoLog->takeLockConflict();
            if (holder == 0 || !savepointStands()) {
                releaseSavepoint();
                endUnused();
                throw;
            }
        }
        if (holder == 0) {
            releaseSavepoint();
            endUnused();
            return;
        }
        if (!savepointStands())
            throw OracleError::fromCode(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
        execSqlite(m_db, QStringLiteral("ROLLBACK TO ") + savepoint);
        execSqlite(m_db, QStringLiteral("RELEASE ") + savepoint);
        m_savepoints.resize(savepointsBefore);
        if (m_statementLockWait.kind == LockWait::Seconds && !deadline)
            deadline = m_clock.now() + std::chrono::seconds(m_statementLockWait.seconds);
        const WaitEnd end = waitForTransactionEnd(session, holder, endsBefore, deadline);
        if (end == WaitEnd::TransactionEnded)
            continue;
        makeResident(session.id());
        if (begunHere) // the statement, undone, was all of it
            endTransaction(QStringLiteral("ROLLBACK"));
        if (end == WaitEnd::Deadlock)
            throw OracleError::fromCode(60, QStringLiteral("deadlock detected while waiting for resource"));
        throw OracleError::fromCode(30006, QStringLiteral("resource busy; acquire with WAIT timeout expired"));
    }
}

void EmulatorDatabase::lockRows(const std::function<void()> &touchRows, const LockWait &wait)
{
    if (m_undoLog->lockConflict() != 0)
        return; // the statement waits anyway, for a row it reached before
    m_undoLog->beginLocking();
    try {
        touchRows();
    } catch (...) {
        m_undoLog->endLocking(false);
        throw;
    }
    const int holder = m_undoLog->lockConflict();
    m_undoLog->endLocking(holder == 0);
    if (holder == 0)
        return;
    if (wait.kind == LockWait::NoWait) {
        m_undoLog->takeLockConflict();
        throw OracleError::fromCode(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    }
    m_statementLockWait = wait;
}

bool EmulatorDatabase::tableLockedByOthers(int sessionId, const QString &physicalTable)
{
    const Lock lock(*this, m_activeSession);
    makeResident(sessionId);
    return m_parked->holdsRowsOf(TransactionUndoLog::tableKey(physicalTable));
}

namespace {

// "OWNER.TYPE" of the element type after a collection type's OF, from `pos` on; the type's owner's
// when the name has none.
QString elementTypeName(const QString &owner, const SqlTokens &tokens, int pos)
{
    while (pos < tokens.size() && !tokens.at(pos).isWord(QLatin1StringView("OF")))
        ++pos;
    if (pos + 1 >= tokens.size())
        return {};
    if (pos + 3 < tokens.size() && tokens.at(pos + 2).isOperator(QLatin1StringView(".")))
        return tokens.at(pos + 1).name() + u'.' + tokens.at(pos + 3).name();
    return owner + u'.' + tokens.at(pos + 1).name();
}

} // namespace

const EmulatorDatabase::SchemaTypes &EmulatorDatabase::schemaTypes()
{
    if (m_schemaTypesRead == catalogChangeCount())
        return m_schemaTypes;
    m_schemaTypesRead = catalogChangeCount();
    m_schemaTypes = {};
    QHash<QString, TypeAttributeViews::ObjectTypeSpec> specs;
    SqliteStatement sources(m_db, QStringLiteral("SELECT OWNER, NAME, GROUP_CONCAT(TEXT, ' ') FROM (SELECT OWNER, NAME, TEXT FROM "
                                                 "emu_source WHERE TYPE = 'TYPE' ORDER BY OWNER, NAME, LINE) GROUP BY OWNER, NAME"));
    while (sources.next()) {
        const QString owner = sources.value(0).toString();
        const QString type = owner + u'.' + sources.value(1).toString();
        const QString source = sources.value(2).toString();
        const SqlTokens tokens = significantTokens(tokenizeSql(source));
        for (int i = 0; i + 1 < tokens.size(); ++i) {
            if (tokens.at(i).isWord(QLatin1StringView("UNDER")) || tokens.at(i).isAnyWord({"AS", "IS"})) {
                if (tokens.at(i + 1).isAnyWord({"TABLE", "VARRAY", "VARYING"})) {
                    m_schemaTypes.collections.insert(type);
                    m_schemaTypes.elementTypes.insert(type, elementTypeName(owner, tokens, i + 2));
                }
                else if (tokens.at(i + 1).isWord(QLatin1StringView("OBJECT")) || tokens.at(i).isWord(QLatin1StringView("UNDER")))
                    specs.insert(type, TypeAttributeViews::parseObjectTypeSpec(owner, source));
                break;
            }
        }
    }
    // Only object types' names stay among the elements' types.
    for (auto element = m_schemaTypes.elementTypes.begin(); element != m_schemaTypes.elementTypes.end();)
        element = specs.contains(element.value()) ? std::next(element) : m_schemaTypes.elementTypes.erase(element);
    // An object type's attributes follow its supertypes' (a chain a few types long, bounded against a cycle).
    constexpr int mostLevels = 32;
    for (auto spec = specs.cbegin(); spec != specs.cend(); ++spec) {
        QStringList attributes;
        auto level = spec;
        for (int depth = 0; level != specs.cend() && depth < mostLevels; ++depth) {
            QStringList own;
            for (const TypeAttributeViews::Attribute &attribute : level->attributes)
                own.append(attribute.name);
            attributes = own + attributes;
            if (level->superName.isEmpty())
                break;
            level = specs.constFind(level->superOwner + u'.' + level->superName);
        }
        m_schemaTypes.objects.insert(spec.key(), attributes);
        m_schemaTypes.methods.insert(spec.key(), spec->methods);
        if (!spec->mapMethod.isEmpty())
            m_schemaTypes.mapMethods.insert(spec.key(), spec->mapMethod);
    }
    if (!m_schemaTypes.objects.isEmpty() || !m_schemaTypes.collections.isEmpty()) {
        SqliteStatement columns(m_db, QStringLiteral("SELECT OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE FROM emu_tab_columns"));
        while (columns.next()) {
            const QString type = columns.value(0).toString() + u'.' + columns.value(3).toString();
            const QString column = columns.value(0).toString() + u'.' + columns.value(1).toString() + u'.' + columns.value(2).toString();
            if (m_schemaTypes.objects.contains(type))
                m_schemaTypes.objectColumns.insert(column, type);
            else if (m_schemaTypes.collections.contains(type))
                m_schemaTypes.collectionColumns.insert(column, type);
        }
    }
    return m_schemaTypes;
}

quint64 EmulatorDatabase::transactionEnds()
{
    const QMutexLocker waits(&m_waitMutex);
    return m_transactionEnds;
}

namespace {

// A session whose wait would stop the thread that runs the event loop, while the holder's calls come
// from that thread too, could never see the holder's transaction end.
bool blocksHoldersThread(const QThread *holdersThread)
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && application->thread() == holdersThread && callingThread() == holdersThread;
}

} // namespace

EmulatorDatabase::WaitEnd EmulatorDatabase::waitForTransactionEnd(EmulatorSession &waiter, int holder, quint64 seenEnds,
                                                                  std::optional<DatabaseClock::Milliseconds> deadline)
{
    {
        const QMutexLocker waits(&m_waitMutex);
        for (int next = holder; next != 0; next = m_waitingFor.value(next)) {
            const int holdingSession = m_setAside.value(next, next);
            if (holdingSession == waiter.id() || blocksHoldersThread(m_callThreads.value(holdingSession)))
                return WaitEnd::Deadlock;
        }
        m_waitingFor.insert(waiter.id(), holder);
    }
    // The waiting statement was undone, so the database lock is let go whole: the holder can end its work.
    bool ended = false;
    try {
        ended = waitFor(waiter, {QStringLiteral("enq: TX - row lock contention"), QStringLiteral("Application"), 0, sessionOfTransaction(holder)},
                        [&] { return m_transactionEnds != seenEnds; }, deadline);
    } catch (...) {
        const QMutexLocker waits(&m_waitMutex);
        m_waitingFor.remove(waiter.id());
        throw;
    }
    const QMutexLocker waits(&m_waitMutex);
    m_waitingFor.remove(waiter.id());
    return ended ? WaitEnd::TransactionEnded : WaitEnd::TimedOut;
}

int EmulatorDatabase::letGoOfLockForWait(bool evenWhileStepping)
{
    if (m_lockThread != QThread::currentThreadId())
        return 0;
    // A statement this thread is inside a step of would not survive another session's turn; statements
    // open between fetches (this session's cursor loop, another session's client cursor) do.
    if (!evenWhileStepping && isSteppingOn(m_db))
        return 0;
    const int depth = std::exchange(m_lockDepth, 0);
    m_activeSession = nullptr;
    m_lockThread = nullptr;
    for (int i = 0; i < depth; ++i)
        m_mutex.unlock();
    return depth;
}

void EmulatorDatabase::takeLockBackAfterWait(int depth, EmulatorSession *active, int sessionId)
{
    if (depth == 0)
        return;
    for (int i = 0; i < depth; ++i)
        m_mutex.lock();
    m_lockDepth = depth;
    m_lockThread = QThread::currentThreadId();
    m_lockRunHolder.set(SessionGuard::threadRunHolder());
    m_activeSession = active;
    makeResident(sessionId); // others had their turns on the connection meanwhile
}

bool EmulatorDatabase::waitFor(EmulatorSession &session, SessionWait wait, const std::function<bool()> &ready,
                               std::optional<DatabaseClock::Milliseconds> deadline)
{
    wait.sinceMs = m_clock.now().count();
    session.activity().beginWait(wait);
    EmulatorSession *const active = m_activeSession;
    // A row lock wait undid its statement and must let the holder run whatever else steps.
    const int depth = letGoOfLockForWait(wait.holder != 0);
    bool done = false;
    {
        QMutexLocker waits(&m_waitMutex);
        for (;;) {
            done = ready();
            if (done || session.breakRequested())
                break;
            if (!deadline) {
                m_waitEvents.wait(&m_waitMutex);
            } else if (!m_clock.waitUntil(m_waitEvents, m_waitMutex, *deadline)) {
                done = ready();
                break;
            }
        }
    }
    session.activity().endWait();
    takeLockBackAfterWait(depth, active, session.id());
    session.checkBreak();
    return done;
}

QHash<int, int> EmulatorDatabase::lockWaits()
{
    const QMutexLocker waits(&m_waitMutex);
    return m_waitingFor;
}

void EmulatorDatabase::wakeWaiters()
{
    const QMutexLocker waits(&m_waitMutex);
    m_waitEvents.wakeAll();
}

int EmulatorDatabase::sessionOfTransaction(int key) const
{
    return m_setAside.value(key, key);
}

QList<HeldTransaction> EmulatorDatabase::heldTransactions()
{
    const Lock lock(*this, m_activeSession);
    QList<HeldTransaction> held;
    const auto hold = [&](int key, const QString &id, const QSet<QByteArray> &tables) {
        HeldTransaction transaction;
        {
            const QMutexLocker waits(&m_waitMutex);
            transaction.sid = sessionOfTransaction(key);
        }
        transaction.id = id;
        transaction.startMs = m_transactionStarts.value(transaction.sid);
        for (const QByteArray &table : tables)
            transaction.tables.append(TransactionUndoLog::physicalTable(table));
        transaction.tables.sort();
        held.append(transaction);
    };
    if (m_transactionOwner != 0 && !sqlite3_get_autocommit(m_db))
        hold(m_transactionOwner, m_transactionId, m_undoLog->tables());
    for (int owner : m_parked->owners())
        hold(owner, m_parked->idOf(owner), m_parked->tablesOf(owner));
    return held;
}

void EmulatorDatabase::endSession(const EmulatorSession &by, qint64 sid, qint64 serial, SessionEnd how)
{
    const Lock lock(*this, m_activeSession);
    if (sid == by.id())
        throw OracleError::fromCode(27, QStringLiteral("cannot kill current session"));
    EmulatorSession *target = nullptr;
    {
        const QMutexLocker waits(&m_waitMutex);
        target = m_sessions.value(int(sid));
    }
    const QVariant serialOfSid = selectSqliteValue(m_db, QStringLiteral("SELECT \"SERIAL#\" FROM emu_sessions WHERE SID = ?"), {sid});
    if (!target || sid != int(sid) || serialOfSid.toLongLong() != serial)
        throw OracleError::fromCode(30, QStringLiteral("User session ID does not exist."));
    target->endBy(how == SessionEnd::Killed ? 28 : OracleError::ConnectionLostCode);
    rollback(target->id());
    m_alerts.removeAll(target->id());
}

void EmulatorDatabase::clearConnectionOfTransactions()
{
    if (m_transactionOwner != 0)
        putOnConnection(0, 0);
}

int EmulatorDatabase::registerSession(EmulatorSession &session, const QString &user, const QString &program)
{
    const Lock lock(*this, m_activeSession);
    const int sid = m_nextSessionId++;
    {
        const QMutexLocker waits(&m_waitMutex);
        m_sessions.insert(sid, &session);
    }
    clearConnectionOfTransactions();
    execSqlite(m_db, QStringLiteral("INSERT INTO emu_sessions VALUES (?1, ?2, ?3, ?4, ?4, 'INACTIVE', ?5, ?6, 'pts/0', ?7, ?7, "
                                    "NULL, NULL, ?8)"),
               {sid, 1000 + sid, 100000 + sid, user, osUser(), QSysInfo::machineHostName(),
                program, now()});
    return sid;
}

void EmulatorDatabase::unregisterSession(int sessionId)
{
    const Lock lock(*this, m_activeSession);
    rollback(sessionId); // a session gone leaves no open work behind, nor its locks, nor alerts
    m_alerts.removeAll(sessionId);
    {
        const QMutexLocker waits(&m_waitMutex);
        m_callThreads.remove(sessionId);
        m_sessions.remove(sessionId);
    }
    m_transactionStarts.remove(sessionId);
    clearConnectionOfTransactions();
    execSqlite(m_db, QStringLiteral("DELETE FROM emu_sessions WHERE SID = ?"), {sessionId});
}

QString EmulatorDatabase::currentUser() const
{
    return m_activeSession ? m_activeSession->user() : QString();
}

qint64 EmulatorDatabase::currentUserId() const
{
    return m_activeSession ? userId(m_activeSession->user()) : 0;
}

QString EmulatorDatabase::nlsDateFormat() const
{
    return m_activeSession ? m_activeSession->nlsDateFormat() : QStringLiteral("DD-MON-RR");
}

QString EmulatorDatabase::nlsTimestampFormat() const
{
    return m_activeSession ? m_activeSession->nlsTimestampFormat() : QStringLiteral("DD-MON-RR HH.MI.SSXFF AM");
}

QString EmulatorDatabase::sequenceKey(const QString &schema, const QString &name) const
{
    const QString current = m_activeSession ? m_activeSession->schema() : QString();
    const auto sequence = resolveObject(current, schema.toUpper(), name.toUpper(), {QStringLiteral("SEQUENCE")});
    if (!sequence)
        throw OracleError::fromCode(2289, QStringLiteral("sequence does not exist"));
    return sequence->physical();
}

qint64 EmulatorDatabase::nextSequenceValue(const QString &schema, const QString &name)
{
    const QString key = sequenceKey(schema, name);
    const QList<QVariant> id = {key.section(u'.', 0, 0), key.section(u'.', 1)};
    SqliteStatement sequence(m_db, QStringLiteral("SELECT LAST_NUMBER, INCREMENT_BY, MAX_VALUE, MIN_VALUE, CYCLE_FLAG, SESSION_FLAG "
                                                  "FROM emu_sequences WHERE SEQUENCE_OWNER = ? AND SEQUENCE_NAME = ?"));
    sequence.bindAll(id);
    if (!sequence.next())
        throw OracleError::fromCode(2289, QStringLiteral("sequence does not exist"));
    const qint64 increment = sequence.value(1).toLongLong();
    // A session sequence starts anew in every session and counts there alone.
    const bool perSession = sequence.value(5).toString() == u"Y";
    const auto current = m_activeSession ? m_activeSession->sequenceValues().constFind(key) : QHash<QString, qint64>::const_iterator();
    const bool continuesInSession = perSession && m_activeSession && current != m_activeSession->sequenceValues().cend();
    qint64 value = continuesInSession ? *current + increment : sequence.value(0).toLongLong();
    const Decimal highest = Decimal::parse(sequence.value(2).toString()).value_or(Decimal::fromInt64(value));
    const Decimal lowest = Decimal::parse(sequence.value(3).toString()).value_or(Decimal::fromInt64(value));
    if ((increment > 0 && Decimal::fromInt64(value) > highest) || (increment < 0 && Decimal::fromInt64(value) < lowest)) {
        if (sequence.value(4).toString() != u"Y")
            throw OracleError::fromCode(8004, QStringLiteral("sequence %1.NEXTVAL exceeds %2 and cannot be instantiated")
                                                  .arg(id.at(1).toString(), increment > 0 ? QStringLiteral("MAXVALUE") : QStringLiteral("MINVALUE")));
        value = (increment > 0 ? lowest : highest).toString().toLongLong();
    }
    if (!perSession)
        execSqlite(m_db, QStringLiteral("UPDATE emu_sequences SET LAST_NUMBER = ? WHERE SEQUENCE_OWNER = ? AND SEQUENCE_NAME = ?"),
                   {value + increment, id.at(0), id.at(1)});
    if (m_activeSession)
        m_activeSession->sequenceValues().insert(key, value);
    return value;
}

qint64 EmulatorDatabase::currentSequenceValue(const QString &schema, const QString &name)
{
    const QString key = sequenceKey(schema, name);
    if (!m_activeSession || !m_activeSession->sequenceValues().contains(key))
        throw OracleError::fromCode(8002, QStringLiteral("sequence %1.CURRVAL is not yet defined in this session").arg(name.toUpper()));
    return m_activeSession->sequenceValues().value(key);
}

qint64 EmulatorDatabase::sessionCallCount(qint64 sid) const
{
    const QMutexLocker lock(&m_callCountMutex);
    return m_callCounts.value(sid);
}

void EmulatorDatabase::countCall(int sessionId)
{
    const QMutexLocker lock(&m_callCountMutex);
    ++m_callCounts[sessionId];
}

QVariant EmulatorDatabase::localTransactionId() const
{
    if (m_transactionId.isEmpty() || sqlite3_get_autocommit(m_db))
        return {};
    // A transaction begun only to run the statement, which has put nothing in it yet, is none.
    if (m_statementTransaction == m_transactionOwner && transactionHoldsNothing(m_transactionOwner))
        return {};
    return m_transactionId;
}

QVariant EmulatorDatabase::userEnvironment(const QString &parameter) const
{
    return m_activeSession ? environmentOf(*m_activeSession, parameter) : QVariant();
}

QVariant EmulatorDatabase::environmentOf(const EmulatorSession &session, const QString &parameter) const
{
    if (parameter == u"SESSION_USER" || parameter == u"CURRENT_USER")
        return session.user();
    if (parameter == u"CURRENT_SCHEMA")
        return session.schema();
    if (parameter == u"SID" || parameter == u"SESSIONID")
        return parameter == u"SID" ? session.id() : 100000 + session.id();
    if (parameter == u"SESSION_EDITION_NAME")
        return QStringLiteral("ORA$BASE");
    if (parameter == u"ISDBA")
        return QStringLiteral("FALSE");
    if (parameter == u"OS_USER")
        return osUser();
    if (parameter == u"HOST" || parameter == u"TERMINAL" || parameter == u"SERVER_HOST")
        return QSysInfo::machineHostName();
    if (parameter == u"IP_ADDRESS")
        return QStringLiteral("127.0.0.1");
    if (parameter == u"INSTANCE")
        return 1;
    if (parameter == u"INSTANCE_NAME" || parameter == u"DB_NAME")
        return QStringLiteral("DEMO");
    if (parameter == u"LANGUAGE")
        return QStringLiteral("AMERICAN_AMERICA.AL32UTF8");
    if (parameter == u"NLS_DATE_FORMAT")
        return session.nlsDateFormat();
    if (parameter == u"AUTHENTICATED_IDENTITY")
        return session.user();
    if (parameter == u"MODULE") { // kept on the shared connection, which a reading session's call does not hold
        const Lock lock(const_cast<EmulatorDatabase &>(*this), const_cast<EmulatorSession *>(&session));
        return selectSqliteValue(m_db, QStringLiteral("SELECT MODULE FROM emu_sessions WHERE SID = ?"), {session.id()});
    }
    // The settings the session shares with the database (a proxy logon is not emulated: PROXY_USER is NULL).
    static const QHash<QString, QString> nlsSettings{{QStringLiteral("NLS_CALENDAR"), QStringLiteral("GREGORIAN")},
                                                     {QStringLiteral("NLS_CURRENCY"), QStringLiteral("$")},
                                                     {QStringLiteral("NLS_DATE_LANGUAGE"), QStringLiteral("AMERICAN")},
                                                     {QStringLiteral("NLS_SORT"), QStringLiteral("BINARY")},
                                                     {QStringLiteral("NLS_TERRITORY"), QStringLiteral("AMERICA")}};
    if (const auto it = nlsSettings.constFind(parameter); it != nlsSettings.cend())
        return it.value();
    return {};
}

EmulatedRoutine emulatedProcedure(QStringList parameters, QList<bool> outputs,
                                  std::function<void(RoutineContext &)> body)
{
    return {std::move(parameters), std::move(outputs), false, [body = std::move(body)](RoutineContext &context) {
                body(context);
                return QVariant();
            }};
}

EmulatedRoutine emulatedFunction(QStringList parameters, std::function<QVariant(RoutineContext &)> body)
{
    QList<bool> outputs(parameters.size(), false);
    return {std::move(parameters), std::move(outputs), true, std::move(body)};
}

EmulatedRoutine emulatedConstant(const QVariant &value)
{
    return emulatedFunction({}, [value](RoutineContext &) { return value; });
}
