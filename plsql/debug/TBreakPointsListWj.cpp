#include "plsql/debug/TBreakPointsListWj.h"

#include <algorithm>

int GetOraNamespace(TObjectTypeWj kind)
{
    switch (kind) {
    case wjFunction:
    case wjPackage:
    case wjPackage_Header:
    case wjProcedure:
    case wjType: return 1;
    case wjPackage_Body:
    case wjType_Body: return 2;
    case wjTrigger: return 3;
    default: return 0;
    }
}

TBreakPointWj &TBreakPointsListWj::AddBreakPt(int ALine, const QObject *ASyntaxMemo, TObjectTypeWj type,
                                              const QString &owner, const QString &name, int lineOffset)
{
    auto item = std::make_unique<TBreakPointWj>();
    item->id = ++m_lastId;
    item->Line = ALine;
    item->pSyntaxMemo = ASyntaxMemo;
    item->ObjType = type;
    item->ObjOwner = owner;
    item->ObjName = name.isEmpty() ? QStringLiteral("<ANONYMOUS>") : name;
    item->LineOffset = lineOffset;
    m_items.push_back(std::move(item));
    return *m_items.back();
}

void TBreakPointsListWj::DelBreakPt(const TBreakPointWj *item)
{
    std::erase_if(m_items, [item](const auto &candidate) { return candidate.get() == item; });
}

TBreakPointWj *TBreakPointsListWj::FindBreakPt(int ALine, const QObject *ASyntaxMemo) const
{
    if (!ASyntaxMemo)
        return nullptr;
    const auto found = std::find_if(m_items.begin(), m_items.end(), [ALine, ASyntaxMemo](const auto &item) {
        return item->Line == ALine && item->pSyntaxMemo == ASyntaxMemo;
    });
    return found == m_items.end() ? nullptr : found->get();
}

TBreakPointWj *TBreakPointsListWj::findById(int id) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [id](const auto &item) { return item->id == id; });
    return found == m_items.end() ? nullptr : found->get();
}

bool TBreakPointsListWj::IsBreakPt(int ALine, const QObject *ASyntaxMemo) const
{
    const TBreakPointWj *item = FindBreakPt(ALine, ASyntaxMemo);
    return item && item->bActive && !item->bForDel && !item->bErrPlace;
}

void TBreakPointsListWj::ClearSyntaxMemo(const QObject *ASyntaxMemo)
{
    if (ASyntaxMemo)
        std::erase_if(m_items, [ASyntaxMemo](const auto &item) { return item->pSyntaxMemo == ASyntaxMemo; });
}

bool TBreakPointsListWj::Toggle(int ALine, const QObject *ASyntaxMemo, TObjectTypeWj type, const QString &owner,
                                const QString &name, int lineOffset)
{
    if (TBreakPointWj *item = FindBreakPt(ALine, ASyntaxMemo)) {
        item->bForDel = !item->bForDel;
        return !item->bForDel;
    }
    AddBreakPt(ALine, ASyntaxMemo, type, owner, name, lineOffset);
    return true;
}

void TBreakPointsListWj::markAllNew()
{
    for (const auto &item : m_items)
        item->bNew = true;
}
