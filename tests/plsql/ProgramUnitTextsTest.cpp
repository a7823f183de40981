/*
 * Tests the functions that prepare and compare the source texts of program units and write the SQL
 * about them. Most checks are tables of inputs with the exact result expected, so blanks and
 * letter case in the strings count. The text functions run without a session, while the statement
 * tests install a connected user first, because whether a name gets its owner in front depends on
 * who is connected. The last tests look for members in a source text and decide whether a package
 * specification can be left out of a compile.
 */
#include "core/services/SessionServices.h"
#include "plsql/procwindow/ProgramUnitTexts.h"
#include "shell/app/StoreServices.h"
#include "shell/datamodules/QueryParams.h"
#include "tests/plsql/TextPrinting.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramUnitTextsTest, TheSlashLineOfASavedScriptIsDropped)
{
    // With a final "/" line, the line break before it stays: "end;\n/\n" gives "end;\n". Without
    // one, blanks and empty lines at the end are removed, as the last case shows.
    const std::pair<QString, QString> cases[] = {
        {"end;\n/\n", "end;\n"},
        {"end;\r\n/  \r\n", "end;\r\n"},
        {"end; /", "end; /"},       // the "/" shares its line with code
        {"x := a /\n b;", "x := a /\n b;"},
        {"/", "/"},                 // too short to be a terminator line
        {"begin null; end;  \n\n", "begin null; end;"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(WithoutTerminatorLine(text), expected) << text.toStdString();
}

TEST(ProgramUnitTextsTest, TheComparisonFormIgnoresTheHeaderLineBreaksAndTheSlash)
{
    // All up to the first line break counts as the header, be it \n, \r\n or a lone \r, so a unit
    // written on one line leaves nothing. Later line breaks vanish without a blank in their place,
    // which turns "is\rbegin" into "isbegin". Letter case is kept: END; and end; stay different.
    const std::pair<QString, QString> cases[] = {
        {"CREATE OR REPLACE PACKAGE DEMO.P AS\n  x number;\nEND;\n/\n", "x number;END;"},
        {"  \t create or replace package p as\r\n  x number;\r\nend;  ", "x number;end;"},
        {"create procedure p is begin null; end;", ""},  // one line: nothing but the header
        {"create procedure p\ris\rbegin null; end;", "isbegin null; end;"},
        {"", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(_PrepareString(text), expected) << text.toStdString();
}

TEST(ProgramUnitTextsTest, TheMergeWindowIsNeededForServerChangesAndAskedForOwnChanges)
{
    const QString loaded = "create package p as\n  x number;\nend;";
    const QString sameOtherHeader = "CREATE OR REPLACE PACKAGE DEMO.P AS\r\n  x number;\r\nend;\r\n/";
    const QString changed = "create package p as\n  y number;\nend;";
    struct Case
    {
        QString server, editor;
        bool showOwn, needed;
    };
    // Without their headers and line breaks, loaded and sameOtherHeader both come down to "x
    // number;end;", and changed to "y number;end;". A server text that differs from the loaded one
    // needs the window even with showOwn off; the user's own edits need it only with showOwn on.
    // An empty server text leaves nothing to merge with.
    const Case cases[] = {
        {sameOtherHeader, loaded, true, false},  // only header, case and line breaks differ
        {changed, loaded, false, true},          // someone else changed it
        {sameOtherHeader, changed, false, false},
        {sameOtherHeader, changed, true, true},  // the user's own edits, shown on request
        {"", changed, true, false},              // dropped on the server meanwhile
    };
    for (const Case &c : cases)
        EXPECT_EQ(MergeWindowNeeded(c.server, loaded, c.editor, c.showOwn), c.needed) << c.server.toStdString();
}

// Statements written for the connected user DEMO, who needs no owner in front of own names.
class UnitStatementsTest : public ::testing::Test
{
protected:
    class DemoUser : public NullSessionServices
    {
    public:
        QString User() const override { return QStringLiteral("DEMO"); }
        bool Connected() const override { return true; }
    };

    void SetUp() override
    {
        registerStoreServices();
        MainSession::install(std::make_unique<DemoUser>());
    }
    // The session is global, so it is taken out again; otherwise later tests would run as DEMO.
    void TearDown() override { MainSession::install(nullptr); }
};

TEST_F(UnitStatementsTest, DebugRecompileStatementsPerKind)
{
    struct Case
    {
        CompiledParts parts;
        QStringList statements;
    };
    // The two flags stand for the specification and the body. A package with both takes one
    // statement, whose double blank belongs to the expected text, while a type takes two. Types
    // and triggers are compiled without DEBUG. SALES is written out because it is not the
    // connected user, "my proc" needs quotes for its blank and small letters, and an empty name
    // yields no statement.
    const Case cases[] = {
        {{"PACKAGE", "PACKAGE BODY", "DEMO", "EMP_PKG", true, true}, {"ALTER PACKAGE  EMP_PKG COMPILE DEBUG"}},
        {{"PACKAGE", "PACKAGE BODY", "DEMO", "EMP_PKG", false, true}, {"ALTER PACKAGE EMP_PKG COMPILE DEBUG BODY"}},
        {{"PACKAGE", "PACKAGE BODY", "DEMO", "EMP_PKG", true, false},
         {"ALTER PACKAGE EMP_PKG COMPILE DEBUG SPECIFICATION"}},
        {{"TYPE", "TYPE BODY", "DEMO", "POINT_T", true, true}, {"ALTER TYPE POINT_T COMPILE", "ALTER TYPE POINT_T COMPILE BODY"}},
        {{"PROCEDURE", "", "SALES", "my proc", true, false}, {"ALTER PROCEDURE SALES.\"my proc\" COMPILE DEBUG"}},
        {{"FUNCTION", "", "DEMO", "F", true, false}, {"ALTER FUNCTION F COMPILE DEBUG"}},
        {{"TRIGGER", "", "DEMO", "T", true, false}, {"ALTER TRIGGER T COMPILE"}},
        {{"PROCEDURE", "", "", "", true, false}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompileWithDebugStatements(c.parts), c.statements) << c.parts.typeText.toStdString();
}

TEST_F(UnitStatementsTest, DictionaryQueriesBindTheNamesAndChooseTheViewByOwner)
{
    const UnitQuery own = LastDdlTimeQuery(wjPackage, "DEMO", "EMP_PKG", "DEMO");
    EXPECT_EQ(own.sql, "select object_type, last_ddl_time from SYS.USER_OBJECTS where object_name = :n and "
                       "object_type = 'PACKAGE' order by 1");
    EXPECT_EQ(own.values, QVariantList{"EMP_PKG"});
    // For another owner's unit :o comes before :n in the text, and the values follow that order.
    // The quote in O'T needs no doubling because the name is bound.
    const UnitQuery other = LastDdlTimeQuery(wjType, "SALES", "O'T", "DEMO");
    EXPECT_EQ(other.sql, "select object_type, last_ddl_time from SYS.ALL_OBJECTS where owner = :o and "
                         "object_name = :n and object_type = 'TYPE' order by 1");
    EXPECT_EQ(other.values, (QVariantList{"SALES", "O'T"}));

    const QString named = "select decode(type, &t1, 1, 2) t from sys.&view_errors where &owner name = :n "
                          "and type in (&t1, &t2)";
    const UnitQuery errors = UnitErrorsQuery(named, "PACKAGE", "PACKAGE BODY", "SALES", "P", "DEMO");
    // The view and the owner condition are written into the text, while &t1 and &t2 stay as macros
    // with values of their own. Each is listed once in names, although &t1 occurs twice.
    EXPECT_EQ(errors.sql, "select decode(type, &t1, 1, 2) t from sys.all_errors where owner = :o and  name = :n "
                          "and type in (&t1, &t2)");
    EXPECT_EQ(errors.names, (QStringList{"t1", "t2", "n", "o"}));
    EXPECT_EQ(errors.values.at(1).value<MacroValue>().sql(), "'PACKAGE BODY'");
    const UnitQuery ownErrors = UnitErrorsQuery(named, "TYPE", "TYPE BODY", "DEMO", "P", "DEMO");
    // For the user's own unit the owner condition drops out, leaving two blanks after "where" and
    // no "o" among the names.
    EXPECT_TRUE(ownErrors.sql.contains("from sys.user_errors where  name = :n"));
    EXPECT_EQ(ownErrors.names.size(), 3);
}

TEST(ProgramUnitTextsTest, AMemberIsFoundAsAWholeWordInAnyCase)
{
    const QString spec = "package p as\n  c_max_count constant number := 3;\n  g_max number;\n"
                         "  PROCEDURE Do_It_All;\n  function do_it return number;\nend;";
    // Do_It_All comes first in the text but must not match do_it. For a routine the offset is that
    // of its keyword, for a constant that of its name.
    EXPECT_EQ(UnitMemberOffset(spec, "do_it", false), spec.indexOf("function do_it"));
    EXPECT_EQ(UnitMemberOffset(spec, "DO_IT_ALL", false), spec.indexOf("PROCEDURE Do_It_All"));
    EXPECT_EQ(UnitMemberOffset(spec, "c_max_count", true), spec.indexOf("c_max_count"));
    EXPECT_EQ(UnitMemberOffset(spec, "c_max_count", false), -1);
    EXPECT_EQ(UnitMemberOffset(spec, "g_max", true), -1); // not a constant
    // The underscore counts as part of a word, so "max" is found neither in c_max_count nor in
    // g_max.
    EXPECT_EQ(UnitMemberOffset(spec, "max", true), -1);
}

TEST(ProgramUnitTextsTest, TheSpecificationIsSparedOnlyForTheSameUnchangedPackage)
{
    const TNotFullCompile record{true, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), "DEMO", "P", "PACKAGE"};
    // The copies below each differ from a matching pair in one value, so a failing line names the
    // condition that broke.
    const SpecificationState same{wjPackage, "PACKAGE", "DEMO", "P", true, "spec", "body", "spec"};
    EXPECT_TRUE(SpecificationMayBeSkipped(record, same));
    SpecificationState edited = same;
    edited.specificationText = "spec changed";
    EXPECT_FALSE(SpecificationMayBeSkipped(record, edited));
    SpecificationState other = same;
    other.name = "Q";
    EXPECT_FALSE(SpecificationMayBeSkipped(record, other));
    SpecificationState noBody = same;
    noBody.bodyText.clear();
    EXPECT_FALSE(SpecificationMayBeSkipped(record, noBody));
    TNotFullCompile dropped = record;
    dropped.Enabled = false;
    EXPECT_FALSE(SpecificationMayBeSkipped(dropped, same));
}

} // namespace
