#pragma once

#include "core/preferences/ApplyPreferences.h"

class TFrmMain;

// What applying the preferences reaches through the main window: the object browser, the main
// session, every open task window that reads preferences, the toolbar set and the main window itself.
class MainPreferenceTargets : public PreferenceTargets
{
public:
    explicit MainPreferenceTargets(TFrmMain &main)
        : m_main(main)
    {
    }

    void LoadObjectBrowserPreferences() override;
    void LoadConnectionManagerPreferences() override;
    void LoadSynAnalyzerPreferences() override;
    void UpdateMainSessionNLSOptions() override;
    QList<PreferenceWindow *> OpenWindows() override;
    void SaveToolbarSelectedButtons() override;
    void LoadMainWindowPreferences() override;

private:
    TFrmMain &m_main;
};
