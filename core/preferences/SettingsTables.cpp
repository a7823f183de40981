/*
 * Supplies the fixed rows of the settings tables and the rules for completing, ordering and
 * numbering stored rows. The functions work on plain row lists and never touch a file or a memory
 * table; the caller reads the rows, passes them through here and writes them back. The built-in
 * lists are the only lasting data, and both the merging functions and callers read them by
 * reference. Folder IDs carry meaning by sign: built-in ones are positive, and new user folders
 * are numbered downwards from -1.
 */
#include "core/preferences/SettingsTables.h"

#include "core/errors/Error.h"

#include <QFileInfo>
#include <algorithm>

namespace SettingsTables {
namespace {

template <typename Row>
bool containsId(const QList<Row> &rows, int id)
{
    return std::any_of(rows.begin(), rows.end(), [id](const Row &row) { return row.id == id; });
}

// The sort must be stable because orders can tie: the built-in "Types" and "Users" both have 28,
// and an unstable sort could swap such rows although nobody moved them.
void sortByNpp(QList<FolderRow> &folders)
{
    std::stable_sort(folders.begin(), folders.end(),
                     [](const FolderRow &a, const FolderRow &b) { return a.npp < b.npp; });
}

// Neighbours with distinct orders trade them; equal ones are pulled one apart so that they still
// change places.
void swapOrder(FolderRow &upper, FolderRow &lower)
{
    // A plain swap of equal orders would change nothing. With "Types" above "Users", both at 28,
    // moving "Users" up gives "Types" 29 and "Users" 27, so the next sort puts "Users" first.
    if (upper.npp == lower.npp) {
        ++upper.npp;
        --lower.npp;
    } else {
        std::swap(upper.npp, lower.npp);
    }
}

} // namespace

// The list is built on the first call and shared by later ones, so the returned reference stays
// valid and must not be used to change rows. The shortcut word and its visible text are separate
// columns, neither derived from the other: change both together.
const QList<HotKeyRow> &builtInHotKeys()
{
    static const QList<HotKeyRow> rows = [] {
        const std::tuple<int, int, const char *, quint16, const char *> table[] = {
            {1, 1, "File / New / SQL Window", 0, ""},
            {4, 4, "File / New / Explain Plan Window", 0, ""},
            {3, 3, "File / New / Test Window", 0, ""},
            {2, 2, "File / New / Command Window", 0, ""},
            {29, 5, "File / Open", 16463, "Ctrl+O"},
            {5, 6, "File / Save", 16467, "Ctrl+S"},
            {7, 8, "File / Save All", 0, ""},
            {6, 7, "File / Save As", 0, ""},
            {8, 9, "File / E- mail", 0, ""},
            {9, 10, "File / Close", 0, ""},
            {10, 11, "File / Close All", 0, ""},
            {11, 12, "File / New Instance", 0, ""},
            {14, 202, "Session / Execute", 119, "F8"},
            {15, 203, "Session / Break", 8219, "Shift+Esc"},
            {28, 105, "Edit / Selection / UnComment", 0, ""},
            {27, 104, "Edit / Selection / Comment", 0, ""},
            {33, 119, "Edit / XML Formatter", 0, ""},
            {32, 120, "Edit / Add for logging", 0, ""},
            {12, 200, "Session / Log on", 0, ""},
            {13, 201, "Session / Log off", 0, ""},
            {16, 204, "Session / Commit", 121, "F10"},
            {17, 205, "Session / Rollback", 8313, "Shift+F10"},
            {18, 100, "Edit / Selection / Indent", 16457, "Ctrl + I"},
            {21, 103, "Edit / Selection / Lowercase", 0, ""},
            {20, 102, "Edit / Selection / Uppercase", 0, ""},
            {19, 101, "Edit / Selection / Unindent", 16469, "Ctrl + U"},
            {30, 206, "Session / Execute NonStop", 0, ""},
            {31, 207, "Session / Execute Current SQL", 0, ""},
            {22, 300, "Test Window / Start Debugger", 120, "F9"},
            {23, 301, "Test Window / Step Into", 122, "F11"},
            {24, 302, "Test Window / Step Over", 123, "F12"},
            {25, 303, "Test Window / Step Out", 8315, "Shift+F12"},
            {26, 304, "Test Window / Goto Next Exception", 0, ""},
        };
        QList<HotKeyRow> list;
        // The columns above run ID, order, name, while HotKeyRow ends with the order. {29, 5,
        // "File / Open", ...} therefore becomes a row with id 29 and npp 5.
        for (const auto &[id, npp, name, keys, visible] : table)
            list.append({id, QString::fromLatin1(name), keys, QString::fromLatin1(visible), npp});
        return list;
    }();
    return rows;
}

const QList<FolderRow> &builtInFolders()
{
    static const QList<FolderRow> rows = [] {
        const std::tuple<int, const char *, int, int> table[] = {
            {29, "Recent objects", 1, 0}, {1, "Clusters", 2, 0}, {2, "Constraints", 3, 0},
            {3, "Database links", 4, 0}, {30, "DBMS_Scheduler", 5, 0}, {4, "DBMS_Jobs", 6, 0},
            {5, "Directories", 7, 0}, {6, "Functions", 8, 0}, {7, "Indexes", 9, 0},
            {28, "Java classes", 10, 0}, {27, "Java sources", 11, 0}, {9, "Libraries", 12, 0},
            {10, "Materialized views", 13, 0}, {31, "Materialized view logs", 14, 0},
            {11, "Packages", 15, 0}, {12, "Procedures", 16, 0}, {13, "Queue tables", 17, 0},
            {14, "Queues", 18, 0}, {15, "Recycle bin", 19, 9}, {16, "Roles", 20, 0},
            {18, "Sequences", 21, 0}, {19, "Synonyms", 22, 0}, {20, "Tables", 23, 0},
            {21, "Tablespaces", 24, 0}, {22, "Triggers", 25, 0}, {23, "Type bodies", 26, 0},
            {24, "Types", 28, 0}, {25, "Users", 28, 0}, {26, "Views", 29, 0},
        };
        QList<FolderRow> list;
        for (const auto &[id, kind, npp, image] : table) {
            FolderRow row;
            row.id = id;
            row.originalName = QString::fromLatin1(kind);
            // Only the caption of folder 31 is shortened; its originalName keeps the full kind, as
            // for the other rows.
            row.name = id == 31 ? QStringLiteral("Mat view Logs") : row.originalName;
            row.npp = npp;
            // The index is set even when it is 0, so a built-in row never counts as having no
            // image.
            row.imgInd = image;
            list.append(row);
        }
        return list;
    }();
    return rows;
}

// The order of rows matters to GetExtensionID, which takes the first match. The default folder
// starts empty for each kind.
const QList<FileKindRow> &builtInFileKinds()
{
    static const QList<FileKindRow> rows = [] {
        const std::tuple<int, const char *, const char *> table[] = {
            {1, "SQL Scripts", "sql"}, {2, "Function", "fnc"}, {3, "Procedure", "prc"},
            {4, "Package", "pck"}, {5, "Package head", "spc"}, {6, "Package body", "bdy"},
            {7, "Trigger", "trg"}, {8, "Type", "typ"}, {13, "Type head", "tps"}, {9, "Type body", "tpb"},
            {10, "Test Scripts", "tst"}, {11, "Command Files", "pdc"}, {12, "Java Source", "jsp"},
        };
        QList<FileKindRow> list;
        for (const auto &[id, name, ext] : table)
            list.append({id, QString::fromLatin1(name), QString::fromLatin1(ext), {}});
        return list;
    }();
    return rows;
}

void addMissingHotKeys(QList<HotKeyRow> &stored)
{
    for (const HotKeyRow &builtIn : builtInHotKeys())
        if (!containsId(stored, builtIn.id))
            stored.append(builtIn);
}

// Rows are matched by ID alone, so a renamed folder is still recognised and not added twice. User
// folders, having negative IDs, match no built-in row and pass through untouched.
void mergeBuiltInFolders(QList<FolderRow> &stored)
{
    for (const FolderRow &builtIn : builtInFolders()) {
        auto it = std::find_if(stored.begin(), stored.end(),
                               [&](const FolderRow &row) { return row.id == builtIn.id; });
        if (it == stored.end()) {
            // A missing folder goes to the end of the list whatever its npp; callers that need
            // display order must sort by npp.
            stored.append(builtIn);
            continue;
        }
        // This tests for an absent index, not for zero: a stored 0 is a real value and is kept.
        if (!it->imgInd)
            it->imgInd = builtIn.imgInd;
    }
}

int nextUserFolderId(const QList<FolderRow> &folders)
{
    // Starting at 0 keeps positive IDs out of the result: IDs 29 and 1 give -1, while 29, -1 and
    // -2 give -3. Once the folder with the lowest ID is deleted, its number can be given out
    // again.
    int smallest = 0;
    for (const FolderRow &folder : folders)
        smallest = std::min(smallest, folder.id);
    return smallest - 1;
}

FolderRow newUserFolder(const QList<FolderRow> &folders)
{
    FolderRow row;
    row.id = nextUserFolderId(folders);
    row.name = row.originalName = QStringLiteral("New");
    // Built-in orders start at 1, so 0 sorts the new folder above them. The row is only returned;
    // the caller inserts it.
    row.npp = 0;
    row.imgInd = 0;
    return row;
}

// The list must already be sorted by npp, since the row before index is taken as the neighbour.
// Sorting again afterwards keeps that true for the next move, but the moved row then has another
// index.
bool moveFolderUp(QList<FolderRow> &foldersByNpp, qsizetype index)
{
    if (index <= 0 || index >= foldersByNpp.size())
        return false;
    swapOrder(foldersByNpp[index - 1], foldersByNpp[index]);
    sortByNpp(foldersByNpp);
    return true;
}

bool moveFolderDown(QList<FolderRow> &foldersByNpp, qsizetype index)
{
    // Adding 1 to the index rather than subtracting from the size also covers an empty list: index
    // 0 gives 1 >= 0 and returns false.
    if (index < 0 || index + 1 >= foldersByNpp.size())
        return false;
    swapOrder(foldersByNpp[index], foldersByNpp[index + 1]);
    sortByNpp(foldersByNpp);
    return true;
}

void checkFolderDeletable(const FolderRow &folder)
{
    // Zero and negative IDs pass; returning without an exception means the folder may be deleted.
    if (folder.id > 0)
        throw Error(QStringLiteral("You cannot delete a system folder.\nMake it invisible instead."));
}

int GetExtensionID(const QList<FileKindRow> &kinds, const QString &fileName)
{
    // Only the text after the last dot counts: "a.b.SPC" gives "spc", which is kind 5 in the
    // built-in rows.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    for (const FileKindRow &kind : kinds)
        if (kind.ext.compare(ext, Qt::CaseInsensitive) == 0 && !ext.isEmpty())
            return kind.id;
    // Reached only when no row matched, so a row for "dbf" takes precedence over the fixed kind.
    return ext == QLatin1String("dbf") ? kDbfKind : kSqlScriptKind;
}

int nextScriptId(const QList<ScriptRow> &scripts)
{
    int largest = 0;
    for (const ScriptRow &script : scripts)
        if (script.id)
            largest = std::max(largest, *script.id);
    return largest + 1;
}

void assignScriptIds(QList<ScriptRow> &scripts)
{
    // The largest ID is looked up afresh for each row, so a number just given counts for the next
    // one: none, 5, none becomes 6, 5, 7.
    for (ScriptRow &script : scripts)
        if (!script.id)
            script.id = nextScriptId(scripts);
}

} // namespace SettingsTables
