#pragma once

#include "platform/oracle/query/OracleQuery.h"

#include <QDialog>

class QAction;
class RecordView;

// "Session Info": one record of facts about a session of the program (user, schema, DBA status, ids,
// client, instance, NLS settings), one line per column. Its query is the user's own once saved.
class TFrmSessionInfo : public QDialog
{
    Q_OBJECT

public:
    TFrmSessionInfo(OracleSession &session, const QString &sql, QWidget *parent = nullptr);

    // Edits the query; a changed text that the server can describe is saved and shown.
    void tbEditSQLSessionInfoClick();

    OracleQuery QSessionInfo;
    RecordView *DBVertGridEhSessionInfo;
    QAction *tbEditSQLSessionInfo;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void openQuery();
    bool m_opened = false;
};

// The dialog for the session (the main session when null), modal; not connected: says so.
void ShowSessionInfo(OracleSession *session);
