#include "platform/oracle/emulator/catalog/CatalogSchema.h"

#include "platform/oracle/emulator/catalog/DisabledConstraints.h"
#include "platform/oracle/emulator/catalog/UserTemporaryViews.h"
#include "platform/oracle/emulator/catalog/SecurityViews.h"
#include "platform/oracle/emulator/catalog/ObjectKindCatalog.h"
#include "platform/oracle/emulator/catalog/SupplementaryViews.h"

namespace {

// A dictionary view in its ALL_ form; the USER_ form filters on the logged-on user and drops the
// owner column (unless Oracle keeps it there), the DBA_ form shows the same as ALL_.
struct DictionaryView
{
    QString name;        // without prefix, e.g. "OBJECTS"
    QString ownerColumn; // empty: no USER_ form
    QStringList columns;
    QString body;        // SELECT giving `columns` in order
    bool userKeepsOwner = false;
};

QString columnList(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(u'"' + column + u'"');
    return quoted.join(QLatin1StringView(", "));
}

// A table's attribute as CREATE or ALTER TABLE set it, else the database's default.
QString tableAttribute(const char *attribute, const char *fallback)
{
    return QStringLiteral("COALESCE((SELECT A.VALUE FROM emu_table_attributes A WHERE A.OWNER = O.OWNER AND A.TABLE_NAME = O.OBJECT_NAME "
                          "AND A.ATTRIBUTE = '%1'), %2)")
        .arg(QLatin1StringView(attribute), QLatin1StringView(fallback));
}

// An index's attribute as CREATE or ALTER INDEX set it, else the database's default.
QString indexAttribute(const char *attribute, const char *fallback)
{
    return QStringLiteral("COALESCE((SELECT X.VALUE FROM emu_index_attributes X WHERE X.OWNER = I.OWNER AND X.INDEX_NAME = I.INDEX_NAME "
                          "AND X.ATTRIBUTE = '%1'), %2)")
        .arg(QLatin1StringView(attribute), QLatin1StringView(fallback));
}

QList<DictionaryView> dictionaryViews()
{
    const QString objectTypes = QStringLiteral(
        "CASE O.OBJECT_TYPE WHEN 'TABLE' THEN 1 WHEN 'VIEW' THEN 1 WHEN 'SEQUENCE' THEN 1 WHEN 'SYNONYM' THEN 1 "
        "WHEN 'PROCEDURE' THEN 1 WHEN 'FUNCTION' THEN 1 WHEN 'PACKAGE' THEN 1 WHEN 'TYPE' THEN 1 "
        "WHEN 'PACKAGE BODY' THEN 2 WHEN 'TYPE BODY' THEN 2 WHEN 'TRIGGER' THEN 3 WHEN 'INDEX' THEN 4 ELSE 1 END");
    return {
        {QStringLiteral("OBJECTS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("OBJECT_NAME"), QStringLiteral("SUBOBJECT_NAME"), QStringLiteral("OBJECT_ID"),
          QStringLiteral("DATA_OBJECT_ID"), QStringLiteral("OBJECT_TYPE"), QStringLiteral("CREATED"), QStringLiteral("LAST_DDL_TIME"),
          QStringLiteral("TIMESTAMP"), QStringLiteral("STATUS"), QStringLiteral("TEMPORARY"), QStringLiteral("GENERATED"),
          QStringLiteral("SECONDARY"), QStringLiteral("NAMESPACE"), QStringLiteral("EDITION_NAME")},
         QStringLiteral("SELECT O.OWNER, O.OBJECT_NAME, O.SUBOBJECT_NAME, O.OBJECT_ID, "
                        "CASE WHEN O.OBJECT_TYPE IN ('TABLE', 'INDEX') THEN O.OBJECT_ID END, O.OBJECT_TYPE, O.CREATED, "
                        "O.LAST_DDL_TIME, REPLACE(O.LAST_DDL_TIME, ' ', ':'), O.STATUS, O.TEMPORARY, O.GENERATED, 'N', ")
             + objectTypes + QStringLiteral(", NULL FROM emu_objects O")},
        // The objects with whether their code carries debug information.
        {QStringLiteral("PROBE_OBJECTS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("OBJECT_NAME"), QStringLiteral("SUBOBJECT_NAME"), QStringLiteral("OBJECT_ID"),
          QStringLiteral("DATA_OBJECT_ID"), QStringLiteral("OBJECT_TYPE"), QStringLiteral("CREATED"), QStringLiteral("LAST_DDL_TIME"),
          QStringLiteral("TIMESTAMP"), QStringLiteral("STATUS"), QStringLiteral("TEMPORARY"), QStringLiteral("GENERATED"),
          QStringLiteral("SECONDARY"), QStringLiteral("DEBUGINFO")},
         QStringLiteral("SELECT O.OWNER, O.OBJECT_NAME, O.SUBOBJECT_NAME, O.OBJECT_ID, NULL, O.OBJECT_TYPE, O.CREATED, "
                        "O.LAST_DDL_TIME, REPLACE(O.LAST_DDL_TIME, ' ', ':'), O.STATUS, O.TEMPORARY, O.GENERATED, 'N', "
                        "CASE WHEN EXISTS (SELECT 1 FROM emu_debug_info D WHERE D.OWNER = O.OWNER "
                        "AND D.OBJECT_NAME = O.OBJECT_NAME AND D.OBJECT_TYPE = O.OBJECT_TYPE) THEN 'T' ELSE 'F' END "
                        "FROM emu_objects O")},
        {QStringLiteral("TABLES"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("TABLESPACE_NAME"), QStringLiteral("CLUSTER_NAME"),
          QStringLiteral("IOT_NAME"), QStringLiteral("STATUS"), QStringLiteral("LOGGING"), QStringLiteral("NUM_ROWS"),
          QStringLiteral("LAST_ANALYZED"), QStringLiteral("PARTITIONED"), QStringLiteral("IOT_TYPE"), QStringLiteral("TEMPORARY"),
          QStringLiteral("NESTED"), QStringLiteral("DURATION"), QStringLiteral("DROPPED"), QStringLiteral("READ_ONLY"),
          QStringLiteral("SECONDARY"), QStringLiteral("PCT_FREE"), QStringLiteral("PCT_USED"), QStringLiteral("INI_TRANS"),
          QStringLiteral("MAX_TRANS"), QStringLiteral("INITIAL_EXTENT"), QStringLiteral("NEXT_EXTENT"), QStringLiteral("MIN_EXTENTS"),
          QStringLiteral("MAX_EXTENTS"), QStringLiteral("PCT_INCREASE"), QStringLiteral("FREELISTS"), QStringLiteral("FREELIST_GROUPS"),
          QStringLiteral("BUFFER_POOL"), QStringLiteral("BLOCKS"), QStringLiteral("AVG_ROW_LEN"), QStringLiteral("ROW_MOVEMENT"),
          QStringLiteral("MONITORING"), QStringLiteral("DEPENDENCIES"), QStringLiteral("INSTANCES"), QStringLiteral("DEGREE"),
          QStringLiteral("CACHE"), QStringLiteral("COMPRESSION"), QStringLiteral("COMPRESS_FOR"), QStringLiteral("RESULT_CACHE")},
         // Temporary and external tables have no tablespace.
         QStringLiteral("SELECT OWNER, OBJECT_NAME, CASE WHEN TEMPORARY = 'Y' OR EXISTS (SELECT 1 FROM emu_external_tables E "
                        "WHERE E.OWNER = O.OWNER AND E.TABLE_NAME = O.OBJECT_NAME) THEN NULL ELSE %1 END, NULL, NULL, 'VALID', %2, "
                        "(SELECT NUM_ROWS FROM emu_statistics S WHERE S.OWNER = O.OWNER AND S.NAME = O.OBJECT_NAME), "
                        "(SELECT LAST_ANALYZED FROM emu_statistics S WHERE S.OWNER = O.OWNER AND S.NAME = O.OBJECT_NAME), "
                        "CASE WHEN EXISTS (SELECT 1 FROM emu_part_tables P WHERE P.OWNER = O.OWNER AND P.TABLE_NAME = O.OBJECT_NAME) "
                        "THEN 'YES' ELSE 'NO' END, %15, TEMPORARY, 'NO', CASE TEMPORARY WHEN 'Y' THEN %3 END, "
                        "'NO', %4, 'N', %5, %6, %7, %8, 65536, 1048576, 1, 2147483645, NULL, NULL, NULL, 'DEFAULT', NULL, NULL, "
                        "%9, 'YES', 'DISABLED', '         1', %10, %11, %12, %13, %14 "
                        "FROM emu_objects O WHERE OBJECT_TYPE = 'TABLE'")
             .arg(tableAttribute("TABLESPACE_NAME", "'USERS'"), tableAttribute("LOGGING", "'YES'"),
                  tableAttribute("DURATION", "'SYS$TRANSACTION'"), tableAttribute("READ_ONLY", "'NO'"), tableAttribute("PCT_FREE", "10"),
                  tableAttribute("PCT_USED", "NULL"), tableAttribute("INI_TRANS", "1"), tableAttribute("MAX_TRANS", "255"),
                  tableAttribute("ROW_MOVEMENT", "'DISABLED'"))
             .arg(tableAttribute("DEGREE", "'         1'"), tableAttribute("CACHE", "'    N'"), tableAttribute("COMPRESSION", "'DISABLED'"),
                  tableAttribute("COMPRESS_FOR", "NULL"), tableAttribute("RESULT_CACHE", "'DEFAULT'"), tableAttribute("IOT_TYPE", "NULL"))},
        {QStringLiteral("VIEWS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("VIEW_NAME"), QStringLiteral("TEXT_LENGTH"), QStringLiteral("TEXT"),
          QStringLiteral("TYPE_TEXT"), QStringLiteral("OID_TEXT"), QStringLiteral("VIEW_TYPE_OWNER"), QStringLiteral("VIEW_TYPE"),
          QStringLiteral("READ_ONLY"), QStringLiteral("TEXT_VC")},
         QStringLiteral("SELECT OWNER, VIEW_NAME, LENGTH(TEXT), TEXT, NULL, NULL, NULL, NULL, 'N', SUBSTR(TEXT, 1, 4000) FROM emu_views")},
        {QStringLiteral("TAB_COLUMNS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"),
          QStringLiteral("DATA_TYPE_MOD"), QStringLiteral("DATA_TYPE_OWNER"), QStringLiteral("DATA_LENGTH"),
          QStringLiteral("DATA_PRECISION"), QStringLiteral("DATA_SCALE"), QStringLiteral("NULLABLE"), QStringLiteral("COLUMN_ID"),
          QStringLiteral("DEFAULT_LENGTH"), QStringLiteral("DATA_DEFAULT"), QStringLiteral("CHAR_LENGTH"), QStringLiteral("CHAR_USED"),
          QStringLiteral("VIRTUAL_COLUMN"), QStringLiteral("HIDDEN_COLUMN"), QStringLiteral("CHAR_COL_DECL_LENGTH"),
          QStringLiteral("DEFAULT_ON_NULL"), QStringLiteral("IDENTITY_COLUMN")},
         QStringLiteral("SELECT C.OWNER, C.TABLE_NAME, C.COLUMN_NAME, DATA_TYPE, NULL, NULL, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, "
                        "NULLABLE, COLUMN_ID, LENGTH(DATA_DEFAULT), DATA_DEFAULT, CHAR_LENGTH, CHAR_USED, 'NO', 'NO', "
                        "CASE WHEN CHAR_LENGTH > 0 THEN DATA_LENGTH END, "
                        "CASE WHEN I.VALUE = 'BY DEFAULT ON NULL' THEN 'YES' ELSE 'NO' END, "
                        "CASE WHEN DATA_DEFAULT LIKE '\"%\".\"ISEQ$$\\_%\".nextval' ESCAPE '\\' THEN 'YES' ELSE 'NO' END "
                        "FROM emu_tab_columns C LEFT JOIN emu_table_attributes I ON I.OWNER = C.OWNER AND I.TABLE_NAME = C.TABLE_NAME "
                        "AND I.ATTRIBUTE = 'IDENTITY ' || C.COLUMN_NAME")},
        // An identity column's sequence is the one its default draws on; how it generates is kept
        // beside the table's attributes (ALWAYS when the clause names none).
        {QStringLiteral("TAB_IDENTITY_COLS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"), QStringLiteral("GENERATION_TYPE"),
          QStringLiteral("SEQUENCE_NAME"), QStringLiteral("IDENTITY_OPTIONS")},
         QStringLiteral("SELECT C.OWNER, C.TABLE_NAME, C.COLUMN_NAME, CASE WHEN I.VALUE IS NULL THEN 'ALWAYS' "
                        "WHEN I.VALUE = 'ALWAYS' THEN 'ALWAYS' ELSE 'BY DEFAULT' END, S.SEQUENCE_NAME, "
                        "'START WITH: ' || CAST(S.LAST_NUMBER AS INTEGER) || ', INCREMENT BY: ' || CAST(S.INCREMENT_BY AS INTEGER) "
                        "|| ', MAX_VALUE: ' || CASE WHEN CAST(S.MAX_VALUE AS REAL) >= 1e27 THEN '9999999999999999999999999999' "
                        "ELSE CAST(S.MAX_VALUE AS INTEGER) END || ', MIN_VALUE: ' || CAST(S.MIN_VALUE AS INTEGER) "
                        "|| ', CYCLE_FLAG: ' || S.CYCLE_FLAG || ', CACHE_SIZE: ' || CAST(S.CACHE_SIZE AS INTEGER) "
                        "|| ', ORDER_FLAG: ' || S.ORDER_FLAG "
                        "FROM emu_tab_columns C JOIN emu_sequences S ON C.DATA_DEFAULT = "
                        "'\"' || S.SEQUENCE_OWNER || '\".\"' || S.SEQUENCE_NAME || '\".nextval' "
                        "LEFT JOIN emu_table_attributes I ON I.OWNER = C.OWNER AND I.TABLE_NAME = C.TABLE_NAME "
                        "AND I.ATTRIBUTE = 'IDENTITY ' || C.COLUMN_NAME")},
        // A nested-table column's store, named by its NESTED TABLE ... STORE AS clause.
        {QStringLiteral("NESTED_TABLES"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_TYPE_OWNER"), QStringLiteral("TABLE_TYPE_NAME"),
          QStringLiteral("PARENT_TABLE_NAME"), QStringLiteral("PARENT_TABLE_COLUMN"), QStringLiteral("STORAGE_SPEC"),
          QStringLiteral("RETURN_TYPE"), QStringLiteral("ELEMENT_SUBSTITUTABLE")},
         QStringLiteral("SELECT A.OWNER, A.VALUE, A.OWNER, C.DATA_TYPE, A.TABLE_NAME, C.COLUMN_NAME, 'USER_SPECIFIED', 'VALUE', 'N' "
                        "FROM emu_table_attributes A JOIN emu_tab_columns C ON C.OWNER = A.OWNER AND C.TABLE_NAME = A.TABLE_NAME "
                        "AND A.ATTRIBUTE = 'NESTED TABLE ' || C.COLUMN_NAME")},
        {QStringLiteral("TAB_COMMENTS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_TYPE"), QStringLiteral("COMMENTS")},
         QStringLiteral("SELECT O.OWNER, O.OBJECT_NAME, O.OBJECT_TYPE, C.COMMENTS FROM emu_objects O LEFT JOIN emu_tab_comments C "
                        "ON C.OWNER = O.OWNER AND C.TABLE_NAME = O.OBJECT_NAME WHERE O.OBJECT_TYPE IN ('TABLE', 'VIEW')")},
        {QStringLiteral("COL_COMMENTS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"), QStringLiteral("COMMENTS")},
         QStringLiteral("SELECT T.OWNER, T.TABLE_NAME, T.COLUMN_NAME, C.COMMENTS FROM emu_tab_columns T LEFT JOIN emu_col_comments C "
                        "ON C.OWNER = T.OWNER AND C.TABLE_NAME = T.TABLE_NAME AND C.COLUMN_NAME = T.COLUMN_NAME")},
        {QStringLiteral("SOURCE"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("NAME"), QStringLiteral("TYPE"), QStringLiteral("LINE"), QStringLiteral("TEXT")},
         QStringLiteral("SELECT OWNER, NAME, TYPE, LINE, TEXT FROM emu_source")},
        {QStringLiteral("ERRORS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("NAME"), QStringLiteral("TYPE"), QStringLiteral("SEQUENCE"), QStringLiteral("LINE"),
          QStringLiteral("POSITION"), QStringLiteral("TEXT"), QStringLiteral("ATTRIBUTE"), QStringLiteral("MESSAGE_NUMBER")},
         QStringLiteral("SELECT OWNER, NAME, TYPE, SEQUENCE, LINE, POSITION, TEXT, ATTRIBUTE, MESSAGE_NUMBER FROM emu_errors")},
        {QStringLiteral("SEQUENCES"), QStringLiteral("SEQUENCE_OWNER"),
         {QStringLiteral("SEQUENCE_OWNER"), QStringLiteral("SEQUENCE_NAME"), QStringLiteral("MIN_VALUE"), QStringLiteral("MAX_VALUE"),
          QStringLiteral("INCREMENT_BY"), QStringLiteral("CYCLE_FLAG"), QStringLiteral("ORDER_FLAG"), QStringLiteral("CACHE_SIZE"),
          QStringLiteral("LAST_NUMBER"), QStringLiteral("SESSION_FLAG")},
          QStringLiteral("SELECT SEQUENCE_OWNER, SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, "
                        "CACHE_SIZE, LAST_NUMBER, SESSION_FLAG FROM emu_sequences")},
        {QStringLiteral("SYNONYMS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("SYNONYM_NAME"), QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME"),
          QStringLiteral("DB_LINK")},
         QStringLiteral("SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM emu_synonyms")},
        {QStringLiteral("CONSTRAINTS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("CONSTRAINT_TYPE"), QStringLiteral("TABLE_NAME"),
          QStringLiteral("SEARCH_CONDITION"), QStringLiteral("R_OWNER"), QStringLiteral("R_CONSTRAINT_NAME"),
          QStringLiteral("DELETE_RULE"), QStringLiteral("STATUS"), QStringLiteral("DEFERRABLE"), QStringLiteral("DEFERRED"),
          QStringLiteral("VALIDATED"), QStringLiteral("GENERATED"), QStringLiteral("BAD"), QStringLiteral("RELY"),
          QStringLiteral("LAST_CHANGE"), QStringLiteral("INDEX_OWNER"), QStringLiteral("INDEX_NAME"), QStringLiteral("INVALID"),
          QStringLiteral("VIEW_RELATED")},
         QStringLiteral("SELECT C.OWNER, C.CONSTRAINT_NAME, CONSTRAINT_TYPE, C.TABLE_NAME, SEARCH_CONDITION, R_OWNER, R_CONSTRAINT_NAME, "
                        "DELETE_RULE, IIF(D.DEFINITION IS NULL, 'ENABLED', 'DISABLED'), "
                        "IIF(F.DEFERRED IS NULL, 'NOT DEFERRABLE', 'DEFERRABLE'), COALESCE(F.DEFERRED, 'IMMEDIATE'), "
                        "IIF(D.DEFINITION IS NULL, 'VALIDATED', 'NOT VALIDATED'), GENERATED, NULL, NULL, NULL, "
                        "IIF(D.DEFINITION IS NULL, INDEX_OWNER, NULL), IIF(D.DEFINITION IS NULL, INDEX_NAME, NULL), NULL, NULL "
                        "FROM emu_constraints C LEFT JOIN emu_disabled_constraints D "
                        "ON D.OWNER = C.OWNER AND D.CONSTRAINT_NAME = C.CONSTRAINT_NAME LEFT JOIN emu_deferrable_constraints F "
                        "ON F.OWNER = C.OWNER AND F.CONSTRAINT_NAME = C.CONSTRAINT_NAME"),
         true},
        {QStringLiteral("CONS_COLUMNS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"),
          QStringLiteral("POSITION")},
         QStringLiteral("SELECT OWNER, CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME, POSITION FROM emu_cons_columns"), true},
        {QStringLiteral("INDEXES"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("INDEX_NAME"), QStringLiteral("INDEX_TYPE"), QStringLiteral("TABLE_OWNER"),
          QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_TYPE"), QStringLiteral("UNIQUENESS"), QStringLiteral("COMPRESSION"),
          QStringLiteral("PREFIX_LENGTH"), QStringLiteral("TABLESPACE_NAME"), QStringLiteral("INI_TRANS"), QStringLiteral("MAX_TRANS"),
          QStringLiteral("INITIAL_EXTENT"), QStringLiteral("NEXT_EXTENT"), QStringLiteral("MIN_EXTENTS"), QStringLiteral("MAX_EXTENTS"),
          QStringLiteral("PCT_INCREASE"), QStringLiteral("PCT_FREE"), QStringLiteral("LOGGING"), QStringLiteral("STATUS"),
          QStringLiteral("NUM_ROWS"), QStringLiteral("LAST_ANALYZED"), QStringLiteral("DEGREE"), QStringLiteral("PARTITIONED"),
          QStringLiteral("TEMPORARY"), QStringLiteral("GENERATED"), QStringLiteral("VISIBILITY")},
         // An index-organized table's primary key index is its rows' home.
         QStringLiteral("SELECT I.OWNER, INDEX_NAME, CASE WHEN EXISTS (SELECT 1 FROM emu_table_attributes A "
                        "WHERE A.OWNER = I.TABLE_OWNER AND A.TABLE_NAME = I.TABLE_NAME AND A.ATTRIBUTE = 'IOT_TYPE' AND A.VALUE = 'IOT') "
                        "AND EXISTS (SELECT 1 FROM emu_constraints C WHERE C.OWNER = I.TABLE_OWNER AND C.TABLE_NAME = I.TABLE_NAME "
                        "AND C.CONSTRAINT_TYPE = 'P' AND C.INDEX_NAME = I.INDEX_NAME) THEN 'IOT - TOP' "
                        "WHEN EXISTS (SELECT 1 FROM emu_index_attributes X WHERE X.OWNER = I.OWNER AND X.INDEX_NAME = I.INDEX_NAME "
                        "AND X.ATTRIBUTE LIKE 'EXPRESSION %') THEN 'FUNCTION-BASED NORMAL' ELSE 'NORMAL' END, "
                        "TABLE_OWNER, TABLE_NAME, 'TABLE', UNIQUENESS, %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, "
                        "'VALID', NULL, NULL, '1', %13, 'N', GENERATED, 'VISIBLE' FROM emu_indexes I")
             .arg(indexAttribute("COMPRESSION", "'DISABLED'"), indexAttribute("PREFIX_LENGTH", "NULL"),
                  indexAttribute("TABLESPACE_NAME", "'USERS'"), indexAttribute("INI_TRANS", "2"), indexAttribute("MAX_TRANS", "255"),
                  indexAttribute("INITIAL_EXTENT", "65536"), indexAttribute("NEXT_EXTENT", "1048576"), indexAttribute("MIN_EXTENTS", "1"),
                  indexAttribute("MAX_EXTENTS", "2147483645"), indexAttribute("PCT_INCREASE", "NULL"), indexAttribute("PCT_FREE", "10"),
                  indexAttribute("LOGGING", "'YES'"),
                  QStringLiteral("CASE WHEN %1 = 'LOCAL' THEN 'YES' ELSE 'NO' END").arg(indexAttribute("LOCALITY", "NULL")))},
        {QStringLiteral("IND_COLUMNS"), QStringLiteral("INDEX_OWNER"),
         {QStringLiteral("INDEX_OWNER"), QStringLiteral("INDEX_NAME"), QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME"),
          QStringLiteral("COLUMN_NAME"), QStringLiteral("COLUMN_POSITION"), QStringLiteral("COLUMN_LENGTH"),
          QStringLiteral("CHAR_LENGTH"), QStringLiteral("DESCEND")},
         QStringLiteral("SELECT INDEX_OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME, COLUMN_NAME, COLUMN_POSITION, COLUMN_LENGTH, "
                        "CHAR_LENGTH, DESCEND FROM emu_ind_columns")},
        {QStringLiteral("IND_EXPRESSIONS"), QStringLiteral("INDEX_OWNER"),
         {QStringLiteral("INDEX_OWNER"), QStringLiteral("INDEX_NAME"), QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME"),
          QStringLiteral("COLUMN_EXPRESSION"), QStringLiteral("COLUMN_POSITION")},
         QStringLiteral("SELECT X.OWNER, X.INDEX_NAME, I.TABLE_OWNER, I.TABLE_NAME, X.VALUE, CAST(SUBSTR(X.ATTRIBUTE, 12) AS INTEGER) "
                        "FROM emu_index_attributes X JOIN emu_indexes I ON I.OWNER = X.OWNER AND I.INDEX_NAME = X.INDEX_NAME "
                        "WHERE X.ATTRIBUTE LIKE 'EXPRESSION %'")},
        {QStringLiteral("TRIGGERS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("TRIGGER_NAME"), QStringLiteral("TRIGGER_TYPE"), QStringLiteral("TRIGGERING_EVENT"),
          QStringLiteral("TABLE_OWNER"), QStringLiteral("BASE_OBJECT_TYPE"), QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"),
          QStringLiteral("REFERENCING_NAMES"), QStringLiteral("WHEN_CLAUSE"), QStringLiteral("STATUS"), QStringLiteral("DESCRIPTION"),
          QStringLiteral("ACTION_TYPE"), QStringLiteral("TRIGGER_BODY")},
         QStringLiteral("SELECT OWNER, TRIGGER_NAME, TRIGGER_TYPE, TRIGGERING_EVENT, TABLE_OWNER, BASE_OBJECT_TYPE, TABLE_NAME, "
                        "NULL, REFERENCING_NAMES, WHEN_CLAUSE, STATUS, DESCRIPTION, 'PL/SQL', TRIGGER_BODY FROM emu_triggers")},
        {QStringLiteral("ARGUMENTS"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("OBJECT_NAME"), QStringLiteral("PACKAGE_NAME"), QStringLiteral("OBJECT_ID"),
          QStringLiteral("OVERLOAD"), QStringLiteral("SUBPROGRAM_ID"), QStringLiteral("ARGUMENT_NAME"), QStringLiteral("POSITION"),
          QStringLiteral("SEQUENCE"), QStringLiteral("DATA_LEVEL"), QStringLiteral("DATA_TYPE"), QStringLiteral("DEFAULTED"),
          QStringLiteral("IN_OUT"), QStringLiteral("DATA_LENGTH"), QStringLiteral("DATA_PRECISION"), QStringLiteral("DATA_SCALE"),
          QStringLiteral("CHAR_LENGTH"), QStringLiteral("CHAR_USED"), QStringLiteral("TYPE_OWNER"), QStringLiteral("TYPE_NAME"),
          QStringLiteral("TYPE_SUBNAME")},
         QStringLiteral("SELECT A.OWNER, A.OBJECT_NAME, A.PACKAGE_NAME, O.OBJECT_ID, A.OVERLOAD, A.SUBPROGRAM_ID, A.ARGUMENT_NAME, "
                        "A.POSITION, A.POSITION + 1, 0, A.DATA_TYPE, A.DEFAULTED, A.IN_OUT, A.DATA_LENGTH, A.DATA_PRECISION, "
                        "A.DATA_SCALE, A.CHAR_LENGTH, CASE WHEN A.CHAR_LENGTH > 0 THEN 'B' END, NULL, NULL, NULL "
                        "FROM emu_arguments A LEFT JOIN emu_objects O ON O.OWNER = A.OWNER "
                        "AND O.OBJECT_NAME = COALESCE(A.PACKAGE_NAME, A.OBJECT_NAME) AND O.OBJECT_TYPE IN ('PACKAGE', 'PROCEDURE', 'FUNCTION')")},
        {QStringLiteral("PROCEDURES"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("OBJECT_NAME"), QStringLiteral("PROCEDURE_NAME"), QStringLiteral("OBJECT_ID"),
          QStringLiteral("SUBPROGRAM_ID"), QStringLiteral("OVERLOAD"), QStringLiteral("OBJECT_TYPE"), QStringLiteral("AGGREGATE"),
          QStringLiteral("PIPELINED"), QStringLiteral("PARALLEL"), QStringLiteral("DETERMINISTIC"), QStringLiteral("AUTHID")},
         QStringLiteral("SELECT O.OWNER, O.OBJECT_NAME, NULL, O.OBJECT_ID, 0, NULL, O.OBJECT_TYPE, 'NO', 'NO', 'NO', 'NO', 'DEFINER' "
                        "FROM emu_objects O WHERE O.OBJECT_TYPE IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'TYPE') "
                        "UNION ALL SELECT DISTINCT A.OWNER, A.PACKAGE_NAME, A.OBJECT_NAME, O.OBJECT_ID, A.SUBPROGRAM_ID, A.OVERLOAD, "
                        "'PACKAGE', 'NO', 'NO', 'NO', 'NO', 'DEFINER' FROM emu_arguments A JOIN emu_objects O ON O.OWNER = A.OWNER "
                        "AND O.OBJECT_NAME = A.PACKAGE_NAME AND O.OBJECT_TYPE = 'PACKAGE'")},
        {QStringLiteral("DEPENDENCIES"), QStringLiteral("OWNER"),
         {QStringLiteral("OWNER"), QStringLiteral("NAME"), QStringLiteral("TYPE"), QStringLiteral("REFERENCED_OWNER"),
          QStringLiteral("REFERENCED_NAME"), QStringLiteral("REFERENCED_TYPE"), QStringLiteral("REFERENCED_LINK_NAME"),
          QStringLiteral("DEPENDENCY_TYPE")},
         QStringLiteral("SELECT OWNER, NAME, TYPE, REFERENCED_OWNER, REFERENCED_NAME, REFERENCED_TYPE, NULL, 'HARD' "
                        "FROM emu_dependencies")},
        {QStringLiteral("USERS"), QString(),
         {QStringLiteral("USERNAME"), QStringLiteral("USER_ID"), QStringLiteral("CREATED"), QStringLiteral("COMMON"),
          QStringLiteral("ORACLE_MAINTAINED")},
         QStringLiteral("SELECT USERNAME, USER_ID, CREATED, 'NO', CASE WHEN USERNAME IN ('SYS', 'SYSTEM') THEN 'Y' ELSE 'N' END "
                        "FROM emu_users")},
    };
}

// Views that exist in one form only, as Oracle has them.
QStringList singleViews()
{
    return {
        QStringLiteral("CREATE TEMP VIEW \"SYS.DUAL\" AS SELECT 'X' AS DUMMY"),
        QStringLiteral("CREATE TEMP VIEW \"SYS.DBA_TABLESPACES\" AS SELECT TABLESPACE_NAME, 8192 AS BLOCK_SIZE, "
                       "65536 AS INITIAL_EXTENT, NULL AS NEXT_EXTENT, 1 AS MIN_EXTENTS, 2147483645 AS MAX_EXTENTS, "
                       "NULL AS PCT_INCREASE, 'ONLINE' AS STATUS, CONTENTS FROM (SELECT 'SYSTEM' AS TABLESPACE_NAME, "
                       "'PERMANENT' AS CONTENTS UNION ALL SELECT 'SYSAUX', 'PERMANENT' UNION ALL SELECT 'UNDOTBS1', 'UNDO' "
                       "UNION ALL SELECT 'TEMP', 'TEMPORARY' UNION ALL SELECT 'USERS', 'PERMANENT')"),
        QStringLiteral("CREATE TEMP VIEW \"SYS.USER_TABLESPACES\" AS SELECT * FROM \"SYS.DBA_TABLESPACES\""),
        QStringLiteral("CREATE TEMP VIEW \"SYS.ALL_TAB_COLS\" AS SELECT * FROM \"SYS.ALL_TAB_COLUMNS\""),
        QStringLiteral("CREATE TEMP VIEW \"SYS.USER_TAB_COLS\" AS SELECT * FROM \"SYS.USER_TAB_COLUMNS\""),
        QStringLiteral("CREATE TEMP VIEW \"SYS.DBA_TAB_COLS\" AS SELECT * FROM \"SYS.DBA_TAB_COLUMNS\""),
        QStringLiteral("CREATE TEMP VIEW \"SYS.V$STATNAME\" AS SELECT 0 AS \"STATISTIC#\", 'logons cumulative' AS NAME, 1 AS CLASS "
                       "UNION ALL SELECT 1, 'user commits', 1 UNION ALL SELECT 2, 'session logical reads', 1 "
                       "UNION ALL SELECT 3, 'physical reads', 8 UNION ALL SELECT 4, 'bytes sent via SQL*Net to client', 1 "
                       "UNION ALL SELECT 5, 'recursive calls', 1 UNION ALL SELECT 6, 'db block gets', 8 "
                       "UNION ALL SELECT 7, 'consistent gets', 8 UNION ALL SELECT 8, 'redo size', 2 "
                       "UNION ALL SELECT 9, 'bytes received via SQL*Net from client', 1 "
                       "UNION ALL SELECT 10, 'SQL*Net roundtrips to/from client', 1 "
                       "UNION ALL SELECT 11, 'sorts (memory)', 64 UNION ALL SELECT 12, 'sorts (disk)', 64 "
                       "UNION ALL SELECT 16, 'user calls', 1 UNION ALL SELECT 75, 'execute count', 64 "
                       "UNION ALL SELECT 86, 'parse count (total)', 64"),
        QStringLiteral("CREATE TEMP VIEW \"SYS.V$MYSTAT\" AS SELECT ORA_SID() AS SID, \"STATISTIC#\", 0 AS VALUE "
                       "FROM \"SYS.V$STATNAME\""),
        // The calls a session made are the one thing counted.
        QStringLiteral("CREATE TEMP VIEW \"SYS.V$SESSTAT\" AS SELECT S.SID, N.\"STATISTIC#\", CASE WHEN N.NAME IN "
                       "('user calls', 'execute count', 'parse count (total)') THEN ORA_SESSION_CALLS(S.SID) "
                       "ELSE 0 END AS VALUE "
                       "FROM emu_sessions S, \"SYS.V$STATNAME\" N"),
        QStringLiteral("CREATE TEMP VIEW \"SYS.V$INSTANCE\" AS SELECT 1 AS INSTANCE_NUMBER, 'DEMO' AS INSTANCE_NAME, "
                       "'localhost' AS HOST_NAME, ORA_VERSION() AS VERSION, 'OPEN' AS STATUS, 'ACTIVE' AS DATABASE_STATUS"),
        QStringLiteral("CREATE TEMP VIEW \"SYS.V$DATABASE\" AS SELECT 1 AS DBID, 'DEMO' AS NAME, 'NOARCHIVELOG' AS LOG_MODE, "
                       "'READ WRITE' AS OPEN_MODE, 'PRIMARY' AS DATABASE_ROLE"),
        QStringLiteral("CREATE TEMP VIEW \"SYS.V$VERSION\" AS SELECT ORA_BANNER() AS BANNER"),
        QStringLiteral("CREATE TEMP VIEW \"SYS.V$NLS_PARAMETERS\" AS SELECT 'NLS_LANGUAGE' AS PARAMETER, 'AMERICAN' AS VALUE "
                       "UNION ALL SELECT 'NLS_TERRITORY', 'AMERICA' UNION ALL SELECT 'NLS_DATE_FORMAT', ORA_NLS_DATE_FORMAT() "
                       "UNION ALL SELECT 'NLS_TIMESTAMP_FORMAT', ORA_NLS_TIMESTAMP_FORMAT() "
                       "UNION ALL SELECT 'NLS_NUMERIC_CHARACTERS', '.,' UNION ALL SELECT 'NLS_CHARACTERSET', 'AL32UTF8' "
                       "UNION ALL SELECT 'NLS_SORT', 'BINARY' UNION ALL SELECT 'NLS_COMP', 'BINARY'"),
        QStringLiteral("CREATE TEMP VIEW \"SYS.NLS_SESSION_PARAMETERS\" AS SELECT PARAMETER, VALUE FROM \"SYS.V$NLS_PARAMETERS\" "
                       "WHERE PARAMETER <> 'NLS_CHARACTERSET'"),
        QStringLiteral("CREATE TEMP VIEW \"SYS.V$DIAG_INFO\" AS SELECT 'Diag Trace' AS NAME, '/tmp' AS VALUE "
                       "UNION ALL SELECT 'Default Trace File', '/tmp/demo_ora_' || ORA_SID() || '.trc'"),
    };
}

} // namespace

namespace CatalogSchema {

QStringList tableStatements()
{
    return {
        QStringLiteral("CREATE TABLE emu_users (USER_ID INTEGER PRIMARY KEY, USERNAME VARCHAR2(128) NOT NULL UNIQUE, "
                       "PASSWORD_HASH VARCHAR2(128), ACCOUNT_STATUS VARCHAR2(32) NOT NULL DEFAULT 'OPEN', LOCK_DATE DATE, "
                       "EXPIRY_DATE DATE, DEFAULT_TABLESPACE VARCHAR2(30) DEFAULT 'USERS', "
                       "TEMPORARY_TABLESPACE VARCHAR2(30) DEFAULT 'TEMP', CREATED DATE, PROFILE VARCHAR2(128) DEFAULT 'DEFAULT')"),
        QStringLiteral("CREATE TABLE emu_objects (OBJECT_ID INTEGER PRIMARY KEY, OWNER VARCHAR2(128) NOT NULL, "
                       "OBJECT_NAME VARCHAR2(128) NOT NULL, SUBOBJECT_NAME VARCHAR2(128), OBJECT_TYPE VARCHAR2(23) NOT NULL, "
                       "CREATED DATE, LAST_DDL_TIME DATE, STATUS VARCHAR2(7) DEFAULT 'VALID', TEMPORARY VARCHAR2(1) DEFAULT 'N', "
                       "GENERATED VARCHAR2(1) DEFAULT 'N', UNIQUE (OWNER, OBJECT_NAME, OBJECT_TYPE))"),
        QStringLiteral("CREATE TABLE emu_source (OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(12), LINE NUMBER, "
                       "TEXT VARCHAR2(4000))"),
        QStringLiteral("CREATE INDEX emu_source_name ON emu_source (OWNER, NAME, TYPE, LINE)"),
        QStringLiteral("CREATE TABLE emu_errors (OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(12), SEQUENCE NUMBER, "
                       "LINE NUMBER, POSITION NUMBER, TEXT VARCHAR2(4000), ATTRIBUTE VARCHAR2(9), MESSAGE_NUMBER NUMBER)"),
        QStringLiteral("CREATE TABLE emu_sequences (SEQUENCE_OWNER VARCHAR2(128), SEQUENCE_NAME VARCHAR2(128), MIN_VALUE NUMBER, "
                       "MAX_VALUE NUMBER, INCREMENT_BY NUMBER, CYCLE_FLAG VARCHAR2(1), ORDER_FLAG VARCHAR2(1), "
                       "CACHE_SIZE NUMBER, LAST_NUMBER NUMBER, PRIMARY KEY (SEQUENCE_OWNER, SEQUENCE_NAME))"),
        QStringLiteral("CREATE TABLE emu_synonyms (OWNER VARCHAR2(128), SYNONYM_NAME VARCHAR2(128), TABLE_OWNER VARCHAR2(128), "
                       "TABLE_NAME VARCHAR2(128), DB_LINK VARCHAR2(128), PRIMARY KEY (OWNER, SYNONYM_NAME))"),
        QStringLiteral("CREATE TABLE emu_tab_comments (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COMMENTS VARCHAR2(4000), "
                       "PRIMARY KEY (OWNER, TABLE_NAME))"),
        QStringLiteral("CREATE TABLE emu_col_comments (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), "
                       "COMMENTS VARCHAR2(4000), PRIMARY KEY (OWNER, TABLE_NAME, COLUMN_NAME))"),
        QStringLiteral("CREATE TABLE emu_views (OWNER VARCHAR2(128), VIEW_NAME VARCHAR2(128), TEXT LONG, "
                       "PRIMARY KEY (OWNER, VIEW_NAME))"),
        QStringLiteral("CREATE TABLE emu_triggers (OWNER VARCHAR2(128), TRIGGER_NAME VARCHAR2(128), TRIGGER_TYPE VARCHAR2(16), "
                       "TRIGGERING_EVENT VARCHAR2(246), TABLE_OWNER VARCHAR2(128), BASE_OBJECT_TYPE VARCHAR2(18), "
                       "TABLE_NAME VARCHAR2(128), REFERENCING_NAMES VARCHAR2(422), WHEN_CLAUSE VARCHAR2(4000), "
                       "STATUS VARCHAR2(8), DESCRIPTION VARCHAR2(4000), TRIGGER_BODY LONG, PRIMARY KEY (OWNER, TRIGGER_NAME))"),
        QStringLiteral("CREATE TABLE emu_arguments (OWNER VARCHAR2(128), PACKAGE_NAME VARCHAR2(128), OBJECT_NAME VARCHAR2(128), "
                       "OVERLOAD VARCHAR2(40), SUBPROGRAM_ID NUMBER, ARGUMENT_NAME VARCHAR2(128), POSITION NUMBER, "
                       "DATA_TYPE VARCHAR2(30), DEFAULTED VARCHAR2(1), IN_OUT VARCHAR2(9), DATA_LENGTH NUMBER, "
                       "DATA_PRECISION NUMBER, DATA_SCALE NUMBER, CHAR_LENGTH NUMBER)"),
        QStringLiteral("CREATE TABLE emu_dependencies (OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(19), "
                       "REFERENCED_OWNER VARCHAR2(128), REFERENCED_NAME VARCHAR2(128), REFERENCED_TYPE VARCHAR2(19))"),
        // Rebuilt from SQLite's own schema after every DDL statement.
        QStringLiteral("CREATE TABLE emu_tab_columns (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), "
                       "DATA_TYPE VARCHAR2(128), DATA_LENGTH NUMBER, DATA_PRECISION NUMBER, DATA_SCALE NUMBER, "
                       "NULLABLE VARCHAR2(1), COLUMN_ID NUMBER, DATA_DEFAULT LONG, CHAR_LENGTH NUMBER, CHAR_USED VARCHAR2(1))"),
        QStringLiteral("CREATE TABLE emu_constraints (OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128), "
                       "CONSTRAINT_TYPE VARCHAR2(1), TABLE_NAME VARCHAR2(128), SEARCH_CONDITION LONG, R_OWNER VARCHAR2(128), "
                       "R_CONSTRAINT_NAME VARCHAR2(128), DELETE_RULE VARCHAR2(9), GENERATED VARCHAR2(14), "
                       "INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128))"),
        QStringLiteral("CREATE TABLE emu_cons_columns (OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128), "
                       "TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(4000), POSITION NUMBER)"),
        QStringLiteral("CREATE TABLE emu_indexes (OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), TABLE_OWNER VARCHAR2(128), "
                       "TABLE_NAME VARCHAR2(128), UNIQUENESS VARCHAR2(9), GENERATED VARCHAR2(1))"),
        QStringLiteral("CREATE TABLE emu_ind_columns (INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128), "
                       "TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(4000), "
                       "COLUMN_POSITION NUMBER, COLUMN_LENGTH NUMBER, CHAR_LENGTH NUMBER, DESCEND VARCHAR2(4))"),
    };
}

QStringList viewStatements()
{
    QStringList statements = SupplementaryViews::tableStatements();
    statements.append(DisabledConstraints::tableStatement());
    statements.append(UserTemporaryViews::tableStatement());
    statements.append(
        QStringLiteral("CREATE TEMP TABLE emu_sessions (SID INTEGER PRIMARY KEY, \"SERIAL#\" NUMBER, AUDSID NUMBER, "
                       "USERNAME VARCHAR2(128), SCHEMANAME VARCHAR2(128), STATUS VARCHAR2(8), OSUSER VARCHAR2(128), "
                       "MACHINE VARCHAR2(64), TERMINAL VARCHAR2(30), PROGRAM VARCHAR2(48), MODULE VARCHAR2(64), "
                       "ACTION VARCHAR2(64), CLIENT_INFO VARCHAR2(64), LOGON_TIME DATE)"));
    QStringList singleViewNames = SecurityViews::publicNames();
    for (const QString &statement : singleViews())
        singleViewNames.append(statement.section(u'"', 1, 1).section(u'.', 1));
    for (const DictionaryView &view : dictionaryViews()) {
        const QString all = QStringLiteral("\"SYS.ALL_%1\"").arg(view.name);
        statements.append(QStringLiteral("CREATE TEMP VIEW %1 (%2) AS %3").arg(all, columnList(view.columns), view.body));
        if (!singleViewNames.contains(QStringLiteral("DBA_") + view.name))
            statements.append(QStringLiteral("CREATE TEMP VIEW \"SYS.DBA_%1\" AS SELECT * FROM %2").arg(view.name, all));
        if (view.ownerColumn.isEmpty())
            continue;
        QStringList userColumns = view.columns;
        if (!view.userKeepsOwner)
            userColumns.removeAll(view.ownerColumn);
        statements.append(QStringLiteral("CREATE TEMP VIEW \"SYS.USER_%1\" AS SELECT %2 FROM %3 WHERE \"%4\" = ORA_USER()")
                              .arg(view.name, columnList(userColumns), all, view.ownerColumn));
    }
    statements += singleViews() + SupplementaryViews::viewStatements() + SecurityViews::viewStatements()
                  + ObjectKindCatalog::viewStatements();
    return statements;
}

QStringList publicViewNames()
{
    QStringList names;
    for (const DictionaryView &view : dictionaryViews()) {
        names << QStringLiteral("ALL_") + view.name << QStringLiteral("DBA_") + view.name;
        if (!view.ownerColumn.isEmpty())
            names << QStringLiteral("USER_") + view.name;
    }
    for (const QString &statement : singleViews())
        names.append(statement.section(u'"', 1, 1).section(u'.', 1));
    names += SupplementaryViews::publicNames() + SecurityViews::publicNames() + ObjectKindCatalog::publicNames();
    return names;
}

} // namespace CatalogSchema
