#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

class MainActions;
class QMenu;

// The main window's toolbar: one button per toolbar name of the toolbar set ("ToolBarExecute" ...;
// "ToolBarMacro" shows its three commands), in the set's order, with a separator for each
// "ToolBarSeparator". A button runs the main window's command of its name; its disabled image is
// the grey copy of its image.
class MainToolbar : public QToolBar
{
    Q_OBJECT

public:
    MainToolbar(const MainActions &actions, QWidget *parent = nullptr);

    // The drop-down menu of a toolbar's button (the New menu, the recent files, the connections).
    void setDropDown(const QString &toolbarName, QMenu *menu, QToolButton::ToolButtonPopupMode mode);

    // Lays the toolbars of the names out in order; names of no toolbar are skipped, and nothing of the
    // previous layout stays.
    void ShowMainToolbarButtons(const QStringList &names);
    // Reads the toolbar set file (the default set when there is none) and lays it out.
    void LoadToolbarButtonsPreferences();

    // The button of a shown toolbar; null when the toolbar is not shown.
    QToolButton *button(const QString &toolbarName) const;

private:
    struct DropDown
    {
        QMenu *menu;
        QToolButton::ToolButtonPopupMode mode;
    };

    QAction *commandOf(const QString &toolbarName) const;

    QHash<QString, QList<QAction *>> m_commands; // a toolbar name's commands, its own first
    QHash<QString, DropDown> m_dropDowns;
    QList<QPointer<QAction>> m_separators;
};
