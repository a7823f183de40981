#include "editors/ddl/TableAlterScript.h"

#include "core/errors/Error.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/TableCreateScript.h"
#include "editors/ddl/TableDef.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace TableScriptParts {
namespace {

const QString kUnlimitedMaxExtents = QStringLiteral("2147483645");

template<class Row, class Key>
const Row *findRow(const QList<Row> &rows, const QString &value, Key key)
{
    for (const Row &row : rows) {
        if (!value.isEmpty() && key(row).compare(value, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

const TableKey *findKey(const QList<TableKey> &keys, const QString &name)
{
    return findRow(keys, name, [](const TableKey &key) { return key.name; });
}

// Whether two constraints differ in being deferrable or initially deferred; an empty state is the default.
bool deferringChanged(const TableConstraint &a, const TableConstraint &b)
{
    return (a.deferrable == u"DEFERRABLE") != (b.deferrable == u"DEFERRABLE") || (a.deferred == u"DEFERRED") != (b.deferred == u"DEFERRED");
}

bool deleteRuleChanged(const TableKey &a, const TableKey &b)
{
    const auto rule = [](const QString &text) { return text.isEmpty() ? QStringLiteral("NO ACTION") : text; };
    return rule(a.deleteRule) != rule(b.deleteRule);
}

// Rows by a name, case ignored, for lookups in loops over long lists (thousands of partitions).
template<class Row>
class RowLookup
{
public:
    template<class Key>
    RowLookup(const QList<Row> &rows, Key key)
    {
        m_rows.reserve(rows.size());
        for (const Row &row : rows) {
            const QString name = key(row).toUpper();
            if (!name.isEmpty() && !m_rows.contains(name))
                m_rows.insert(name, &row);
        }
    }

    const Row *find(const QString &name) const { return name.isEmpty() ? nullptr : m_rows.value(name.toUpper()); }

private:
    QHash<QString, const Row *> m_rows;
};

bool keyChanged(const TableKey &loaded, const TableKey &edited)
{
    return loaded.type != edited.type || loaded.columns != edited.columns || loaded.refColumns != edited.refColumns
           || loaded.rTable != edited.rTable || (loaded.type == u"R" && deleteRuleChanged(loaded, edited))
           || deferringChanged(loaded, edited);
}

qsizetype columnCount(const QString &columns)
{
    return columns.trimmed().isEmpty() ? 0 : columns.split(u',').size();
}

DdlStatement statement(QStringList lines)
{
    return {std::move(lines), DdlStatement::End::Ddl};
}

DdlStatement commentLine(const QString &text)
{
    return {{QStringLiteral("-- ") + text}, DdlStatement::End::None};
}

DdlBlock block(const char *comment, QList<DdlStatement> statements = {})
{
    DdlBlock b{QString::fromLatin1(comment), std::move(statements)};
    b.blankAfter = true;
    return b;
}

// The key changes of one script: which loaded keys go, which edited keys come, and the keys that
// reference a key that goes, which must go first and come back after it.
class KeyChanges
{
public:
    KeyChanges(const TableDef &loaded, const TableDef &edited) : m_loaded(loaded), m_edited(edited)
    {
        QSet<QString> droppedReferenced;
        for (const TableKey &key : loaded.keys) {
            const TableKey *now = findKey(edited.keys, key.name);
            if (!now || keyChanged(key, *now)) {
                m_dropped.insert(key.name.toUpper());
                if (key.type == u"P" || key.type == u"U")
                    droppedReferenced.insert(DeleteKavichki(key.name));
            }
        }
        // The table's own foreign keys on a key that goes follow it out and back in.
        for (const TableKey &key : loaded.keys) {
            if (key.type == u"R" && DeleteKavichki(loaded.owner) == key.rOwner && droppedReferenced.contains(key.rConstraintName)
                && findKey(edited.keys, key.name))
                m_dropped.insert(key.name.toUpper());
        }
        for (const ReferencingKey &key : loaded.referencingKeys) {
            if (droppedReferenced.contains(DeleteKavichki(key.referencedKey)))
                m_others.append(key);
        }
    }

    bool dropped(const TableKey &key) const { return m_dropped.contains(key.name.toUpper()); }

    // The loaded keys that go, foreign keys first, so that no key goes while another references it.
    QList<TableKey> drops() const
    {
        QList<TableKey> keys;
        for (const TableKey &key : m_loaded.keys) {
            if (dropped(key))
                (key.type == u"R" ? keys.prepend(key) : keys.append(key));
        }
        return keys;
    }

    // The edited keys that come, primary and unique keys first; a foreign key that followed its
    // referenced key out references that key's new columns.
    QList<TableKey> adds() const
    {
        QList<TableKey> keys;
        for (const TableKey &key : m_edited.keys) {
            const TableKey *was = findKey(m_loaded.keys, key.name);
            if (was && !dropped(*was))
                continue;
            TableKey added = key;
            if (was && !keyChanged(*was, key) && key.type == u"R")
                added.refColumns = newColumnsOf(key.rConstraintName, key.refColumns);
            (added.type == u"R" ? keys.append(added) : keys.prepend(added));
        }
        return keys;
    }

    const QList<ReferencingKey> &others() const { return m_others; }

    // The columns the referenced key has now.
    QString newColumnsOf(const QString &storedKeyName, const QString &fallback) const
    {
        const TableKey *now = findKey(m_edited.keys, GetEngName(storedKeyName));
        return now ? now->columns : fallback;
    }

private:
    const TableDef &m_loaded;
    const TableDef &m_edited;
    QSet<QString> m_dropped; // upper-case written names
    QList<ReferencingKey> m_others;
};

} // namespace

IndexChangeBlocks IndexChanges(const TableDef &loaded, const TableDef &edited, const DdlContext &context)
{
    const RowLookup<TableIndex> editedIndexes(edited.indexes, [](const TableIndex &i) { return i.oldName; });
    const RowLookup<TableIndex> loadedIndexes(loaded.indexes, [](const TableIndex &i) { return i.oldName; });
    const auto indexName = [&context](const TableIndex &index) { return context.fullName(index.owner, GetEngNameIgnoreCase(index.name)); };
    IndexChangeBlocks blocks{block("Drop indexes"), block("Add indexes"), block("Modify indexes")};
    for (const TableIndex &index : loaded.indexes) {
        if (!editedIndexes.find(index.oldName))
            blocks.drops.statements << statement({QStringLiteral("drop index ") + indexName(index)});
    }
    for (const TableIndex &index : edited.indexes) {
        if (loadedIndexes.find(index.oldName))
            continue;
        if (const std::optional<DdlStatement> create = GetAddIndexScript(edited, index, context))
            blocks.adds.statements << *create;
    }
    for (const TableIndex &was : loaded.indexes) {
        const TableIndex *index = editedIndexes.find(was.oldName);
        if (!index)
            continue;
        const bool sameStructure = was.owner == index->owner && was.type == index->type
                                   && was.columns.toUpper() == index->columns.toUpper() && was.partitioned == index->partitioned;
        if (!sameStructure) {
            blocks.modifies.statements << statement({QStringLiteral("drop index ") + indexName(was)});
            if (const std::optional<DdlStatement> create = GetAddIndexScript(edited, *index, context))
                blocks.modifies.statements << *create;
            continue;
        }
        if (index->name != was.name)
            blocks.modifies.statements << statement({QStringLiteral("alter index ") + indexName(was) + QStringLiteral(" rename to ")
                                                     + GetEngNameIgnoreCase(index->name)});
        if ((index->compression == u"ENABLED") != (was.compression == u"ENABLED") || index->prefixLength != was.prefixLength) {
            QString prefix = index->prefixLength;
            while (prefix.endsWith(u' '))
                prefix.chop(1);
            blocks.modifies.statements << statement({QStringLiteral("alter index ") + indexName(*index) + QStringLiteral(" rebuild ")
                                                     + (index->compression != u"ENABLED" ? QStringLiteral("nocompress")
                                                                                         : QString(QStringLiteral("compress ") + prefix).trimmed())});
        }
    }
    return blocks;
}

namespace {

class AlterWriter
{
public:
    AlterWriter(const TableDef &loaded, const TableDef &edited, const DdlContext &context)
        : m_loaded(loaded), m_edited(edited), m_context(context), m_keys(loaded, edited),
          m_table(context.fullName(edited.owner, edited.name)), m_ownedTable(edited.owner + u'.' + edited.name),
          m_loadedColumns(loaded.columns, [](const TableColumn &c) { return c.name; }),
          m_editedColumns(edited.columns, [](const TableColumn &c) { return c.oldName; }),
          m_indexChanges(IndexChanges(loaded, edited, context)),
          m_loadedPartitions(loaded.partitions, [](const TablePartition &p) { return p.name; }),
          m_editedPartitions(edited.partitions, [](const TablePartition &p) { return p.oldName; }),
          m_loadedSubpartitions(loaded.subpartitions, [](const TableSubpartition &p) { return p.name; }),
          m_editedSubpartitions(edited.subpartitions, [](const TableSubpartition &p) { return p.oldName; })
    {
    }

    QList<DdlBlock> script()
    {
        triggers();
        dropPartitions();
        dropKeys();
        dropChecks();
        dropIndexes();
        dropColumns();
        privileges();
        renamePartitions();
        columns();
        addPartitions();
        addKeys();
        modifyKeys();
        checks();
        addIndexes();
        modifyIndexes();
        attributes();
        externalProperties();
        tableComment();
        return m_script;
    }

private:
    void append(const DdlBlock &b)
    {
        if (!b.statements.isEmpty())
            m_script.append(b);
    }

    QString alterTable() const { return QStringLiteral("alter table ") + m_table; }

    void triggers()
    {
        for (const DdlBlock &b : TriggerChanges(m_loaded.triggers, m_edited.triggers, m_context))
            append(b);
    }

    void dropPartitions()
    {
        DdlBlock drops = block("Drop partitions");
        for (const TablePartition &part : m_loaded.partitions) {
            if (!m_editedPartitions.find(part.oldName))
                drops.statements << statement({alterTable(), QStringLiteral("  drop partition ") + AnsiUpperCaseForObjNameIgnoreCase(part.oldName)});
        }
        for (const TableSubpartition &sub : m_loaded.subpartitions) {
            if (!m_editedSubpartitions.find(sub.oldName))
                drops.statements << statement({alterTable(), QStringLiteral("  drop subpartition ") + AnsiUpperCaseForObjNameIgnoreCase(sub.oldName)});
        }
        append(drops);
    }

    void dropKeys()
    {
        DdlBlock drops = block("Drop primary, unique, foreign key constraints");
        for (const ReferencingKey &key : m_keys.others())
            drops.statements << statement({QStringLiteral("alter table ") + key.owner + u'.' + key.table,
                                           QStringLiteral("  drop constraint ") + key.name});
        for (const TableKey &key : m_keys.drops())
            drops.statements << statement({alterTable(), QStringLiteral("  drop constraint ") + AnsiUpperCaseForObjNameIgnoreCase(key.name)});
        append(drops);
    }

    void dropChecks()
    {
        DdlBlock drops = block("Drop check constraints ");
        for (const TableCheck &check : m_loaded.checks) {
            if (!findRow(m_edited.checks, check.name, [](const TableCheck &c) { return c.name; }))
                drops.statements << statement({QStringLiteral("alter table ") + m_ownedTable + QStringLiteral(" drop constraint ")
                                               + AnsiUpperCaseForObjNameIgnoreCase(check.name)});
        }
        append(drops);
    }

    void dropIndexes() { append(m_indexChanges.drops); }

    void dropColumns()
    {
        DdlBlock drops = block("Drop columns");
        for (const TableColumn &column : m_loaded.columns) {
            if (!m_editedColumns.find(column.name))
                drops.statements << statement({alterTable() + QStringLiteral(" drop column ") + column.name});
        }
        append(drops);
    }

    void privileges() { append(PrivilegeChanges(m_loaded.privileges, m_edited.privileges, m_ownedTable)); }

    void renamePartitions()
    {
        DdlBlock renames = block("Rename partitions");
        for (const TableSubpartition &sub : m_edited.subpartitions) {
            const TableSubpartition *was = m_loadedSubpartitions.find(sub.oldName);
            if (was && was->name != sub.name)
                renames.statements << statement({alterTable(), QStringLiteral("  rename subpartition ") + AnsiUpperCaseForObjNameIgnoreCase(sub.oldName)
                                                                   + QStringLiteral(" to ") + AnsiUpperCaseForObjNameIgnoreCase(sub.name)});
        }
        for (const TablePartition &part : m_edited.partitions) {
            const TablePartition *was = m_loadedPartitions.find(part.oldName);
            if (was && was->name != part.name)
                renames.statements << statement({alterTable(), QStringLiteral("  rename partition ") + AnsiUpperCaseForObjNameIgnoreCase(part.oldName)
                                                                   + QStringLiteral(" to ") + AnsiUpperCaseForObjNameIgnoreCase(part.name)});
        }
        append(renames);
    }

    // A column named as the grid holds it; a typed name that cannot stand so is written quoted.
    static QString asItStands(const QString &name)
    {
        const QString typed = name.trimmed();
        if (CheckNameForEngValidIgnoreCase(typed))
            return typed;
        const QString written = TypedObjectName(typed, false);
        return written.isEmpty() ? ALC(typed) : written;
    }

    static QString withoutBlanks(QString text)
    {
        return text.remove(u' ').toUpper();
    }

    void modifyColumn(const TableColumn &was, const TableColumn &column, DdlBlock &modifies) const
    {
        const QString modify = alterTable() + QStringLiteral(" modify ") + asItStands(column.name);
        if (column.isVirtual()) {
            if (was.dataDefault != column.dataDefault)
                modifies.statements << statement({modify + QStringLiteral(" as (") + column.dataDefault + u')'});
            return;
        }
        if (withoutBlanks(was.type) != withoutBlanks(column.type))
            modifies.statements << statement({modify + u' ' + column.type});
        if ((was.nullable == u"N") != (column.nullable == u"N"))
            modifies.statements << statement({modify + (column.nullable == u"N" ? QStringLiteral(" not null") : QStringLiteral(" null"))});
        // An identity column's default is its system sequence: never written as a default.
        if (was.isIdentity() || column.isIdentity())
            return;
        if (was.dataDefault != column.dataDefault || (was.defaultOnNull == u"YES") != (column.defaultOnNull == u"YES"))
            modifies.statements << statement(
                {modify + QStringLiteral(" default ")
                 + (column.dataDefault.isEmpty()
                        ? QStringLiteral("null")
                        : (column.defaultOnNull == u"YES" ? QStringLiteral("on null ") : QString()) + defaultText(column))});
    }

    void columns()
    {
        DdlBlock renames = block("Rename columns");
        DdlBlock modifies = block("Modify columns");
        DdlBlock adds = block("Add columns");
        DdlBlock comments = block("Add comments to the columns");
        for (const TableColumn &column : m_edited.columns) {
            if (!column.oldName.isEmpty() && column.name.compare(column.oldName, Qt::CaseInsensitive) != 0)
                renames.statements << statement({alterTable() + QStringLiteral(" rename column ") + ALC(column.oldName) + QStringLiteral(" to ")
                                                 + ALC(column.name)});
            const TableColumn *was = m_loadedColumns.find(column.oldName);
            if (!was)
                adds.statements << statement({alterTable() + QStringLiteral(" add ") + ALC(column.name) + u' ' + columnDefinition(column)});
            if (was ? was->comments != column.comments : !column.comments.isEmpty())
                comments.statements << statement({QStringLiteral("comment on column ") + m_table + u'.' + asItStands(column.name),
                                                  QStringLiteral("  is ") + literal(column.comments)});
            if (was)
                modifyColumn(*was, column, modifies);
        }
        append(renames);
        append(modifies);
        append(adds);
        append(comments);
    }

    void addPartitions()
    {
        DdlBlock adds = block("Add new partitions");
        const TablePartitioning &p = m_edited.partitioning;
        for (const TablePartition &part : m_edited.partitions) {
            if (m_loadedPartitions.find(part.oldName))
                continue;
            QString line = QStringLiteral("  add partition ") + AnsiUpperCaseForObjNameIgnoreCase(part.name);
            if (p.partitionValuesShown())
                line += u' ' + partitionValues(p.type, part.highValue);
            adds.statements << statement({alterTable(), line});
        }
        for (const TableSubpartition &sub : m_edited.subpartitions) {
            if (m_loadedSubpartitions.find(sub.oldName))
                continue;
            QString line = QStringLiteral("    add subpartition ") + AnsiUpperCaseForObjNameIgnoreCase(sub.name);
            if (p.subpartitionValuesShown() && !sub.highValue.isEmpty())
                line += u' ' + partitionValues(p.subType.isEmpty() ? QStringLiteral("Range") : p.subType, sub.highValue);
            if (!sub.tablespace.isEmpty())
                line += QStringLiteral(" tablespace ") + sub.tablespace;
            adds.statements << statement(
                {alterTable(), QStringLiteral("  modify partition ") + AnsiUpperCaseForObjNameIgnoreCase(sub.partitionName), line});
        }
        append(adds);
    }

    void addKeys()
    {
        DdlBlock adds = block("Add primary, unique, foreign key constraints");
        for (const TableKey &key : m_keys.adds())
            adds.statements << addKey(m_table, key, m_context, false);
        for (const ReferencingKey &key : m_keys.others()) {
            TableKey back;
            back.name = key.name;
            back.type = QStringLiteral("R");
            back.columns = key.columns;
            back.rTable = m_table;
            back.refColumns = m_keys.newColumnsOf(DeleteKavichki(key.referencedKey), QString());
            back.deleteRule = key.deleteRule;
            back.deferrable = key.deferrable;
            back.deferred = key.deferred;
            back.status = key.status;
            adds.statements << addKey(key.owner + u'.' + key.table, back, m_context, false);
        }
        append(adds);
    }

    void modifyKeys()
    {
        DdlBlock modifies = block("Enable/Disable primary, unique, foreign key constraints");
        for (const TableKey &key : m_edited.keys) {
            const TableKey *was = findKey(m_loaded.keys, key.name);
            if (!was || was->type != key.type || was->refColumns != key.refColumns || (key.type == u"R" && deleteRuleChanged(*was, key))
                || deferringChanged(*was, key) || was->status == key.status)
                continue;
            modifies.statements << statement({alterTable(), QStringLiteral("  ") + (key.status == u"ENABLED" ? QStringLiteral("enable") : QStringLiteral("disable"))
                                                                + QStringLiteral(" constraint ") + AnsiUpperCaseForObjNameIgnoreCase(key.name)});
        }
        append(modifies);
    }

    void checks()
    {
        DdlBlock modifies = block("Modify checks");
        DdlBlock adds = block("Add checks");
        DdlBlock states = block("Enable/Disable check constraints ");
        for (const TableCheck &check : m_edited.checks) {
            const TableCheck *was = findRow(m_loaded.checks, check.name, [](const TableCheck &c) { return c.name; });
            QStringList body = addCheck(m_table, check);
            if (!was) {
                if (check.status == u"DISABLED")
                    body.last() += QStringLiteral(" disable");
                adds.statements << statement(body);
            } else if (was->searchCondition != check.searchCondition || deferringChanged(*was, check)) {
                modifies.statements << statement({alterTable() + QStringLiteral(" drop constraint ") + AnsiUpperCaseForObjNameIgnoreCase(was->name)});
                if (check.status == u"DISABLED")
                    body << QStringLiteral("  disable");
                modifies.statements << statement(body);
            } else if (was->status != check.status) {
                states.statements << statement({alterTable(), QStringLiteral("  ") + (check.status == u"DISABLED" ? QStringLiteral("disable") : QStringLiteral("enable"))
                                                                  + QStringLiteral(" constraint ") + AnsiUpperCaseForObjNameIgnoreCase(check.name)});
            }
        }
        append(modifies);
        append(adds);
        append(states);
    }

    void addIndexes() { append(m_indexChanges.adds); }

    void modifyIndexes() { append(m_indexChanges.modifies); }

    QString info(const char *field) const
    {
        return m_loaded.tableInfo.value(QLatin1StringView(field)).toString();
    }

    QStringList storageChanges() const
    {
        const TableAttributes &a = m_edited.attributes;
        QStringList lines;
        if (!a.nextExtent.value.isEmpty() && QString::number(StrToBytes(a.nextExtent.value, a.nextExtent.unit)) != info("NEXT_EXTENT"))
            lines << QStringLiteral("    next ") + GetExtendWord(a.nextExtent.value, a.nextExtent.unit);
        if (a.pctIncrease != info("PCT_INCREASE"))
            lines << QStringLiteral("    pctincrease ") + a.pctIncrease;
        if (a.maxExtentUnlimited && info("MAX_EXTENTS") != kUnlimitedMaxExtents)
            lines << QStringLiteral("    maxextents unlimited");
        else if (!a.maxExtentUnlimited && !a.maxExtent.isEmpty() && a.maxExtent != info("MAX_EXTENTS"))
            lines << QStringLiteral("    maxextents ") + a.maxExtent;
        const std::pair<const char *, QString> pools[] = {{"BUFFER_POOL", a.bufferPool}, {"FLASH_CACHE", a.flashCache},
                                                          {"CELL_FLASH_CACHE", a.cellFlashCache}};
        for (const auto &[field, box] : pools) {
            if (!info(field).isEmpty() && info(field).compare(box, Qt::CaseInsensitive) != 0)
                lines << QStringLiteral("    ") + QString::fromLatin1(field).toLower() + u' ' + box.toUpper();
        }
        return lines;
    }

    QStringList attributeChanges() const
    {
        const TableAttributes &a = m_edited.attributes;
        QStringList lines;
        const std::pair<const char *, QString> percentages[] = {
            {"PCT_FREE", a.pctFree}, {"PCT_USED", a.pctUsed}, {"INI_TRANS", a.iniTrans}, {"MAX_TRANS", a.maxTrans}};
        for (const auto &[field, value] : percentages) {
            if (value != info(field))
                lines << QStringLiteral("  ") + QString::fromLatin1(field).remove(u'_').toLower() + u' ' + value;
        }
        const auto flag = [&lines](bool now, bool was, const char *on, const char *off) {
            if (now && !was)
                lines << QLatin1StringView(on);
            else if (!now && was)
                lines << QLatin1StringView(off);
        };
        flag(a.logging, info("LOGGING") == u"YES", "  logging", "  nologging");
        // A server whose dictionary names no compression takes no compression clause.
        if (a.compressEnabled && !info("COMPRESSION").isEmpty()) {
            const bool wasCompressed = info("COMPRESSION").trimmed() != u"DISABLED";
            if (a.compress && (!wasCompressed || info("COMPRESS_FOR").compare(a.compressFor, Qt::CaseInsensitive) != 0))
                lines << compressionLine(a);
            else if (!a.compress && wasCompressed)
                lines << QStringLiteral("  nocompress");
        }
        flag(a.cache, info("CACHE").trimmed() == u"Y", "  cache", "  nocache");
        if (!info("RESULT_CACHE").isEmpty() && info("RESULT_CACHE").compare(a.resultCache, Qt::CaseInsensitive) != 0)
            lines << QStringLiteral("  result_cache (mode ") + a.resultCache.toUpper() + u')';
        flag(a.readOnly, info("READ_ONLY") == u"YES", "  read only", "  read write");
        flag(a.monitoring, info("MONITORING") == u"YES", "  monitoring", "  nomonitoring");
        flag(a.rowMovement, info("ROW_MOVEMENT") != u"DISABLED", "  enable row movement", "  disable row movement");
        const QString degree = info("DEGREE").trimmed();
        const QString instances = info("INSTANCES").trimmed();
        if (a.parallel && (degree != a.degree || instances != a.instances)) {
            lines << QStringLiteral("  parallel");
            if (!a.degree.isEmpty() || !a.instances.isEmpty()) {
                lines << QStringLiteral("  (");
                if (!a.degree.isEmpty())
                    lines << QStringLiteral("    degree ") + a.degree;
                if (!a.instances.isEmpty())
                    lines << QStringLiteral("    instances ") + a.instances;
                lines << QStringLiteral("  )");
            }
        } else if (!a.parallel && !info("DEGREE").isEmpty() && (degree != u"1" || instances != u"1")) {
            lines << QStringLiteral("  noparallel");
        }
        return lines;
    }

    void attributes()
    {
        if (m_loaded.tableInfo.isEmpty())
            return;
        const QString alter = QStringLiteral("alter table ") + m_ownedTable;
        const QStringList storage = storageChanges();
        if (!storage.isEmpty())
            append({QStringLiteral("Alter table"),
                    {statement(QStringList{alter, QStringLiteral("  storage"), QStringLiteral("  (")} + storage + QStringList{QStringLiteral("  )")})}});
        const QStringList changes = attributeChanges();
        if (!changes.isEmpty())
            append(block("Alter table", {statement(QStringList{alter} + changes)}));
    }

    void externalProperties()
    {
        if (m_loaded.tableInfo.isEmpty() || m_edited.attributes.organization != TableOrganization::External)
            return;
        const ExternalProperties &e = m_edited.external;
        const auto external = [this](const char *field) { return m_loaded.externalInfo.value(QLatin1StringView(field)).toString(); };
        QStringList lines;
        const QString directory = QString(e.defaultDirectory).remove(QRegularExpression(QStringLiteral("\\s+$")));
        if (!directory.isEmpty() && directory.compare(external("DEFAULT_DIRECTORY_NAME"), Qt::CaseInsensitive) != 0)
            lines << QStringLiteral("  default directory ") + directory;
        if (!e.accessParameters.trimmed().isEmpty()
            && e.accessParameters.trimmed().compare(external("ACCESS_PARAMETERS").trimmed(), Qt::CaseInsensitive) != 0)
            lines << QStringLiteral("  access parameters") << QStringLiteral("  (") << accessParameterLines(e.accessParameters) << QStringLiteral("  )");
        if (!m_edited.locations.isEmpty() && locationsChanged())
            lines << QStringLiteral("  location (") + locationList(m_edited.locations) + u')';
        if (e.rejectUnlimited && external("REJECT_LIMIT") != u"UNLIMITED")
            lines << QStringLiteral("  reject limit UNLIMITED");
        else if (!e.rejectUnlimited && e.rejectLimit != external("REJECT_LIMIT"))
            lines << QStringLiteral("  reject limit ") + e.rejectLimit;
        if (!e.projectColumn.trimmed().isEmpty() && e.projectColumn.trimmed().compare(external("PROPERTY"), Qt::CaseInsensitive) != 0)
            lines << QStringLiteral("  project column ") + e.projectColumn.trimmed().toLower();
        if (!lines.isEmpty())
            append(block("Alter table", {statement(QStringList{QStringLiteral("alter table ") + m_ownedTable} + lines)}));
    }

    bool locationsChanged() const
    {
        if (m_loaded.locations.size() != m_edited.locations.size())
            return true;
        for (qsizetype i = 0; i < m_edited.locations.size(); ++i) {
            if (m_edited.locations.at(i).directory.compare(m_loaded.locations.at(i).directory, Qt::CaseInsensitive) != 0
                || m_edited.locations.at(i).location.compare(m_loaded.locations.at(i).location, Qt::CaseInsensitive) != 0)
                return true;
        }
        return false;
    }

    void tableComment()
    {
        if (m_edited.comment == m_loaded.comment)
            return;
        DdlBlock b = block("Modify table comment",
                           {statement({QStringLiteral("comment on table ") + m_ownedTable + QStringLiteral(" is ") + literal(m_edited.comment)})});
        b.blankBefore = true;
        append(b);
    }

    const TableDef &m_loaded;
    const TableDef &m_edited;
    const DdlContext &m_context;
    KeyChanges m_keys;
    QString m_table;      // as most statements name it
    QString m_ownedTable; // always with its owner
    // Loaded rows by their name, edited rows by their loaded name.
    RowLookup<TableColumn> m_loadedColumns;
    RowLookup<TableColumn> m_editedColumns;
    IndexChangeBlocks m_indexChanges;
    RowLookup<TablePartition> m_loadedPartitions;
    RowLookup<TablePartition> m_editedPartitions;
    RowLookup<TableSubpartition> m_loadedSubpartitions;
    RowLookup<TableSubpartition> m_editedSubpartitions;
    QList<DdlBlock> m_script;
};

} // namespace

QList<DdlBlock> TriggerChanges(const QList<TableTriggerRow> &loaded, const QList<TableTriggerRow> &edited,
                               const DdlContext &context)
{
    DdlBlock drops = block("Drop triggers");
    for (const TableTriggerRow &trigger : loaded) {
        if (!findRow(edited, trigger.name, [](const TableTriggerRow &t) { return t.name; }))
            drops.statements << statement({QStringLiteral("drop trigger ") + context.fullName(trigger.owner, GetEngNameIgnoreCase(trigger.name))});
    }
    DdlBlock modifies = block("Modify triggers");
    for (const TableTriggerRow &trigger : edited) {
        const TableTriggerRow *was = nullptr;
        for (const TableTriggerRow &old : loaded) {
            if (old.owner.compare(trigger.owner, Qt::CaseInsensitive) == 0 && old.name.compare(trigger.name, Qt::CaseInsensitive) == 0)
                was = &old;
        }
        if (was && was->status != trigger.status)
            modifies.statements << statement({QStringLiteral("alter trigger ") + context.fullName(trigger.owner, trigger.name) + u' '
                                              + trigger.status.toLower().chopped(1)});
    }
    return {drops, modifies};
}

DdlBlock PrivilegeChanges(const QList<TablePrivilege> &loaded, const QList<TablePrivilege> &edited, const QString &ownedObject)
{
    const auto grant = [&ownedObject](const QString &privilege, const QString &grantee, const QString &cell) {
        return statement({QStringLiteral("grant ") + privilege + QStringLiteral(" on ") + ownedObject + QStringLiteral(" to ") + grantee
                          + (cell == u"GRANTABLE" ? QStringLiteral(" with grant option") : QString())});
    };
    const auto revoke = [&ownedObject](const QString &privilege, const QString &grantee) {
        return statement({QStringLiteral("revoke ") + privilege + QStringLiteral(" on ") + ownedObject + QStringLiteral(" from ") + grantee});
    };
    DdlBlock b{QStringLiteral("Grant/Revoke object privileges"), {}};
    b.blankBefore = true;
    const auto &names = TablePrivilege::names();
    const auto byGrantee = [](const TablePrivilege &p) { return p.grantee; };
    for (const TablePrivilege &was : loaded) {
        if (findRow(edited, was.grantee, byGrantee))
            continue;
        for (std::size_t cell = 0; cell < names.size(); ++cell) {
            if (!was.cells.at(cell).isEmpty())
                b.statements << revoke(names.at(cell).toLower(), AnsiUpperCaseForObjNameIgnoreCase(was.grantee));
        }
    }
    // New grantees first, then the changes of the others.
    QList<const TablePrivilege *> granted;
    for (const bool isNew : {true, false})
        for (const TablePrivilege &now : edited)
            if ((findRow(loaded, now.grantee, byGrantee) == nullptr) == isNew)
                granted << &now;
    for (const TablePrivilege *edit : std::as_const(granted)) {
        const TablePrivilege &now = *edit;
        const TablePrivilege *was = findRow(loaded, now.grantee, byGrantee);
        const QString grantee = AnsiUpperCaseForObjNameIgnoreCase(now.grantee);
        for (std::size_t cell = 0; cell < names.size(); ++cell) {
            const QString &value = now.cells.at(cell);
            const QString old = was ? was->cells.at(cell) : QString();
            const QString privilege = names.at(cell).toLower();
            if (value == old)
                continue;
            if (value.isEmpty())
                b.statements << revoke(privilege, grantee);
            else if (old == u"GRANTABLE" && value == u"YES")
                // A grant does not take the grant option away; only revoking the privilege would.
                b.statements << commentLine(privilege + QStringLiteral(" stays grantable by ") + grantee
                                            + QStringLiteral(": revoke it and grant it again to take the grant option away"));
            else
                b.statements << grant(privilege, grantee, value);
        }
    }
    return b;
}

} // namespace TableScriptParts

QString TableChangeProblem(const TableDef &loaded, const TableDef &edited)
{
    using namespace TableScriptParts;
    QStringList problems;
    for (const TableKey &key : loaded.keys) {
        if (key.type != u"P" && key.type != u"U")
            continue;
        const TableKey *now = findKey(edited.keys, key.name);
        if (now && !keyChanged(key, *now))
            continue;
        // A referencing key comes back only onto as many columns as it has.
        const qsizetype newCount = now ? columnCount(now->columns) : -1;
        QStringList stranded;
        for (const ReferencingKey &other : loaded.referencingKeys) {
            if (DeleteKavichki(other.referencedKey) == DeleteKavichki(key.name) && columnCount(other.columns) != newCount)
                stranded << other.owner + u'.' + other.table + u'.' + other.name;
        }
        for (const TableKey &own : loaded.keys) {
            const TableKey *kept = own.type == u"R" ? findKey(edited.keys, own.name) : nullptr;
            if (kept && own.rOwner == DeleteKavichki(loaded.owner) && own.rConstraintName == DeleteKavichki(key.name)
                && columnCount(kept->columns) != newCount)
                stranded << own.name;
        }
        if (stranded.isEmpty())
            continue;
        problems << (now ? QStringLiteral("Key %1 is referenced by %2, which cannot be added back to its new columns: change those keys first.")
                         : QStringLiteral("Key %1 is referenced by %2: drop those keys first or keep the key."))
                            .arg(key.name, stranded.join(QStringLiteral(", ")));
    }
    return problems.join(u'\n');
}

QList<DdlBlock> AlterTableScript(const TableDef &loaded, const TableDef &edited, const DdlContext &context)
{
    using namespace TableScriptParts;
    const QString problem = TableChangeProblem(loaded, edited);
    if (!problem.isEmpty())
        throw Error(problem);
    return AlterWriter(loaded, edited, context).script();
}
