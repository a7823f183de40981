/*
 * Builds the right-click menu of a script window's editor once and adapts it each time it opens.
 * Opening records the editor, resolves the database object or synonym at the caret into shared
 * members, and then shows or hides the entries by the rules for that object type. The handlers
 * read those members when an entry is clicked, so they act on what the last opening resolved.
 * Commands that reach the database mostly check first that their session is not busy, then hand
 * the work to service interfaces or run a statement that the user can break.
 */
#include "shell/mdichild/EditorContextMenu.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/objects/ObjectKinds.h"
#include "core/names/ObjectNames.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ExplainPlanServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/ObjectServices.h"
#include "core/services/SessionServices.h"
#include "core/services/SqlWindowServices.h"
#include "core/settings/SettingsStore.h"
#include "core/sqltext/DdlText.h"
#include "core/sqltext/ObjectMenuStatements.h"
#include "core/sqltext/StatementText.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/EditorObjectLookup.h"
#include "shell/mdichild/ScriptEditorEvents.h"
#include "shell/mdichild/SessionBusy.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"
#include "shell/mdichild/TextTargets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QStatusBar>
#include <QScopeGuard>
#include <QSignalBlocker>

namespace {

// The object name is the key by which item() finds the action again when the menu opens. Returning
// the action lets the call be nested inside on() and onFree().
QAction *named(QAction *action, const char *objectName)
{
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

// The name goes on the submenu's own action, not on the menu, because item() searches for QAction
// objects. Hiding that action hides the whole submenu.
QMenu *namedMenu(QMenu &parent, const QString &caption, const char *objectName)
{
    QMenu *menu = parent.addMenu(caption);
    menu->menuAction()->setObjectName(QString::fromLatin1(objectName));
    return menu;
}

// Materialized views count as views, so Explain plan is offered for both types.
bool isView(TObjectTypeWj type)
{
    return type == wjView || type == wjMaterialized_View;
}

} // namespace

// The window is the Qt parent of both this object and the menu, so both are destroyed with it and
// need no delete here.
EditorContextMenu::EditorContextMenu(TFrmMDIChildWithScript &window)
    : QObject(&window)
    , m_window(window)
    , PMForText(new QMenu(&window))
{
    PMForText->setObjectName(QStringLiteral("PMForText"));
    build();
}

// findChild searches recursively, so entries of nested submenus are found as well. It gives null
// for an unknown name, and the callers use the result unchecked: a name changed in build() must be
// changed in PMForTextPopup() and showObjectItems() too.
QAction *EditorContextMenu::item(const QString &objectName) const
{
    return PMForText->findChild<QAction *>(objectName);
}

// Runs once, from the constructor, before an editor or object is known. Handlers therefore capture
// `this` and look at m_editor and m_selected when they are triggered; capturing the values here
// would freeze the empty state.
void EditorContextMenu::build()
{
    QMenu &m = *PMForText;
    // Drops the checked flag that triggered() carries, so that handlers need no parameter.
    // Checkable entries that need the flag are connected directly further down.
    const auto on = [this](QAction *action, std::function<void()> handler) {
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
        return action;
    };
    // The object commands read or change the database from the GUI thread: behind a run on their
    // session they answer at once.
    using SessionOf = const OracleSession *(*)(const TFrmMDIChildWithScript &);
    // Takes a function instead of a session pointer, so the session is looked up at each click and
    // not fixed while the menu is built. The busy check comes before the handler, which may thus
    // use the session straight away.
    const auto onFree = [this, on](SessionOf session, QAction *action, std::function<void()> handler) {
        return on(action, [this, session, handler = std::move(handler)] {
            AbortWhenSessionBusy(session(m_window));
            handler();
        });
    };
    // Gives null as long as DM does not exist, so the lookup itself never dereferences a missing
    // data module.
    const SessionOf main = [](const TFrmMDIChildWithScript &) -> const OracleSession * { return DM ? &DM->OraSessionMain : nullptr; };
    const SessionOf own = [](const TFrmMDIChildWithScript &window) -> const OracleSession * { return window.windowSession(); };
    onFree(main, named(m.addAction(QStringLiteral("View")), "miView"), [this] { openObject(true); });
    onFree(main, named(m.addAction(QStringLiteral("Open")), "miOpen"), [this] { openObject(false); });
    on(named(m.addAction(QStringLiteral("View data")), "miViewData"), [this] { queryObject(true); });
    on(named(m.addAction(QStringLiteral("Query data")), "miQueryData"), [this] { queryObject(false); });
    onFree(main, named(m.addAction(QStringLiteral("Select query")), "miSelectQuery"), [this] { selectQuery(); });
    on(named(m.addAction(QStringLiteral("Explain plan")), "miExplainPlan"), [this] { explainPlan(); });
    onFree(main, named(m.addAction(QStringLiteral("Open synonym")), "miOpenSynonym"), [this] { openSynonym(); });
    m.addSeparator();
    onFree(main, named(m.addAction(QStringLiteral("Find usage")), "miFindUsage"), [this] { findUsage(); });
    m.addSeparator();

    QMenu *other = namedMenu(m, QStringLiteral("Other..."), "miOther");
    other->addSeparator();
    onFree(main, named(other->addAction(QStringLiteral("Links ...")), "miLinks"), [this] { links(); });
    other->addSeparator();
    // These three run on the window's own session instead of the main one, so that their effect
    // belongs to the transaction which the window commits or rolls back.
    onFree(own, named(other->addAction(QStringLiteral("Delete all records")), "miDeleteAllRecords"), [this] { deleteAllRecords(); });
    onFree(own, named(other->addAction(QStringLiteral("Truncate")), "miTruncate"), [this] { truncate(false); });
    onFree(own, named(other->addAction(QStringLiteral("Truncate cascade")), "miTruncateCascade"), [this] { truncate(true); });
    other->addSeparator();
    QMenu *ddl = namedMenu(*other, QStringLiteral("DDL"), "miDDL");
    // The caption doubles as the target handed to ddlTo(), which compares it with "File ..." and
    // passes the others on to SendTextToTarget(). Rewording a caption here changes that target as
    // well.
    for (const auto &[caption, name] : {std::pair{"Clipboard", "miDDLClipboard"}, std::pair{"File ...", "miDDLFile"},
                                        std::pair{"Command Window", "miDDLCommandWindow"},
                                        std::pair{"SQL Window", "miDDLSQLWindow"}, std::pair{"Temp File", "miDDLTempFile"}}) {
        const QString target = QString::fromLatin1(caption);
        onFree(main, named(ddl->addAction(target), name), [this, target] { ddlTo(target); });
    }
    QMenu *metadata = namedMenu(*other, QStringLiteral("dbms_metadata"), "miDbmsMetadata");
    onFree(main, named(metadata->addAction(QStringLiteral("DDL")), "miDbmsMetadataDDL"), [this] { dbmsMetadata(false); });
    onFree(main, named(metadata->addAction(QStringLiteral("XML")), "miDbmsMetadataXML"), [this] { dbmsMetadata(true); });
    onFree(main, named(other->addAction(QStringLiteral("Rename")), "miRename"), [this] { renameObject(); });
    onFree(main, named(other->addAction(QStringLiteral("Create Synonym")), "miCreateSynonym"),
       [this] { ObjectMenuOps::get().CreateNewSynonymForObject(m_selected); });
    onFree(main, named(other->addAction(QStringLiteral("Copy object")), "miCopyObject"), [this] { ObjectMenuOps::get().CopyObject(m_selected, false); });
    onFree(main, named(other->addAction(QStringLiteral("Copy with data")), "miCopyWithData"), [this] { ObjectMenuOps::get().CopyObject(m_selected, true); });
    onFree(main, named(other->addAction(QStringLiteral("Create dbms_ErrLog Table")), "miCreateErrLog"),
       [this] { ObjectMenuOps::get().Create_dbms_ErrLog_Table(m_selected); });
    onFree(main, named(other->addAction(QStringLiteral("Record Count")), "miRecordCount"), [this] { ObjectMenuOps::get().ShowFrmRecordCount(m_selected); });
    onFree(main, named(other->addAction(QStringLiteral("Analyze")), "miAnalyze"), [this] { analyze(); });
    onFree(main, named(other->addAction(QStringLiteral("Analyze Advanced ...")), "miAnalyzeAdvanced"),
       [this] { ObjectMenuOps::get().ShowFrmAnalyzeAdvanced(m_selected); });
    onFree(main, named(other->addAction(QStringLiteral("Rebuild")), "miRebuild"), [this] { rebuild(); });

    m.addSeparator();
    on(named(m.addAction(QStringLiteral("Drop")), "miDrop"), [this] { drop(m_selected, FSelectedObjectTypeStr, false); });
    on(named(m.addAction(QStringLiteral("Drop with purge")), "miDropWithPurge"), [this] { drop(m_selected, FSelectedObjectTypeStr, true); });
    on(named(m.addAction(QStringLiteral("Drop synonym")), "miDropSynonym"), [this] { drop(m_synonym, QStringLiteral("SYNONYM"), false); });
    m.addSeparator();

    QMenu *changeTo = namedMenu(m, QStringLiteral("Change Window to"), "miChangeWindowTo");
    // Filled anew on each opening. Comparing meta-objects tests for the exact class, so just the
    // window's own kind is left out. The handler keeps its own copy of the kind, since it runs
    // after the loop has ended.
    connect(changeTo, &QMenu::aboutToShow, this, [this, changeTo] {
        changeTo->clear();
        for (const ScriptWindowKind &kind : ScriptWindowKinds()) {
            if (kind.windowClass == m_window.metaObject())
                continue;
            connect(changeTo->addAction(kind.caption), &QAction::triggered, this, [this, kind] { m_window.ChangeWindowTo(kind); });
        }
    });
    m.addSeparator();

    on(named(m.addAction(QStringLiteral("Cut")), "miCut"), [this] { if (m_editor) m_editor->cut(); });
    on(named(m.addAction(QStringLiteral("Copy")), "miCopy"), [this] { if (m_editor) m_editor->copy(); });
    QMenu *specialCopy = namedMenu(m, QStringLiteral("Special Copy"), "miSpecialCopy");
    on(named(m.addAction(QStringLiteral("Paste")), "miPaste"), [this] { if (m_editor) m_editor->paste(); });
    on(named(m.addAction(QStringLiteral("Paste from Host Language")), "miPasteFromHostLanguage"),
       [this] { pasteFromHostLanguage(); });
    m.addSeparator();
    onFree(main, named(m.addAction(QStringLiteral("Test")), "miTest"), [this] { ObjectMenuOps::get().GlobTestButton(m_selected); });
    m.addSeparator();
    QMenu *selection = namedMenu(m, QStringLiteral("Selection"), "miSelection");
    // These entries are the main window's own action objects, so their state and handlers are
    // shared with it, and adding them does not transfer ownership. Without a main window the
    // Special Copy submenu stays empty and Selection holds just the comment entries.
    if (FrmMain) {
        const MainActions &actions = FrmMain->actions();
        for (const char *name : {"SpecialCopyCSharpAction", "SpecialCopyCPlusPlusAction", "SpecialCopyDelphiAction",
                                 "SpecialCopyJavaAction", "SpecialCopyPLSQLAction", "SpecialCopyVisualBasicAction"})
            specialCopy->addAction(actions.action(QString::fromLatin1(name)));
        // An empty name stands for a separator: here one follows CamelCaseAction and one follows
        // UnindentAction.
        for (const char *name : {"UppercaseAction", "LowercaseAction", "CamelCaseAction", "", "IndentAction",
                                 "UnindentAction", "", "ColorMarkAction"}) {
            if (*name)
                selection->addAction(actions.action(QString::fromLatin1(name)));
            else
                selection->addSeparator();
        }
    }
    on(named(selection->addAction(QStringLiteral("Comment")), "miComment"), [this] { m_window.AddComment(); });
    on(named(selection->addAction(QStringLiteral("UnComment")), "miUnComment"), [this] { m_window.DelComment(); });

    QAction *navigator = named(m.addAction(QStringLiteral("Show Code Navigator")), "miShowCodeNavigator");
    navigator->setCheckable(true);
    // Connected to triggered, which setChecked() does not emit. showObjectItems() can therefore
    // set the check mark to match the window without this handler switching the navigator.
    connect(navigator, &QAction::triggered, this, [this](bool visible) { m_window.SetActiveCodeNavigatorVisible(visible); });
    QAction *gutter = named(m.addAction(QStringLiteral("Gutter")), "miGutter");
    gutter->setCheckable(true);
    // Connected to toggled, which setChecked() does emit when the state changes. This is why
    // showObjectItems() blocks the action's signals while it copies the editor's state into the
    // check mark.
    connect(gutter, &QAction::toggled, this, [this](bool visible) {
        if (m_editor)
            m_editor->setGutterVisible(visible);
    });
    QMenu *bookmarks = namedMenu(m, QStringLiteral("Bookmarks"), "miBookmarks");
    // Built on opening because the entries depend on the caret line at that moment. The actions
    // come from the gutter's own popup menu and are merely listed here, so both places offer the
    // same bookmark commands. With no editor the submenu stays empty.
    connect(bookmarks, &QMenu::aboutToShow, this, [this, bookmarks] {
        bookmarks->clear();
        if (!m_editor)
            return;
        int line = 0;
        int index = 0;
        m_editor->getCursorPosition(&line, &index);
        QMenu *gutter = m_window.editorEvents().PopupMenuGutter(*m_editor, line, bookmarks);
        for (QAction *action : gutter->actions())
            bookmarks->addAction(action);
    });
    QMenu *zoom = namedMenu(m, QStringLiteral("Zoom"), "miZoom");
    // A disabled entry that serves as a label. Its text is set each time the submenu opens, from
    // the sample font size and the editor's current one; with no editor the sample size stands for
    // both.
    QAction *zoomValue = named(zoom->addAction(QString()), "miZoomValue");
    zoomValue->setEnabled(false);
    connect(zoom, &QMenu::aboutToShow, this, [this, zoomValue] {
        const ScriptEditorEvents &events = m_window.editorEvents();
        const int current = m_editor ? events.zoomedFontSize(*m_editor) : events.sampleFontSize();
        zoomValue->setText(ZoomCaption(events.sampleFontSize(), current));
    });
    zoom->addSeparator();
    on(named(zoom->addAction(QStringLiteral("+ Increase (Ctrl + Alt + Plus)")), "miZoomIncrease"),
       [this] { m_window.editorEvents().ZoomIncrease(); });
    on(named(zoom->addAction(QStringLiteral("- Decrease  (Ctrl + Alt + Minus)")), "miZoomDecrease"),
       [this] { m_window.editorEvents().ZoomDecrease(); });
    zoom->addSeparator();
    QAction *reset = on(named(zoom->addAction(QStringLiteral("Reset")), "miZoomReset"), [this] { m_window.editorEvents().ZoomReset(); });
    reset->setShortcut(QKeySequence(Qt::ALT | Qt::Key_0));
    m.addSeparator();

    // Two entries share this caption: a plain one for units compiled as a whole and a submenu for
    // packages. Each has its own rule in showObjectItems(). An empty argument means that
    // addDebugInformation() works out the type itself.
    onFree(main, named(m.addAction(QStringLiteral("Add Debug Information")), "miAddDebugInfo"), [this] { addDebugInformation({}); });
    QMenu *debug = namedMenu(m, QStringLiteral("Add Debug Information"), "miAddDebugInfoMenu");
    onFree(main, named(debug->addAction(QStringLiteral("Body only")), "miDebugBodyOnly"), [this] { addDebugInformation(QStringLiteral("PACKAGE BODY")); });
    onFree(main, named(debug->addAction(QStringLiteral("Specification only")), "miDebugSpecOnly"), [this] { addDebugInformation(QStringLiteral("PACKAGE")); });
    // The doubled ampersand is Qt's escape for a visible one; a single one would mark a keyboard
    // mnemonic.
    onFree(main, named(debug->addAction(QStringLiteral("Spec && Body")), "miDebugSpecAndBody"), [this] { addDebugInformation({}); });
    m.addSeparator();
    on(named(m.addAction(QStringLiteral("Set variable")), "miSetVariable"), [this] { m_window.SetVariableFromCursor(); });
    on(named(m.addAction(QStringLiteral("Add variable to Watches")), "miAddVariableToWatches"), [this] { m_window.AddVariableFromCursor(); });
    on(named(m.addAction(QStringLiteral("Remove variable from Watches")), "miRemoveVariableFromWatches"),
       [this] { m_window.RemoveVariableFromCursor(); });
    m.addSeparator();
    on(named(m.addAction(QStringLiteral("Reset Code Assistant Cache")), "miResetCache"), [] { MainSession::get().ClearCasheUserObjects(); });
}

// The entries are adapted before the menu appears. QMenu::popup() returns without waiting for a
// choice, so the editor passed in is still used by handlers after this method has ended.
void EditorContextMenu::popup(SyntaxEditor &editor, QPoint globalPosition, int offset)
{
    PMForTextPopup(editor, offset);
    PMForText->popup(globalPosition);
}

// The object is resolved at the caret, while `offset` matters just for the Select query entry; a
// negative offset stands for the caret. resolveObject() must run before showObjectItems(), which
// reads the members it fills.
void EditorContextMenu::PMForTextPopup(SyntaxEditor &editor, int offset)
{
    m_editor = &editor;
    const bool selected = editor.hasSelectedText();
    const bool writable = !editor.isReadOnly();
    item(QStringLiteral("miCopy"))->setVisible(selected);
    item(QStringLiteral("miSpecialCopy"))->setVisible(selected);
    item(QStringLiteral("miCut"))->setVisible(selected && writable);
    item(QStringLiteral("miPaste"))->setVisible(writable);
    item(QStringLiteral("miPasteFromHostLanguage"))->setVisible(writable);
    item(QStringLiteral("miSelection"))->setVisible(selected && writable);
    item(QStringLiteral("miComment"))->setEnabled(m_window.CanAddDelComments());
    item(QStringLiteral("miUnComment"))->setEnabled(m_window.CanAddDelComments());
    resolveObject(editor, editor.caretOffset());
    showObjectItems(editor, offset < 0 ? editor.caretOffset() : offset);
    // A variable counts as watched only if there is one at the cursor, so the entries for adding
    // and removing a watch are never shown together.
    const bool variable = m_window.IsVariableFromCursor();
    const bool watched = variable && m_window.IsVariableInWatches();
    item(QStringLiteral("miSetVariable"))->setVisible(variable);
    item(QStringLiteral("miAddVariableToWatches"))->setVisible(variable && !watched);
    item(QStringLiteral("miRemoveVariableFromWatches"))->setVisible(watched);
}

// An empty clipboard, or text from which no SQL can be extracted, leaves the selection untouched
// instead of replacing it with nothing.
void EditorContextMenu::pasteFromHostLanguage()
{
    if (!m_editor)
        return;
    const QString source = QGuiApplication::clipboard()->text().trimmed();
    if (source.isEmpty())
        return;
    const QString sql = CodeAssist::get().GetOnlySQLText(source);
    if (!sql.isEmpty())
        m_editor->replaceSelectedText(sql);
}

// Clears the three members first, so that an early return (no analysis, no identifier at the
// offset) cannot leave the object of the previous opening for the commands to act on.
void EditorContextMenu::resolveObject(SyntaxEditor &editor, int offset)
{
    m_selected = {};
    m_synonym = {};
    FSelectedObjectTypeStr.clear();
    PlsqlAnalysis *analysis = editor.analysis();
    if (!analysis)
        return;
    const int token = IdentifierTokenAt(*analysis, offset);
    if (token < 0)
        return;
    // The span holds token indexes, not text offsets, and its end is inclusive. If it covers
    // SCOTT.EMP and the first token starts at 14, the last one ends at 23 and mid(14, 9) takes the
    // whole qualified name.
    const TextSpan tokens = DottedTokens(*analysis, token);
    const int from = analysis->tokens()[size_t(tokens.start)].start;
    const QString word = editor.text().mid(from, analysis->tokens()[size_t(tokens.end)].end() - from);
    const EditorObject found = ResolveEditorObject(editor, word, offset);
    m_selected = found.object;
    m_synonym = found.synonym;
    if (m_selected.type != wjUnknown)
        FSelectedObjectTypeStr = GetObjectTypeAsTextUpper(m_selected.type);
}

// Sets the visibility of the object entries afresh, so nothing carries over from the previous
// opening. An unresolved object gets default-constructed rules. The synonym entries depend on
// m_synonym alone, apart from what m_selected allows.
void EditorContextMenu::showObjectItems(SyntaxEditor &editor, int offset)
{
    const bool known = m_selected.type != wjUnknown;
    const ObjectMenuRules rules = known ? ObjectMenuOps::get().rules(m_selected.type) : ObjectMenuRules{};
    const bool readOnlyItems = Preferences().boolean(QStringLiteral("CBShowReadOnlyMenuItems"));
    const auto show = [this](const char *name, bool visible) { item(QString::fromLatin1(name))->setVisible(visible); };
    const bool services = ObjectMenuOps::installed();
    show("miOpen", rules.open);
    show("miView", rules.open && readOnlyItems);
    show("miQueryData", rules.query);
    show("miViewData", rules.query && readOnlyItems);
    // Scintilla counts positions in bytes, whereas `offset` counts characters, hence the
    // conversion before comparing. In UTF-8 text, offset 5 behind a single two-byte letter is
    // position 6. Both ends of the selection count as inside.
    const long selStart = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long selEnd = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    const long at = positionFromCharOffset(editor, offset);
    show("miSelectQuery", editor.hasSelectedText() && at >= selStart && at <= selEnd && cmdIsSelect(editor.selectedText()));
    show("miExplainPlan", services && ExplainPlans::installed() && known && isView(m_selected.type));
    show("miOpenSynonym", m_synonym.type != wjUnknown);
    show("miDropSynonym", m_synonym.type != wjUnknown);
    show("miDrop", rules.drop);
    show("miDropWithPurge", rules.dropWithPurge);
    show("miDeleteAllRecords", rules.deleteAllRecords);
    show("miTruncate", rules.truncate);
    // TRUNCATE ... CASCADE exists from Oracle 12 on, so a version of 11 hides the entry and 12
    // shows it.
    show("miTruncateCascade", rules.truncate && GetOracleVersion() > 11);
    show("miLinks", rules.links);
    show("miCreateSynonym", rules.createSynonym);
    show("miRename", rules.rename);
    show("miCopyObject", rules.copyObject);
    show("miCopyWithData", rules.copyWithData);
    show("miCreateErrLog", rules.createErrLogTable);
    show("miRecordCount", rules.recordCount);
    show("miTest", rules.test);
    show("miFindUsage", rules.findUsage);
    show("miAnalyze", rules.analyze);
    show("miAnalyzeAdvanced", rules.analyze);
    show("miRebuild", services && m_selected.type == wjIndex);
    show("miDDL", rules.open);
    show("miDbmsMetadata", rules.open);
    // Entries inside this submenu can be reached only while it is visible itself, whatever their
    // own rule says. A new entry with a rule of its own may need that rule added to this
    // condition.
    show("miOther", rules.links || rules.open || rules.deleteAllRecords || rules.truncate || rules.analyze
                        || (services && m_selected.type == wjIndex));
    show("miAddDebugInfo", rules.addDebugInfo);
    show("miAddDebugInfoMenu", rules.addDebugInfoPackage);
    // Program-unit and SQL-window items belong to those windows.
    QAction *gutter = item(QStringLiteral("miGutter"));
    // inherits() tests the class by name through the Qt meta-object, so derived classes match too
    // and the SQL window's header is not needed here.
    gutter->setVisible(m_window.inherits("TFrmSQLWindow"));
    {
        const QSignalBlocker quiet(gutter);
        gutter->setChecked(editor.isGutterVisible());
    }
    QAction *navigator = item(QStringLiteral("miShowCodeNavigator"));
    navigator->setVisible(m_window.HasCodeNavigator());
    navigator->setChecked(m_window.HasCodeNavigator() && m_window.GetActiveCodeNavigatorVisible());
    show("miZoom", Preferences().boolean(QStringLiteral("CBUIEditorScrollText")));
    const bool cache = Preferences().boolean(QStringLiteral("CBCodeAssistantUseCache"));
    show("miResetCache", cache);
    // The setting decides whether the entry is visible, and cached records decide whether it can
    // be used. DM is tested before its record count is read.
    item(QStringLiteral("miResetCache"))->setEnabled(cache && DM && DM->MT_Cache_Spr.recordCount() > 0);
}

void EditorContextMenu::openObject(bool readOnly)
{
    ObjectOps::get().GlobOpenObjectEditor(m_selected.type, m_selected.owner, m_selected.name, m_selected.procFunc,
                                          m_selected.dbLink, readOnly);
}

void EditorContextMenu::queryObject(bool readOnly)
{
    ObjectOps::get().QueryObject(m_selected.type, m_selected.owner, m_selected.name, readOnly, m_selected.procFunc,
                                 m_selected.dbLink);
}

// The new window executes the text at once. That fits the condition for showing the entry: the
// selection must pass cmdIsSelect() and the popup point must lie within it.
void EditorContextMenu::selectQuery()
{
    if (m_editor)
        SqlWindows::get().NewSQLWindowWithTextAndExecute(CommentInto(m_editor->selectedText()), {});
}

void EditorContextMenu::explainPlan()
{
    ExplainPlans::get().ShowExplainPlanForObject(m_selected);
}

// Opens the synonym itself. The object resolved along with it is kept apart in m_selected and is
// what Open and View use.
void EditorContextMenu::openSynonym()
{
    ObjectOps::get().GlobOpenObjectEditor(wjSynonym, m_synonym.owner, m_synonym.name, {}, m_synonym.dbLink, false);
}

void EditorContextMenu::findUsage()
{
    ObjectMenuOps::get().FindUsageObject(m_selected, m_window.activeEditor());
}

void EditorContextMenu::links()
{
    ObjectMenuOps::get().ShowLinksObjectsFor(m_selected.owner + u'.' + m_selected.name);
}

// Uses the window session without a null test, relying on the command being offered where the
// window has one. A true result marks the window as having work to commit or roll back; false
// leaves that state as it was.
void EditorContextMenu::deleteAllRecords()
{
    if (ObjectMenuOps::get().DeleteAllRecordsCmd(*m_window.windowSession(), m_selected))
        m_window.SetCanCommitRollback(true);
}

// Serves the progress texts of the long-running commands. The statements themselves are built from
// owner and name separately.
QString EditorContextMenu::selectedName() const
{
    return GetEngName2(m_selected.owner, m_selected.name);
}

// Permission is checked first, and the question is asked only if that passes. Oracle commits
// implicitly on TRUNCATE, so unlike deleteAllRecords() this reports nothing to roll back, and work
// already open on the window session is committed with it.
void EditorContextMenu::truncate(bool cascade)
{
    if (!CheckDropObjPermission()
        || !UserQ(TruncateQuestion(FSelectedObjectTypeStr, m_selected.owner, m_selected.name, cascade)))
        return;
    ExecuteWithBreak(*m_window.windowSession(), QStringLiteral("Truncate"), QStringLiteral("Truncating %1...").arg(selectedName()),
                     TruncateStatement(FSelectedObjectTypeStr, m_selected.owner, m_selected.name, cascade));
}

void EditorContextMenu::ddlTo(const QString &target)
{
    CheckMainSessionConn_Abort();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor if fetching the DDL throws. Override cursors form a stack, so each set
    // needs exactly one restore: on success the guard is dismissed and the cursor restored by
    // hand, before a window or file dialog opens under a wait cursor.
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Lets pending events run so that the cursor and the closed menu are repainted before the
    // fetch blocks the thread. Other handlers may run at this point too.
    QApplication::processEvents();
    const QString text = ObjectMenuOps::get().GetDDLForObj(m_selected);
    restore.dismiss();
    QApplication::restoreOverrideCursor();
    if (target != u"File ...") {
        SendTextToTarget(text, target);
        return;
    }
    // The text has already been fetched when the file name is asked for; cancelling the dialog
    // just discards it.
    if (const std::optional<QString> fileName = ChooseSaveFile(&m_window))
        WriteTextFileWhole(*fileName, text);
}

void EditorContextMenu::dbmsMetadata(bool xml)
{
    SqlWindows::get().NewSQLWindowWithText(
        ObjectMenuOps::get().Get_DBMS_Metadata(FSelectedObjectTypeStr, m_selected.owner, m_selected.name, xml), {});
}

void EditorContextMenu::renameObject()
{
    // Keeps the remembered object in step with the database until the next opening resolves it
    // again. No name returned means that nothing changes here.
    if (const std::optional<QString> name = ObjectMenuOps::get().RenameObject(m_selected))
        m_selected.name = *name;
}

void EditorContextMenu::analyze()
{
    CheckMainSessionConn_Abort();
    ExecuteWithBreak(DM->OraSessionMain, QStringLiteral("Analyze"), QStringLiteral("Analyzing %1...").arg(selectedName()),
                     AnalyzeStatement(FSelectedObjectTypeStr, m_selected.owner, m_selected.name));
    ShowInfoMsg(InitialCapital(FSelectedObjectTypeStr) + QStringLiteral(" analyzed"));
}

// showObjectItems() offers this for wjIndex alone, so the type text passed to the statement is
// that of an index.
void EditorContextMenu::rebuild()
{
    CheckMainSessionConn_Abort();
    ExecuteWithBreak(DM->OraSessionMain, QStringLiteral("Rebuild"), QStringLiteral("Rebuilding %1...").arg(selectedName()),
                     RebuildStatement(FSelectedObjectTypeStr, m_selected.owner, m_selected.name));
    ShowInfoMsg(InitialCapital(FSelectedObjectTypeStr) + QStringLiteral(" rebuilded"));
}

// Type text and object are passed in together because Drop synonym works on m_synonym, while
// FSelectedObjectTypeStr describes m_selected. The order is question, permission, drop; a no at
// any of them ends the method with no message and no refresh. Without a main window the status
// text is skipped, but the object browser is still refreshed.
void EditorContextMenu::drop(const ResolvedObject &object, const QString &typeText, bool purge)
{
    if (!UserQ(DropQuestion(typeText, object.owner, object.name, purge)) || !CheckDropObjPermission())
        return;
    if (!ObjectMenuOps::get().DropObject(object, purge))
        return;
    if (FrmMain)
        FrmMain->statusBar()->showMessage(InitialCapital(typeText) + u' ' + object.owner + u'.' + object.name
                                    + (purge ? QStringLiteral(" dropped with purge") : QStringLiteral(" dropped")));
    ObjectBrowser::get().RefreshObjectType(object.type);
}

// An empty `only` on a package gives two statements, on another unit one with its own type;
// "PACKAGE BODY" or "PACKAGE" gives one for that part. The specification is compiled before the
// body because the body depends on it.
void EditorContextMenu::addDebugInformation(const QString &only)
{
    CheckMainSessionConn_Abort();
    // A packaged routine resolves to its package.
    const bool package = m_selected.type == wjPackage || m_selected.type == wjPackage_Body;
    QStringList statements;
    if (only.isEmpty() && package) {
        statements << GetReCompileObjectScript(QStringLiteral("PACKAGE"), m_selected.owner, m_selected.name, true)
                   << GetReCompileObjectScript(QStringLiteral("PACKAGE BODY"), m_selected.owner, m_selected.name, true);
    } else {
        statements << GetReCompileObjectScript(only.isEmpty() ? FSelectedObjectTypeStr : only, m_selected.owner,
                                               m_selected.name, true);
    }
    OracleSession &session = DM->OraSessionMain;
    try {
        // The lambda holds the session and the statements by reference, so both must stay alive
        // until RunWithBreak() returns. An OracleError from one statement ends the loop: if the
        // specification fails, the body is not compiled.
        RunWithBreak(session, QStringLiteral("Add Debug Information"), QStringLiteral("Compiling %1 with debug information...").arg(selectedName()),
                     [&session, &statements] {
                         for (const QString &statement : statements) {
                             OracleSql sql(&session);
                             sql.setSql(statement);
                             sql.execute();
                         }
                     });
    } catch (const OracleError &error) {
        if (error.isCancelled())
            ShowError(error.message());
        ShowWarningMsg(GetFullVariantObjName(m_selected.owner, m_selected.name) + QStringLiteral(" compiled with errors."));
        return;
    }
    // Reached only when no statement raised an OracleError, since the handler above returns after
    // its warning.
    ShowInfoMsg(QStringLiteral("Debug information added."));
}
