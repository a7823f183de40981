#pragma once

#include <QString>
#include <memory>
#include <vector>

// One breakpoint set in a program-unit window's gutter: the unit as the window names the clicked
// editor ("PACKAGE BODY" for a package's body) and the editor's 0-based line; the server's line is
// Line + 1.
struct TGlobBreakPointWj
{
    QString ObjType;
    QString ObjOwner;
    QString ObjName;
    int Line = 0;
};

// The global breakpoints in the order they were set. The list owns its items; names compare exactly.
class TGlobBreakPointsListWj
{
public:
    TGlobBreakPointWj &AddBreakPt(const QString &AObjType, const QString &AObjOwner, const QString &AObjName, int ALine);
    // Removes and frees the item; a null item is ignored.
    void DelBreakPt(const TGlobBreakPointWj *breakPoint);
    // The first item with the four values; nullptr when none.
    TGlobBreakPointWj *FindBreakPt(const QString &AObjType, const QString &AObjOwner, const QString &AObjName,
                                   int ALine) const;

    qsizetype size() const { return static_cast<qsizetype>(m_items.size()); }
    const TGlobBreakPointWj &at(qsizetype index) const { return *m_items.at(static_cast<size_t>(index)); }

private:
    std::vector<std::unique_ptr<TGlobBreakPointWj>> m_items;
};

// The test windows' shared data, made on first use by a test window or a gutter click and freed with
// the main window. Here it holds the global breakpoints, which live as long as it and are never saved;
// the debugger's statements join it when the debugger lands.
class TDMTestWGeneral
{
public:
    TGlobBreakPointsListWj GlobBreakPoints;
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
