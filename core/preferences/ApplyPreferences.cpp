/*
 * Passes the settings object only to UpdateNLSParams; the targets and windows receive no argument
 * and must find their preferences themselves.
 */
#include "core/preferences/ApplyPreferences.h"

#include "core/preferences/DisplayFormats.h"

void ApplyPreferences(const SettingsStore &settings, bool toolbarButtonsListChanged)
{
    UpdateNLSParams(settings);
    PreferenceTargets &targets = PreferenceTargetsSlot::get();
    targets.LoadObjectBrowserPreferences();
    targets.LoadConnectionManagerPreferences();
    targets.LoadSynAnalyzerPreferences();
    targets.UpdateMainSessionNLSOptions();
    // Each window reloads its preferences before its session takes the date format from them.
    for (PreferenceWindow *window : targets.OpenWindows()) {
        window->LoadPreferences();
        window->UpdateSessionNLSOptions();
    }
    if (toolbarButtonsListChanged)
        targets.SaveToolbarSelectedButtons();
    targets.LoadMainWindowPreferences();
}
