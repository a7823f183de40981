#pragma once

#include "shell/mainwindow/SessionCommandTexts.h"
#include "shell/mainwindow/SessionCommands.h"

#include <QObject>

class QAction;
class QMenu;
class TFrmMain;

// The Session menu's Alter Session, SQL Trace, Edition and Session Info entries and the DBA menu's
// Alter System sub-menu, on the session commands.
class SessionMenus : public QObject, private SessionCommandHost
{
    Q_OBJECT

public:
    SessionMenus(TFrmMain &main, QMenu &sessionMenu, QAction &alterSystem);

    SessionCommands &commands() { return m_commands; }

private:
    TaskWindow *activeTaskWindow() const override;
    QList<TaskWindow *> taskWindows() const override;
    std::optional<QString> InputQuery(const QString &caption, const QString &prompt, const QString &value) override;
    void editionChanged() override;

    void addCommands(QMenu &root, std::span<const FixedCommand> commands);
    // The sub-menu at `path` ("Advise/Commit" gives "Advise") below `root`, made on first use.
    QMenu *menuFor(QMenu &root, const QString &path);
    void fillCurrentSchemas(QMenu &menu);
    void fillEditions(QMenu &menu);
    void updateSessionMenu();

    TFrmMain &m_main;
    SessionCommands m_commands{*this};
    QMenu *m_sqlTrace = nullptr;
    QAction *m_sqlTraceToggle = nullptr;
    QMenu *m_edition = nullptr;
    QAction *m_sessionInfo = nullptr;
};
