#pragma once

#include "core/services/ProgramUnitServices.h"
#include "plsql/navigator/CodeNavigatorTree.h"
#include "plsql/procwindow/CompileSession.h"
#include "plsql/procwindow/ProgramUnitTexts.h"
#include "plsql/procwindow/StatementWorker.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

class CodeNavigatorPanel;
class QLabel;
class QMenu;
class QSplitter;
class QTreeView;
class QStatusBar;
class QTabWidget;
class UnitErrorsGrid;

// The window of one stored program unit (function, procedure, package, type, trigger, Java source) or
// of a new one: the specification, or the whole unit, on the first tab and a package's or type's body
// on the second, each editor with its compile errors below it. It works on the main session whatever
// the session mode; Execute compiles the unit, in the background on a session of the window's own
// unless the preferences say otherwise. Breakpoints set in the gutter go to the global breakpoint list.
//
// Opening: set the identity (setIdentity), optionally show the window, then Init.
class TFrmProcWindow : public TFrmMDIChildWithScript, public ProgramUnitWindow
{
    Q_OBJECT

public:
    explicit TFrmProcWindow(const QString &caption);
    ~TFrmProcWindow() override;

    // ProgramUnitWindow
    const ProgramUnitIdentity &unitIdentity() const override { return m_unit; }
    void setIdentity(const ProgramUnitIdentity &unit) { m_unit = unit; }
    const QString &FObjectType2Str() const { return m_type2Str; }

    // Finishes opening once the identity is set: captions, lexer, the stored source, its errors and
    // the specification's DDL time.
    void Init();
    void InitCaptionInfo();
    // Shows the code navigators only for packages and types and applies the stored sort order.
    void InitCodeNavigators();
    // The unit's stored source as CREATE OR REPLACE texts: the specification (or the whole unit) and
    // the body of a package or type.
    void GetSourceCodeFromDB(QString &Source1, QString &Source2);
    // Whether the second tab shows and holds text.
    bool ExistSecondScript() const;
    void CheckForJavaSource();
    // "Loading..." and the loading picture while a new window reads its unit.
    void ShowLoading();
    // Puts the caret on the member, body first, or on the line the request names, and focuses the editor.
    void LocateRequest(const ProgramUnitRequest &request);

    // TaskWindow and the script-window protocol
    SyntaxEditor *activeEditor() const override;
    SyntaxEditor *scriptEditor(int part) const override;
    void showEditor(const SyntaxEditor &editor) override;
    QsciScintilla *GetActiveSynMemo() const override;
    bool BareNamesAreLocalRoutines() const override { return true; }
    void ExecuteSQL() override;
    void BreakSQL() override;
    void LoadPreferences() override;
    void SetStatusBarStatus(const QString &msg) override;
    void AddComment() override;
    void DelComment() override;

    // Unit files: a package or type in one file (specification, "/", body, "/") or, by preference,
    // in two, the body beside the specification under the body kind's extension.
    void LoadFromFile(const QString &fileName) override;
    // Reloads the body tab from the separately saved body file.
    void LoadFromFile2(const QString &fileName);
    void LoadFromFile(const QString &fileName, int index) override;
    bool SaveTextToFile(bool saveAs) override;
    int GetSaveTextToFileFormatID() const override;
    QString watchedText(int index) const override;
    // A recently closed window's text: the specification, "/" and the body while the body tab shows.
    QString closedWindowText() const override;
    void restoreClosedWindowText(const QString &text) override;
    // The unit the specification creates becomes the window's, as an existing object.
    void identifyRestoredText() override;
    void SeparateStringTo2Tab(const QString &Str);

    // Code navigators, one beside each editor.
    CodeNavigatorPanel &codeNavigator(int tab) const;
    QTreeView &GetActiveCodeNavigator() const;
    bool HasCodeNavigator() const override { return true; }
    bool GetActiveCodeNavigatorVisible() const override;
    void SetActiveCodeNavigatorVisible(bool AValue) override;
    TCodeNavigatorSort codeNavigatorSort() const { return FCodeNavigatorSort; }
    // Applies the order to both navigators and stores it when it changed.
    void SetCodeNavigatorSort(TCodeNavigatorSort AValue);
    // A test window calling the selected routine of the active navigator.
    void CodeNavigatorTestClick();
    // From a routine of the specification's navigator to the same routine in the body.
    void TVCodeNavigatorDblClick();

    // Compile errors: reads both parts' errors into the grids; whether any is an error.
    void ShowError12();
    bool HaveErrors() const;
    // Moves the caret to the current error of a tab's grid (1 or 2) and paints its line.
    void JumpToError(int tab);
    // Recompiles what the last compile compiled, with debug information.
    // False when a statement failed (its error shown).
    bool CompileWithDebug();
    // "Add debug information" of the tab menu.
    void mAdddebuginformation1Click();
    // "Refresh Source Code from DB" without its question.
    void RefreshSourceCode();
    // Toggles the global breakpoint of an editor's 0-based line.
    void ToggleBreakpoint(SyntaxEditor &editor, int line);

    SyntaxEditor &SynMemo1() const { return *m_synMemo1; }
    SyntaxEditor &SynMemo2() const { return *m_synMemo2; }
    QTabWidget &PageControl1() const { return *m_pageControl; }
    UnitErrorsGrid &DBGridErr1() const { return *m_errors1; }
    UnitErrorsGrid &DBGridErr2() const { return *m_errors2; }
    bool bodyTabVisible() const;
    QString statusText() const;
    // Which parts the last compile ran.
    bool compiledSpecification() const { return bFGMustCompileSpec; }
    bool compiledBody() const { return bFGMustCompileBody; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createLayout();
    void createStatusBar();
    QWidget *createEditorPage(SyntaxEditor &editor, UnitErrorsGrid &errors, CodeNavigatorPanel &navigator,
                              QSplitter *&navigatorSplitter);
    void bindCodeNavigator(CodeNavigatorPanel &navigator);
    void applyCodeNavigatorSort(TCodeNavigatorSort order);
    void showCodeNavigators(bool visible);
    // Takes the kind of unit found in a text (or the file's kind), captions the window and its tabs
    // after the unit, and shows the navigators a package or type has.
    void takeUnitKindOf(const TOraObjectWj &found, TObjectTypeWj kind);
    bool chooseUnitFile(QString &fileName, bool twoFiles);
    void bindEditor(SyntaxEditor &editor);
    void setBodyTabVisible(bool visible);
    void editorTextChanged(SyntaxEditor &editor);
    void tabChanged();
    void showTabMenu(const QPoint &position);
    void updateCaretInfo();
    void gutterClicked(SyntaxEditor &editor, int margin, int line);
    void paintBreakpoints(SyntaxEditor &editor);
    QString breakpointTypeText(const SyntaxEditor &editor) const;
    SyntaxEditor &editorOfTab(int tab) const;

    // Compiling
    void ExecuteTab(int tab);
    StatementWorker::Outcome ExecuteScriptInThread(const QString &text);
    void ChooseSessionForExecute();
    bool MustCompileSpecific();
    void RefreshNotFullCompile(bool exitIfNotEnabled);
    std::optional<QDateTime> specificationDdlTime();
    void MergeCode();
    void ShowError1();
    void takeIdentityFromText();
    void finishCompile(qint64 elapsedMs);

    ProgramUnitIdentity m_unit;
    QString m_type2Str;
    QString m_sourceCode1;
    QString m_sourceCode2;
    TNotFullCompile m_notFullCompile;
    bool bOKExec = true;
    bool bFGMustCompileSpec = false;
    bool bFGMustCompileBody = false;
    bool m_compiling = false;

    SyntaxEditor *m_synMemo1;
    SyntaxEditor *m_synMemo2;
    CodeNavigatorPanel *m_navigator1 = nullptr;
    CodeNavigatorPanel *m_navigator2 = nullptr;
    QSplitter *SplitterCN = nullptr;
    QSplitter *SplitterCN2 = nullptr;
    TCodeNavigatorSort FCodeNavigatorSort = cnsNone;
    QTabWidget *m_pageControl = nullptr;
    QWidget *m_tabSheet1 = nullptr;
    QWidget *m_tabSheet2 = nullptr;
    UnitErrorsGrid *m_errors1 = nullptr;
    UnitErrorsGrid *m_errors2 = nullptr;
    QMenu *m_tabMenu = nullptr;
    QStatusBar *StatusBarSQLWindow = nullptr;
    QLabel *m_caretPanel = nullptr;
    QLabel *m_statusPanel = nullptr;

    // The compile statement and the session it runs on: the main session, or with "Compile in
    // background" one of the window's own.
    OracleSql OraSQLSrc;
    CompileSession m_compileSession;
    StatementWorker m_worker;
};
