#include "tests/shell/DataModuleFixture.h"

#include "codeassist/dictionary/PackageConstants.h"
#include "shell/datamodules/SessionRoutines.h"

namespace {

class PackageConstants : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        describeUserObjects(false);
        database->createUser(QStringLiteral("HR"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
        logOnMainAndLoad(QStringLiteral("HR"));
        ExecuteSQLCommandDM(QStringLiteral("create or replace package rates is\n"
                                           "  c_rate constant number := 0.15;\n"
                                           "  -- c_old constant number := 1;\n"
                                           "  c_label constant varchar2(10) := 'Rate; HR';\n"
                                           "end;"));
        ExecuteSQLCommandDM(QStringLiteral("grant execute on rates to scott"));
        dm->OraSessionMain.disconnect();
        logOnMain();
        ExecuteSQLCommandDM(QStringLiteral("create or replace package limits is\n  c_max constant pls_integer := 42;\nend;"));
    }
};

TEST_F(PackageConstants, ValueComesFromTheSpecificationOfTheNamedPackage)
{
    QString value;
    EXPECT_TRUE(IsStrConstant(QStringLiteral("SCOTT"), QStringLiteral("hr.rates.c_rate"), value));
    EXPECT_EQ(value, QStringLiteral("0.15"));
    EXPECT_TRUE(IsStrConstant(QStringLiteral("SCOTT"), QStringLiteral("limits.C_MAX"), value)); // the user's own
    EXPECT_EQ(value, QStringLiteral("42"));
    EXPECT_TRUE(IsStrConstant(QStringLiteral("SCOTT"), QStringLiteral("scott.limits.c_max"), value));
    EXPECT_EQ(value, QStringLiteral("42"));
}

TEST_F(PackageConstants, CommentedOrUnknownNamesHaveNoValue)
{
    QString value = QStringLiteral("stale");
    EXPECT_FALSE(IsStrConstant(QStringLiteral("SCOTT"), QStringLiteral("hr.rates.c_old"), value));
    EXPECT_EQ(value, QString());
    EXPECT_FALSE(IsStrConstant(QStringLiteral("SCOTT"), QStringLiteral("hr.missing.c_rate"), value));
    EXPECT_FALSE(IsStrConstant(QStringLiteral("SCOTT"), QStringLiteral("c_rate"), value));
    EXPECT_FALSE(IsStrConstant(QStringLiteral("SCOTT"), QStringLiteral("a.b.c.d"), value));
    dm->OraSessionMain.disconnect();
    EXPECT_FALSE(IsStrConstant(QStringLiteral("SCOTT"), QStringLiteral("hr.rates.c_rate"), value));
}

} // namespace
