#pragma once

#include "core/preferences/SettingsTables.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

class QAction;

// The main window's commands, one QAction each, named as the hot-key table and the toolbar refer to
// them. A command runs the handler bound to it; a command without a handler (its subsystem has not
// registered one) stays disabled but visible.
class MainActions : public QObject
{
    Q_OBJECT

public:
    explicit MainActions(QObject *parent = nullptr);

    // The action of the name; raises Error for an unknown name.
    QAction *action(const QString &name) const;
    const QList<QAction *> &all() const { return m_actions; }

    void setHandler(const QString &name, std::function<void()> handler);
    bool hasHandler(const QString &name) const;
    // Enables the action when the condition holds and it has a handler.
    void enable(const QString &name, bool condition);

    // Binds the shortcuts of the hot-key table's rows to the actions of their IDs; rows of other
    // windows (the test window's debugger keys) are left alone, and a row of key 0 clears the shortcut.
    void InitHotKeys(const QList<HotKeyRow> &rows);
    // The action bound to a hot-key ID; null when none is.
    QAction *actionForHotKey(int hotKeyId) const;

private:
    QList<QAction *> m_actions;
    QHash<QString, QAction *> m_byName;
    QHash<int, QAction *> m_byHotKey;
    QHash<QString, std::function<void()>> m_handlers;
};
