#pragma once

#include "platform/data/MemTable.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/mdichild/TFrmMDIChild.h"
#include "tools/sessions/SessionsQueries.h"

#include <QTimer>
#include <array>
#include <memory>

class DataGrid;
class GridGrouping;
class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QSpinBox;
class QSplitter;
class QTabWidget;

// "Sessions": the user sessions of the instance, refreshed on demand or by a timer, with a
// collapsible panel of the current session's cursors, SQL text, statistics, locks and long
// operations. Kills sessions and switches their SQL trace.
//
// The panel's queries run on the main (dual) session; in single and dual mode the list does too.
// Another window's statement may hold that session: the GUI thread never waits for it, a timer tick
// is then skipped and a user's refresh or row move runs when the statement ends.
class TFrmSessions : public TFrmMDIChild
{
    Q_OBJECT

public:
    TFrmSessions();
    ~TFrmSessions() override;

    void PrintPage() override;
    void LoadPreferences() override;

    // Reads the sessions again, keeping the current SID; skipped while a refresh runs.
    void tbRefreshClick();
    void tbKillClick();
    // Event 10046 at the level for the current session; 0 switches it off.
    void SetTraceLvl(int level);
    void tbTurnClick();
    void tbColumnSearchClick();
    // Groups the rows by the field; an empty name switches grouping off.
    void GroupByField(const QString &field);
    // Loads the active tab's details for the current row now.
    void PCSessionInfoChange();

    // The list holds rows (it has no columns before the first refresh).
    bool hasSessions() const;
    bool panelDockedRight() const { return m_dockedRight; }
    OracleQuery &detailQuery(SessionDetail tab) { return *m_details[size_t(tab)]; }
    DataGrid &detailGrid(SessionDetail tab) const { return *m_detailGrids[size_t(tab)]; }
    const QString &busyText() const { return m_busyText; }

    MemTable MT_Sessions;
    DataGrid *DBGridSesseions;
    QTabWidget *PCSessionInfo;
    QSplitter *SplitterSessions;
    QSpinBox *SESessionsSec;
    QCheckBox *CBSessionsRefresh;
    QTimer TimerRefresh;
    QMenu *PM_Sessions;
    QMenu *PMGroupBy;
    QAction *tbRefresh;
    QAction *tbKill;
    QAction *Kill1;
    QAction *TraceOn;
    QAction *TraceOff;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Request { Tick, User };

    QWidget *createToolBar();
    void createDetailPanel();
    void createMenus();
    void requestRefresh(Request request);
    void refresh();
    void takeStructure(const DataSet &query);
    void applyDefaultLayout();
    void currentRowMoved();
    void loadDetail();
    void layOutPanel();
    void leaveHide(int index);
    void setPanelExtent(int extent);
    void restartTimer();
    OracleSession &detailSession() const;
    // The session the statement would wait for; "Session is busy" and a run once it ends, or false.
    bool deferWhileBusy(const OracleSession &session, bool &pending);
    void runEnded(const OracleSession *session);
    void showStatus(const QString &text);
    qint64 integerAt(int record, const char *field) const;
    void loadStoredProperties();
    void saveStoredProperties() const;

    std::array<std::unique_ptr<OracleQuery>, kSessionDetailCount> m_details;
    std::array<DataGrid *, kSessionDetailCount> m_detailGrids{};
    GridGrouping *m_grouping = nullptr;
    QLabel *m_status = nullptr;
    QTimer m_detailDelay;
    QString m_busyText;
    bool m_dockedRight = false;
    bool m_shown = false;
    bool m_refreshing = false;
    bool m_refreshPending = false;
    bool m_detailPending = false;
    bool m_layoutStored = false;
};

// Opens a new Sessions window, shows it loading and reads the sessions.
TFrmSessions *ShowSessions();
