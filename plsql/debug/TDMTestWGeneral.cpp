#include "plsql/debug/TDMTestWGeneral.h"

#include "plsql/testwindow/TestParams.h"

namespace {

std::unique_ptr<TDMTestWGeneral> &debugModule()
{
    static std::unique_ptr<TDMTestWGeneral> module;
    return module;
}

} // namespace

QList<int> TDMTestWGeneral::MT_ParamTypes() const
{
    return TestParamTypes();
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

namespace {

QList<int> unitLines(const QString &AObjType, const QString &AObjOwner, const QString &AObjName, bool onlyDisabled)
{
    QList<int> lines;
    if (const TDMTestWGeneral *module = DMTestWGeneral()) {
        const TGlobBreakPointsListWj &list = module->GlobBreakPoints;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).isOf(AObjType, AObjOwner, AObjName) && (!onlyDisabled || list.at(i).Disabled))
                lines.append(list.at(i).Line);
        }
    }
    return lines;
}

} // namespace

QList<int> GlobBreakPointLines(const QString &AObjType, const QString &AObjOwner, const QString &AObjName)
{
    return unitLines(AObjType, AObjOwner, AObjName, false);
}

QList<int> DisabledGlobBreakPointLines(const QString &AObjType, const QString &AObjOwner, const QString &AObjName)
{
    return unitLines(AObjType, AObjOwner, AObjName, true);
}

void SetGlobBreakPointDisabled(TGlobBreakPointWj &breakPoint, bool disabled)
{
    if (breakPoint.Disabled == disabled)
        return;
    breakPoint.Disabled = disabled;
    Q_EMIT GlobBreakPointEvents::get().changed();
}

GlobBreakPointEvents &GlobBreakPointEvents::get()
{
    static GlobBreakPointEvents events;
    return events;
}
