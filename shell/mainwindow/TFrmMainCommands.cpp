// The main window's menus, toolbar and the commands it carries out itself.
#include "shell/mainwindow/TFrmMain.h"

#include "core/clipboard/SpecialCopy.h"
#include "core/desktop/ScreenCapture.h"
#include "core/files/BookkeepingFiles.h"
#include "core/json/FormatJson.h"
#include "core/mail/SendEMail.h"
#include "core/messages/Messages.h"
#include "core/objects/ObjectTypeWj.h"
#include "core/preferences/TFrmPreferences.h"
#include "core/services/DbaToolServices.h"
#include "core/services/ProgramUnitServices.h"
#include "core/services/CmdWindowServices.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ExplainPlanServices.h"
#include "core/services/ObjectServices.h"
#include "core/services/ObjectWindowServices.h"
#include "core/services/SqlWindowServices.h"
#include "core/settings/SettingsStore.h"
#include "core/text/XmlFormat.h"
#include "platform/editor/Scintilla.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/dialogs/TFrmNotification.h"
#include "shell/dialogs/TFrmSQLMonitor.h"
#include "shell/dialogs/TFrmSplash.h"
#include "shell/mainwindow/EditorCommands.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/MainToolbar.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/SessionMenus.h"
#include "shell/mainwindow/TaskWindow.h"
#include "shell/windowlist/CopyNewMenuItems.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QToolBar>
#include <QToolButton>
#include <tuple>

namespace {

const QString kSupportAddress = QStringLiteral("support@tesmora.org");
// Relative to the directory of the running executable: the compare command joins the two with a
// slash, so this must not begin with one. With the program in /opt/app, the path tried is
// /opt/app/TMerge/tmerge.
const QString kFileCompareProgram = QStringLiteral("TMerge/tmerge");

// Adds the named actions of the table; an empty name adds a separator.
void addNamedActions(QMenu *menu, const MainActions &actions, std::initializer_list<const char *> names)
{
    // The order of the names is the order in the menu. For example, {"", "SaveAction"} gives a
    // separator followed by Save. The actions belong to MainActions and the menu merely shows
    // them, so one action can sit in a menu, a popup and the toolbar at once and keep the same
    // enabled and checked state in each.
    for (const char *name : names) {
        if (*name)
            menu->addAction(actions.action(QString::fromLatin1(name)));
        else
            menu->addSeparator();
    }
}

// The title is what the user reads; the object name is an internal key that lets code find the
// menu with findChild whatever the title says. The parent menu owns the new one, so the returned
// pointer is valid as long as the parent lives.
QMenu *addMenu(QMenu *into, const QString &title, const QString &name)
{
    QMenu *menu = into->addMenu(title);
    menu->setObjectName(name);
    return menu;
}

} // namespace

// Builds the menu bar once, with the actions of m_actions, which must therefore exist before this
// runs. Menus whose content or enabled state depends on the moment are connected to aboutToShow
// and refreshed each time they open; the others are fixed here. The New menu comes first because
// the File menu copies it and createToolBar() hangs it on a button.
void TFrmMain::createMenus()
{
    const MainActions &a = *m_actions;

    // Not part of the menu bar. It is the master copy of the New entries: the toolbar shows it
    // directly, while File > New receives copies through CopyNEWMenuItems(). A new kind of window
    // is added here and then appears in both places.
    m_newMenu = new QMenu(QStringLiteral("New"), this);
    m_newMenu->setObjectName(QStringLiteral("PMtbarMainNew"));
    QMenu *program = addMenu(m_newMenu, QStringLiteral("Program Window"), QStringLiteral("miNewProgram"));
    addNamedActions(program, a,
               {"NewProgramBlankAction", "", "NewProgramFunctionAction", "NewProgramProcedureAction",
                "NewProgramPackageAction", "NewProgramTriggerAction", "NewProgramTypeAction",
                "NewProgramJavaSourceAction"});
    QMenu *object = addMenu(m_newMenu, QStringLiteral("Object Window"), QStringLiteral("miNewObject"));
    addNamedActions(object, a,
               {"NewObjectTableAction", "NewObjectSequenceAction", "NewObjectSynonymAction", "NewObjectViewAction",
                "NewObjectMaterializedViewAction", "NewObjectMaterializedViewLogAction", "NewObjectLibraryAction", "NewObjectDirectoryAction",
                "NewObjectJobAction", "NewObjectQueueAction", "NewObjectQueueTableAction", "NewObjectUserAction",
                "NewObjectRoleAction", "NewObjectProfileAction", "NewObjectDatabaseLinkAction"});
    m_newMenu->addSeparator();
    addNamedActions(m_newMenu, a,
               {"NewSQLWindowAction", "NewCommandWindowAction", "NewExplainPlanWindowAction", "NewTestWindowAction"});

    QMenuBar *bar = menuBar();
    m_fileMenu = bar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("File1"));
    // Left empty here and filled when the File menu opens, in the handler below.
    QMenu *fileNew = addMenu(m_fileMenu, QStringLiteral("New"), QStringLiteral("miFileNew"));
    addNamedActions(m_fileMenu, a, {"OpenAction"});
    m_reopenMenu = addMenu(m_fileMenu, QStringLiteral("Reopen"), QStringLiteral("miReopen"));
    m_recentlyClosedMenu
        = addMenu(m_fileMenu, QStringLiteral("Recently closed windows"), QStringLiteral("miRecentlyClosed"));
    addNamedActions(m_fileMenu, a,
               {"", "SaveAction", "SaveAsAction", "SaveAllAction", "", "NewEmailAction", "", "CloseAction",
                "CloseAllAction", "", "NewInstanceAction", "ExitAction"});
    // Filled when the submenu itself opens, so files added during the session appear without any
    // other code having to update the menu.
    connect(m_reopenMenu, &QMenu::aboutToShow, this, [this] { fillReopenMenu(*m_reopenMenu); });
    // Runs before the File menu is drawn, so the New entries, the recently closed windows and the
    // enabled state of the commands match the moment of opening. The local fileNew is captured by
    // value because the handler outlives this function.
    connect(m_fileMenu, &QMenu::aboutToShow, this, [this, fileNew] {
        CopyNEWMenuItems(*fileNew);
        SessionRestore::get().LoadRecentlyClosedWindowsList(*m_recentlyClosedMenu);
        UpdateMainActionsState(activeTaskWindow());
    });

    m_editMenu = bar->addMenu(QStringLiteral("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("Edit1"));
    addNamedActions(m_editMenu, a,
               {"EditUndoAction", "EditRedoAction", "", "EditCutAction", "EditCopyAction", "EditPasteAction",
                "EditClearAction", "EditSelectAllAction", ""});
    QMenu *selection = addMenu(m_editMenu, QStringLiteral("Selection"), QStringLiteral("miSelection"));
    addNamedActions(selection, a,
               {"UppercaseAction", "LowercaseAction", "CamelCaseAction", "", "IndentAction", "UnindentAction", "",
                "SelectionCommentAction", "SelectionUnCommentAction", "", "ColorMarkAction"});
    addNamedActions(m_editMenu, a, {"ShowSpecialCharactersAction"});
    QMenu *specialCopy = addMenu(m_editMenu, QStringLiteral("Special Copy"), QStringLiteral("miSpecialCopy"));
    addNamedActions(specialCopy, a,
               {"SpecialCopyCSharpAction", "SpecialCopyCPlusPlusAction", "SpecialCopyDelphiAction",
                "SpecialCopyJavaAction", "SpecialCopyPLSQLAction", "SpecialCopyVisualBasicAction"});
    addNamedActions(m_editMenu, a,
               {"", "DBMSOutputAction", "actFormatterXML", "actFormatterJSON", "PLSQLFormatterAction",
                "PLSQLFormatterOptionsAction", ""});
    m_fileEncodingMenu = addMenu(m_editMenu, QStringLiteral("File Encoding"), QStringLiteral("miFileEncoding"));
    m_fileFormatMenu = addMenu(m_editMenu, QStringLiteral("File Format"), QStringLiteral("miFileFormat"));
    // Undo, selection and clipboard change all the time; working out the enabled states when the
    // menu opens avoids tracking each of those changes.
    connect(m_editMenu, &QMenu::aboutToShow, this, &TFrmMain::updateEditMenu);

    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View1"));
    addNamedActions(view, a,
               {"ViewObjectsAction", "ViewWindowListAction", "ViewFilesAction", "ViewToolbarAction",
                "actSQLStatementsHistory", "ViewConnectionsAction"});

    m_sessionMenu = bar->addMenu(QStringLiteral("&Session"));
    m_sessionMenu->setObjectName(QStringLiteral("Session1"));
    connect(m_sessionMenu, &QMenu::aboutToShow, this, &TFrmMain::updateConnectionActions);
    addNamedActions(m_sessionMenu, a,
               {"LogOnSessionAction", "LogOffSessionAction", "ChangePasswordAction", "", "actExecute", "actExecuteNonStop",
                "actExecuteCurrentSQL", "actBreak", "", "actCommit", "actRollback"});

    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    addNamedActions(tools, a,
               {"PreferencesAction", "", "FindDatabaseObjectsAction", "CompileInvalidObjectsAction", "SessionsAction",
                "ExportTablesAction", "ImportTableDataAction", "LinksForObjectAction"});
    QMenu *compare = addMenu(tools, QStringLiteral("Compare"), QStringLiteral("miCompare"));
    addNamedActions(compare, a, {"CompareFilesAction", "CompareSchemasAction", "CompareDataAction"});
    addNamedActions(tools, a,
               {"LogFinderAction", "TestManagerAction", "ERDiagramAction", "EventMonitorAction", "WrapUtilityAction",
                "", "SQLMonitorAction"});

    m_dbaMenu = bar->addMenu(QStringLiteral("&DBA"));
    m_dbaMenu->setObjectName(QStringLiteral("DBA1"));
    addNamedActions(m_dbaMenu, a,
               {"DBAConfigAction", "DDLHistoryAction", "AWRReportAction", "PerformanceMonitoringAction",
                "AlterSystemAction", ""});
    new SessionMenus(*this, *m_sessionMenu, *a.action(QStringLiteral("AlterSystemAction")));

    m_windowMenu = bar->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("Windows1"));
    // Nothing is added to this menu here: updateWindowMenu() builds its whole content, fixed
    // commands included, at each opening.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TFrmMain::updateWindowMenu);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    addNamedActions(help, a, {"CheckOnlineUpdatesAction", "GiveUsYourIdeasAction", "", "AboutAction"});
}

// Needs createMenus() to have run, since the New button shows m_newMenu. It also ties the
// toolbar's visibility to the check mark of ViewToolbarAction in both directions.
void TFrmMain::createToolBar()
{
    const MainActions &a = *m_actions;
    m_toolBar = new MainToolbar(a, this);
    addToolBar(m_toolBar);
    // InstantPopup opens the menu wherever the button is pressed, as New has no single default
    // action. The Reopen and Log On buttons use MenuButtonPopup: their arrow opens the menu, and
    // the button itself still triggers its own action.
    m_toolBar->setDropDown(QStringLiteral("ToolBarNew"), m_newMenu, QToolButton::InstantPopup);
    // A separate menu from File > Reopen, but filled by the same function from the same list, so
    // the two show the same files.
    auto *reopen = new QMenu(this);
    connect(reopen, &QMenu::aboutToShow, this, [this, reopen] { fillReopenMenu(*reopen); });
    m_toolBar->setDropDown(QStringLiteral("ToolBarReopen"), reopen, QToolButton::MenuButtonPopup);
    // The connection service may return no menu; the Log On button then keeps its plain form
    // without an arrow.
    if (QMenu *connections = Connections::get().createConnectionMenu(this))
        m_toolBar->setDropDown(QStringLiteral("ToolBarLogOn"), connections, QToolButton::MenuButtonPopup);
    m_toolBar->LoadToolbarButtonsPreferences();

    a.action(QStringLiteral("ExplainPlanAction"))->setToolTip(QStringLiteral("Explain Plan (F5)"));
    m_toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolBar, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // Lives on the stack, because exec() returns only after the popup has closed. The action
        // shown in it belongs to MainActions and survives the popup.
        QMenu popup;
        popup.addAction(m_actions->action(QStringLiteral("CustomizeAction")));
        popup.exec(m_toolBar->mapToGlobal(position));
    });

    QAction *viewToolbar = a.action(QStringLiteral("ViewToolbarAction"));
    viewToolbar->setChecked(true);
    // The menu command drives the toolbar: by the time the handler runs the click has already
    // changed the check mark, so the new state is read from the action and applied.
    m_actions->setHandler(QStringLiteral("ViewToolbarAction"), [this, viewToolbar] {
        m_toolBar->setVisible(viewToolbar->isChecked());
    });
    // The opposite direction: when the toolbar is shown or hidden by other means, the check mark
    // follows. Setting a check state that already holds emits no signal, so the two directions
    // cannot set each other off endlessly.
    connect(m_toolBar->toggleViewAction(), &QAction::toggled, viewToolbar, &QAction::setChecked);
}

void TFrmMain::fillReopenMenu(QMenu &menu)
{
    // Without this the entries would pile up at each opening. Clearing also deletes the old
    // entries, which belong to this menu alone.
    menu.clear();
    // The caption may differ from the file name, so each entry keeps the full name by value. It
    // stays valid even if the recent list is reordered or shortened before the click.
    for (const QString &fileName : m_recentFiles.fileNames())
        menu.addAction(RecentFiles::captionOf(fileName), this, [this, fileName] { openRecentFile(fileName); });
}

void TFrmMain::openRecentFile(const QString &fileName)
{
    // A file gone since keeps its entry; it may come back (a network drive, a removable disk).
    if (!QFileInfo::exists(fileName)) {
        ShowErrorMsg(QStringLiteral("File not found."));
        return;
    }
    openFile(fileName);
}

void TFrmMain::AddReOpenFile(const QString &fileName)
{
    BookkeepingFiles::write(QStringLiteral("The list of recent files"), [&] { m_recentFiles.AddReOpenFile(fileName); });
}

void TFrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Decides only whether the cursor offers a drop. URLs of any kind are let in at this point;
    // dropEvent() sorts out those that are not local files. Without accepting here, Qt would not
    // deliver the drop at all.
    if (event->mimeData()->hasUrls() || ObjectBrowserPanel::get().isObjectDrag(*event->mimeData()))
        event->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    // Checked before the URLs, so a drag from the object browser is handed to the browser as a
    // whole and never treated as a list of files.
    if (ObjectBrowserPanel::get().isObjectDrag(*event->mimeData())) {
        ObjectBrowserPanel::get().DragDropOnMainForm();
        return;
    }
    for (const QUrl &url : event->mimeData()->urls()) {
        // A link dragged from a web page has no local path, so it is skipped while the other items
        // of the same drop are still handled.
        if (!url.isLocalFile())
            continue;
        const QString fileName = url.toLocalFile();
        openFile(fileName);
        // Each file goes to the top of the recent list in turn, so after dropping a.sql and then
        // b.sql the list begins with b.sql.
        AddReOpenFile(fileName);
    }
}

void TFrmMain::CopyNEWMenuItems(QMenu &target) const
{
    ::CopyNEWMenuItems(*m_newMenu, target);
}

// Takes a pointer to a TaskWindow method, so one function serves Execute, Break, the comment
// commands and others. The window is looked up at the moment of the command, and with no active
// task window the command does nothing.
void TFrmMain::forwardToActive(void (TaskWindow::*command)())
{
    if (TaskWindow *window = activeTaskWindow())
        (window->*command)();
}

// Ends the transaction of the active window's session: it refuses while a run holds the session,
// switches the buttons off for the duration of the call, and afterwards lets the actual state
// decide what is enabled again. With no window or no session it returns silently.
void TFrmMain::commitOrRollback(bool commit)
{
    TaskWindow *window = activeTaskWindow();
    OracleSession *session = window ? window->windowSession() : nullptr;
    if (!session)
        return;
    // A session works on one thing at a time. Committing while a statement runs would have to wait
    // for it or collide with it, so the user is told what keeps the session busy and the
    // transaction is left as it was.
    if (SessionRuns::instance().isRunning(session)) {
        ShowErrorMsg(SessionRuns::instance().busyText(session));
        return;
    }
    // Switched off before the database call so that Commit and Rollback are not offered for a
    // transaction that is already being ended. Both ways out below set the state anew; a further
    // exit would have to do the same.
    window->SetCanCommitRollback(false);
    try {
        commit ? session->commit() : session->rollback();
    } catch (const OracleError &error) {
        // The buttons follow the session: on while its transaction stands, off once it was rolled back.
        UpdateMainActionsState(window);
        ShowErrorMsg(error.message());
        return;
    }
    // Reached only on success. The window's state has changed, so the actions are worked out again
    // from it rather than set by hand here.
    ChildStateChanged(window);
}

// The common way to the active editor for the editing commands. The command runs before this
// returns, so it may capture locals of the caller by reference. With no script window active,
// nothing runs.
void TFrmMain::runOnEditor(const std::function<void(QsciScintilla &)> &command) const
{
    if (QsciScintilla *editor = GetGlobActiveSynMemo())
        command(*editor);
}

// Connects action names to code; a command that gets no handler here or in the three functions
// called at the end stays disabled. The handlers outlive this function, so they capture this and
// look up the active window when they run, not when they are bound.
void TFrmMain::bindOwnCommands()
{
    MainActions &a = *m_actions;
    a.setHandler(QStringLiteral("actExecute"), [this] { forwardToActive(&TaskWindow::ExecuteSQL); });
    a.setHandler(QStringLiteral("actExecuteNonStop"), [this] { forwardToActive(&TaskWindow::ExecuteNonStop); });
    a.setHandler(QStringLiteral("actExecuteCurrentSQL"), [this] { forwardToActive(&TaskWindow::ExecuteCurrentSQL); });
    a.setHandler(QStringLiteral("actBreak"), [this] { forwardToActive(&TaskWindow::BreakSQL); });
    a.setHandler(QStringLiteral("PrintAction"), [this] {
        TaskWindow *window = activeTaskWindow();
        // Checked before the printer preferences because those may open a dialog, which would make
        // no sense without a window.
        if (!window)
            return; // nothing to print: no printer dialog either
        // The printing preferences first: they may ask for the printer dialog.
        if (DM_Dlg)
            DM_Dlg->InitSyntPrinterPreference();
        window->PrintPage();
    });
    a.setHandler(QStringLiteral("PrintScreenAction"), [this] {
        if (!CopyScreenToClipboard(*this))
            ShowErrorMsg(QStringLiteral("The screen could not be captured."));
    });
    a.setHandler(QStringLiteral("actCommit"), [this] { commitOrRollback(true); });
    a.setHandler(QStringLiteral("actRollback"), [this] { commitOrRollback(false); });
    a.setHandler(QStringLiteral("CloseAction"), [this] {
        // Goes through the window's own close handling, so a window with unsaved work can still
        // decline.
        if (QMdiSubWindow *subWindow = m_mdiArea->activeSubWindow())
            subWindow->close();
    });
    a.setHandler(QStringLiteral("CloseAllAction"), [this] { CloseAll(); });
    // Starts a second, independent process of the same executable without arguments. Being
    // detached, it keeps running when this one ends.
    a.setHandler(QStringLiteral("NewInstanceAction"),
                 [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); });
    // Uses close() rather than quitting the application, so Exit passes through closeEvent() just
    // as the window's close button does.
    a.setHandler(QStringLiteral("ExitAction"), [this] { close(); });
    a.setHandler(QStringLiteral("PreferencesAction"), [] {
        if (FrmPreferences)
            FrmPreferences->exec();
    });
    a.setHandler(QStringLiteral("CustomizeAction"), [] {
        if (FrmPreferences)
            FrmPreferences->ShowStartWithPanel(QStringLiteral("PanelUIToolbar"));
    });
    a.setHandler(QStringLiteral("SQLMonitorAction"), [] { ShowSQLMonitor(); });
    a.setHandler(QStringLiteral("CompareFilesAction"), [] {
        const QString program = QCoreApplication::applicationDirPath() + u'/' + kFileCompareProgram;
        // The compare tool is a separate program beside this one, so its absence is reported with
        // the full path that was tried instead of the start failing without a word.
        if (!QFileInfo::exists(program))
            ShowErrorMsg(QStringLiteral("File ") + program + QStringLiteral(" not found"));
        else
            QProcess::startDetached(program, {});
    });
    a.setHandler(QStringLiteral("GiveUsYourIdeasAction"), [] {
        SendEMail({QStringLiteral("to=") + kSupportAddress, QStringLiteral("subject=Tesmora feedback"),
                   QStringLiteral("body=\r\n\r\nGood or Bad we would LOVE to hear your feedback!")});
    });
    a.setHandler(QStringLiteral("AboutAction"), [this] {
        if (FrmSplash)
            FrmSplash->ShowAbout(this);
    });
    // Does nothing on purpose: an action without a handler would stay disabled. This one is merely
    // a switch, and its check mark is read by NotificationQueryExecutionFinish().
    a.setHandler(QStringLiteral("NotificationAction"), [] {});
    bindWindowCommands();
    bindEditorCommands();
    bindServiceCommands();
}

void TFrmMain::bindWindowCommands()
{
    MainActions &a = *m_actions;
    a.setHandler(QStringLiteral("CascadeAction"), [this] { m_mdiArea->cascadeSubWindows(); });
    // Shared by both tiling commands: true places the windows side by side at full height, false
    // stacks them at full width. It is captured by copy in the handlers, since this local is gone
    // by the time they run.
    const auto tile = [this](bool sideBySide) {
        // Qt returns the topmost window last in this order, so the window the user worked in ends
        // up rightmost or at the bottom.
        const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
        QList<QMdiSubWindow *> shown;
        for (QMdiSubWindow *window : windows) {
            // Minimised windows stay minimised and take no share of the area.
            if (!window->isMinimized())
                shown.append(window);
        }
        // Besides having nothing to arrange, an empty list would lead to a division by zero below.
        if (shown.isEmpty())
            return;
        const QRect area = m_mdiArea->viewport()->rect();
        const int count = static_cast<int>(shown.size());
        for (int i = 0; i < count; ++i) {
            // A maximised window has to return to its normal state first, so that the geometry set
            // next applies to it.
            shown[i]->showNormal();
            if (sideBySide) {
                // Integer division: with an area 1000 wide and three windows, each is 333 wide and
                // they start at 0, 333 and 666, which leaves one pixel free at the right edge.
                const int width = area.width() / count;
                shown[i]->setGeometry(i * width, 0, width, area.height());
            } else {
                const int height = area.height() / count;
                shown[i]->setGeometry(0, i * height, area.width(), height);
            }
        }
    };
    a.setHandler(QStringLiteral("TileHorizontallyAction"), [tile] { tile(false); });
    a.setHandler(QStringLiteral("TileVerticallyAction"), [tile] { tile(true); });
    a.setHandler(QStringLiteral("MinimizeAllAction"), [this] {
        for (QMdiSubWindow *window : m_mdiArea->subWindowList())
            window->showMinimized();
    });
    a.setHandler(QStringLiteral("SaveLayoutAction"), [this] { SaveLayout(); });
    a.setHandler(QStringLiteral("FullScreenAction"), [this] {
        m_fullScreen.toggle(*this);
        // The check mark is taken from the mode itself after the switch, so the two agree however
        // the command was triggered.
        m_actions->action(QStringLiteral("FullScreenAction"))->setChecked(m_fullScreen.isOn());
    });
}

void TFrmMain::updateWindowMenu()
{
    // Removes everything, then rebuilds. The shared actions belong to MainActions and are only
    // taken out of the menu, whereas the window entries made below belong to the menu and are
    // deleted.
    m_windowMenu->clear();
    for (const char *name : {"TileVerticallyAction", "TileHorizontallyAction", "MinimizeAllAction", "",
                             "SaveLayoutAction", "FullScreenAction"}) {
        if (*name)
            m_windowMenu->addAction(m_actions->action(QString::fromLatin1(name)));
        else
            m_windowMenu->addSeparator();
    }
    // Creation order keeps each window at the same place in the list, whichever one was used last.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (!windows.isEmpty())
        m_windowMenu->addSeparator();
    for (QMdiSubWindow *window : windows) {
        QAction *entry = m_windowMenu->addAction(window->windowTitle());
        entry->setCheckable(true);
        // Marks the active window. A click toggles the mark on that entry, which does no harm
        // because the next opening builds the entries afresh.
        entry->setChecked(window == m_mdiArea->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, window] { m_mdiArea->setActiveSubWindow(window); });
    }
}

void TFrmMain::bindEditorCommands()
{
    MainActions &a = *m_actions;
    // Registers an editor command in one step. The handler holds its own copy of the command,
    // since the argument is gone once this helper returns, and runOnEditor() finds the editor that
    // is active at the time of use.
    const auto onEditor = [this, &a](const char *name, std::function<void(QsciScintilla &)> command) {
        a.setHandler(QString::fromLatin1(name), [this, command] { runOnEditor(command); });
    };
    onEditor("EditUndoAction", [](QsciScintilla &editor) { editor.undo(); });
    onEditor("EditRedoAction", [](QsciScintilla &editor) { editor.redo(); });
    // Acts only when the editor itself has the keyboard focus. Otherwise Cut, pressed while the
    // user is in a grid or a search field, would remove text from an editor they are not looking
    // at. Copy has the same condition, to keep it from replacing the clipboard with the editor's
    // selection.
    onEditor("EditCutAction", [](QsciScintilla &editor) {
        if (QApplication::focusWidget() == &editor)
            editor.cut();
    });
    onEditor("EditCopyAction", [](QsciScintilla &editor) {
        if (QApplication::focusWidget() == &editor)
            editor.copy();
    });
    a.setHandler(QStringLiteral("EditPasteAction"), [this] {
        // Paste also works without an editor: it first triggers the command for a new SQL window.
        // The editor is then looked up again, so the text lands in the new window; if none was
        // opened, nothing is pasted.
        if (!GetGlobActiveSynMemo())
            m_actions->action(QStringLiteral("NewSQLWindowAction"))->trigger();
        runOnEditor([](QsciScintilla &editor) { editor.paste(); });
    });
    onEditor("EditClearAction", [](QsciScintilla &editor) { editor.clear(); });
    onEditor("EditSelectAllAction", [](QsciScintilla &editor) { editor.selectAll(); });
    onEditor("UppercaseAction", EditorCommands::Uppercase);
    onEditor("LowercaseAction", EditorCommands::Lowercase);
    onEditor("CamelCaseAction", EditorCommands::ApplyCamelCase);
    onEditor("IndentAction", EditorCommands::Indent);
    onEditor("UnindentAction", EditorCommands::Unindent);
    onEditor("ColorMarkAction", EditorCommands::ColorMark);
    a.setHandler(QStringLiteral("CodeAssistantAction"), [this] { forwardToActive(&TaskWindow::GetAutoCompleteList); });
    onEditor("GotoLineAction", [](QsciScintilla &editor) { CodeAssist::get().ShowGoToLineDlg(editor); });
    a.setHandler(QStringLiteral("SelectionCommentAction"), [this] { forwardToActive(&TaskWindow::AddComment); });
    a.setHandler(QStringLiteral("SelectionUnCommentAction"), [this] { forwardToActive(&TaskWindow::DelComment); });
    onEditor("ShowSpecialCharactersAction", [](QsciScintilla &editor) {
        // The present whitespace setting decides the direction for both kinds of marks, so line
        // ends always follow whitespace and the two cannot drift apart.
        const bool show = editor.whitespaceVisibility() == QsciScintilla::WsInvisible;
        editor.setWhitespaceVisibility(show ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
        editor.setEolVisibility(show);
    });
    // Each entry pairs an action with a function that turns the selected text into the form for
    // one language. A further language needs a line here, an entry in the menu and its name in
    // updateEditMenu().
    const std::pair<const char *, QString (*)(const QString &)> specialCopies[] = {
        {"SpecialCopyCSharpAction", SpecialCopy_CSharp},   {"SpecialCopyCPlusPlusAction", SpecialCopy_CPlusPlus},
        {"SpecialCopyDelphiAction", SpecialCopy_Delphi},   {"SpecialCopyJavaAction", SpecialCopy_Java},
        {"SpecialCopyPLSQLAction", SpecialCopy_PLSQL},     {"SpecialCopyVisualBasicAction", SpecialCopy_VB}};
    for (const auto &[name, convert] : specialCopies) {
        onEditor(name, [convert](QsciScintilla &editor) {
            // Without a selection the clipboard keeps what it holds instead of being overwritten
            // with an empty text.
            if (editor.hasSelectedText())
                QApplication::clipboard()->setText(convert(editor.selectedText()));
        });
    }
    a.setHandler(QStringLiteral("DBMSOutputAction"), [this] {
        // Read at each use, so a script changed in the preferences takes effect at once. A script
        // of nothing but blanks counts as not set.
        const QString snippet = Preferences().text(QStringLiteral("SynMemoAddToLog"));
        if (snippet.trimmed().isEmpty()) {
            ShowErrorMsg(QStringLiteral("Please set a script for this button.\r\nTools -> Preferences -> Output"));
            return;
        }
        runOnEditor([&snippet](QsciScintilla &editor) { EditorCommands::InsertLoggingSnippet(editor, snippet); });
    });
    onEditor("actFormatterXML", [](QsciScintilla &editor) { EditorCommands::ApplyFormatter(editor, FormatXMLText); });
    onEditor("actFormatterJSON", [](QsciScintilla &editor) { EditorCommands::ApplyFormatter(editor, FormatJson); });
    a.setHandler(QStringLiteral("PLSQLFormatterAction"), [] { ShowInfoMsg(QStringLiteral("Coming Soon!")); });
    a.setHandler(QStringLiteral("PLSQLFormatterOptionsAction"), [] {});
}

// Sets the enabled state and check marks of the Edit commands from the active editor. With no
// editor, everything that reads from one is off; each test puts hasEditor first, so the null
// pointer is never followed.
void TFrmMain::updateEditMenu()
{
    QsciScintilla *editor = GetGlobActiveSynMemo();
    const bool hasEditor = editor != nullptr;
    MainActions &a = *m_actions;
    a.enable(QStringLiteral("EditUndoAction"), hasEditor && editor->isUndoAvailable());
    a.enable(QStringLiteral("EditRedoAction"), hasEditor && editor->isRedoAvailable());
    for (const char *name : {"EditCutAction", "EditCopyAction", "EditClearAction", "EditSelectAllAction",
                             "UppercaseAction", "LowercaseAction", "CamelCaseAction", "IndentAction",
                             "UnindentAction", "ColorMarkAction", "ShowSpecialCharactersAction"})
        a.enable(QString::fromLatin1(name), hasEditor);
    TaskWindow *window = activeTaskWindow();
    for (const char *name : {"SelectionCommentAction", "SelectionUnCommentAction"})
        a.enable(QString::fromLatin1(name), hasEditor && window->CanAddDelComments());
    // Enabled without an editor as long as the clipboard holds text, because the paste command
    // then opens an SQL window for it.
    a.enable(QStringLiteral("EditPasteAction"), hasEditor || !QApplication::clipboard()->text().isEmpty());
    a.action(QStringLiteral("ShowSpecialCharactersAction"))
        ->setChecked(hasEditor && editor->whitespaceVisibility() != QsciScintilla::WsInvisible);
    const bool selection = hasEditor && editor->hasSelectedText();
    for (const char *name : {"SpecialCopyCSharpAction", "SpecialCopyCPlusPlusAction", "SpecialCopyDelphiAction",
                             "SpecialCopyJavaAction", "SpecialCopyPLSQLAction", "SpecialCopyVisualBasicAction"})
        a.enable(QString::fromLatin1(name), selection);
}

// Binds the commands carried out by other parts of the program, and only where such a part is
// present; the rest stay disabled. Presence is tested once, here, so the services must be
// installed before this runs. Most handlers fetch the service again when they are used.
void TFrmMain::bindServiceCommands()
{
    MainActions &a = *m_actions;
    if (Connections::installed()) {
        a.setHandler(QStringLiteral("LogOnSessionAction"), [] { Connections::get().ShowConnectionManager(); });
        a.setHandler(QStringLiteral("LogOffSessionAction"), [] { Connections::get().LogOff(); });
        a.setHandler(QStringLiteral("ChangePasswordAction"), [] { Connections::get().ChangePassword(); });
    }
    if (UpdateCheck::installed())
        a.setHandler(QStringLiteral("CheckOnlineUpdatesAction"), [] { UpdateCheck::get().CheckOnlineUpdates(); });
    if (SqlWindows::installed())
        a.setHandler(QStringLiteral("NewSQLWindowAction"), [] { SqlWindows::get().NewSQLWindow(); });
    if (CmdWindows::installed())
        a.setHandler(QStringLiteral("NewCommandWindowAction"), [] { CmdWindows::get().NewCmdWindow(); });
    if (ExplainPlans::installed()) {
        a.setHandler(QStringLiteral("NewExplainPlanWindowAction"),
                     [] { ExplainPlans::get().NewExplainPlanWnd(QString(), -1, QString()); });
        a.setHandler(QStringLiteral("ExplainPlanAction"), [this] {
            if (const QsciScintilla *editor = GetGlobActiveSynMemo())
                ExplainPlans::get().NewExplainPlanWndFromSynMemo(*editor, QString());
        });
    }
    // Asked command by command through provides(), as this service may offer some of its windows
    // and not others.
    const ProgramUnitServices &units = ProgramUnits::get();
    if (units.provides(ProgramUnitCommand::NewProgramWindow)) {
        a.setHandler(QStringLiteral("NewProgramBlankAction"),
                     [] { ProgramUnits::get().NewProgramWindow(QStringLiteral("New Program Unit")); });
    }
    if (units.provides(ProgramUnitCommand::NewTestWindow))
        a.setHandler(QStringLiteral("NewTestWindowAction"), [] { ProgramUnits::get().NewTestWndFromObj(QString()); });
    if (units.provides(ProgramUnitCommand::TemplateWizard)) {
        const std::pair<const char *, TObjectTypeWj> wizards[] = {
            {"NewProgramFunctionAction", wjFunction}, {"NewProgramProcedureAction", wjProcedure},
            {"NewProgramPackageAction", wjPackage},   {"NewProgramTriggerAction", wjTrigger},
            {"NewProgramTypeAction", wjType},         {"NewProgramJavaSourceAction", wjJava_Source}};
        // The kind is copied into each handler, so one loop gives every action its own wizard
        // although they share the same code.
        for (const auto &[name, kind] : wizards)
            a.setHandler(QString::fromLatin1(name), [kind] { ProgramUnits::get().ShowPUTemplateWizard(kind); });
    }
    if (units.provides(ProgramUnitCommand::TestManager))
        a.setHandler(QStringLiteral("TestManagerAction"), [] { ProgramUnits::get().ShowTestManager(); });
    if (ObjectOps::installed()) {
        const std::pair<const char *, TObjectTypeWj> newObjects[] = {
            {"NewObjectTableAction", wjTable},       {"NewObjectSequenceAction", wjSequence},
            {"NewObjectSynonymAction", wjSynonym},   {"NewObjectViewAction", wjView},
            {"NewObjectMaterializedViewAction", wjMaterialized_View},
            {"NewObjectMaterializedViewLogAction", wjMaterialized_View_Log}, {"NewObjectLibraryAction", wjLibrary},
            {"NewObjectDirectoryAction", wjDirectory}, {"NewObjectJobAction", wjDBMS_Job},
            {"NewObjectQueueAction", wjQueue},       {"NewObjectQueueTableAction", wjQueue_Table},
            {"NewObjectUserAction", wjUser},         {"NewObjectRoleAction", wjRole},
            {"NewObjectProfileAction", wjProfile},   {"NewObjectDatabaseLinkAction", wjDatabase_Link}};
        for (const auto &[name, kind] : newObjects) {
            // Some object types may have no editor even though the service is installed. Their New
            // commands then stay disabled instead of failing when chosen.
            if (ObjectOps::get().HasObjectEditor(kind))
                a.setHandler(QString::fromLatin1(name),
                             [kind] { ObjectOps::get().OpenObjectEditor(kind, {}, {}, {}, true, false, {}); });
        }
    }
    if (ObjectWindows::installed()) {
        a.setHandler(QStringLiteral("FindDatabaseObjectsAction"), [] { ObjectWindows::get().ShowFindDatabaseObjects(); });
        a.setHandler(QStringLiteral("CompileInvalidObjectsAction"), [] { ObjectWindows::get().ShowInvalidObjects(); });
        a.setHandler(QStringLiteral("DDLHistoryAction"), [] { ObjectWindows::get().ShowDDLHistory(); });
    }
    DbaToolServices &tools = DbaTools::get();
    // Each row holds the action, the tool to ask for and the method that opens it. Tools that fit
    // this shape need just a new row; ExportTables is bound separately below because its method
    // takes arguments.
    const std::tuple<const char *, DbaTool, void (DbaToolServices::*)()> dbaCommands[] = {
        {"SessionsAction", DbaTool::Sessions, &DbaToolServices::ShowSessions},
        {"ImportTableDataAction", DbaTool::ImportTableData, &DbaToolServices::ShowImportTableData},
        {"ERDiagramAction", DbaTool::ErDiagram, &DbaToolServices::ShowErDiagram},
        {"EventMonitorAction", DbaTool::EventMonitor, &DbaToolServices::ShowEventMonitor},
        {"WrapUtilityAction", DbaTool::WrapUtility, &DbaToolServices::ShowWrapUtility},
        {"CompareSchemasAction", DbaTool::CompareSchemas, &DbaToolServices::ShowCompareSchemas},
        {"CompareDataAction", DbaTool::CompareData, &DbaToolServices::ShowCompareData},
        {"LogFinderAction", DbaTool::LogFinder, &DbaToolServices::ShowLogFinder},
        {"DBAConfigAction", DbaTool::ConfigScripts, &DbaToolServices::ShowConfigScripts},
        {"AWRReportAction", DbaTool::AWRReport, &DbaToolServices::ShowAWRReportForm}};
    for (const auto &[name, tool, command] : dbaCommands) {
        // Capturing tools by reference refers to the service object itself, not to the local name,
        // so that object must outlive the handlers.
        if (tools.provides(tool))
            a.setHandler(QString::fromLatin1(name), [&tools, command] { (tools.*command)(); });
    }
    if (tools.provides(DbaTool::ExportTables)) {
        // The user selected in the object browser is read when the command is chosen, so the
        // export starts with the current selection.
        a.setHandler(QStringLiteral("ExportTablesAction"),
                     [&tools] { tools.ShowExportTables(ObjectBrowserPanel::get().selectedUser(), {}); });
    }
}

void TFrmMain::NotificationQueryExecutionFinish()
{
    // Stays quiet unless the switch is on and the main window is in the background: someone
    // looking at the window sees the run end anyway.
    if (!m_actions->action(QStringLiteral("NotificationAction"))->isChecked() || isActiveWindow())
        return;
    // Created at the first notification and then reused, so a series of finished runs updates one
    // window instead of opening several. As a child of the main window it is deleted with it.
    if (!m_notification)
        m_notification = new TFrmNotification(this);
    m_notification->showFinished(QStringLiteral(" ") + Connections::get().GetTitleConnStr());
}
