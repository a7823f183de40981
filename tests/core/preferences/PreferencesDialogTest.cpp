/*
 * Drives the preferences dialog through its controls and checks the pages, the store and the ini
 * file behind them. Edits stay in the controls until Apply saves them; reject loads the saved
 * state back. The Dialog fixture points the preferences file and settings folder into a temporary
 * directory and supplies made-up Oracle homes before it builds the dialog. The lookup of
 * tnsnames.ora for a home is tested without the dialog.
 */
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/preferences/SettingWidgets.h"
#include "core/preferences/TFrmPreferences.h"
#include "core/preferences/TnsFileLookup.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsStore.h"
#include "tests/support/GuiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include "tests/core/FakeServices.h"
#include "tests/core/settings/FolderLocations.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Returns a fixed list of homes, so the tests don't depend on an Oracle client being installed on
// the machine.
class FakeHomes : public OracleHomeServices
{
public:
    explicit FakeHomes(QList<OracleHomeInfo> homes) : m_homes(std::move(homes)) {}
    QList<OracleHomeInfo> installedHomes() const override { return m_homes; }
    QString currentTnsFilePath() const override { return {}; }

private:
    QList<OracleHomeInfo> m_homes;
};

class Dialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The override and the homes come before the dialog, which reads both while it is being
        // built.
        SetPreferencesFileOverride(iniPath());
        QDir(dir.path()).mkpath(QStringLiteral("home19/lib"));
        // An empty file is enough, because the dialog offers a library by its existence and
        // doesn't load it here.
        QFile(dir.filePath(QStringLiteral("home19/lib/libclntsh.so"))).open(QIODevice::WriteOnly);
        InstalledOracleHomes::install(std::make_unique<FakeHomes>(QList<OracleHomeInfo>{
            {QStringLiteral("OraClient19"), dir.filePath(QStringLiteral("home19")),
             dir.filePath(QStringLiteral("home19/lib/libclntsh.so"))},
            {QStringLiteral("OraBroken"), dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("none/lib.so"))}}));
        dialog = std::make_unique<TFrmPreferences>(store);
    }
    void TearDown() override
    {
        // The dialog goes first, while the homes and the file override it was built with are still
        // in place.
        dialog.reset();
        InstalledOracleHomes::install(nullptr);
        SetPreferencesFileOverride({});
    }

    // The prefs folder doesn't exist at first; a test that calls Apply creates it beforehand.
    // Being a subfolder, it also keeps the ini file apart from the settings folder.
    QString iniPath() const { return dir.filePath(QStringLiteral("prefs/mine.ini")); }
    // Finds a control by its object name, which equals the preference's name. ASSERT_NE can't be
    // used in a function that returns a value, so EXPECT_NE reports the missing name and the
    // caller still receives the null pointer.
    template<class Widget>
    Widget *control(const char *name) const
    {
        auto *widget = dialog->findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The order of these members matters: the store takes its folder from dir, and the dialog
    // works on the store, so destruction in reverse order ends with the directory.
    QTemporaryDir dir;
    SettingsStore store{SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path())};
    std::unique_ptr<TFrmPreferences> dialog;
};

TEST_F(Dialog, EveryPageOpensAndTheFirstApplyWritesTheFile)
{
    QDir().mkpath(dir.filePath(QStringLiteral("prefs")));
    dialog->show();
    EXPECT_EQ(dialog->currentPage()->objectName(), QStringLiteral("TSOracleConnection"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Preferences - Oracle - Connection"));

    const QStringList panels = dialog->panelNames();
    EXPECT_EQ(panels.size(), 25);
    QStringList pages;
    for (const QString &panel : panels) {
        dialog->selectPanel(panel);
        pages << dialog->currentPage()->objectName();
    }
    // A set drops duplicates, so equal sizes prove that no two panels open the same page.
    EXPECT_EQ(pages.size(), QSet<QString>(pages.begin(), pages.end()).size());
    EXPECT_TRUE(pages.contains(QStringLiteral("TSFilesExtensionsAndPaths")));
    dialog->selectPanel(QStringLiteral("PanelUIFonts"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Preferences - User Interface - Fonts & Styles"));

    // Every stored preference that is not hidden has its control, named like the preference.
    for (const SettingDef &def : store.registry().defs()) {
        // A NumberChoice preference has no control under its own name, so it is left out here
        // along with the hidden ones.
        const bool shown = !def.has(SettingDef::HiddenControl) && def.kind != SettingKind::NumberChoice;
        EXPECT_TRUE(!shown || dialog->findChild<QWidget *>(def.name)) << def.name.toStdString();
        // A preference's note stands on the page with its control.
        if (shown && !def.note.isEmpty()) {
            // The note is searched under the control's own parent, so a label on some other page
            // doesn't count.
            const QWidget *page = dialog->findChild<QWidget *>(def.name)->parentWidget();
            const QList<QLabel *> labels = page->findChildren<QLabel *>();
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                    [&def](const QLabel *label) { return label->text() == def.note; }))
                << def.name.toStdString();
        }
    }
    EXPECT_EQ(store.registry().find(QStringLiteral("SECodeAssistantCacheExpireAfter"))->note,
              QStringLiteral("*If you want immediate clear cache use context menu from editor"));

    // The Oracle homes come from the data-access layer; only existing client libraries are offered.
    auto *homes = control<QComboBox>("CBOracleHome");
    // Both homes are listed, although OraBroken's folder is missing. Its library path leads
    // nowhere and drops out, which leaves one library.
    EXPECT_EQ(homes->count(), 2);
    EXPECT_EQ(control<QComboBox>("CBOCILibrary")->count(), 1);

    int applied = 0;
    QObject::connect(dialog.get(), &TFrmPreferences::preferencesApplied, [&applied] { ++applied; });
    dialog->Apply();
    EXPECT_EQ(applied, 1);
    // The first Apply writes all sections, not only those with edited values.
    EXPECT_EQ(IniFile::load(iniPath()).sectionNames().size(), 28);
    // The side files stay in the settings folder, also when the preferences file lies elsewhere.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("DefAddToLog.sql"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("prefs/DefAddToLog.sql"))));
}

// Sets values and applies them, then edits again and closes the dialog. Records per page goes 200,
// Apply, 7, reject, and must end at 200.
TEST_F(Dialog, ApplyKeepsTheEditsAndClosingWithoutApplyDropsThem)
{
    QDir().mkpath(dir.filePath(QStringLiteral("prefs")));
    dialog->show();
    control<QCheckBox>("CBDirectMode")->setChecked(true);
    control<QSpinBox>("SERecordsPerPage")->setValue(200);
    // The home is typed in as text instead of being picked from the list, and the text itself is
    // what gets stored.
    control<QComboBox>("CBOracleHome")->setEditText(QStringLiteral("OraClient19"));
    control<QRadioButton>("RBSingleSession")->setChecked(true);
    control<ColorButton>("PanelGridColor1")->setColorValue(0x00FF00);
    dialog->Apply();

    control<QCheckBox>("CBDirectMode")->setChecked(false);
    control<QSpinBox>("SERecordsPerPage")->setValue(7);
    control<QRadioButton>("RBDualSession")->setChecked(true);
    // This field wasn't touched before Apply, so reject must bring back its default, Backup.
    control<QLineEdit>("EBackupRelativePath")->setText(QStringLiteral("elsewhere"));
    dialog->reject();

    EXPECT_TRUE(control<QCheckBox>("CBDirectMode")->isChecked());
    EXPECT_EQ(control<QSpinBox>("SERecordsPerPage")->value(), 200);
    EXPECT_TRUE(control<QRadioButton>("RBSingleSession")->isChecked());
    EXPECT_EQ(control<QLineEdit>("EBackupRelativePath")->text(), QStringLiteral("Backup"));
    EXPECT_TRUE(store.boolean(QStringLiteral("RBSingleSession")));
    EXPECT_EQ(store.text(QStringLiteral("CBOracleHome")), QStringLiteral("OraClient19"));
    EXPECT_EQ(store.integer(QStringLiteral("PanelGridColor1")), 0x00FF00);

    // Reads the file afresh, so the values are proved to be on disk and not just in the store. A
    // chosen radio button is written as 1.
    const IniFile ini = IniFile::load(iniPath());
    EXPECT_EQ(ini.value(QStringLiteral("SQL Window"), QStringLiteral("SERecordsPerPage")), QStringLiteral("200"));
    EXPECT_EQ(ini.value(QStringLiteral("Oracle Connection"), QStringLiteral("RBSingleSession")), QStringLiteral("1"));
}

// Four zeros in the file mean that no button is on. Neither loading nor Apply may pick a default
// in their place.
TEST_F(Dialog, ARadioGroupWithoutChoiceStaysWithoutChoice)
{
    QDir().mkpath(dir.filePath(QStringLiteral("prefs")));
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Backup Files]\nRBBackupFilesDisabled=0\nRBBackupFilesSaveInSameDirectory=0\n"
               "RBBackupFilesSaveInRelativePath=0\nRBBackupFilesSaveInAbsolutePath=0\n");
    file.close();
    // The dialog already loaded its values in SetUp, before this file existed, so it has to load
    // again.
    dialog->LoadPreferences();
    for (const char *name : {"RBBackupFilesDisabled", "RBBackupFilesSaveInSameDirectory",
                             "RBBackupFilesSaveInRelativePath", "RBBackupFilesSaveInAbsolutePath"})
        EXPECT_FALSE(control<QRadioButton>(name)->isChecked()) << name;
    dialog->Apply();
    EXPECT_EQ(IniFile::load(iniPath()).value(QStringLiteral("Backup Files"), QStringLiteral("RBBackupFilesSaveInSameDirectory")),
              QStringLiteral("0"));
}

TEST_F(Dialog, DependentControlsFollowTheirSwitches)
{
    dialog->show();
    auto *checkForUpdates = control<QCheckBox>("CBCheckForUpdatesBeforeCompiling");
    auto *showChanges = control<QCheckBox>("CBShowChangesBeforeCompiling");
    // isVisibleTo also looks at the parents in between, so the page must be the current one;
    // otherwise the check box would count as hidden whatever its switch says.
    dialog->selectPanel(QStringLiteral("PanelWindowsProgramWindow"));
    EXPECT_FALSE(showChanges->isVisibleTo(dialog.get()));
    checkForUpdates->setChecked(true);
    EXPECT_TRUE(showChanges->isVisibleTo(dialog.get()));

    EXPECT_FALSE(control<QLineEdit>("ENLSDate")->isEnabled()); // "Windows format" by default
    // A change made by code has to enable the edit as well, not only a mouse click.
    control<QRadioButton>("RBNLSDateUserDef")->setChecked(true);
    EXPECT_TRUE(control<QLineEdit>("ENLSDate")->isEnabled());
}

TEST_F(Dialog, OpensModallyOnTheRequestedPage)
{
    QString caption;
    // ShowStartWithPanel doesn't return until the dialog is closed. The timer is therefore queued
    // first and fires inside the modal loop, where it reads the caption and closes the dialog.
    QTimer::singleShot(0, [&] {
        auto *shown = GuiTest::findTopLevel<TFrmPreferences>();
        ASSERT_NE(shown, nullptr);
        caption = shown->windowTitle();
        shown->reject();
    });
    dialog->ShowStartWithPanel(QStringLiteral("PanelWindowsTestWindow"));
    EXPECT_EQ(caption, QStringLiteral("Preferences - Windows - Test Window"));
    // The requested page remains current after the dialog is closed.
    EXPECT_EQ(dialog->currentPage()->objectName(), QStringLiteral("TSWindowsTestWindow"));
}

TEST(TnsFile, IsFoundForTheChosenHomeOrTheCurrentOne)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("h1/network/admin"));
    const QString tns = dir.filePath(QStringLiteral("h1/network/admin/tnsnames.ora"));
    QFile(tns).open(QIODevice::WriteOnly);
    // The library paths stay empty because the lookup needs just the name and folder of a home.
    const QList<OracleHomeInfo> homes = {{QStringLiteral("H1"), dir.filePath(QStringLiteral("h1")), {}},
                                         {QStringLiteral("H2"), dir.filePath(QStringLiteral("h2")), {}}};

    EXPECT_EQ(tnsFileForHome(QStringLiteral("H1"), homes, {}), tns);
    // With no home chosen, the current file passed as the last argument is taken.
    EXPECT_EQ(tnsFileForHome({}, homes, tns), tns);
    // Three ways to find nothing: H2 is listed but has no such file, "typed" isn't in the list,
    // and an empty name has no current file to fall back on.
    for (const QString &home : {QStringLiteral("H2"), QStringLiteral("typed"), QString()})
        EXPECT_THROW(tnsFileForHome(home, homes, {}), Error) << home.toStdString();
}

} // namespace

// The session mode is guarded when a user clicks, not when the dialog restores a stored value.
// Multi session is the stored mode throughout, as Apply is never called.
TEST_F(Dialog, SessionModeStaysWhileConnectedAndClosingReloadsItWithoutTheGuard)
{
    InstalledFakes fakes;
    QStringList shown;
    Messages::install([&shown](const MessageRequest &request) {
        shown.append(request.text);
        return int(mrOk);
    });
    dialog->show();

    // Logged off the mode may change; logged on a click is refused and the stored mode stays.
    control<QRadioButton>("RBDualSession")->click();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(control<QRadioButton>("RBDualSession")->isChecked());
    // From here on the dialog sees a connected session, so the next click must be refused.
    fakes.session->connected = true;
    control<QRadioButton>("RBSingleSession")->click();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Please before change Session Mode logoff sessions and close all windows")});
    // The refused click goes back to the stored mode, not to the dual mode that was checked just
    // before it.
    EXPECT_TRUE(control<QRadioButton>("RBMultiSession")->isChecked());

    // Closing without Apply puts the stored mode back without a message.
    control<QRadioButton>("RBDualSession")->setChecked(true);
    // Still connected, yet restoring the mode adds no second message. setChecked doesn't emit
    // clicked either, so the count stays at 1.
    dialog->reject();
    // The handler refers to the local list and must not outlive it.
    Messages::install({});
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(control<QRadioButton>("RBMultiSession")->isChecked());
    EXPECT_FALSE(dialog->isVisible());
}
