#pragma once

#include "core/preferences/SettingsTables.h"
#include "core/services/ServiceSlot.h"

// The hot-key table the main window binds its actions from; the preferences' table module installs
// the stored one, until then the built-in rows answer.
class HotKeyServices
{
public:
    virtual ~HotKeyServices() = default;
    virtual QList<HotKeyRow> hotKeys() const = 0;
};

class BuiltInHotKeyServices : public HotKeyServices
{
public:
    QList<HotKeyRow> hotKeys() const override { return SettingsTables::builtInHotKeys(); }
};

using HotKeys = ServiceSlot<HotKeyServices, BuiltInHotKeyServices>;
