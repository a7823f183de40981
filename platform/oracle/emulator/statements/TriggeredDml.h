#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/database/TableTriggers.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EmulatorSession;
class PreparedStatement;
class SqliteStatement;

// INSERT, UPDATE or DELETE on a table with enabled triggers: its statement triggers fire around
// it; when row triggers fire on it, its rows change one at a time, each between its BEFORE and
// AFTER row triggers (a BEFORE trigger's changes to :NEW are what is written). On a view, its
// INSTEAD OF triggers fire for each row in place of the change. All of it is one statement: an
// error undoes what it and its triggers changed.
class TriggeredDml
{
public:
    struct Target
    {
        QualifiedName table;
        QString physical;
        DmlEvent event = DmlEvent::Insert;
        bool view = false; // changed only through its INSTEAD OF triggers
    };
    // The table or view the statement changes; nothing when it is not a single-table INSERT, UPDATE
    // or DELETE or the table is unknown (the statement then fails as it stands).
    static std::optional<Target> targetOf(EmulatorSession &session, const QString &sql, const SqlTokens &tokens);

    TriggeredDml(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const Target &target,
                 std::shared_ptr<const TableTriggers> triggers);
    ~TriggeredDml();
    TriggeredDml(const TriggeredDml &) = delete;
    TriggeredDml &operator=(const TriggeredDml &) = delete;

    // Runs it; `asWritten` runs the statement itself when no row trigger fires. Returns the rows processed.
    qint64 run(std::vector<BindValue> &binds, const std::function<qint64()> &asWritten);

private:
    void read(const QString &sql, const SqlTokens &tokens);
    std::vector<const TableTrigger *> firing(TableTrigger::Timing timing, bool eachRow) const;
    // Fires `triggers` with the rows given (null: none); BEFORE row triggers may change `newRow`.
    void fire(const std::vector<const TableTrigger *> &triggers, const QVariantList *oldRow, QVariantList *newRow);
    qint64 insertRows(std::vector<BindValue> &binds);
    qint64 changeRows(std::vector<BindValue> &binds);
    qint64 changeViewRows(std::vector<BindValue> &binds);
    QVariantList readRow(const QVariant &rowid);
    // Writes `values` of the columns in `mask` ('1' each) by an INSERT, or by an UPDATE of `rowid`.
    void write(const QString &mask, const QVariantList &values, const QVariant &rowid);

    EmulatorSession &m_session;
    Target m_target;
    std::shared_ptr<const TableTriggers> m_triggers;
    QString m_targetText;      // the table and alias as written
    QStringList m_setColumns;  // UPDATE: the columns set; INSERT: those given
    QList<int> m_givenIndexes; // INSERT: the table's index of each given column
    QList<bool> m_identity;    // INSERT: by column, whether an identity column (its sequence fills it)
    QHash<QString, QString> m_setExpressions; // UPDATE of a view: each column's new value as written
    std::unique_ptr<PreparedStatement> m_rows;     // INSERT: the rows' values; else their ROWIDs (none on a view) and values
    std::unique_ptr<PreparedStatement> m_change;   // UPDATE, DELETE: one row's change as written
    std::unique_ptr<PreparedStatement> m_read;     // a row's values by ROWID
    std::unique_ptr<SqliteStatement> m_defaultValues; // INSERT: the columns' defaults, drawn for each row
    QHash<QString, std::shared_ptr<PreparedStatement>> m_writes; // by column mask
};
