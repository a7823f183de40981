/*
 * Keeps the column rows of recent table lists in one shared table, where an id in the last field
 * tells the lists apart. Two parallel lists, newest first, map a table list's text to its id, so
 * both must change together. A lookup leaves that order alone; storing a list moves it to the
 * front.
 */
#include "codeassist/completion/SimpleQueryCache.h"

#include "platform/data/MemTable.h"

namespace {

constexpr int kIdField = 4;

} // namespace

SimpleQueryCache::SimpleQueryCache(MemTable &rows, QObject *parent)
    : QObject(parent)
    , m_rows(rows)
{
    // Emptying or closing the table elsewhere removes the rows, so the names and ids that point to
    // them go too.
    connect(&m_rows, &DataSet::rowsReset, this, [this] {
        if (!m_rows.isActive() || m_rows.isEmpty()) {
            m_tables.clear();
            m_ids.clear();
        }
    });
}

int SimpleQueryCache::idOf(const QString &tables) const
{
    const qsizetype at = m_tables.indexOf(tables);
    // Zero can mean "not kept" because ids start at 1.
    return at < 0 ? 0 : m_ids.at(at);
}

bool SimpleQueryCache::appendRowsOf(const QString &tables, MemTable &target) const
{
    const int id = idOf(tables);
    if (id == 0 || !m_rows.isActive())
        return false;
    bool any = false;
    for (int row = 0; row < m_rows.recordCount(); ++row) {
        if (m_rows.valueAt(row, kIdField).toInt() != id)
            continue;
        // The Template value stays null: in the kept rows that position holds the list's id.
        target.appendRow({m_rows.valueAt(row, 0), m_rows.valueAt(row, 1), m_rows.valueAt(row, 2),
                          m_rows.valueAt(row, 3), QVariant()});
        any = true;
    }
    // A list kept with no rows also gives false.
    return any;
}

void SimpleQueryCache::keep(const QString &tables, MemTable &source)
{
    if (!m_rows.isActive())
        return;
    if (const int old = idOf(tables)) {
        dropRowsOf(old);
        // The position is looked up before the name is removed, as the ids have to lose the same
        // entry.
        m_ids.removeAt(m_tables.indexOf(tables));
        m_tables.removeAll(tables);
    }
    // Makes room before adding: with four lists kept, a fifth drops the one at the end.
    while (m_tables.size() >= kKeptLists) {
        dropRowsOf(m_ids.takeLast());
        m_tables.removeLast();
    }
    const int id = m_nextId++;
    for (int row = 0; row < source.recordCount(); ++row)
        m_rows.appendRow({source.valueAt(row, 0), source.valueAt(row, 1), source.valueAt(row, 2),
                          source.valueAt(row, 3), id});
    m_tables.prepend(tables);
    m_ids.prepend(id);
}

void SimpleQueryCache::dropRowsOf(int id)
{
    // Runs backwards so a deletion does not shift the rows still to be checked. Record numbers
    // start at 1, hence row + 1.
    for (int row = m_rows.recordCount() - 1; row >= 0; --row) {
        if (m_rows.valueAt(row, kIdField).toInt() == id) {
            m_rows.setRecNo(row + 1);
            m_rows.deleteRecord();
        }
    }
}
