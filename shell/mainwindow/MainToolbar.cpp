#include "shell/mainwindow/MainToolbar.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/preferences/ToolbarSet.h"
#include "shell/mainwindow/MainActions.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>

namespace {

struct ToolbarCommand
{
    const char *toolbar; // without the "ToolBar" prefix
    const char *action;  // the main window's command; empty for a button that only drops down its menu
    QStyle::StandardPixmap image = QStyle::SP_CustomBase; // SP_CustomBase: none, the caption shows
};

constexpr ToolbarCommand kCommands[] = {
    {"New", "", QStyle::SP_FileIcon},
    {"LogOn", "LogOnSessionAction", QStyle::SP_DriveNetIcon},
    {"LogOff", "LogOffSessionAction", QStyle::SP_BrowserStop},
    {"Reopen", "OpenAction", QStyle::SP_DialogOpenButton},
    {"Save", "SaveAction", QStyle::SP_DialogSaveButton},
    {"SaveAs", "SaveAsAction"},
    {"SaveAll", "SaveAllAction", QStyle::SP_DriveFDIcon},
    {"Print", "PrintAction"},
    {"PrintSetup", "PrintSetupAction"},
    {"PageSetup", "PageSetupAction"},
    {"PrintScreen", "PrintScreenAction"},
    {"Execute", "actExecute", QStyle::SP_MediaPlay},
    {"ExecuteNonStop", "actExecuteNonStop", QStyle::SP_MediaSeekForward},
    {"ExecuteCurrentSQL", "actExecuteCurrentSQL", QStyle::SP_MediaSkipForward},
    {"Break", "actBreak", QStyle::SP_MediaStop},
    {"Commit", "actCommit", QStyle::SP_DialogApplyButton},
    {"Rollback", "actRollback", QStyle::SP_DialogCancelButton},
    {"ExplainPlan", "ExplainPlanAction", QStyle::SP_FileDialogInfoView},
    {"Notification", "NotificationAction", QStyle::SP_MessageBoxInformation},
    {"Preferences", "PreferencesAction"},
    {"SelectionUnIndent", "UnindentAction", QStyle::SP_ArrowLeft},
    {"SelectionIndent", "IndentAction", QStyle::SP_ArrowRight},
    {"SelectionLowercase", "LowercaseAction", QStyle::SP_ArrowDown},
    {"SelectionUppercase", "UppercaseAction", QStyle::SP_ArrowUp},
    {"SelectionComment", "SelectionCommentAction"},
    {"SelectionUnComment", "SelectionUnCommentAction"},
    {"SelectAll", "EditSelectAllAction"},
    {"Clear", "EditClearAction", QStyle::SP_LineEditClearButton},
    {"GotoLine", "GotoLineAction"},
    {"CodeAssistant", "CodeAssistantAction"},
    {"Macro", "MacroRecordAction"},
    {"Formatter", "PLSQLFormatterAction"},
    {"FormatterXML", "actFormatterXML"},
    {"FormatterJSON", "actFormatterJSON"},
    {"DBMSOutput", "DBMSOutputAction"},
    {"InvalidObjects", "CompileInvalidObjectsAction", QStyle::SP_MessageBoxWarning},
    {"Sessions", "SessionsAction", QStyle::SP_ComputerIcon},
    {"FindDatabaseObjects", "FindDatabaseObjectsAction", QStyle::SP_FileDialogContentsView},
    {"CloseWindow", "CloseAction", QStyle::SP_TitleBarCloseButton},
    {"CloseAllWindows", "CloseAllAction", QStyle::SP_DialogDiscardButton},
};

// The image with its grey copy for the disabled state.
QIcon withDisabledImage(const QIcon &icon, const QSize &size)
{
    const QPixmap normal = icon.pixmap(size);
    QIcon result(normal);
    result.addPixmap(QPixmap::fromImage(ToolbarSet::disabledImage(normal.toImage())), QIcon::Disabled);
    return result;
}

} // namespace

MainToolbar::MainToolbar(const MainActions &actions, QWidget *parent)
    : QToolBar(QStringLiteral("Toolbar"), parent)
{
    setObjectName(QStringLiteral("PanelMainMenu"));
    for (const ToolbarCommand &command : kCommands) {
        const QString name = QStringLiteral("ToolBar") + QLatin1String(command.toolbar);
        QAction *action = *command.action ? actions.action(QString::fromLatin1(command.action))
                                          : new QAction(ToolbarSet::captionOf(name), this);
        if (command.image != QStyle::SP_CustomBase)
            action->setIcon(withDisabledImage(style()->standardIcon(command.image), iconSize()));
        m_commands.insert(name, action);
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
    return m_commands.value(toolbarName);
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
        QAction *command = commandOf(name);
        if (!command)
            continue;
        addAction(command);
        auto *shown = qobject_cast<QToolButton *>(widgetForAction(command));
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
