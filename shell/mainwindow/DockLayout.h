#pragma once

#include <QString>
#include <array>

class QAction;
class QDockWidget;
class QMainWindow;
class QWidget;

// The tool windows the main window docks, in the order the View menu lists them.
enum class ToolWindow { Objects, WindowList, Files, StatementsHistory, Connections };
inline constexpr int kToolWindowCount = 5;

// The dock places of the main window and the layout store. A tool window's subsystem hands its
// widget to place(); the dock then follows its View menu check item both ways. The layout files are
// written only by save(); a missing, empty or damaged file gives the default layout: the object
// browser and the files panel as tabs on the left, the window list below them.
class DockLayout
{
public:
    explicit DockLayout(QMainWindow &window);

    // Docks the widget as the tool window (once), or places it when it is a dock itself; viewAction
    // becomes its View menu check item.
    QDockWidget *place(ToolWindow tool, QWidget *content, QAction *viewAction);
    QDockWidget *dock(ToolWindow tool) const { return m_docks[index(tool)]; }

    // Restores the dock tree from the file; the default layout when there is none to restore.
    void restore(const QString &fileName);
    void save(const QString &fileName) const;
    void buildDefault();

    static QString dockName(ToolWindow tool);

private:
    static int index(ToolWindow tool) { return static_cast<int>(tool); }
    bool restoreFrom(const QString &fileName);
    // Docks of a window not yet shown get no hide events, so their check items are set here.
    void syncViewActions();

    QMainWindow &m_window;
    std::array<QDockWidget *, kToolWindowCount> m_docks{};
    std::array<QAction *, kToolWindowCount> m_viewActions{};
    bool m_restored = false;
};
