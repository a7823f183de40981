#include "shell/mainwindow/MainActions.h"

#include "core/errors/Error.h"
#include "core/preferences/HotKeyCodes.h"

#include <QAction>

namespace {

enum ActionFlag { Plain = 0, Checkable = 1, Hidden = 2 };

struct ActionRow
{
    const char *name;
    const char *caption;
    const char *shortcut; // portable text form; empty for none
    int hotKeyId;         // 0: not in the hot-key table
    int flags = Plain;
};

// Ordered by menu; the hot-key IDs are those of the stored hot-key table.
constexpr ActionRow kActions[] = {
    // File
    {"NewSQLWindowAction", "SQL Window", "", 1},
    {"NewCommandWindowAction", "Command Window", "", 2},
    {"NewTestWindowAction", "Test Window", "", 3},
    {"NewExplainPlanWindowAction", "Explain Plan Window", "", 4},
    {"OpenAction", "Open", "", 29},
    {"SaveAction", "Save", "", 5},
    {"SaveAsAction", "Save As ...", "", 6},
    {"SaveAllAction", "Save All", "", 7},
    {"NewEmailAction", "Email ...", "", 8},
    {"CloseAction", "Close", "", 9},
    {"CloseAllAction", "Close All", "", 10},
    {"NewInstanceAction", "New Instance", "", 11},
    {"ExitAction", "Exit", "Alt+F4", 0},
    // Session
    {"LogOnSessionAction", "Log On", "", 12},
    {"LogOffSessionAction", "Log Off", "", 13},
    {"ChangePasswordAction", "Change Password", "", 0},
    {"actExecute", "Execute", "F8", 14},
    {"actExecuteNonStop", "Execute NonStop", "", 30},
    {"actExecuteCurrentSQL", "Execute Current SQL", "", 31},
    {"actBreak", "Break", "", 15},
    {"actCommit", "Commit", "", 16},
    {"actRollback", "Rollback", "", 17},
    // Edit
    {"EditUndoAction", "Undo", "", 0},
    {"EditRedoAction", "Redo", "", 0},
    {"EditCutAction", "Cut", "", 0},
    {"EditCopyAction", "Copy", "", 0},
    {"EditPasteAction", "Paste", "", 0},
    {"EditClearAction", "Clear", "", 0},
    {"EditSelectAllAction", "Select All", "", 0},
    {"UppercaseAction", "UPPERCASE", "", 20},
    {"LowercaseAction", "lowercase", "", 21},
    {"CamelCaseAction", "Camel Case", "", 0},
    {"IndentAction", "Indent", "Ctrl+I", 18},
    {"UnindentAction", "UnIndent", "Ctrl+U", 19},
    {"SelectionCommentAction", "Selection Comment", "", 27},
    {"SelectionUnCommentAction", "Selection UnComment", "", 28},
    {"ColorMarkAction", "Color Mark", "", 0},
    {"ShowSpecialCharactersAction", "Show Special Characters", "", 0, Checkable},
    {"SpecialCopyCSharpAction", "C#", "", 0},
    {"SpecialCopyCPlusPlusAction", "C++", "", 0},
    {"SpecialCopyDelphiAction", "Delphi", "", 0},
    {"SpecialCopyJavaAction", "Java", "", 0},
    {"SpecialCopyPLSQLAction", "PL\\SQL", "", 0},
    {"SpecialCopyVisualBasicAction", "Visual Basic", "", 0},
    {"DBMSOutputAction", "Add for logging", "", 32},
    // The stored table has carried a key for the XML formatter from the start; it binds here.
    {"actFormatterXML", "XML formatter", "", 33},
    {"actFormatterJSON", "JSON formatter", "", 0},
    {"PLSQLFormatterAction", "PL/SQL Formatter", "", 0},
    {"PLSQLFormatterOptionsAction", "PL/SQL Formatter Options", "", 0},
    // View
    {"ViewObjectsAction", "Objects", "", 0, Checkable},
    {"ViewWindowListAction", "Window List", "", 0, Checkable},
    {"ViewFilesAction", "Files", "", 0, Checkable},
    {"ViewToolbarAction", "Toolbar", "", 0, Checkable},
    {"actSQLStatementsHistory", "SQL Statements History", "Ctrl+E", 0, Checkable},
    {"ViewConnectionsAction", "Connections", "", 0, Checkable},
    // Tools
    {"PreferencesAction", "Preferences", "", 0},
    {"CustomizeAction", "Customize", "", 0},
    {"FindDatabaseObjectsAction", "Find Database Objects", "", 0},
    {"CompileInvalidObjectsAction", "Compile Invalid Objects", "", 0},
    {"SessionsAction", "Sessions", "", 0},
    {"ExportTablesAction", "Export Tables", "", 0},
    {"ImportTableDataAction", "Import Table Data", "", 0},
    {"LinksForObjectAction", "Links for object", "", 0},
    {"CompareFilesAction", "Compare Files", "", 0},
    {"CompareSchemasAction", "Compare Schemas", "", 0},
    {"CompareDataAction", "Compare Data", "", 0, Hidden},
    {"LogFinderAction", "Log Finder", "", 0},
    {"TestManagerAction", "Test Manager", "", 0},
    {"ERDiagramAction", "ER-Diagram", "", 0},
    {"EventMonitorAction", "Event Monitor", "", 0},
    {"WrapUtilityAction", "Wrap Utility", "", 0},
    {"SQLMonitorAction", "SQL Monitor", "", 0},
    {"PrintAction", "Print", "", 0},
    {"PrintSetupAction", "Print Setup", "", 0},
    {"PageSetupAction", "Page Setup", "", 0},
    {"PrintScreenAction", "Print Screen", "", 0},
    {"MacroRecordAction", "Macro Record", "", 0, Checkable},
    {"MacroPlayAction", "Playback", "", 0},
    {"MacroPlayManyAction", "Run a Macro Multiple Times", "", 0},
    {"GotoLineAction", "Goto line", "", 0},
    {"ExplainPlanAction", "Explain Plan", "", 0},
    {"CodeAssistantAction", "Code Assistant", "", 0},
    {"NotificationAction", "Notification", "", 0, Checkable},
    // DBA
    {"DBAConfigAction", "Config...", "", 0},
    {"DDLHistoryAction", "DDL History", "", 0},
    {"AWRReportAction", "AWR Report", "", 0},
    {"PerformanceMonitoringAction", "Performance Monitoring (AWR)", "", 0, Hidden},
    {"AlterSystemAction", "Alter System", "", 0},
    // Window
    {"CascadeAction", "Cascade", "", 0},
    {"TileHorizontallyAction", "Tile Horizontally", "", 0},
    {"TileVerticallyAction", "Tile Vertically", "", 0},
    {"MinimizeAllAction", "Minimize All", "", 0},
    {"SaveLayoutAction", "Save Layout", "", 0},
    {"FullScreenAction", "Full Screen", "Ctrl+F11", 0, Checkable},
    // Help
    {"CheckOnlineUpdatesAction", "Check Online Updates", "", 0},
    {"GiveUsYourIdeasAction", "Give Us Your Ideas!", "", 0},
    {"AboutAction", "About", "", 0},
    // New menu: program windows and object windows
    {"NewProgramBlankAction", "Blank", "", 0},
    {"NewProgramFunctionAction", "Function", "", 0},
    {"NewProgramProcedureAction", "Procedure", "", 0},
    {"NewProgramPackageAction", "Package", "", 0},
    {"NewProgramTriggerAction", "Trigger", "", 0},
    {"NewProgramTypeAction", "Type", "", 0},
    {"NewProgramJavaSourceAction", "Java Source", "", 0},
    {"NewObjectTableAction", "Table", "", 0},
    {"NewObjectSequenceAction", "Sequence", "", 0},
    {"NewObjectSynonymAction", "Synonym", "", 0},
    {"NewObjectViewAction", "View", "", 0},
    {"NewObjectLibraryAction", "Library", "", 0},
    {"NewObjectDirectoryAction", "Directory", "", 0},
    {"NewObjectJobAction", "Job", "", 0, Hidden},
    {"NewObjectQueueAction", "Queue", "", 0},
    {"NewObjectQueueTableAction", "Queue Table", "", 0},
    {"NewObjectUserAction", "User", "", 0},
    {"NewObjectRoleAction", "Role", "", 0},
    {"NewObjectProfileAction", "Profile", "", 0, Hidden},
    {"NewObjectDatabaseLinkAction", "Database Link", "", 0},
    {"NewObjectMaterializedViewAction", "Materialized View", "", 0},
    {"NewObjectMaterializedViewLogAction", "Materialized View Log", "", 0},
};

} // namespace

MainActions::MainActions(QObject *parent)
    : QObject(parent)
{
    for (const ActionRow &row : kActions) {
        auto *action = new QAction(QString::fromLatin1(row.caption), this);
        const QString name = QString::fromLatin1(row.name);
        action->setObjectName(name);
        action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
        action->setCheckable(row.flags & Checkable);
        action->setVisible(!(row.flags & Hidden));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, name] {
            if (const auto handler = m_handlers.value(name))
                handler();
        });
        m_actions.append(action);
        m_byName.insert(name, action);
        if (row.hotKeyId != 0)
            m_byHotKey.insert(row.hotKeyId, action);
    }
}

QAction *MainActions::action(const QString &name) const
{
    if (QAction *found = m_byName.value(name))
        return found;
    throw Error(QStringLiteral("Unknown main window command \"%1\"").arg(name));
}

void MainActions::setHandler(const QString &name, std::function<void()> handler)
{
    QAction *target = action(name);
    m_handlers.insert(name, std::move(handler));
    target->setEnabled(true);
}

bool MainActions::hasHandler(const QString &name) const
{
    return m_handlers.contains(name);
}

void MainActions::enable(const QString &name, bool condition)
{
    action(name)->setEnabled(condition && hasHandler(name));
}

void MainActions::InitHotKeys(const QList<HotKeyRow> &rows)
{
    for (const HotKeyRow &row : rows) {
        if (QAction *target = m_byHotKey.value(row.id))
            target->setShortcut(HotKeyCodes::keySequence(row.keys));
    }
}

QAction *MainActions::actionForHotKey(int hotKeyId) const
{
    return m_byHotKey.value(hotKeyId);
}
