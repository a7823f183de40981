/*
 * Keeps the list of script window kinds and gives text windows their editor binding, saving,
 * closing and transaction checks. Binding an editor connects its modification signal to the
 * window's need-save mark, while m_formats remembers the encoding and line ends that a later save
 * uses. Closing asks through CheckForSave, which saves through SaveTextToFile and writeTextToFile;
 * the marks are cleared after the write has succeeded. The DBMS_OUTPUT and transaction statements
 * must follow the window whenever its session changes. ChangeWindowTo uses a registered kind to
 * build a new window, hands it the text and closes the old one.
 */
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include "core/editor/CommentText.h"
#include "core/errors/Error.h"
#include "core/files/WholeFile.h"
#include "core/messages/Messages.h"
#include "core/preferences/EditorPreferences.h"
#include "core/preferences/SettingsTableRows.h"
#include "core/preferences/TDM_Pref.h"
#include "core/services/LexerServices.h"
#include "core/settings/SettingsStore.h"
#include "core/sqltext/TransactionDetection.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/DbmsOutputReader.h"
#include "shell/mdichild/EditorContextMenu.h"
#include "shell/mdichild/ScriptEditorEvents.h"
#include "shell/mdichild/ScriptFiles.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <algorithm>

// The list is built on the first call, so registrations made during start-up find it ready
// whatever their order. The lookups below return pointers into this list; a later insertion can
// invalidate them, so they should not be kept across a registration.
QList<ScriptWindowKind> &ScriptWindowKinds()
{
    static QList<ScriptWindowKind> kinds;
    return kinds;
}

// Inserts the kind at its menu position, whatever order the subsystems register in. A caption
// already listed, compared without regard to case, is ignored and the first registration stays.
void RegisterScriptWindowKind(ScriptWindowKind kind)
{
    static const QStringList menuOrder = {QStringLiteral("SQL Window"), QStringLiteral("Command Window"),
                                          QStringLiteral("Explain Plan Window"), QStringLiteral("Test Window"),
                                          QStringLiteral("Program Window")};
    QList<ScriptWindowKind> &kinds = ScriptWindowKinds();
    if (ScriptWindowKindNamed(kind.caption))
        return;
    // A caption outside the menu order ranks 5, behind the named ones at 0 to 4.
    const auto rank = [](const QString &caption) {
        const qsizetype at = menuOrder.indexOf(caption);
        return at < 0 ? menuOrder.size() : at;
    };
    // Finds the first listed kind of a higher rank and inserts before it. With "SQL Window" (0)
    // and "Test Window" (3) listed, "Explain Plan Window" (2) goes between them. Equal ranks keep
    // their order of registration.
    const auto after = std::find_if(kinds.begin(), kinds.end(), [&](const ScriptWindowKind &listed) {
        return rank(listed.caption) > rank(kind.caption);
    });
    kinds.insert(after, std::move(kind));
}

const ScriptWindowKind *ScriptWindowKindOf(const QObject &window)
{
    // The most derived kind: a kind's class may derive from another kind's.
    const ScriptWindowKind *found = nullptr;
    for (const ScriptWindowKind &kind : ScriptWindowKinds()) {
        // QMetaObject::inherits also holds for the class itself, so an exact match counts. A
        // candidate replaces the one found so far when its class is the same or more derived.
        if (window.metaObject()->inherits(kind.windowClass)
            && (!found || kind.windowClass->inherits(found->windowClass)))
            found = &kind;
    }
    return found;
}

const ScriptWindowKind *ScriptWindowKindNamed(const QString &caption)
{
    for (const ScriptWindowKind &kind : ScriptWindowKinds()) {
        if (kind.caption.compare(caption, Qt::CaseInsensitive) == 0)
            return &kind;
    }
    return nullptr;
}

// Both statements start on OraSession1, which comes from the base class and is therefore set up
// before them.
TFrmMDIChildWithScript::TFrmMDIChildWithScript(const QString &caption, TCreateFormTypeConnect connectOnCreate,
                                               bool owned, TWindowSession session)
    : TFrmMDIChild(caption, connectOnCreate, owned, session)
    , Q_DBMS_Output(OraSession1)
    , Qlocal_transaction_id(OraSession1)
    , m_fileInfo(new TFileInfo(*this, this))
    , m_editorEvents(new ScriptEditorEvents(*this))
    , m_contextMenu(new EditorContextMenu(*this))
{
    Q_DBMS_Output.setSql(DbmsOutputReader::block());
    Qlocal_transaction_id.setSql(QStringLiteral("begin:v:=sys.dbms_transaction.local_transaction_id;end;"));
    // The block returns the transaction id through an output bind instead of a result set, so the
    // bind needs its direction and 30 characters of room before the first execute.
    BindValue &v = Qlocal_transaction_id.paramByName(QStringLiteral("v"));
    v.direction = BindDirection::Out;
    v.size = 30;
}

// Each statement holds a session of its own. Left on the old one, they would read the output and
// the transaction state of a session the window no longer uses.
void TFrmMDIChildWithScript::SetSession(OracleSession &session)
{
    TFrmMDIChild::SetSession(session);
    Q_DBMS_Output.setSession(&session);
    Qlocal_transaction_id.setSession(&session);
}

// The connection to cut is the one from InitSynMemoEvents, whose handler removes the editor from
// m_formats.
TFrmMDIChildWithScript::~TFrmMDIChildWithScript()
{
    // The editors are child widgets, deleted after these members: they must not report back then.
    for (SyntaxEditor *editor : m_editorEvents->boundEditors())
        disconnect(editor, &QObject::destroyed, this, nullptr);
}

QsciScintilla *TFrmMDIChildWithScript::GetActiveSynMemo() const
{
    return activeEditor();
}

void TFrmMDIChildWithScript::SetCanAddDelComments(bool value)
{
    if (FCanAddDelComments == value)
        return;
    FCanAddDelComments = value;
    updateCommentActions();
}

// Only the active task window reports the change, since the main window shows the state of that
// one. A null FrmMain is tolerated.
void TFrmMDIChildWithScript::updateCommentActions()
{
    if (FrmMain && FrmMain->activeTaskWindow() == this)
        FrmMain->ChildStateChanged(this);
}

void TFrmMDIChildWithScript::AddComment()
{
    SyntaxEditor *editor = activeEditor();
    if (!editor)
        return;
    // The preference chooses between a comment mark on every line and one block comment around the
    // selection.
    if (Preferences().boolean(QStringLiteral("RBEveryLineComm")))
        AddSingleLinesCommentCustom(*editor, Preferences().boolean(QStringLiteral("CBCommentBlankLines")));
    else
        AddMultiLinesCommentCustom(*editor);
}

// Reads the same preference as AddComment. If it was switched in between, this looks for the other
// comment style.
void TFrmMDIChildWithScript::DelComment()
{
    SyntaxEditor *editor = activeEditor();
    if (!editor)
        return;
    if (Preferences().boolean(QStringLiteral("RBEveryLineComm")))
        DelSingleLinesCommentCustom(*editor);
    else
        DelMultiLinesCommentCustom(*editor);
}

// Binds an editor to the window. The editor must not outlive the window without the disconnect in
// the destructor, because the handlers capture both.
void TFrmMDIChildWithScript::InitSynMemoEvents(SyntaxEditor &editor, bool withAnalyzer)
{
    if (withAnalyzer)
        editor.setSyntaxLanguage(SyntaxLanguage::Plsql, SharedLexersSlot::get().SyntAnalyzerPLSQL());
    LoadSynMemoPreferences(editor, Preferences());
    // The shared plug-ins: key mapping, auto-replace, parameter hints.
    if (DM_Pref)
        DM_Pref->AttachEditor(editor);
    // An editor that already holds text is left alone, so a format set together with that text is
    // not overwritten by the default.
    if (editor.length() == 0)
        setFileFormat(editor, DefaultScriptFileFormat());
    // Only changes in the active editor mark the window. The signal's false case is ignored:
    // undoing back to the saved state does not clear the need-save mark.
    connect(&editor, &QsciScintilla::modificationChanged, this, [this, &editor](bool modified) {
        if (modified && &editor == activeEditor())
            SetNeedSave(true);
    });
    // The formats are keyed by address. Without this removal a new editor created at the same
    // address would inherit the format of the deleted one.
    connect(&editor, &QObject::destroyed, this, [this, &editor] { m_formats.remove(&editor); });
    m_editorEvents->bind(editor);
}

void TFrmMDIChildWithScript::LoadPreferences()
{
    TFrmMDIChild::LoadPreferences();
    for (SyntaxEditor *editor : m_editorEvents->boundEditors())
        LoadSynMemoPreferences(*editor, Preferences());
}

void TFrmMDIChildWithScript::InitSynMemoEventsMouseWheel(SyntaxEditor &editor)
{
    m_editorEvents->bindMouseWheel(editor);
}

ScriptFileFormat TFrmMDIChildWithScript::fileFormat(const QsciScintilla &editor) const
{
    return m_formats.value(&editor, DefaultScriptFileFormat());
}

// The whole format, encoding included, is remembered for saving, while the editor itself learns
// just the line ends. setEolMode affects lines typed from now on and does not convert those
// already in the text.
void TFrmMDIChildWithScript::setFileFormat(QsciScintilla &editor, const ScriptFileFormat &format)
{
    m_formats.insert(&editor, format);
    switch (format.lineEnds) {
    case LineEndFormat::Windows:
        editor.setEolMode(QsciScintilla::EolWindows);
        break;
    case LineEndFormat::Macintosh:
        editor.setEolMode(QsciScintilla::EolMac);
        break;
    // The default line ends are handled as Unix ones.
    case LineEndFormat::Unix:
    case LineEndFormat::Default:
        editor.setEolMode(QsciScintilla::EolUnix);
        break;
    }
}

// The file is read before the editor is touched, so an exception while reading leaves the old text
// and format in place. setText can raise the window's need-save mark through the modification
// signal; the last line resets the editor's own flag, and the window's mark is left to the caller.
void TFrmMDIChildWithScript::loadFileIntoEditor(SyntaxEditor &editor, const QString &fileName)
{
    const ScriptFileText file = LoadScriptFile(fileName);
    editor.setText(file.text);
    setFileFormat(editor, file.format);
    editor.setModified(false);
}

void TFrmMDIChildWithScript::LoadFromFile(const QString &)
{
}

// This window watches one file, at index 0; other indexes are ignored. The call goes to the
// virtual overload, so a derived window's loading is used.
void TFrmMDIChildWithScript::LoadFromFile(const QString &fileName, int index)
{
    if (index == 0)
        LoadFromFile(fileName);
}

QString TFrmMDIChildWithScript::watchedText(int) const
{
    const SyntaxEditor *editor = activeEditor();
    return editor ? editor->text() : QString();
}

bool TFrmMDIChildWithScript::hasUnsavedEdits(int) const
{
    return NeedSave();
}

// Offers the extension and folder of the window's file kind. fileName is changed just when the
// user accepts; a kind id without a settings row counts as a cancelled dialog.
bool TFrmMDIChildWithScript::chooseFileToSave(QString &fileName)
{
    const QList<FileKindRow> kinds = SettingsTableRows::fileKinds(*DM_Pref->MT_FilesExtAndPaths);
    const int kindId = GetSaveTextToFileFormatID();
    const auto kind = std::find_if(kinds.cbegin(), kinds.cend(), [kindId](const FileKindRow &row) { return row.id == kindId; });
    if (kind == kinds.cend())
        return false;
    SharedFileDialog &dialog = DM_Dlg->SaveDialog1;
    dialog.DefaultExt = kind->ext;
    // The extension "sql" gives the filter "sql|*.sql"; the standard filters are added after it.
    dialog.Filter = kind->ext + QStringLiteral("|*.") + kind->ext;
    AddStandardFilters(dialog);
    dialog.InitialDir = kind->path;
    dialog.FileName = fileName;
    // The dialog itself asks before an existing file is replaced.
    if (!dialog.Execute(this))
        return false;
    fileName = dialog.FileName;
    return true;
}

QString TFrmMDIChildWithScript::closedWindowText() const
{
    const SyntaxEditor *editor = scriptEditor(0);
    return editor ? editor->text() : QString();
}

// The part is brought into view before its editor is asked for, and the restored text then counts
// as unmodified in the editor.
void TFrmMDIChildWithScript::restoreClosedWindowText(const QString &text)
{
    showScriptPart(0);
    if (SyntaxEditor *editor = scriptEditor(0)) {
        editor->setText(text);
        editor->setModified(false);
    }
}

QString TFrmMDIChildWithScript::fileTextOf(const QsciScintilla &editor) const
{
    return editor.text();
}

bool TFrmMDIChildWithScript::writeEditorToFile(QsciScintilla &editor, const QString &fileName)
{
    return writeTextToFile(editor, fileTextOf(editor), fileName);
}

// Checks the characters, then makes the backup, then writes. A refusal returns false before the
// file is touched.
bool TFrmMDIChildWithScript::writeTextToFile(QsciScintilla &editor, const QString &text, const QString &fileName)
{
    ScriptFileFormat format = fileFormat(editor);
    const QString unwritable = UnwritableCharacters(text, format.encoding);
    if (!unwritable.isEmpty()) {
        const QString question = QStringLiteral("The text holds characters that cannot be written in %1: %2\r\n"
                                                "Save the file as UTF-8 instead?")
                                     .arg(ScriptEncodingName(format.encoding), unwritable.left(40));
        // The change to UTF-8 is offered for Ansi only. With another encoding the condition is
        // already true before UserQ is reached, so an error message appears instead of the
        // question. A declined question returns without a second message.
        if (format.encoding != ScriptEncoding::Ansi || !UserQ(question)) {
            if (format.encoding != ScriptEncoding::Ansi)
                ShowErrorMsg(QStringLiteral("The text holds characters that cannot be written: %1").arg(unwritable.left(40)));
            return false;
        }
        // The new encoding is stored with the editor, so the next save uses UTF-8 without asking.
        // This happens before the write and stays even if the write fails.
        format.encoding = ScriptEncoding::Utf8;
        setFileFormat(editor, format);
    }
    // The backup must come first, while the file still has its previous content.
    SaveBackupFile(fileName);
    WriteFileWhole(fileName, EncodeScriptText(text, format));
    return true;
}

// Asks for a name when saveAs is set or the window has no file yet, and otherwise writes to the
// known file.
bool TFrmMDIChildWithScript::SaveTextToFile(bool saveAs)
{
    SyntaxEditor *editor = activeEditor();
    if (!editor)
        return false;
    QString fileName = m_fileInfo->fileName();
    if ((saveAs || fileName.isEmpty()) && !chooseFileToSave(fileName))
        return false;
    if (!writeEditorToFile(*editor, fileName))
        return false;
    // From here on the text is on disk. A refused or failed write never gets this far, so the
    // window keeps its old name and its unsaved marks.
    m_fileInfo->SetFileName(fileName);
    SetPanelCaption(fileName, true);
    editor->saveLineStates();
    editor->setModified(false);
    m_fileInfo->FalseChanged();
    SetNeedSave(false);
    if (FrmMain)
        FrmMain->AddReOpenFile(fileName);
    return true;
}

bool TFrmMDIChildWithScript::CheckForSave()
{
    if (!NeedSave())
        return true;
    const SyntaxEditor *editor = activeEditor();
    // A window without a file that holds nothing but blanks has nothing to lose. With a file
    // behind it, even an emptied text is asked about, since saving would change the file.
    if (m_fileInfo->fileName().isEmpty() && (!editor || editor->text().trimmed().isEmpty()))
        return true;
    // Brings the window forward, restoring it when minimized, so that the user sees which text the
    // question is about.
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(parentWidget()); subWindow && FrmMain) {
        if (subWindow->isMinimized())
            subWindow->showNormal();
        FrmMain->mdiArea()->setActiveSubWindow(subWindow);
    }
    switch (UserQ_Confirm(QStringLiteral("Save changes?"))) {
    case mrYes:
        // The result of the save is the answer: cancelling the file dialog also stops the close.
        return SaveTextToFile(false);
    case mrNo:
        // Keeps the declined text itself rather than a flag, so that closeEvent can tell whether
        // it was edited afterwards.
        m_unsavedByChoice = editor ? editor->text() : QString();
        return true;
    default:
        return false;
    }
}

// The save question comes before the base class handles the event, because a cancel must leave the
// window untouched.
void TFrmMDIChildWithScript::closeEvent(QCloseEvent *event)
{
    const bool ownCheck = HasOwnCloseCheck();
    const SyntaxEditor *editor = activeEditor();
    // If the user declined to save "A" and the text is still "A", the question is skipped; once it
    // has become "AB", it is asked again.
    const bool saveDeclined = m_unsavedByChoice && (editor ? editor->text() : QString()) == *m_unsavedByChoice;
    if (ownCheck && !saveDeclined && !CheckForSave()) {
        event->ignore();
        return;
    }
    TFrmMDIChild::closeEvent(event);
    // The script is kept for later just when the base class has accepted the close, so a window
    // that stays open is not recorded as closed.
    if (event->isAccepted() && ownCheck && Preferences().boolean(QStringLiteral("CBSaveWindowScript")))
        SessionRestore::get().SaveScriptOnCloseWindow(*this);
}

void TFrmMDIChildWithScript::LoadDBMS_Output_ToSynMemo(QsciScintilla &editor)
{
    DbmsOutputReader reader(Q_DBMS_Output);
    try {
        // Lines are appended as the reader delivers them, which is why those read before an error
        // remain in the editor.
        reader.read([&editor](const QString &lines) { DbmsOutputReader::appendLines(editor, lines); });
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
    }
}

bool TFrmMDIChildWithScript::GetLocalTransactionNeedCommit()
{
    try {
        Qlocal_transaction_id.execute();
    } catch (const OracleError &error) {
        ShowError(error.message());
    }
    // Oracle returns a null id when the session has no transaction, so any text in the bind means
    // there is something to commit or roll back.
    return !Qlocal_transaction_id.paramByName(QStringLiteral("v")).value.toString().isEmpty();
}

// Decides from the statement's type and text where possible; the session is queried just for the
// cases that these cannot settle.
bool TFrmMDIChildWithScript::UpdateCanCommitRollbackForCmd(int sqlType, const QString &cmd)
{
    const OracleSession *main = MainSessions::get().OraSessionMain();
    StatementAfterRun statement;
    statement.sqlType = sqlType;
    statement.text = cmd;
    // The window's own work: on a shared session another window's insert makes no query of this
    // one a part of the transaction.
    statement.canCommitAlready = OwnWorkPending();
    // Without a main session the direct mode counts as off.
    statement.directMode = main && main->connectParams().direct;
    switch (StatementOpensTransaction(statement)) {
    case OpenTransaction::Yes:
        return true;
    case OpenTransaction::AskSession:
        return GetLocalTransactionNeedCommit();
    case OpenTransaction::No:
        break;
    }
    return false;
}

void TFrmMDIChildWithScript::ChangeWindowTo(const ScriptWindowKind &kind)
{
    // A running script still works on this window, so the change is refused before anything is
    // created.
    if (ExecuteStatus() == etExecuting || CanBreak()) {
        ShowInfoMsg(QStringLiteral("Script is still executing.\r\nPlease break executing before change window."));
        return;
    }
    // The main window's active editor comes first, and it may be another one than activeEditor().
    // The text is copied now, before the new window is shown and becomes active itself.
    const QsciScintilla *source = FrmMain ? FrmMain->GetGlobActiveSynMemo() : activeEditor();
    const QString text = source ? source->text() : QString();
    TFrmMDIChildWithScript *window = kind.create();
    window->SetPanelCaption(QStringLiteral("New"), false);
    auto *oldSubWindow = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (SyntaxEditor *editor = window->activeEditor()) {
        editor->setText(text);
        editor->setModified(false);
    }
    window->ShowInMainWindow();
    // The sub-window can be looked up only after ShowInMainWindow has placed the window in it.
    auto *newSubWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    // Position and state carry over unless the old window was maximized, in which case the new one
    // keeps the placement it was shown with.
    if (oldSubWindow && newSubWindow && !oldSubWindow->isMaximized()) {
        newSubWindow->setGeometry(oldSubWindow->geometry());
        newSubWindow->setWindowState(oldSubWindow->windowState());
    }
    // The text now lives only in the new window: closing it must not lose it without a question.
    window->SetNeedSave(!text.trimmed().isEmpty());
    // With the mark off, CheckForSave returns true at once, so the old window does not ask about
    // text that has moved on.
    SetNeedSave(false);
    if (oldSubWindow)
        oldSubWindow->close();
}
