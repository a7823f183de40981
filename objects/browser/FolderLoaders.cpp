#include "objects/browser/FolderLoaders.h"

#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/sqltext/DdlText.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Plain object folders read by the generic loader, with the kind of their items.
TObjectTypeWj plainObjectItemKind(TObjectTypeWj folder)
{
    switch (folder) {
    case wjClusters: return wjCluster;
    case wjJava_Classes: return wjJava_Class;
    case wjJava_Sources: return wjJava_Source;
    case wjLibraries: return wjLibrary;
    case wjMaterialized_Views: return wjMaterialized_View;
    case wjPackages: return wjPackage;
    case wjPackages_Headers: return wjPackage_Header;
    case wjPackages_Bodies: return wjPackage_Body;
    case wjProcedures: return wjProcedure;
    case wjQueues: return wjQueue;
    case wjSequences: return wjSequence;
    case wjSynonyms: return wjSynonym;
    case wjTriggers: return wjTrigger;
    case wjTypes: return wjType;
    case wjType_Bodies: return wjType_Body;
    case wjViews: return wjView;
    default: return wjUnknown;
    }
}

// Folders read through a named text of the data module.
QString namedTextOf(TObjectTypeWj folder)
{
    switch (folder) {
    case wjConstraints: return QStringLiteral("GetConstraintsList");
    case wjDirectories: return QStringLiteral("GetDirectoriesList");
    case wjIndexes: return QStringLiteral("GetIndexesList");
    case wjMaterialized_Views_Logs: return QStringLiteral("GetMVLogsList");
    case wjProfiles: return QStringLiteral("GetProfiles");
    case wjQueue_Tables: return QStringLiteral("GetQueueTablesList");
    case wjChains: return QStringLiteral("ALL_Chains");
    case wjJobs: return QStringLiteral("ALL_Schedule_Jobs");
    case wjJob_Classes: return QStringLiteral("ALL_Schedule_job_classes");
    case wjPrograms: return QStringLiteral("ALL_Schedule_programs");
    case wjSchedules: return QStringLiteral("ALL_Schedule_schedules");
    case wjWindows: return QStringLiteral("ALL_Scheduler_windows");
    case wjWindows_Groups: return QStringLiteral("ALL_Scheduler_groups");
    case wjUsers: return QStringLiteral("GetUsersList");
    case wjRecycle_Bin: return QStringLiteral("GetRecyclebinTables_DBA");
    case wjColumns: return QStringLiteral("GetColumnsForObject");
    case wjPrimaryKeyForObject:
    case wjUniqueKeysForObject:
    case wjForeignKeysForObject:
    case wjChecksForObject: return QStringLiteral("KeysForObject");
    case wjIndexesForObject: return QStringLiteral("IndexesForObject");
    case wjTriggersForObject: return QStringLiteral("GetTriggersForObject");
    case wjSynonymsForObject: return QStringLiteral("GetSynonymsForObject");
    case wjGrantedToUsers: return QStringLiteral("GrantedToUsers");
    case wjGrantedToRoles: return QStringLiteral("GrantedToRoles");
    case wjForeignKeyReferences: return QStringLiteral("ForeignKeyReferences");
    case wjReferences: return QStringLiteral("GetReferences");
    case wjReferencedBy: return QStringLiteral("ReferencedBy");
    case wjTablesForTablespace: return QStringLiteral("TablesForTablespace");
    case wjIndexesForTablespace: return QStringLiteral("IndexesForTablespace");
    case wjClustersForTablespace: return QStringLiteral("ClustersForTablespace");
    default: return {};
    }
}

QString keyTypeLetter(TObjectTypeWj folder)
{
    switch (folder) {
    case wjPrimaryKeyForObject: return QStringLiteral("P");
    case wjUniqueKeysForObject: return QStringLiteral("U");
    case wjForeignKeysForObject: return QStringLiteral("R");
    default: return QStringLiteral("C");
    }
}

bool readsParentObject(TObjectTypeWj folder)
{
    switch (folder) {
    case wjColumns:
    case wjPrimaryKeyForObject:
    case wjUniqueKeysForObject:
    case wjForeignKeysForObject:
    case wjChecksForObject:
    case wjIndexesForObject:
    case wjTriggersForObject:
    case wjSynonymsForObject:
    case wjGrantedToUsers:
    case wjGrantedToRoles:
    case wjForeignKeyReferences:
    case wjReferences:
    case wjReferencedBy: return true;
    default: return false;
    }
}

TObjectStateWj stateFromStatus(const QString &status)
{
    return status == QLatin1String("INVALID") ? oswjInvalid : oswjNormal;
}

TObjectStateWj withDisabled(TObjectStateWj state, bool disabled)
{
    if (!disabled)
        return state;
    return state == oswjInvalid ? oswjDisableAndInvalid : oswjDisable;
}

NodeSpec folderNode(const QString &caption, TObjectTypeWj kind)
{
    NodeSpec spec;
    spec.caption = caption;
    spec.kind = kind;
    spec.data.FolderName = caption;
    return spec;
}

QString orderByOwner(bool userView)
{
    return userView ? QStringLiteral("2") : QStringLiteral("decode(owner, user, 0, 1), 1, 2");
}

QString firstLineOf(const QString &text)
{
    QString line = text;
    int start = 0;
    while (start < line.size() && line.at(start).isSpace())
        ++start;
    line = line.mid(start);
    const int cr = line.indexOf(QLatin1Char('\r'));
    return cr < 0 ? line : line.left(cr);
}

} // namespace

QString replaceMacro(QString text, const QString &name, const QString &value)
{
    const QString marker = QLatin1Char('&') + name;
    for (int at = text.indexOf(marker, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(marker, at, Qt::CaseInsensitive)) {
        const int end = at + int(marker.size());
        const bool wholeWord = end >= text.size() || !(text.at(end).isLetterOrNumber() || text.at(end) == u'_');
        if (wholeWord) {
            text.replace(at, marker.size(), value);
            at += int(value.size());
        } else {
            at = end;
        }
    }
    return text;
}

QString sqlStringLiteral(const QString &value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString BrowserContext::currentUser() const
{
    return ownerChoice == kCurrentUserEntry ? user : ownerChoice;
}

FolderLoaders::FolderLoaders(BrowserContext context, TextSource texts)
    : m_context(std::move(context))
    , m_texts(std::move(texts))
{
}

bool FolderLoaders::readsDatabase(TObjectTypeWj kind)
{
    return plainObjectItemKind(kind) != wjUnknown || !namedTextOf(kind).isEmpty()
           || kind == wjTables || kind == wjFunctions || kind == wjDatabase_Links || kind == wjDBMS_Jobs
           || kind == wjUserDefined || kind == wjRoles || kind == wjTablespaces || kind == wjRecent_Objects;
}

QString FolderLoaders::GetUsersString(const LoadTarget &target) const
{
    if (target.userNode)
        return QStringLiteral(" and owner = ") + sqlStringLiteral(*target.userNode) + QLatin1Char(' ');
    const QString &choice = m_context.ownerChoice;
    if (choice == kCurrentUserEntry)
        return QStringLiteral(" and owner = user ");
    if (choice == kAllUsersEntry || choice.isEmpty())
        return {};
    return QStringLiteral(" and owner = ") + sqlStringLiteral(choice) + QLatin1Char(' ');
}

bool FolderLoaders::FuncUseUserView(const LoadTarget &target) const
{
    if (target.userNode)
        return false;
    return m_context.ownerChoice == kCurrentUserEntry || m_context.ownerChoice == m_context.user;
}

QString FolderLoaders::GePVirtualNodeObjName(const QString &owner, const QString &name) const
{
    const QString caption = GetEngName(name);
    if (!owner.isEmpty() && (m_context.alwaysAddOwner || owner != m_context.user))
        return GetEngName(owner) + QLatin1Char('.') + caption;
    return caption;
}

QString FolderLoaders::ownerPrefixedWhenNotCurrent(const QString &owner, const QString &name) const
{
    if (m_context.currentUser() != m_context.user)
        return owner + QLatin1Char('.') + name;
    return name;
}

FolderLoad FolderLoaders::plan(const LoadTarget &target) const
{
    const TObjectTypeWj kind = target.node.ObjectType;
    if (!m_context.connected())
        return {};
    if (const TObjectTypeWj item = plainObjectItemKind(kind); item != wjUnknown)
        return planObjects(item, target);
    if (kind == wjTables)
        return planTables(target);
    if (kind == wjFunctions)
        return m_context.oracleVersion <= 9 ? planObjects(wjFunction, target) : planFunctions(target);
    if (kind == wjUserDefined)
        return planUserDefined(target);
    if (kind == wjRoles) {
        // Without DBA_ROLES the user's granted roles.
        FolderStep step;
        step.query = {m_texts(QStringLiteral("GetRoles")), {}};
        step.fallback = FolderQuery{TDM_SPR::GrantedRolesSql(), {}};
        step.rule = FolderFallback::UsersWithoutDba;
        return {{step}};
    }
    if (kind == wjTablespaces)
        return FolderLoad::single(TDM_SPR::TablespacesSql());
    if (kind == wjDatabase_Links && FuncUseUserView(target))
        return FolderLoad::single(QStringLiteral("select db_link from sys.user_db_links order by 1"));
    if (kind == wjDatabase_Links)
        return planNamedText(QStringLiteral("GetDBLinks"), target);
    if (kind == wjDBMS_Jobs) {
        const auto jobsText = [&](const QString &name) {
            FolderQuery query = planNamedText(name, target).steps.first().query;
            query.sql.replace(QLatin1String(" and owner "), QLatin1String(" and SCHEMA_USER "));
            return query;
        };
        FolderStep step;
        step.query = jobsText(m_context.dbaJobsAvailable ? QStringLiteral("DBA_Jobs") : QStringLiteral("ALL_Jobs"));
        step.fallback = jobsText(QStringLiteral("ALL_Jobs"));
        step.rule = FolderFallback::DbaJobs;
        return {{step}};
    }
    const QString textName = namedTextOf(kind);
    if (textName.isEmpty())
        return {};
    FolderLoad load = planNamedText(textName, target);
    FolderStep &step = load.steps.first();
    if (kind == wjUsers) {
        step.fallback = FolderQuery{replaceMacro(m_texts(QStringLiteral("GetUsersList2")), QStringLiteral("DBLink"),
                                                 target.node.ObjectDBLink),
                                    {}};
        step.rule = FolderFallback::UsersWithoutDba;
    } else if (kind == wjRecycle_Bin) {
        step.fallback = FolderQuery{m_texts(QStringLiteral("GetRecyclebinTables_User")), {}};
        step.rule = FolderFallback::UserRecycleBin;
        step.errorShowsStatement = true;
    }
    return load;
}

FolderLoad FolderLoaders::planNamedText(const QString &textName, const LoadTarget &target) const
{
    const TObjectTypeWj kind = target.node.ObjectType;
    QString sql = m_texts(textName);
    QString filter = GetUsersString(target);
    if (kind == wjMaterialized_Views_Logs)
        filter.replace(QLatin1String(" owner "), QLatin1String(" log_owner "));
    sql = replaceMacro(sql, QStringLiteral("o"), filter);
    // A relation folder reads through its object's link.
    const QString link = readsParentObject(kind) && target.node.ObjectDBLink.isEmpty() ? target.parent.ObjectDBLink
                                                                                        : target.node.ObjectDBLink;
    if (kind != wjReferences)
        sql = replaceMacro(sql, QStringLiteral("DBLink"), link);

    QVariantMap params;
    if (readsParentObject(kind)) {
        params.insert(QStringLiteral("o"), target.parent.ObjectOwner);
        params.insert(QStringLiteral("n"), target.parent.ObjectName);
    }
    switch (kind) {
    case wjConstraints: sql = replaceMacro(sql, QStringLiteral("t"), QString()); break;
    case wjPrimaryKeyForObject:
    case wjUniqueKeysForObject:
    case wjForeignKeysForObject:
    case wjChecksForObject: params.insert(QStringLiteral("t"), keyTypeLetter(kind)); break;
    case wjReferences: {
        const QString parentKind = GetObjectTypeAsTextUpper(target.parent.ObjectType);
        const QString kinds = parentKind == QLatin1String("PACKAGE")
                                  ? QStringLiteral("'PACKAGE','PACKAGE BODY'")
                                  : sqlStringLiteral(parentKind);
        sql = replaceMacro(sql, QStringLiteral("t"), kinds);
        break;
    }
    case wjReferencedBy: params.insert(QStringLiteral("t"), GetObjectTypeAsTextUpper(target.parent.ObjectType)); break;
    case wjTablesForTablespace:
    case wjIndexesForTablespace:
    case wjClustersForTablespace: params.insert(QStringLiteral("n"), target.parent.ObjectName); break;
    default: break;
    }
    return FolderLoad::single(sql, params);
}

FolderLoad FolderLoaders::planObjects(TObjectTypeWj itemKind, const LoadTarget &target) const
{
    const bool userView = FuncUseUserView(target);
    const QString ownerPrefix = userView ? sqlStringLiteral(m_context.user) + QLatin1Char(' ') : QString();
    const QString filter = userView ? QString() : GetUsersString(target);
    const QString link = target.node.ObjectDBLink;
    QString body;
    if (itemKind == wjPackage) {
        body = QStringLiteral("select ") + ownerPrefix + QStringLiteral("owner, object_name, min(status) from sys.&view_objects")
               + link + QStringLiteral(" where object_type in ('PACKAGE','PACKAGE BODY')")
               + QStringLiteral(" and object_name not like 'BIN$%' and subobject_name is null ") + filter
               + QStringLiteral("group by ") + (userView ? QString() : QStringLiteral("owner, "))
               + QStringLiteral("object_name order by ") + orderByOwner(userView);
    } else {
        body = QStringLiteral("select ") + ownerPrefix + QStringLiteral("owner, object_name, status from sys.&view_objects")
               + link + QStringLiteral(" where object_type = :t")
               + QStringLiteral(" and object_name not like 'BIN$%' and subobject_name is null ") + filter
               + QStringLiteral("order by ") + orderByOwner(userView);
    }
    QVariantMap params;
    if (itemKind != wjPackage)
        params.insert(QStringLiteral("t"), GetObjectTypeAsTextUpper(itemKind));
    const auto withView = [&](const QString &view) {
        return FolderQuery{replaceMacro(body, QStringLiteral("view_objects"), view), params};
    };

    FolderStep objects;
    if (userView) {
        objects.query = withView(QStringLiteral("user_objects"));
    } else if (m_context.dbaObjectsAvailable) {
        objects.query = withView(QStringLiteral("dba_objects"));
        objects.fallback = withView(QStringLiteral("all_objects"));
        objects.rule = FolderFallback::DbaObjects;
    } else {
        objects.query = withView(QStringLiteral("all_objects"));
    }
    FolderLoad load{{objects}};
    if (itemKind == wjTrigger) {
        FolderStep disabled;
        disabled.query.sql = QStringLiteral("select ") + ownerPrefix + QStringLiteral("owner, trigger_name from sys.")
                             + (userView ? QStringLiteral("user") : QStringLiteral("all")) + QStringLiteral("_triggers")
                             + link + QStringLiteral(" where status = 'DISABLED' ") + filter;
        load.steps.append(disabled);
    }
    return load;
}

FolderLoad FolderLoaders::planTables(const LoadTarget &target) const
{
    const bool userView = FuncUseUserView(target);
    QString sql = QStringLiteral("select ")
                  + (userView ? sqlStringLiteral(m_context.user) + QLatin1Char(' ') : QString())
                  + QStringLiteral("owner, table_name, temporary, iot_type, partitioned, tablespace_name, logging, "
                                   "pct_free, pct_used, ini_trans, max_trans from sys.")
                  + (userView ? QStringLiteral("user") : QStringLiteral("all")) + QStringLiteral("_tables")
                  + target.node.ObjectDBLink + QStringLiteral(" where table_name not like 'BIN$%' ");
    if (!m_context.showSecondaryTables)
        sql += QStringLiteral("and secondary = 'N' and IOT_Name is null ");
    if (!m_context.showNestedTables)
        sql += QStringLiteral("and nested = 'NO' ");
    sql += (userView ? QString() : GetUsersString(target)) + QStringLiteral("order by ") + orderByOwner(userView);
    return FolderLoad::single(sql);
}

FolderLoad FolderLoaders::planFunctions(const LoadTarget &target) const
{
    const bool userView = FuncUseUserView(target);
    QString sql = QStringLiteral("select ")
                  + (userView ? sqlStringLiteral(m_context.user) + QStringLiteral(" owner,") : QStringLiteral("o.owner,"))
                  + QStringLiteral("  o.object_name,  o.status,  p.pipelined from  sys.&UserAll_objects&DBLink o,"
                                   "  sys.&UserAll_procedures&DBLink p where  o.object_type = 'FUNCTION'");
    if (!userView) {
        QString filter = GetUsersString(target);
        filter.replace(QLatin1String(" owner"), QLatin1String(" o.owner"));
        sql += filter + QStringLiteral(" and p.owner(+) = o.owner");
    }
    sql += QStringLiteral("  and p.object_name(+) = o.object_name  and p.object_type(+) = o.object_type order by ")
           + (userView ? QStringLiteral("2") : QStringLiteral("1,2"));
    sql = replaceMacro(sql, QStringLiteral("DBLink"), target.node.ObjectDBLink);
    sql.replace(QLatin1String("&UserAll"), userView ? QLatin1String("user") : QLatin1String("all"));
    return FolderLoad::single(sql);
}

FolderLoad FolderLoaders::planUserDefined(const LoadTarget &target) const
{
    for (const BrowserFolder &row : m_context.folders) {
        if (row.id != target.node.IDUserDefined)
            continue;
        if (row.where.isNull() || row.where.toString().trimmed().isEmpty())
            return {};
        // The folder's own WHERE and ORDER BY are the user's SQL, run as written.
        QString sql = QStringLiteral("select owner, object_name, status, object_type from sys.all_objects where ")
                      + row.where.toString();
        if (!row.orderBy.trimmed().isEmpty())
            sql += QStringLiteral(" order by ") + row.orderBy;
        FolderStep step;
        step.query.sql = sql;
        step.errorShowsStatement = true;
        return {{step}};
    }
    return {};
}

QList<NodeSpec> FolderLoaders::nodes(const LoadTarget &target, const FolderLoadResult &result) const
{
    if (result.results.isEmpty())
        return {};
    const TObjectTypeWj kind = target.node.ObjectType;
    if (const TObjectTypeWj item = plainObjectItemKind(kind); item != wjUnknown)
        return objectNodes(item, result);
    if (kind == wjFunctions)
        return objectNodes(wjFunction, result);
    if (kind == wjTables)
        return tableNodes(result);
    if (kind == wjRoles || kind == wjTablespaces)
        return nameNodes(kind == wjRoles ? wjRole : wjTablespace, result);
    return namedTextNodes(target, result);
}

QList<NodeSpec> FolderLoaders::nameNodes(TObjectTypeWj itemKind, const FolderLoadResult &result) const
{
    const FolderRows &rows = result.results.first();
    QList<NodeSpec> specs;
    specs.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows) {
        NodeSpec spec;
        spec.data.ObjectName = rows.text(row, 0);
        spec.kind = itemKind;
        spec.caption = spec.data.ObjectName;
        specs.append(spec);
    }
    return specs;
}

QList<NodeSpec> FolderLoaders::objectNodes(TObjectTypeWj itemKind, const FolderLoadResult &result) const
{
    const FolderRows &rows = result.results.first();
    QSet<QString> disabled;
    if (result.results.size() > 1) {
        const FolderRows &triggers = result.results.at(1);
        for (const QVariantList &row : triggers.rows)
            disabled.insert(triggers.text(row, 0).toUpper() + QLatin1Char(';') + triggers.text(row, 1).toUpper());
    }
    QList<NodeSpec> specs;
    specs.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows) {
        NodeSpec spec;
        spec.data.ObjectOwner = rows.text(row, 0);
        spec.data.ObjectName = rows.text(row, 1);
        spec.state = stateFromStatus(rows.text(row, 2));
        if (itemKind == wjTrigger) {
            const QString key = spec.data.ObjectOwner.toUpper() + QLatin1Char(';') + spec.data.ObjectName.toUpper();
            spec.state = withDisabled(spec.state, disabled.contains(key));
        }
        if (itemKind == wjFunction && rows.text(row, 3) == QLatin1String("YES"))
            spec.data.ObjectDopInf = QStringLiteral("PIPLINED=YES");
        spec.kind = itemKind;
        spec.caption = GePVirtualNodeObjName(spec.data.ObjectOwner, spec.data.ObjectName);
        specs.append(spec);
    }
    return specs;
}

QList<NodeSpec> FolderLoaders::tableNodes(const FolderLoadResult &result) const
{
    const FolderRows &rows = result.results.first();
    // Columns are found once: a large folder has a hundred thousand rows.
    const auto columnOf = [&](const char *name) { return rows.column(QLatin1String(name)); };
    const int owner = std::max(columnOf("OWNER"), 0);
    const int tableName = columnOf("TABLE_NAME");
    const int temporary = columnOf("TEMPORARY");
    const int iotType = columnOf("IOT_TYPE");
    const int partitionedColumn = columnOf("PARTITIONED");
    const int tablespace = columnOf("TABLESPACE_NAME");
    const int logging = columnOf("LOGGING");
    const std::array<int, 4> zeroWhenExternal{columnOf("PCT_FREE"), columnOf("PCT_USED"), columnOf("INI_TRANS"),
                                              columnOf("MAX_TRANS")};
    QList<NodeSpec> specs;
    specs.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows) {
        const auto value = [&](int column) { return rows.text(row, column); };
        NodeSpec spec;
        spec.data.ObjectOwner = value(owner);
        spec.data.ObjectName = value(tableName);
        spec.kind = wjTable;
        const QString iotKind = value(iotType);
        const QString partitionedText = value(partitionedColumn);
        const bool iot = iotKind == QLatin1String("IOT");
        const bool partitioned = partitionedText == QLatin1String("YES");
        TObjectTypeWj picture = wjTable;
        if (value(temporary) == QLatin1String("Y"))
            picture = wjTemporaryTable;
        else if (iot && partitioned)
            picture = wjPartitionedIndOrgTable;
        else if (iot)
            picture = wjIndOrgTable;
        else if (partitioned)
            picture = wjPartitionedTable;
        else if (iotKind.isEmpty() && partitionedText == QLatin1String("NO") && value(tablespace).isEmpty()
                 && value(logging) == QLatin1String("YES")
                 && std::all_of(zeroWhenExternal.cbegin(), zeroWhenExternal.cend(),
                                [&](int column) { return value(column) == QLatin1String("0"); }))
            picture = wjExternalTable;
        if (picture != wjTable)
            spec.imageIndex = GetObjectDefImageIndex(picture, oswjNormal);
        spec.caption = GePVirtualNodeObjName(spec.data.ObjectOwner, spec.data.ObjectName);
        specs.append(spec);
    }
    return specs;
}

QList<NodeSpec> FolderLoaders::namedTextNodes(const LoadTarget &target, const FolderLoadResult &result) const
{
    const TObjectTypeWj kind = target.node.ObjectType;
    const FolderRows &rows = result.results.first();
    const bool fallback = !result.usedFallback.isEmpty() && result.usedFallback.first();
    const QString parentOwner = target.parent.ObjectOwner;
    const QString parentName = target.parent.ObjectName;
    const QString parentFull = parentOwner + QLatin1Char('.') + parentName;
    QList<NodeSpec> specs;
    specs.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows) {
        const auto at = [&](int column) { return rows.text(row, column); };
        NodeSpec spec;
        TtnData &d = spec.data;
        const auto ownerAndName = [&](TObjectTypeWj item) {
            d.ObjectOwner = at(0);
            d.ObjectName = at(1);
            spec.kind = item;
            spec.caption = GePVirtualNodeObjName(d.ObjectOwner, d.ObjectName);
        };
        switch (kind) {
        case wjConstraints:
            ownerAndName(wjConstraint);
            d.ObjectParent = at(0) + QLatin1Char('.') + at(2);
            d.ObjectDopInf = at(4) + QLatin1Char('_') + at(2);
            spec.state = at(3) == QLatin1String("ENABLED") ? oswjNormal : oswjDisable;
            break;
        case wjDatabase_Links:
            if (rows.columns.size() == 1) {
                d.ObjectOwner = m_context.user;
                d.ObjectName = at(0);
                spec.kind = wjDatabase_Link;
                spec.caption = GePVirtualNodeObjName(d.ObjectOwner, d.ObjectName);
            } else {
                ownerAndName(wjDatabase_Link);
            }
            break;
        case wjDirectories:
            d.ObjectOwner = at(0);
            d.ObjectName = at(1);
            spec.kind = wjDirectory;
            spec.caption = d.ObjectName;
            break;
        case wjIndexes:
            ownerAndName(wjIndex);
            d.ObjectParent = at(2) + QLatin1Char('.') + at(3);
            d.ObjectDopInf = d.ObjectParent;
            spec.state = stateFromStatus(at(4));
            break;
        case wjMaterialized_Views_Logs: ownerAndName(wjMaterialized_View_Log); break;
        case wjProfiles:
            d.ObjectName = at(0);
            spec.kind = wjProfile;
            spec.caption = GetEngName(d.ObjectName);
            break;
        case wjQueue_Tables: ownerAndName(wjQueue_Table); break;
        case wjDBMS_Jobs:
            d.ObjectOwner = at(0);
            d.ObjectName = at(1);
            spec.kind = wjDBMS_Job;
            spec.caption = GePVirtualNodeObjName(d.ObjectOwner, at(1) + QLatin1Char(' ') + firstLineOf(at(2)));
            break;
        case wjChains: ownerAndName(wjChain); break;
        case wjJobs:
            ownerAndName(wjJob);
            spec.state = at(2) == QLatin1String("TRUE") ? oswjNormal : oswjDisable;
            break;
        case wjJob_Classes:
        case wjWindows:
            d.ObjectName = at(0);
            spec.kind = kind == wjJob_Classes ? wjJob_Class : wjWindow;
            spec.caption = GetEngName(d.ObjectName);
            break;
        case wjPrograms: ownerAndName(wjProgram); break;
        case wjSchedules: ownerAndName(wjSchedule); break;
        case wjWindows_Groups:
            ownerAndName(wjWindows_Group);
            spec.caption = d.ObjectName;
            break;
        case wjUsers: {
            d.ObjectName = at(0);
            spec.kind = wjUser;
            spec.caption = d.ObjectName;
            const QString status = rows.columns.size() > 1 ? at(1) : QString();
            const bool locked = status.contains(QLatin1String("LOCKED"));
            const bool expired = status.contains(QLatin1String("EXPIRED"));
            spec.state = locked && expired ? oswjLockedAndExpired
                         : locked          ? oswjLocked
                         : expired         ? oswjExpired
                                           : oswjNormal;
            break;
        }
        case wjRecycle_Bin: {
            d.ObjectOwner = fallback ? m_context.user : at(2);
            d.ObjectName = QLatin1Char('"') + at(1) + QLatin1Char('"');
            d.ObjectDopInf = at(0);
            spec.kind = wjRecycle_Bin_Table;
            spec.caption = at(0) + QStringLiteral("  -  ") + at(1);
            if (m_context.currentUser() != m_context.user)
                spec.caption = d.ObjectOwner + QLatin1Char('.') + spec.caption;
            break;
        }
        case wjColumns: {
            const auto value = [&](const char *name) { return rows.text(row, QLatin1String(name)); };
            d.ObjectOwner = parentOwner;
            d.ObjectName = value("COLUMN_NAME");
            d.ObjectDopInf = parentFull;
            spec.kind = wjColumn;
            spec.caption = d.ObjectName + QStringLiteral("   ")
                           + GetFieldTypeLabel(value("DATA_TYPE"), value("DATA_PRECISION"), value("DATA_SCALE"),
                                               value("CHAR_COL_DECL_LENGTH"), value("DATA_LENGTH"),
                                               value("CHAR_USED"), value("CHAR_LENGTH"))
                                 .toLower();
            break;
        }
        case wjPrimaryKeyForObject:
        case wjUniqueKeysForObject:
        case wjForeignKeysForObject:
        case wjChecksForObject:
            d.ObjectOwner = parentOwner;
            d.ObjectName = at(0);
            d.ObjectParent = parentFull;
            d.ObjectDopInf = keyTypeLetter(kind) + QLatin1Char('_') + parentName;
            spec.kind = wjConstraint;
            spec.caption = d.ObjectName;
            break;
        case wjIndexesForObject:
            ownerAndName(wjIndex);
            d.ObjectParent = parentFull;
            d.ObjectDopInf = parentFull;
            break;
        case wjTriggersForObject:
            ownerAndName(wjTrigger);
            spec.state = withDisabled(stateFromStatus(at(3)), at(2) == QLatin1String("DISABLED"));
            break;
        case wjSynonymsForObject: ownerAndName(wjSynonym); break;
        case wjGrantedToUsers:
        case wjGrantedToRoles:
            d.ObjectName = at(0);
            spec.kind = wjGrant;
            spec.caption = d.ObjectName;
            break;
        case wjForeignKeyReferences:
            d.ObjectOwner = at(0);
            d.ObjectName = at(1);
            d.ObjectParent = at(2);
            d.ObjectDopInf = QStringLiteral("R_") + at(2);
            spec.kind = wjConstraint;
            spec.state = at(3) == QLatin1String("DISABLED") ? oswjDisable : oswjNormal;
            spec.caption = QLatin1Char('[') + ownerPrefixedWhenNotCurrent(at(0), at(1)) + QStringLiteral("] - ") + at(2);
            break;
        case wjReferences:
        case wjReferencedBy: {
            const QString parentKind = GetObjectTypeAsTextUpper(target.parent.ObjectType);
            if (kind == wjReferences && at(0) == parentOwner && at(1) == parentName && at(2) == parentKind)
                continue;
            d.ObjectOwner = at(0);
            d.ObjectName = at(1);
            spec.kind = GetObjectTypeFromText(at(2));
            spec.state = at(3) == QLatin1String("VALID") ? oswjNormal : oswjInvalid;
            spec.caption = ownerPrefixedWhenNotCurrent(at(0), at(1));
            break;
        }
        case wjTablesForTablespace: ownerAndName(wjTable); break;
        case wjIndexesForTablespace: ownerAndName(wjIndex); break;
        case wjClustersForTablespace: ownerAndName(wjCluster); break;
        case wjUserDefined: {
            d.ObjectOwner = rows.text(row, QStringLiteral("OWNER"));
            d.ObjectName = rows.text(row, QStringLiteral("OBJECT_NAME"));
            spec.kind = GetObjectTypeFromText(rows.text(row, QStringLiteral("OBJECT_TYPE")));
            spec.state = stateFromStatus(rows.text(row, QStringLiteral("STATUS")));
            spec.caption = ownerPrefixedWhenNotCurrent(d.ObjectOwner, d.ObjectName);
            break;
        }
        default: continue;
        }
        specs.append(spec);
    }
    return specs;
}

QList<NodeSpec> FolderLoaders::fixedChildren(const LoadTarget &target) const
{
    const auto folders = [](std::initializer_list<std::pair<const char *, TObjectTypeWj>> list) {
        QList<NodeSpec> specs;
        for (const auto &[caption, kind] : list)
            specs.append(folderNode(QString::fromLatin1(caption), kind));
        return specs;
    };
    switch (target.node.ObjectType) {
    case wjTable:
        return folders({{"Columns", wjColumns},
                        {"Primary key", wjPrimaryKeyForObject},
                        {"Unique key", wjUniqueKeysForObject},
                        {"Foreign key", wjForeignKeysForObject},
                        {"Check constraints", wjChecksForObject},
                        {"Indexes", wjIndexesForObject},
                        {"Triggers", wjTriggersForObject},
                        {"Synonyms", wjSynonymsForObject},
                        {"Foreign key references", wjForeignKeyReferences},
                        {"Referenced by", wjReferencedBy},
                        {"Granted to users", wjGrantedToUsers},
                        {"Granted to roles", wjGrantedToRoles}});
    case wjView:
        return folders({{"Columns", wjColumns},
                        {"Synonyms", wjSynonymsForObject},
                        {"Triggers", wjTriggersForObject},
                        {"References", wjReferences},
                        {"Referenced by", wjReferencedBy},
                        {"Granted to users", wjGrantedToUsers},
                        {"Granted to roles", wjGrantedToRoles}});
    case wjPackage: {
        QList<NodeSpec> specs;
        for (const auto &[caption, kind] : {std::pair{"Head", wjPackage_Header}, std::pair{"Body", wjPackage_Body}}) {
            NodeSpec part = folderNode(QString::fromLatin1(caption), kind);
            part.data.Assign(target.node);
            part.data.ObjectType = kind;
            part.data.bRefreshed = false;
            specs.append(part);
        }
        return specs
               + folders({{"Synonyms", wjSynonymsForObject}, {"References", wjReferences},
                          {"Referenced by", wjReferencedBy}});
    }
    case wjSequence:
        return folders({{"Synonyms", wjSynonymsForObject},
                        {"Referenced by", wjReferencedBy},
                        {"Granted to users", wjGrantedToUsers},
                        {"Granted to roles", wjGrantedToRoles}});
    case wjFunction:
    case wjProcedure:
        return folders({{"Synonyms", wjSynonymsForObject},
                        {"References", wjReferences},
                        {"Referenced by", wjReferencedBy},
                        {"Granted to users", wjGrantedToUsers},
                        {"Granted to roles", wjGrantedToRoles}});
    case wjTrigger:
    case wjType_Body: return folders({{"References", wjReferences}});
    case wjTablespace:
        return folders({{"Tables", wjTablesForTablespace},
                        {"Indexes", wjIndexesForTablespace},
                        {"Clusters", wjClustersForTablespace}});
    case wjDirectory: return folders({{"Granted to users", wjGrantedToUsers}, {"Granted to roles", wjGrantedToRoles}});
    case wjType:
        return folders({{"References", wjReferences},
                        {"Referenced by", wjReferencedBy},
                        {"Synonyms", wjSynonymsForObject},
                        {"Granted to users", wjGrantedToUsers},
                        {"Granted to roles", wjGrantedToRoles}});
    case wjDBMS_Scheduler:
        return folders({{"Chains", wjChains},
                        {"Jobs", wjJobs},
                        {"Job classes", wjJob_Classes},
                        {"Programs", wjPrograms},
                        {"Schedules", wjSchedules},
                        {"Windows", wjWindows},
                        {"Windows groups", wjWindows_Groups}});
    case wjDatabase_Link: {
        QList<NodeSpec> specs;
        for (const BrowserFolder &row : m_context.folders) {
            if (!row.visible)
                continue;
            const TObjectTypeWj kind = row.id < 1 ? wjUserDefined : GetObjectTypeFromText(row.originalName);
            if (kind == wjDBMS_Scheduler || kind == wjRecent_Objects || kind == wjRecycle_Bin)
                continue;
            NodeSpec spec = folderNode(row.name, kind);
            spec.data.ObjectDBLink = QLatin1Char('@') + target.node.ObjectName;
            spec.data.IDUserDefined = row.id < 1 ? row.id : 0;
            spec.imageIndex = row.imageIndex;
            specs.append(spec);
        }
        return specs;
    }
    case wjUser: {
        static const QStringList userObjListStrArr = {
            QStringLiteral("Constraints"), QStringLiteral("Database links"), QStringLiteral("DBMS_Scheduler"),
            QStringLiteral("DBMS_Jobs"), QStringLiteral("Functions"), QStringLiteral("Indexes"),
            QStringLiteral("Java classes"), QStringLiteral("Java sources"), QStringLiteral("Libraries"),
            QStringLiteral("Materialized views"), QStringLiteral("Packages"), QStringLiteral("Procedures"),
            QStringLiteral("Sequences"), QStringLiteral("Synonyms"), QStringLiteral("Tables"),
            QStringLiteral("Triggers"), QStringLiteral("Types"), QStringLiteral("Views")};
        QList<NodeSpec> specs;
        for (const BrowserFolder &row : m_context.folders) {
            if (row.visible && row.id >= 1 && userObjListStrArr.contains(row.originalName, Qt::CaseInsensitive))
                specs.append(folderNode(row.name, GetObjectTypeFromText(row.originalName)));
        }
        return specs;
    }
    default: return {};
    }
}
