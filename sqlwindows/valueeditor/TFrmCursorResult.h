#pragma once

#include "shell/mdichild/TFrmMDIChild.h"

#include <memory>

class DriverCursor;
struct NestedRows;
class Field;
class QLabel;
class QStatusBar;
class TFrmQuerySelectResult;
struct BindValue;

// The read-only window of a cursor's rows (a REF CURSOR out parameter, or a cursor column of a
// result): an embedded result form with editing off, paging and fetch-all as in any result, and a
// status bar with the time and the rows read. It has no session of its own: the rows are read
// through the session of the statement that opened the cursor, and a cursor can be read only once.
class TFrmCursorResult : public TFrmMDIChild
{
    Q_OBJECT

public:
    explicit TFrmCursorResult(const QString &caption);
    ~TFrmCursorResult() override;

    // Opens a window on the parameter's or the field's cursor; shows the error dialog and opens
    // nothing when there is no cursor to read. Returns the window.
    static TFrmCursorResult *OpenDSCursorViewerForParam(BindValue &param, OracleSession &session);
    static TFrmCursorResult *OpenDSCursorViewerForField(Field &field, OracleSession &session);
    // Opens a window on rows the program holds, read-only like a cursor's.
    static TFrmCursorResult *OpenRowsViewer(const QString &caption, NestedRows rows, OracleSession &session);

    TFrmQuerySelectResult &FrmData() const { return *m_frmData; }
    QString timePanelText() const;
    QString statusPanelText() const;

    void BreakSQL() override;
    void SetStatusBarStatus(const QString &msg) override;
    void SetStatusBarTimer(double execTimeInSec) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static TFrmCursorResult *OpenDSCursorViewer(const QString &caption, std::shared_ptr<DriverCursor> cursor,
                                                OracleSession &session);
    void ReadRows();

    TFrmQuerySelectResult *m_frmData;
    QStatusBar *StatusBarCursorWindow;
    QLabel *m_timePanel;
    QLabel *m_statusPanel;
};
