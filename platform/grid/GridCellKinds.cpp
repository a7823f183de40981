/*
 * Translates between the text a data set stores and the text a grid cell shows, column by column.
 * A column holds at most one kind at a time, because each setter of a kind goes through clearKind
 * first; read-only marks and the background hook are kept apart from this. Fixed lists answer from
 * their own strings, while a lookup list is rebuilt from its table on each call.
 */
#include "platform/grid/GridCellKinds.h"

#include "platform/data/DataSet.h"

QString PickList::shownOf(const QString &stored) const
{
    if (!keyed())
        return stored;
    // The first match wins, so a repeated key shows its first item. With keys YES, NO and items
    // Yes, No, stored NO is found at 1 and shows No; a key past the end of the items shows as
    // stored.
    const qsizetype at = keys.indexOf(stored);
    return at >= 0 && at < items.size() ? items.at(at) : stored;
}

QString PickList::storedOf(const QString &shown) const
{
    if (!keyed())
        return shown;
    const qsizetype at = items.indexOf(shown);
    return at >= 0 && at < keys.size() ? keys.at(at) : shown;
}

PickList LookupList::pickList() const
{
    PickList list;
    // No table, an inactive one or a missing field gives an empty list, which is not keyed, so
    // shownOf then returns stored texts unchanged.
    if (!table || !table->isActive())
        return list;
    const Field *keyOf = table->findField(keyField);
    const Field *shownOf = table->findField(listField);
    if (!keyOf || !shownOf)
        return list;
    const int key = keyOf->index();
    const int shown = shownOf->index();
    for (int record = 0; record < table->recordCount(); ++record) {
        list.keys.append(table->valueAt(record, key).toString());
        list.items.append(table->valueAt(record, shown).toString());
    }
    return list;
}

void GridCellKinds::setCheckBox(int column, const CheckBoxValues &values)
{
    clearKind(column);
    m_checkBoxes.insert(column, values);
}

void GridCellKinds::setPickList(int column, const PickList &list)
{
    clearKind(column);
    m_pickLists.insert(column, list);
}

void GridCellKinds::setLookupList(int column, const LookupList &lookup)
{
    clearKind(column);
    m_lookups.insert(column, lookup);
}

void GridCellKinds::setCellText(int column, CellText text)
{
    clearKind(column);
    m_texts.insert(column, std::move(text));
}

void GridCellKinds::clearKind(int column)
{
    m_texts.remove(column);
    m_checkBoxes.remove(column);
    m_pickLists.remove(column);
    m_lookups.remove(column);
}

void GridCellKinds::setReadOnly(int column, bool readOnly)
{
    if (readOnly)
        m_readOnly.insert(column);
    else
        m_readOnly.remove(column);
}

const CheckBoxValues *GridCellKinds::checkBox(int column) const
{
    const auto found = m_checkBoxes.constFind(column);
    // Points into the hash, so it stays valid only until the check boxes change.
    return found == m_checkBoxes.cend() ? nullptr : &*found;
}

std::optional<PickList> GridCellKinds::pickList(int column) const
{
    if (const auto found = m_pickLists.constFind(column); found != m_pickLists.cend())
        return *found;
    if (const auto found = m_lookups.constFind(column); found != m_lookups.cend())
        return found->pickList();
    return std::nullopt;
}

QBrush GridCellKinds::background(int record, int column) const
{
    return m_background ? m_background(record, column) : QBrush();
}

QString GridCellKinds::shownText(int column, const QString &stored) const
{
    if (const auto found = m_texts.constFind(column); found != m_texts.cend())
        return (*found)(stored);
    if (const auto found = m_pickLists.constFind(column); found != m_pickLists.cend())
        return found->shownOf(stored);
    if (const auto found = m_lookups.constFind(column); found != m_lookups.cend())
        return found->pickList().shownOf(stored);
    return stored;
}
