#include "shell/files/FileFolders.h"

#include "core/files/SettingsDir.h"
#include "platform/data/MemTable.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace FileFolders {

QString GetXMLFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("UD_Files.xml");
}

void defineFields(MemTable &table)
{
    table.addField({QStringLiteral("ID"), FieldKind::Integer});
    table.addField({QStringLiteral("Folder"), FieldKind::String, 2000});
    table.addField({QStringLiteral("IncludeSubdir"), FieldKind::Boolean});
    table.addField({QStringLiteral("IncludeFilter"), FieldKind::String, 100});
    table.addField({QStringLiteral("ExcludeFilter"), FieldKind::String, 100});
    table.addField({QStringLiteral("Description"), FieldKind::String, 50});
    table.addField({QStringLiteral("ImgInd"), FieldKind::Integer});
    table.addField({QStringLiteral("Parent"), FieldKind::Integer});
    table.addField({QStringLiteral("Npp"), FieldKind::Integer});
    table.setIndexFieldNames(QStringLiteral("Npp"));
}

QList<FileFolderRow> rows(const MemTable &table)
{
    QList<FileFolderRow> found;
    if (!table.isActive())
        return found;
    for (int row = 0; row < table.recordCount(); ++row) {
        const auto value = [&](const char *name) {
            return table.valueAt(row, table.fieldByName(QString::fromLatin1(name)).index());
        };
        FileFolderRow folder;
        folder.id = value("ID").toInt();
        folder.folder = value("Folder").toString();
        folder.includeSubdir = value("IncludeSubdir").isNull() || value("IncludeSubdir").toBool();
        folder.includeFilter = value("IncludeFilter").toString();
        folder.excludeFilter = value("ExcludeFilter").toString();
        folder.description = value("Description").toString();
        folder.imgInd = value("ImgInd").toInt();
        folder.parent = value("Parent").toInt();
        folder.npp = value("Npp").toInt();
        found.append(folder);
    }
    return found;
}

void setRows(MemTable &table, const QList<FileFolderRow> &rows)
{
    if (!table.isActive())
        table.open();
    table.emptyTable();
    for (const FileFolderRow &row : rows)
        table.appendRow({row.id, row.folder, row.includeSubdir, row.includeFilter, row.excludeFilter, row.description,
                         row.imgInd, row.parent, row.npp});
    table.setIndexFieldNames(table.indexFieldNames());
    table.first();
}

int nextId(const QList<FileFolderRow> &rows)
{
    int highest = 0;
    for (const FileFolderRow &row : rows)
        highest = std::max(highest, row.id);
    return highest + 1;
}

QStringList masks(const QString &filter)
{
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    return filter.split(separators, Qt::SkipEmptyParts);
}

FolderContent listFolder(const QString &folder, const FileFolderRow &row)
{
    FolderContent content;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return content;
    if (row.includeSubdir) {
        for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
            content.folders << info.absoluteFilePath();
    }
    QStringList include = masks(row.includeFilter);
    if (include.isEmpty())
        include << QStringLiteral("*");
    const QStringList exclude = masks(row.excludeFilter);
    const auto matchesAny = [](const QString &name, const QStringList &patterns) {
        return std::any_of(patterns.cbegin(), patterns.cend(), [&name](const QString &pattern) {
            return QDir::match(pattern, name);
        });
    };
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (matchesAny(info.fileName(), include) && !matchesAny(info.fileName(), exclude))
            content.files << info.absoluteFilePath();
    }
    return content;
}

int moveRow(QList<FileFolderRow> &rows, int index, int step)
{
    const int other = index + step;
    if (index < 0 || index >= rows.size() || other < 0 || other >= rows.size())
        return index;
    rows.swapItemsAt(index, other);
    // Numbered anew, so that the order holds however the stored positions were spaced or equal.
    for (int i = 0; i < rows.size(); ++i)
        rows[i].npp = i;
    return other;
}

} // namespace FileFolders
