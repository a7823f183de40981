#pragma once

#include "core/settings/SettingDef.h"

#include <QHash>
#include <vector>

// Every preference the program keeps, in the order of the preferences file: a first save creates
// the sections in this order and writes each section's keys in this order.
class SettingsRegistry
{
public:
    explicit SettingsRegistry(std::vector<SettingDef> defs);

    static const SettingsRegistry &standard();

    const std::vector<SettingDef> &defs() const { return m_defs; }
    // By control name, without regard to case; null when there is no such preference.
    const SettingDef *find(const QString &name) const;
    const SettingDef &at(const QString &name) const; // an unknown name is a programming error
    // The radio buttons of a group, in order.
    std::vector<const SettingDef *> groupMembers(const QString &group) const;

private:
    std::vector<SettingDef> m_defs;
    QHash<QString, int> m_index;
};
