#pragma once

#include <QPointer>
#include <QWidget>

class ListedWindowState;
class QActionGroup;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class WindowListModel;
class WindowListView;

// The window list, the content of a tool-window dock: one entry per MDI child of the main window, in
// the user's order. It follows the MDI area (windows opening, closing, activated) and each window's
// reported state; its menus activate, minimise, close, rename and colour a window and reach its session.
class TFrmWindowList : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmWindowList(QWidget *parent = nullptr);
    ~TFrmWindowList() override;

    // The area whose windows the list shows.
    void setMdiArea(QMdiArea *mdiArea);
    // The main window's New menu, copied into the list's "New" items when they first open, and its
    // Minimize All and Close All commands.
    void setMainCommands(QMenu *newMenu, QAction *minimizeAll, QAction *closeAll);

    WindowListModel &model() const { return *m_model; }
    WindowListView &view() const { return *m_view; }
    QMenu &PopupMenuPanelWindow() const { return *m_entryMenu; }
    QMenu &PopupMenuFrmWindowList() const { return *m_listMenu; }

    // Prepares the entry menu for the window at the row (on opening it) and the list menu for the
    // background (a negative row); the menus' commands then act on that window.
    void prepareMenuFor(int row);

    // The window of an entry: restored when minimised, shown and made the active one.
    void PanelWindowClick(int row);
    void renameWindow(ListedWindowState &window, const QString &caption);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createEntryMenu();
    void createColorMenu(QMenu &parent);
    void createSessionMenu(QMenu &parent);
    void createListMenu();
    void showContextMenu(const QPoint &pos);
    void syncWithMdiArea();
    void subWindowActivated(QMdiSubWindow *window);
    ListedWindowState *stateOf(QMdiSubWindow &window);
    QMdiSubWindow *subWindowOf(const ListedWindowState *state) const;
    QMdiSubWindow *menuSubWindow() const;
    void checkMenuColor();
    void chooseColor(const QColor &color);
    void chooseCustomColor();
    void renameMenuWindow();
    // A new SQL window running the named text on the menu window's session.
    void runSessionQuery(const QString &textName);

    WindowListModel *m_model;
    WindowListView *m_view;
    QPointer<QMdiArea> m_mdiArea;
    QPointer<QMenu> m_newMenuSource;
    QPointer<QAction> m_minimizeAll;
    QPointer<QAction> m_closeAll;
    QPointer<ListedWindowState> m_menuWindow;

    QMenu *m_entryMenu;
    QMenu *m_listMenu;
    QMenu *m_entryNewMenu = nullptr;
    QMenu *m_listNewMenu = nullptr;
    QMenu *m_sessionMenu = nullptr;
    QActionGroup *m_colorGroup = nullptr;
    QAction *m_showFile = nullptr;
    QAction *m_activate = nullptr;
    QAction *m_shortText = nullptr;
    QAction *m_sid = nullptr;
    QAction *m_sessionInfo = nullptr;
    QAction *m_execute = nullptr;
    QAction *m_break = nullptr;
    QAction *m_listMinimizeAll = nullptr;
    QAction *m_listCloseAll = nullptr;
};

extern TFrmWindowList *FrmWindowList;
