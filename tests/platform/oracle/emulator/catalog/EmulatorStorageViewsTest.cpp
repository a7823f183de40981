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

} // namespace
