#pragma once

#include "shell/windowlist/TColorfulPanelWj.h"

#include <QAbstractListModel>
#include <QList>

class ListedWindowState;

// The window list's entries, one per task window, in the user's order: caption (full or short),
// hint, colour, state indicator, and which entry is the active one. An entry goes when its
// window's state object is destroyed.
class WindowListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IndicatorRole = Qt::UserRole + 1, ActiveRole };

    explicit WindowListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void append(ListedWindowState *window);
    void remove(const ListedWindowState *window);
    int rowOf(const ListedWindowState *window) const;
    ListedWindowState *window(int row) const;

    void moveEntry(int from, int to);
    // Where an entry dragged from `from` lands when the button is released `pointerOffset` pixels
    // below the top of its own rectangle (negative above it): a drop inside its own rectangle
    // keeps the order, a drop on another entry takes that entry's place.
    static int dropRow(int rowCount, int from, int pointerOffset, int rowHeight);

    void SetActivePanel(const ListedWindowState *window);
    ListedWindowState *activeWindow() const;

    bool shortText() const { return m_shortText; }
    void setShortText(bool shortText);

private:
    void entryChanged(const QObject *window);
    void entryDestroyed(const QObject *window);
    int rowOfObject(const QObject *window) const;
    void removeEntry(int row);

    QList<ListedWindowState *> m_windows;
    const QObject *m_active = nullptr;
    bool m_shortText = false;
};
