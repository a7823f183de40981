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
    // Disabled in a test window's debug run, until that run ends; the program windows show it so.
    bool Disabled = false;

    // Whether it belongs to that unit; names compare exactly.
    bool isOf(const QString &type, const QString &owner, const QString &name) const
    {
        return ObjName == name && ObjOwner == owner && ObjType == type;
    }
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
    TGlobBreakPointWj &at(qsizetype index) { return *m_items.at(static_cast<size_t>(index)); }

private:
    std::vector<std::unique_ptr<TGlobBreakPointWj>> m_items;
};
