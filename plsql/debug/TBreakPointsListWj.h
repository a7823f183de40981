#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>
#include <memory>
#include <vector>

class QObject;

// The DBMS_DEBUG namespace of a unit kind: 1 specifications and stand-alone units, 2 bodies,
// 3 triggers, 0 anything else (an anonymous block).
int GetOraNamespace(TObjectTypeWj kind);

// The unit a breakpoint stops in, as the debugger names it to the server.
struct DebugUnit
{
    int nameSpace = 0;
    QString owner;
    QString name;
};

// One breakpoint of a test window, set in the gutter of the script editor or of a unit page.
struct TBreakPointWj
{
    int id = 0;           // the window's own number, stable while the item lives
    bool bNew = true;     // not yet sent in this run
    bool bForDel = false; // deleted on the server and dropped at the next send
    bool bActive = true;
    bool bErrPlace = false; // the server did not take it
    int Line = 0;           // 0-based editor line
    QString ObjOwner;
    QString ObjName; // "<ANONYMOUS>" on the script page
    TObjectTypeWj ObjType = wjUnknown;
    int BreakPointNumber = 0;
    const QObject *pSyntaxMemo = nullptr; // the editor it belongs to
    // Lines the editor shows above the server's first line (a trigger's header).
    int LineOffset = 0;

    int serverLine() const { return Line + 1 - LineOffset; }
};

// A test window's breakpoints in the order they were set; the list owns them.
class TBreakPointsListWj
{
public:
    // A new, active item; an empty owner and name stand for the script ("<ANONYMOUS>").
    TBreakPointWj &AddBreakPt(int ALine, const QObject *ASyntaxMemo, TObjectTypeWj type = wjUnknown,
                              const QString &owner = {}, const QString &name = {}, int lineOffset = 0);
    void DelBreakPt(const TBreakPointWj *item);
    TBreakPointWj *FindBreakPt(int ALine, const QObject *ASyntaxMemo) const;
    TBreakPointWj *findById(int id) const;
    // An item that stops a run: active, not marked for deletion, taken by the server.
    bool IsBreakPt(int ALine, const QObject *ASyntaxMemo) const;
    // Drops every item of the editor, without a server call.
    void ClearSyntaxMemo(const QObject *ASyntaxMemo);
    // Marks the line's item for deletion, or revives it, or adds one; false when the line has no
    // wanted breakpoint afterwards.
    bool Toggle(int ALine, const QObject *ASyntaxMemo, TObjectTypeWj type = wjUnknown, const QString &owner = {},
                const QString &name = {}, int lineOffset = 0);
    // Every item becomes new, so that a new run sets them all.
    void markAllNew();

    qsizetype size() const { return qsizetype(m_items.size()); }
    TBreakPointWj &at(qsizetype index) const { return *m_items.at(size_t(index)); }

private:
    std::vector<std::unique_ptr<TBreakPointWj>> m_items;
    int m_lastId = 0;
};
