#include "core/errors/Error.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/DdlScript.h"
#include "editors/ddl/TableAlterScript.h"
#include "editors/ddl/TableCreateScript.h"
#include "editors/ddl/TableDef.h"
#include "editors/ddl/UIndexesFunc.h"
#include "tests/editors/GoldenText.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

DdlContext tableContext()
{
    DdlContext c;
    c.user = QStringLiteral("DEMO");
    c.serverMajorVersion = 19;
    return c;
}

TableColumn col(const char *name, const char *type, const char *nullable = "Y", const char *dataDefault = "")
{
    TableColumn c;
    c.name = QString::fromLatin1(name);
    c.oldName = c.name;
    c.type = QString::fromLatin1(type);
    c.nullable = QString::fromLatin1(nullable);
    c.dataDefault = QString::fromLatin1(dataDefault);
    return c;
}

TableKey keyRow(const char *name, const char *type, const char *columns)
{
    TableKey k;
    k.owner = QStringLiteral("DEMO");
    k.name = QString::fromLatin1(name);
    k.type = QString::fromLatin1(type);
    k.columns = QString::fromLatin1(columns);
    k.deferrable = QStringLiteral("NOT DEFERRABLE");
    k.deferred = QStringLiteral("IMMEDIATE");
    return k;
}

TableKey foreignKeyRow(const char *name, const char *columns, const char *table, const char *refColumns, const char *refKey)
{
    TableKey k = keyRow(name, "R", columns);
    k.rOwner = QStringLiteral("DEMO");
    k.rTable = QString::fromLatin1(table);
    k.refColumns = QString::fromLatin1(refColumns);
    k.rConstraintName = QString::fromLatin1(refKey);
    k.deleteRule = QStringLiteral("NO ACTION");
    return k;
}

TableCheck checkRow(const char *name, const char *condition, const char *generated = "USER NAME")
{
    TableCheck c;
    c.name = QString::fromLatin1(name);
    c.searchCondition = QString::fromLatin1(condition);
    c.generated = QString::fromLatin1(generated);
    c.deferrable = QStringLiteral("NOT DEFERRABLE");
    c.deferred = QStringLiteral("IMMEDIATE");
    return c;
}

TableIndex indexRow(const char *name, const char *type, const char *columns)
{
    TableIndex i;
    i.owner = QStringLiteral("DEMO");
    i.name = QString::fromLatin1(name);
    i.oldName = i.name;
    i.type = QString::fromLatin1(type);
    i.columns = QString::fromLatin1(columns);
    i.compression = QStringLiteral("DISABLED");
    i.tablespace = QStringLiteral("USERS");
    i.pctFree = QStringLiteral("10");
    i.iniTrans = QStringLiteral("2");
    i.maxTrans = QStringLiteral("255");
    i.initialExtent = QStringLiteral("65536");
    i.maxExtents = QStringLiteral("2147483645");
    return i;
}

// The table info a heap table in USERS loads with.
QVariantMap heapInfo()
{
    return {{QStringLiteral("TABLESPACE_NAME"), QStringLiteral("USERS")}, {QStringLiteral("PCT_FREE"), QStringLiteral("10")},
            {QStringLiteral("INI_TRANS"), QStringLiteral("1")},         {QStringLiteral("MAX_TRANS"), QStringLiteral("255")},
            {QStringLiteral("INITIAL_EXTENT"), QStringLiteral("65536")}, {QStringLiteral("NEXT_EXTENT"), QStringLiteral("1048576")},
            {QStringLiteral("MIN_EXTENTS"), QStringLiteral("1")},       {QStringLiteral("MAX_EXTENTS"), QStringLiteral("2147483645")},
            {QStringLiteral("LOGGING"), QStringLiteral("YES")},         {QStringLiteral("BUFFER_POOL"), QStringLiteral("DEFAULT")},
            {QStringLiteral("CACHE"), QStringLiteral("    N")},         {QStringLiteral("COMPRESSION"), QStringLiteral("DISABLED")},
            {QStringLiteral("RESULT_CACHE"), QStringLiteral("DEFAULT")}, {QStringLiteral("READ_ONLY"), QStringLiteral("NO")},
            {QStringLiteral("MONITORING"), QStringLiteral("YES")},      {QStringLiteral("ROW_MOVEMENT"), QStringLiteral("DISABLED")},
            {QStringLiteral("DEGREE"), QStringLiteral("         1")},   {QStringLiteral("INSTANCES"), QStringLiteral("         1")},
            {QStringLiteral("DEPENDENCIES"), QStringLiteral("DISABLED")}, {QStringLiteral("TEMPORARY"), QStringLiteral("N")},
            {QStringLiteral("PARTITIONED"), QStringLiteral("NO")}};
}

// Orders with every kind of row: a mixed-case column, a default, an identity and a virtual column,
// keys (one of them referenced by another table), checks, indexes (one on an expression), grants.
TableDef ordersTable()
{
    TableDef def;
    def.owner = QStringLiteral("DEMO");
    def.name = QStringLiteral("ORDERS");
    def.exists = true;
    def.comment = QStringLiteral("Customers' orders");
    TableColumn id = col("ORDER_ID", "NUMBER", "N");
    id.identityGeneration = QStringLiteral("BY DEFAULT");
    id.identityOptions = QStringLiteral("start with 1 increment by 1");
    TableColumn note = col("\"Note\"", "VARCHAR2(100 CHAR)", "Y", "'none'");
    note.comments = QStringLiteral("Said by the customer");
    TableColumn tax = col("TAX", "NUMBER", "Y", "TOTAL * 0.2");
    tax.virtualColumn = QStringLiteral("YES");
    def.columns = {id, col("CUSTOMER_ID", "NUMBER(6)", "N"), note, col("ORDERED", "DATE", "N", "sysdate"),
                   col("TOTAL", "NUMBER(10,2)"), tax};
    TableKey customer = foreignKeyRow("ORD_CUSTOMER_FK", "CUSTOMER_ID", "CUSTOMERS", "CUSTOMER_ID", "CUST_ID_PK");
    customer.deleteRule = QStringLiteral("CASCADE");
    def.keys = {keyRow("ORD_ID_PK", "P", "ORDER_ID"), keyRow("ORD_NOTE_UK", "U", "CUSTOMER_ID, \"Note\""), customer};
    TableCheck total = checkRow("ORD_TOTAL_CK", "TOTAL >= 0");
    total.deferrable = QStringLiteral("DEFERRABLE");
    total.deferred = QStringLiteral("DEFERRED");
    def.checks = {total, checkRow("SYS_C0042", "ORDERED > DATE '2000-01-01'", "GENERATED NAME")};
    TableIndex byNote = indexRow("ORD_NOTE_IX", "NORMAL", "UPPER(\"Note\"), ORDERED DESC");
    byNote.compression = QStringLiteral("ENABLED");
    byNote.prefixLength = QStringLiteral("1");
    def.indexes = {indexRow("ORD_ID_PK", "UNIQUE", "ORDER_ID"), byNote, indexRow("ORD_CUSTOMER_IX", "BITMAP", "CUSTOMER_ID")};
    TablePrivilege sales{QStringLiteral("SALES"), {}};
    sales.cells[0] = QStringLiteral("YES");
    sales.cells[2] = QStringLiteral("GRANTABLE");
    def.privileges = {sales};
    def.tableInfo = heapInfo();
    def.attributes.tablespace = QStringLiteral("USERS");
    def.attributes.pctFree = QStringLiteral("10");
    def.attributes.iniTrans = QStringLiteral("1");
    def.attributes.maxTrans = QStringLiteral("255");
    def.attributes.initialExtent = {QStringLiteral("64"), 1};
    def.attributes.nextExtent = {QStringLiteral("1"), 2};
    def.attributes.minExtent = QStringLiteral("1");
    def.attributes.maxExtentUnlimited = true;
    def.attributes.bufferPool = QStringLiteral("Default");
    def.attributes.resultCache = QStringLiteral("Default");
    def.attributes.compressEnabled = true;
    def.attributes.monitoring = true;
    def.attributes.degree = QStringLiteral("1");
    def.attributes.instances = QStringLiteral("1");
    def.attributes.rowDependenciesEnabled = true;
    def.referencingKeys = {{QStringLiteral("SALES"), QStringLiteral("INVOICES"), QStringLiteral("INV_ORDER_FK"), QStringLiteral("ORD_ID_PK"),
                            QStringLiteral("ENABLED"), QStringLiteral("NOT DEFERRABLE"), QStringLiteral("IMMEDIATE"),
                            QStringLiteral("NO ACTION"), QStringLiteral("ORDER_ID")}};
    return def;
}

// A table with a key and nothing else, for the variations of the attributes.
TableDef smallTable()
{
    TableDef def = ordersTable();
    def.columns = {col("ORDER_ID", "NUMBER", "N"), col("ORDERED", "DATE")};
    def.keys = {keyRow("ORD_ID_PK", "P", "ORDER_ID")};
    def.checks.clear();
    def.indexes = {indexRow("ORD_ID_PK", "UNIQUE", "ORDER_ID")};
    def.privileges.clear();
    def.comment.clear();
    def.referencingKeys.clear();
    return def;
}

TablePartition partitionRow(const char *name, const char *highValue)
{
    TablePartition p;
    p.name = QString::fromLatin1(name);
    p.oldName = p.name;
    p.highValue = QString::fromLatin1(highValue);
    p.tablespace = QStringLiteral("USERS");
    p.pctFree = QStringLiteral("10");
    p.initialExtent = QStringLiteral("8388608");
    p.maxExtent = QStringLiteral("2147483645");
    return p;
}

TableDef partitionedOrders()
{
    TableDef def = smallTable();
    def.partitioning.type = QStringLiteral("Range");
    def.partitioning.columns = QStringLiteral("ORDERED");
    def.partitions = {partitionRow("P2024", "TO_DATE(' 2025-01-01', 'SYYYY-MM-DD')"), partitionRow("PMAX", "MAXVALUE")};
    return def;
}

TableDef externalFeed()
{
    TableDef def;
    def.owner = QStringLiteral("DEMO");
    def.name = QStringLiteral("ORDERS_FEED");
    def.exists = true;
    def.columns = {col("ORDER_ID", "NUMBER"), col("TOTAL", "NUMBER(10,2)")};
    def.attributes.organization = TableOrganization::External;
    def.attributes.storageEnabled = true;
    def.external.type = QStringLiteral("ORACLE_LOADER");
    def.external.defaultDirectory = QStringLiteral("FEED_DIR");
    def.external.accessParameters = QStringLiteral("records delimited by newline\n  fields terminated by ','");
    def.external.rejectUnlimited = true;
    def.external.projectColumn = QStringLiteral("All");
    def.locations = {{QStringLiteral("FEED_DIR"), QStringLiteral("orders.csv")}, {QStringLiteral("FEED_DIR"), QStringLiteral("o'old.csv")}};
    def.externalInfo = {{QStringLiteral("DEFAULT_DIRECTORY_NAME"), QStringLiteral("FEED_DIR")},
                        {QStringLiteral("ACCESS_PARAMETERS"), def.external.accessParameters},
                        {QStringLiteral("REJECT_LIMIT"), QStringLiteral("UNLIMITED")},
                        {QStringLiteral("PROPERTY"), QStringLiteral("ALL")}};
    def.tableInfo = {{QStringLiteral("LOGGING"), QStringLiteral("YES")}, {QStringLiteral("ROW_MOVEMENT"), QStringLiteral("DISABLED")}};
    def.attributes.logging = true;
    return def;
}

struct CreateCase
{
    const char *name;
    std::function<TableDef()> table;
    std::function<void(DdlContext &)> preferences = [](DdlContext &) {};
};

TEST(TableScript, CreateScripts)
{
    const CreateCase cases[] = {
        {"create_rich_table", ordersTable},
        {"create_other_owner_slash_terminator", smallTable,
         [](DdlContext &c) {
             c.user = QStringLiteral("SALES");
             c.ddlEnd = QStringLiteral("\r\n/");
         }},
        {"create_index_organized",
         [] {
             TableDef def = smallTable();
             def.attributes.organization = TableOrganization::Index;
             return def;
         }},
        {"create_range_partitioned_without_storage", partitionedOrders, [](DdlContext &c) { c.tableStorage = false; }},
        {"create_range_partitioned", partitionedOrders},
        {"create_interval_with_list_subpartitions",
         [] {
             TableDef def = partitionedOrders();
             def.partitioning.type = QStringLiteral("Interval");
             def.partitioning.interval = QStringLiteral("NumToYMInterval(1, 'Month')");
             def.partitioning.subType = QStringLiteral("List");
             def.partitioning.subColumns = QStringLiteral("customer_id");
             def.partitions.removeLast();
             def.subpartitions = {{QStringLiteral("P2024"), QStringLiteral("P2024_A"), QStringLiteral("USERS"), QStringLiteral("1, 2"), {}, {}},
                                  {QStringLiteral("P2024"), QStringLiteral("P2024_REST"), {}, QStringLiteral("DEFAULT"), {}, {}}};
             return def;
         }},
        {"create_temporary_preserving_rows",
         [] {
             TableDef def = smallTable();
             def.attributes.temporary = true;
             def.attributes.preserveRows = true;
             def.attributes.storageEnabled = false;
             def.comment = QStringLiteral("   ");
             return def;
         }},
        {"create_with_attributes",
         [] {
             TableDef def = smallTable();
             TableAttributes &a = def.attributes;
             a.compress = true;
             a.compressFor = QStringLiteral("Archive High");
             a.resultCache = QStringLiteral("Force");
             a.bufferPool = QStringLiteral("Keep");
             a.cache = true;
             a.readOnly = true;
             a.parallel = true;
             a.degree.clear();
             a.instances = QStringLiteral("2");
             a.rowDependencies = true;
             a.rowMovement = true;
             a.nextExtent = {QStringLiteral("2"), 3};
             return def;
         }},
        {"create_external", externalFeed},
        {"create_external_projecting_referenced",
         [] {
             TableDef def = externalFeed();
             def.external.projectColumn = QStringLiteral("Referenced");
             def.external.rejectUnlimited = false;
             def.external.rejectLimit = QStringLiteral("10");
             return def;
         }},
    };
    for (const CreateCase &c : cases) {
        DdlContext ctx = tableContext();
        c.preferences(ctx);
        expectGolden(QString::fromLatin1(c.name), RenderDdl(CreateTableScript(c.table(), ctx), ctx));
    }
}

struct AlterCase
{
    const char *name;
    std::function<TableDef()> loaded;
    std::function<void(TableDef &)> edit;
};

TEST(TableScript, AlterScripts)
{
    const AlterCase cases[] = {
        {"alter_column_renamed_and_retyped", ordersTable,
         [](TableDef &d) {
             d.columns[4].name = QStringLiteral("AMOUNT");
             d.columns[4].type = QStringLiteral("NUMBER(12,2)");
         }},
        {"alter_columns_added_dropped_and_modified", ordersTable,
         [](TableDef &d) {
             d.columns[1].nullable = QStringLiteral("Y");
             d.columns[2].dataDefault.clear();
             d.columns[2].comments = QStringLiteral("Customer's words");
             d.columns[4].dataDefault = QStringLiteral("0");
             d.columns[4].defaultOnNull = QStringLiteral("YES");
             d.columns.removeAt(3);
             TableColumn added = col("Shipped", "DATE", "N", "sysdate");
             added.oldName.clear();
             added.comments = QStringLiteral("When it left");
             d.columns << added;
         }},
        {"alter_virtual_and_identity_columns", ordersTable,
         [](TableDef &d) {
             d.columns[5].dataDefault = QStringLiteral("TOTAL * 0.25");
             d.columns[0].dataDefault = QStringLiteral("\"DEMO\".\"ISEQ$$_7\".nextval");
         }},
        {"alter_foreign_key_delete_rule_and_unique_key_state", ordersTable,
         [](TableDef &d) {
             d.keys[2].deleteRule = QStringLiteral("SET NULL");
             d.keys[1].status = QStringLiteral("DISABLED");
         }},
        {"alter_primary_key_referenced_by_others", ordersTable,
         [](TableDef &d) {
             d.keys[0].columns = QStringLiteral("CUSTOMER_ID");
             d.keys[0].deferrable = QStringLiteral("DEFERRABLE");
         }},
        {"alter_checks", ordersTable,
         [](TableDef &d) {
             d.checks[0].status = QStringLiteral("DISABLED");
             d.checks[1].searchCondition = QStringLiteral("ORDERED > DATE '2010-01-01'");
             TableCheck added = checkRow("ORD_NOTE_CK", "\"Note\" <> 'x'");
             added.status = QStringLiteral("DISABLED");
             d.checks << added;
         }},
        {"alter_checks_dropped_and_state", ordersTable,
         [](TableDef &d) {
             d.checks.removeAt(1);
             d.checks[0].status = QStringLiteral("DISABLED");
         }},
        {"alter_indexes", ordersTable,
         [](TableDef &d) {
             d.indexes[1].name = QStringLiteral("\"Ord Note Ix\"");
             d.indexes[1].prefixLength.clear();
             d.indexes[2].columns = QStringLiteral("CUSTOMER_ID, ORDERED");
             TableIndex added = indexRow("ORD_TOTAL_IX", "NORMAL", "total");
             added.oldName.clear();
             d.indexes << added;
         }},
        {"alter_index_dropped_and_compression_off", ordersTable,
         [](TableDef &d) {
             d.indexes.removeAt(2);
             d.indexes[1].compression = QStringLiteral("DISABLED");
         }},
        {"alter_privileges", ordersTable,
         [](TableDef &d) {
             d.privileges[0].cells[2] = QStringLiteral("YES");
             d.privileges[0].cells[0].clear();
             d.privileges[0].cells[3] = QStringLiteral("GRANTABLE");
             TablePrivilege hr{QStringLiteral("hr"), {}};
             hr.cells[0] = QStringLiteral("GRANTABLE");
             d.privileges << hr;
         }},
        {"alter_privileges_revoked", ordersTable, [](TableDef &d) { d.privileges.clear(); }},
        {"alter_attributes", ordersTable,
         [](TableDef &d) {
             TableAttributes &a = d.attributes;
             a.nextExtent = {QStringLiteral("2"), 2};
             a.maxExtentUnlimited = false;
             a.maxExtent = QStringLiteral("100");
             a.bufferPool = QStringLiteral("Recycle");
             a.pctFree = QStringLiteral("20");
             a.logging = false;
             a.compress = true;
             a.cache = true;
             a.readOnly = true;
             a.monitoring = false;
             a.rowMovement = true;
             a.parallel = true;
             a.degree = QStringLiteral("4");
         }},
        {"alter_attributes_back",
         [] {
             TableDef def = ordersTable();
             def.tableInfo[QStringLiteral("READ_ONLY")] = QStringLiteral("YES");
             def.tableInfo[QStringLiteral("DEGREE")] = QStringLiteral("   DEFAULT");
             def.tableInfo[QStringLiteral("COMPRESSION")] = QStringLiteral("ENABLED");
             def.tableInfo[QStringLiteral("COMPRESS_FOR")] = QStringLiteral("BASIC");
             def.tableInfo[QStringLiteral("NEXT_EXTENT")] = QStringLiteral("2147483648");
             return def;
         },
         [](TableDef &d) {
             d.attributes.nextExtent = {QStringLiteral("2"), 3};
             d.attributes.compress = true;
             d.attributes.compressFor = QStringLiteral("Basic");
         }},
        {"alter_partitions", partitionedOrders,
         [](TableDef &d) {
             d.partitions[0].name = QStringLiteral("P_2024");
             d.partitions.removeAt(1);
             TablePartition added = partitionRow("P2025", "TO_DATE(' 2026-01-01', 'SYYYY-MM-DD')");
             added.oldName.clear();
             d.partitions << added;
         }},
        {"alter_external", externalFeed,
         [](TableDef &d) {
             d.locations << ExternalLocation{QStringLiteral("FEED_DIR"), QStringLiteral("new.csv")};
             d.external.projectColumn = QStringLiteral("Referenced");
             d.external.rejectUnlimited = false;
             d.external.rejectLimit = QStringLiteral("50");
             d.external.defaultDirectory = QStringLiteral("OTHER_DIR");
         }},
        {"alter_triggers_and_comment",
         [] {
             TableDef def = ordersTable();
             def.triggers = {{QStringLiteral("DEMO"), QStringLiteral("ORD_BI"), {}, {}, QStringLiteral("ENABLED")},
                             {QStringLiteral("DEMO"), QStringLiteral("ORD_AU"), {}, {}, QStringLiteral("ENABLED")}};
             return def;
         },
         [](TableDef &d) {
             d.triggers.removeLast();
             d.triggers[0].status = QStringLiteral("DISABLED");
             d.comment = QStringLiteral("Orders, all of them");
         }},
    };
    const DdlContext ctx = tableContext();
    for (const AlterCase &c : cases) {
        const TableDef loaded = c.loaded();
        TableDef edited = loaded;
        c.edit(edited);
        expectGolden(QString::fromLatin1(c.name), RenderDdl(AlterTableScript(loaded, edited, ctx), ctx));
    }
    EXPECT_TRUE(AlterTableScript(ordersTable(), ordersTable(), ctx).isEmpty());
}

TEST(TableScript, AKeyOthersReferenceCannotGoOrChangeItsColumnCount)
{
    const TableDef loaded = ordersTable();
    TableDef edited = loaded;
    edited.keys.removeFirst();
    try {
        AlterTableScript(loaded, edited, tableContext());
        FAIL() << "removing a referenced key was scripted";
    } catch (const Error &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Key ORD_ID_PK is referenced by SALES.INVOICES.INV_ORDER_FK: drop those keys first or keep the key."));
    }
    edited = loaded;
    edited.keys[0].columns = QStringLiteral("ORDER_ID, CUSTOMER_ID");
    EXPECT_TRUE(TableChangeProblem(loaded, edited).contains(QStringLiteral("cannot be added back")));
    edited.referencingKeys.clear();
    TableDef unreferenced = loaded;
    unreferenced.referencingKeys.clear();
    EXPECT_TRUE(TableChangeProblem(unreferenced, edited).isEmpty());
}

TEST(TableScript, ANameHoldingADoubleQuoteIsRefusedBeforeAnyScript)
{
    TableDef def;
    def.name = QStringLiteral("ORDERS");
    for (const char *name : {"ID", "\"Visited On\"", "notes", "NO\"TES"}) {
        TableColumn column;
        column.name = QString::fromUtf8(name);
        def.columns.append(column);
    }
    TableKey key;
    key.name = QStringLiteral("PK\"X");
    def.keys.append(key);
    EXPECT_EQ(TableNameProblem(def), QStringLiteral("A name cannot hold a double quote: NO\"TES, PK\"X"));
    def.columns.removeLast();
    def.keys.clear();
    EXPECT_TRUE(TableNameProblem(def).isEmpty());
}

TEST(TableScript, SizesAndIndexColumns)
{
    EXPECT_EQ(GetExtendWord(QStringLiteral("2"), 3), QStringLiteral("2048M"));
    EXPECT_EQ(GetExtendWord(QStringLiteral("64"), 1), QStringLiteral("64K"));
    EXPECT_EQ(GetExtendWord(QStringLiteral("1000"), 0), QStringLiteral("1000"));
    EXPECT_EQ(StrToBytes(QStringLiteral("3"), 3), Q_INT64_C(3221225472)); // past 32 bits
    EXPECT_EQ(StrToBytes(QStringLiteral("x"), 2), 0);
    EXPECT_EQ(ExtentSizeOf(QStringLiteral("65536")).value, QStringLiteral("64"));
    EXPECT_EQ(ExtentSizeOf(QStringLiteral("1048576")).unit, 2);
    EXPECT_EQ(ExtentSizeOf(QStringLiteral("4294967296")).value, QStringLiteral("4"));
    EXPECT_EQ(ExtentSizeOf(QStringLiteral("1000")).unit, 0);
    EXPECT_EQ(ExtentSizeOf(QString()).unit, 1);

    EXPECT_EQ(StringListToStringIndexes({QStringLiteral("A"), QStringLiteral("O'B")}), QStringLiteral("'A','O''B'"));
    EXPECT_EQ(StringListToStringIndexes({}), QString());
    const struct
    {
        QString columns;
        QString written;
    } lists[] = {
        {QStringLiteral("substr(name, 1, 3), id desc"), QStringLiteral("substr(name, 1, 3), ID DESC")},
        {QStringLiteral("upper(last_name)"), QStringLiteral("UPPER(LAST_NAME)")},
        {QStringLiteral("UPPER(\"MyCol\"), \"Other\""), QStringLiteral("UPPER(\"MyCol\"), \"Other\"")},
        {QStringLiteral("1abc"), QStringLiteral("\"1abc\"")},
        {QStringLiteral("decode(a, ',', 1)"), QStringLiteral("decode(a, ',', 1)")},
    };
    for (const auto &list : lists)
        EXPECT_EQ(AnsiUpperCaseForObjNameWithDelimiterForIndex(list.columns), list.written) << qPrintable(list.columns);
}

} // namespace
