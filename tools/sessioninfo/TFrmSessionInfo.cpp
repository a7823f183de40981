#include "tools/sessioninfo/TFrmSessionInfo.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/messages/Messages.h"
#include "core/services/CodeAssistServices.h"
#include "platform/grid/RecordView.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "tools/sessioninfo/SessionInfoQuery.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TFrmSessionInfo::TFrmSessionInfo(OracleSession &session, const QString &sql, QWidget *parent)
    : QDialog(parent)
    , QSessionInfo(&session)
    , DBVertGridEhSessionInfo(new RecordView(this))
{
    setObjectName(QStringLiteral("FrmSessionInfo"));
    setWindowTitle(QStringLiteral("Session Info"));
    QSessionInfo.setSql(sql);
    auto *toolbar = new QToolBar(this);
    tbEditSQLSessionInfo = toolbar->addAction(QStringLiteral("Edit SQL"));
    tbEditSQLSessionInfo->setObjectName(QStringLiteral("tbEditSQLSessionInfo"));
    tbEditSQLSessionInfo->setToolTip(QStringLiteral("Edit SQL Session Info"));
    connect(tbEditSQLSessionInfo, &QAction::triggered, this, &TFrmSessionInfo::tbEditSQLSessionInfoClick);
    DBVertGridEhSessionInfo->setObjectName(QStringLiteral("DBVertGridEhSessionInfo"));
    DBVertGridEhSessionInfo->setDataSet(&QSessionInfo);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(DBVertGridEhSessionInfo, 1);
    resize(460, 520);
}

void TFrmSessionInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    try {
        openQuery();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
    }
}

void TFrmSessionInfo::openQuery()
{
    QSessionInfo.close();
    QSessionInfo.open();
    DBVertGridEhSessionInfo->table().resizeColumnToContents(0);
}

void TFrmSessionInfo::done(int result)
{
    QSessionInfo.close();
    QDialog::done(result);
}

void TFrmSessionInfo::tbEditSQLSessionInfoClick()
{
    const QString shown = QSessionInfo.sql();
    QString text = shown;
    if (!CodeAssist::get().ShowSQLTextEditor(text, false, steUnknown, nullptr, QString()) || text == shown)
        return;
    try {
        OracleQuery check(&DM->OraSessionMain);
        check.setSql(text);
        check.setDescribeOnly(true);
        check.open();
        check.close();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
        return;
    }
    try {
        SaveStringToFile(SessionInfoSqlFile(), text);
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return;
    }
    QSessionInfo.setSql(text);
    try {
        openQuery();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
    }
}

void ShowSessionInfo(OracleSession *session)
{
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowInfoMsg(QStringLiteral("You haven't connected to database"));
        return;
    }
    OracleSession &target = session ? *session : DM->OraSessionMain;
    // The session a run holds answers when the run ends: say so now rather than open an empty dialog.
    if (SessionRuns::instance().isRunning(&target)) {
        ShowErrorMsg(SessionRuns::instance().busyText(&target));
        return;
    }
    TFrmSessionInfo dialog(target, SessionInfoSqlFor(GetOracleVersion()), QApplication::activeWindow());
    dialog.exec();
}
