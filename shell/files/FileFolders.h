#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class MemTable;

// One folder of the files panel (a row of its table `MT_Files`).
struct FileFolderRow
{
    int id = 0;
    QString folder;
    bool includeSubdir = true;
    QString includeFilter;                                   // masks split at ";" and blanks; empty = every file
    QString excludeFilter = QStringLiteral("*.~*;files.info"); // hides the backup copies and the panel's own notes
    QString description = QStringLiteral("New");
    int imgInd = 0;
    int parent = 0; // kept in the file, not used
    int npp = 0;

    bool operator==(const FileFolderRow &) const = default;
};

// The folder list of the files panel: "UD_Files.xml" in the settings folder, in the memory-table
// XML format, rows sorted by `Npp`.
namespace FileFolders {

QString GetXMLFileName();
void defineFields(MemTable &table);
QList<FileFolderRow> rows(const MemTable &table);
void setRows(MemTable &table, const QList<FileFolderRow> &rows);

// A new row's ID: the highest + 1.
int nextId(const QList<FileFolderRow> &rows);

// The masks of a filter, split at ";" and blanks.
QStringList masks(const QString &filter);

// What a folder node shows, both sorted by name: its sub-folders (full paths) when the row includes
// them, and its files (full paths) that match an include mask and no exclude mask. A folder that does
// not exist shows nothing.
struct FolderContent
{
    QStringList folders;
    QStringList files;
};
FolderContent listFolder(const QString &folder, const FileFolderRow &row);

// Moves the row at `index` one place up (step -1) or down (+1) and numbers every `Npp` by the new
// order; returns the row's new index.
int moveRow(QList<FileFolderRow> &rows, int index, int step);

} // namespace FileFolders
