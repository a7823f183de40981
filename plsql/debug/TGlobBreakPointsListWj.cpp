#include "plsql/debug/TGlobBreakPointsListWj.h"

#include <QList>
#include <algorithm>

TGlobBreakPointWj &TGlobBreakPointsListWj::AddBreakPt(const QString &AObjType, const QString &AObjOwner,
                                                      const QString &AObjName, int ALine)
{
    m_items.push_back(std::make_unique<TGlobBreakPointWj>(TGlobBreakPointWj{AObjType, AObjOwner, AObjName, ALine}));
    return *m_items.back();
}

void TGlobBreakPointsListWj::DelBreakPt(const TGlobBreakPointWj *breakPoint)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [breakPoint](const auto &item) { return item.get() == breakPoint; });
    if (breakPoint && found != m_items.end())
        m_items.erase(found);
}

TGlobBreakPointWj *TGlobBreakPointsListWj::FindBreakPt(const QString &AObjType, const QString &AObjOwner,
                                                       const QString &AObjName, int ALine) const
{
    for (const auto &item : m_items) {
        if (item->Line == ALine && item->isOf(AObjType, AObjOwner, AObjName))
            return item.get();
    }
    return nullptr;
}
