#pragma once

#include "platform/oracle/emulator/database/SessionActivity.h"
#include "platform/oracle/emulator/database/SqlArea.h"
#include "platform/oracle/emulator/sqlite/CallbackTable.h"

#include <QHash>
#include <QMutex>
#include <atomic>
#include <functional>
#include <memory>

class DatabaseClock;
struct sqlite3;

// An open transaction and what it holds, for V$LOCK: its session, local transaction id ("usn.slot.sqn"),
// start on the database clock, and the tables (as SQLite names them) it changed or locked rows of.
struct HeldTransaction
{
    int sid = 0;
    QString id;
    qint64 startMs = 0;
    QStringList tables;
};

// What the database's sessions do, for the V$ views: each session's activity by SID, the SQL area
// and the locks. Its tables (emu_session_activity, emu_sql_area, emu_sql_text, emu_open_cursors,
// emu_session_longops, emu_locks) read it live when a statement reads them.
class ServerActivity
{
public:
    using TransactionSource = std::function<QList<HeldTransaction>()>;

    // Times of waits and locks read `clock`; the open transactions come from `transactions`.
    ServerActivity(const DatabaseClock &clock, TransactionSource transactions);

    // Characters of a statement text per row of the text views.
    static constexpr int TextPieceLength = 64;

    std::shared_ptr<SessionActivity> attach(int sid, qint64 logonMs);
    void detach(int sid);

    SqlArea &sqlArea() { return m_sqlArea; }

    // Keeping the books costs each call a little; a benchmark weighs that against none.
    bool isTracking() const { return m_tracking.load(std::memory_order_relaxed); }
    void setTracking(bool on) { m_tracking = on; }

    void registerTables(sqlite3 *db);

private:
    QHash<int, SessionActivity::Snapshot> snapshots() const;
    CallbackTable::Rows sessionRows() const;
    CallbackTable::Rows sqlAreaRows() const;
    CallbackTable::Rows sqlTextRows() const;
    CallbackTable::Rows openCursorRows() const;
    CallbackTable::Rows longOperationRows() const;
    CallbackTable::Rows lockRows() const;

    const DatabaseClock &m_clock;
    const TransactionSource m_transactions;
    mutable QMutex m_mutex;
    QHash<int, std::shared_ptr<SessionActivity>> m_sessions;
    SqlArea m_sqlArea;
    std::atomic<bool> m_tracking{true};
};
