#include "objects/browser/RecentObjects.h"

#include "core/files/SettingsDir.h"
#include "core/files/TextFile.h"
#include "core/objects/ObjectKinds.h"
#include "objects/browser/FolderLoaders.h"

#include <QFileInfo>
#include <QRegularExpression>

QString RecentObjects::GetIniFileListRecentObjects()
{
    return GetProgramSettingsDir() + QStringLiteral("ListRecentObjects.dat");
}

QString RecentObjects::entry(TObjectTypeWj type, const QString &owner, const QString &name)
{
    return GetObjectTypeAsTextUpper(type) + QLatin1Char(';') + owner + QLatin1Char(';') + name;
}

RecentObjects::Parts RecentObjects::split(const QString &entry)
{
    const int first = entry.indexOf(QLatin1Char(';'));
    const int second = first < 0 ? -1 : entry.indexOf(QLatin1Char(';'), first + 1);
    const int last = entry.lastIndexOf(QLatin1Char(';'));
    if (first < 0 || second < 0)
        return {entry.left(first), QString(), entry.mid(last + 1)};
    return {entry.left(first), entry.mid(first + 1, second - first - 1), entry.mid(last + 1)};
}

void RecentObjects::add(TObjectTypeWj type, const QString &owner, const QString &name, int maximum)
{
    const QString item = entry(type, owner, name);
    m_entries.removeIf([&](const QString &e) { return e.compare(item, Qt::CaseInsensitive) == 0; });
    while (!m_entries.isEmpty() && m_entries.size() + 1 > maximum)
        m_entries.removeLast();
    m_entries.prepend(item);
}

void RecentObjects::LoadListRecentObjects(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    QStringList lines = LoadStringFromFile(path).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    m_entries = lines;
}

void RecentObjects::SaveListRecentObjects(const QString &path) const
{
    SaveStringToFile(path, m_entries.join(QStringLiteral("\r\n")));
}

QString RecentObjects::statement() const
{
    if (m_entries.isEmpty())
        return {};
    QStringList triples;
    for (const QString &item : m_entries) {
        const Parts parts = split(item);
        triples.append(QLatin1Char('(') + sqlStringLiteral(parts.type) + QLatin1Char(',') + sqlStringLiteral(parts.owner)
                       + QLatin1Char(',') + sqlStringLiteral(parts.name) + QLatin1Char(')'));
    }
    return QStringLiteral("select owner, object_name, object_type, status from sys.all_objects "
                          "where (object_type, owner, object_name) in (")
           + triples.join(QLatin1Char(',')) + QLatin1Char(')');
}

QList<NodeSpec> RecentObjects::nodes(const FolderRows &rows,
                                     const std::function<QString(const QString &, const QString &)> &caption) const
{
    QHash<QString, int> byKey;
    const int owner = rows.column(QStringLiteral("OWNER"));
    const int name = rows.column(QStringLiteral("OBJECT_NAME"));
    const int type = rows.column(QStringLiteral("OBJECT_TYPE"));
    const int status = rows.column(QStringLiteral("STATUS"));
    for (int i = 0; i < rows.rows.size(); ++i) {
        const QVariantList &row = rows.rows.at(i);
        byKey.insert(entry(GetObjectTypeFromText(rows.text(row, type)), rows.text(row, owner), rows.text(row, name))
                         .toUpper(),
                     i);
    }
    QList<NodeSpec> specs;
    for (const QString &item : m_entries) {
        const Parts parts = split(item);
        const auto found = byKey.constFind(entry(GetObjectTypeFromText(parts.type), parts.owner, parts.name).toUpper());
        if (found == byKey.cend())
            continue;
        const QVariantList &row = rows.rows.at(*found);
        NodeSpec spec;
        spec.data.ObjectOwner = rows.text(row, owner);
        spec.data.ObjectName = rows.text(row, name);
        spec.kind = GetObjectTypeFromText(rows.text(row, type));
        spec.state = rows.text(row, status) == QLatin1String("INVALID") ? oswjInvalid : oswjNormal;
        spec.caption = caption(spec.data.ObjectOwner, spec.data.ObjectName);
        specs.append(spec);
    }
    return specs;
}
