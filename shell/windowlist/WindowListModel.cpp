/*
 * Keeps the ordered list of window states and tells attached views about every insertion, removal,
 * move and change. The state objects are not owned: each one's changed signal refreshes its row,
 * and its destroyed signal removes it. The active entry is held as a plain object address and
 * turned back into a row by searching the list, so moving entries needs no bookkeeping for it.
 */
#include "shell/windowlist/WindowListModel.h"

#include "shell/windowlist/ListedWindowState.h"

#include <algorithm>

WindowListModel::WindowListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int WindowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_windows.size());
}

QVariant WindowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ListedWindowState &window = *m_windows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m_shortText ? window.captionShort() : window.captionFull();
    case Qt::ToolTipRole:
        return window.hint();
    case Qt::BackgroundRole:
        // An unset colour becomes an empty variant, which the delegate reads as "use the button
        // face".
        return window.panelColor().isValid() ? QVariant(window.panelColor()) : QVariant();
    case IndicatorRole:
        return QVariant::fromValue(window.indicator());
    case ActiveRole:
        return m_active == &window;
    default:
        return {};
    }
}

void WindowListModel::append(ListedWindowState *window)
{
    // A second append of the same window is ignored, so its signals are never connected twice. The
    // pointer must not be null, since data() dereferences it.
    if (rowOf(window) >= 0)
        return;
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_windows.append(window);
    endInsertRows();
    connect(window, &ListedWindowState::changed, this, [this, window] { entryChanged(window); });
    connect(window, &QObject::destroyed, this, &WindowListModel::entryDestroyed);
}

void WindowListModel::remove(const ListedWindowState *window)
{
    const int row = rowOf(window);
    if (row < 0)
        return;
    // Both connections made in append() are cut here; otherwise a window removed and appended
    // again would report each change twice.
    disconnect(m_windows.at(row), nullptr, this, nullptr);
    removeEntry(row);
}

void WindowListModel::removeEntry(int row)
{
    beginRemoveRows({}, row, row);
    // Cleared with the entry, so that a later object allocated at the same address is not taken
    // for the active one.
    if (m_active == m_windows.at(row))
        m_active = nullptr;
    m_windows.removeAt(row);
    endRemoveRows();
}

int WindowListModel::rowOf(const ListedWindowState *window) const
{
    return rowOfObject(window);
}

int WindowListModel::rowOfObject(const QObject *window) const
{
    // Only addresses are compared and no entry is dereferenced, which entryDestroyed() depends on.
    const auto found = std::find_if(m_windows.cbegin(), m_windows.cend(),
                                    [window](const ListedWindowState *entry) { return entry == window; });
    return found == m_windows.cend() ? -1 : static_cast<int>(found - m_windows.cbegin());
}

ListedWindowState *WindowListModel::window(int row) const
{
    return row >= 0 && row < rowCount() ? m_windows.at(row) : nullptr;
}

void WindowListModel::moveEntry(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount())
        return;
    // Qt names the destination as the row before which the entry goes, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // QList::move() takes the final position, unlike the call above: moving row 1 to row 3
    // announces 4 but passes 3 here.
    m_windows.move(from, to);
    endMoveRows();
}

int WindowListModel::dropRow(int rowCount, int from, int pointerOffset, int rowHeight)
{
    // A negative offset is lowered by one row height so that any point on an entry above counts as
    // that entry. With height 22, row 3 released at offset -10 gives 66 - 10 - 22 = 34; the tops 0
    // and 22 lie at or before it, so the result is row 2. Row 1 released at offset 50 gives 72,
    // passing the tops 0, 44 and 66, so the result is row 3.
    const int droppedTop = from * rowHeight + pointerOffset - (pointerOffset < 0 ? rowHeight : 0);
    int row = 0;
    for (int other = 0; other < rowCount; ++other) {
        if (other != from && other * rowHeight <= droppedTop)
            ++row;
    }
    return row;
}

void WindowListModel::SetActivePanel(const ListedWindowState *window)
{
    // The old row is looked up before m_active changes, since both the entry losing the mark and
    // the one gaining it need repainting. A null or unlisted window leaves no entry active.
    const int previous = rowOfObject(m_active);
    m_active = rowOf(window) >= 0 ? window : nullptr;
    for (const int row : {previous, rowOf(window)}) {
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {ActiveRole});
    }
}

ListedWindowState *WindowListModel::activeWindow() const
{
    return window(rowOfObject(m_active));
}

void WindowListModel::setShortText(bool shortText)
{
    if (shortText == m_shortText)
        return;
    m_shortText = shortText;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

void WindowListModel::entryChanged(const QObject *window)
{
    const int row = rowOfObject(window);
    // No roles are named, which tells views that any of them may have changed.
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
}

// The state object is half destroyed by now: it is found by its address only.
void WindowListModel::entryDestroyed(const QObject *window)
{
    if (const int row = rowOfObject(window); row >= 0)
        removeEntry(row);
}
