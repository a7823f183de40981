#include "core/errors/Error.h"
#include "core/settings/ColorValue.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsStore.h"

#include "tests/core/settings/FolderLocations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Store : public ::testing::Test
{
protected:
    void SetUp() override { QDir(dir.path()).mkpath(QStringLiteral("exe")); }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString iniPath() const { return path(QStringLiteral("default.ini")); }

    void writeIni(const QByteArray &content) const
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    IniFile savedIni() const { return IniFile::load(iniPath()); }
    QString saved(const char *section, const char *key) const
    {
        return savedIni().value(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<absent>"));
    }

    QTemporaryDir dir;
    SettingsStore store{SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path())};
};

TEST_F(Store, FirstSaveCreatesEveryKnownSectionInOrderAndTheSideFiles)
{
    store.load(iniPath());
    store.save(iniPath());
    const QStringList expected = {
        "Oracle Connection", "Oracle Options", "Oracle Compiler", "Oracle Output", "Oracle Statistics", "Toolbar",
        "User Interface Options", "User Interface Editor", "Code Assistant", "Parameters Completion",
        "ParametersCompletionFont", "UI Fonts", "TreeViewDemoFont", "DBGridDemoFont", "DBGridDemoTitleFont",
        "SynMemoDemoFont", "UI NLS options", "Objects", "Program Window", "Test Window", "SQL Window",
        "Find DB Objects", "Table editor", "Backup Files", "Files Format", "Export", "Printing",
        "Check online updates interval"};
    EXPECT_EQ(savedIni().sectionNames(), expected);
    EXPECT_EQ(saved("UI Fonts", "AppStyle"), QStringLiteral("0"));
    EXPECT_EQ(saved("Code Assistant", "CBDescribdStandardFunctions"), QStringLiteral("1"));
    EXPECT_EQ(saved("UI NLS options", "NLSDate"), QStringLiteral("2"));
    EXPECT_EQ(saved("UI NLS options", "NLSDateUserValue"), QStringLiteral("<absent>"));
    EXPECT_EQ(saved("Check online updates interval", "Latest update"), QStringLiteral("<absent>"));
    EXPECT_EQ(saved("UI Fonts", "PanelEditorBackgroundColor"), QString::number(ColorValue::clWindow));
    EXPECT_EQ(saved("SynMemoDemoFont", "FontName"), QStringLiteral("Courier New"));

    QFile log(path(QStringLiteral("DefAddToLog.sql")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("dbms_output.put_line('' || <cursor>);"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("DefAutoReplaceFile.br"))));
    EXPECT_FALSE(QFile::exists(store.locations().portableMarkerFile()));
}

TEST_F(Store, DecodesEachKindAndFallsBackToTheDefaultOnDamage)
{
    writeIni("[oracle output]\n"
             "CBOracleOutputEnabled=7\n"          // any non-zero number checks
             "CBOracleOutputClearBeforeExecute=x\n" // not a number: default (checked)
             "SEOracleOutputBufferSize=-4000\n"   // below the minimum
             "RGAutoSelectOutputPage=9\n"          // outside the items: default
             "[User Interface Editor]\n"
             "SEEditorTabsChars=5000\n"
             "SEEditorIndentChars=0x0A\n"
             "PanelColorUISHTextKeywords=-16777208\n"
             "PanelColorUISHBkgKeywords=0xFF000005\n"
             "CBSHFunctionSeparatorStyle=-1\n"
             "[Oracle Options]\n"
             "ENLS_DATE_FORMAT=DD.MM.YYYY HH24:MI\n"
             "SEPingSessionEvery=0\n");
    store.load(iniPath());

    EXPECT_TRUE(store.boolean(QStringLiteral("CBOracleOutputEnabled")));
    EXPECT_TRUE(store.boolean(QStringLiteral("CBOracleOutputClearBeforeExecute")));
    EXPECT_EQ(store.integer(QStringLiteral("SEOracleOutputBufferSize")), 0);
    EXPECT_EQ(store.integer(QStringLiteral("RGAutoSelectOutputPage")), 2);
    EXPECT_EQ(store.integer(QStringLiteral("SEEditorTabsChars")), 100);
    EXPECT_EQ(store.integer(QStringLiteral("SEEditorIndentChars")), 10);
    EXPECT_EQ(store.integer(QStringLiteral("PanelColorUISHTextKeywords")), ColorValue::clWindowText);
    EXPECT_EQ(store.integer(QStringLiteral("PanelColorUISHBkgKeywords")), ColorValue::clWindow);
    EXPECT_EQ(store.integer(QStringLiteral("CBSHFunctionSeparatorStyle")), -1);
    EXPECT_EQ(store.text(QStringLiteral("ENLS_DATE_FORMAT")), QStringLiteral("DD.MM.YYYY HH24:MI"));
    EXPECT_EQ(store.integer(QStringLiteral("SEPingSessionEvery")), 1);
    // Untouched keys keep their defaults.
    EXPECT_EQ(store.integer(QStringLiteral("SERecordsPerPage")), 25);
    EXPECT_EQ(store.integer(QStringLiteral("PanelGridColor2")), 0xD9FFEC);
    EXPECT_EQ(store.color(QStringLiteral("PanelGridColor2")), QColor(0xEC, 0xFF, 0xD9));
}

TEST_F(Store, RadioGroupsLetTheLastCheckedKeyWinAndMayHaveNoChoice)
{
    struct Case
    {
        QByteArray keys;
        const char *chosen; // null: none
    };
    const Case cases[] = {
        {"", "RBMultiSession"},
        {"RBMultiSession=0\nRBDualSession=0\nRBSingleSession=0\n", nullptr},
        {"RBMultiSession=1\nRBDualSession=0\nRBSingleSession=1\n", "RBSingleSession"},
        {"RBDualSession=1\n", "RBDualSession"},                   // the default of Multi comes first
        {"RBSingleSession=1\nRBDualSession=1\n", "RBSingleSession"}, // the buttons' order counts, not the file's
    };
    const QStringList group = {"RBMultiSession", "RBDualSession", "RBSingleSession"};
    for (const Case &c : cases) {
        writeIni("[Oracle Connection]\n" + c.keys);
        store.load(iniPath());
        for (const QString &button : group)
            EXPECT_EQ(store.boolean(button), c.chosen && button == QLatin1String(c.chosen)) << c.keys.constData();
    }

    store.setBoolean(QStringLiteral("RBDualSession"), true);
    EXPECT_FALSE(store.boolean(QStringLiteral("RBMultiSession")));
    store.save(iniPath());
    EXPECT_EQ(saved("Oracle Connection", "RBMultiSession") + saved("Oracle Connection", "RBDualSession") +
                  saved("Oracle Connection", "RBSingleSession"),
              QStringLiteral("010"));
}

TEST_F(Store, ItemIndexesWithoutSelectionAreClampedOnlyWhereRequired)
{
    store.setInteger(QStringLiteral("CBStartWindow"), -1);
    store.setInteger(QStringLiteral("CBColorMode"), -1);
    store.setInteger(QStringLiteral("CBSeparatorCharacterForDMLStatements"), 5); // no such item
    store.save(iniPath());
    EXPECT_EQ(saved("User Interface Options", "CBStartWindow"), QStringLiteral("0"));
    EXPECT_EQ(saved("Printing", "CBColorMode"), QStringLiteral("-1"));
    EXPECT_EQ(saved("Export", "CBSeparatorCharacterForDMLStatements"), QStringLiteral("-1"));

    store.resetToDefaults();
    store.load(iniPath());
    EXPECT_EQ(store.integer(QStringLiteral("CBStartWindow")), 0);
    EXPECT_EQ(store.integer(QStringLiteral("CBColorMode")), -1);
}

TEST_F(Store, DateAndTimeChoicesAreOneNumberWithTheMaskStoredOnlyForUserDefined)
{
    writeIni("[UI NLS options]\nNLSDate=1\nNLSDateUserValue=DD.MM.YYYY\nNLSTime=2\nNLSTimeUserValue=HH:NN\n");
    store.load(iniPath());
    EXPECT_TRUE(store.boolean(QStringLiteral("RBNLSDateUserDef")));
    EXPECT_EQ(store.text(QStringLiteral("ENLSDate")), QStringLiteral("DD.MM.YYYY"));
    EXPECT_TRUE(store.boolean(QStringLiteral("RBNLSTimeWindowsFormat")));
    EXPECT_EQ(store.text(QStringLiteral("ENLSTime")), QString());

    // Date "Oracle format" and time "Windows format" are saved independently.
    store.setBoolean(QStringLiteral("RBNLSDateOracleFormat"), true);
    store.save(iniPath());
    EXPECT_EQ(saved("UI NLS options", "NLSDate"), QStringLiteral("3"));
    EXPECT_EQ(saved("UI NLS options", "NLSTime"), QStringLiteral("2"));
    EXPECT_EQ(saved("UI NLS options", "NLSDateUserValue"), QStringLiteral("DD.MM.YYYY")); // kept from the file

    // A number outside the choices checks nothing and is left as it is in the file.
    writeIni("[UI NLS options]\nNLSDate=4\n");
    SettingsStore fresh(SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path()));
    fresh.setBoolean(QStringLiteral("RBNLSDateWindowsFormat"), false);
    fresh.load(iniPath());
    EXPECT_EQ(fresh.integer(QStringLiteral("NLSDate")), 0);
    fresh.save(iniPath());
    EXPECT_EQ(saved("UI NLS options", "NLSDate"), QStringLiteral("4"));
}

TEST_F(Store, SavingKeepsForeignKeysAndLeavesReadOnlyKeysAlone)
{
    writeIni("[ConfigRefreshGridDataSet]\nRefreshDelays=5, 10\n"
             "[ViewEditor]\nSplitter=120\n"
             "[Check online updates interval]\nLatest update=2026-01-02\n"
             "[Oracle Options]\nCustomKey=kept\n"
             "[UI Fonts]\nAppStyle=1\n");
    store.load(iniPath());
    EXPECT_EQ(store.text(QStringLiteral("RefreshDelays")), QStringLiteral("5, 10"));
    EXPECT_EQ(store.text(QStringLiteral("Latest update")), QStringLiteral("2026-01-02"));
    EXPECT_EQ(store.integer(QStringLiteral("CBAppStyle")), 0); // written, never read

    store.setText(QStringLiteral("RefreshDelays"), QStringLiteral("1"));
    store.setText(QStringLiteral("Latest update"), QStringLiteral("today"));
    store.save(iniPath());
    EXPECT_EQ(saved("ConfigRefreshGridDataSet", "RefreshDelays"), QStringLiteral("5, 10"));
    EXPECT_EQ(saved("ViewEditor", "Splitter"), QStringLiteral("120"));
    EXPECT_EQ(saved("Check online updates interval", "Latest update"), QStringLiteral("2026-01-02"));
    EXPECT_EQ(saved("Oracle Options", "CustomKey"), QStringLiteral("kept"));
    EXPECT_EQ(saved("UI Fonts", "AppStyle"), QStringLiteral("0"));
}

TEST_F(Store, FontsAndSideTextsRoundTrip)
{
    FontSetting font{QStringLiteral("DejaVu Sans Mono"), 0x0000FF, 13, true, false, true, false};
    store.setFontSetting(QStringLiteral("SynMemoDemoFont"), font);
    store.setText(QStringLiteral("MUIEditorAutoReplace"), QStringLiteral("s*f=select * from\nwo=where"));
    store.save(iniPath());

    SettingsStore other(SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path()));
    other.load(iniPath());
    EXPECT_EQ(other.fontSetting(QStringLiteral("SynMemoDemoFont")), font);
    EXPECT_TRUE(other.font(QStringLiteral("SynMemoDemoFont")).underline());
    EXPECT_EQ(other.text(QStringLiteral("MUIEditorAutoReplace")), QStringLiteral("s*f=select * from\nwo=where"));

    // A damaged size falls back to the default, the other keys of the section still count.
    writeIni("[SynMemoDemoFont]\nFontName=Monospace\nFontSize=big\nFontStyleItalic=1\n");
    other.load(iniPath());
    EXPECT_EQ(other.fontSetting(QStringLiteral("SynMemoDemoFont")),
              (FontSetting{QStringLiteral("Monospace"), 0x800000, 10, false, true, false, false}));
}

TEST_F(Store, PortableModeCreatesAndDeletesTheMarker)
{
    const QString marker = store.locations().portableMarkerFile();
    store.setBoolean(QStringLiteral("CBPortableMode"), true);
    store.save(iniPath());
    EXPECT_TRUE(QFile::exists(marker));
    store.resetToDefaults();
    store.load(iniPath());
    EXPECT_TRUE(store.boolean(QStringLiteral("CBPortableMode")));

    store.setBoolean(QStringLiteral("CBPortableMode"), false);
    store.save(iniPath());
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(Store, AFailedSideFileIsAnErrorNamingItAndKeepsNoOtherFileFromBeingWritten)
{
    writeIni("[Oracle Options]\nCBPingSessionEvery=0\n");
    store.setBoolean(QStringLiteral("CBPingSessionEvery"), true);
    // The side file's name is taken by a folder, so writing it fails.
    QDir(dir.path()).mkdir(QStringLiteral("DefAddToLog.sql"));
    try {
        store.save(iniPath());
        ADD_FAILURE() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("DefAddToLog.sql"))) << error.message().toStdString();
    }
    EXPECT_EQ(saved("Oracle Options", "CBPingSessionEvery"), QStringLiteral("1"));
}

TEST(PreferencesFile, TheCommandLineCanNameAnotherFile)
{
    EXPECT_TRUE(GetPreferencesFileName().endsWith(QStringLiteral("/Tesmora/default.ini")));
    SetPreferencesFileOverride(QStringLiteral("/tmp/elsewhere.ini"));
    EXPECT_EQ(GetPreferencesFileName(), QStringLiteral("/tmp/elsewhere.ini"));
    SetPreferencesFileOverride({});
}

} // namespace

namespace {

// Two instances of the program on one settings folder: an Apply writes what that instance changed,
// over the file as it now is, so the other instance's changes stay.
class FilesSurviveTwoInstances : public Store
{
protected:
    SettingsStore other{SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path())};
};

TEST_F(FilesSurviveTwoInstances, AnApplyWritesOnlyWhatThisInstanceChanged)
{
    store.load(iniPath());
    store.save(iniPath());
    store.load(iniPath());
    other.load(iniPath());

    // A changes a number, a choice and a font; B, showing the old values, applies with no change.
    FontSetting font{QStringLiteral("DejaVu Sans Mono"), 0x0000FF, 13, true, false, false, false};
    store.setInteger(QStringLiteral("CBColorMode"), 2);
    store.setBoolean(QStringLiteral("RBDualSession"), true);
    store.setFontSetting(QStringLiteral("SynMemoDemoFont"), font);
    store.save(iniPath());
    other.save(iniPath());
    SettingsStore third(SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path()));
    third.load(iniPath());
    EXPECT_EQ(third.integer(QStringLiteral("CBColorMode")), 2);
    EXPECT_TRUE(third.boolean(QStringLiteral("RBDualSession")));
    EXPECT_EQ(third.fontSetting(QStringLiteral("SynMemoDemoFont")), font);

    // B's own change joins A's; a key both changed holds the later Apply's value.
    other.setBoolean(QStringLiteral("RBSingleSession"), true);
    other.setInteger(QStringLiteral("CBColorMode"), 1);
    other.save(iniPath());
    third.load(iniPath());
    EXPECT_TRUE(third.boolean(QStringLiteral("RBSingleSession")));
    EXPECT_EQ(third.integer(QStringLiteral("CBColorMode")), 1);
    EXPECT_EQ(third.fontSetting(QStringLiteral("SynMemoDemoFont")), font);

    // A's next change of that key is written again.
    store.setInteger(QStringLiteral("CBColorMode"), 0);
    store.save(iniPath());
    third.load(iniPath());
    EXPECT_EQ(third.integer(QStringLiteral("CBColorMode")), 0);
}

TEST_F(FilesSurviveTwoInstances, AnotherFileThanTheOneReadGetsEveryPreference)
{
    store.load(iniPath());
    store.save(iniPath());
    store.load(iniPath());
    const QString copy = path(QStringLiteral("copy.ini"));
    store.save(copy);
    EXPECT_EQ(IniFile::load(copy).sectionNames(), savedIni().sectionNames());
    EXPECT_EQ(IniFile::load(copy).value(QStringLiteral("UI Fonts"), QStringLiteral("AppStyle")), QStringLiteral("0"));
}

} // namespace

namespace {

// Two instances started on a settings folder that has no preferences file yet: each Save writes what
// that instance changed, the keys it read as defaults staying as the other one wrote them.
using ByUsersWordTwoInstances = FilesSurviveTwoInstances;

TEST_F(ByUsersWordTwoInstances, ASaveOnAFreshFolderWritesOnlyWhatThisInstanceChanged)
{
    store.load(iniPath());
    other.load(iniPath());

    store.setInteger(QStringLiteral("SEBackupTimeInterval"), 5);
    store.save(iniPath());
    EXPECT_EQ(saved("Backup Files", "SEBackupTimeInterval"), QStringLiteral("5"));

    other.setInteger(QStringLiteral("SECountSaveWindowsScripts"), 22);
    other.save(iniPath());
    SettingsStore third(SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path()));
    third.load(iniPath());
    EXPECT_EQ(third.integer(QStringLiteral("SEBackupTimeInterval")), 5);
    EXPECT_EQ(third.integer(QStringLiteral("SECountSaveWindowsScripts")), 22);
    // The file stays whole: every known section is still there.
    EXPECT_EQ(savedIni().sectionNames().size(), 28);

    // A key the file lost meanwhile is written again with this instance's value.
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pruned = file.readAll().replace("SEBackupTimeInterval=5", "");
    file.close();
    writeIni(pruned);
    other.save(iniPath());
    EXPECT_EQ(saved("Backup Files", "SEBackupTimeInterval"), QStringLiteral("2"));
}

} // namespace
