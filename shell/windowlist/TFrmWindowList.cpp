#include "shell/windowlist/TFrmWindowList.h"

#include "core/desktop/DesktopShell.h"
#include "core/services/DbaToolServices.h"
#include "core/services/SqlWindowServices.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "shell/windowlist/CopyNewMenuItems.h"
#include "shell/windowlist/EntryColors.h"
#include "shell/windowlist/ListedWindow.h"
#include "shell/windowlist/ListedWindowState.h"
#include "shell/windowlist/WindowListModel.h"
#include "shell/windowlist/WindowListView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QColorDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

TFrmWindowList *FrmWindowList = nullptr;

namespace {

ListedWindow *listedWindowOf(const QMdiSubWindow *window)
{
    return window ? dynamic_cast<ListedWindow *>(window->widget()) : nullptr;
}

// The state of a sub-window whose widget reports none: its title, kept up to date.
ListedWindowState *titleStateOf(QMdiSubWindow &window)
{
    if (auto *state = window.findChild<ListedWindowState *>(QString(), Qt::FindDirectChildrenOnly))
        return state;
    auto *state = new ListedWindowState(&window);
    const auto follow = [state](const QString &title) { state->setCaptions(title, title, title); };
    follow(window.windowTitle());
    QObject::connect(&window, &QWidget::windowTitleChanged, state, follow);
    return state;
}

} // namespace

TFrmWindowList::TFrmWindowList(QWidget *parent)
    : QWidget(parent)
    , m_model(new WindowListModel(this))
    , m_view(new WindowListView(m_model, this))
    , m_entryMenu(new QMenu(this))
    , m_listMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("FrmWindowList"));
    setWindowTitle(QStringLiteral("Window List"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { PanelWindowClick(index.row()); });
    connect(m_view, &QWidget::customContextMenuRequested, this, &TFrmWindowList::showContextMenu);
    createEntryMenu();
    createListMenu();
    FrmWindowList = this;
}

TFrmWindowList::~TFrmWindowList()
{
    if (FrmWindowList == this)
        FrmWindowList = nullptr;
}

void TFrmWindowList::setMdiArea(QMdiArea *mdiArea)
{
    if (m_mdiArea) {
        m_mdiArea->disconnect(this);
        m_mdiArea->viewport()->removeEventFilter(this);
    }
    m_mdiArea = mdiArea;
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TFrmWindowList::subWindowActivated);
    // Sub-windows are children of the viewport; a new one is still being built when it arrives.
    mdiArea->viewport()->installEventFilter(this);
    syncWithMdiArea();
    subWindowActivated(mdiArea->activeSubWindow());
}

void TFrmWindowList::setMainCommands(QMenu *newMenu, QAction *minimizeAll, QAction *closeAll)
{
    m_newMenuSource = newMenu;
    m_minimizeAll = minimizeAll;
    m_closeAll = closeAll;
}

bool TFrmWindowList::eventFilter(QObject *watched, QEvent *event)
{
    if (m_mdiArea && watched == m_mdiArea->viewport() && event->type() == QEvent::ChildAdded)
        QMetaObject::invokeMethod(this, &TFrmWindowList::syncWithMdiArea, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TFrmWindowList::syncWithMdiArea()
{
    if (!m_mdiArea)
        return;
    for (QMdiSubWindow *window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (window->widget())
            m_model->append(stateOf(*window));
    }
}

void TFrmWindowList::subWindowActivated(QMdiSubWindow *window)
{
    syncWithMdiArea();
    if (window && window->widget())
        m_model->SetActivePanel(stateOf(*window));
}

ListedWindowState *TFrmWindowList::stateOf(QMdiSubWindow &window)
{
    if (ListedWindow *listed = listedWindowOf(&window))
        return &listed->listedState();
    return titleStateOf(window);
}

QMdiSubWindow *TFrmWindowList::subWindowOf(const ListedWindowState *state) const
{
    if (!m_mdiArea || !state)
        return nullptr;
    for (QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        ListedWindow *listed = listedWindowOf(window);
        if (listed ? &listed->listedState() == state : state->parent() == window)
            return window;
    }
    return nullptr;
}

QMdiSubWindow *TFrmWindowList::menuSubWindow() const
{
    return subWindowOf(m_menuWindow);
}

void TFrmWindowList::PanelWindowClick(int row)
{
    QMdiSubWindow *window = subWindowOf(m_model->window(row));
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    m_mdiArea->setActiveSubWindow(window);
}

void TFrmWindowList::renameWindow(ListedWindowState &window, const QString &caption)
{
    QMdiSubWindow *subWindow = subWindowOf(&window);
    if (!subWindow)
        return;
    if (ListedWindow *listed = listedWindowOf(subWindow))
        listed->SetPanelCaptionAbsolute(caption);
    else
        subWindow->setWindowTitle(caption);
}

void TFrmWindowList::showContextMenu(const QPoint &pos)
{
    const QModelIndex index = m_view->indexAt(pos);
    prepareMenuFor(index.isValid() ? index.row() : -1);
    QMenu *menu = index.isValid() ? m_entryMenu : m_listMenu;
    menu->popup(m_view->viewport()->mapToGlobal(pos));
}

void TFrmWindowList::prepareMenuFor(int row)
{
    if (row < 0) {
        const bool hasEntries = m_model->rowCount() > 0;
        m_listMinimizeAll->setVisible(hasEntries);
        m_listCloseAll->setVisible(hasEntries);
        if (m_newMenuSource)
            CopyNEWMenuItems(*m_newMenuSource, *m_listNewMenu);
        return;
    }
    m_menuWindow = m_model->window(row);
    if (!m_menuWindow)
        return;
    const bool listed = listedWindowOf(menuSubWindow()) != nullptr;
    m_activate->setVisible(m_model->activeWindow() != m_menuWindow);
    m_showFile->setVisible(!m_menuWindow->fileName().isEmpty());
    m_sessionMenu->menuAction()->setVisible(listed);
    m_execute->setVisible(listed && m_menuWindow->canExecute());
    m_break->setVisible(listed && m_menuWindow->canBreak());
    if (m_newMenuSource)
        CopyNEWMenuItems(*m_newMenuSource, *m_entryNewMenu);
}

void TFrmWindowList::createEntryMenu()
{
    m_entryMenu->setObjectName(QStringLiteral("PopupMenuPanelWindow"));
    m_showFile = m_entryMenu->addAction(QStringLiteral("Show file in Explorer"), this, [this] {
        if (m_menuWindow)
            OpenFolderAndSelectFile(m_menuWindow->fileName());
    });
    m_activate = m_entryMenu->addAction(QStringLiteral("Active"), this, [this] {
        if (m_menuWindow)
            PanelWindowClick(m_model->rowOf(m_menuWindow));
    });
    m_entryMenu->addAction(QStringLiteral("Minimize"), this, [this] {
        if (QMdiSubWindow *window = menuSubWindow())
            window->showMinimized();
    });
    m_entryMenu->addAction(QStringLiteral("Close Window"), this, [this] {
        if (QMdiSubWindow *window = menuSubWindow())
            window->close();
    });
    m_entryMenu->addAction(QStringLiteral("Close All Windows"), this, [this] {
        if (m_closeAll)
            m_closeAll->trigger();
    });
    m_entryMenu->addSeparator();
    m_entryMenu->addAction(QStringLiteral("Rename"), this, &TFrmWindowList::renameMenuWindow);
    m_shortText = m_entryMenu->addAction(QStringLiteral("Short Text"));
    m_shortText->setCheckable(true);
    connect(m_shortText, &QAction::toggled, m_model, &WindowListModel::setShortText);
    createColorMenu(*m_entryMenu);
    m_entryMenu->addSeparator();
    m_entryNewMenu = m_entryMenu->addMenu(QStringLiteral("New"));
    createSessionMenu(*m_entryMenu);
}

void TFrmWindowList::createColorMenu(QMenu &parent)
{
    QMenu *colors = parent.addMenu(QStringLiteral("Color"));
    m_colorGroup = new QActionGroup(colors);
    for (const EntryColor &entry : EntryColors()) {
        QAction *item = colors->addAction(entry.caption, this, [this, color = entry.color] { chooseColor(color); });
        item->setCheckable(true);
        item->setData(entry.color);
        m_colorGroup->addAction(item);
    }
    QAction *custom = colors->addAction(QStringLiteral("Custom ..."), this, &TFrmWindowList::chooseCustomColor);
    custom->setCheckable(true);
    m_colorGroup->addAction(custom);
    connect(colors, &QMenu::aboutToShow, this, &TFrmWindowList::checkMenuColor);
}

void TFrmWindowList::createSessionMenu(QMenu &parent)
{
    m_sessionMenu = parent.addMenu(QStringLiteral("Session"));
    m_sid = m_sessionMenu->addAction(QStringLiteral("SID"), this, [this] {
        if (m_menuWindow)
            QApplication::clipboard()->setText(QString::number(m_menuWindow->sid()));
    });
    // The dialog belongs to the DBA tools; until they are there the item stays off.
    m_sessionInfo = m_sessionMenu->addAction(QStringLiteral("Session Info"), this, [this] {
        if (ListedWindow *window = listedWindowOf(menuSubWindow()))
            DbaTools::get().ShowSessionInfo(window->windowSession());
    });
    m_execute = m_sessionMenu->addAction(QStringLiteral("Execute"), this, [this] {
        if (ListedWindow *window = listedWindowOf(menuSubWindow()))
            window->ExecuteSQL();
    });
    m_break = m_sessionMenu->addAction(QStringLiteral("Break"), this, [this] {
        if (ListedWindow *window = listedWindowOf(menuSubWindow()))
            window->BreakSQL();
    });
    const std::pair<const char *, const char *> queries[] = {
        {"LongOps", "session_longops"},
        {"Waits (ASH)", "dba_hist_active_sess_history"},
        {"Waits (session_wait)", "session_wait"},
    };
    for (const auto &[caption, textName] : queries) {
        m_sessionMenu->addAction(QString::fromLatin1(caption), this,
                                 [this, name = QString::fromLatin1(textName)] { runSessionQuery(name); });
    }
    connect(m_sessionMenu, &QMenu::aboutToShow, this, [this] {
        m_sid->setText(QStringLiteral("SID: %1").arg(m_menuWindow ? m_menuWindow->sid() : 0));
        m_sessionInfo->setEnabled(DbaTools::get().provides(DbaTool::SessionInfo));
    });
}

void TFrmWindowList::createListMenu()
{
    m_listMenu->setObjectName(QStringLiteral("PopupMenuFrmWindowList"));
    m_listMinimizeAll = m_listMenu->addAction(QStringLiteral("Minimize All"), this, [this] {
        if (m_minimizeAll)
            m_minimizeAll->trigger();
    });
    m_listCloseAll = m_listMenu->addAction(QStringLiteral("Close All"), this, [this] {
        if (m_closeAll)
            m_closeAll->trigger();
    });
    m_listNewMenu = m_listMenu->addMenu(QStringLiteral("New"));
}

void TFrmWindowList::checkMenuColor()
{
    if (!m_menuWindow)
        return;
    const QColor current = m_menuWindow->panelColor();
    const QList<QAction *> items = m_colorGroup->actions();
    const auto match = std::find_if(items.cbegin(), items.cend() - 1,
                                    [&current](const QAction *item) { return item->data().value<QColor>() == current; });
    // Any colour not in the table is a custom one, the last item.
    (match == items.cend() - 1 ? items.last() : *match)->setChecked(true);
}

void TFrmWindowList::chooseColor(const QColor &color)
{
    if (m_menuWindow)
        m_menuWindow->setPanelColor(color);
}

void TFrmWindowList::chooseCustomColor()
{
    if (!m_menuWindow)
        return;
    const QColor color = QColorDialog::getColor(m_menuWindow->panelColor(), this);
    if (color.isValid())
        chooseColor(color);
}

void TFrmWindowList::runSessionQuery(const QString &textName)
{
    if (!m_menuWindow)
        return;
    QString text = BuiltInTexts().GetText(textName);
    text.replace(QStringLiteral("&sid"), QString::number(m_menuWindow->sid()));
    SqlWindows::get().NewSQLWindowWithTextAndExecute(text, {});
}

void TFrmWindowList::renameMenuWindow()
{
    QMdiSubWindow *window = menuSubWindow();
    if (!window)
        return;
    bool accepted = false;
    const QString caption = QInputDialog::getText(this, QStringLiteral("Tesmora for Oracle"),
                                                  QStringLiteral("New window name"), QLineEdit::Normal,
                                                  window->windowTitle(), &accepted);
    if (accepted && m_menuWindow)
        renameWindow(*m_menuWindow, caption);
}
