/*
 * Tests the preference pages that edit tables: hot keys, object folders and file kinds, along with
 * the demo grid. Their rows live in the MemTables of TDM_Pref and change as soon as the user edits
 * them. Apply writes the tables to files and then calls the preference targets once; reject reads
 * the saved rows back. The fixture installs the file override, message handler and targets before
 * it creates the dialog.
 */
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/preferences/ApplyPreferences.h"
#include "core/preferences/HotKeyCapture.h"
#include "core/preferences/SettingsTablePages.h"
#include "core/preferences/SettingWidgets.h"
#include "core/preferences/SettingsTableRows.h"
#include "core/preferences/TDM_Pref.h"
#include "core/preferences/TFrmPreferences.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "tests/core/settings/FolderLocations.h"
#include "tests/support/FullDisk.h"

#include <QComboBox>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Keys that only move the cursor or hold a modifier are ignored, and plain Delete or Backspace
// clears the binding. The same keys with a modifier can be bound: Down is ignored, but Shift+Down
// gives 0x2000 | 0x28.
TEST(HotKeyCaptureTest, KeysOfTheHotKeyGrid)
{
    using Action = HotKeyCapture::Action;
    const struct
    {
        QKeyCombination key;
        Action action;
        quint16 keys;
    } cases[] = {
        {Qt::Key_Control, Action::Ignore, 0},
        {Qt::SHIFT | Qt::Key_Shift, Action::Ignore, 0},
        {QKeyCombination(Qt::Key_Down), Action::Ignore, 0},
        {QKeyCombination(Qt::Key_Tab), Action::Ignore, 0},
        {QKeyCombination(Qt::Key_Delete), Action::Clear, 0},
        {QKeyCombination(Qt::Key_Backspace), Action::Clear, 0},
        {Qt::CTRL | Qt::Key_Delete, Action::Set, 0x4000 | 0x2E},
        {Qt::SHIFT | Qt::Key_Down, Action::Set, 0x2000 | 0x28},
        {QKeyCombination(Qt::Key_F8), Action::Set, 119},
        {Qt::CTRL | Qt::Key_O, Action::Set, 16463},
    };
    for (const auto &c : cases) {
        const HotKeyCapture capture = HotKeyCapture::forKey(c.key);
        EXPECT_EQ(capture.action, c.action) << c.key.toCombined();
        EXPECT_EQ(capture.keys, c.keys) << c.key.toCombined();
    }
    // The text shown to the user is in the platform's native form, so it is compared with Qt's own
    // output instead of a fixed string.
    EXPECT_EQ(HotKeyCapture::forKey(Qt::CTRL | Qt::Key_O).visibleKeys, QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText));
}

// Counts how often Apply reaches the main window. It holds a reference to the fixture's counter,
// so the count can still be read after the object is gone.
class RecordingTargets : public NullPreferenceTargets
{
public:
    explicit RecordingTargets(int &calls) : m_calls(calls) {}
    void LoadMainWindowPreferences() override { ++m_calls; }

private:
    int &m_calls;
};

class SettingsTablePagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetPreferencesFileOverride(dir.filePath(QStringLiteral("default.ini")));
        // The handler reads the answer at the moment of the question, so a test can change it
        // between two clicks.
        Messages::install([this](const MessageRequest &) { return answer; });
        PreferenceTargetsSlot::install(std::make_unique<RecordingTargets>(applied));
        dialog = std::make_unique<TFrmPreferences>(store);
    }
    void TearDown() override
    {
        // The dialog is destroyed before the slots it works with are emptied.
        dialog.reset();
        PreferenceTargetsSlot::install(nullptr);
        Messages::install({});
        SetPreferencesFileOverride({});
    }

    template<class Widget>
    Widget &control(const char *name) const
    {
        auto *widget = dialog->findChild<Widget *>(QString::fromLatin1(name));
        // Throwing ends the test with the control's name as the message, which lets the function
        // return a reference that callers needn't check.
        if (!widget)
            throw Error(QString::fromLatin1(name));
        return *widget;
    }

    QList<FolderRow> folders() const { return SettingsTableRows::folders(*pref.MT_Objects); }

    QTemporaryDir dir;
    FolderLocations locations{dir.path()};
    SettingsStore store{SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path())};
    // The dialog isn't handed this object, yet building the dialog fills its tables. It therefore
    // has to exist before SetUp creates the dialog.
    TDM_Pref pref{locations};
    std::unique_ptr<TFrmPreferences> dialog;
    int applied = 0;
    int answer = mrYes;
};

TEST_F(SettingsTablePagesTest, AKeyReleasedOnTheGridBindsItAndApplySavesAndApplies)
{
    EXPECT_EQ(pref.MT_HotKeys->recordCount(), 33); // loaded with the dialog
    dialog->show();
    dialog->selectPanel(QStringLiteral("PanelUIHotKeys"));
    auto &grid = control<QTableView>("DBGrid_HotKeys");
    grid.setFocus();
    // Rows are found by ID, since the position of a command in the grid isn't fixed.
    const int executeRow = *pref.MT_HotKeys->findRow(QStringLiteral("ID"), {14});
    grid.setCurrentIndex(grid.model()->index(executeRow, 1));
    QTest::keyClick(&grid, Qt::Key_E, Qt::ControlModifier);
    // The binding changes in the table right away, before Apply saves it.
    EXPECT_EQ(pref.HotKey(14), QKeySequence(Qt::CTRL | Qt::Key_E));

    dialog->Apply();
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(QFile::exists(pref.HotKeysFileName()));
    EXPECT_TRUE(QFile::exists(pref.FilesExtAndPathsFileName()));

    // Cleared, then the dialog closed without Apply: the saved binding is back.
    grid.setCurrentIndex(grid.model()->index(*pref.MT_HotKeys->findRow(QStringLiteral("ID"), {14}), 1));
    // Delete without a modifier clears the binding instead of becoming one.
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_TRUE(pref.HotKey(14).isEmpty());
    dialog->reject();
    EXPECT_EQ(pref.HotKey(14), QKeySequence(Qt::CTRL | Qt::Key_E));
    // Going back to the saved keys doesn't call the targets again.
    EXPECT_EQ(applied, 1);
}

// The folder grid's "Img" column shows each folder's picture from the program's image list.
TEST_F(SettingsTablePagesTest, TheFolderGridShowsPicturesNotCaptions)
{
    dialog->show();
    dialog->selectPanel(QStringLiteral("PanelWindowsObjects"));
    auto &grid = control<QTableView>("DBGridObject");
    // The grid's columns follow the order of the table's fields, so the field index serves as the
    // column number.
    const int column = pref.MT_Objects->fieldByName(QStringLiteral("ImgInd")).index();
    const QModelIndex image = grid.model()->index(0, column);
    EXPECT_EQ(grid.model()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("Img"));
    EXPECT_TRUE(image.data(Qt::DisplayRole).toString().isEmpty());
    // The picture comes through the decoration role, and a null pixmap would mean that the image
    // list gave none.
    EXPECT_FALSE(image.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).isNull());
    EXPECT_FALSE(control<QComboBox>("CBObjectsIcons").itemIcon(1).isNull());
}

// New folders get negative IDs counting down, -1 and then -2, and each goes to the top as the
// current row. Deleting takes the current row, so -2 goes and -1 stays.
TEST_F(SettingsTablePagesTest, FoldersAreAddedMovedAndOnlyUserFoldersDeleted)
{
    dialog->show();
    dialog->selectPanel(QStringLiteral("PanelWindowsObjects"));
    control<QToolButton>("tbObjectsAdd").click();
    control<QToolButton>("tbObjectsAdd").click();
    EXPECT_EQ(folders().first().id, -2);
    EXPECT_EQ(pref.MT_Objects->fieldByName(QStringLiteral("ID")).value(), -2);

    auto &icons = control<QComboBox>("CBObjectsIcons");
    icons.setCurrentIndex(icons.findText(QStringLiteral("Heart")));
    // setCurrentIndex doesn't emit activated, so the signal is sent by hand to act as the user's
    // choice.
    Q_EMIT icons.activated(icons.currentIndex());
    answer = mrYes;
    control<QToolButton>("tbObjectsDel").click();
    EXPECT_EQ(folders().size(), 30);

    // "Users" sits below "Types" with the same order number: moving it up still swaps them.
    ASSERT_TRUE(pref.MT_Objects->locate(QStringLiteral("ID"), 25));
    control<QToolButton>("tbObjectsUp").click();
    const QList<FolderRow> moved = folders();
    // Gives the index of a folder in the list read after the move; an unknown ID would give the
    // list's size.
    const auto position = [&moved](int id) {
        return std::find_if(moved.begin(), moved.end(), [id](const FolderRow &f) { return f.id == id; }) - moved.begin();
    };
    EXPECT_LT(position(25), position(24));
    // The moved folder stays current, so another click on Up would move the same one.
    EXPECT_EQ(pref.MT_Objects->fieldByName(QStringLiteral("ID")).value(), 25);

    // The handler is called directly, so that its Error reaches EXPECT_THROW without passing
    // through Qt's signal delivery. Folder 25 is still the current row.
    EXPECT_THROW(dialog->findChild<ObjectFoldersPanel *>()->tbObjectsDelClick(), Error); // a built-in folder
    EXPECT_EQ(folders().size(), 30);

    dialog->Apply();
    ASSERT_TRUE(QFile::exists(pref.ObjectsFileName()));
    // A second TDM_Pref over the same folder reads the files, so the result can't come from tables
    // still in memory.
    TDM_Pref later(locations);
    later.LoadTables();
    const QList<FolderRow> stored = SettingsTableRows::folders(*later.MT_Objects);
    ASSERT_EQ(stored.size(), 30);
    EXPECT_EQ(stored.first().id, -1);
}

TEST_F(SettingsTablePagesTest, ADefaultFolderIsKeptForTheCurrentKind)
{
    dialog->show();
    dialog->selectPanel(QStringLiteral("PanelFilesExtensionsAndPaths"));
    auto &grid = control<QTableView>("DBGridFilesExtensionsAndPaths");
    // Grid rows count from 0 and file kinds from 1, so row 2 is kind 3.
    grid.setCurrentIndex(grid.model()->index(2, 1));
    dialog->findChild<FileKindsPage *>()->setCurrentPath(QStringLiteral("/srv/procedures"));
    EXPECT_EQ(pref.DefaultPath(3), QStringLiteral("/srv/procedures"));
}

} // namespace

namespace {

TEST_F(SettingsTablePagesTest, TheDemoGridShowsItsTwoRowsInTheGridPreferences)
{
    dialog->show();
    dialog->selectPanel(QStringLiteral("PanelUIFonts"));
    auto &grid = control<QTableView>("DBGridDemo");
    const QAbstractItemModel &rows = *grid.model();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal).toString(), QStringLiteral("empname"));
    // The first column holds a number and the second a name, so cell (1, 1) is the second row's
    // name.
    EXPECT_EQ(rows.index(0, 0).data().toInt(), 3456);
    EXPECT_EQ(rows.index(1, 1).data().toString(), QStringLiteral("Virer"));

    FontSetting bold = control<FontButton>("DBGridDemoFont").fontSetting();
    bold.bold = true;
    control<FontButton>("DBGridDemoFont").setFontSetting(bold);
    // The signal is emitted explicitly to act as the user picking a font; the demo grid must then
    // follow at once, without Apply.
    Q_EMIT control<FontButton>("DBGridDemoFont").fontChanged(bold);
    EXPECT_TRUE(grid.font().bold());
}

} // namespace

using FilesSurviveApply = SettingsTablePagesTest;

// Apply where no file can be written: every file it writes is named, and each is left as it was.
TEST_F(FilesSurviveApply, InAReadOnlyFolderEveryFileIsNamedAndKept)
{
    dialog->show();
    // The first Apply creates the files, so there is content to compare later, and it brings the
    // counter to 1.
    dialog->Apply();
    const QMap<QString, QByteArray> before = snapshot(dir.path());
    // The owner may still write here, while others can only list and enter the folder.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const ChildOutcome outcome = writeWithoutPermission([this] { dialog->Apply(); });
    // Takes the rights of others away again before the checks run.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(outcome.threw);
    // Both names must appear in one message, so a failure on the first file may not keep the
    // others from being tried.
    for (const QString &file : {pref.HotKeysFileName(), dir.filePath(QStringLiteral("default.ini"))})
        EXPECT_TRUE(outcome.message.contains(file)) << outcome.message.toStdString();
    // Names and contents must match the snapshot, which also rules out half-written or leftover
    // files.
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(applied, 1) << "nothing is applied when a file could not be written";
}
