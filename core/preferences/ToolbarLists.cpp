/*
 * Keeps two caption lists and moves entries between them by row number, without knowing any
 * widget. Captions that return to the available list go through makeAvailable, which keeps the
 * order and drops separators. Edits set m_changed and nothing here clears it, so a newly built
 * object is the way back to unchanged.
 */
#include "core/preferences/ToolbarLists.h"

#include <algorithm>

namespace {

const QString kSeparatorCaption = QStringLiteral("Separator");

// Highest row first and without duplicates, so a removal never shifts a row that is still to be
// removed: {1, 3, 3} gives 3, 1.
QList<qsizetype> descending(QList<qsizetype> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

ToolbarLists::ToolbarLists(QStringList available, QStringList selected)
    : m_available(std::move(available)), m_selected(std::move(selected))
{
}

void ToolbarLists::makeAvailable(const QString &caption)
{
    if (caption == kSeparatorCaption)
        return;
    // The available list is shown sorted, so its rows stay in that order.
    const auto before = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    // The binary search needs m_available to be in this same order already; the constructor does
    // not sort it.
    m_available.insert(std::upper_bound(m_available.begin(), m_available.end(), caption, before), caption);
}

void ToolbarLists::add(const QList<qsizetype> &availableRows)
{
    // Row numbers refer to the lists before the edit, so the captions are copied in list order
    // first and the rows removed afterwards.
    QList<qsizetype> rows = availableRows;
    std::sort(rows.begin(), rows.end());
    for (qsizetype row : rows)
        m_selected.append(m_available.at(row));
    for (qsizetype row : descending(availableRows))
        m_available.removeAt(row);
    m_changed = true;
}

void ToolbarLists::remove(const QList<qsizetype> &selectedRows)
{
    QList<qsizetype> rows = selectedRows;
    std::sort(rows.begin(), rows.end());
    for (qsizetype row : rows)
        makeAvailable(m_selected.at(row));
    for (qsizetype row : descending(selectedRows))
        m_selected.removeAt(row);
    m_changed = true;
}

void ToolbarLists::addAll()
{
    m_selected += m_available;
    m_available.clear();
    m_changed = true;
}

void ToolbarLists::removeAll()
{
    for (const QString &caption : std::as_const(m_selected))
        makeAvailable(caption);
    m_selected.clear();
    m_changed = true;
}

void ToolbarLists::addSeparator()
{
    m_selected.append(kSeparatorCaption);
    m_changed = true;
}

qsizetype ToolbarLists::search(const QStringList &captions, const QList<qsizetype> &selectedRows, const QString &text)
{
    const QString wanted = text.toUpper();
    qsizetype start = 0;
    // With four rows and row 1 selected, the search visits 2, 3, 0, 1, so the selected row itself
    // comes last.
    for (qsizetype row = 0; row + 1 < captions.size(); ++row) {
        if (selectedRows.contains(row)) {
            start = row + 1;
            break;
        }
    }
    const auto matches = [&](qsizetype row) { return captions.at(row).toUpper().contains(wanted); };
    for (qsizetype row = start; row < captions.size(); ++row) {
        if (matches(row))
            return row;
    }
    if (captions.size() >= 2) {
        for (qsizetype row = 0; row < start; ++row) {
            if (matches(row))
                return row;
        }
    }
    return -1;
}

bool ToolbarLists::drop(List source, qsizetype sourceRow, List target, qsizetype dropRow)
{
    if (source == List::Available && target == List::Available)
        return false;
    QStringList &from = list(source);
    QStringList &to = list(target);
    if (sourceRow < 0 || sourceRow >= from.size())
        return false;
    // Within a list of four, -1 becomes 3 and the item moves to the end; an empty target gives 0.
    if (dropRow < 0 || dropRow >= to.size())
        dropRow = std::max<qsizetype>(0, to.size() - 1);
    if (source == target) {
        from.move(sourceRow, dropRow);
    } else {
        const QString caption = from.takeAt(sourceRow);
        // The sorted list picks its own place, so dropRow has no effect here, and a separator just
        // disappears.
        if (target == List::Available)
            makeAvailable(caption);
        else
            to.insert(dropRow, caption);
    }
    m_changed = true;
    return true;
}
