#include "shell/app/AppGlobals.h"

namespace {

constexpr std::array<const char *, kGlobalFormCount> kNames = {
    "FrmMain", "FrmSplash", "DM_Dlg", "DM", "DM_SPR", "DM_Pref", "FrmPreferences", "FrmConnections",
    "FrmFilterUsers", "FrmWindowList", "FrmObjects", "FrmConnList", "FrmFiles", "FrmSQLStatementsHistory",
    "FrmCheckForUpdates", "FrmVisibleDataTypesList", "FrmGridExportSettings", "FrmSelectParamsForStatistics",
    "FrmBindVariables",
};

} // namespace

QString globalFormName(GlobalForm form)
{
    return QString::fromLatin1(kNames[static_cast<size_t>(form)]);
}

AppGlobals::~AppGlobals()
{
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        it->reset();
}

void AppGlobals::setFactory(GlobalForm form, Factory factory)
{
    m_factories[index(form)] = std::move(factory);
}

void AppGlobals::createAll()
{
    for (int i = 0; i < kGlobalFormCount; ++i) {
        const auto form = static_cast<GlobalForm>(i);
        std::unique_ptr<QObject> object = m_factories[i] ? m_factories[i]() : std::make_unique<QObject>();
        if (object->objectName().isEmpty())
            object->setObjectName(globalFormName(form));
        m_objects[i] = std::move(object);
    }
}

QObject *AppGlobals::object(GlobalForm form) const
{
    return m_objects[index(form)].get();
}
