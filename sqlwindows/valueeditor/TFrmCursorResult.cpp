/*
 * Shows the rows of one cursor in a window of its own and reads them as soon as the window is up.
 * The public openers turn their source, a bound parameter, a field's cell or rows already in
 * memory, into a shared DriverCursor and pass it to one private opener. That one gives session and
 * cursor to the embedded result's query, shows the window and calls ReadRows, which opens the
 * query and fills in the status. Closing the window closes the result first and then lets go of
 * the cursor.
 */
#include "sqlwindows/valueeditor/TFrmCursorResult.h"

#include "core/messages/Messages.h"
#include "core/text/QuantityTexts.h"
#include "platform/data/Field.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/driver/BindValue.h"
#include "platform/oracle/driver/NestedRows.h"
#include "sqlwindows/TFrmQuerySelectResult.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QString noCursor = QStringLiteral("Cursor results no longer available.\nExecute the SQL Script again to reopen the cursor.");

} // namespace

TFrmCursorResult::TFrmCursorResult(const QString &caption)
    : TFrmMDIChild(caption, cftNone)
    , m_frmData(new TFrmQuerySelectResult(this, tqsrSelect))
    , StatusBarCursorWindow(new QStatusBar(this))
    , m_timePanel(new QLabel(StatusBarCursorWindow))
    , m_statusPanel(new QLabel(StatusBarCursorWindow))
{
    setObjectName(QStringLiteral("FrmCursorResult"));
    m_frmData->setObjectName(QStringLiteral("FrmData"));
    m_frmData->FrmSQLWindow = this;
    m_frmData->SetReadOnlyResult();
    m_frmData->ShowExtHorzScrollBar();
    StatusBarCursorWindow->setObjectName(QStringLiteral("StatusBarCursorWindow"));
    StatusBarCursorWindow->setSizeGripEnabled(false);
    m_timePanel->setMinimumWidth(120);
    StatusBarCursorWindow->addWidget(m_timePanel);
    StatusBarCursorWindow->addWidget(m_statusPanel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_frmData, 1);
    layout->addWidget(StatusBarCursorWindow);
}

TFrmCursorResult::~TFrmCursorResult() = default;

// The pointer is copied, not moved, so the parameter keeps its own share of the cursor. A
// parameter without a cursor ends in the error dialog and a null return.
TFrmCursorResult *TFrmCursorResult::OpenDSCursorViewerForParam(BindValue &param, OracleSession &session)
{
    return OpenDSCursorViewer(QStringLiteral("Cursor resultset for param ") + param.name, param.cursor, session);
}

TFrmCursorResult *TFrmCursorResult::OpenDSCursorViewerForField(Field &field, OracleSession &session)
{
    // A cursor or collection cell holds its rows (where the backend reads them): each opening reads
    // them afresh.
    const QVariant value = field.value();
    // Stays null when the cell holds no NestedRows, so a plain or NULL value leads to the error
    // dialog instead of an empty window.
    std::shared_ptr<DriverCursor> cursor;
    if (value.canConvert<NestedRows>())
        cursor = std::make_shared<NestedRowsCursor>(value.value<NestedRows>());
    return OpenDSCursorViewer(QStringLiteral("Cursor resultset for field ") + field.name(), std::move(cursor), session);
}

TFrmCursorResult *TFrmCursorResult::OpenRowsViewer(const QString &caption, NestedRows rows, OracleSession &session)
{
    return OpenDSCursorViewer(caption, std::make_shared<NestedRowsCursor>(std::move(rows)), session);
}

// The null test comes before the window is built, so nothing has to be undone on that path.
// Session and cursor must be set before ReadRows opens the query. The window is returned even when
// that open fails, since ReadRows shows the error itself.
TFrmCursorResult *TFrmCursorResult::OpenDSCursorViewer(const QString &caption, std::shared_ptr<DriverCursor> cursor,
                                                       OracleSession &session)
{
    if (!cursor) {
        ShowErrorMsg(noCursor);
        return nullptr;
    }
    auto *window = new TFrmCursorResult(caption);
    QuerySelectResult &result = window->FrmData().result();
    result.setSession(&session);
    result.pOraQuery->setCursor(std::move(cursor));
    window->ShowInMainWindow();
    window->ReadRows();
    return window;
}

void TFrmCursorResult::ReadRows()
{
    QuerySelectResult &result = m_frmData->result();
    DataGrid &grid = m_frmData->DBGridSelectResult();
    grid.setEnabled(false);
    // Enables the grid again on every way out, the early return after an error included.
    const auto loaded = qScopeGuard([&grid] { grid.setEnabled(true); });
    // Lets the window just shown paint before the query opens; the grid is already disabled, so
    // input handled here cannot reach it.
    QApplication::processEvents();
    result.QueryStartTime = ResultTickCount();
    try {
        result.SmartQuery.open();
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
        return;
    }
    // The ticks of this open are added before the seconds are asked for, so that the time shown
    // includes them.
    result.addElapsed(ResultTickCount() - result.QueryStartTime);
    SetStatusBarTimer(result.ExecutionSeconds());
    m_frmData->SetStatusText(result.RowsSelectedText());
    result.InitVisibleFields();
    m_frmData->UpdateSelectAttrib();
}

QString TFrmCursorResult::timePanelText() const
{
    return m_timePanel->text();
}

QString TFrmCursorResult::statusPanelText() const
{
    return m_statusPanel->text();
}

void TFrmCursorResult::BreakSQL()
{
    SetCanBreak(false);
    TFrmMDIChild::BreakSQL();
    // A fetch of all rows stops after its current page.
    FetchAllRecordsStarted = false;
}

void TFrmCursorResult::SetStatusBarStatus(const QString &msg)
{
    TFrmMDIChild::SetStatusBarStatus(msg);
    if (m_statusPanel->text() != msg)
        m_statusPanel->setText(msg);
}

// A negative time blanks the panel: -1 gives an empty text, while 0 is still shown as a time.
void TFrmCursorResult::SetStatusBarTimer(double execTimeInSec)
{
    const QString text = execTimeInSec < 0 ? QString() : SecondsToStr(execTimeInSec);
    if (m_timePanel->text() != text)
        m_timePanel->setText(text);
}

// The base class decides first. If it refuses the close, the result stays open and keeps its
// cursor.
void TFrmCursorResult::closeEvent(QCloseEvent *event)
{
    TFrmMDIChild::closeEvent(event);
    if (!event->isAccepted())
        return;
    QuerySelectResult &result = m_frmData->result();
    result.CloseAll();
    result.pOraQuery->setCursor(nullptr);
}
