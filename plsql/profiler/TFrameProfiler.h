#pragma once

#include "plsql/profiler/ProfilerRunData.h"
#include "plsql/profiler/ProfilerRunList.h"
#include "platform/tasks/AsyncTask.h"

#include <QWidget>
#include <functional>
#include <optional>

class DataGrid;
class OracleSession;
class ProfilerBarDelegate;
class QAction;
class QComboBox;
class QToolButton;

// The test window's Profiler page: "Execute with profiler", the stored runs (shared by every test
// window, newest first) and the chosen run's lines with their source text and time bars. The run
// list, the data, delete and rename use the main session; the run itself is the host's.
//
// The run list and the run's data are read on workers and shown in a GUI step; a page gone by then
// drops them. They are the program's own reads, not a run: on the Demo, whose sessions share one
// lock, a run's name would refuse every other window's call meanwhile. Behind another run on the main
// session a command the user gives is refused at once with the busy answer, and the page's own reads
// (its first showing, after a profiled run) come once that run has ended.
class TFrameProfiler : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameProfiler(QWidget *parent = nullptr);
    ~TFrameProfiler() override;

    // What "Execute with profiler" runs.
    void setExecuteHandler(std::function<void()> handler) { m_execute = std::move(handler); }
    void LoadPreferences();
    // The page became the current one: the run list is read the first time.
    void pageShown();

    // Empties the shown data.
    void clearData();
    // True when the profiler tables answer or were just created at the user's wish.
    bool Check_ProfilerSchema();
    // Reads the run list again and selects the newest run; its data is loaded with `changeInfo`.
    void Refresh_ProfilerTestsList(bool changeInfo);
    // Loads the data of the selected run (the user's choice).
    void CBProfileTestsListChange();
    // Whether a read of the page is under way or waits for the main session.
    bool isReading() const { return m_reads > 0; }

    std::optional<qint64> selectedRunId() const;
    QComboBox &runList() const { return *CBProfileTestsList; }
    DataGrid &grid() const { return *DBGridProfiler; }
    QToolButton &executeButton() const { return *SBExecuteWithProfiler; }
    QAction &action(const char *name) const;
    const ProfilerRunData &data() const { return m_data; }
    ProfilerBarDelegate &barDelegate() const { return *m_bar; }

private:
    QWidget *createPanel();
    void createGrid();
    void fillRunList();
    void selectRun(std::optional<qint64> runId);
    // Who asks for a read: the user's command is refused while another run holds the main session,
    // the page's own read waits for it.
    enum class Asker { User, Page };
    void whenMayRead(Asker asker, std::function<void()> read);
    bool mainSessionFreeForUser() const;
    // Reads the run list, then selects `keep` when it is still listed, else the newest run, and with
    // `load` reads its data. After a failed read the profiler objects are checked (and made at the
    // user's wish) and the list read once more.
    void refreshRuns(Asker asker, std::optional<qint64> keep, bool load, bool schemaChecked = false);
    void showRuns(std::vector<ProfilerRunList::Run> runs, std::optional<qint64> keep, bool load);
    void loadRunData(Asker asker);
    // Runs `read` on a worker; `show` gets its end on the GUI thread unless the page has gone.
    void startRead(std::function<void(OracleSession &)> read, std::function<void(const AsyncTask::Outcome &)> show);
    void tbRefreshProfilerTestClick();
    void tbDeleteProfilerTestClick();
    void tbRenameProfilerTestClick();
    void showColumnsMenu(const QPoint &globalPos);
    void loadColumnLayout();
    void saveColumnLayout() const;
    OracleSession &mainSession() const;
    static ProfilerRunList &runs();

    ProfilerRunData m_data;
    // Reads under way or waiting; a data read shows only when it is the latest asked for.
    int m_reads = 0;
    int m_dataRequest = 0;
    std::function<void()> m_execute;
    QToolButton *SBExecuteWithProfiler = nullptr;
    QComboBox *CBProfileTestsList = nullptr;
    DataGrid *DBGridProfiler = nullptr;
    ProfilerBarDelegate *m_bar = nullptr;
};
