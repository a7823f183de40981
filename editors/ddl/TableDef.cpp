#include "editors/ddl/TableDef.h"

#include "core/names/ObjectNames.h"
#include "core/sqltext/DdlText.h"
#include "core/text/QuantityTexts.h"
#include "core/text/ValueTests.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/UIndexesFunc.h"
#include "objects/operations/DictionaryRows.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"

#include <QHash>
#include <QSet>

namespace {

const QString kUnlimitedExtents = QStringLiteral("2147483645");

// The dictionary reads of one table: binds :o and :n, the link macro, on the source's sessions.
class TableReader
{
public:
    TableReader(const TableSource &source, const DdlContext &context)
        : m_source(source), m_context(context), m_owner(DeleteKavichki(source.owner)), m_name(DeleteKavichki(source.name))
    {
    }

    DictionaryRows read(const QString &sql, bool onColumnSession = false) const
    {
        OracleSession &session = onColumnSession && m_source.columnSession ? *m_source.columnSession : *m_source.session;
        return ReadRows(session, sql, {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")},
                        {m_owner, m_name, linkMacro()});
    }

    // A query with binds of its own and the link macro.
    DictionaryRows read(const QString &sql, QStringList names, QVariantList values) const
    {
        names << QStringLiteral("DBLink");
        values << linkMacro();
        return ReadRows(*m_source.session, sql, names, values);
    }

    const QString &owner() const { return m_owner; }
    const DdlContext &context() const { return m_context; }

private:
    QVariant linkMacro() const
    {
        return m_source.dbLink.isEmpty() ? QVariant() : QVariant::fromValue(MacroValue::dbLink(m_source.dbLink));
    }

    const TableSource &m_source;
    const DdlContext &m_context;
    QString m_owner; // as stored, for binds
    QString m_name;
};

QVariantMap recordOf(const DictionaryRows &rows, qsizetype row)
{
    QVariantMap record;
    for (qsizetype column = 0; column < rows.columns.size(); ++column)
        record.insert(rows.columns.at(column), rows.rows.at(row).value(column));
    return record;
}

QString fieldText(const QVariantMap &record, const QString &field)
{
    return record.value(field).toString();
}

QString storedNamesJoined(const QStringList &names)
{
    QStringList written;
    written.reserve(names.size());
    for (const QString &name : names)
        written.append(GetEngName(name));
    return written.join(QStringLiteral(", "));
}

// "START WITH: 1, INCREMENT BY: 1, MAX_VALUE: 9999, MIN_VALUE: 1, CYCLE_FLAG: N, CACHE_SIZE: 20, ORDER_FLAG: N"
// as the clauses of a sequence.
QString identityClauses(const QString &options)
{
    QStringList clauses;
    for (const QString &item : options.split(u',', Qt::SkipEmptyParts)) {
        const QString key = item.section(u':', 0, 0).trimmed().toUpper();
        const QString value = item.section(u':', 1).trimmed();
        if (key == u"START WITH")
            clauses << QStringLiteral("start with ") + value;
        else if (key == u"INCREMENT BY")
            clauses << QStringLiteral("increment by ") + value;
        else if (key == u"MAX_VALUE" && value != QStringLiteral("9999999999999999999999999999"))
            clauses << QStringLiteral("maxvalue ") + value;
        else if (key == u"MIN_VALUE")
            clauses << QStringLiteral("minvalue ") + value;
        else if (key == u"CYCLE_FLAG")
            clauses << (value == u"Y" ? QStringLiteral("cycle") : QStringLiteral("nocycle"));
        else if (key == u"CACHE_SIZE")
            clauses << (value == u"0" || value == u"1" ? QStringLiteral("nocache") : QStringLiteral("cache ") + value);
        else if (key == u"ORDER_FLAG")
            clauses << (value == u"Y" ? QStringLiteral("order") : QStringLiteral("noorder"));
    }
    return clauses.join(u' ');
}

void loadColumns(const TableReader &reader, TableDef &def)
{
    QString sql = QStringLiteral("select t.*, c.comments from sys.all_tab_cols&DBLink t, sys.all_col_comments&DBLink c "
                                 "where t.owner = :o and t.table_name = :n and c.owner(+) = :o and c.table_name(+) = :n "
                                 "and c.column_name(+) = t.column_name order by t.column_id");
    if (reader.context().serverMajorVersion < 10)
        sql.replace(QStringLiteral("all_tab_cols"), QStringLiteral("all_tab_columns"));
    const DictionaryRows rows = reader.read(sql, true);
    def.columns.reserve(rows.rows.size());
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        if (rows.text(row, QStringLiteral("HIDDEN_COLUMN")) == u"YES")
            continue;
        TableColumn column;
        const auto text = [&](const char *field) { return rows.text(row, QLatin1StringView(field)); };
        column.columnId = text("COLUMN_ID");
        column.dataType = text("DATA_TYPE");
        column.charColDeclLength = text("CHAR_COL_DECL_LENGTH");
        column.dataLength = text("DATA_LENGTH");
        column.dataPrecision = text("DATA_PRECISION");
        column.dataScale = text("DATA_SCALE");
        column.charUsed = text("CHAR_USED");
        column.charLength = text("CHAR_LENGTH");
        column.type = GetFieldTypeLabel(column.dataType, column.dataPrecision, column.dataScale, column.charColDeclLength,
                                        column.dataLength, column.charUsed, column.charLength);
        column.name = GetEngName(text("COLUMN_NAME"));
        column.oldName = column.name;
        column.nullable = text("NULLABLE");
        column.dataDefault = text("DATA_DEFAULT").trimmed();
        if (column.dataDefault.compare(u"null", Qt::CaseInsensitive) == 0)
            column.dataDefault.clear();
        column.hiddenColumn = text("HIDDEN_COLUMN").isEmpty() ? QStringLiteral("NO") : text("HIDDEN_COLUMN");
        column.virtualColumn = text("VIRTUAL_COLUMN").isEmpty() ? QStringLiteral("NO") : text("VIRTUAL_COLUMN");
        if (column.isVirtual() && column.dataDefault.isEmpty())
            column.virtualColumn = QStringLiteral("NO");
        column.comments = text("COMMENTS");
        column.defaultOnNull = text("DEFAULT_ON_NULL");
        def.columns.append(column);
    }
}

// Identity columns write their generation instead of the system sequence behind their default.
void loadIdentityColumns(const TableReader &reader, TableDef &def)
{
    if (reader.context().serverMajorVersion < 12 || def.columns.isEmpty())
        return;
    const DictionaryRows rows = reader.read(QStringLiteral(
        "select column_name, generation_type, identity_options from sys.all_tab_identity_cols&DBLink "
        "where owner = :o and table_name = :n"));
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        const QString name = GetEngName(rows.text(row, QStringLiteral("COLUMN_NAME")));
        for (TableColumn &column : def.columns) {
            if (column.name != name)
                continue;
            column.identityGeneration = rows.text(row, QStringLiteral("GENERATION_TYPE"));
            if (column.defaultOnNull == u"YES")
                column.identityGeneration += QStringLiteral(" ON NULL");
            column.identityOptions = identityClauses(rows.text(row, QStringLiteral("IDENTITY_OPTIONS")));
            column.dataDefault.clear();
        }
    }
}

QString loadComment(const TableReader &reader)
{
    const DictionaryRows rows = reader.read(DM->TS.GetText(QStringLiteral("all_tab_comments")));
    return rows.isEmpty() ? QString() : rows.rows.first().value(0).toString();
}

// A NOT NULL check Oracle made for a column, shown as the column's NULLABLE instead.
bool isGeneratedNotNull(const TableCheck &check, const QList<TableColumn> &columns)
{
    const QString condition = check.searchCondition;
    if (check.generated != u"GENERATED NAME" || !DeleteKavichki(check.name).startsWith(QStringLiteral("SYS_"))
        || !condition.startsWith(u'"') || !condition.contains(QStringLiteral("IS NOT NULL")))
        return false;
    const QString quotedName = condition.section(u'"', 1, 1);
    const bool isColumn = std::any_of(columns.begin(), columns.end(), [&](const TableColumn &column) {
        return column.name == quotedName || column.name == u'"' + quotedName + u'"';
    });
    return isColumn && condition == u'"' + quotedName + QStringLiteral("\" IS NOT NULL");
}

// The columns of keys and of the keys they reference, by "OWNER.NAME" as stored, in position order.
QHash<QString, DictionaryRows> constraintColumns(const TableReader &reader, const QList<std::pair<QString, QString>> &pairs)
{
    QHash<QString, DictionaryRows> columns;
    if (pairs.isEmpty())
        return columns;
    QStringList conditions;
    QStringList names;
    QVariantList values;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        conditions << QStringLiteral("(owner = :co%1 and constraint_name = :cn%1)").arg(i);
        names << QStringLiteral("co%1").arg(i) << QStringLiteral("cn%1").arg(i);
        values << pairs.at(i).first << pairs.at(i).second;
    }
    const DictionaryRows rows = reader.read(
        QStringLiteral("select owner,constraint_name,table_name,column_name from sys.all_cons_columns&DBLink where ")
            + conditions.join(QStringLiteral(" or ")) + QStringLiteral(" order by owner, constraint_name, position"),
        names, values);
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        DictionaryRows &entry =
            columns[rows.text(row, QStringLiteral("OWNER")) + u'.' + rows.text(row, QStringLiteral("CONSTRAINT_NAME"))];
        entry.columns = rows.columns;
        entry.rows.append(rows.rows.at(row));
    }
    return columns;
}

QStringList columnNamesOf(const DictionaryRows &rows)
{
    QStringList names;
    for (qsizetype row = 0; row < rows.rows.size(); ++row)
        names << rows.text(row, QStringLiteral("COLUMN_NAME"));
    return names;
}

void loadKeysAdditionalInfo(const TableReader &reader, TableDef &def, const QStringList &storedKeyNames)
{
    QList<std::pair<QString, QString>> pairs;
    const auto addPair = [&pairs](const std::pair<QString, QString> &pair) {
        if (!pairs.contains(pair))
            pairs.append(pair);
    };
    for (qsizetype i = 0; i < def.keys.size(); ++i) {
        addPair({reader.owner(), storedKeyNames.at(i)});
        if (!def.keys.at(i).rOwner.isEmpty() && !def.keys.at(i).rConstraintName.isEmpty())
            addPair({def.keys.at(i).rOwner, def.keys.at(i).rConstraintName});
    }
    const QHash<QString, DictionaryRows> columns = constraintColumns(reader, pairs);
    for (qsizetype i = 0; i < def.keys.size(); ++i) {
        TableKey &key = def.keys[i];
        const DictionaryRows own = columns.value(reader.owner() + u'.' + storedKeyNames.at(i));
        const DictionaryRows referenced = columns.value(key.rOwner + u'.' + key.rConstraintName);
        if (own.isEmpty() && referenced.isEmpty())
            continue;
        key.columns = storedNamesJoined(columnNamesOf(own));
        if (key.rOwner.isEmpty() || key.rConstraintName.isEmpty())
            continue;
        key.refColumns = storedNamesJoined(columnNamesOf(referenced));
        key.rTable = GetEngName(referenced.text(0, QStringLiteral("TABLE_NAME")));
        if (key.rOwner != reader.context().user)
            key.rTable = GetEngName(key.rOwner) + u'.' + key.rTable;
    }
}

void loadKeysAndChecks(const TableReader &reader, TableDef &def)
{
    const DictionaryRows rows = reader.read(QStringLiteral(
        "select owner, constraint_name, constraint_type, search_condition, r_owner, r_constraint_name, delete_rule, status, "
        "deferrable, deferred, generated, last_change, index_owner, index_name, rely from sys.all_constraints&DBLink "
        "where owner = :o and table_name = :n and constraint_type in ('P', 'U', 'R', 'C') "
        "order by decode(constraint_type, 'P', 1, 'U', 2, 'R', 3, 4), 1"));
    QStringList storedKeyNames;
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        const auto text = [&](const char *field) { return rows.text(row, QLatin1StringView(field)); };
        const auto fill = [&](TableConstraint &constraint) {
            constraint.name = GetEngName(text("CONSTRAINT_NAME"));
            constraint.type = text("CONSTRAINT_TYPE");
            constraint.searchCondition = text("SEARCH_CONDITION");
            constraint.rOwner = text("R_OWNER");
            constraint.rConstraintName = text("R_CONSTRAINT_NAME");
            constraint.deleteRule = text("DELETE_RULE");
            constraint.status = text("STATUS");
            constraint.deferrable = text("DEFERRABLE");
            constraint.deferred = text("DEFERRED");
            constraint.lastChange = rows.value(row, QStringLiteral("LAST_CHANGE"));
            constraint.indexOwner = text("INDEX_OWNER");
            constraint.indexName = text("INDEX_NAME");
            constraint.rely = text("RELY");
        };
        if (text("CONSTRAINT_TYPE") == u"C") {
            TableCheck check;
            fill(check);
            check.generated = text("GENERATED");
            if (!isGeneratedNotNull(check, def.columns))
                def.checks.append(check);
            continue;
        }
        TableKey key;
        fill(key);
        key.owner = GetEngName(text("OWNER"));
        def.keys.append(key);
        storedKeyNames.append(text("CONSTRAINT_NAME"));
    }
    loadKeysAdditionalInfo(reader, def, storedKeyNames);
}

QString indexTypeOf(const QString &indexType, const QString &uniqueness)
{
    if (indexType == u"BITMAP" || indexType == u"FUNCTION-BASED BITMAP")
        return QStringLiteral("BITMAP");
    if (indexType == u"DOMAIN" || indexType == u"FUNCTION-BASED DOMAIN")
        return QStringLiteral("DOMAIN");
    if (indexType == u"LOB" || indexType == u"CLUSTER")
        return indexType;
    return uniqueness == u"UNIQUE" ? QStringLiteral("UNIQUE") : QStringLiteral("NORMAL");
}

void loadIndexes(const TableReader &reader, TableDef &def)
{
    const DictionaryRows rows = reader.read(QStringLiteral(
        "select * from sys.all_indexes&DBLink where table_owner = :o and table_name = :n "
        "order by decode(uniqueness, 'UNIQUE', 1, 2), index_name"));
    if (rows.isEmpty())
        return;
    QStringList owners;
    QStringList names;
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        const QVariantMap record = recordOf(rows, row);
        TableIndex index;
        index.dictionary = record;
        index.owner = GetEngName(fieldText(record, QStringLiteral("OWNER")));
        index.name = GetEngName(fieldText(record, QStringLiteral("INDEX_NAME")));
        index.oldName = index.name;
        index.type = indexTypeOf(fieldText(record, QStringLiteral("INDEX_TYPE")), fieldText(record, QStringLiteral("UNIQUENESS")));
        index.compression = fieldText(record, QStringLiteral("COMPRESSION"));
        index.prefixLength = fieldText(record, QStringLiteral("PREFIX_LENGTH"));
        index.tablespace = fieldText(record, QStringLiteral("TABLESPACE_NAME"));
        index.pctFree = fieldText(record, QStringLiteral("PCT_FREE"));
        index.iniTrans = fieldText(record, QStringLiteral("INI_TRANS"));
        index.maxTrans = fieldText(record, QStringLiteral("MAX_TRANS"));
        index.initialExtent = fieldText(record, QStringLiteral("INITIAL_EXTENT"));
        index.nextExtent = fieldText(record, QStringLiteral("NEXT_EXTENT"));
        index.minExtents = fieldText(record, QStringLiteral("MIN_EXTENTS"));
        index.maxExtents = fieldText(record, QStringLiteral("MAX_EXTENTS"));
        index.partitioned = fieldText(record, QStringLiteral("PARTITIONED"));
        def.indexes.append(index);
        const QString owner = fieldText(record, QStringLiteral("OWNER"));
        if (!owners.contains(owner))
            owners << owner;
        names << fieldText(record, QStringLiteral("INDEX_NAME"));
    }
    // Every owner and name is a bind: no name reaches the statement's text.
    QStringList binds;
    QVariantList values;
    const auto bindList = [&binds, &values](const QStringList &items, const QString &prefix) {
        QStringList placeholders;
        for (const QString &item : items) {
            binds << prefix + QString::number(placeholders.size());
            values << item;
            placeholders << u':' + binds.last();
        }
        return placeholders.join(QStringLiteral(", "));
    };
    const QString ownerList = bindList(owners, QStringLiteral("io"));
    const QString nameList = bindList(names, QStringLiteral("in"));
    const QString sql = QStringLiteral(
        "select c.index_owner, c.index_name, c.column_name, e.column_expression, c.descend "
        "from sys.all_ind_columns&DBLink c, sys.all_ind_expressions&DBLink e "
        "where c.index_owner in (%1) and c.index_name in (%2) and e.index_owner(+) = c.index_owner "
        "and e.index_name(+) = c.index_name and e.column_position(+) = c.column_position order by 1, 2, c.column_position")
                            .arg(ownerList, nameList);
    const DictionaryRows columns = reader.read(sql, binds, values);
    QHash<QString, QStringList> entries;
    for (qsizetype row = 0; row < columns.rows.size(); ++row) {
        const QString name = columns.text(row, QStringLiteral("COLUMN_NAME"));
        const QString expression = columns.text(row, QStringLiteral("COLUMN_EXPRESSION"));
        // An expression keeps the dictionary's quotes: UPPER("MyCol") must not become UPPER(MyCol).
        QString entry = name.startsWith(QStringLiteral("SYS_")) && !expression.isEmpty() ? expression : GetEngName(name);
        if (columns.text(row, QStringLiteral("DESCEND")) == u"DESC")
            entry += QStringLiteral(" DESC");
        entries[GetEngName(columns.text(row, QStringLiteral("INDEX_OWNER"))) + u'.'
                + GetEngName(columns.text(row, QStringLiteral("INDEX_NAME")))]
            .append(entry);
    }
    for (TableIndex &index : def.indexes)
        index.columns = entries.value(index.owner + u'.' + index.name).join(QStringLiteral(", "));
}

void loadPrivileges(const TableReader &reader, TableDef &def)
{
    DictionaryRows rows;
    try {
        rows = reader.read(QStringLiteral("select privilege, owner, table_name, grantable, grantee from sys.dba_tab_privs&DBLink "
                                          "where owner = :o and table_name = :n order by 5"));
    } catch (const std::exception &) {
        // No access to the DBA view: the ALL view shows what the user may see.
        rows = reader.read(QStringLiteral("select privilege, table_schema owner, table_name, grantable, grantee "
                                          "from sys.all_tab_privs&DBLink where table_schema = :o and table_name = :n order by 5"));
    }
    const auto &names = TablePrivilege::names();
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        const QString grantee = GetEngName(rows.text(row, QStringLiteral("GRANTEE")));
        if (def.privileges.isEmpty() || def.privileges.last().grantee != grantee)
            def.privileges.append(TablePrivilege{grantee, {}});
        const QString privilege = rows.text(row, QStringLiteral("PRIVILEGE"));
        for (std::size_t cell = 0; cell < names.size(); ++cell) {
            if (names.at(cell).compare(privilege, Qt::CaseInsensitive) == 0)
                def.privileges.last().cells[cell] =
                    rows.text(row, QStringLiteral("GRANTABLE")) == u"YES" ? QStringLiteral("GRANTABLE") : QStringLiteral("YES");
        }
    }
}

void loadTriggers(const TableReader &reader, TableDef &def)
{
    const DictionaryRows rows = reader.read(QStringLiteral(
        "select owner, trigger_name, trigger_type, triggering_event, status from sys.all_triggers&DBLink "
        "where table_owner = :o and table_name = :n order by 1,2"));
    for (qsizetype row = 0; row < rows.rows.size(); ++row)
        def.triggers.append({GetEngName(rows.text(row, QStringLiteral("OWNER"))),
                             GetEngName(rows.text(row, QStringLiteral("TRIGGER_NAME"))), rows.text(row, QStringLiteral("TRIGGER_TYPE")),
                             rows.text(row, QStringLiteral("TRIGGERING_EVENT")), rows.text(row, QStringLiteral("STATUS"))});
}

bool isExternalCandidate(const QVariantMap &info)
{
    const auto text = [&info](const char *field) { return fieldText(info, QLatin1StringView(field)); };
    return text("TEMPORARY") != u"Y" && text("IOT_TYPE").isEmpty() && text("PARTITIONED") == u"NO"
           && text("TABLESPACE_NAME").isEmpty() && text("LOGGING") == u"YES" && text("PCT_FREE") == u"0"
           && text("PCT_USED") == u"0" && text("INI_TRANS") == u"0" && text("MAX_TRANS") == u"0";
}

void checkTableForExternal(const TableReader &reader, TableDef &def)
{
    if (!isExternalCandidate(def.tableInfo))
        return;
    const DictionaryRows external =
        reader.read(QStringLiteral("select * from sys.all_external_tables&DBLink where owner = :o and table_name = :n"));
    if (external.isEmpty())
        return;
    def.externalTable = true;
    def.externalInfo = recordOf(external, 0);
    const DictionaryRows locations =
        reader.read(QStringLiteral("select * from sys.all_external_locations&DBLink where owner = :o and table_name = :n"));
    for (qsizetype row = 0; row < locations.rows.size(); ++row)
        def.locations.append({locations.text(row, QStringLiteral("DIRECTORY_NAME")), locations.text(row, QStringLiteral("LOCATION"))});
}

void copyFields(QVariantMap &to, const QVariantMap &from, const QStringList &fields, bool numeric, const QString &prefix = {})
{
    for (const QString &field : fields) {
        const QVariant value = from.value(prefix + field);
        to.insert(field, numeric ? VarToVarFloatSelf(value) : value);
    }
}

void checkTableForIot(const TableReader &reader, TableDef &def)
{
    const DictionaryRows rows = reader.read(QStringLiteral(
        "select * from sys.all_indexes&DBLink where owner = :o and table_name = :n and index_type = 'IOT - TOP'"));
    if (rows.isEmpty())
        return;
    const QVariantMap top = recordOf(rows, 0);
    copyFields(def.tableInfo, top,
               {QStringLiteral("BUFFER_POOL"), QStringLiteral("GLOBAL_STATS"), QStringLiteral("LAST_ANALYZED"), QStringLiteral("LOGGING"),
                QStringLiteral("PARTITIONED"), QStringLiteral("SECONDARY"), QStringLiteral("TABLESPACE_NAME"), QStringLiteral("TEMPORARY"),
                QStringLiteral("USER_STATS")},
               false);
    copyFields(def.tableInfo, top,
               {QStringLiteral("DEGREE"), QStringLiteral("DURATION"), QStringLiteral("FREELISTS"), QStringLiteral("FREELIST_GROUPS"),
                QStringLiteral("INITIAL_EXTENT"), QStringLiteral("INI_TRANS"), QStringLiteral("INSTANCES"), QStringLiteral("MAX_EXTENTS"),
                QStringLiteral("MAX_TRANS"), QStringLiteral("MIN_EXTENTS"), QStringLiteral("NEXT_EXTENT"), QStringLiteral("NUM_ROWS"),
                QStringLiteral("PCT_FREE"), QStringLiteral("PCT_INCREASE"), QStringLiteral("SAMPLE_SIZE")},
               true);
}

// The partitioned table's defaults; `fromIndex` for a partitioned index-organized table.
void applyPartitionDefaults(TableDef &def, const QVariantMap &part, bool fromIndex)
{
    copyFields(def.tableInfo, part, {QStringLiteral("BUFFER_POOL"), QStringLiteral("LOGGING"), QStringLiteral("TABLESPACE_NAME")}, false,
               QStringLiteral("DEF_"));
    copyFields(def.tableInfo, part,
               {QStringLiteral("FREELISTS"), QStringLiteral("FREELIST_GROUPS"), QStringLiteral("INITIAL_EXTENT"), QStringLiteral("INI_TRANS"),
                QStringLiteral("MAX_EXTENTS"), QStringLiteral("MAX_TRANS"), QStringLiteral("MIN_EXTENTS"), QStringLiteral("NEXT_EXTENT"),
                QStringLiteral("PCT_FREE"), fromIndex ? QStringLiteral("PCT_INCREASE") : QStringLiteral("PCT_USED")},
               true, QStringLiteral("DEF_"));
    if (part.contains(QStringLiteral("DEF_FLASH_CACHE")))
        def.tableInfo.insert(QStringLiteral("FLASH_CACHE"), part.value(QStringLiteral("DEF_FLASH_CACHE")));
    if (part.contains(QStringLiteral("DEF_CELL_FLASH_CACHE")))
        def.tableInfo.insert(QStringLiteral("CELL_FLASH_CACHE"), part.value(QStringLiteral("DEF_CELL_FLASH_CACHE")));
    if (part.contains(QStringLiteral("INTERVAL")))
        def.tableInfo.insert(QStringLiteral("PARTITION_INTERVAL"), part.value(QStringLiteral("INTERVAL")));
}

QString partColumns(const DictionaryRows &rows, int kind)
{
    QStringList names;
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        if (rows.text(row, QStringLiteral("T")).toInt() == kind)
            names << GetEngName(rows.text(row, QStringLiteral("COLUMN_NAME")));
    }
    return names.join(QStringLiteral(", "));
}

QString boxItem(const QString &value, const QStringList &items)
{
    for (const QString &item : items) {
        if (item.compare(value.trimmed(), Qt::CaseInsensitive) == 0)
            return item;
    }
    return {};
}

void loadPartitions(const TableReader &reader, TableDef &def, const QVariantMap &partInfo)
{
    const DictionaryRows keyColumns = reader.read(QStringLiteral(
        "select 1 t, column_name, column_position from sys.all_part_key_columns&DBLink "
        "where owner = :o and name = :n and trim(object_type) = 'TABLE' "
        "union all select 2 t, column_name, column_position from sys.all_subpart_key_columns&DBLink "
        "where owner = :o and name = :n and trim(object_type) = 'TABLE' order by 1, 3"));
    def.partitioning.columns = partColumns(keyColumns, 1);
    const DictionaryRows parts = reader.read(QStringLiteral(
        "select * from sys.all_tab_partitions&DBLink where table_owner = :o and table_name = :n order by partition_position"));
    for (qsizetype row = 0; row < parts.rows.size(); ++row) {
        const auto text = [&](const char *field) { return parts.text(row, QLatin1StringView(field)); };
        TablePartition part;
        part.name = GetEngName(text("PARTITION_NAME"));
        part.oldName = part.name;
        part.highValue = text("HIGH_VALUE");
        part.tablespace = text("TABLESPACE_NAME");
        part.subpartitionCount = text("SUBPARTITION_COUNT");
        part.pctFree = text("PCT_FREE");
        part.pctUsed = text("PCT_USED");
        part.iniTrans = text("INI_TRANS");
        part.maxTrans = text("MAX_TRANS");
        part.initialExtent = text("INITIAL_EXTENT");
        part.nextExtent = text("NEXT_EXTENT");
        part.minExtent = text("MIN_EXTENT");
        part.maxExtent = text("MAX_EXTENT");
        part.pctIncrease = text("PCT_INCREASE");
        part.numRows = AddSpaceToStrNumbers(text("NUM_ROWS"));
        def.partitions.append(part);
    }
    const QString type = fieldText(partInfo, QStringLiteral("PARTITIONING_TYPE"));
    if (type == u"RANGE" && !fieldText(partInfo, QStringLiteral("INTERVAL")).isEmpty()) {
        def.partitioning.type = QStringLiteral("Interval");
        def.partitioning.interval = fieldText(partInfo, QStringLiteral("INTERVAL"));
    } else {
        def.partitioning.type = boxItem(type, {QStringLiteral("Range"), QStringLiteral("Hash"), QStringLiteral("List")});
    }
    if (def.partitions.isEmpty() || def.partitions.first().subpartitionCount.toLongLong() <= 0)
        return;
    def.partitioning.subColumns = partColumns(keyColumns, 2);
    const DictionaryRows subparts = reader.read(QStringLiteral(
        "select partition_name, subpartition_name, tablespace_name, high_value, num_rows from sys.all_tab_subpartitions&DBLink "
        "where table_owner = :o and table_name = :n order by subpartition_position"));
    for (qsizetype row = 0; row < subparts.rows.size(); ++row) {
        TableSubpartition sub;
        sub.partitionName = GetEngName(subparts.text(row, QStringLiteral("PARTITION_NAME")));
        sub.name = GetEngName(subparts.text(row, QStringLiteral("SUBPARTITION_NAME")));
        sub.oldName = sub.name;
        sub.tablespace = subparts.text(row, QStringLiteral("TABLESPACE_NAME"));
        sub.highValue = subparts.text(row, QStringLiteral("HIGH_VALUE"));
        sub.numRows = AddSpaceToStrNumbers(subparts.text(row, QStringLiteral("NUM_ROWS")));
        def.subpartitions.append(sub);
    }
    def.partitioning.subType =
        boxItem(fieldText(partInfo, QStringLiteral("SUBPARTITIONING_TYPE")), {QStringLiteral("Hash"), QStringLiteral("List")});
}

// The Attributes tab as the loaded table info shows it.
TableAttributes attributesOf(const TableDef &def)
{
    const auto text = [&def](const char *field) { return fieldText(def.tableInfo, QLatin1StringView(field)); };
    TableAttributes a;
    a.organization = def.externalTable ? TableOrganization::External
                     : text("IOT_TYPE").isEmpty() ? TableOrganization::Heap
                                                  : TableOrganization::Index;
    a.tablespace = text("TABLESPACE_NAME");
    a.pctFree = text("PCT_FREE");
    a.pctUsed = text("PCT_USED");
    a.iniTrans = text("INI_TRANS");
    a.maxTrans = text("MAX_TRANS");
    a.pctIncrease = text("PCT_INCREASE");
    a.minExtent = text("MIN_EXTENTS");
    a.initialExtent = ExtentSizeOf(text("INITIAL_EXTENT"));
    a.nextExtent = ExtentSizeOf(text("NEXT_EXTENT"));
    a.maxExtentUnlimited = text("MAX_EXTENTS") == kUnlimitedExtents;
    if (!a.maxExtentUnlimited)
        a.maxExtent = text("MAX_EXTENTS");
    a.logging = text("LOGGING") == u"YES";
    a.compressEnabled = !text("COMPRESSION").isEmpty();
    a.compress = a.compressEnabled && text("COMPRESSION").trimmed() != u"DISABLED";
    if (a.compress)
        a.compressFor = boxItem(text("COMPRESS_FOR"), {QStringLiteral("Basic"), QStringLiteral("OLTP"), QStringLiteral("Archive High"),
                                                       QStringLiteral("Archive Low"), QStringLiteral("Query High"),
                                                       QStringLiteral("Query Low")});
    a.resultCache = boxItem(text("RESULT_CACHE"), {QStringLiteral("Default"), QStringLiteral("Force"), QStringLiteral("Manual")});
    a.bufferPool = boxItem(text("BUFFER_POOL"), {QStringLiteral("Default"), QStringLiteral("Keep"), QStringLiteral("Recycle")});
    a.flashCache = boxItem(text("FLASH_CACHE"), {QStringLiteral("Default"), QStringLiteral("Keep"), QStringLiteral("None")});
    a.cellFlashCache = boxItem(text("CELL_FLASH_CACHE"), {QStringLiteral("Default"), QStringLiteral("Keep"), QStringLiteral("None")});
    a.cache = text("CACHE").trimmed() == u"Y";
    a.monitoring = text("MONITORING") == u"YES";
    a.readOnlyShown = !text("READ_ONLY").isEmpty();
    a.readOnly = text("READ_ONLY") == u"YES";
    a.rowDependenciesEnabled = !text("DEPENDENCIES").isEmpty();
    a.rowDependencies = a.rowDependenciesEnabled && text("DEPENDENCIES") != u"DISABLED";
    a.rowMovement = text("ROW_MOVEMENT") != u"DISABLED";
    a.temporary = text("TEMPORARY") == u"Y";
    a.preserveRows = text("DURATION") == u"SYS$SESSION";
    a.storageEnabled = !a.temporary && a.organization != TableOrganization::External; // as the form disables the group
    a.degree = text("DEGREE").trimmed();
    a.instances = text("INSTANCES").trimmed();
    a.parallel = !text("DEGREE").isEmpty() && (a.degree != u"1" || a.instances != u"1");
    return a;
}

ExternalProperties externalOf(const QVariantMap &info)
{
    ExternalProperties e;
    e.type = fieldText(info, QStringLiteral("TYPE_NAME"));
    e.defaultDirectory = fieldText(info, QStringLiteral("DEFAULT_DIRECTORY_NAME"));
    e.accessParameters = fieldText(info, QStringLiteral("ACCESS_PARAMETERS")).trimmed();
    e.projectColumn = boxItem(fieldText(info, QStringLiteral("PROPERTY")), {QStringLiteral("All"), QStringLiteral("Referenced")});
    e.rejectUnlimited = fieldText(info, QStringLiteral("REJECT_LIMIT")) == u"UNLIMITED";
    if (!e.rejectUnlimited)
        e.rejectLimit = fieldText(info, QStringLiteral("REJECT_LIMIT"));
    return e;
}

void loadTableInfo(const TableReader &reader, TableDef &def)
{
    const DictionaryRows info = reader.read(QStringLiteral("select * from sys.all_tables&DBLink where owner = :o and table_name = :n"));
    if (info.isEmpty())
        return;
    def.tableInfo = recordOf(info, 0);
    checkTableForExternal(reader, def);
    if (!def.externalTable) {
        loadKeysAndChecks(reader, def);
        loadIndexes(reader, def);
    }
    const bool iot = !fieldText(def.tableInfo, QStringLiteral("IOT_TYPE")).isEmpty();
    const bool partitioned = fieldText(def.tableInfo, QStringLiteral("PARTITIONED")) == u"YES";
    QVariantMap partInfo;
    if (iot && !partitioned)
        checkTableForIot(reader, def);
    if (partitioned) {
        const DictionaryRows part = reader.read(iot ? QStringLiteral("select * from sys.all_part_indexes&DBLink where owner = :o and table_name = :n")
                                                    : QStringLiteral("select * from sys.all_part_tables&DBLink where owner = :o and table_name = :n"));
        if (!part.isEmpty()) {
            partInfo = recordOf(part, 0);
            applyPartitionDefaults(def, partInfo, iot);
        }
    }
    def.attributes = attributesOf(def);
    if (def.externalTable)
        def.external = externalOf(def.externalInfo);
    if (partitioned)
        loadPartitions(reader, def, partInfo);
}

// Foreign keys of other tables that reference the table's primary or unique keys.
void loadReferencingKeys(const TableReader &reader, TableDef &def)
{
    const DictionaryRows rows = reader.read(DM->TS.GetText(QStringLiteral("GetConstraintsForChangeTableType")));
    QList<std::pair<QString, QString>> pairs;
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        const auto text = [&](const char *field) { return rows.text(row, QLatin1StringView(field)); };
        if (text("OWNER") == reader.owner() && GetEngName(text("TABLE_NAME")) == def.name)
            continue; // the table's own keys are in its key list
        def.referencingKeys.append({GetEngName(text("OWNER")), GetEngName(text("TABLE_NAME")), GetEngName(text("CONSTRAINT_NAME")),
                                    GetEngName(text("CN")), text("STATUS"), text("DEFERRABLE"), text("DEFERRED"),
                                    text("DELETE_RULE"), {}});
        pairs.append({text("OWNER"), text("CONSTRAINT_NAME")});
    }
    const QHash<QString, DictionaryRows> columns = constraintColumns(reader, pairs);
    for (qsizetype i = 0; i < pairs.size(); ++i)
        def.referencingKeys[i].columns =
            storedNamesJoined(columnNamesOf(columns.value(pairs.at(i).first + u'.' + pairs.at(i).second)));
}

QString sizeClause(const char *word, const QString &bytes)
{
    return bytes.isEmpty() ? QString() : QLatin1StringView(word) + BytesToStr(bytes.toLongLong());
}

// The grid's storage summary of an index or a partition.
QString storageSummary(const QString &tablespace, const QStringList &percentages, const QString &initial, const QString &next,
                       const QString &minExtents, const QString &maxExtents)
{
    QString text;
    if (!tablespace.isEmpty())
        text += QStringLiteral("tablespace ") + AnsiLowerCaseForObjNameIgnoreCase(tablespace);
    text += percentages.join(QString());
    if (!initial.isEmpty() || !next.isEmpty() || !minExtents.isEmpty() || !maxExtents.isEmpty()) {
        text += QStringLiteral(" storage (") + sizeClause(" initial ", initial) + sizeClause(" next ", next);
        if (!minExtents.isEmpty())
            text += QStringLiteral(" minextents ") + minExtents;
        if (!maxExtents.isEmpty())
            text += QStringLiteral(" maxextents ") + (maxExtents == kUnlimitedExtents ? QStringLiteral("unlimited") : maxExtents);
        text += QStringLiteral(" )");
    }
    return text;
}

QString optionalItem(const char *word, const QString &value)
{
    return value.isEmpty() ? QString() : QLatin1StringView(word) + value;
}

} // namespace

bool TableCheck::systemNamed() const
{
    return generated == u"GENERATED NAME" && DeleteKavichki(name).left(4).compare(u"SYS_", Qt::CaseInsensitive) == 0;
}

QString TableIndex::storageInfo() const
{
    return storageSummary(tablespace,
                          {optionalItem(" pctfree ", pctFree), optionalItem(" initrans ", iniTrans), optionalItem(" maxtrans ", maxTrans)},
                          initialExtent, nextExtent, minExtents, maxExtents);
}

QString TablePartition::storage() const
{
    return storageSummary(tablespace,
                          {optionalItem(" pctfree ", pctFree), optionalItem(" pctused ", pctUsed), optionalItem(" initrans ", iniTrans),
                           optionalItem(" maxtrans ", maxTrans)},
                          initialExtent, nextExtent, minExtent, maxExtent);
}

const std::array<QString, 7> &TablePrivilege::names()
{
    static const std::array<QString, 7> names{QStringLiteral("Select"), QStringLiteral("Insert"), QStringLiteral("Update"),
                                              QStringLiteral("Delete"), QStringLiteral("References"), QStringLiteral("Alter"),
                                              QStringLiteral("Index")};
    return names;
}

bool TablePartitioning::partitionValuesShown() const
{
    return type == u"Range" || type == u"List" || type == u"Interval";
}

bool TablePartitioning::subpartitionValuesShown() const
{
    return subType != u"Hash";
}

ExtentSize ExtentSizeOf(const QString &bytes, int largestUnit)
{
    const qint64 size = bytes.toLongLong();
    if (size <= 0)
        return {QString(), 1};
    for (int unit = largestUnit; unit > 0; --unit) {
        const qint64 factor = qint64(1) << (10 * unit);
        if (size % factor == 0)
            return {QString::number(size / factor), unit};
    }
    return {QString::number(size), 0};
}

TableDef LoadTableDef(const TableSource &source, const DdlContext &context)
{
    const TableReader reader(source, context);
    TableDef def;
    def.owner = source.owner;
    def.name = source.name;
    loadColumns(reader, def);
    // Every table has a column: none means the dictionary no longer has the table.
    def.exists = !def.columns.isEmpty();
    if (!def.exists)
        return def;
    loadIdentityColumns(reader, def);
    def.comment = loadComment(reader);
    loadTableInfo(reader, def);
    loadPrivileges(reader, def);
    if (source.withTriggers)
        loadTriggers(reader, def);
    if (!def.externalTable)
        loadReferencingKeys(reader, def);
    return def;
}

QList<TableColumn> LoadTableColumns(const TableSource &source, const DdlContext &context)
{
    TableDef def;
    loadColumns(TableReader(source, context), def);
    return def.columns;
}

QString LoadTableComment(const TableSource &source, const DdlContext &context)
{
    return loadComment(TableReader(source, context));
}

QList<TableKey> LoadTableKeys(const TableSource &source, const DdlContext &context)
{
    TableDef def;
    loadKeysAndChecks(TableReader(source, context), def);
    return def.keys;
}

QList<TableIndex> LoadTableIndexes(const TableSource &source, const DdlContext &context)
{
    TableDef def;
    loadIndexes(TableReader(source, context), def);
    return def.indexes;
}

QList<TablePrivilege> LoadTablePrivileges(const TableSource &source, const DdlContext &context)
{
    TableDef def;
    loadPrivileges(TableReader(source, context), def);
    return def.privileges;
}

QList<TableTriggerRow> LoadTableTriggers(const TableSource &source, const DdlContext &context)
{
    TableDef def;
    loadTriggers(TableReader(source, context), def);
    return def.triggers;
}
