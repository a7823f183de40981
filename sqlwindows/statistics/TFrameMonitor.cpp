/*
 * Shows what one database session is doing, either as a server-made SQL monitor report or as a
 * grid of its unfinished long operations. Button, timer and the end of a foreign run all lead to
 * RefreshInfo, which checks connection, SID and session use and then loads the page in front. If
 * the main session is busy, a single refresh is queued and a note is shown instead. Other failures
 * of a load end in showFailure, which also switches auto refresh off. The SID has to be set before
 * a refresh can load anything.
 */
#include "sqlwindows/statistics/TFrameMonitor.h"

#include "core/editor/EditorHelpers.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/Field.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/SessionGuard.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/datamodules/TDM.h"
#include "sqlwindows/valueeditor/SafeHtmlView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The block looks up serial# itself because the frame knows just the SID. If no session has that
// SID any more, the select finds no row and raises an error, which refreshReport shows as a
// failure.
const QString kReportBlock = QStringLiteral(
    "declare\n"
    "  ss integer;\n"
    "begin\n"
    "  select serial# into ss from v$session where sid = :s;\n"
    "  :o := dbms_sqltune.report_sql_monitor(session_id => :s, session_serial => ss, type => :t, report_level => 'ALL');\n"
    "end;");

// SIDs are reused, so the serial# condition keeps out operations left behind by an earlier session
// with the same number. Operations with no time remaining are dropped, which makes the grid a list
// of unfinished work.
const QString kLongOpsQuery = QStringLiteral(
    "select * from v$session_longops\n"
    "where sid = :s\n"
    "and time_remaining > 0\n"
    "and serial# in (select serial# from v$session where sid = :s)\n"
    "order by time_remaining desc");

// How far a long operation has come, as a bar (PERCENT is no column of the view but drawn).
class PercentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the cell from the row's SOFAR and TOTALWORK and ignores the value of the cell itself.
    // For SOFAR 30 and TOTALWORK 120 the share is 0.25, so a frame 101 pixels wide is filled for
    // 25 pixels and labelled 25%.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QAbstractItemModel *model = index.model();
        // Finds the column by its header text, so the headers must stay equal to the field names.
        // A column that is not found counts as 0.
        const auto valueOf = [model, &index](const char *field) {
            for (int column = 0; column < model->columnCount(); ++column) {
                if (model->headerData(column, Qt::Horizontal).toString() == QLatin1StringView(field))
                    return model->index(index.row(), column).data(Qt::EditRole).toDouble();
            }
            return 0.0;
        };
        // A total of 0 is replaced by a huge divisor, which avoids dividing by zero and leaves the
        // bar practically empty. The clamp keeps the bar inside its frame when SOFAR exceeds the
        // total: 120 of 100 is drawn as 100%.
        const double total = valueOf("TOTALWORK") == 0 ? 2147483647.0 : valueOf("TOTALWORK");
        const double done = std::clamp(valueOf("SOFAR") / total, 0.0, 1.0);
        const QColor color = Preferences().color(QStringLiteral("PanelProfilerGraphicalTimeDisplayColor"));
        // drawRect paints one pixel beyond the rectangle's width and height, so the right and
        // bottom edges are pulled in further than the others to keep the outline within the cell.
        const QRect frame = option.rect.adjusted(1, 1, -2, -2);
        painter->save();
        painter->fillRect(option.rect, Qt::white);
        painter->fillRect(QRect(frame.topLeft(), QSize(int(frame.width() * done), frame.height())), color);
        painter->setPen(color);
        painter->drawRect(frame);
        painter->setPen(Qt::black);
        painter->setFont(option.font);
        painter->drawText(option.rect, Qt::AlignCenter, QString::number(qRound(done * 100)) + u'%');
        painter->restore();
    }
};

// The program's own exception types hand over their message directly; for other exceptions the
// bytes of what() are decoded with the local 8-bit encoding.
QString errorText(const std::exception &failure)
{
    if (const auto *oracle = dynamic_cast<const OracleError *>(&failure))
        return oracle->message();
    if (const auto *error = dynamic_cast<const Error *>(&failure))
        return error->message();
    return QString::fromLocal8Bit(failure.what());
}

} // namespace

TFrameMonitor::TFrameMonitor(QWidget *parent)
    : QWidget(parent)
    , TimerMonitorRefresh(new QTimer(this))
{
    setObjectName(QStringLiteral("FrameMonitor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 2);
    sbRefresh = new QToolButton(top);
    sbRefresh->setObjectName(QStringLiteral("sbRefresh"));
    sbRefresh->setText(QStringLiteral("Refresh (F5)"));
    sbRefresh->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(sbRefresh, &QToolButton::clicked, this, &TFrameMonitor::RefreshInfo);
    topLayout->addWidget(sbRefresh);
    CBSessionsRefresh = new QCheckBox(QStringLiteral("Auto Refresh (sec)"), top);
    CBSessionsRefresh->setObjectName(QStringLiteral("CBSessionsRefresh"));
    topLayout->addWidget(CBSessionsRefresh);
    SESessionsSec = new QSpinBox(top);
    SESessionsSec->setObjectName(QStringLiteral("SESessionsSec"));
    SESessionsSec->setRange(1, 99999);
    SESessionsSec->setSingleStep(5);
    SESessionsSec->setValue(60);
    topLayout->addWidget(SESessionsSec);
    PanelReport_SQL_Monitor_Type = new QWidget(top);
    auto *typeLayout = new QHBoxLayout(PanelReport_SQL_Monitor_Type);
    typeLayout->setContentsMargins(8, 0, 0, 0);
    RBHtml = new QRadioButton(QStringLiteral("HTML"), PanelReport_SQL_Monitor_Type);
    RBText = new QRadioButton(QStringLiteral("Text"), PanelReport_SQL_Monitor_Type);
    RBText->setChecked(true);
    typeLayout->addWidget(RBHtml);
    typeLayout->addWidget(RBText);
    topLayout->addWidget(PanelReport_SQL_Monitor_Type);
    m_busyNote = new QLabel(top);
    m_busyNote->setObjectName(QStringLiteral("MonitorBusyNote"));
    topLayout->addWidget(m_busyNote, 1);
    layout->addWidget(top);

    PCMonitor = new QTabWidget(this);
    PCMonitor->setObjectName(QStringLiteral("PCMonitor"));
    auto *TSDBMS_SQLTUNE = new QWidget;
    auto *reportLayout = new QVBoxLayout(TSDBMS_SQLTUNE);
    reportLayout->setContentsMargins(0, 0, 0, 0);
    SynMemoMonitorText = new SyntaxEditor(TSDBMS_SQLTUNE);
    SynMemoMonitorText->setObjectName(QStringLiteral("SynMemoMonitorText"));
    SynMemoMonitorText->setReadOnly(true);
    HtmlViewer1 = new SafeHtmlView(TSDBMS_SQLTUNE);
    HtmlViewer1->setObjectName(QStringLiteral("HtmlViewer1"));
    // The text choice was ticked before any signal was connected, so the HTML view has to be
    // hidden by hand to match it.
    HtmlViewer1->hide();
    reportLayout->addWidget(SynMemoMonitorText);
    reportLayout->addWidget(HtmlViewer1);
    PCMonitor->addTab(TSDBMS_SQLTUNE, QStringLiteral("report_sql_monitor"));
    auto *TSLongOps = new QWidget;
    auto *longOpsLayout = new QVBoxLayout(TSLongOps);
    longOpsLayout->setContentsMargins(0, 0, 0, 0);
    MT_LongOps.setObjectName(QStringLiteral("MT_LongOps"));
    const QStringList texts = {QStringLiteral("OPNAME"), QStringLiteral("TARGET"), QStringLiteral("TARGET_DESC"),
                               QStringLiteral("UNITS"), QStringLiteral("MESSAGE"), QStringLiteral("SQL_ID"),
                               QStringLiteral("SQL_PLAN_OPERATION"), QStringLiteral("SQL_PLAN_OPTIONS")};
    const QStringList times = {QStringLiteral("START_TIME"), QStringLiteral("LAST_UPDATE_TIME"), QStringLiteral("TIMESTAMP"),
                               QStringLiteral("SQL_EXEC_START")};
    // PERCENT has to stay first, because the bar delegate is attached to column 0. A name missing
    // from both lists above becomes a Float field, so a new text or date column must be added to
    // its list as well.
    for (const char *name : {"PERCENT", "OPNAME", "TARGET", "TARGET_DESC", "SOFAR", "TOTALWORK", "UNITS", "START_TIME",
                             "LAST_UPDATE_TIME", "TIMESTAMP", "TIME_REMAINING", "ELAPSED_SECONDS", "CONTEXT", "MESSAGE",
                             "SQL_ID", "SQL_EXEC_START", "SQL_PLAN_OPERATION", "SQL_PLAN_OPTIONS", "QCSID", "CON_ID"}) {
        const QString field = QString::fromLatin1(name);
        if (texts.contains(field))
            MT_LongOps.addField({field, FieldKind::String, 4000});
        else if (times.contains(field))
            MT_LongOps.addField({field, FieldKind::DateTime});
        else
            MT_LongOps.addField({field, FieldKind::Float});
    }
    MT_LongOps.open();
    DBGridLongOps = new DataGrid(TSLongOps);
    DBGridLongOps->setObjectName(QStringLiteral("DBGridLongOps"));
    DBGridLongOps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridLongOps->setDataSet(&MT_LongOps);
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    DBGridLongOps->setItemDelegateForColumn(0, new PercentDelegate(DBGridLongOps));
    longOpsLayout->addWidget(DBGridLongOps);
    PCMonitor->addTab(TSLongOps, QStringLiteral("LongOps"));
    layout->addWidget(PCMonitor, 1);

    // The HTML or text choice concerns the report alone, so it is hidden while page 1 is in front.
    connect(PCMonitor, &QTabWidget::currentChanged, this,
            [this](int page) { PanelReport_SQL_Monitor_Type->setVisible(page == 0); });
    // The two radio buttons share a parent and exclude each other, so the signal of one covers a
    // change in both directions.
    connect(RBHtml, &QRadioButton::toggled, this, &TFrameMonitor::showReportKind);
    // The interval is read from the spin box at the moment of ticking, in milliseconds: 60 seconds
    // become 60000. Even the upper limit of 99999 seconds gives 99999000, which fits an int.
    connect(CBSessionsRefresh, &QCheckBox::toggled, this, [this](bool on) {
        TimerMonitorRefresh->setInterval(SESessionsSec->value() * 1000);
        on ? TimerMonitorRefresh->start() : TimerMonitorRefresh->stop();
    });
    connect(SESessionsSec, &QSpinBox::editingFinished, this,
            [this] { TimerMonitorRefresh->setInterval(SESessionsSec->value() * 1000); });
    connect(TimerMonitorRefresh, &QTimer::timeout, this, &TFrameMonitor::timerTick);
}

// showReportKind is called explicitly because setChecked emits no signal when the text choice is
// already ticked.
void TFrameMonitor::InitFrame()
{
    PCMonitor->setCurrentIndex(0);
    RBText->setChecked(true);
    showReportKind();
}

void TFrameMonitor::LoadPreferences()
{
    UseFixedPitchFont(*SynMemoMonitorText);
    LoadGridPreferences(*DBGridLongOps, Preferences());
}

// Switching the kind fetches nothing: the view that appears keeps what it last loaded until the
// next refresh.
void TFrameMonitor::showReportKind()
{
    HtmlViewer1->setVisible(RBHtml->isChecked());
    SynMemoMonitorText->setVisible(!RBHtml->isChecked());
}

// The timer is stopped for the length of the refresh and started again afterwards, so the interval
// counts from the end of one refresh to the next and ticks cannot overlap.
void TFrameMonitor::timerTick()
{
    TimerMonitorRefresh->stop();
    if (SID == 0)
        return;
    RefreshInfo();
    // A refresh that failed said so once; the timer stays off until the box is ticked again.
    if (CBSessionsRefresh->isChecked())
        TimerMonitorRefresh->start();
}

void TFrameMonitor::RefreshInfo()
{
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowErrorMsg(QStringLiteral("You haven't connected to database"));
        return;
    }
    if (SID == 0) {
        ShowErrorMsg(QStringLiteral("SID not init."));
        return;
    }
    // Asked before the call so that a busy session leads to waiting, not to an error. A timer tick
    // that arrives meanwhile also ends here and just renews the note.
    if (SessionRuns::instance().isRunning(&DM->OraSessionMain)) {
        refreshWhenFree();
        return;
    }
    m_busyNote->clear();
    try {
        if (PCMonitor->currentIndex() == 0)
            refreshReport();
        else
            refreshLongOps();
    } catch (const SessionBusyError &) {
        // A run took the session between the check and the call.
        refreshWhenFree();
    }
}

void TFrameMonitor::PageShown()
{
    // Conditions that RefreshInfo would report with a message are passed over silently here, since
    // merely showing the page should not raise one. With a free session the page keeps its present
    // content.
    if (SID != 0 && DM && SessionRuns::instance().isRunning(&DM->OraSessionMain))
        refreshWhenFree();
}

QString TFrameMonitor::busyNote() const
{
    return m_busyNote->text();
}

void TFrameMonitor::refreshWhenFree()
{
    // The note is renewed on every call, even when a refresh is already queued. The flag below
    // limits the queue to one callback, however many clicks and ticks come in during the run.
    m_busyNote->setText(SessionRuns::instance().busyText(&DM->OraSessionMain));
    if (m_refreshWaits)
        return;
    m_refreshWaits = true;
    SessionRuns::instance().whenFree(&DM->OraSessionMain, this, [this] {
        // The flag is reset before RefreshInfo, so that a refresh which finds the session busy
        // again can queue itself anew.
        m_refreshWaits = false;
        m_busyNote->clear();
        // SID and connection may have changed during the wait, so they are tested again, without
        // the messages RefreshInfo would show. The page loaded is the one in front now, not the
        // one at the time of the request.
        if (SID != 0 && DM->OraSessionMain.isConnected())
            RefreshInfo();
    });
}

void TFrameMonitor::refreshReport()
{
    // The choice is read once, so the report asked for, the view filled and the scroll position
    // restored belong to the same kind. The positions are taken before the call, while the old
    // report is still in place.
    const bool html = RBHtml->isChecked();
    const int vertical = html ? HtmlViewer1->verticalScrollBar()->value() : SynMemoMonitorText->firstVisibleLine();
    const int horizontal = html ? HtmlViewer1->horizontalScrollBar()->value()
                                : int(SynMemoMonitorText->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET));
    OracleSql report(&DM->OraSessionMain);
    report.setSql(kReportBlock);
    report.paramByName(QStringLiteral("s")).value = SID;
    {
        BindValue &output = report.paramByName(QStringLiteral("o"));
        output.type = OracleType::Clob;
        output.direction = BindDirection::Out;
    }
    BindValue &type = report.paramByName(QStringLiteral("t"));
    type.value = html ? QStringLiteral("HTML") : QStringLiteral("TEXT");
    type.size = 30;
    try {
        report.execute();
    } catch (const SessionBusyError &) {
        // Passed on to RefreshInfo, which waits for the session; a busy session is no failure and
        // must not switch auto refresh off.
        throw;
    } catch (const std::exception &failure) {
        // The block's source is put before the error, so the message shows what was run. The
        // previous report stays in view.
        showFailure(kReportBlock + u'\n' + errorText(failure));
        return;
    }
    const QString text = report.paramByName(QStringLiteral("o")).value.toString();
    if (html) {
        // The scroll position is set after the content, because the bars' ranges depend on it. If
        // the new report is shorter, the scroll bars limit the old values to their new range.
        HtmlViewer1->setHtml(text);
        HtmlViewer1->verticalScrollBar()->setValue(vertical);
        HtmlViewer1->horizontalScrollBar()->setValue(horizontal);
    } else {
        SynMemoMonitorText->setText(text);
        SynMemoMonitorText->setFirstVisibleLine(vertical);
        SynMemoMonitorText->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, horizontal);
    }
}

void TFrameMonitor::showFailure(const QString &text)
{
    // A server without the rights or the tuning pack answers the same on every refresh: said once.
    CBSessionsRefresh->setChecked(false);
    // The full text is the key and the set is not emptied while the frame lives, so a repeated
    // failure stays silent on a manual refresh too. A different message is still shown.
    if (m_shownFailures.contains(text))
        return;
    m_shownFailures.insert(text);
    ShowErrorMsg(text);
}

void TFrameMonitor::refreshLongOps()
{
    OracleQuery query(&DM->OraSessionMain);
    try {
        query.setSql(kLongOpsQuery);
        query.paramByName(QStringLiteral("s")).value = SID;
        query.open();
        // The table is emptied only once the query has opened, so a missing privilege or another
        // error at that point leaves the previous rows in the grid.
        MT_LongOps.emptyTable();
        MT_LongOps.loadFromDataSet(query);
    } catch (const SessionBusyError &) {
        throw;
    } catch (const std::exception &failure) {
        showFailure(errorText(failure) + u'\n' + QStringLiteral("You need privilege SELECT for v$session, v$session_longops views"));
        return;
    }
    // Reached only after a successful load; a failure returns above and leaves the column widths
    // alone.
    DBGridLongOps->fitColumns(20, 450);
}
