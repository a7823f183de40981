#pragma once

#include "core/files/ScriptFileFormat.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/mdichild/TFileInfo.h"
#include "shell/mdichild/TFrmMDIChild.h"
#include "shell/restore/SessionBackup.h"

#include <QHash>
#include <functional>
#include <optional>

class EditorContextMenu;
class ScriptEditorEvents;
class SyntaxEditor;
class TFrmMDIChildWithScript;

// A kind of script window that "Change Window to" can turn a window into.
struct ScriptWindowKind
{
    QString caption; // "SQL Window", "Command Window", ...
    const QMetaObject *windowClass = nullptr;
    // A new owned window of the kind, not yet shown.
    std::function<TFrmMDIChildWithScript *()> create;
    // A window brought back (restored session, recently closed) takes its saved caption's suffix.
    bool takesSavedCaption = true;
};
// The kinds in menu order ("SQL Window", "Command Window", "Explain Plan Window", "Test Window",
// "Program Window"); each window subsystem registers its own at start-up, once.
QList<ScriptWindowKind> &ScriptWindowKinds();
void RegisterScriptWindowKind(ScriptWindowKind kind);
// The kind a window is of, and the kind of a caption ("SQL Window"); null when there is none.
const ScriptWindowKind *ScriptWindowKindOf(const QObject &window);
const ScriptWindowKind *ScriptWindowKindNamed(const QString &caption);

// The base of every window that edits text: the file behind it (watched by a TFileInfo), saving
// with backups in the editor's encoding and line ends, the save question, comments of the
// selection, the DBMS_OUTPUT reader, the open-transaction check after a statement and turning the
// window into one of another kind.
class TFrmMDIChildWithScript : public TFrmMDIChild, public WatchedFileOwner
{
    Q_OBJECT

public:
    TFrmMDIChildWithScript(const QString &caption, TCreateFormTypeConnect connectOnCreate, bool owned = true,
                           TWindowSession session = TWindowSession::ByMode);
    ~TFrmMDIChildWithScript() override;

    // The editor that holds the window's main text.
    virtual SyntaxEditor *activeEditor() const = 0;
    // The editors of the texts a session backup keeps: part 0 the main text, part 1 a second text of a
    // window that shows two (a package's body); nullptr for a part the window does not have.
    virtual SyntaxEditor *scriptEditor(int part) const { return part == 0 ? activeEditor() : nullptr; }
    // Brings a part's editor into view before a restored text goes into it (a second pane).
    virtual void showScriptPart(int /*part*/) {}
    // Makes one of the window's editors the one shown (its tab, where the parts have tabs).
    virtual void showEditor(const SyntaxEditor & /*editor*/) {}

    // Whether a Ctrl+click on a bare name jumps to a procedure or function of that name declared in
    // the text; elsewhere only the name written with the unit's name does (program-unit and test
    // windows say yes).
    virtual bool BareNamesAreLocalRoutines() const { return false; }

    // TaskWindow
    bool IsScriptWindow() const override { return true; }
    QsciScintilla *GetActiveSynMemo() const override;
    void AddComment() override;
    void DelComment() override;
    // PreferenceWindow: the base's, and the editor preferences for every bound editor.
    void LoadPreferences() override;
    // "Save changes?" when the window needs saving and holds more than blanks or has a file; false
    // when the user cancelled or the save failed. A text the user chose not to save is not asked
    // about again when the window then closes.
    bool CheckForSave() override;

    // Loads a file into the active editor, takes its name and format and clears the need-save mark;
    // the change monitor calls it to reload. A file that cannot be read is reported and nothing
    // changes.
    virtual void LoadFromFile(const QString &fileName);
    // Saves the active editor's text; true when it was saved.
    virtual bool SaveTextToFile(bool saveAs);
    // The file kind (settings table of file kinds) the save dialog offers.
    virtual int GetSaveTextToFileFormatID() const { return 1; }

    // The text the recently closed windows keep of the window, and how a reopened window takes it
    // back: the main editor's text unless the window shows more.
    virtual QString closedWindowText() const;
    virtual void restoreClosedWindowText(const QString &text);
    // A window brought back with its texts takes the identity they name (a program unit's window
    // becomes the unit's); others keep the caption they were given.
    virtual void identifyRestoredText() {}

    // The parameter rows a session backup keeps with the window; none for windows without them.
    virtual std::optional<QList<BackupVariable>> backupVariables() const { return std::nullopt; }
    virtual void restoreBackupVariables(const QList<BackupVariable> &) {}

    // The code navigator beside the active editor, for windows that have one (the editor menu's
    // "Show Code Navigator").
    // The debugger's entry points for the editor menu and the hover hint, on the token at the
    // active editor's caret; a window without a debugger says no.
    virtual bool IsVariableFromCursor() { return false; }
    // Whether a watch has the name at the caret (the menu then offers removing it).
    virtual bool IsVariableInWatches() { return false; }
    virtual void AddVariableFromCursor() {}
    virtual void RemoveVariableFromCursor() {}
    virtual void SetVariableFromCursor() {}
    // Asks for the value of the name around the hovered token; `show` gets the hint text later, on
    // the GUI thread. False when no value hint is coming.
    virtual bool GetVariableHint(SyntaxEditor & /*editor*/, int /*token*/, std::function<void(const QString &)> /*show*/)
    {
        return false;
    }
    virtual bool HasCodeNavigator() const { return false; }
    virtual bool GetActiveCodeNavigatorVisible() const { return false; }
    virtual void SetActiveCodeNavigatorVisible(bool) {}

    bool CanAddDelComments() const override { return FCanAddDelComments; }
    void SetCanAddDelComments(bool value);

    // Binds an editor to the window: its lexer (withAnalyzer), its file format, its changes, and
    // the navigation, highlighting, bookmarks, zoom and keys of ScriptEditorEvents.
    void InitSynMemoEvents(SyntaxEditor &editor, bool withAnalyzer);
    // Only the wheel zoom and the bookmarks, for editors that need no other hook.
    void InitSynMemoEventsMouseWheel(SyntaxEditor &editor);
    ScriptEditorEvents &editorEvents() const { return *m_editorEvents; }
    // The context menu every bound editor shares.
    EditorContextMenu &PMForText() const { return *m_contextMenu; }

    // The file format of an editor; a new editor gets the preferences' default.
    ScriptFileFormat fileFormat(const QsciScintilla &editor) const;
    void setFileFormat(QsciScintilla &editor, const ScriptFileFormat &format);

    // Appends the session's pending DBMS_OUTPUT lines to the editor; an error is shown once and the
    // lines read so far stay.
    void LoadDBMS_Output_ToSynMemo(QsciScintilla &editor);
    // Whether the window session has a local transaction; an error is shown and ends the action.
    bool GetLocalTransactionNeedCommit();
    // Whether the statement just run left work to commit.
    bool UpdateCanCommitRollbackForCmd(int sqlType, const QString &cmd);

    // Moves the text into a new window of the kind and closes this one (its close question runs).
    void ChangeWindowTo(const ScriptWindowKind &kind);

    TFileInfo &FileInfo() { return *m_fileInfo; }

    // WatchedFileOwner
    QWidget &watchingWindow() override { return *this; }
    void LoadFromFile(const QString &fileName, int index) override;
    QString watchedText(int index) const override;
    bool hasUnsavedEdits(int index) const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void SetSession(OracleSession &session) override;

    // Puts file text into an editor as loaded, with its format.
    void loadFileIntoEditor(SyntaxEditor &editor, const QString &fileName);
    // The file's text for an editor: its own text unless the window keeps more in its files.
    virtual QString fileTextOf(const QsciScintilla &editor) const;
    // Writes the editor's text to the file in its format; false when the user declined to change an
    // encoding that cannot hold the text. Throws Error on a write failure.
    bool writeEditorToFile(QsciScintilla &editor, const QString &fileName);
    // The same for a text built from the editor's (a program unit's file layout), in its format.
    bool writeTextToFile(QsciScintilla &editor, const QString &text, const QString &fileName);

    OracleSql Q_DBMS_Output;
    OracleSql Qlocal_transaction_id;

private:
    bool chooseFileToSave(QString &fileName);
    void updateCommentActions();

    TFileInfo *m_fileInfo;
    ScriptEditorEvents *m_editorEvents;
    EditorContextMenu *m_contextMenu;
    QHash<const QsciScintilla *, ScriptFileFormat> m_formats;
    bool FCanAddDelComments = false;
    std::optional<QString> m_unsavedByChoice; // the text of the last "No" to "Save changes?"
};
