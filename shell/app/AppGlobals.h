#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

// The forms and data modules that live for the whole run, in the order they are created.
enum class GlobalForm {
    FrmMain,
    FrmSplash,
    DM_Dlg,
    DM,
    DM_SPR,
    DM_Pref,
    FrmPreferences,
    FrmConnections,
    FrmFilterUsers,
    FrmWindowList,
    FrmObjects,
    FrmConnList,
    FrmFiles,
    FrmSQLStatementsHistory,
    FrmCheckForUpdates,
    FrmVisibleDataTypesList,
    FrmGridExportSettings,
    FrmSelectParamsForStatistics,
    FrmBindVariables,
};
inline constexpr int kGlobalFormCount = static_cast<int>(GlobalForm::FrmBindVariables) + 1;

QString globalFormName(GlobalForm form);

// Creates the global forms in their fixed order and destroys them in reverse order. Each subsystem
// registers the factory of its own globals; a global whose subsystem registered none is created as
// an empty placeholder object of that name.
class AppGlobals
{
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;

    AppGlobals() = default;
    AppGlobals(const AppGlobals &) = delete;
    AppGlobals &operator=(const AppGlobals &) = delete;
    ~AppGlobals();

    void setFactory(GlobalForm form, Factory factory);
    void createAll();
    QObject *object(GlobalForm form) const;

private:
    static int index(GlobalForm form) { return static_cast<int>(form); }

    std::array<Factory, kGlobalFormCount> m_factories;
    std::array<std::unique_ptr<QObject>, kGlobalFormCount> m_objects;
};
