#pragma once

#include "platform/oracle/session/SessionRuns.h"
#include "platform/tasks/AsyncTask.h"
#include "plsql/testmanager/TestProject.h"
#include "shell/mdichild/TFrmMDIChild.h"

#include <deque>
#include <optional>

struct TestOutcome;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The test manager: a project tree of folders and tests, each test a test-script file whose bind
// variables get input values and are checked against required values after the run. Tests run on
// the window's own session in every session mode, so no other window's transaction is touched; one
// at a time on a worker, which Break ends with the rest of the run.
class TFrmTestManager : public TFrmMDIChild
{
    Q_OBJECT

public:
    TFrmTestManager();
    ~TFrmTestManager() override;

    TestProject &project() { return m_project; }
    const QString &projectFileName() const { return ProjectFileName; }
    std::optional<qint64> currentElement() const { return m_current; }
    void selectElement(qint64 id);

    // Commands, as the toolbar and menus run them.
    void AddTestToTree();
    void AddFolderToTree();
    void AddSubFolderToTree();
    void DeleteFromTree();
    void tbNewTestProjectClick();
    void tbOpenTestProjectClick();
    bool tbSaveTestProjectClick();
    bool tbSaveAsTestProjectClick();
    void LoadProject(const QString &fileName);
    void ScanTestScriptVariables();
    void SBRunTestClick();
    void SBRunTestProjectsClick();
    void BreakSQL() override;
    // Whether tests run (or are still to run) now.
    bool isRunning() const { return m_sessionRun.has_value(); }

    // Parts a user sees, for the tests.
    QTreeWidget &projectTree() const { return *DBGridTestProject; }
    QTableWidget &variablesGrid() const { return *DBGridTestVariables; }
    QLineEdit &testNameEdit() const { return *ETestName; }
    QLineEdit &testScriptEdit() const { return *ETestScript; }
    QCheckBox &enabledBox() const { return *CBEnabled; }
    QCheckBox &newSessionBox() const { return *CBNewSession; }
    QPlainTextEdit &resultMemo() const { return *MemoTestResult; }
    QWidget &testPanel() const { return *PanelTest; }
    QAction &action(const char *name) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createToolbar();
    QWidget *createTreePanel();
    QWidget *createDetails();
    QWidget *createVariables();
    void rebuildTree();
    void refreshItem(qint64 id);
    QTreeWidgetItem *itemOf(qint64 id) const;
    void showElement();
    void storeElement();
    void storeVariables();
    void fillVariables();
    void added(qint64 id);
    bool prepareRun();
    // Runs the tests in turn; a project run (not `oneRun`) shows a disabled test's last result instead.
    void startRun(std::deque<qint64> tests, bool oneRun);
    void runNextTest();
    void logOnForTest(qint64 testId);
    void executeTest(qint64 testId);
    // Runs on a worker; the completion comes on this thread, the task gone.
    void startTestTask(AsyncTask::Body body, AsyncTask::Completion completion);
    void testEnded(qint64 testId, const TestOutcome &outcome);
    void setRunning(bool running);
    void OpenLatestTestProject();
    void SaveLatestTestProject() const;
    void SaveProjectToFile();

    TestProject m_project;
    QString ProjectFileName;
    std::optional<qint64> m_current;
    bool m_showing = false; // the editors are being filled, not edited
    std::deque<qint64> m_runQueue;
    bool m_oneRun = false;
    std::unique_ptr<AsyncTask> m_testTask;
    std::optional<SessionRunScope> m_sessionRun;

    QTreeWidget *DBGridTestProject = nullptr;
    QMenu *PMTestProject = nullptr;
    QLabel *LabelTestName = nullptr;
    QLineEdit *ETestName = nullptr;
    QPlainTextEdit *EDescription = nullptr;
    QWidget *PanelTest = nullptr;
    QLineEdit *ETestScript = nullptr;
    QCheckBox *CBEnabled = nullptr;
    QCheckBox *CBNewSession = nullptr;
    QSpinBox *SEPerformance = nullptr;
    QTableWidget *DBGridTestVariables = nullptr;
    QWidget *PanelTestResult = nullptr;
    QPlainTextEdit *MemoTestResult = nullptr;
};

// Opens a new test manager window.
void ShowTestManager();
