#include "plsql/debug/TGlobBreakPointsListWj.h"

#include <QList>
#include <algorithm>

namespace {

std::unique_ptr<TDMTestWGeneral> &debugModule()
{
    static std::unique_ptr<TDMTestWGeneral> module;
    return module;
}

bool sameUnitBreakPoint(const TGlobBreakPointWj &item, const QString &type, const QString &owner, const QString &name)
{
    return item.ObjName == name && item.ObjOwner == owner && item.ObjType == type;
}

} // namespace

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
        if (item->Line == ALine && sameUnitBreakPoint(*item, AObjType, AObjOwner, AObjName))
            return item.get();
    }
    return nullptr;
}

TDMTestWGeneral *DMTestWGeneral()
{
    return debugModule().get();
}

TDMTestWGeneral &EnsureDMTestWGeneral()
{
    if (!debugModule())
        debugModule() = std::make_unique<TDMTestWGeneral>();
    return *debugModule();
}

void FreeDMTestWGeneral()
{
    debugModule().reset();
}

bool FindGlobBreakPoint(const QString &AObjType, const QString &AObjOwner, const QString &AObjName, int ALine)
{
    const TDMTestWGeneral *module = DMTestWGeneral();
    return module && module->GlobBreakPoints.FindBreakPt(AObjType, AObjOwner, AObjName, ALine);
}

bool ToggleGlobBreakPoint(const QString &AObjType, const QString &AObjOwner, const QString &AObjName, int ALine)
{
    TGlobBreakPointsListWj &list = EnsureDMTestWGeneral().GlobBreakPoints;
    if (const TGlobBreakPointWj *found = list.FindBreakPt(AObjType, AObjOwner, AObjName, ALine)) {
        list.DelBreakPt(found);
        return false;
    }
    list.AddBreakPt(AObjType, AObjOwner, AObjName, ALine);
    return true;
}

QList<int> GlobBreakPointLines(const QString &AObjType, const QString &AObjOwner, const QString &AObjName)
{
    QList<int> lines;
    if (const TDMTestWGeneral *module = DMTestWGeneral()) {
        const TGlobBreakPointsListWj &list = module->GlobBreakPoints;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (sameUnitBreakPoint(list.at(i), AObjType, AObjOwner, AObjName))
                lines.append(list.at(i).Line);
        }
    }
    return lines;
}
