#pragma once

#include "objects/operations/ObjectEditorFactory.h"
#include "platform/tasks/AsyncTask.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <functional>
#include <memory>
#include <optional>

class OracleQuery;
class OracleSession;
class QLabel;
class QPushButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class ScriptBatchRun;
class SyntaxEditor;

// The base of every object editor: one window that shows one database object (or a new one) in its
// own form, turns the form into a DDL script shown in the SQL panel and runs that script statement
// by statement. It keeps the object's identity, the load on a worker (bLoadDataComplete), SQL mode,
// Apply, Refresh and the close question; an editor adds its form and the overrides below.
class TFrmTemplateObjectEditor : public TFrmMDIChildWithScript, public TemplateObjectEditor
{
    Q_OBJECT

public:
    // An editor on the main session reads and applies there whatever the session mode (and connects
    // no session of its own); the others take the window session of the mode.
    TFrmTemplateObjectEditor(const QString &caption, bool owned, bool onMainSession);
    ~TFrmTemplateObjectEditor() override;

    // TemplateObjectEditor. LoadData's base part normalises the identity and marks the load as
    // running; each editor calls it first.
    void LoadData(bool bFirst) override;
    void SetReadOnlyProps() override;
    void LocateOpenObject(const QString &) override {}
    void showEditor() override { ShowInMainWindow(); }

    // TFrmMDIChildWithScript
    SyntaxEditor *activeEditor() const override { return SMSQLWin; }
    QsciScintilla *GetActiveSynMemo() const override;
    // An editor never offers to save its SQL text to a file.
    bool CheckForSave() override { return true; }
    void BreakSQL() override;

    // What a generator writes in place of a password: the script shows, copies, saves and reports the
    // mask; Apply alone puts the passwords into the statements still holding the masks, the n-th mask
    // of the script the n-th password.
    static const QString kPasswordMask;
    const QString &FullObjectName() const { return FFullObjectName; }
    void InitFullObjectName();

    // The buttons' actions.
    void ToggleSqlMode();
    void Apply();
    void Refresh();

    // Freezes the form, writes the change script into the SQL panel, thaws the form; true when the
    // script is not blank.
    bool DataOnFormIsChanged();
    // Freezes the form, writes the script for the SQL panel, thaws the form.
    void GenerateSQL2();

    bool isLoadComplete() const { return bLoadDataComplete; }
    bool isSqlMode() const { return bSQLCodeMode; }
    int errorStartLine() const { return ErrorInScriptStartLine; }
    int errorEndLine() const { return ErrorInScriptEndLine; }

Q_SIGNALS:
    void loadCompleted();

protected:
    // Validates the form before a script is generated; ShowError ends the action.
    virtual void CheckBeforeGenerateSQL() {}
    // Adjusts the statements of Apply after they were taken from the SQL panel.
    virtual void AfterSetGeneratedSQL() {}
    // The binds of Apply's statements: given to the query before they run (the query keeps a bind
    // for every statement that names it) and read back after.
    virtual void bindApplyQuery(OracleQuery & /*query*/) {}
    virtual void applyQueryRan(OracleQuery & /*query*/) {}
    // The base clears the SQL panel and reports no change; an editor writes the script of the
    // differences between the form and the loaded object and returns whether it wrote any.
    virtual bool IsChangedForm();
    // Whether IsChangedForm writes a change script: Apply then runs only that on an existing object
    // (nothing when nothing changed). An editor without one applies its GenerateSQL script.
    virtual bool HasChangeScript() const { return false; }
    virtual void DisableFormControls() {}
    virtual void EnableFormControls() {}
    // A statement of Apply failed.
    virtual void ErrorApplyScenario() {}
    // The base clears the SQL panel; an editor writes the CREATE script of a new object, else the
    // change script, or the CREATE script again when nothing changed.
    virtual void GenerateSQL();

    // The row of Apply, Refresh, Close, Query and SQL; a tab that acts on its own hides it.
    void setButtonRowVisible(bool visible);
    // The "Query" button, hidden unless the editor's object is a table one can query.
    void setQueryButtonVisible(bool visible);
    // The editor's own editing panel, shown outside SQL mode.
    void setUIObjectControl(QWidget *control);
    QWidget *uiObjectControl() const { return UIObjectControl; }
    void setMaskedPasswords(const QStringList &passwords) { m_maskedPasswords = passwords; }

    // The owner a form shows: the object's, else the user chosen in the object browser's owner list,
    // else the connected user.
    QString defaultOwner() const;
    // The session the editor reads and applies on.
    OracleSession &editorSession() const { return *windowSession(); }
    // The same for a read that may outlive the window (an EditorRead): the window's own session is
    // kept alive with it; the program's sessions outlive every window anyway.
    std::shared_ptr<OracleSession> editorSessionForRead() const;

    // Starts the editor's load: `body` reads on a worker and hands its form updates to the GUI thread
    // through AsyncTask::invoke; `completion` runs on the GUI thread after them. The load counts as
    // complete after the completion, also when the body or the completion failed.
    void startLoad(AsyncTask::Body body, AsyncTask::Completion completion);
    // The load needs no reading (a new object).
    void finishLoadWithoutReading() { setLoadComplete(true); }
    // The object to edit is not in the database: the editor goes on as for a new one and says so,
    // "<kind> <name> not found in database".
    void objectNotFound(const QString &kind, const QString &name);
    // Shows a failed load as "Caught async exception %s:%s" (with a line break before the message
    // when asked).
    static void showAsyncError(const AsyncTask::Outcome &outcome, bool lineBreak);
    // Returns once the running load has completed, serving events meanwhile; true then. A load that
    // still waits for its session (another window's run holds it) is not waited for, since that run's
    // frame may lie below this wait: false at once.
    bool waitForLoad();
    // Runs `step` once the load has completed: now, after waitForLoad, unless the load still waits for
    // its session; then as the load completes (what it raises then is shown).
    void whenLoaded(std::function<void()> step);

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

    QString ObjectOwnerLD;
    QString ObjectNameLD;
    SyntaxEditor *SMSQLWin;
    bool bSQLCodeModified = false;

private:
    void buildButtonRow(QVBoxLayout &layout);
    void buildSqlPanel();
    void setLoadComplete(bool complete);
    // Says which run the load waits for, or nothing.
    void showLoadWait(bool waiting, const QString &holder = {});
    // SQL mode and Apply need the loaded object: false, saying so, while the load waits for its session.
    bool loadedForAction();
    void setErrorLines(int startLine, int endLine);
    void enterSqlMode();
    void leaveSqlMode();
    // Runs the statements of the SQL panel; true when all ran.
    bool runScript(const QString &script);
    bool closeQuestion();
    // Whether the form differs from the loaded object, also where its script cannot be written.
    bool formHoldsChanges();
    // What a new object's form would create (or why it cannot yet), the SQL panel left as it was.
    QString newObjectDesign();
    // A new object's form differs from the design it first showed.
    bool newDesignChanged();
    void saveSqlCode();
    void sqlCodeToCommandWindow();

    QString FFullObjectName;
    QWidget *UIObjectControl = nullptr;
    QVBoxLayout *m_content = nullptr;
    QWidget *PanelSQL = nullptr;
    QWidget *PanelButtons = nullptr;
    QPushButton *bApply = nullptr;
    QPushButton *bRefresh = nullptr;
    QPushButton *bClose = nullptr;
    QPushButton *bQuery = nullptr;
    QPushButton *bSQLMode = nullptr;
    QLabel *LabelLoadWait = nullptr;
    std::unique_ptr<AsyncTask> m_load;
    quint64 m_loadGeneration = 0; // a newer load supersedes one still waiting for its session
    bool m_loadQueued = false;
    ScriptBatchRun *m_run = nullptr;
    int CurrentExecutingScriptIndex = -1;
    bool ErrorInScript = false;
    int ErrorInScriptStartLine = -1;
    int ErrorInScriptEndLine = -1;
    bool bSQLCodeMode = false;
    bool bLoadDataComplete = true;
    bool bUserRequestCloseWindow = false;
    bool m_actionRunning = false; // an action waits in an event loop: a second click does nothing
    QStringList m_maskedPasswords;
    std::optional<QString> m_newDesignShown;
};
