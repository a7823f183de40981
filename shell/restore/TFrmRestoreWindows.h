#pragma once

#include "shell/dialogs/TBaseForm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
struct SessionBackup;

// "Restore Last Session": offered at start when the program ended without closing its session. It
// lists the saved windows and may restore the session's connection first.
class TFrmRestoreWindows : public TBaseForm
{
    Q_OBJECT

public:
    // connectionCaption: "user@database" of the session's stored connection, empty for none;
    // logOn: logs on with it; false when the logon failed (the dialog stays open).
    TFrmRestoreWindows(const SessionBackup &backup, const QString &connectionCaption, std::function<bool()> logOn,
                       QWidget *parent = nullptr);

    QLabel *LDateTime;
    QListWidget *LBWindows;
    QCheckBox *CBRestoreConnection;
    QPushButton *btnRestore;
    QPushButton *btnClose;

protected:
    void reject() override;

private:
    void btnRestoreClick();

    std::function<bool()> m_connect;
};
