/*
 * Checks how a logon typed whole into the user name field is split into the other logon fields,
 * and how connect mode texts turn into list indexes and modes. The parameterised test runs once
 * for each table row: it fills a LogonFields, lets UsernameIsConnectionString change it in place,
 * then compares field by field. A separate test covers the mode texts.
 */
#include "shell/connections/ConnectModes.h"
#include "shell/connections/ConnectionString.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *typed;
    // Decides how the text after "@" is read: false stores it whole as the alias in database, true
    // splits it into host, port and service name.
    bool directPage;
    LogonFields expected;
};

class ConnectionStringTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(ConnectionStringTest, SplitsTheUserField)
{
    const Case &c = GetParam();
    LogonFields fields;
    fields.userName = QString::fromUtf8(c.typed);
    // Password and port start with known values so that a row shows whether the split replaced
    // them. "typed" survives where there is no "/", and 1521 survives in the alias rows, while
    // "scott/tiger@db1" on the direct page ends with an empty port.
    fields.password = QStringLiteral("typed");
    fields.port = QStringLiteral("1521");
    UsernameIsConnectionString(fields, c.directPage);

    EXPECT_EQ(fields.userName, c.expected.userName);
    EXPECT_EQ(fields.password, c.expected.password);
    EXPECT_EQ(fields.database, c.expected.database);
    EXPECT_EQ(fields.host, c.expected.host);
    EXPECT_EQ(fields.port, c.expected.port);
    EXPECT_EQ(fields.serviceName, c.expected.serviceName);
    // Index 0 also stands for an unknown ending: "as nothing" is removed from the alias and gives
    // 0. "AS SYSOPER " gives 2 in spite of its capitals and trailing blank.
    EXPECT_EQ(fields.modeIndex, c.expected.modeIndex);
}

// Expected fields: user, password, alias, host, port, service, mode index.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionStringTest,
    ::testing::Values(
        Case{"scott/tiger@orcl as sysdba", false, {"scott", "tiger", "orcl", "", "1521", "", 1}},
        Case{"scott/tiger@orcl AS SYSOPER ", false, {"scott", "tiger", "orcl", "", "1521", "", 2}},
        Case{"scott/tiger@orcl as nothing", false, {"scott", "tiger", "orcl", "", "1521", "", 0}},
        // An "@" inside a quoted password belongs to the password.
        Case{"scott/\"p@ss\"@orcl", false, {"scott", "\"p@ss\"", "orcl", "", "1521", "", 0}},
        Case{"scott/\"p@ss\"", false, {"scott", "\"p@ss\"", "", "", "1521", "", 0}},
        Case{"scott/tiger", false, {"scott", "tiger", "", "", "1521", "", 0}},
        // Without "/" the password field keeps what was typed there.
        Case{"scott@orcl", false, {"scott", "typed", "orcl", "", "1521", "", 0}},
        // Neither "/" nor "@": nothing changes, mode words included.
        Case{"scott as sysdba", false, {"scott as sysdba", "typed", "", "", "1521", "", 0}},
        Case{"scott/tiger@db1:1522/sales.example.com", true, {"scott", "tiger", "", "db1", "1522", "sales.example.com", 0}},
        Case{"scott/tiger@db1", true, {"scott", "tiger", "", "db1", "", "", 0}}));

TEST(ConnectModesTest, DirectPageTextsMapToTheManagersFirstThree)
{
    // A text's position in directTexts() must equal its index in the full list, because the two
    // are used interchangeably.
    for (int i = 0; i < ConnectModes::directTexts().size(); ++i)
        EXPECT_EQ(ConnectModes::indexOfText(ConnectModes::directTexts()[i]), i);
    // The lookup ignores case, and a text it doesn't know falls back to cmNormal.
    EXPECT_EQ(ConnectModes::modeOfText(QStringLiteral("as SysBackup")), cmSysBkp);
    EXPECT_EQ(ConnectModes::modeOfText(QStringLiteral("as SYSDBA")), cmSysDBA);
    EXPECT_EQ(ConnectModes::modeOfText(QStringLiteral("whatever")), cmNormal);
}

} // namespace
