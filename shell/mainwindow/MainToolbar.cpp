#include "shell/mainwindow/MainToolbar.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/preferences/ToolbarSet.h"
#include "shell/mainwindow/MainActions.h"

#include <QAction>
#include <QMenu>

namespace {

struct ToolbarCommand
{
    const char *toolbar;    // without the "ToolBar" prefix
    const char *action;     // the main window's command; empty for a button that only drops down its menu
    const char *more[2]{};  // further commands shown beside it
};

constexpr ToolbarCommand kCommands[] = {
    {"New", ""},
    {"LogOn", "LogOnSessionAction"},
    {"LogOff", "LogOffSessionAction"},
    {"Reopen", "OpenAction"},
    {"Save", "SaveAction"},
    {"SaveAs", "SaveAsAction"},
    {"SaveAll", "SaveAllAction"},
    {"Print", "PrintAction"},
    {"PrintSetup", "PrintSetupAction"},
    {"PageSetup", "PageSetupAction"},
    {"PrintScreen", "PrintScreenAction"},
    {"Execute", "actExecute"},
    {"ExecuteNonStop", "actExecuteNonStop"},
    {"ExecuteCurrentSQL", "actExecuteCurrentSQL"},
    {"Break", "actBreak"},
    {"Commit", "actCommit"},
    {"Rollback", "actRollback"},
    {"ExplainPlan", "ExplainPlanAction"},
    {"Notification", "NotificationAction"},
    {"Preferences", "PreferencesAction"},
    {"SelectionUnIndent", "UnindentAction"},
    {"SelectionIndent", "IndentAction"},
    {"SelectionLowercase", "LowercaseAction"},
    {"SelectionUppercase", "UppercaseAction"},
    {"SelectionComment", "SelectionCommentAction"},
    {"SelectionUnComment", "SelectionUnCommentAction"},
    {"SelectAll", "EditSelectAllAction"},
    {"Clear", "EditClearAction"},
    {"GotoLine", "GotoLineAction"},
    {"CodeAssistant", "CodeAssistantAction"},
    {"Macro", "MacroRecordAction", {"MacroPlayAction", "MacroPlayManyAction"}},
    {"Formatter", "PLSQLFormatterAction"},
    {"FormatterXML", "actFormatterXML"},
    {"FormatterJSON", "actFormatterJSON"},
    {"DBMSOutput", "DBMSOutputAction"},
    {"InvalidObjects", "CompileInvalidObjectsAction"},
    {"Sessions", "SessionsAction"},
    {"FindDatabaseObjects", "FindDatabaseObjectsAction"},
    {"CloseWindow", "CloseAction"},
    {"CloseAllWindows", "CloseAllAction"},
};

} // namespace

MainToolbar::MainToolbar(const MainActions &actions, QWidget *parent)
    : QToolBar(QStringLiteral("Toolbar"), parent)
{
    setObjectName(QStringLiteral("PanelMainMenu"));
    for (const ToolbarCommand &command : kCommands) {
        const QString name = QStringLiteral("ToolBar") + QLatin1String(command.toolbar);
        QAction *action = *command.action ? actions.action(QString::fromLatin1(command.action))
                                          : new QAction(ToolbarSet::captionOf(name), this);
        if (const QIcon image = ToolbarSet::image(name); !image.isNull())
            action->setIcon(image);
        QList<QAction *> shown{action};
        for (const char *more : command.more) {
            if (more)
                shown.append(actions.action(QString::fromLatin1(more)));
        }
        m_commands.insert(name, shown);
    }
}

void MainToolbar::setDropDown(const QString &toolbarName, QMenu *menu, QToolButton::ToolButtonPopupMode mode)
{
    m_dropDowns.insert(toolbarName, {menu, mode});
    if (QToolButton *shown = button(toolbarName)) {
        shown->setMenu(menu);
        shown->setPopupMode(mode);
    }
}

QAction *MainToolbar::commandOf(const QString &toolbarName) const
{
    const QList<QAction *> commands = m_commands.value(toolbarName);
    return commands.isEmpty() ? nullptr : commands.first();
}

void MainToolbar::ShowMainToolbarButtons(const QStringList &names)
{
    clear();
    qDeleteAll(m_separators); // the toolbar removes its separators without deleting them
    m_separators.clear();
    for (const QString &name : names) {
        if (name == ToolbarSet::kSeparator) {
            m_separators.append(addSeparator());
            continue;
        }
        const QList<QAction *> commands = m_commands.value(name);
        if (commands.isEmpty())
            continue;
        addActions(commands);
        for (QAction *further : commands.sliced(1))
            widgetForAction(further)->setObjectName(further->objectName());
        auto *shown = qobject_cast<QToolButton *>(widgetForAction(commands.first()));
        Q_ASSERT(shown);
        shown->setObjectName(name);
        if (const auto dropDown = m_dropDowns.constFind(name); dropDown != m_dropDowns.cend()) {
            shown->setMenu(dropDown->menu);
            shown->setPopupMode(dropDown->mode);
        }
    }
}

void MainToolbar::LoadToolbarButtonsPreferences()
{
    QStringList names;
    try {
        names = ToolbarSet::load(ToolbarSet::GetToolbarSettingsFileName());
    } catch (const Error &error) {
        // The toolbar is not worth a failed start: the default set stands in.
        ShowErrorMsg(error.message());
        names = ToolbarSet::defaultNames();
    }
    ShowMainToolbarButtons(names);
}

QToolButton *MainToolbar::button(const QString &toolbarName) const
{
    QAction *command = commandOf(toolbarName);
    return command ? qobject_cast<QToolButton *>(widgetForAction(command)) : nullptr;
}
