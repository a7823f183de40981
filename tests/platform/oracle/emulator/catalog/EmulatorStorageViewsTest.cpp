#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

using EmulatorStorageViewsTest = EmulatorFixture;

TEST_F(EmulatorStorageViewsTest, NlsParametersOfTheDatabaseAndTheInstance)
{
    EXPECT_EQ(value(QStringLiteral("select value from nls_database_parameters where parameter = 'NLS_CHARACTERSET'")),
              QStringLiteral("AL32UTF8"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from nls_instance_parameters where parameter = 'NLS_CHARACTERSET'")), 0.0);
    EXPECT_EQ(value(QStringLiteral("select value from nls_instance_parameters where parameter = 'NLS_TERRITORY'")), QStringLiteral("AMERICA"));
}

// Segments grow with their rows, and the tablespace's file and free space with them.
TEST_F(EmulatorStorageViewsTest, SegmentsAndFilesAreSizedFromTheRows)
{
    database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA")); // the DBA_ views are a DBA's to read
    exec(QStringLiteral("create table big (n number primary key, t varchar2(100))"));
    const QString segmentBytes = QStringLiteral("select bytes from user_segments where segment_name = :n");
    const QString usersFree = QStringLiteral("select sum(bytes) from dba_free_space where tablespace_name = 'USERS'");
    const QString usersFile = QStringLiteral("select bytes from dba_data_files where tablespace_name = 'USERS'");
    EXPECT_EQ(value(segmentBytes, {{QStringLiteral("n"), QStringLiteral("BIG")}}), 65536.0);
    const double freeBefore = value(usersFree).toDouble();
    exec(QStringLiteral("insert into big select level, rpad('x', 100, 'x') from dual connect by level <= 20000"));
    const double tableBytes = value(segmentBytes, {{QStringLiteral("n"), QStringLiteral("BIG")}}).toDouble();
    EXPECT_GT(tableBytes, 2e6);
    const QString index = value(QStringLiteral("select index_name from user_indexes where table_name = 'BIG'")).toString();
    EXPECT_GT(value(segmentBytes, {{QStringLiteral("n"), index}}).toDouble(), 65536.0);
    EXPECT_EQ(value(QStringLiteral("select segment_type from dba_segments where owner = 'SCOTT' and segment_name = :n"),
                    {{QStringLiteral("n"), index}}),
              QStringLiteral("INDEX"));
    const double file = value(usersFile).toDouble();
    EXPECT_GT(file, tableBytes);
    const double used = value(QStringLiteral("select sum(bytes) from dba_segments where tablespace_name = 'USERS'")).toDouble();
    EXPECT_LT(used + value(usersFree).toDouble(), file + 1);
    EXPECT_NE(value(usersFree).toDouble(), freeBefore);
    EXPECT_EQ(value(QStringLiteral("select count(distinct tablespace_name) from dba_data_files")), 4.0);
}

// A LOB column has a segment and an index of its own, named from the table's object number and the
// column's position; an index-organized table's rows are its primary key index's segment.
TEST_F(EmulatorStorageViewsTest, LobColumnsAndIndexOrganizedTablesHaveTheirOwnSegments)
{
    exec(QStringLiteral("create table docs (id number primary key, body clob, title varchar2(10), pic blob)"));
    const QList<DriverRow> lobs = query(QStringLiteral(
        "select column_name, segment_name, index_name, partitioned from user_lobs where table_name = 'DOCS' order by column_name"));
    ASSERT_EQ(lobs.size(), 2);
    EXPECT_EQ(lobs.at(0).at(0), QStringLiteral("BODY"));
    EXPECT_TRUE(lobs.at(0).at(1).toString().startsWith(QStringLiteral("SYS_LOB")));
    EXPECT_TRUE(lobs.at(0).at(1).toString().endsWith(QStringLiteral("C00002$$")));
    EXPECT_TRUE(lobs.at(1).at(2).toString().startsWith(QStringLiteral("SYS_IL")));
    EXPECT_EQ(lobs.at(1).at(3), QStringLiteral("NO"));
    const QString lobBytes = QStringLiteral(
        "select sum(s.bytes) from user_segments s join user_lobs l on s.segment_name in (l.segment_name, l.index_name) "
        "where l.table_name = 'DOCS'");
    EXPECT_EQ(value(lobBytes), 4 * 65536.0);
    EXPECT_EQ(value(QStringLiteral("select segment_type from user_segments where segment_name = :n"),
                    {{QStringLiteral("n"), lobs.at(0).at(2)}}),
              QStringLiteral("LOBINDEX"));
    exec(QStringLiteral("insert into docs select level, 'text', 'x', null from dual connect by level <= 100"));
    EXPECT_EQ(value(lobBytes), 6 * 65536.0); // each LOB segment took a second extent
    EXPECT_EQ(value(QStringLiteral("select count(*) from all_lobs where owner = 'SCOTT' and table_name = 'DOCS'")), 2.0);

    exec(QStringLiteral("create table kv (k number constraint kv_pk primary key, v varchar2(10)) organization index"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_segments where segment_name = 'KV'")), 0.0);
    EXPECT_EQ(value(QStringLiteral("select s.segment_type || ' ' || i.index_type from user_segments s join user_indexes i "
                                   "on i.index_name = s.segment_name where i.table_name = 'KV'")),
              QStringLiteral("INDEX IOT - TOP"));
}

TEST_F(EmulatorStorageViewsTest, LobPartitionsFollowTheTablePartitions)
{
    exec(QStringLiteral("create table pl (id number, c clob) partition by range (id) "
                        "(partition p1 values less than (10), partition p2 values less than (maxvalue))"));
    const QList<DriverRow> parts = query(QStringLiteral(
        "select partition_name, lob_partition_name, lob_indpart_name, column_name from user_lob_partitions "
        "where table_name = 'PL' order by partition_position"));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0).at(0), QStringLiteral("P1"));
    EXPECT_EQ(parts.at(1).at(3), QStringLiteral("C"));
    EXPECT_NE(parts.at(0).at(1), parts.at(1).at(1));
    EXPECT_TRUE(parts.at(0).at(2).toString().startsWith(QStringLiteral("SYS_IL_P")));
    EXPECT_EQ(value(QStringLiteral("select partitioned from user_lobs where table_name = 'PL'")), QStringLiteral("YES"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from all_lob_subpartitions where table_name = 'PL'")), 0.0);
}

} // namespace
