#pragma once

#include "core/services/ServiceSlot.h"

#include <QList>

class SettingsStore;

// An open window that re-reads the preferences it uses.
class PreferenceWindow
{
public:
    virtual ~PreferenceWindow() = default;
    virtual void LoadPreferences() = 0;
    // Sets the date format option of the window's own session from the preferences.
    virtual void UpdateSessionNLSOptions() = 0;
};

// What applying the preferences pushes them into; the main window installs it.
class PreferenceTargets
{
public:
    virtual ~PreferenceTargets() = default;
    virtual void LoadObjectBrowserPreferences() = 0;
    virtual void LoadConnectionManagerPreferences() = 0;
    virtual void LoadSynAnalyzerPreferences() = 0;
    virtual void UpdateMainSessionNLSOptions() = 0;
    virtual QList<PreferenceWindow *> OpenWindows() = 0; // in the main window's child order
    virtual void SaveToolbarSelectedButtons() = 0;      // lays the toolbar set out again from its saved file
    virtual void LoadMainWindowPreferences() = 0;
};

class NullPreferenceTargets : public PreferenceTargets
{
public:
    void LoadObjectBrowserPreferences() override {}
    void LoadConnectionManagerPreferences() override {}
    void LoadSynAnalyzerPreferences() override {}
    void UpdateMainSessionNLSOptions() override {}
    QList<PreferenceWindow *> OpenWindows() override { return {}; }
    void SaveToolbarSelectedButtons() override {}
    void LoadMainWindowPreferences() override {}
};

using PreferenceTargetsSlot = ServiceSlot<PreferenceTargets, NullPreferenceTargets>;

// Apply, after the preferences were saved: the display formats first, then the shared parts, every
// open window, the toolbar set when its lists changed, and the main window last.
void ApplyPreferences(const SettingsStore &settings, bool toolbarButtonsListChanged);
