/*
 * Builds the storage views (segments, data files, free space, LOBs and their partitions) by
 * computing sizes from row counts instead of reading stored ones. ORA_SEGMENT_ROWS counts a
 * table's rows, segmentsBody() turns the counts into extents, dataFilesBody() sums the segments
 * per tablespace, and the file views derive size and free space from that sum. lobColumnsBody()
 * supplies the LOB names to both the segments and the LOB views, so they agree.
 * registerFunctions() has to run on a connection before its segment or file views are queried.
 */
#include "platform/oracle/emulator/catalog/StorageViews.h"

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteCallback.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <sqlite3.h>

namespace {

// Answers ORA_SEGMENT_ROWS(owner, table) with the present number of rows. The query runs on the
// connection that was given as user data at registration, so it sees what that connection sees,
// its uncommitted rows included.
void segmentRows(sqlite3_context *context, int, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const auto text = [](sqlite3_value *value) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value))); };
        auto *db = static_cast<sqlite3 *>(sqlite3_user_data(context));
        // A user's table is stored under one name with a dot in it, so owner and table are joined
        // before quoting, not quoted apart.
        const QString table = quotedIdentifier(text(argv[0]) + u'.' + text(argv[1]));
        // COUNT(*) walks the whole table or one of its indexes, so reading the segments costs time
        // in proportion to the data, and a table is counted again for each of its indexes and LOB
        // columns.
        sqlite3_result_int64(context, selectSqliteValue(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong());
    });
}

QString storageView(const char *name, const QString &body)
{
    return QStringLiteral("CREATE TEMP VIEW \"SYS.%1\" AS %2").arg(QLatin1StringView(name), body);
}

// Whether the table `owner`.`table` is index-organized: its rows live in its primary key's index.
QString iotCondition(const char *owner, const char *table)
{
    // The arguments are column expressions of the outer query, such as O.OWNER, not values. The
    // outer query may not use the alias A for them, since the subquery takes it for itself.
    return QStringLiteral("EXISTS (SELECT 1 FROM emu_table_attributes A WHERE A.OWNER = %1 AND A.TABLE_NAME = %2 "
                          "AND A.ATTRIBUTE = 'IOT_TYPE' AND A.VALUE = 'IOT')")
        .arg(QLatin1StringView(owner), QLatin1StringView(table));
}

// Every LOB column of a permanent table with the names of its segment and its index, numbered as the
// server names them, from the table's object number and the column's position.
QString lobColumnsBody()
{
    // Object 123 with column 4 gives 0000000123C00004$$, so the segment is
    // SYS_LOB0000000123C00004$$ and its index SYS_IL0000000123C00004$$. The body is joined with +
    // because arg() could take the %01 in '%010d' for a marker.
    const QString number = QStringLiteral("printf('%010d', T.OBJECT_ID) || 'C' || printf('%05d', C.COLUMN_ID) || '$$'");
    // BLOCK_KEY steps by 2 per column to leave the next number to the LOB's index: object 123,
    // column 4 has 1000000 + 31488 + 8 = 1031496, its index 1031497.
    return QStringLiteral("SELECT C.OWNER, C.TABLE_NAME, C.COLUMN_NAME, C.COLUMN_ID, 'SYS_LOB' || ") + number
           + QStringLiteral(" AS SEGMENT_NAME, 'SYS_IL' || ") + number
           + QStringLiteral(" AS INDEX_NAME, 1000000 + 256 * T.OBJECT_ID + 2 * C.COLUMN_ID AS BLOCK_KEY, "
                            "CASE WHEN EXISTS (SELECT 1 FROM emu_part_tables P WHERE P.OWNER = C.OWNER "
                            "AND P.TABLE_NAME = C.TABLE_NAME) THEN 'YES' ELSE 'NO' END AS PARTITIONED "
                            "FROM emu_tab_columns C JOIN emu_objects T ON T.OWNER = C.OWNER AND T.OBJECT_NAME = C.TABLE_NAME "
                            "AND T.OBJECT_TYPE = 'TABLE' AND T.TEMPORARY = 'N' WHERE C.DATA_TYPE IN ('CLOB', 'BLOB', 'NCLOB')");
}

// A table takes an extent of 64 KB per 640 rows begun, an index one per 2,000, a LOB segment one per
// 64 (its index one); an index-organized table has no table segment, its primary key index grows as
// a table would. The administrators' objects lie in SYSTEM, the others in their owner's default
// tablespace.
QString segmentsBody()
{
    // The divisions are between integers: a table of 1500 rows has 1 + 1500 / 640 = 3 extents,
    // 196608 bytes or 24 blocks; an ordinary index on it has 1 and a LOB segment 1 + 1500 / 64 =
    // 24. An empty table still has one extent. The branches of the UNION ALL must keep the order
    // owner, name, type, block key, extents, as the first one names the columns. An owner without
    // an account falls back to USERS.
    return QStringLiteral(
               "SELECT X.OWNER, SEGMENT_NAME, NULL AS PARTITION_NAME, SEGMENT_TYPE, NULL AS SEGMENT_SUBTYPE, TABLESPACE_NAME, "
               "CASE TABLESPACE_NAME WHEN 'SYSTEM' THEN 1 ELSE 4 END AS HEADER_FILE, 128 + 8 * BLOCK_KEY AS HEADER_BLOCK, "
               "65536 * EXTENTS AS BYTES, 8 * EXTENTS AS BLOCKS, EXTENTS, 65536 AS INITIAL_EXTENT, 1048576 AS NEXT_EXTENT, "
               "1 AS MIN_EXTENTS, 2147483645 AS MAX_EXTENTS, 2147483645 AS MAX_SIZE, NULL AS RETENTION, NULL AS MINRETENTION, "
               "NULL AS PCT_INCREASE, NULL AS FREELISTS, NULL AS FREELIST_GROUPS, CASE TABLESPACE_NAME WHEN 'SYSTEM' THEN 1 ELSE 4 END "
               "AS RELATIVE_FNO, 'DEFAULT' AS BUFFER_POOL FROM (SELECT X.*, CASE WHEN X.OWNER IN ('SYS', 'SYSTEM') THEN 'SYSTEM' "
               "ELSE COALESCE(U.DEFAULT_TABLESPACE, 'USERS') END AS TABLESPACE_NAME FROM ("
               "SELECT OWNER, OBJECT_NAME AS SEGMENT_NAME, 'TABLE' AS SEGMENT_TYPE, 2 * OBJECT_ID AS BLOCK_KEY, "
               "1 + ORA_SEGMENT_ROWS(OWNER, OBJECT_NAME) / 640 AS EXTENTS FROM emu_objects O WHERE OBJECT_TYPE = 'TABLE' "
               "AND TEMPORARY = 'N' AND NOT ")
           + iotCondition("O.OWNER", "O.OBJECT_NAME")
           + QStringLiteral(" UNION ALL SELECT I.OWNER, I.INDEX_NAME, 'INDEX', 2 * T.OBJECT_ID + 1, 1 + ORA_SEGMENT_ROWS(I.TABLE_OWNER, "
                            "I.TABLE_NAME) / CASE WHEN ")
           + iotCondition("I.TABLE_OWNER", "I.TABLE_NAME")
           + QStringLiteral(" AND EXISTS (SELECT 1 FROM emu_constraints K WHERE K.OWNER = I.TABLE_OWNER AND K.TABLE_NAME = I.TABLE_NAME "
                            "AND K.CONSTRAINT_TYPE = 'P' AND K.INDEX_NAME = I.INDEX_NAME) THEN 640 ELSE 2000 END "
                            "FROM emu_indexes I JOIN emu_objects T ON T.OWNER = I.TABLE_OWNER AND T.OBJECT_NAME = I.TABLE_NAME "
                            "AND T.OBJECT_TYPE = 'TABLE' AND T.TEMPORARY = 'N' "
                            "UNION ALL SELECT OWNER, SEGMENT_NAME, 'LOBSEGMENT', BLOCK_KEY, 1 + ORA_SEGMENT_ROWS(OWNER, TABLE_NAME) / 64 "
                            "FROM (")
           + lobColumnsBody()
           + QStringLiteral(") UNION ALL SELECT OWNER, INDEX_NAME, 'LOBINDEX', BLOCK_KEY + 1, 1 FROM (") + lobColumnsBody()
           + QStringLiteral(")) X LEFT JOIN emu_users U ON U.USERNAME = X.OWNER) X");
}

// The partitions (`subpartitions` false) or subpartitions of the LOB columns of partitioned tables,
// each named by the row of its table partition or subpartition and the column.
QString lobPartitionsBody(bool subpartitions)
{
    const QString part = subpartitions ? QStringLiteral("SUB") : QString();
    // `part` turns the partition names into subpartition names, in the values and in the column
    // names alike: ROWID 7 and column 4 give SYS_LOB_P7004 or SYS_LOB_SUBP7004, because 7 * 1000 +
    // 4 is 7004. For subpartitions the inner SELECT looks up the row of the parent partition, so
    // LOB_PARTITION_NAME comes out the same as in the partitions view and the two can be joined.
    return QStringLiteral("SELECT L.OWNER AS TABLE_OWNER, L.TABLE_NAME, L.COLUMN_NAME, L.SEGMENT_NAME AS LOB_NAME, "
                          "P.PARTITION_NAME, ")
           + (subpartitions ? QStringLiteral("'SYS_LOB_P' || ((SELECT Q.ROWID FROM emu_partitions Q WHERE Q.TABLE_OWNER = "
                                             "P.TABLE_OWNER AND Q.TABLE_NAME = P.TABLE_NAME AND Q.PARTITION_NAME = "
                                             "P.PARTITION_NAME AND Q.SUBPARTITION_NAME = '') * 1000 + L.COLUMN_ID) "
                                             "AS LOB_PARTITION_NAME, P.SUBPARTITION_NAME, ")
                            : QString())
           + QStringLiteral("'SYS_LOB_") + part + QStringLiteral("P' || (P.ROWID * 1000 + L.COLUMN_ID) AS LOB_") + part
           + QStringLiteral("PARTITION_NAME, 'SYS_IL_") + part + QStringLiteral("P' || (P.ROWID * 1000 + L.COLUMN_ID) AS LOB_IND")
           + part + QStringLiteral("PART_NAME, P.POSITION AS ") + part
           + QStringLiteral("PARTITION_POSITION, COALESCE(P.TABLESPACE_NAME, 'USERS') AS TABLESPACE_NAME, 8192 AS CHUNK, "
                            "'NO' AS CACHE, 'YES' AS LOGGING, 'NO' AS SECUREFILE FROM (")
           + lobColumnsBody()
           + QStringLiteral(") L JOIN emu_partitions P ON P.TABLE_OWNER = L.OWNER AND P.TABLE_NAME = L.TABLE_NAME AND ")
           + (subpartitions ? QStringLiteral("P.SUBPARTITION_NAME <> ''") : QStringLiteral("P.SUBPARTITION_NAME = ''"));
}

// ALL_, DBA_ and USER_ views of one body; the USER_ view leaves out its owner column.
QStringList lobViews(const char *name, const QString &body, const char *ownerColumn, const QString &userColumns)
{
    const QString all = QStringLiteral("\"SYS.ALL_%1\"").arg(QLatin1StringView(name));
    // These named arrays own the characters that constData() lends to storageView(), which copies
    // them into its statement.
    const QByteArray allName = QByteArray("ALL_").append(name);
    const QByteArray dbaName = QByteArray("DBA_").append(name);
    const QByteArray userName = QByteArray("USER_").append(name);
    // The DBA_ and USER_ views read the ALL_ view by its quoted name, so a change of `body`
    // reaches all three. `ownerColumn` and `userColumns` must name columns that `body` returns.
    return {storageView(allName.constData(), body),
            storageView(dbaName.constData(), QStringLiteral("SELECT * FROM ") + all),
            storageView(userName.constData(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ORA_USER()")
                                                  .arg(userColumns, all, QLatin1StringView(ownerColumn)))};
}

// Each tablespace's data file: what the instance itself keeps in it plus its segments, in a file of
// at least its first size that grows by 10 MB steps.
QString dataFilesBody()
{
    // Each row gives the file's number, name and tablespace, the bytes the instance itself uses
    // and the first size. The segments are added to the instance's share; COALESCE is needed
    // because SUM over no segments is NULL, which would make the whole sum NULL.
    return QStringLiteral(
        "SELECT F.FILE_ID, F.FILE_NAME, F.TABLESPACE_NAME, F.BASE_USED + COALESCE((SELECT SUM(BYTES) FROM \"SYS.DBA_SEGMENTS\" S "
        "WHERE S.TABLESPACE_NAME = F.TABLESPACE_NAME), 0) AS USED, F.FIRST_SIZE FROM (SELECT 1 AS FILE_ID, "
        "'/u01/oradata/DEMO/system01.dbf' AS FILE_NAME, 'SYSTEM' AS TABLESPACE_NAME, 828375040 AS BASE_USED, "
        "849346560 AS FIRST_SIZE UNION ALL SELECT 2, '/u01/oradata/DEMO/sysaux01.dbf', 'SYSAUX', 512753664, 545259520 "
        "UNION ALL SELECT 3, '/u01/oradata/DEMO/undotbs01.dbf', 'UNDOTBS1', 15728640, 73400320 "
        "UNION ALL SELECT 4, '/u01/oradata/DEMO/users01.dbf', 'USERS', 1048576, 5242880) F");
}

} // namespace

namespace StorageViews {

void registerFunctions(sqlite3 *db)
{
    // The connection is passed as user data for segmentRows() and has no destructor, as the
    // function does not own it. The function is not declared deterministic, because its answer
    // changes with the table's rows.
    sqlite3_create_function_v2(db, "ORA_SEGMENT_ROWS", 2, SQLITE_UTF8, db, segmentRows, nullptr, nullptr, nullptr);
}

QStringList viewStatements()
{
    // MAX with two arguments is SQLite's scalar function, not the aggregate. With 12582912 bytes
    // used, the file has 12582912 / 10485760 + 1 = 2 steps, so 20971520 bytes; SYSTEM with little
    // in it comes to 838860800 and keeps its larger first size, 849346560.
    const QString files = QStringLiteral("SELECT FILE_ID, FILE_NAME, TABLESPACE_NAME, USED, "
                                         "MAX(FIRST_SIZE, (USED / 10485760 + 1) * 10485760) AS BYTES FROM (%1)")
                              .arg(dataFilesBody());
    // Both file views use `files`, so their sizes agree: of the 20971520 bytes above, 8388608 are
    // free, 1024 blocks from block 1537 on. The 128 blocks taken off USER_BLOCKS are the 1048576
    // bytes taken off USER_BYTES, and INCREMENT_BY 1280 is the 10 MB step in blocks.
    QStringList views{
        storageView("DBA_SEGMENTS", segmentsBody()),
        storageView("USER_SEGMENTS", QStringLiteral("SELECT SEGMENT_NAME, PARTITION_NAME, SEGMENT_TYPE, SEGMENT_SUBTYPE, TABLESPACE_NAME, "
                                                    "BYTES, BLOCKS, EXTENTS, INITIAL_EXTENT, NEXT_EXTENT, MIN_EXTENTS, MAX_EXTENTS, "
                                                    "MAX_SIZE, RETENTION, MINRETENTION, PCT_INCREASE, FREELISTS, FREELIST_GROUPS, "
                                                    "BUFFER_POOL FROM \"SYS.DBA_SEGMENTS\" WHERE OWNER = ORA_USER()")),
        storageView("DBA_DATA_FILES", QStringLiteral("SELECT FILE_NAME, FILE_ID, TABLESPACE_NAME, BYTES, BYTES / 8192 AS BLOCKS, "
                                                     "'AVAILABLE' AS STATUS, FILE_ID AS RELATIVE_FNO, 'YES' AS AUTOEXTENSIBLE, "
                                                     "34359721984 AS MAXBYTES, 4194302 AS MAXBLOCKS, 1280 AS INCREMENT_BY, "
                                                     "BYTES - 1048576 AS USER_BYTES, BYTES / 8192 - 128 AS USER_BLOCKS, "
                                                     "CASE FILE_ID WHEN 1 THEN 'SYSTEM' ELSE 'ONLINE' END AS ONLINE_STATUS FROM (%1)")
                                          .arg(files)),
        // The free space of a file is one piece at its end.
        storageView("DBA_FREE_SPACE", QStringLiteral("SELECT TABLESPACE_NAME, FILE_ID, USED / 8192 + 1 AS BLOCK_ID, BYTES - USED AS BYTES, "
                                                     "(BYTES - USED) / 8192 AS BLOCKS, FILE_ID AS RELATIVE_FNO FROM (%1) "
                                                     "WHERE BYTES > USED")
                                          .arg(files)),
    };
    // The last argument repeats the columns of the body without OWNER; a column added to the body
    // shows in USER_LOBS only when it is added there as well.
    views += lobViews("LOBS",
                      QStringLiteral("SELECT OWNER, TABLE_NAME, COLUMN_NAME, SEGMENT_NAME, 'USERS' AS TABLESPACE_NAME, INDEX_NAME, "
                                     "8192 AS CHUNK, 10 AS PCTVERSION, NULL AS RETENTION, NULL AS FREEPOOLS, 'NO' AS CACHE, "
                                     "'YES' AS LOGGING, 'NONE' AS ENCRYPT, 'NONE' AS COMPRESSION, 'NONE' AS DEDUPLICATION, "
                                     "'YES' AS IN_ROW, 'ENDIAN NEUTRAL' AS FORMAT, PARTITIONED, 'NO' AS SECUREFILE, "
                                     "'YES' AS SEGMENT_CREATED FROM (")
                          + lobColumnsBody() + u')',
                      "OWNER",
                      QStringLiteral("TABLE_NAME, COLUMN_NAME, SEGMENT_NAME, TABLESPACE_NAME, INDEX_NAME, CHUNK, PCTVERSION, "
                                     "RETENTION, FREEPOOLS, CACHE, LOGGING, ENCRYPT, COMPRESSION, DEDUPLICATION, IN_ROW, FORMAT, "
                                     "PARTITIONED, SECUREFILE, SEGMENT_CREATED"));
    // The partition views call their owner column TABLE_OWNER, so that is the name the USER_ view
    // filters by.
    views += lobViews("LOB_PARTITIONS", lobPartitionsBody(false), "TABLE_OWNER",
                      QStringLiteral("TABLE_NAME, COLUMN_NAME, LOB_NAME, PARTITION_NAME, LOB_PARTITION_NAME, "
                                     "LOB_INDPART_NAME, PARTITION_POSITION, TABLESPACE_NAME, CHUNK, CACHE, LOGGING, SECUREFILE"));
    views += lobViews("LOB_SUBPARTITIONS", lobPartitionsBody(true), "TABLE_OWNER",
                      QStringLiteral("TABLE_NAME, COLUMN_NAME, LOB_NAME, PARTITION_NAME, LOB_PARTITION_NAME, SUBPARTITION_NAME, "
                                     "LOB_SUBPARTITION_NAME, LOB_INDSUBPART_NAME, SUBPARTITION_POSITION, TABLESPACE_NAME, CHUNK, "
                                     "CACHE, LOGGING, SECUREFILE"));
    return views;
}

} // namespace StorageViews
