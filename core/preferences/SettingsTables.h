#pragma once

#include <QList>
#include <algorithm>
#include <QString>
#include <optional>

// The settings kept as tables: hot keys, object-browser folders, file kinds and DBA scripts, with
// the rows built into the program. Stored tables are completed from the built-in rows on loading.

struct HotKeyRow
{
    int id = 0;
    QString name;
    quint16 keys = 0;     // stored shortcut word (see HotKeyCodes)
    QString visibleKeys;  // the shortcut as shown
    int npp = 0;          // display order
    bool operator==(const HotKeyRow &) const = default;
};

struct FolderRow
{
    int id = 0;             // positive: built-in folder; negative: the user's own
    QString name;           // caption shown
    QString originalName;   // the folder's kind; fixed for built-in folders
    bool visible = true;
    int npp = 0;
    std::optional<int> imgInd;
    std::optional<int> parentId;
    QString where;          // user folders: restriction on sys.all_objects
    QString orderBy;
    bool operator==(const FolderRow &) const = default;
};

struct FileKindRow
{
    int id = 0;
    QString name;
    QString ext;  // without the dot
    QString path; // default folder, empty for none
    bool operator==(const FileKindRow &) const = default;
};

struct ScriptRow
{
    std::optional<int> id;
    QString name = QStringLiteral("New script");
    QString script = QStringLiteral("select * from ");
    int npp = 0;
    bool visible = true;
};

namespace SettingsTables {

inline constexpr int kDbfKind = 99;
inline constexpr int kSqlScriptKind = 1;

const QList<HotKeyRow> &builtInHotKeys();
const QList<FolderRow> &builtInFolders();
const QList<FileKindRow> &builtInFileKinds();

// Appends every built-in hot key whose ID the stored table lacks; stored rows, unknown IDs
// included, stay as they are.
void addMissingHotKeys(QList<HotKeyRow> &stored);

// Built-in folders the stored table lacks are appended; stored ones keep the user's caption,
// visibility and order. An empty image index takes the built-in one.
void mergeBuiltInFolders(QList<FolderRow> &stored);

// The ID of a new user folder: one below the smallest ID, or -1 while all are built-in.
int nextUserFolderId(const QList<FolderRow> &folders);

// A new user folder, ready to be inserted at the top.
FolderRow newUserFolder(const QList<FolderRow> &folders);

// Swaps the display order of the folder at index with its neighbour in display order
// (rows sorted by npp). Returns false at the edge.
bool moveFolderUp(QList<FolderRow> &foldersByNpp, qsizetype index);
bool moveFolderDown(QList<FolderRow> &foldersByNpp, qsizetype index);

// Built-in folders cannot be deleted; throws Error with the user's message.
void checkFolderDeletable(const FolderRow &folder);

// The file kind of a file name by its extension, case-insensitively; 99 for "dbf" without a row
// of its own, else 1 (SQL script).
int GetExtensionID(const QList<FileKindRow> &kinds, const QString &fileName);

// The ID a script without one gets: the largest ID plus 1 (1 when none has one).
int nextScriptId(const QList<ScriptRow> &scripts);
// Every script without an ID gets one, in order.
void assignScriptIds(QList<ScriptRow> &scripts);

// What to write when another instance of the program may have written the file since this one read it
// (`asRead`): the file's rows as they are now, with this instance's changes since then (rows added,
// changed or removed, matched by ID) put over them.
template<class Row>
QList<Row> changedOverFile(const QList<Row> &mine, const QList<Row> &asRead, QList<Row> inFileNow)
{
    const auto byId = [](const QList<Row> &rows, const Row &row) {
        return std::find_if(rows.begin(), rows.end(), [&row](const Row &other) { return other.id == row.id; });
    };
    for (const Row &row : mine) {
        const auto read = byId(asRead, row);
        if (read != asRead.end() && *read == row)
            continue;
        if (const auto now = byId(inFileNow, row); now != inFileNow.cend())
            inFileNow[now - inFileNow.cbegin()] = row;
        else
            inFileNow.append(row);
    }
    for (const Row &row : asRead) {
        if (byId(mine, row) == mine.end())
            inFileNow.removeIf([&row](const Row &other) { return other.id == row.id; });
    }
    return inFileNow;
}

} // namespace SettingsTables
