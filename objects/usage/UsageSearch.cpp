/*
 * Builds a tree of the objects that depend on an Oracle object, with the source lines that name
 * it. One dictionary query finds the direct dependents and a second one the users of the synonyms
 * among them; the name of the dependency view that served the first is kept for the second. A
 * further pass collects the object entries of that tree, reads candidate lines for them in bulk,
 * and hangs those that pass a word test below their object. addSourceLines needs entries from
 * dependents, while memberUsers runs both steps itself and then prunes.
 */
#include "objects/usage/UsageSearch.h"

#include "core/objects/ObjectKinds.h"
#include "core/sqltext/StatementText.h"
#include "core/text/StringHelpers.h"
#include "objects/operations/DictionaryRows.h"
#include "objects/usage/FindObjInStr.h"
#include "shell/datamodules/TUseDBAViews.h"

#include <QHash>

namespace {

// The newline keeps the parts apart: without it, owner AB with name C and owner A with name BC
// would share a key.
QString tripleKey(const QString &owner, const QString &name, const QString &type)
{
    return owner + u'\n' + name + u'\n' + type;
}

} // namespace

UsageSearch::UsageSearch(OracleSession &session, QString connectedUser)
    : m_session(session)
    , m_user(std::move(connectedUser))
{
}

QString UsageSearch::objectCaption(const QString &typeText, const QString &owner, const QString &name,
                                   const QString &connectedUser)
{
    // The comparison is case-sensitive, so the connected user must be spelled as the dictionary
    // spells owners, or the user's own objects show their owner too.
    return u'(' + AnsiInitCapsCase(typeText) + QStringLiteral(") ") + (owner == connectedUser ? QString() : owner + u'.')
           + name;
}

UsageEntry UsageSearch::objectEntry(const QString &owner, const QString &name, const QString &typeText) const
{
    UsageEntry entry;
    TfuData &d = entry.data;
    d.ObjectOwner = owner;
    d.ObjectName = name;
    // The text is kept beside the enum because the source query and its keys need the dictionary's
    // spelling, while the enum picks the icon and tells synonyms apart.
    d.ObjectTypeStr = typeText;
    d.ObjectType = GetObjectTypeFromText(typeText);
    d.ImageIndex = GetObjectDefImageIndex(d.ObjectType, oswjNormal);
    d.Caption = objectCaption(typeText, owner, name, m_user);
    return entry;
}

QList<UsageEntry> UsageSearch::dependents(TObjectTypeWj type, const QString &owner, const QString &name)
{
    DictionaryRows rows;
    // Both the view name and the rows are assigned, not added to, so a second run with the other
    // view leaves nothing of the first.
    UseDBAViews.openWithFallback(DBAView::Dependencies, [&](bool dba) {
        m_dependencies = dba ? QStringLiteral("dba_dependencies") : QStringLiteral("all_dependencies");
        rows = ReadRows(m_session,
                        QStringLiteral("select owner, name, type from sys.") + m_dependencies
                            + QStringLiteral(" where referenced_owner = :o and referenced_name = :n "
                                             "and referenced_type = :t order by 1, 2, 3"),
                        {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("t")},
                        {owner, name, GetObjectTypeAsTextUpper(type)});
    });
    QList<UsageEntry> entries;
    QList<QStringList> synonyms;
    for (const QVariantList &row : std::as_const(rows.rows)) {
        entries.append(objectEntry(row.value(0).toString(), row.value(1).toString(), row.value(2).toString()));
        if (entries.last().data.ObjectType == wjSynonym)
            synonyms.append({entries.last().data.ObjectOwner, entries.last().data.ObjectName});
    }
    if (synonyms.isEmpty())
        return entries;

    QHash<QString, QList<UsageEntry>> users; // by synonym owner and name
    for (const QString &list : SqlTupleLists(synonyms)) {
        const DictionaryRows using_ = ReadRows(
            m_session, QStringLiteral("select referenced_owner, referenced_name, owner, name, type from sys.") + m_dependencies
                           + QStringLiteral(" where (referenced_owner, referenced_name) in (") + list
                           + QStringLiteral(") and referenced_type = 'SYNONYM' order by 1, 2, 3, 4, 5"));
        // Columns 0 and 1 name the synonym and make the key; columns 2 to 4 describe the object
        // that uses it.
        for (const QVariantList &row : using_.rows)
            users[row.value(0).toString() + u'.' + row.value(1).toString()].append(
                objectEntry(row.value(2).toString(), row.value(3).toString(), row.value(4).toString()));
    }
    // Only synonyms at the top level get children. A synonym found among those children stays
    // without users of its own.
    for (UsageEntry &entry : entries) {
        if (entry.data.ObjectType == wjSynonym)
            entry.children = users.value(entry.data.ObjectOwner + u'.' + entry.data.ObjectName);
    }
    return entries;
}

void UsageSearch::addSourceLines(QList<UsageEntry> &entries, const QString &name)
{
    addMatchingLines(entries, name,
                     [&name](const TfuData &, const TfuData *, const QString &text) { return FindObjInStr(QString(), name, text); });
}

QList<UsageEntry> UsageSearch::memberUsers(const QString &owner, const QString &package, const QString &member)
{
    QList<UsageEntry> entries = dependents(wjPackage, owner, package);
    addMatchingLines(entries, member, [&](const TfuData &object, const TfuData *synonym, const QString &text) {
        // For member RUN of PKG_A, the package's own lines are searched for RUN, other objects for
        // PKG_A.RUN, and objects below a synonym P for P.RUN. The package body gets here because
        // the dictionary lists it as a dependent of its specification.
        if (!synonym && object.ObjectOwner == owner && object.ObjectName == package)
            return FindObjInStr(QString(), member, text);
        const QString qualifier = synonym ? synonym->ObjectName : package;
        return FindObjInStr(QString(), qualifier + u'.' + member, text);
    });
    // Only what names the member uses it; a synonym stays while something under it does.
    const std::function<void(QList<UsageEntry> &)> prune = [&prune](QList<UsageEntry> &level) {
        for (UsageEntry &entry : level) {
            // Only synonyms are descended into: the children of other entries are source lines,
            // which have no children and would all be removed.
            if (entry.data.ObjectType == wjSynonym)
                prune(entry.children);
        }
        // This runs after the level below is pruned, so a synonym that has just lost its last user
        // is already empty and goes too.
        level.removeIf([](const UsageEntry &entry) { return entry.children.isEmpty(); });
    };
    prune(entries);
    return entries;
}

// Expects a tree without source lines: the collecting pass does not look at SourceFlag and would
// take lines already present for objects.
void UsageSearch::addMatchingLines(QList<UsageEntry> &entries, const QString &word, const LineTest &names)
{
    struct Object
    {
        // Points into the caller's tree. It stays valid because from here on only the children of
        // the collected objects grow, not the lists that hold them.
        UsageEntry *entry;
        const TfuData *synonym;
    };
    QList<Object> objects;
    const std::function<void(QList<UsageEntry> &, const TfuData *)> collect = [&](QList<UsageEntry> &level,
                                                                                 const TfuData *synonym) {
        for (UsageEntry &entry : level) {
            if (entry.data.ObjectType != wjSynonym)
                objects.append({&entry, synonym});
            collect(entry.children, entry.data.ObjectType == wjSynonym ? &entry.data : synonym);
        }
    };
    collect(entries, nullptr);
    if (objects.isEmpty())
        return;
    QList<QStringList> triples;
    for (const Object &object : std::as_const(objects)) {
        const TfuData &data = object.entry->data;
        const QStringList triple{data.ObjectOwner, data.ObjectName, data.ObjectTypeStr};
        // An object can stand both at the top level and below a synonym; it is queried once and
        // its lines are handed to each of its entries.
        if (!triples.contains(triple))
            triples.append(triple);
    }

    QHash<QString, QList<TfuData>> lines; // by owner, name and type, in line order
    // This is only a coarse filter. An underscore in the name is a LIKE wildcard, so PKG_A also
    // fetches lines with PKGXA, and the line test decides later.
    const QString pattern = u'%' + word.toUpper() + u'%';
    UseDBAViews.openWithFallback(DBAView::Source, [&](bool dba) {
        // Drops what an earlier run with the other view may have collected, which would otherwise
        // appear twice.
        lines.clear();
        const QString view = dba ? QStringLiteral("dba_source") : QStringLiteral("all_source");
        for (const QString &list : SqlTupleLists(triples)) {
            const DictionaryRows rows = ReadRows(
                m_session,
                QStringLiteral("select owner, name, type, line, text from sys.") + view
                    + QStringLiteral(" where (owner, name, type) in (") + list
                    + QStringLiteral(") and upper(text) like :n order by 1, 2, 3, 4"),
                {QStringLiteral("n")}, {pattern});
            for (const QVariantList &row : rows.rows) {
                QString text = row.value(4).toString();
                while (text.endsWith(u'\n') || text.endsWith(u'\r'))
                    text.chop(1);
                TfuData line;
                line.SourceFlag = true;
                line.SourceLine = row.value(3).toInt();
                line.SourceText = text;
                line.Caption = u'[' + QString::number(line.SourceLine) + QStringLiteral("] ") + text;
                lines[tripleKey(row.value(0).toString(), row.value(1).toString(), row.value(2).toString())].append(line);
            }
        }
    });
    for (const Object &object : std::as_const(objects)) {
        const TfuData &data = object.entry->data;
        // Each line is copied because several entries can share it and the copy is completed with
        // the data of its own object.
        for (TfuData line : lines.value(tripleKey(data.ObjectOwner, data.ObjectName, data.ObjectTypeStr))) {
            if (!names(data, object.synonym, line.SourceText))
                continue;
            line.ObjectOwner = data.ObjectOwner;
            line.ObjectName = data.ObjectName;
            line.ObjectTypeStr = data.ObjectTypeStr;
            line.ObjectType = data.ObjectType;
            line.ImageIndex = data.ImageIndex;
            object.entry->children.append({line, {}});
        }
    }
}
