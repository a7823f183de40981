#include "tools/awr/TFrmAWRReport.h"

#include "core/desktop/DesktopShell.h"
#include "core/errors/Error.h"
#include "core/files/TempDir.h"
#include "core/files/TextFile.h"
#include "core/messages/Messages.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/datamodules/TDM.h"
#include "tools/awr/TFrmAWRSnapshotList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

namespace {

QLineEdit *digitField(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    return field;
}

} // namespace

TFrmAWRReport::TFrmAWRReport(QWidget *parent)
    : QDialog(parent)
    , EDBID(digitField(this, "EDBID"))
    , EInstNum(digitField(this, "EInstNum"))
    , EBeginSnap(digitField(this, "EBeginSnap"))
    , EEndSnap(digitField(this, "EEndSnap"))
    , RBHTML(new QRadioButton(QStringLiteral("HTML"), this))
    , RBTXT(new QRadioButton(QStringLiteral("TXT"), this))
    , CBOpenReport(new QCheckBox(QStringLiteral("Open report"), this))
    , SBRunReport(new QPushButton(QStringLiteral("Run report"), this))
    , SBClose(new QPushButton(QStringLiteral("Close"), this))
    , SBShowFile(new QPushButton(QStringLiteral("Show File"), this))
    , LabelPleaseWait(new QLabel(QStringLiteral("PLEASE WAIT ..."), this))
{
    setObjectName(QStringLiteral("FrmAWRReport"));
    setWindowTitle(QStringLiteral("AWR report"));
    RBHTML->setChecked(true);
    CBOpenReport->setChecked(true);
    SBShowFile->hide();
    LabelPleaseWait->hide();
    LabelPleaseWait->setObjectName(QStringLiteral("LabelPleaseWait"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("DB ID"), EDBID);
    form->addRow(QStringLiteral("Instance number"), EInstNum);
    const auto snapshotRow = [this, form](QLineEdit *field, const QString &label, const QString &dateCaption) {
        QAction *pick = field->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        pick->setToolTip(QStringLiteral("..."));
        connect(pick, &QAction::triggered, this, [this, field] { pickSnapshot(*field); });
        auto *row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(new QLabel(dateCaption, this));
        form->addRow(label, row);
    };
    snapshotRow(EBeginSnap, QStringLiteral("Begin Shapshot"), QStringLiteral("Begin Date Time"));
    snapshotRow(EEndSnap, QStringLiteral("End Shapshot"), QStringLiteral("End Date Time"));
    auto *format = new QHBoxLayout;
    format->addWidget(RBHTML);
    format->addWidget(RBTXT);
    format->addStretch(1);
    form->addRow(QStringLiteral("Format"), format);
    form->addRow(QString(), CBOpenReport);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SBRunReport);
    buttons->addWidget(SBShowFile);
    buttons->addStretch(1);
    buttons->addWidget(SBClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LabelPleaseWait);
    layout->addLayout(buttons);

    connect(SBRunReport, &QPushButton::clicked, this, &TFrmAWRReport::SBRunReportClick);
    connect(SBShowFile, &QPushButton::clicked, this, &TFrmAWRReport::SBShowFileClick);
    connect(SBClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_report, &QFutureWatcherBase::finished, this, [this] { reportRead(m_report.result()); });
    EBeginSnap->setFocus();
}

TFrmAWRReport::~TFrmAWRReport()
{
    // The worker keeps its own query; its result is dropped with the watcher.
    m_report.disconnect(this);
}

void TFrmAWRReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_idsRead)
        return;
    m_idsRead = true;
    EBeginSnap->setFocus();
    // Behind a run on the main session the ids are read when the run has ended.
    SessionRuns::instance().whenFree(&DM->OraSessionMain, this, [this] { readDatabaseIds(); });
}

void TFrmAWRReport::readDatabaseIds()
{
    OracleQuery query(&DM->OraSessionMain);
    const QString dbidSql = QStringLiteral("select DBID from v$database");
    try {
        query.setSql(dbidSql);
        query.open();
        if (!query.isEmpty())
            EDBID->setText(query.value(0).toString());
        query.close();
    } catch (const OracleError &error) {
        ShowErrorMsg(dbidSql + QStringLiteral("\n\n") + error.message());
        return;
    }
    try {
        QString sql = QStringLiteral("select DBID, INSTANCE_NUMBER from sys.DBA_HIST_SNAPSHOT where rownum = 1");
        if (!EDBID->text().isEmpty())
            sql += QStringLiteral(" and dbid = :dbid");
        query.setSql(sql);
        if (!EDBID->text().isEmpty()) {
            BindValue &bind = query.paramByName(QStringLiteral("dbid"));
            bind.type = OracleType::Int64;
            bind.value = EDBID->text().toLongLong();
        }
        query.open();
        if (!query.isEmpty()) {
            EDBID->setText(query.value(0).toString());
            EInstNum->setText(query.value(1).toString());
        }
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
    }
}

AwrReportRequest TFrmAWRReport::request() const
{
    return {EDBID->text(), EInstNum->text(), EBeginSnap->text(), EEndSnap->text(), RBHTML->isChecked()};
}

void TFrmAWRReport::pickSnapshot(QLineEdit &field)
{
    QString snapId = field.text();
    if (ShowAWRSnapshotsList(EDBID->text(), EInstNum->text(), snapId, this))
        field.setText(snapId);
}

void TFrmAWRReport::SBRunReportClick()
{
    if (isRunning())
        return;
    const AwrReportRequest report = request();
    if (const std::optional<QString> empty = report.emptyFieldMessage()) {
        ShowErrorMsg(*empty);
        for (QLineEdit *field : {EDBID, EInstNum, EBeginSnap, EEndSnap})
            if (field->text().trimmed().isEmpty()) {
                field->setFocus();
                break;
            }
        return;
    }
    LabelPleaseWait->setText(QStringLiteral("PLEASE WAIT ..."));
    LabelPleaseWait->show();
    SBRunReport->setEnabled(false);
    m_busy.emplace();
    m_running = report;
    OracleSession *session = &DM->OraSessionMain;
    // The main session is busy until the worker is done, also when the dialog closes meanwhile.
    m_report.setFuture(runOnWorker([session, report, running = std::make_shared<SessionRunScope>(session, windowTitle())]() mutable {
        AwrReportResult result = ReadAwrReport(session, report);
        running.reset();
        return result;
    }));
}

void TFrmAWRReport::reportRead(const AwrReportResult &result)
{
    m_busy.reset();
    SBRunReport->setEnabled(true);
    QString error = result.error;
    if (error.isEmpty()) {
        const QString file = QDir(GetTempDir()).filePath(m_running.fileName());
        try {
            SaveStringToFile(file, result.text);
            FLastReportFile = file;
            SBShowFile->show();
            QApplication::processEvents();
            if (CBOpenReport->isChecked() && !ShellOpen(file))
                ShowInfoMsg(QStringLiteral("No program opens the report here; it is saved as %1.").arg(QDir::toNativeSeparators(file)));
            LabelPleaseWait->setText(QStringLiteral("AWR Report ready!"));
        } catch (const Error &writeError) {
            error = writeError.message();
        }
    }
    if (!error.isEmpty()) {
        LabelPleaseWait->hide();
        ShowErrorMsg(error);
    }
    Q_EMIT reportFinished();
}

void TFrmAWRReport::SBShowFileClick()
{
    try {
        OpenDirectoryAndLocateFile(FLastReportFile);
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
    }
}

void ShowAWRReportForm()
{
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowInfoMsg(QStringLiteral("You haven't connected to database"));
        return;
    }
    TFrmAWRReport dialog(QApplication::activeWindow());
    dialog.exec();
}
