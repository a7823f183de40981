#pragma once

#include "plsql/debug/TGlobBreakPointsListWj.h"
#include "plsql/profiler/ProfilerRunList.h"

#include <QList>
#include <QObject>

// The test windows' shared data, made on first use by a test window or a gutter click and freed with
// the main window: the global breakpoints, which live as long as it and are never saved, and the
// test-parameter types and the profiler's stored runs that every Profiler page lists. The debugger's
// statements are `DebugTexts`.
class TDMTestWGeneral
{
public:
    TGlobBreakPointsListWj GlobBreakPoints;
    ProfilerRunList ProfilerTestsList;
    // The parameter type codes 1 to 11.
    QList<int> MT_ParamTypes() const;
};

// The process-wide module (GUI thread); null until made.
TDMTestWGeneral *DMTestWGeneral();
// The module, made when there is none yet.
TDMTestWGeneral &EnsureDMTestWGeneral();
// Frees the module and every global breakpoint with it.
void FreeDMTestWGeneral();

// Whether the module exists and holds the breakpoint.
bool FindGlobBreakPoint(const QString &AObjType, const QString &AObjOwner, const QString &AObjName, int ALine);
// Deletes the breakpoint when the list holds it, else adds it (making the module when needed); true
// when the line has a breakpoint afterwards.
bool ToggleGlobBreakPoint(const QString &AObjType, const QString &AObjOwner, const QString &AObjName, int ALine);
// The 0-based lines of the unit's breakpoints, in list order.
QList<int> GlobBreakPointLines(const QString &AObjType, const QString &AObjOwner, const QString &AObjName);
// The 0-based lines of the unit's breakpoints that a debug run has disabled.
QList<int> DisabledGlobBreakPointLines(const QString &AObjType, const QString &AObjOwner, const QString &AObjName);
// Marks the breakpoint disabled or enabled for the windows that show it, and tells them.
void SetGlobBreakPointDisabled(TGlobBreakPointWj &breakPoint, bool disabled);

// Tells the program windows that a global breakpoint changed its state (GUI thread).
class GlobBreakPointEvents : public QObject
{
    Q_OBJECT

public:
    static GlobBreakPointEvents &get();

Q_SIGNALS:
    void changed();
};
