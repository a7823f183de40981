#pragma once

// database/: one emulated database and its sessions: the shared SQLite connection and its lock, users,
// names, sequences, transactions, the handlers' routines, the trigger catalog, and what tests stage and
// read. It calls the layers above only through StatementRunner and PlsqlEngine, which the composition
// root (EmulatorAssembly.cpp) installs as a database opens. Includes catalog/ and below.

#include "platform/oracle/emulator/catalog/PasswordHash.h"
#include "platform/oracle/emulator/database/AccessRights.h"
#include "platform/oracle/emulator/database/AlertBoard.h"
#include "platform/oracle/emulator/database/DatabaseClock.h"
#include "platform/oracle/emulator/database/LockWait.h"
#include "platform/oracle/emulator/database/ParkedTransactions.h"
#include "platform/oracle/emulator/database/ReaderPool.h"
#include "platform/oracle/emulator/database/PipeBoard.h"
#include "platform/oracle/emulator/database/ScriptedResponses.h"
#include "platform/oracle/emulator/database/ServerActivity.h"
#include "platform/oracle/emulator/database/StatementJournal.h"
#include "platform/oracle/emulator/database/TableTriggers.h"
#include "platform/oracle/emulator/database/TransactionUndoLog.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/ExternalTableNames.h"
#include "platform/oracle/emulator/sqlite/SqlFunctions.h"

#include <QHash>
#include <QMutex>
#include <QRecursiveMutex>
#include <QSet>
#include <QWaitCondition>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct sqlite3;
class CatalogGuard;
class EmulatorSession;
struct sqlite3_stmt;
class PlsqlEngine;
class RoutineContext;
class StatementRunner;

// A stored routine whose work C++ does: the emulator keeps PL/SQL as source and serves the calls
// the program and the demo make through such handlers.
struct EmulatedRoutine
{
    QStringList parameters;  // names in order, upper case, for calls in named notation
    QList<bool> outputs;     // per parameter: OUT or IN OUT
    bool isFunction = false; // also callable in SQL
    // Reads and replaces RoutineContext::arguments; a function returns its value.
    std::function<QVariant(RoutineContext &)> body;
};

// Handlers of a procedure (outputs: per parameter, OUT or IN OUT), of a function with IN parameters, and of
// a constant function without parameters.
EmulatedRoutine emulatedProcedure(QStringList parameters, QList<bool> outputs,
                                  std::function<void(RoutineContext &)> body);
EmulatedRoutine emulatedFunction(QStringList parameters, std::function<QVariant(RoutineContext &)> body);
EmulatedRoutine emulatedConstant(const QVariant &value);

// One emulated Oracle database on SQLite: users and their schemas, the dictionary, the routines
// served by handlers, the responses staged by tests and the journal of statements. Sessions share
// one SQLite connection, and calls are serialised by a lock; each session's transaction is its own
// (see ParkedTransactions), and a change to a row another open transaction changed waits for its end.
class EmulatorDatabase : public SqlFunctionHost, public std::enable_shared_from_this<EmulatorDatabase>
{
public:
    // The two ways to open a database are defined with the emulator's composition root
    // (EmulatorAssembly.cpp), which installs the layers above the database in each one.
    // A fresh database in memory, with the users SYS and SYSTEM.
    static std::shared_ptr<EmulatorDatabase> createInMemory();
    // The database kept in `path`, created there when missing. Raises OracleError when the file is
    // damaged or of another version; nothing is written then.
    static std::shared_ptr<EmulatorDatabase> openFile(const QString &path);
    // Removes the temporary databases of programs that ended without closing theirs (killed, or holding
    // one in a static until exit): each file's name carries its program's process id. Done once per
    // program, before its first temporary database.
    static void removeOrphanedTemporaryFiles();

    ~EmulatorDatabase() override;
    EmulatorDatabase(const EmulatorDatabase &) = delete;
    EmulatorDatabase &operator=(const EmulatorDatabase &) = delete;

    // Writes a consistent copy of the whole database to `path` atomically (a new file renamed into
    // place); raises OracleError when it cannot.
    void saveCopy(const QString &path);

    // Whether the file was created by this open (so that its content is still to be made).
    bool isNew() const { return m_isNew; }

    // A user who may log on (CONNECT), as the Demo's and the tests' users are; the password is kept as a
    // salted slow hash made with `workFactor` (PasswordHash).
    void createUser(const QString &name, const QString &password, int workFactor = PasswordHash::DefaultWorkFactor);
    bool userExists(const QString &name) const;
    // Raises ORA-01017 when the user is unknown or the password wrong, ORA-28000 when locked, ORA-01045
    // without CREATE SESSION and ORA-28001 when the password expired, unless `newPassword` replaces
    // it. Notes the logon's time.
    void checkLogon(const QString &name, const QString &password, const QString &newPassword = {});
    // A new password, which ends an expired one.
    void setPassword(const QString &name, const QString &password);
    // Roles: DBA is the one asked for, by the statements that need a system privilege; a role held
    // through another role counts.
    void grantRole(const QString &user, const QString &role);
    bool holdsRole(const QString &user, const QString &role) const;
    // What each user's grants reach; DDL invalidates it.
    AccessRights &accessRights() { return m_accessRights; }

    // `name` is "PROCEDURE", "FUNCTION" or "PACKAGE.ROUTINE"; functions can then be called in SQL too.
    void registerRoutine(const QString &name, const EmulatedRoutine &routine);
    const EmulatedRoutine *routine(const QString &mangledName) const;
    // A supplied package's specification (its types, constants and variables; handlers serve its
    // subprograms) or a supplied schema-level type, by name, owned by SYS: the interpreter compiles it
    // as it compiles a stored package's, without a row in the catalog.
    void registerSuppliedSpecification(const QString &name, const QString &text) { m_suppliedSpecifications.insert(name, text); }
    QString suppliedSpecification(const QString &name) const { return m_suppliedSpecifications.value(name); }

    ScriptedResponses &responses() { return m_responses; }
    StatementJournal &journal() { return m_journal; }
    // The enabled DML triggers by table; DDL invalidates it.
    TriggerCatalog &triggers() { return m_triggers; }
    // What the sessions do and the SQL area, for the V$ views.
    ServerActivity &activity() { return m_activity; }
    ReaderPool &readers() { return m_readers; }
    // The external tables, which the user's statements cannot read or write.
    ExternalTableNames &externalTableNames() { return m_externalTableNames; }
    // DBMS_ALERT's registrations and signals, DBMS_PIPE's messages.
    AlertBoard &alerts() { return m_alerts; }
    PipeBoard &pipes() { return m_pipes; }

    // --- used by sessions, under lock() ---

    // Serialises the use of SQLite and makes `session` the one SQL functions answer for.
    class Lock
    {
    public:
        Lock(EmulatorDatabase &database, EmulatorSession *session);
        // A wait for the lock that `broken()` ends with ORA-01013 (a logon's, which a break reaches
        // before the session exists); on the GUI thread it is the plain lock (SessionGuard::lock).
        Lock(EmulatorDatabase &database, EmulatorSession *session, const std::function<bool()> &broken);
        // Takes the lock only when no other thread holds it, never waiting; owns() says whether it did.
        Lock(EmulatorDatabase &database, EmulatorSession *session, std::try_to_lock_t);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

        bool owns() const { return m_owns; }

    private:
        void enter(EmulatorSession *session);

        EmulatorDatabase &m_database;
        EmulatorSession *m_previous = nullptr;
        bool m_owns = true;
    };

    // Lets go of the lock wholly while it lives, however deep the thread holds it, so that other
    // sessions work while this one waits; takes it back as deep as it was, with `session`'s
    // transaction on the connection again.
    class Release
    {
    public:
        Release(EmulatorDatabase &database, EmulatorSession &session);
        ~Release();
        Release(const Release &) = delete;
        Release &operator=(const Release &) = delete;

    private:
        EmulatorDatabase &m_database;
        EmulatorSession &m_session;
        EmulatorSession *m_active;
        int m_depth;
    };

    // A savepoint around the work of one statement of `sessionId`, undone unless released. Noted
    // with the transaction's savepoints, it stays when the transaction is parked inside the work (a
    // sleep, an autonomous trigger, a debug stop in a trigger) and comes back with it. Begins the
    // session's transaction when none is open.
    class WorkSavepoint
    {
    public:
        WorkSavepoint(EmulatorDatabase &database, int sessionId, const char *name);
        ~WorkSavepoint();
        WorkSavepoint(const WorkSavepoint &) = delete;
        WorkSavepoint &operator=(const WorkSavepoint &) = delete;

        void release();
        // Undoes the work now, e.g. before the error it failed with goes on.
        void rollBack();

    private:
        // Whether it is still there: a COMMIT or ROLLBACK inside the work ended it.
        bool stands() const;
        void end(bool undo);

        EmulatorDatabase &m_database;
        const int m_sessionId;
        const QString m_name;
        qsizetype m_index = 0;
        bool m_ended = false;
    };

    sqlite3 *handle() const { return m_db; }
    // The layers above the database that it and its sessions call back into.
    const StatementRunner &statements() const { return *m_statements; }
    const PlsqlEngine &plsql() const { return *m_plsql; }
    RewriteContext rewriteContext(const QString &schema) const;
    std::optional<QualifiedName> resolveTable(const QString &currentSchema, const QString &schema, const QString &name) const;
    // Resolves a stored program unit or sequence by owner and name, through synonyms.
    std::optional<QualifiedName> resolveObject(const QString &currentSchema, const QString &schema, const QString &name,
                                               const QStringList &types) const;
    qint64 userId(const QString &name) const;
    static qint64 userIdIn(sqlite3 *db, const QString &name);
    // The database's file, which sessions' own connections open.
    const QString &path() const { return m_path; }
    // Whether a plain query of `session` may run on its own connection (ReaderConnection): the
    // database is in WAL mode and the session has no open transaction, whose rows only the shared
    // connection shows it. Asked without the database lock, so another session's call never holds
    // up a read.
    bool readsApart(const EmulatorSession &session) const;

    // Each session's transaction: begun by its first change, ended by its commit or rollback. The
    // connection holds the transaction of one session at a time; the session that runs makes its own
    // resident first (CallScope does), parking the one there.
    void makeResident(int sessionId);
    void beginTransaction(int sessionId);
    void commit(int sessionId);
    void rollback(int sessionId);
    bool inTransaction(int sessionId) const;
    // SET TRANSACTION in the session's resident open transaction: it holds the transaction open,
    // whatever it changed.
    void noteTransactionDeclared(int sessionId);
    // A savepoint (its quoted name) the resident transaction set, and one it rolled back to.
    void noteSavepoint(const QString &quotedName);
    void noteRollbackTo(const QString &quotedName);
    // Runs a call's statement so that a change to a row another session's open transaction changed
    // undoes the statement, waits for that transaction's end and runs it again. Raises ORA-00060 when
    // the wait would close a cycle (or would stop the event loop's thread, which the holder's calls
    // come from), ORA-01013 on a break and ORA-30006 past a WAIT n of lockRows.
    void runWaitingOnLocks(EmulatorSession &session, const std::function<void()> &statement);
    // Within a statement: `touchRows` touches rows without changing them, which locks them for the
    // resident transaction when no other transaction holds one; otherwise raises ORA-00054 under
    // NOWAIT, or leaves the wait to runWaitingOnLocks.
    void lockRows(const std::function<void()> &touchRows, const LockWait &wait);
    // Whether another session's open transaction changed or locked rows of the table (DDL on it
    // fails with ORA-00054).
    bool tableLockedByOthers(int sessionId, const QString &physicalTable);
    // An autonomous transaction's bounds: the session's open transaction is set aside (parked as
    // another session's would be) and comes back after. Returns its key; 0 when none was open.
    int setTransactionAside(int sessionId);
    void resumeTransactionSetAside(int sessionId, int key);
    // What timed waits read; tests stop and advance it.
    DatabaseClock &clock() { return m_clock; }
    const DatabaseClock &clock() const { return m_clock; }
    // The rows the open transaction changed, for autonomous transactions.
    const TransactionUndoLog &undoLog() const { return *m_undoLog; }
    // The session whose transaction is on the connection; 0 when none.
    int transactionOwner() const { return m_transactionOwner; }
    // Wakes every wait (lock waits, sleeps, alerts, pipes) to look again at what it waits for: a
    // session's break or kill, a signal, a message.
    void wakeWaiters();
    // The sessions waiting for another's transaction to end: the holder by waiting session.
    QHash<int, int> lockWaits();
    // Waits as `session`, shown as `wait` (its start set here), until `ready()` holds, the clock reaches `deadline`,
    // a break (ORA-01013) or the session's end by another (its error). `ready` is read with the waits'
    // mutex held; what it reads wakes the waits when it changes (wakeWaiters). The database lock, when
    // this thread holds it, is let go for the wait unless a statement of the connection is stepping.
    // Returns whether `ready()` held.
    bool waitFor(EmulatorSession &session, SessionWait wait, const std::function<bool()> &ready,
                 std::optional<DatabaseClock::Milliseconds> deadline);
    // The open transactions, what they hold, for V$LOCK.
    QList<HeldTransaction> heldTransactions();

    // ALTER SYSTEM KILL SESSION and DISCONNECT SESSION from `by`: the target's transaction rolls back,
    // a wait of it ends, and its next call fails (ORA-00028, ORA-03113). Raises ORA-00027 for `by`
    // itself and ORA-00030 when no session has that SID and serial number.
    enum class SessionEnd { Killed, Disconnected };
    void endSession(const EmulatorSession &by, qint64 sid, qint64 serial, SessionEnd how);

    // Whether the handler of routine `parts` serves a call from `schema`: no stored unit of that name is
    // seen there but a supplied one. A unit of the caller's own schema comes first, as names resolve in Oracle.
    bool handlerServes(const QString &schema, const QStringList &parts) const;

    // How often a stored unit was stored, dropped, invalidated or compiled again: a compiled copy
    // made at another count is stale.
    quint64 unitChangeCount(const QString &owner, const QString &name) const { return m_unitChanges.value(owner + u'.' + name); }
    void noteUnitChanged(const QString &owner, const QString &name)
    {
        ++m_unitChanges[owner + u'.' + name];
        noteCatalogChanged();
    }
    // How often DDL ran or a unit changed: what a session compiled at another count it checks again.
    quint64 catalogChangeCount() const { return m_catalogChanges.load(std::memory_order_acquire); }
    void noteCatalogChanged() { m_catalogChanges.fetch_add(1, std::memory_order_acq_rel); }
    // How much the program may grow while one call runs (ORA-04030 past it); 0 for no bound.
    qint64 callMemoryLimit() const { return m_callMemoryLimit.load(std::memory_order_relaxed); }
    void setCallMemoryLimit(qint64 bytes) { m_callMemoryLimit.store(bytes, std::memory_order_relaxed); }
    // The schema-level types SQL builds values of, by "OWNER.NAME", read again after the catalog
    // changed: the collection types (TYPE ... AS TABLE OF / VARRAY), the object types with their
    // attributes' names (a supertype's first) and methods, and the tables' columns of those types. Under the
    // database lock.
    struct SchemaTypes
    {
        QSet<QString> collections;
        QHash<QString, QString> elementTypes; // a collection type's element type, where that is an object type
        QHash<QString, QStringList> objects;
        QHash<QString, QStringList> methods; // an object type's methods' names, a constructor's the type's own
        QHash<QString, QString> mapMethods;  // an object type's MAP method
        QHash<QString, QString> objectColumns; // "OWNER.TABLE.COLUMN" -> "OWNER.TYPE"
        QHash<QString, QString> collectionColumns; // the same for nested-table and VARRAY columns
    };
    const SchemaTypes &schemaTypes();

    int registerSession(EmulatorSession &session, const QString &user, const QString &program);
    void unregisterSession(int sessionId);

    EmulatorSession *activeSession() const { return m_activeSession; }
    bool breakRequested() const;

    // sqlite3_prepare_v2 for `session`, whose break interrupts SQLite's parse of a large statement
    // as long as no other statement of the connection runs (an interrupt would end those too).
    int prepare(const EmulatorSession &session, const char *sql, int size, sqlite3_stmt **statement, const char **tail);
    // From a session's break, on any thread: interrupts its parse in prepare(), if one runs.
    void interruptPrepare(const EmulatorSession &session);

    // SqlFunctionHost: answers for the session holding the lock.
    QString currentUser() const override;
    qint64 currentUserId() const override;
    QString nlsDateFormat() const override;
    QString nlsTimestampFormat() const override;
    qint64 nextSequenceValue(const QString &schema, const QString &name) override;
    qint64 currentSequenceValue(const QString &schema, const QString &name) override;
    QVariant localTransactionId() const override;
    QVariant userEnvironment(const QString &parameter) const override;
    // SYS_CONTEXT('USERENV', parameter) of `session`, on whichever connection it reads.
    QVariant environmentOf(const EmulatorSession &session, const QString &parameter) const;
    qint64 sessionCallCount(qint64 sid) const override;
    bool currentUserHoldsRole(const QString &role) const override;
    QDateTime currentTime() const override { return m_clock.wallTime(); }
    void countCall(int sessionId);

private:
    // A temporary database lives in a private file removed at close: the write-ahead log, which lets
    // sessions read apart, needs a file.
    enum class Storage { File, Temporary };
    EmulatorDatabase(sqlite3 *db, bool isNew, const QString &path, Storage storage);
    // A new empty file for a temporary database.
    static QString temporaryFile();
    static std::shared_ptr<EmulatorDatabase> openConnection(const QString &location, bool createCatalog, Storage storage);
    void useWriteAheadLog();
    // Installs the statements, the PL/SQL interpreter and the supplied packages.
    static std::shared_ptr<EmulatorDatabase> withUpperLayers(std::shared_ptr<EmulatorDatabase> database);
    void createCatalog(const QString &location);
    void prepareConnection();
    bool hasSchemaObject(const QString &physical) const;
    std::optional<QualifiedName> synonymTarget(const QString &owner, const QString &name) const;
    std::optional<QualifiedName> resolveName(const QString &currentSchema, const QString &schema, const QString &name,
                                             const std::function<bool(const QualifiedName &)> &exists) const;
    QString sequenceKey(const QString &schema, const QString &name) const;
    // Throws when the command fails; the transaction then ends only when SQLite rolled it back (said in
    // the error).
    void endTransaction(const QString &command);
    void transactionEnded();
    // The session's resident transaction changed, locked, marked and signalled nothing.
    bool transactionHoldsNothing(int sessionId) const;
    // Parks the connection's transaction and puts the one kept under `key` there as `sessionId`'s.
    void putOnConnection(int key, int sessionId);
    quint64 transactionEnds();
    enum class WaitEnd { TransactionEnded, Deadlock, TimedOut };
    // Waits, with the database unlocked, until a transaction ends after `seenEnds` or the clock
    // reaches `deadline`; Deadlock, without waiting, when the wait would close a cycle of waits.
    WaitEnd waitForTransactionEnd(EmulatorSession &waiter, int holder, quint64 seenEnds,
                                  std::optional<DatabaseClock::Milliseconds> deadline);
    // Parks the transaction on the connection: what follows is the instance's, no transaction's work
    // (a session's row in emu_sessions), which a rollback or park of that transaction must not undo.
    void clearConnectionOfTransactions();
    // The session a transaction key (a session, or an autonomous transaction's set-aside) belongs to.
    int sessionOfTransaction(int key) const;
    // The database lock, when this thread holds it, let go whole for a wait (unless the wait is inside
    // a step on the connection and `evenWhileStepping` is not set): how often it was taken, to take it
    // again as often.
    int letGoOfLockForWait(bool evenWhileStepping);
    void takeLockBackAfterWait(int depth, EmulatorSession *active, int sessionId);

    sqlite3 *m_db;
    bool m_isNew;
    QString m_path;
    Storage m_storage;
    bool m_readsApart = false; // in WAL mode: sessions' own connections read the last commit
    const StatementRunner *m_statements = nullptr;
    const PlsqlEngine *m_plsql = nullptr;
    mutable QRecursiveMutex m_mutex;
    EmulatorSession *m_activeSession = nullptr;
    QMutex m_prepareMutex; // guards m_preparing against a break from another thread
    const EmulatorSession *m_preparing = nullptr;
    QHash<QString, EmulatedRoutine> m_routines;
    QHash<QString, QString> m_suppliedSpecifications;
    QHash<QString, quint64> m_unitChanges;
    std::atomic<quint64> m_catalogChanges{0};
    std::atomic<qint64> m_callMemoryLimit{512LL << 20};
    SchemaTypes m_schemaTypes;
    std::optional<quint64> m_schemaTypesRead; // the catalog change they were read at
    std::unique_ptr<TransactionUndoLog> m_undoLog;
    ExternalTableNames m_externalTableNames;
    std::unique_ptr<CatalogGuard> m_catalogGuard;
    std::unique_ptr<ParkedTransactions> m_parked;
    QStringList m_savepoints; // of the resident transaction
    QSet<int> m_declaredTransactions; // sessions whose open transaction began with SET TRANSACTION
    int m_statementTransaction = 0; // the session whose transaction runWaitingOnLocks began for its statement
    int m_lockDepth = 0;
    std::atomic<Qt::HANDLE> m_lockThread{nullptr}; // the thread holding the database lock
    // The window whose run the lock's holder serves (SessionGuard), read by the threads it keeps waiting.
    class LockRunHolder
    {
    public:
        void set(const QString &holder)
        {
            const QMutexLocker lock(&m_mutex);
            m_holder = holder;
        }
        QString get() const
        {
            const QMutexLocker lock(&m_mutex);
            return m_holder;
        }

    private:
        mutable QMutex m_mutex;
        QString m_holder;
    };
    LockRunHolder m_lockRunHolder;
    QMutex m_waitMutex; // guards the four below, apart from the database lock that waits release
    QHash<int, EmulatorSession *> m_sessions;
    QHash<int, int> m_waitingFor; // holder by waiting session
    // The thread of each session's latest call; the GUI thread's for a call carried out on its behalf.
    QHash<int, const QThread *> m_callThreads;
    QHash<int, int> m_setAside; // the session by key of a transaction an autonomous one set aside
    int m_setAsideCount = 0;
    LockWait m_statementLockWait; // of the running statement's row locks
    DatabaseClock m_clock;
    quint64 m_transactionEnds = 0;
    QWaitCondition m_waitEvents; // a transaction ended, a break, a kill, a signal or message
    QHash<int, qint64> m_transactionStarts; // by session, on the clock
    QSet<QString> m_publicViews;
    ScriptedResponses m_responses;
    StatementJournal m_journal;
    TriggerCatalog m_triggers;
    mutable AccessRights m_accessRights;
    ServerActivity m_activity;
    ReaderPool m_readers;
    AlertBoard m_alerts;
    PipeBoard m_pipes;
    mutable QMutex m_callCountMutex;
    QHash<qint64, qint64> m_callCounts; // by SID
    QString m_transactionId;
    int m_transactionCount = 0;
    int m_transactionOwner = 0;
    int m_nextSessionId = 1;
};
