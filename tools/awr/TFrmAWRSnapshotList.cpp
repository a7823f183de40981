/*
 * Shows a modal picker of AWR snapshots and hands the chosen snapshot id back as text.
 * ShowAWRSnapshotsList checks the connection, turns the two ids into numbers and runs the dialog;
 * the constructor binds those numbers into the query but does not open it. Showing the dialog
 * starts a timer, whose handler opens the query once the main session is free and selects the
 * first row. OK, a double click and activating a row all end in bOKClick, which stores the id
 * before the dialog closes, since closing also closes the query.
 */
#include "tools/awr/TFrmAWRSnapshotList.h"

#include "core/controls/GridHelpers.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridSearchPanel.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/TDM.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAWRSnapshotList::TFrmAWRSnapshotList(qint64 dbid, qint64 instance, QWidget *parent)
    : QDialog(parent)
    , QSnapshots(DM ? &DM->OraSessionMain : nullptr)
    , DBGridEhSnapshots(new DataGrid(this))
    , bOK(new QPushButton(QStringLiteral("OK"), this))
    , bClose(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("FrmAWRSnapshotList"));
    setWindowTitle(QStringLiteral("Snapshot list"));
    // snap_id has to stay the first column: bOKClick reads the chosen id from column 0. With the
    // descending order, the row selected after loading is the newest snapshot.
    QSnapshots.setSql(QStringLiteral("select snap_id, startup_time, begin_interval_time, end_interval_time "
                                     "from DBA_HIST_SNAPSHOT where dbid = :dbid and INSTANCE_NUMBER = :InstNum "
                                     "order by snap_id desc"));
    QSnapshots.setFetchAll(true);
    QSnapshots.setFetchRows(1000);
    for (const auto &[name, value] : {std::pair{"dbid", dbid}, std::pair{"InstNum", instance}}) {
        BindValue &bind = QSnapshots.paramByName(QString::fromLatin1(name));
        bind.type = OracleType::Int64;
        bind.value = value;
    }
    DBGridEhSnapshots->setObjectName(QStringLiteral("DBGridEhSnapshots"));
    DBGridEhSnapshots->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEhSnapshots->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEhSnapshots->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEhSnapshots->setDataSet(&QSnapshots);
    bOK->setObjectName(QStringLiteral("bOK"));
    bClose->setObjectName(QStringLiteral("bClose"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOK);
    buttons->addWidget(bClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new GridSearchPanel(*DBGridEhSnapshots, this));
    layout->addWidget(DBGridEhSnapshots, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    TimerSnapLoad.setSingleShot(true);
    TimerSnapLoad.setInterval(300);
    connect(&TimerSnapLoad, &QTimer::timeout, this, &TFrmAWRSnapshotList::TimerSnapLoadTimer);
    connect(bOK, &QPushButton::clicked, this, &TFrmAWRSnapshotList::bOKClick);
    connect(bClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double click can raise both doubleClicked and activated. The second call has no effect:
    // accept() has gone through done(), which closed the query, so bOKClick returns at its
    // isActive test.
    connect(DBGridEhSnapshots, &QAbstractItemView::doubleClicked, this, &TFrmAWRSnapshotList::bOKClick);
    connect(DBGridEhSnapshots, &QAbstractItemView::activated, this, &TFrmAWRSnapshotList::bOKClick);
}

void TFrmAWRSnapshotList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    StartLoadingEx(*DBGridEhSnapshots, QStringLiteral("Loading..."));
    TimerSnapLoad.start();
}

void TFrmAWRSnapshotList::TimerSnapLoadTimer()
{
    TimerSnapLoad.stop();
    // Behind a run on the main session the list loads when the run has ended.
    SessionRuns::instance().whenFree(&DM->OraSessionMain, this, [this] {
        try {
            QSnapshots.close();
            QSnapshots.open();
        } catch (const OracleError &error) {
            ShowErrorMsg(error.message());
        }
        // Runs after a failed open as well, so the grid does not stay in its loading state once
        // the error has been shown.
        EndLoadingEx(*DBGridEhSnapshots);
        if (!QSnapshots.isEmpty())
            DBGridEhSnapshots->setCurrentIndex(DBGridEhSnapshots->model()->index(0, 0));
    });
}

void TFrmAWRSnapshotList::bOKClick()
{
    const int record = DBGridEhSnapshots->currentRecord();
    if (!QSnapshots.isActive() || QSnapshots.isEmpty() || record < 0)
        return;
    // Read before accept(), which reaches done() and closes the query that valueAt reads from.
    FSnapID = QSnapshots.valueAt(record, 0).toString();
    accept();
}

// OK, Close and Escape all pass through here. Stopping the timer keeps a dialog closed within its
// first 300 ms from opening the query afterwards.
void TFrmAWRSnapshotList::done(int result)
{
    TimerSnapLoad.stop();
    QSnapshots.close();
    QDialog::done(result);
}

bool ShowAWRSnapshotsList(const QString &dbid, const QString &instance, QString &snapId, QWidget *parent)
{
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowInfoMsg(QStringLiteral("You haven't connected to database"));
        return false;
    }
    bool dbidRead = false;
    bool instanceRead = false;
    const qint64 dbidValue = dbid.trimmed().toLongLong(&dbidRead);
    const qint64 instanceValue = instance.trimmed().toLongLong(&instanceRead);
    // When both ids are unreadable the message quotes dbid; with dbid "12" and instance "x" it
    // quotes 'x'.
    if (!dbidRead || !instanceRead)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(dbidRead ? instance : dbid));
    TFrmAWRSnapshotList picker(dbidValue, instanceValue, parent);
    if (picker.exec() != QDialog::Accepted)
        return false;
    snapId = picker.snapId();
    return true;
}
