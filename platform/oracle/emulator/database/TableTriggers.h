#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

// The DML event a statement is.
enum class DmlEvent { Insert, Update, Delete };

// One enabled DML trigger as the dictionary keeps it.
struct TableTrigger
{
    enum Timing { Before, After, InsteadOf, Compound };

    QualifiedName name;
    Timing timing = Before;
    bool eachRow = false;
    bool onInsert = false;
    bool onUpdate = false;
    bool onDelete = false;
    QStringList updateColumns; // UPDATE OF; empty: any update
    QString newName = QStringLiteral("NEW");
    QString oldName = QStringLiteral("OLD");
    QString when;              // the WHEN condition, empty when none
    bool valid = true;
    QualifiedName table;
    QString body;              // from its DECLARE or BEGIN

    bool onEvent(DmlEvent event) const;
    // Whether a statement of `event` setting `columns` (UPDATE) fires it.
    bool firesOn(DmlEvent event, const QStringList &columns) const;
    QString displayName() const { return name.owner + u'.' + name.name; }
};

// The enabled triggers of one table, in the order they fire, and the table's columns.
struct TableTriggers
{
    std::vector<TableTrigger> triggers;
    QStringList columns;
};

// Reads what the dictionary leaves out of a trigger's header as written (from its name on):
// UPDATE OF columns, REFERENCING names, COMPOUND and the table as written (owner empty when not
// written). Returns the offset of its body (DECLARE, BEGIN or CALL), -1 when it has none.
int readTriggerHeader(const QString &text, TableTrigger &trigger);

// A table's columns in order.
QStringList tableColumns(sqlite3 *db, const QualifiedName &table);

// The enabled triggers of every table, read from the dictionary on first use after a change. DML
// asks it for each statement, so that a table without triggers costs one lookup.
class TriggerCatalog
{
public:
    explicit TriggerCatalog(sqlite3 *db) : m_db(db) {}

    // The triggers on the table of that physical name ("OWNER.NAME"); null when it has none enabled.
    std::shared_ptr<const TableTriggers> on(const QString &physicalTable);
    // Trigger or table DDL ran: read again on next use.
    void invalidate()
    {
        m_loaded = false;
        m_tables.clear();
        ++m_generation;
    }
    // Changes with every invalidate(), for caches of what was compiled from the triggers.
    quint64 generation() const { return m_generation; }

private:
    void load();

    sqlite3 *m_db;
    bool m_loaded = false;
    quint64 m_generation = 0;
    QHash<QString, std::shared_ptr<const TableTriggers>> m_tables; // by physical name
};
