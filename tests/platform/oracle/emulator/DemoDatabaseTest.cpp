#include "EmulatorFixture.h"

#include "platform/oracle/emulator/DemoDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

class DemoDatabaseTest : public ::testing::Test
{
protected:
    std::unique_ptr<DriverConnection> logon(const std::shared_ptr<EmulatorDatabase> &database, const QString &password = QStringLiteral("demo"))
    {
        driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), database);
        ConnectParams params;
        params.userName = QString::fromLatin1(DemoDatabase::UserName);
        params.password = password;
        params.server = QStringLiteral("Demo");
        return driver.connect(params);
    }

    static QList<DriverRow> query(DriverConnection &connection, const QString &sql)
    {
        auto cursor = connection.createCursor();
        cursor->prepare(sql);
        std::vector<BindValue> none;
        cursor->execute(none);
        QList<DriverRow> rows;
        while (cursor->fetch(1000, rows) == 1000) {
        }
        return rows;
    }

    static void exec(DriverConnection &connection, const QString &sql)
    {
        auto cursor = connection.createCursor();
        cursor->prepare(sql);
        std::vector<BindValue> none;
        cursor->execute(none);
    }

    // A digest of the employees, to compare two builds.
    static QByteArray employeesDigest(DriverConnection &connection)
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const DriverRow &row : query(connection, QStringLiteral("select * from employees order by employee_id"))) {
            for (const QVariant &value : row)
                hash.addData(QByteArray(value.toString().toUtf8() + '|'));
        }
        return hash.result();
    }

    EmulatorDriver driver;
};

TEST_F(DemoDatabaseTest, HasTheSampleSchemaWithEveryKindOfObject)
{
    const auto connection = logon(DemoDatabase::createInMemory(QStringLiteral("demo")));
    QStringList kinds;
    for (const DriverRow &row : query(*connection, QStringLiteral("select object_type || ':' || status || ':' || count(*) from user_objects "
                                                                  "group by object_type, status order by 1")))
        kinds.append(row.first().toString());
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("FUNCTION:VALID:1"), QStringLiteral("INDEX:VALID:2"), QStringLiteral("PACKAGE BODY:VALID:1"),
                                  QStringLiteral("PACKAGE:VALID:1"), QStringLiteral("PROCEDURE:INVALID:1"), QStringLiteral("PROCEDURE:VALID:1"),
                                  QStringLiteral("SEQUENCE:VALID:1"), QStringLiteral("SYNONYM:VALID:1"), QStringLiteral("TABLE:VALID:4"),
                                  QStringLiteral("TRIGGER:VALID:1"), QStringLiteral("VIEW:VALID:2")}));
    EXPECT_EQ(query(*connection, QStringLiteral("select count(*) from staff")).first().first(), double(DemoDatabase::EmployeeCount));
    EXPECT_EQ(query(*connection, QStringLiteral("select count(*) from emp_details_view where city is not null")).first().first(),
              double(DemoDatabase::EmployeeCount));
    EXPECT_FALSE(query(*connection, QStringLiteral("select comments from user_tab_comments where table_name = 'EMPLOYEES'")).first().first().isNull());
    EXPECT_EQ(query(*connection, QStringLiteral("select count(*) from user_errors where name = 'ARCHIVE_OLD_EMPLOYEES'")).first().first(), 1.0);
}

TEST_F(DemoDatabaseTest, ItsRoutinesWork)
{
    const auto connection = logon(DemoDatabase::createInMemory(QStringLiteral("demo")));
    exec(*connection, QStringLiteral("begin dbms_output.enable; print_department(20); emp_pkg.raise_salary(5, 10); end;"));
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("begin emp_pkg.hire('Ada', 'Lovelace', 'alovelace', 'IT_PROG', 60, :id); dbms_output.get_line(:line, :status); end;"));
    std::vector<BindValue> binds(3);
    binds[0].name = QStringLiteral("id");
    binds[0].type = OracleType::Integer;
    binds[0].direction = BindDirection::Out;
    binds[1].name = QStringLiteral("line");
    binds[1].direction = BindDirection::Out;
    binds[2].name = QStringLiteral("status");
    binds[2].type = OracleType::Integer;
    binds[2].direction = BindDirection::Out;
    cursor->execute(binds);
    EXPECT_EQ(binds[0].value, DemoDatabase::EmployeeCount + 1);
    EXPECT_EQ(binds[1].value, QStringLiteral("Marketing"));
    EXPECT_EQ(query(*connection, QStringLiteral("select email from employees where employee_id = 10001")).first().first(), QStringLiteral("ALOVELACE"));
    EXPECT_EQ(query(*connection, QStringLiteral("select get_department_name(department_id) from employees where employee_id = 1")).first().first(),
              QStringLiteral("Administration"));
}

TEST_F(DemoDatabaseTest, IsTheSameOnEveryBuild)
{
    const auto first = logon(DemoDatabase::createInMemory(QStringLiteral("demo")));
    const QByteArray digest = employeesDigest(*first);
    EmulatorDriver other;
    other.addDatabase(QStringLiteral("Demo"), DemoDatabase::createInMemory(QStringLiteral("demo")));
    ConnectParams params;
    params.userName = QStringLiteral("DEMO");
    params.password = QStringLiteral("demo");
    params.server = QStringLiteral("Demo");
    EXPECT_EQ(employeesDigest(*other.connect(params)), digest);
}

TEST_F(DemoDatabaseTest, ChangesPersistInItsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(DemoDatabase::FileName));
    {
        const auto connection = logon(DemoDatabase::open(path, QStringLiteral("secret")), QStringLiteral("secret"));
        exec(*connection, QStringLiteral("update jobs set job_title = 'Chief' where job_id = 'AD_PRES'"));
        connection->commit();
    }
    driver.removeDatabase(QStringLiteral("Demo"));
    const auto reopened = logon(DemoDatabase::open(path, QStringLiteral("ignored once made")), QStringLiteral("secret"));
    EXPECT_EQ(query(*reopened, QStringLiteral("select job_title from jobs where job_id = 'AD_PRES'")).first().first(), QStringLiteral("Chief"));
    EXPECT_EQ(query(*reopened, QStringLiteral("select emp_pkg.get_salary(1) from dual")).first().first().isNull(), false);
}

TEST_F(DemoDatabaseTest, ADamagedFileIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Demo.sqlite"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a database at all, just some text that is long enough");
    file.close();
    try {
        DemoDatabase::open(path, QStringLiteral("demo"));
        FAIL();
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 1122);
        EXPECT_TRUE(error.message().contains(path));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("this is not a database"));
}

} // namespace
