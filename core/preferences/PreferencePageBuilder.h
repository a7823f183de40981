#pragma once

#include "core/settings/SettingsRegistry.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class QButtonGroup;
class QFormLayout;
class QGroupBox;
class QRadioButton;
class QVBoxLayout;
class QWidget;
class SettingsStore;

// Copies one control's value between the store and the control.
struct SettingBinding
{
    std::function<void(const SettingsStore &)> show; // store -> control
    std::function<void(SettingsStore &)> keep;       // control -> store
};

// Fills a page with one control per preference of its sections, grouped by the boxes the registry
// names, and records the bindings between the controls and the store. Controls carry the
// preference's name as their object name.
class PreferencePageBuilder
{
public:
    using CustomControl = std::function<QWidget *(const SettingDef &, QWidget *parent, SettingBinding &)>;

    PreferencePageBuilder(const SettingsRegistry &registry, std::vector<SettingBinding> &bindings);

    // Replaces the standard control of one preference.
    void setCustomControl(const QString &name, CustomControl control);

    // The page's content: a widget with the controls of the sections, in registry order.
    QWidget *build(const QStringList &sections);

private:
    QFormLayout *boxLayout(QVBoxLayout *page, QHash<QString, QFormLayout *> &boxes, const QString &box);
    void addControl(const SettingDef &def, QFormLayout *form);
    void addRadio(const SettingDef &def, QFormLayout *form);
    void bindRadioGroups();

    const SettingsRegistry &m_registry;
    std::vector<SettingBinding> &m_bindings;
    QHash<QString, CustomControl> m_custom;
    QHash<QString, QButtonGroup *> m_radioGroups;
    std::vector<std::pair<QString, QButtonGroup *>> m_radioGroupOrder;
};
