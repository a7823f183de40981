#include "core/sqltext/DdlText.h"

#include "FakeServices.h"

#include <gtest/gtest.h>

namespace {

TEST(DdlTextTest, RecompileStatements)
{
    InstalledFakes fakes;
    fakes.session->user = "SCOTT";
    const std::tuple<const char *, const char *, const char *, bool, const char *> cases[] = {
        {"PACKAGE", "SCOTT", "PKG", true, "ALTER PACKAGE PKG COMPILE DEBUG SPECIFICATION"},
        {"PACKAGE BODY", "HR", "PKG", true, "ALTER PACKAGE HR.PKG COMPILE DEBUG BODY"},
        {"TYPE BODY", "SCOTT", "T", true, "ALTER TYPE T COMPILE BODY"},
        {"VIEW", "HR", "my view", false, "ALTER VIEW HR.\"my view\" COMPILE"},
        {"PROCEDURE", "SCOTT", "P", false, "ALTER PROCEDURE P COMPILE"},
        {"SYNONYM", "PUBLIC", "My Syn", false, "ALTER PUBLIC SYNONYM \"My Syn\" COMPILE"},
        {"SYNONYM", "HR", "EMP", false, "ALTER SYNONYM HR.EMP COMPILE"},
    };
    for (const auto &[type, owner, name, debug, expected] : cases)
        EXPECT_EQ(GetReCompileObjectScript(type, owner, name, debug), expected) << type;
}

TEST(DdlTextTest, CreateOrReplaceScriptsFromStoredSource)
{
    const std::tuple<const char *, const char *, const char *, const char *, const char *> cases[] = {
        // The case follows the name as the source writes it; the owner takes the same case.
        {"PACKAGE BODY", "HR", "PKG", " PKG AS\nEND;", "CREATE OR REPLACE PACKAGE BODY HR.PKG AS\nEND;"},
        {"PROCEDURE", "", "P", "  p(a number) is", "create or replace procedure p(a number) is"},
        {"FUNCTION", "HR", "F", " F_1$#\nRETURN", "CREATE OR REPLACE FUNCTION HR.F_1$#\nRETURN"},
        // A quoted name keeps its blanks and dashes; the quote itself makes it lower case.
        {"TRIGGER", "SCOTT", "T", " \"My Trg-1\"/*x*/ before", "create or replace trigger scott.\"My Trg-1\"/*x*/ before"},
        {"TYPE", "", "T", " T-- comment\n", "CREATE OR REPLACE TYPE T-- comment\n"},
        {"JAVA SOURCE", "HR", "Hello", "public class Hello {}",
         "create or replace and compile java source named hr.\"Hello\" as\r\npublic class Hello {}"},
    };
    for (const auto &[type, owner, name, source, expected] : cases)
        EXPECT_EQ(GetFullCreateOrReplaceScript(type, owner, name, source), expected) << type;
}

TEST(DdlTextTest, ColumnTypeLabels)
{
    struct Case
    {
        const char *type, *precision, *scale, *declLength, *dataLength, *charUsed, *charLength;
        ByteCharPrecision mode;
        const char *expected;
    };
    const auto onlyChar = ByteCharPrecision::OnlyChar;
    const Case cases[] = {
        {"VARCHAR2", "", "", "100", "100", "C", "100", onlyChar, "VARCHAR2(100 char)"},
        {"VARCHAR2", "", "", "100", "100", "B", "100", onlyChar, "VARCHAR2(100)"},
        {"VARCHAR2", "", "", "100", "100", "B", "100", ByteCharPrecision::Always, "VARCHAR2(100 byte)"},
        {"VARCHAR2", "", "", "100", "400", "C", "100", ByteCharPrecision::Never, "VARCHAR2(100)"},
        {"NVARCHAR2", "", "", "100", "200", "C", "50", onlyChar, "NVARCHAR2(50)"},
        {"number", "10", "2", "", "22", "", "0", onlyChar, "NUMBER(10,2)"},
        {"NUMBER", "10", "0", "", "22", "", "0", onlyChar, "NUMBER(10)"},
        {"NUMBER", "", "0", "", "22", "", "0", onlyChar, "INTEGER"},
        {"NUMBER", "38", "", "", "22", "", "0", onlyChar, "INTEGER"},
        {"NUMBER", "", "", "", "22", "", "0", onlyChar, "NUMBER"},
        {"FLOAT", "126", "", "", "22", "", "0", onlyChar, "FLOAT"},
        {"FLOAT", "63", "", "", "22", "", "0", onlyChar, "FLOAT(63)"},
        {"RAW", "", "", "", "16", "", "0", onlyChar, "RAW(16)"},
        {"DATE", "", "", "", "7", "", "0", onlyChar, "DATE"},
        {"CLOB", "", "", "", "4000", "", "0", onlyChar, "CLOB"},
        {"INTERVAL DAY(2) TO SECOND(6)", "2", "6", "", "11", "", "0", onlyChar, "INTERVAL DAY(2) TO SECOND(6)"},
    };
    for (const Case &c : cases) {
        InstalledFakes fakes;
        fakes.preferences->byteChar = c.mode;
        EXPECT_EQ(GetFieldTypeLabel(c.type, c.precision, c.scale, c.declLength, c.dataLength, c.charUsed, c.charLength),
                  c.expected)
            << c.expected;
    }
}

TEST(DdlTextTest, DictionaryDefaultsComeBackUnchanged)
{
    const std::pair<const char *, const char *> defaults[] = {
        {"", "VARCHAR2"}, {"'N'", "CHAR"}, {"42", "NUMBER"}, {"SysDate", "DATE"},
        {"USER", "VARCHAR2"}, {"sys_guid()", "RAW"}, {"'it''s'", "VARCHAR2"},
    };
    for (const auto &[text, type] : defaults)
        EXPECT_EQ(QuotedStrTableDefault(text, type), text) << text;
}

TEST(DdlTextTest, OracleMasks)
{
    EXPECT_EQ(GetOracleDateFormat("dd mmmm yyyy"), "DD MONTH YYYY");
    EXPECT_EQ(GetOracleDateFormat("dd-mmm-yy"), "DD-MON-YY");
    EXPECT_EQ(GetOracleDateFormat("dd.mm.yyyy"), "DD.MM.YYYY");
    EXPECT_EQ(GetOracleTimeFormat("hh:nn:ss"), "HH24:MI:SS");
    EXPECT_EQ(GetOracleTimeFormat("h:n:s"), "HH24:MI:S");
}

TEST(DdlTextTest, PlanStatementIds)
{
    const QString id = NewExpPlnStatementID("my.user name-with [odd] 'chars'\"");
    EXPECT_LE(id.size(), 30);
    EXPECT_TRUE(id.startsWith("tesmora_myusernam_")) << id.toStdString();
    EXPECT_NE(NewExpPlnStatementID("SCOTT"), NewExpPlnStatementID("SCOTT"));
    EXPECT_TRUE(NewExpPlnStatementID("").startsWith("tesmora__"));
}

TEST(DdlTextTest, ATriggerTextCarriesItsWhenClauseAndAnotherOwnersName)
{
    EXPECT_EQ(TriggerSourceText({}, "trg\nbefore insert on t\nfor each row\n", {}, "begin null; end;"),
              "CREATE OR REPLACE TRIGGER trg\nbefore insert on t\nfor each row\nbegin null; end;");
    EXPECT_EQ(TriggerSourceText("SALES", "trg\nbefore insert on t\nfor each row\n", "new.x > 0", "begin null; end;"),
              "CREATE OR REPLACE TRIGGER SALES.trg\nbefore insert on t\nfor each row\nwhen(new.x > 0)\nbegin null; end;");
    EXPECT_EQ(TriggerSourceText({}, {}, {}, {}), "CREATE OR REPLACE TRIGGER ");
}

} // namespace
