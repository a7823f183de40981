#pragma once

#include "platform/oracle/query/OracleQuery.h"

#include <QDialog>
#include <QTimer>

class DataGrid;
class QPushButton;

// "Snapshot list": the repository's snapshots of one database and instance, newest first. The query
// runs 300 ms after showing, so that the window is painted first.
class TFrmAWRSnapshotList : public QDialog
{
    Q_OBJECT

public:
    TFrmAWRSnapshotList(qint64 dbid, qint64 instance, QWidget *parent = nullptr);

    // The chosen snapshot id, once closed with OK.
    const QString &snapId() const { return FSnapID; }
    void TimerSnapLoadTimer();
    void bOKClick();

    OracleQuery QSnapshots;
    DataGrid *DBGridEhSnapshots;
    QPushButton *bOK;
    QPushButton *bClose;
    QTimer TimerSnapLoad;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QString FSnapID;
};

// Lets the user pick a snapshot of the database and instance; true, with `snapId` set, on OK. Not
// connected: says so and returns false. Ids that are not whole numbers: an Error.
bool ShowAWRSnapshotsList(const QString &dbid, const QString &instance, QString &snapId, QWidget *parent = nullptr);
