#include "core/preferences/ApplyPreferences.h"
#include "core/preferences/DisplayFormats.h"
#include "core/settings/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

// Shared by reference between the targets and their windows, so calls of both kinds end up in one
// order.
struct Recorder
{
    QStringList calls;
};

class RecordingWindow : public PreferenceWindow
{
public:
    RecordingWindow(Recorder &recorder, QString name) : m_recorder(recorder), m_name(std::move(name)) {}
    void LoadPreferences() override { m_recorder.calls << m_name + QStringLiteral(".load"); }
    void UpdateSessionNLSOptions() override { m_recorder.calls << m_name + QStringLiteral(".nls"); }

private:
    Recorder &m_recorder;
    QString m_name;
};

class RecordingTargets : public PreferenceTargets
{
public:
    explicit RecordingTargets(Recorder &recorder) : m_recorder(recorder), m_a(recorder, "a"), m_b(recorder, "b") {}
    void LoadObjectBrowserPreferences() override { record("browser"); }
    void LoadConnectionManagerPreferences() override { record("connections"); }
    void LoadSynAnalyzerPreferences() override { record("highlighter"); }
    void UpdateMainSessionNLSOptions() override { record("session"); }
    // The windows are members of this object; the list just lends them out.
    QList<PreferenceWindow *> OpenWindows() override { return {&m_a, &m_b}; }
    void SaveToolbarSelectedButtons() override { record("toolbar"); }
    void LoadMainWindowPreferences() override { record("main"); }

private:
    // Adds the current date format in front of the first call. This works because a target call,
    // not a window call, opens the sequence.
    void record(const char *call)
    {
        // The display formats are in place before anything else reads them.
        if (m_recorder.calls.isEmpty())
            m_recorder.calls << DisplayFormats::instance().shortDateFormat();
        m_recorder.calls << QString::fromLatin1(call);
    }
    Recorder &m_recorder;
    RecordingWindow m_a, m_b;
};

TEST(ApplyPreferencesTest, PushesInOrderAndSavesTheToolbarOnlyWhenChanged)
{
    Recorder recorder;
    PreferenceTargetsSlot::install(std::make_unique<RecordingTargets>(recorder));
    SettingsStore settings;
    settings.setText(QStringLiteral("ENLSDate"), QStringLiteral("DD.MM.YYYY"));

    ApplyPreferences(settings, false);
    // The windows are handled one after the other, each with load before nls, and the main window
    // comes last.
    EXPECT_EQ(recorder.calls.join(u' '),
              QStringLiteral("DD.MM.YYYY browser connections highlighter session a.load a.nls b.load b.nls main"));
    recorder.calls.clear();
    ApplyPreferences(settings, true);
    EXPECT_TRUE(recorder.calls.contains(QStringLiteral("toolbar")));
    // The toolbar is saved directly before the main window loads its preferences.
    EXPECT_EQ(recorder.calls.indexOf(QStringLiteral("toolbar")) + 1, recorder.calls.indexOf(QStringLiteral("main")));
    // The installed targets refer to the local recorder, so they have to be taken out before it
    // goes out of scope.
    PreferenceTargetsSlot::install(nullptr);
}

} // namespace
