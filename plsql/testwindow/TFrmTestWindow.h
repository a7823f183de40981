#pragma once

#include "plsql/testwindow/TestParams.h"
#include "plsql/testwindow/TestScriptFile.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class SQLExecThreadControl;
class SafeHtmlView;
class TFrameStatistics;
class TFrmQuerySelectResult;
class TestParamsModel;

// The window that runs one PL/SQL block or SQL statement, the test script, with typed bind
// parameters on a session of its own, and shows what it wrote to DBMS_OUTPUT and to the web
// toolkit's page. A run goes to a statement worker, so Break and the rest of the program stay
// live; a query's rows appear beside the parameters. The script, its parameters and its watches
// are kept in a test-script file.
class TFrmTestWindow : public TFrmMDIChildWithScript
{
    Q_OBJECT

public:
    explicit TFrmTestWindow(const QString &caption);
    ~TFrmTestWindow() override;

    // The new-window text: a commented declare/begin/end skeleton.
    static QStringList TestTemplate();

    // TaskWindow and the script-window protocol
    SyntaxEditor *activeEditor() const override { return SMSQLWin; }
    QsciScintilla *GetActiveSynMemo() const override;
    bool BareNamesAreLocalRoutines() const override { return true; }
    void ExecuteSQL() override;
    void BreakSQL() override;
    void LoadPreferences() override;
    void SetStatusBarStatus(const QString &msg) override;
    void SetStatusBarTimer(double execTimeInSec) override;
    using TFrmMDIChildWithScript::LoadFromFile;
    void LoadFromFile(const QString &fileName) override;
    int GetSaveTextToFileFormatID() const override;
    std::optional<QList<BackupVariable>> backupVariables() const override;
    void restoreBackupVariables(const QList<BackupVariable> &variables) override;

    // Parameters
    void ScanTestScriptVariables();
    void ScanTestScriptVariablesFromQParams(const QStringList &columns, const QList<QVariantList> &argumentRows);
    const TestParams &params() const { return m_params; }
    TestParamsModel &paramsModel() const { return *m_paramsModel; }
    std::vector<TestWatchRow> &watches() { return m_watches; }

    // Parts a user sees, for the tests and the main window.
    SyntaxEditor &SMSQLWinEditor() const { return *SMSQLWin; }
    SyntaxEditor &outputEditor() const { return *SMOutput; }
    SyntaxEditor &htpEditor() const { return *SynMemoHtpOutput; }
    SafeHtmlView &htpView() const { return *HtmlViewer1; }
    QCheckBox &dbmsOutputEnabled() const { return *CBDBMSOutputEnabled; }
    QCheckBox &htpOutputEnabled() const { return *CBHtpOutputEnabled; }
    QTabWidget &pages() const { return *PCTestScript; }
    QTableView &paramsGrid() const { return *DBGridParams; }
    TFrmQuerySelectResult *selectResult() const { return FrmQuerySelectResult; }
    QString statusText() const;
    QString timerText() const;
    const QString &lastError() const { return ExcMsg; }
    bool isRunning() const { return m_running != nullptr; }

protected:
    QString fileTextOf(const QsciScintilla &editor) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createLayout();
    QWidget *createScriptPage();
    QWidget *createParamsPage();
    QWidget *createDbmsOutputPage();
    QWidget *createHtpOutputPage();
    void createStatusBar();
    void showParamsMenu(const QPoint &position);
    void postParamsEdit();
    // The Value ellipsis: a cursor's rows, else the value's editor.
    void DBGridParamsColumns3EditButtonClick(int rowIndex);
    void updateCaretInfo(const QsciScintilla &editor);

    // One run: bind, connect, prepare the outputs, run on the worker; false when it failed.
    bool InternalExecuteTestWindow(const QString &script);
    // The end of every run: outputs, commit state, the session's fate, the out values, Execute on.
    void Debug_off();
    bool TargetSessionCanDisconnect() const;
    void connectTargetSession();

    void Start_DBMS_Output();
    void Start_HTP_Output();
    void Extract_DBMS_Output();
    void Extract_HTP_Output();
    void renderHtp();

    void ShowSelectResult(double timeOfExecution);
    void HideSelectResult();

    TestParams m_params;
    std::vector<TestWatchRow> m_watches;
    TestParamsModel *m_paramsModel;

    QString ExcMsg;
    bool Last_DBMS_Output_Checked = false;
    int LastFrmQuerySelectResultWidth = -1;
    int m_lastSqlFunctionCode = 0;
    SQLExecThreadControl *m_running = nullptr;

    SyntaxEditor *SMSQLWin;
    SyntaxEditor *SMOutput;
    SyntaxEditor *SynMemoHtpOutput;
    QTabWidget *PCTestScript = nullptr;
    QTabWidget *PCVariables = nullptr;
    QSplitter *PanelParamsAndResult = nullptr;
    QTableView *DBGridParams = nullptr;
    QCheckBox *CBDBMSOutputEnabled = nullptr;
    QCheckBox *CBHtpOutputEnabled = nullptr;
    QComboBox *CBHTPOutputFormat = nullptr;
    SafeHtmlView *HtmlViewer1 = nullptr;
    TFrameStatistics *frmStatistics = nullptr;
    TFrmQuerySelectResult *FrmQuerySelectResult = nullptr;
    QStatusBar *StatusBarSQLWindow = nullptr;
    QLabel *m_caretPanel = nullptr;
    QLabel *m_timerPanel = nullptr;
    QLabel *m_statusPanel = nullptr;

    // The short output statements on the target session.
    OracleSql QTarget;
};
