#include "editors/ddl/TableCreateScript.h"

#include "core/names/ObjectNames.h"
#include "core/sqltext/DdlText.h"
#include "core/text/QuantityTexts.h"
#include "core/text/ValueTests.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/UIndexesFunc.h"

#include <QRegularExpression>

namespace TableScriptParts {
namespace {

const QString kUnlimited = QStringLiteral("2147483645");

qint64 digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits.toLongLong();
}

using WordValues = std::initializer_list<std::pair<const char *, QString>>;

// Each word with its value, for the values that are set.
void appendSet(QStringList &lines, WordValues items)
{
    for (const auto &[word, value] : items) {
        if (!value.isEmpty())
            lines << QLatin1StringView(word) + value;
    }
}

// The storage clause around its inner lines; nothing without any.
QStringList storageClause(const QStringList &inner)
{
    return inner.isEmpty() ? QStringList() : QStringList{QStringLiteral("  storage"), QStringLiteral("  (")} + inner + QStringList{QStringLiteral("  )")};
}

QString maxExtentsText(const QString &value)
{
    return value == kUnlimited ? QStringLiteral("unlimited") : value;
}

QString sizeText(const QString &bytes)
{
    return bytes.isEmpty() ? QString() : BytesToStr(bytes.toLongLong());
}

bool isPastDefault(const QString &boxText)
{
    return !boxText.isEmpty() && boxText.compare(u"Default", Qt::CaseInsensitive) != 0;
}

int maxNameLength(const QList<TableColumn> &columns)
{
    qsizetype length = 0;
    for (const TableColumn &column : columns)
        length = std::max(length, ALC(column.name).size());
    return int(length);
}

QStringList columnLines(const QList<TableColumn> &columns)
{
    const int width = maxNameLength(columns) + 1;
    QStringList lines;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const TableColumn &column = columns.at(i);
        lines << QStringLiteral("  ") + ALC(column.name).leftJustified(width) + columnDefinition(column)
                     + (i + 1 < columns.size() ? QStringLiteral(",") : QString());
    }
    return lines;
}

const TableKey *primaryKey(const TableDef &def)
{
    for (const TableKey &key : def.keys) {
        if (key.type == u"P")
            return &key;
    }
    return nullptr;
}

bool isIndexOrganized(const TableDef &def)
{
    return def.attributes.organization == TableOrganization::Index;
}

QStringList externalLines(const TableDef &def)
{
    const ExternalProperties &e = def.external;
    QStringList lines{QStringLiteral("organization external"), QStringLiteral("(")};
    if (!e.type.isEmpty())
        lines << QStringLiteral("  type ") + e.type;
    if (!e.defaultDirectory.isEmpty())
        lines << QStringLiteral("  default directory  ") + e.defaultDirectory;
    if (!e.accessParameters.isEmpty())
        lines << QStringLiteral("  access parameters") << QStringLiteral("  (") << accessParameterLines(e.accessParameters)
              << QStringLiteral("  )");
    if (!def.locations.isEmpty())
        lines << QStringLiteral("  location (") + locationList(def.locations) + u')';
    lines << QStringLiteral(")");
    if (e.rejectUnlimited)
        lines << QStringLiteral("reject limit UNLIMITED");
    else if (!e.rejectLimit.isEmpty())
        lines << QStringLiteral("reject limit ") + e.rejectLimit;
    return lines;
}

QStringList attributeLines(const TableAttributes &a)
{
    QStringList lines;
    if (a.compress && a.compressEnabled)
        lines << compressionLine(a);
    if (isPastDefault(a.resultCache))
        lines << QStringLiteral("result_cache (mode ") + a.resultCache.toUpper() + u')';
    if (a.cache)
        lines << QStringLiteral("cache");
    if (a.readOnly)
        lines << QStringLiteral("read only");
    if (a.parallel)
        lines << QStringLiteral("parallel ( degree ") + (a.degree.isEmpty() ? QStringLiteral("default") : a.degree)
                     + QStringLiteral(" instances ") + (a.instances.isEmpty() ? QStringLiteral("default") : a.instances)
                     + QStringLiteral(" )");
    return lines;
}

QStringList partitionStorageLines(const TablePartition &part)
{
    QStringList lines;
    appendSet(lines, {{"    tablespace ", part.tablespace},
                      {"    pctfree ", part.pctFree},
                      {"    pctused ", part.pctUsed},
                      {"    initrans ", part.iniTrans},
                      {"    maxtrans ", part.maxTrans}});
    QStringList inner;
    appendSet(inner, {{"      initial ", sizeText(part.initialExtent)},
                      {"      next ", sizeText(part.nextExtent)},
                      {"    minextents ", part.minExtent},
                      {"    maxextents ", maxExtentsText(part.maxExtent)},
                      {"    pctincrease ", part.pctIncrease}});
    return lines + storageClause(inner);
}

QStringList subpartitionLines(const TableDef &def, const TablePartition &part)
{
    QStringList lines;
    for (const TableSubpartition &sub : def.subpartitions) {
        if (sub.partitionName.compare(part.name, Qt::CaseInsensitive) != 0)
            continue;
        QString line = QStringLiteral("    subpartition ") + AnsiUpperCaseForObjNameIgnoreCase(sub.name);
        if (def.partitioning.subpartitionValuesShown() && !sub.highValue.isEmpty())
            line += u' ' + partitionValues(def.partitioning.subType.isEmpty() ? QStringLiteral("Range") : def.partitioning.subType,
                                           sub.highValue);
        if (!sub.tablespace.isEmpty())
            line += QStringLiteral(" tablespace ") + sub.tablespace;
        lines << line;
    }
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        lines[i] += u',';
    if (!lines.isEmpty())
        lines = QStringList{QStringLiteral("  (")} + lines + QStringList{QStringLiteral("  )")};
    return lines;
}

QStringList partitioningLines(const TableDef &def, const DdlContext &context)
{
    const TablePartitioning &p = def.partitioning;
    QStringList lines;
    if (p.columns.isEmpty() && def.partitions.isEmpty())
        return lines;
    if (!p.type.isEmpty() || !p.columns.isEmpty())
        lines << QStringLiteral("partition by ") + p.type.toUpper().replace(QStringLiteral("INTERVAL"), QStringLiteral("RANGE"))
                     + QStringLiteral(" (") + nameList(p.columns) + u')';
    if (p.type == u"Interval" && !p.interval.isEmpty())
        lines << QStringLiteral("INTERVAL(") + p.interval + u')';
    if (!p.subColumns.isEmpty() || !def.subpartitions.isEmpty())
        lines << QStringLiteral("subpartition by ") + (p.subType.isEmpty() ? QStringLiteral("range") : p.subType.toLower())
                     + QStringLiteral(" (") + nameList(p.subColumns) + u')';
    if (def.partitions.isEmpty())
        return lines;
    lines << QStringLiteral("(");
    for (qsizetype i = 0; i < def.partitions.size(); ++i) {
        const TablePartition &part = def.partitions.at(i);
        QString line = QStringLiteral("  partition ") + AnsiUpperCaseForObjNameIgnoreCase(part.name);
        if (p.partitionValuesShown())
            line += u' ' + partitionValues(p.type, part.highValue);
        lines << line;
        if (context.tableStorage)
            lines << partitionStorageLines(part);
        const QStringList subs = subpartitionLines(def, part);
        lines << subs;
        if (i + 1 < def.partitions.size()) {
            if (subs.isEmpty())
                lines << QStringLiteral(",");
            else
                lines.last() += u',';
        }
    }
    lines << QStringLiteral(")");
    return lines;
}

DdlStatement createTableStatement(const TableDef &def, const DdlContext &context)
{
    const TableAttributes &a = def.attributes;
    const QString table = context.fullName(def.owner, def.name);
    QStringList lines{QStringLiteral("create ") + (a.temporary ? QStringLiteral("global temporary ") : QString())
                          + QStringLiteral("table ") + table,
                      QStringLiteral("(")};
    lines << columnLines(def.columns);
    const TableKey *primary = primaryKey(def);
    if (isIndexOrganized(def) && primary) {
        if (lines.size() > 2)
            lines.last() += u',';
        lines << QStringLiteral("constraint ") + ALC(primary->name) + QStringLiteral(" primary key (") + nameList(primary->columns) + u')';
    }
    lines << QStringLiteral(")");
    if (isIndexOrganized(def))
        lines << QStringLiteral("organization index");
    if (a.organization == TableOrganization::External)
        lines << externalLines(def);
    if (a.temporary)
        lines << (a.preserveRows ? QStringLiteral("on commit preserve rows") : QStringLiteral("on commit delete rows"));
    lines << storageLines(a, context) << attributeLines(a) << partitioningLines(def, context);
    if (a.rowDependenciesEnabled && a.rowDependencies)
        lines << QStringLiteral("rowdependencies");
    if (a.rowMovement)
        lines << QStringLiteral("enable row movement");
    return {lines, DdlStatement::End::Ddl};
}

DdlBlock commentedBlock(const char *comment, QList<DdlStatement> statements = {})
{
    DdlBlock block{QString::fromLatin1(comment), std::move(statements)};
    block.blankBefore = true;
    return block;
}

} // namespace

QStringList storageLines(const TableAttributes &a, const DdlContext &context)
{
    QStringList lines;
    if (!a.storageEnabled)
        return lines;
    if (!a.tablespace.isEmpty() && context.tableTablespace)
        lines << QStringLiteral("tablespace ") + a.tablespace;
    if (!context.tableStorage)
        return lines;
    appendSet(lines, {{"  pctfree ", a.pctFree}, {"  pctused ", a.pctUsed}, {"  initrans ", a.iniTrans}, {"  maxtrans ", a.maxTrans}});
    if (a.organization == TableOrganization::External)
        return lines;
    QStringList inner;
    const auto extent = [](const ExtentSize &size) { return size.value.isEmpty() ? QString() : GetExtendWord(size.value, size.unit); };
    appendSet(inner, {{"    initial ", extent(a.initialExtent)},
                      {"    next ", extent(a.nextExtent)},
                      {"    minextents ", a.minExtent},
                      {"    maxextents ", a.maxExtentUnlimited ? QStringLiteral("unlimited") : a.maxExtent},
                      {"    pctincrease ", a.pctIncrease}});
    const auto pool = [](const QString &box) { return isPastDefault(box) ? box.toUpper() : QString(); };
    appendSet(inner, {{"    buffer_pool ", pool(a.bufferPool)}, {"    flash_cache ", pool(a.flashCache)},
                      {"    cell_flash_cache ", pool(a.cellFlashCache)}});
    return lines + storageClause(inner);
}

QString ALC(const QString &name)
{
    return AnsiLowerCaseForObjNameIgnoreCase(name);
}

QString nameList(const QString &names, QChar delimiter)
{
    // Split outside double quotes: a written "My Col" keeps its quotes and its case.
    QStringList items;
    QString item;
    bool quoted = false;
    for (const QChar c : names) {
        if (c == u'"')
            quoted = !quoted;
        if (c == delimiter && !quoted) {
            items << AnsiUpperCaseForObjNameIgnoreCase(item.trimmed());
            item.clear();
        } else {
            item += c;
        }
    }
    items << AnsiUpperCaseForObjNameIgnoreCase(item.trimmed());
    return items.join(delimiter == u'.' ? QStringLiteral(".") : QStringLiteral(", "));
}

QString literal(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString defaultText(const TableColumn &column)
{
    return IsCurr(column.dataDefault) ? column.dataDefault : QuotedStrTableDefault(column.dataDefault, column.type);
}

QString columnDefinition(const TableColumn &column)
{
    QString text;
    if (column.isIdentity()) {
        text = column.type + QStringLiteral(" generated ") + column.identityGeneration.toLower() + QStringLiteral(" as identity");
        if (!column.identityOptions.isEmpty())
            text += QStringLiteral(" (") + column.identityOptions + u')';
    } else if (column.dataDefault.isEmpty()) {
        text = column.type;
    } else if (!column.isVirtual()) {
        text = column.type + QStringLiteral(" default ") + (column.defaultOnNull == u"YES" ? QStringLiteral("on null ") : QString())
               + defaultText(column);
    } else {
        text = (column.type.isEmpty() ? QString() : column.type + u' ') + QStringLiteral("as (") + column.dataDefault
               + QStringLiteral(") virtual");
    }
    if (column.nullable == u"N" && !column.isIdentity())
        text += QStringLiteral(" not null");
    return text;
}

QString deferrableLine(const QString &deferrable, const QString &deferred)
{
    if (deferrable != u"DEFERRABLE")
        return {};
    return QStringLiteral("  deferrable") + (deferred == u"DEFERRED" ? QStringLiteral(" initially deferred") : QString());
}

DdlStatement addKey(const QString &table, const TableKey &key, const DdlContext &context, bool ownerFromROwner)
{
    const QString kind = key.type == u"P"   ? QStringLiteral("primary key")
                         : key.type == u"R" ? QStringLiteral("foreign key")
                         : key.type == u"U" ? QStringLiteral("unique")
                                            : QString();
    QStringList lines{QStringLiteral("alter table ") + table,
                      QStringLiteral("  add constraint ") + ALC(key.name) + u' ' + kind + QStringLiteral(" (") + nameList(key.columns)
                          + u')'};
    if (key.type == u"R") {
        QString references = QStringLiteral("  references ");
        if (ownerFromROwner && firstDotOutsideQuotes(key.rTable) < 0 && context.needAddOwner(key.rOwner))
            references += AnsiUpperCaseForObjNameIgnoreCase(GetEngName(key.rOwner)) + u'.';
        references += nameList(key.rTable, u'.') + QStringLiteral(" (") + nameList(key.refColumns) + u')';
        if (!key.deleteRule.isEmpty() && key.deleteRule != u"NO ACTION")
            references += QStringLiteral(" on delete ") + key.deleteRule.toLower();
        lines << references;
    }
    const QString deferrable = deferrableLine(key.deferrable, key.deferred);
    if (!deferrable.isEmpty())
        lines << deferrable;
    if (key.status == u"DISABLED")
        lines << QStringLiteral("  disable");
    return {lines};
}

QStringList addCheck(const QString &table, const TableCheck &check)
{
    QStringList lines{QStringLiteral("alter table ") + table};
    if (check.systemNamed())
        lines << QStringLiteral("  add check (") + check.searchCondition + u')';
    else
        lines << QStringLiteral("  add constraint ") + ALC(check.name) << QStringLiteral("  check (") + check.searchCondition + u')';
    const QString deferrable = deferrableLine(check.deferrable, check.deferred);
    if (!deferrable.isEmpty())
        lines << deferrable;
    return lines;
}

QList<DdlStatement> PrivilegeGrants(const TablePrivilege &privilege, const QString &table)
{
    QStringList granted;
    QStringList grantable;
    const auto &names = TablePrivilege::names();
    for (std::size_t cell = 0; cell < names.size(); ++cell) {
        if (privilege.cells.at(cell) == u"YES")
            granted << names.at(cell).toLower();
        else if (privilege.cells.at(cell) == u"GRANTABLE")
            grantable << names.at(cell).toLower();
    }
    const QString grantee = AnsiUpperCaseForObjNameIgnoreCase(privilege.grantee);
    QList<DdlStatement> statements;
    if (!granted.isEmpty())
        statements.append({{QStringLiteral("grant ") + granted.join(QStringLiteral(", ")) + QStringLiteral(" on ") + table
                            + QStringLiteral(" to ") + grantee}});
    if (!grantable.isEmpty())
        statements.append({{QStringLiteral("grant ") + grantable.join(QStringLiteral(", ")) + QStringLiteral(" on ") + table
                            + QStringLiteral(" to ") + grantee + QStringLiteral(" with grant option")}});
    return statements;
}

QString compressionLine(const TableAttributes &attributes)
{
    if (attributes.compressFor.isEmpty())
        return QStringLiteral("compress");
    if (attributes.compressFor == u"Basic")
        return QStringLiteral("compress basic");
    return QStringLiteral("compress for ") + attributes.compressFor.toUpper();
}

QString partitionValues(const QString &kind, const QString &highValue)
{
    if (kind == u"Range" || kind == u"Interval")
        return QStringLiteral("values less than (") + highValue + u')';
    if (kind == u"List")
        return QStringLiteral("values (") + highValue + u')';
    return {};
}

QString locationList(const QList<ExternalLocation> &locations)
{
    QStringList items;
    for (const ExternalLocation &location : locations)
        items << (location.directory.isEmpty() ? QString() : location.directory + u':') + literal(location.location); // none: the default
    return items.join(QStringLiteral(", "));
}

QStringList accessParameterLines(const QString &parameters)
{
    QStringList lines;
    for (const QString &line : parameters.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        lines << QStringLiteral("    ") + line.trimmed();
    return lines;
}

} // namespace TableScriptParts

QString GetExtendWord(const QString &AValue, int AItemIndex)
{
    switch (AItemIndex) {
    case 1: return AValue + u'K';
    case 2: return AValue + u'M';
    case 3: return QString::number(TableScriptParts::digitsOf(AValue) * 1024) + u'M';
    default: return AValue;
    }
}

qint64 StrToBytes(const QString &AValue, int AItemIndex)
{
    const qint64 digits = TableScriptParts::digitsOf(AValue);
    return AItemIndex >= 1 && AItemIndex <= 3 ? digits << (10 * AItemIndex) : digits;
}

std::optional<DdlStatement> GetAddIndexScript(const TableDef &def, const TableIndex &index, const DdlContext &context)
{
    using namespace TableScriptParts;
    for (const TableKey &key : def.keys) {
        if (key.owner.compare(index.owner, Qt::CaseInsensitive) == 0 && key.name.compare(index.name, Qt::CaseInsensitive) == 0)
            return std::nullopt;
    }
    const QString kind = index.type.toUpper() == u"NORMAL" ? QString() : ALC(index.type) + u' ';
    QStringList lines{QStringLiteral("create ") + kind + QStringLiteral("index ")
                      + context.fullName(index.owner, GetEngNameIgnoreCase(index.name)) + QStringLiteral(" on ")
                      + context.fullName(def.owner, def.name) + QStringLiteral(" (")
                      + AnsiUpperCaseForObjNameWithDelimiterForIndex(index.columns) + u')'};
    if (context.tableStorage && !index.storageInfo().isEmpty() && !index.tablespace.isEmpty()) {
        lines << QStringLiteral("  tablespace ") + index.tablespace;
        appendSet(lines, {{"  pctfree ", index.pctFree}, {"  initrans ", index.iniTrans}, {"  maxtrans ", index.maxTrans}});
        QStringList inner;
        appendSet(inner, {{"    initial ", sizeText(index.initialExtent)},
                          {"    next ", sizeText(index.nextExtent)},
                          {"    minextents ", index.minExtents},
                          {"    maxextents ", maxExtentsText(index.maxExtents)}});
        lines << storageClause(inner);
    }
    if (index.compression == u"ENABLED")
        lines << QStringLiteral("  ") + QString(QStringLiteral("compress ") + index.prefixLength).trimmed();
    if (index.partitioned == u"YES")
        lines << QStringLiteral("  local");
    return DdlStatement{lines};
}

QList<DdlBlock> CreateTableScript(const TableDef &def, const DdlContext &context)
{
    using namespace TableScriptParts;
    const QString table = context.fullName(def.owner, def.name);
    QList<DdlBlock> script{{QStringLiteral("Create table"), {createTableStatement(def, context)}}};
    if (def.attributes.organization == TableOrganization::External && def.external.projectColumn == u"Referenced")
        script.append({QStringLiteral("Set project column property"),
                       {{{QStringLiteral("alter table ") + table, QStringLiteral("  project column referenced")}}}});
    if (!def.comment.trimmed().isEmpty())
        script.append(commentedBlock("Add comments to the table",
                                     {{{QStringLiteral("comment on table ") + table, QStringLiteral("  is ") + literal(def.comment)}}}));
    DdlBlock columnComments = commentedBlock("Add comments to the columns");
    for (const TableColumn &column : def.columns) {
        if (!column.comments.isEmpty())
            columnComments.statements.append({{QStringLiteral("comment on column ") + table + u'.' + ALC(column.name),
                                               QStringLiteral("  is ") + literal(column.comments)}});
    }
    script.append(columnComments);
    DdlBlock privileges = commentedBlock("Privileges");
    for (const TablePrivilege &privilege : def.privileges)
        privileges.statements << PrivilegeGrants(privilege, table);
    script.append(privileges);
    DdlBlock indexes = commentedBlock("Add indexes");
    for (const TableIndex &index : def.indexes) {
        if (const std::optional<DdlStatement> statement = GetAddIndexScript(def, index, context))
            indexes.statements.append(*statement);
    }
    script.append(indexes);
    DdlBlock keys = commentedBlock("Add keys constraints");
    for (const TableKey &key : def.keys) {
        if (!(isIndexOrganized(def) && key.type == u"P"))
            keys.statements.append(addKey(table, key, context, true));
    }
    script.append(keys);
    DdlBlock checks = commentedBlock("Add checks constraints");
    for (const TableCheck &check : def.checks) {
        QStringList lines = addCheck(table, check);
        if (check.status == u"DISABLED")
            lines << QStringLiteral("  disable");
        checks.statements.append({lines});
    }
    script.append(checks);
    return script;
}

QString TableNameProblem(const TableDef &def)
{
    QStringList names{def.name};
    for (const TableColumn &column : def.columns)
        names << column.name;
    for (const TableKey &key : def.keys)
        names << key.name;
    for (const TableCheck &check : def.checks)
        names << check.name;
    for (const TableIndex &index : def.indexes)
        names << index.name;
    for (const TablePartition &partition : def.partitions)
        names << partition.name;
    for (const TableSubpartition &subpartition : def.subpartitions)
        names << subpartition.name;
    QStringList refused;
    for (const QString &name : std::as_const(names)) {
        const QString typed = name.trimmed();
        // Empty names are left to the statements (a key or check may go without one).
        if (!typed.isEmpty() && TypedObjectName(typed, false).isEmpty())
            refused << typed;
    }
    return refused.isEmpty() ? QString()
                             : QStringLiteral("A name cannot hold a double quote: %1").arg(refused.join(QStringLiteral(", ")));
}
