/*
 * Exercises the built-in preference tables and the rules for joining them with rows a user has
 * stored. The tests on hot keys and folders start from a fresh copy of the built-in list, change
 * it the way saved settings might differ, run one merge, id or move function on it, and then find
 * rows by id because positions shift. User folders carry negative ids, which keeps them apart from
 * the built-in ones. File kinds and script ids are checked on small lists of their own.
 */
#include "core/errors/Error.h"
#include "core/preferences/SettingsTables.h"

#include <gtest/gtest.h>

namespace {

using namespace SettingsTables;

// The pointer goes into the caller's list, so it must be used before that list is changed. An id
// that is not there gives null.
const HotKeyRow *hotKey(const QList<HotKeyRow> &rows, int id)
{
    for (const HotKeyRow &row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

const FolderRow *folder(const QList<FolderRow> &rows, int id)
{
    for (const FolderRow &row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

TEST(SettingsTablesTest, BuiltInTablesHaveTheirRows)
{
    EXPECT_EQ(builtInHotKeys().size(), 33);
    EXPECT_EQ(builtInFolders().size(), 29);
    EXPECT_EQ(builtInFileKinds().size(), 13);
}

TEST(SettingsTablesTest, StoredHotKeysKeepTheirEditsAndGainMissingBuiltIns)
{
    QList<HotKeyRow> stored = builtInHotKeys();
    stored.removeIf([](const HotKeyRow &row) { return row.id == 14; });
    for (HotKeyRow &row : stored)
        if (row.id == 5)
            row.keys = 0, row.visibleKeys.clear();
    stored.append({77, QStringLiteral("Somebody's own"), 0x4000 | 0x41, QStringLiteral("Ctrl+A"), 900});

    addMissingHotKeys(stored);
    // 33 built-in rows, less the removed 14, plus the user's 77, plus 14 put back by the merge:
    // 34.
    EXPECT_EQ(stored.size(), 34);
    ASSERT_TRUE(hotKey(stored, 14));
    EXPECT_EQ(hotKey(stored, 14)->keys, 119);
    // A hot key cleared to 0 is still a stored row, so the merge must not treat it as missing and
    // restore its default.
    EXPECT_EQ(hotKey(stored, 5)->keys, 0);
    EXPECT_TRUE(hotKey(stored, 77));
}

TEST(SettingsTablesTest, StoredFoldersKeepTheUsersChangesAndGainMissingBuiltIns)
{
    QList<FolderRow> stored = builtInFolders();
    stored.removeIf([](const FolderRow &row) { return row.id == 15; });
    for (FolderRow &row : stored)
        if (row.id == 20) {
            row.name = QStringLiteral("My tables");
            row.visible = false;
            row.imgInd.reset();
        }
    FolderRow own = newUserFolder(stored);
    own.where = QStringLiteral("object_type = 'TABLE'");
    stored.prepend(own);

    mergeBuiltInFolders(stored);
    // 29 built-in rows, less 15, plus the user's own folder, plus 15 put back: 30.
    EXPECT_EQ(stored.size(), 30);
    const FolderRow *tables = folder(stored, 20);
    EXPECT_EQ(tables->name, QStringLiteral("My tables"));
    EXPECT_FALSE(tables->visible);
    // Only the unset image index is filled in from the built-in row; the name and visibility the
    // user chose stay.
    EXPECT_EQ(tables->imgInd, 0);
    const FolderRow *bin = folder(stored, 15);
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->imgInd, 9);
    EXPECT_TRUE(bin->visible);
    EXPECT_EQ(bin->npp, 19);
    EXPECT_EQ(folder(stored, -1)->where, QStringLiteral("object_type = 'TABLE'"));
}

TEST(SettingsTablesTest, UserFolderIdsGoBelowTheSmallest)
{
    QList<FolderRow> folders = builtInFolders();
    EXPECT_EQ(nextUserFolderId(folders), -1);
    folders.prepend(newUserFolder(folders));
    folders.prepend(newUserFolder(folders));
    EXPECT_EQ(folders.first().id, -2);
    folders.removeFirst();
    folders.removeFirst();
    // The id is worked out from the rows present now, so with -1 and -2 both gone, -1 is handed
    // out again.
    folders.prepend(newUserFolder(folders));
    EXPECT_EQ(folders.first().id, -1);
    EXPECT_NO_THROW(checkFolderDeletable(folders.first()));
    EXPECT_THROW(checkFolderDeletable(folders.last()), Error);
}

TEST(SettingsTablesTest, MovingFoldersChangesPlacesEvenWithEqualOrGappedOrders)
{
    QList<FolderRow> folders = builtInFolders(); // already in display order
    // Looks the position up afresh on each call, since every successful move changes it.
    auto indexOf = [&](int id) {
        return std::find_if(folders.begin(), folders.end(), [id](const FolderRow &r) { return r.id == id; })
               - folders.begin();
    };
    // "Users" below "Types", both 28.
    ASSERT_TRUE(moveFolderUp(folders, indexOf(25)));
    // Swapping 28 with 28 would change nothing, so the move pushes the two rows apart: the one
    // passed over goes to 29 and the moved one to 27.
    EXPECT_EQ(folder(folders, 24)->npp, 29);
    EXPECT_EQ(folder(folders, 25)->npp, 27);
    EXPECT_LT(indexOf(25), indexOf(24));
    // "Type bodies" 26 and "Users" 27 trade places.
    ASSERT_TRUE(moveFolderDown(folders, indexOf(23)));
    EXPECT_LT(indexOf(25), indexOf(23));

    EXPECT_FALSE(moveFolderUp(folders, 0));
    EXPECT_FALSE(moveFolderDown(folders, folders.size() - 1));
}

TEST(SettingsTablesTest, FileKindsByExtension)
{
    QList<FileKindRow> kinds = builtInFileKinds();
    // The extension is matched without regard to case, and an unlisted or absent one falls back to
    // kind 1.
    const std::pair<const char *, int> cases[] = {
        {"/tmp/a.PCK", 4}, {"b.tps", 13}, {"c.jsp", 12}, {"d.dbf", 99}, {"e.txt", 1}, {"noext", 1},
    };
    for (const auto &[name, id] : cases)
        EXPECT_EQ(GetExtensionID(kinds, QString::fromLatin1(name)), id) << name;
    kinds.removeIf([](const FileKindRow &row) { return row.name == QLatin1String("Java Source"); });
    // With its row removed, the same file drops from 12 to the fallback 1, so the answer comes
    // from the list passed in and not from a fixed mapping.
    EXPECT_EQ(GetExtensionID(kinds, QStringLiteral("c.jsp")), 1);
}

TEST(SettingsTablesTest, ScriptsWithoutIdGetTheNextOne)
{
    QList<ScriptRow> scripts(3);
    // Only the first row has an id. The others count on from it, 4 to 5 to 6, so no two scripts
    // share one.
    scripts[0].id = 4;
    assignScriptIds(scripts);
    EXPECT_EQ(scripts[1].id, 5);
    EXPECT_EQ(scripts[2].id, 6);
    EXPECT_EQ(scripts[1].script, QStringLiteral("select * from "));
}

} // namespace
