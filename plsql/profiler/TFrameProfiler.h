#pragma once

#include "plsql/profiler/ProfilerRunData.h"

#include <QWidget>
#include <functional>
#include <optional>

class DataGrid;
class OracleSession;
class ProfilerBarDelegate;
class ProfilerRunList;
class QAction;
class QComboBox;
class QToolButton;

// The test window's Profiler page: "Execute with profiler", the stored runs (shared by every test
// window, newest first) and the chosen run's lines with their source text and time bars. The run
// list, the data, delete and rename use the main session; the run itself is the host's.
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
    // Loads the data of the selected run.
    void CBProfileTestsListChange();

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
    void tbRefreshProfilerTestClick();
    void tbDeleteProfilerTestClick();
    void tbRenameProfilerTestClick();
    void showColumnsMenu(const QPoint &globalPos);
    void loadColumnLayout();
    void saveColumnLayout() const;
    OracleSession &mainSession() const;
    static ProfilerRunList &runs();

    ProfilerRunData m_data;
    std::function<void()> m_execute;
    QToolButton *SBExecuteWithProfiler = nullptr;
    QComboBox *CBProfileTestsList = nullptr;
    DataGrid *DBGridProfiler = nullptr;
    ProfilerBarDelegate *m_bar = nullptr;
};
