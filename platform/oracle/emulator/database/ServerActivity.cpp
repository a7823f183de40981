#include "platform/oracle/emulator/database/ServerActivity.h"

#include "platform/oracle/emulator/database/DatabaseClock.h"

#include <QDateTime>
#include <QtEndian>
#include <array>
#include <cmath>

namespace {

QVariant dateOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms);
}

// The address, hash value, id, start and execution id of a statement: NULLs for none.
QVariantList statementColumns(const std::optional<SessionStatement> &statement)
{
    if (!statement)
        return {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    const SqlIdentity identity = SqlIdentity::of(statement->text);
    return {identity.address, identity.hashValue, identity.sqlId, dateOf(statement->startMs), statement->execId};
}

QVariantList longOperationRow(int sid, const LongOperation &operation, qint64 now)
{
    const qint64 elapsed = (now - operation.startMs) / 1000;
    const QVariant remaining = operation.soFar > 0 && operation.totalWork >= operation.soFar
        ? QVariant(qint64(std::llround(elapsed * (operation.totalWork - operation.soFar) / operation.soFar)))
        : QVariant();
    const QString message = QStringLiteral("%1: %2 %3: %4 out of %5 %6 done")
                                .arg(operation.name, operation.targetDescription, operation.target.toString())
                                .arg(operation.soFar)
                                .arg(operation.totalWork)
                                .arg(operation.units);
    return {sid,
            operation.name,
            operation.target,
            operation.targetDescription,
            operation.soFar,
            operation.totalWork,
            operation.units,
            dateOf(operation.startMs),
            dateOf(operation.lastUpdateMs),
            remaining,
            elapsed,
            operation.context,
            message};
}

QString statusOf(const SessionActivity::Snapshot &session)
{
    if (session.killed)
        return QStringLiteral("KILLED");
    return session.active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
}

// A transaction id "usn.slot.sqn" as its three numbers.
std::array<qint64, 3> transactionNumbers(const QString &id)
{
    const QStringList parts = id.split(u'.');
    return {parts.value(0).toLongLong(), parts.value(1).toLongLong(), parts.value(2).toLongLong()};
}

// An 8-byte address, shown as hex: the session's lock area, the lock's place in it.
QByteArray lockAddress(int area, int sid, qsizetype place)
{
    QByteArray address(8, '\0');
    qToBigEndian(quint32(area + sid), address.data());
    qToBigEndian(quint32(place), address.data() + 4);
    return address;
}

// A lock row: ADDR, KADDR, SID, TYPE, TABLE_NAME, ID1, ID2, LMODE, REQUEST, CTIME, BLOCK, XIDUSN, XIDSLOT, XIDSQN.
QVariantList lockRow(qsizetype place, int sid, const char *type, const QVariant &table, const std::array<qint64, 3> &transaction,
                     int mode, int request, qint64 seconds, bool blocks)
{
    const auto [usn, slot, sqn] = transaction;
    const bool tx = qstrcmp(type, "TX") == 0;
    return {lockAddress(0x5000, sid, place), lockAddress(0x6000, sid, place), sid, QString::fromLatin1(type), table,
            tx ? QVariant(usn * 65536 + slot) : QVariant(), tx ? QVariant(sqn) : QVariant(0), mode, request, seconds, blocks ? 1 : 0,
            usn, slot, sqn};
}

} // namespace

ServerActivity::ServerActivity(const DatabaseClock &clock, TransactionSource transactions)
    : m_clock(clock)
    , m_transactions(std::move(transactions))
{
}

std::shared_ptr<SessionActivity> ServerActivity::attach(int sid, qint64 logonMs)
{
    auto activity = std::make_shared<SessionActivity>(logonMs);
    const QMutexLocker lock(&m_mutex);
    m_sessions.insert(sid, activity);
    return activity;
}

void ServerActivity::detach(int sid)
{
    const QMutexLocker lock(&m_mutex);
    m_sessions.remove(sid);
}

QHash<int, SessionActivity::Snapshot> ServerActivity::snapshots() const
{
    QHash<int, std::shared_ptr<SessionActivity>> sessions;
    {
        const QMutexLocker lock(&m_mutex);
        sessions = m_sessions;
    }
    QHash<int, SessionActivity::Snapshot> result;
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it)
        result.insert(it.key(), it.value()->snapshot());
    return result;
}

CallbackTable::Rows ServerActivity::sessionRows() const
{
    CallbackTable::Rows rows;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 clockNow = m_clock.now().count();
    const auto sessions = snapshots();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        const SessionActivity::Snapshot &session = it.value();
        QVariantList row{it.key(), statusOf(session), session.active && session.current ? session.current->command : 0,
                         (now - session.stateSinceMs) / 1000};
        row += statementColumns(session.current);
        row += statementColumns(session.previous);
        if (session.wait) {
            row += QVariantList{session.wait->event, session.wait->waitClass, (clockNow - session.wait->sinceMs) / 1000,
                                session.wait->holder > 0 ? QVariant(session.wait->holder) : QVariant()};
        } else {
            row += QVariantList{QVariant(), QVariant(), QVariant(), QVariant()};
        }
        rows.append(row);
    }
    return rows;
}

CallbackTable::Rows ServerActivity::sqlAreaRows() const
{
    CallbackTable::Rows rows;
    for (const SqlAreaEntry &entry : m_sqlArea.entries()) {
        rows.append({entry.identity.address, entry.identity.hashValue, entry.identity.sqlId, entry.text.left(1000), entry.text,
                     entry.commandType, entry.parsingSchema, entry.executions, entry.rowsProcessed, entry.elapsedMicros,
                     QDateTime::fromMSecsSinceEpoch(entry.firstLoadMs).toString(QStringLiteral("yyyy-MM-dd/HH:mm:ss")),
                     dateOf(entry.lastActiveMs)});
    }
    return rows;
}

// Each text in pieces, numbered from 0, line breaks kept.
CallbackTable::Rows ServerActivity::sqlTextRows() const
{
    CallbackTable::Rows rows;
    for (const SqlAreaEntry &entry : m_sqlArea.entries()) {
        for (qsizetype at = 0, piece = 0; at < entry.text.size(); at += TextPieceLength, ++piece)
            rows.append({entry.identity.address, entry.identity.hashValue, entry.identity.sqlId, entry.commandType, piece,
                         entry.text.mid(at, TextPieceLength)});
    }
    return rows;
}

CallbackTable::Rows ServerActivity::openCursorRows() const
{
    CallbackTable::Rows rows;
    const auto sessions = snapshots();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        for (const QString &text : it.value().openCursors) {
            const SqlIdentity identity = SqlIdentity::of(text);
            rows.append({it.key(), identity.address, identity.hashValue, identity.sqlId, text.left(60)});
        }
    }
    return rows;
}

CallbackTable::Rows ServerActivity::longOperationRows() const
{
    CallbackTable::Rows rows;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto sessions = snapshots();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        for (const LongOperation &operation : it.value().longOperations)
            rows.append(longOperationRow(it.key(), operation, now));
    }
    return rows;
}

// Each open transaction holds its TX lock (exclusive) and a TM lock (row exclusive) per table it
// changed or locked rows of; a session waiting for a row asks for the holder's TX, which then blocks.
CallbackTable::Rows ServerActivity::lockRows() const
{
    const QList<HeldTransaction> transactions = m_transactions();
    const auto sessions = snapshots();
    const qint64 clockNow = m_clock.now().count();
    QHash<int, const HeldTransaction *> bySession;
    for (const HeldTransaction &transaction : transactions)
        bySession.insert(transaction.sid, &transaction);
    QHash<int, int> waitedFor; // waiters by holder
    for (const SessionActivity::Snapshot &session : sessions) {
        if (session.wait && bySession.contains(session.wait->holder))
            ++waitedFor[session.wait->holder];
    }
    CallbackTable::Rows rows;
    for (const HeldTransaction &transaction : transactions) {
        const auto numbers = transactionNumbers(transaction.id);
        const qint64 seconds = (clockNow - transaction.startMs) / 1000;
        for (const QString &table : transaction.tables)
            rows.append(lockRow(rows.size(), transaction.sid, "TM", table, numbers, 3, 0, seconds, false));
        rows.append(lockRow(rows.size(), transaction.sid, "TX", QVariant(), numbers, 6, 0, seconds, waitedFor.contains(transaction.sid)));
    }
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        const std::optional<SessionWait> &wait = it.value().wait;
        if (!wait || !bySession.contains(wait->holder))
            continue;
        rows.append(lockRow(rows.size(), it.key(), "TX", QVariant(), transactionNumbers(bySession.value(wait->holder)->id), 0, 6,
                            (clockNow - wait->sinceMs) / 1000, false));
    }
    return rows;
}

void ServerActivity::registerTables(sqlite3 *db)
{
    CallbackTable::registerTable(db, "emu_session_activity",
                                 {"SID INTEGER", "STATUS VARCHAR2(8)", "COMMAND NUMBER", "LAST_CALL_ET NUMBER", "SQL_ADDRESS RAW(8)",
                                  "SQL_HASH_VALUE NUMBER", "SQL_ID VARCHAR2(13)", "SQL_EXEC_START DATE", "SQL_EXEC_ID NUMBER",
                                  "PREV_SQL_ADDR RAW(8)", "PREV_HASH_VALUE NUMBER", "PREV_SQL_ID VARCHAR2(13)", "PREV_EXEC_START DATE",
                                  "PREV_EXEC_ID NUMBER", "EVENT VARCHAR2(64)", "WAIT_CLASS VARCHAR2(64)", "SECONDS_IN_WAIT NUMBER",
                                  "BLOCKING_SESSION NUMBER"},
                                 [this] { return sessionRows(); });
    CallbackTable::registerTable(db, "emu_sql_area",
                                 {"ADDRESS RAW(8)", "HASH_VALUE NUMBER", "SQL_ID VARCHAR2(13)", "SQL_TEXT VARCHAR2(1000)", "SQL_FULLTEXT CLOB",
                                  "COMMAND_TYPE NUMBER", "PARSING_SCHEMA_NAME VARCHAR2(128)", "EXECUTIONS NUMBER", "ROWS_PROCESSED NUMBER",
                                  "ELAPSED_TIME NUMBER", "FIRST_LOAD_TIME VARCHAR2(19)", "LAST_ACTIVE_TIME DATE"},
                                 [this] { return sqlAreaRows(); });
    CallbackTable::registerTable(db, "emu_sql_text",
                                 {"ADDRESS RAW(8)", "HASH_VALUE NUMBER", "SQL_ID VARCHAR2(13)", "COMMAND_TYPE NUMBER", "PIECE NUMBER",
                                  "SQL_TEXT VARCHAR2(64)"},
                                 [this] { return sqlTextRows(); });
    CallbackTable::registerTable(db, "emu_open_cursors",
                                 {"SID INTEGER", "ADDRESS RAW(8)", "HASH_VALUE NUMBER", "SQL_ID VARCHAR2(13)", "SQL_TEXT VARCHAR2(60)"},
                                 [this] { return openCursorRows(); });
    CallbackTable::registerTable(db, "emu_session_longops",
                                 {"SID INTEGER", "OPNAME VARCHAR2(64)", "TARGET VARCHAR2(64)", "TARGET_DESC VARCHAR2(32)", "SOFAR NUMBER",
                                  "TOTALWORK NUMBER", "UNITS VARCHAR2(32)", "START_TIME DATE", "LAST_UPDATE_TIME DATE",
                                  "TIME_REMAINING NUMBER", "ELAPSED_SECONDS NUMBER", "CONTEXT NUMBER", "MESSAGE VARCHAR2(512)"},
                                 [this] { return longOperationRows(); });
    CallbackTable::registerTable(db, "emu_locks",
                                 {"ADDR RAW(8)", "KADDR RAW(8)", "SID INTEGER", "TYPE VARCHAR2(2)", "TABLE_NAME TEXT", "ID1 NUMBER", "ID2 NUMBER", "LMODE NUMBER",
                                  "REQUEST NUMBER", "CTIME NUMBER", "BLOCK NUMBER", "XIDUSN NUMBER", "XIDSLOT NUMBER", "XIDSQN NUMBER"},
                                 [this] { return lockRows(); });
}
