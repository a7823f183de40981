#include "shell/mainwindow/DockLayout.h"

#include "core/errors/Error.h"
#include "core/settings/IniFile.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>

namespace {

constexpr int kLayoutVersion = 1;
const QString kSection = QStringLiteral("Layout");
const QString kStateKey = QStringLiteral("State");
const QString kVersionKey = QStringLiteral("Version");

struct ToolWindowInfo
{
    const char *name;
    const char *title;
    Qt::DockWidgetArea defaultArea;
    bool shownByDefault;
};

constexpr ToolWindowInfo kToolWindows[kToolWindowCount] = {
    {"FrmObjects", "Objects", Qt::LeftDockWidgetArea, true},
    {"FrmWindowList", "Window List", Qt::LeftDockWidgetArea, true},
    {"FrmFiles", "Files", Qt::LeftDockWidgetArea, true},
    {"FrmSQLStatementsHistory", "SQL Statements History", Qt::BottomDockWidgetArea, false},
    {"FrmConnList", "Connections", Qt::RightDockWidgetArea, false},
};

} // namespace

DockLayout::DockLayout(QMainWindow &window)
    : m_window(window)
{
    m_window.setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    m_window.setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
}

QString DockLayout::dockName(ToolWindow tool)
{
    return QString::fromLatin1(kToolWindows[index(tool)].name) + QStringLiteral("Dock");
}

QDockWidget *DockLayout::place(ToolWindow tool, QWidget *content, QAction *viewAction)
{
    Q_ASSERT(!m_docks[index(tool)]);
    const ToolWindowInfo &info = kToolWindows[index(tool)];
    // A tool window that is a dock of its own is placed as it stands.
    auto *dock = qobject_cast<QDockWidget *>(content);
    if (dock) {
        dock->setParent(&m_window);
    } else {
        dock = new QDockWidget(QString::fromLatin1(info.title), &m_window);
        dock->setWidget(content);
    }
    dock->setObjectName(dockName(tool));
    m_docks[index(tool)] = dock;
    m_viewActions[index(tool)] = viewAction;
    m_window.addDockWidget(info.defaultArea, dock);
    dock->setVisible(info.shownByDefault);
    if (m_restored)
        m_window.restoreDockWidget(dock);

    viewAction->setChecked(!dock->isHidden());
    QObject::connect(dock->toggleViewAction(), &QAction::toggled, viewAction, &QAction::setChecked);
    QObject::connect(viewAction, &QAction::triggered, dock, &QDockWidget::setVisible);
    return dock;
}

void DockLayout::restore(const QString &fileName)
{
    if (!restoreFrom(fileName))
        buildDefault();
    syncViewActions();
}

void DockLayout::syncViewActions()
{
    for (int i = 0; i < kToolWindowCount; ++i) {
        if (m_docks[i])
            m_viewActions[i]->setChecked(!m_docks[i]->isHidden());
    }
}

bool DockLayout::restoreFrom(const QString &fileName)
{
    if (QFileInfo(fileName).size() == 0)
        return false;
    try {
        const IniFile ini = IniFile::load(fileName);
        const QByteArray state = QByteArray::fromBase64(ini.value(kSection, kStateKey).toLatin1());
        m_restored = !state.isEmpty() && m_window.restoreState(state, kLayoutVersion);
    } catch (const Error &) {
        m_restored = false; // an unreadable layout is replaced by the default one
    }
    return m_restored;
}

void DockLayout::buildDefault()
{
    QDockWidget *objects = dock(ToolWindow::Objects);
    QDockWidget *files = dock(ToolWindow::Files);
    QDockWidget *windowList = dock(ToolWindow::WindowList);
    for (int i = 0; i < kToolWindowCount; ++i) {
        if (QDockWidget *each = m_docks[i]) {
            m_window.addDockWidget(kToolWindows[i].defaultArea, each);
            each->setFloating(false);
            each->setVisible(kToolWindows[i].shownByDefault);
        }
    }
    // Split first: splitting a dock that already shares its place as a tab joins the tabs.
    if (QDockWidget *top = objects ? objects : files; top && windowList)
        m_window.splitDockWidget(top, windowList, Qt::Vertical);
    if (objects && files)
        m_window.tabifyDockWidget(objects, files);
    if (objects)
        objects->raise();
}

void DockLayout::save(const QString &fileName) const
{
    IniFile ini;
    ini.setValue(kSection, kVersionKey, QString::number(kLayoutVersion));
    ini.setValue(kSection, kStateKey, QString::fromLatin1(m_window.saveState(kLayoutVersion).toBase64()));
    ini.save(fileName);
}
