/*
 * Checks the settings tables for hot keys, object folders, file kinds and scripts through a full
 * cycle of loading, editing and saving in a temporary folder. Stored rows are merged with built-in
 * ones on load, and damaged files fall back to the built-in rows with a message. Edits live in the
 * memory tables until SaveTables writes them, so most tests read the result back through a new
 * load or a second instance. The last test has two instances save to the same folder in turn.
 */
#include "core/data/TMemTableEhHelper.h"
#include "core/messages/Messages.h"
#include "core/preferences/SettingsTableRows.h"
#include "core/preferences/TDM_Pref.h"
#include "core/services/ParameterHintServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "platform/editor/EditorParameterHint.h"
#include "platform/editor/Scintilla.h"
#include "tests/core/settings/FolderLocations.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One memory-table file as the program writes it: the fields, then a record per row.
QByteArray tableFile(const QList<std::pair<const char *, const char *>> &fields, const QList<QStringList> &records)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<memtableeh><fields>";
    for (const auto &[name, type] : fields)
        xml += QByteArray("<field><fieldname>") + name + "</fieldname><datatype>" + type + "</datatype><size>0</size></field>";
    xml += "</fields>";
    for (const QStringList &record : records) {
        xml += "<record>";
        // The position in the record picks the field, so a record can't have more values than
        // there are fields. An empty value gets no element at all, which is how a missing value is
        // stored. Values go in unescaped and must not contain markup.
        for (qsizetype i = 0; i < record.size(); ++i)
            if (!record[i].isEmpty())
                xml += QByteArray("<") + fields[i].first + ">" + record[i].toUtf8() + "</" + fields[i].first + ">";
        xml += "</record>";
    }
    return xml + "</memtableeh>\r\n";
}

// Points into the list passed in, so the result is valid just as long as that list. Returns null
// if no row has the ID; several tests use the result directly and expect the row to exist.
template<class Row>
const Row *byId(const QList<Row> &rows, int id)
{
    for (const Row &row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Gives each test an empty settings folder and collects the messages shown. The member order
// matters: the locations take the folder's path, and the preferences take the locations.
class DMPrefTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Messages::install([this](const MessageRequest &request) {
            shown << request.text;
            return int(mrOk);
        });
    }
    void TearDown() override { Messages::install({}); }

    void write(const char *name, const QByteArray &bytes) const
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when the function returns; a load right after it
        // sees the whole content.
        file.write(bytes);
    }

    QTemporaryDir dir;
    FolderLocations locations{dir.path()};
    TDM_Pref pref{locations};
    QStringList shown;
};

// Names and types as they stand in the stored files; the records below list their values in this
// order.
const QList<std::pair<const char *, const char *>> kHotKeyFields = {
    {"ID", "Integer"}, {"Name", "String"}, {"Keys", "Word"}, {"VisibleKeys", "String"}, {"Npp", "Integer"}};
const QList<std::pair<const char *, const char *>> kFolderFields = {
    {"ID", "Integer"}, {"Name", "String"}, {"OriginalName", "String"}, {"Visible", "Boolean"},
    {"Npp", "Integer"}, {"ImgInd", "Integer"}, {"Where", "String"}};

TEST_F(DMPrefTest, StoredRowsAreCompletedFromTheBuiltInOnes)
{
    // Execute moved to Ctrl+E, File / Open dropped, a command of a newer version kept.
    write("MT_HotKeys.xml", tableFile(kHotKeyFields, {{"14", "Session / Execute", "16453", "Ctrl+E", "202"},
                                                      {"99", "Somebody's own", "", "", "500"}}));
    // Tables renamed and hidden, Recycle bin missing, Views without an icon, one user folder.
    write("MT_Objects.xml", tableFile(kFolderFields, {{"20", "My tables", "Tables", "False", "23", "0", ""},
                                                      {"26", "Views", "Views", "True", "29", "", ""},
                                                      {"-1", "Mine", "New", "True", "0", "5", "owner = user"}}));
    write("MT_FilesExtAndPaths.xml",
          tableFile({{"ID", "Integer"}, {"Name", "String"}, {"Ext", "String"}, {"Path", "String"}},
                    {{"1", "SQL Scripts", "sql", "/home/me/sql"}, {"2", "Function", "fnc", ""}}));
    pref.LoadTables();
    // Completing missing rows or values is normal and shows no message.
    EXPECT_TRUE(shown.isEmpty());

    const QList<HotKeyRow> hotKeys = SettingsTableRows::hotKeys(*pref.MT_HotKeys);
    // The 33 built-in commands plus the unknown one with ID 99; the stored row 14 replaces its
    // built-in row and adds none.
    EXPECT_EQ(hotKeys.size(), 34);
    EXPECT_EQ(byId(hotKeys, 14)->visibleKeys, QStringLiteral("Ctrl+E"));
    EXPECT_EQ(pref.HotKey(14), QKeySequence(QStringLiteral("Ctrl+E")));
    // Row 29 is not in the file, so it returns with its built-in key.
    EXPECT_EQ(pref.HotKey(29), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_NE(byId(hotKeys, 99), nullptr);
    EXPECT_TRUE(std::is_sorted(hotKeys.begin(), hotKeys.end(), [](auto &a, auto &b) { return a.npp < b.npp; }));

    const QList<FolderRow> folders = SettingsTableRows::folders(*pref.MT_Objects);
    // The 29 built-in folders plus the user's own one with ID -1.
    EXPECT_EQ(folders.size(), 30);
    EXPECT_EQ(byId(folders, 20)->name, QStringLiteral("My tables"));
    EXPECT_FALSE(byId(folders, 20)->visible);
    // Row 15 is missing from the file and comes back with its built-in icon and place.
    EXPECT_EQ(byId(folders, 15)->imgInd, 9);
    EXPECT_EQ(byId(folders, 15)->npp, 19);
    EXPECT_EQ(byId(folders, 26)->imgInd, 0);
    EXPECT_EQ(byId(folders, -1)->where, QStringLiteral("owner = user"));
    EXPECT_EQ(folders.first().id, -1); // ordered by Npp
    // Filling in rows during the load must not count as a change, or the next save would write the
    // folders without an edit by the user.
    EXPECT_FALSE(pref.ObjectsChanged());

    // File kinds are exactly the file's: a kind it lacks is not brought back.
    EXPECT_EQ(pref.MT_FilesExtAndPaths->recordCount(), 2);
    // The extension is compared without regard to case.
    EXPECT_EQ(pref.GetExtensionID(QStringLiteral("a.FNC")), 2);
    // In the built-in rows jsp has kind 12. The file has no such row, so the answer falls back to
    // 1, while dbf gives 99.
    EXPECT_EQ(pref.GetExtensionID(QStringLiteral("a.jsp")), 1);
    EXPECT_EQ(pref.GetExtensionID(QStringLiteral("a.dbf")), 99);
    EXPECT_EQ(pref.DefaultPath(1), QStringLiteral("/home/me/sql"));
}

TEST_F(DMPrefTest, WithoutFilesTheBuiltInRowsApply)
{
    pref.LoadTables();
    EXPECT_EQ(pref.MT_HotKeys->recordCount(), 33);
    EXPECT_EQ(pref.MT_Objects->recordCount(), 29);
    EXPECT_EQ(pref.MT_FilesExtAndPaths->recordCount(), 13);
    // The same extension that gave 1 with the short file above finds its own built-in kind here.
    EXPECT_EQ(pref.GetExtensionID(QStringLiteral("x.jsp")), 12);
    EXPECT_EQ(pref.HotKey(15), QKeySequence(Qt::SHIFT | Qt::Key_Escape));
}

TEST_F(DMPrefTest, DamagedFilesAreReportedAndTheBuiltInRowsKept)
{
    // The first file breaks off in the middle, the second isn't XML at all; both have to be
    // caught.
    write("MT_HotKeys.xml", "<memtableeh><fields>");
    write("MT_FilesExtAndPaths.xml", "not a table");
    pref.LoadTables();
    // Both damaged files are named in one message, so the user confirms just once.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("MT_HotKeys.xml")));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("MT_FilesExtAndPaths.xml")));
    EXPECT_EQ(pref.MT_HotKeys->recordCount(), 33);
    EXPECT_EQ(pref.MT_FilesExtAndPaths->recordCount(), 13);
    // The unreadable file is kept under another name, so the next save doesn't destroy what was in
    // it.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("MT_HotKeys.xml.damaged"))));
}

TEST_F(DMPrefTest, SavedTablesComeBackAndUnsavedEditsDoNot)
{
    pref.LoadTables();
    MemTable &hotKeys = *pref.MT_HotKeys;
    // Makes the row current; edit and post then work on that row.
    ASSERT_TRUE(hotKeys.locate(QStringLiteral("ID"), 1));
    hotKeys.edit();
    // The key's letter is in the low byte and the modifiers are bits above it: 0x4000 for Ctrl and
    // 0x2000 for Shift, together with 'N' 0x604E. The stored 16453 in the first test is 0x4000
    // plus 'E' in the same way.
    hotKeys.fieldByName(QStringLiteral("Keys")).setValue(0x4000 | 0x2000 | 'N');
    hotKeys.fieldByName(QStringLiteral("VisibleKeys")).setValue(QStringLiteral("Ctrl+Shift+N"));
    hotKeys.post();
    ASSERT_TRUE(pref.MT_Objects->locate(QStringLiteral("ID"), 20));
    pref.MT_Objects->edit();
    pref.MT_Objects->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("Heaps"));
    pref.MT_Objects->post();
    // Posting sets the change mark and saving clears it again.
    EXPECT_TRUE(pref.ObjectsChanged());
    pref.SaveTables();
    EXPECT_FALSE(pref.ObjectsChanged());

    // A new instance on the same folder knows nothing but the files, so what it finds was really
    // written.
    TDM_Pref later(locations);
    later.LoadTables();
    EXPECT_EQ(later.HotKey(1), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // The temporary list lives to the end of this statement, so the pointer into it can still be
    // used here.
    EXPECT_EQ(byId(SettingsTableRows::folders(*later.MT_Objects), 20)->name, QStringLiteral("Heaps"));

    // An edit that was never saved is gone after the next load, with or without a file.
    ASSERT_TRUE(later.MT_HotKeys->locate(QStringLiteral("ID"), 14));
    later.MT_HotKeys->edit();
    // Takes the key away from row 14 in memory only. Its file still exists, so the next load reads
    // the row back from there.
    later.MT_HotKeys->fieldByName(QStringLiteral("Keys")).clear();
    later.MT_HotKeys->post();
    ASSERT_TRUE(later.MT_FilesExtAndPaths->locate(QStringLiteral("ID"), 12));
    later.MT_FilesExtAndPaths->edit();
    later.MT_FilesExtAndPaths->fieldByName(QStringLiteral("Path")).setValue(QStringLiteral("/tmp"));
    later.MT_FilesExtAndPaths->post();
    // Without its file this table can't be reread from disk, and the load has to put the built-in
    // rows back over the edited ones.
    QFile::remove(later.FilesExtAndPathsFileName());
    later.LoadTables();
    EXPECT_EQ(later.HotKey(14), QKeySequence(Qt::Key_F8));
    EXPECT_TRUE(later.DefaultPath(12).isEmpty());
}

TEST_F(DMPrefTest, FoldersAreWrittenOnlyWhenChanged)
{
    pref.LoadTables();
    pref.SaveTables();
    // The hot keys are written even though nothing changed, unlike the folders.
    EXPECT_TRUE(QFile::exists(pref.HotKeysFileName()));
    EXPECT_FALSE(QFile::exists(pref.ObjectsFileName()));

    int redraws = 0;
    // Connected after the first save, so the counter covers just the second one.
    QObject::connect(&pref, &TDM_Pref::objectsSaved, [&redraws] { ++redraws; });
    ASSERT_TRUE(pref.MT_Objects->locate(QStringLiteral("ID"), 29));
    pref.MT_Objects->deleteRecord(); // deleting counts as a change too
    pref.SaveTables();
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(QFile::exists(pref.ObjectsFileName()));
}

TEST_F(DMPrefTest, NewScriptsGetDefaultsAndTheNextId)
{
    MemTable &scripts = *pref.MT_Scripts;
    for (int i = 0; i < 2; ++i) {
        // The defaults are there as soon as the record is appended, before it is posted.
        scripts.append();
        EXPECT_EQ(scripts.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("New script"));
        EXPECT_EQ(scripts.fieldByName(QStringLiteral("Script")).asString(), QStringLiteral("select * from "));
        EXPECT_TRUE(scripts.fieldByName(QStringLiteral("Visible")).asBoolean());
        scripts.post();
    }
    QList<int> ids;
    for (const ScriptRow &row : SettingsTableRows::scripts(scripts))
        ids << row.id.value_or(0);
    // Sorted because the test is about which IDs were given, not about the order of the rows.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{1, 2}));

    // Rows stored without an ID get one while they are loaded.
    write("scripts.xml", tableFile({{"ID", "Integer"}, {"Name", "String"}, {"Npp", "Integer"}},
                                   {{"7", "Locks", "1"}, {"", "Sessions", "2"}}));
    // Loading replaces the two scripts added above, so two rows remain and not four.
    pref.LoadScripts(dir.filePath(QStringLiteral("scripts.xml")));
    const QList<ScriptRow> loaded = SettingsTableRows::scripts(scripts);
    ASSERT_EQ(loaded.size(), 2);
    // One more than the highest stored ID: 7 gives 8.
    EXPECT_EQ(loaded[1].id, 8);
}

} // namespace

namespace {

// Answers each function name with the same argument list, so a hint appears without a database.
class OneFunction : public NullParameterHintSources
{
public:
    void CheckInOracleFunctions(const QString &, QStringList &pFunctions) override { pFunctions << QStringLiteral("expr1, expr2"); }
};

TEST_F(DMPrefTest, TheParameterHintTakesItsFontAndShadowFromThePreferences)
{
    ParameterHints::install(std::make_unique<OneFunction>());
    // Uses the standard settings with the test's folder as its location.
    SettingsStore settings{SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path())};
    const QString fontName = QStringLiteral("ParametersCompletionFont");
    // Reads the whole font first and changes just two of its values, so the others stay as they
    // were.
    FontSetting font = settings.fontSetting(fontName);
    font.size = 14;
    font.bold = true;
    settings.setFontSetting(fontName, font);
    settings.setBoolean(QStringLiteral("CBParametersCompletionShadow"), true);
    // Reads the store, so the font and shadow settings above have to be made first.
    pref.LoadEditorPlugInPreferences(settings);

    QsciScintilla editor;
    editor.show();
    editor.setText(QStringLiteral("x := nvl("));
    // Index 9 is right behind the opening bracket, where the hint for nvl is due.
    editor.setCursorPosition(0, 9);
    ASSERT_TRUE(pref.ParamCompletion1->showHint(editor));
    // The font is checked in the editor's call tip style, since the hint is drawn with that.
    constexpr unsigned long style = QsciScintillaBase::STYLE_CALLTIP;
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, style), 14);
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETBOLD, style), 1);
    const QWidget *window = nullptr; // the hint window
    // The hint is a child of the editor but also a window of its own. The isWindow test tells it
    // from ordinary children such as the viewport.
    for (const QWidget *child : editor.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible())
            window = child;
    ASSERT_NE(window, nullptr);
    // The shadow shows when this flag is absent, so false means that the setting took effect.
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    // The sources are installed for the whole process and would otherwise stay for the tests that
    // follow.
    ParameterHints::install(nullptr);
}

} // namespace

namespace {

// Two instances of the program on one settings folder: each saves its own changes of the settings
// tables over the file as the other left it.
class FilesSurviveTwoInstancesTables : public DMPrefTest
{
protected:
    // Reads all rows, changes one and puts the whole list back, so the other rows pass through
    // unchanged. Just the visible text is set here, not the numeric key.
    static void setHotKey(TDM_Pref &instance, int id, const QString &keys)
    {
        QList<HotKeyRow> rows = SettingsTableRows::hotKeys(*instance.MT_HotKeys);
        for (HotKeyRow &row : rows)
            if (row.id == id)
                row.visibleKeys = keys;
        SettingsTableRows::setHotKeys(*instance.MT_HotKeys, rows);
    }
    static void setPath(TDM_Pref &instance, int id, const QString &path)
    {
        QList<FileKindRow> rows = SettingsTableRows::fileKinds(*instance.MT_FilesExtAndPaths);
        for (FileKindRow &row : rows)
            if (row.id == id)
                row.path = path;
        SettingsTableRows::setFileKinds(*instance.MT_FilesExtAndPaths, rows);
    }
};

TEST_F(FilesSurviveTwoInstancesTables, EachInstancesChangesKeepTheOthers)
{
    TDM_Pref other{locations};
    pref.LoadTables();
    // Loaded before the first instance saves, so this one holds outdated rows. A plain overwrite
    // from memory would lose the other's changes.
    other.LoadTables();

    setHotKey(pref, 14, QStringLiteral("Ctrl+E"));
    setPath(pref, 1, QStringLiteral("/home/a/sql"));
    pref.SaveTables();
    // B saves with no change of its own, then with one.
    other.SaveTables();
    // A different row from the one changed first, so both changes can be kept side by side.
    setHotKey(other, 29, QStringLiteral("Ctrl+Shift+O"));
    // This save has to take row 14 from the file and row 29 from memory.
    other.SaveTables();

    // Reads just what is on disk after all saves.
    TDM_Pref third{locations};
    third.LoadTables();
    const QList<HotKeyRow> hotKeys = SettingsTableRows::hotKeys(*third.MT_HotKeys);
    EXPECT_EQ(byId(hotKeys, 14)->visibleKeys, QStringLiteral("Ctrl+E"));
    EXPECT_EQ(byId(hotKeys, 29)->visibleKeys, QStringLiteral("Ctrl+Shift+O"));
    // Still the built-in number of rows, so merging neither doubled nor dropped one.
    EXPECT_EQ(hotKeys.size(), 33);
    EXPECT_EQ(third.DefaultPath(1), QStringLiteral("/home/a/sql"));
    // What B wrote is what B now holds.
    EXPECT_EQ(byId(SettingsTableRows::hotKeys(*other.MT_HotKeys), 14)->visibleKeys, QStringLiteral("Ctrl+E"));
}

} // namespace
