/*
 * Checks the scripts that the DDL builders return, comparing either the whole text or its start
 * and end. The input is the demo session's dictionary, or rows staged for a single query when a
 * test needs an object with unusual properties. The result also depends on shared preferences and
 * on the DDL writer registered for a kind, so a test sets these before it calls a builder. The
 * fixture's teardown puts back the statement separator and the sequence writer.
 */
#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/settings/SettingsStore.h"
#include "objects/operations/DbmsMetadata.h"
#include "objects/operations/ObjectDdl.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/objects/DemoMainSession.h"

namespace {

class ObjectDdlTest : public DemoMainSession
{
protected:
    void TearDown() override
    {
        // An empty function takes the sequence writer away again, because a registration is not
        // tied to the test that made it.
        RegisterDdlOf(wjSequence, {});
        Preferences().setInteger(QStringLiteral("CBSeparatorCharacterForDDLStatements"), 0);
        DemoMainSession::TearDown();
    }

    // With the value 1 a slash line alone ends a statement, so no semicolon is added to text that
    // lacks one. With 0 it is added.
    void useSlash() { Preferences().setInteger(QStringLiteral("CBSeparatorCharacterForDDLStatements"), 1); }
};

TEST_F(ObjectDdlTest, ScriptEndsFollowTheTerminator)
{
    // Each pair is an input and its ended form. Trailing blanks and line breaks are cut first, so
    // "end;  \r\n" keeps its one semicolon, while the select gains one. Empty text gets no
    // semicolon, just the slash line and a blank line.
    const std::pair<const char *, const char *> semicolon[] = {
        {"end;  \r\n", "end;\r\n/\r\n\r\n"}, {"select 1 from dual", "select 1 from dual;\r\n/\r\n\r\n"}, {"", "\r\n/\r\n\r\n"}};
    for (const auto &[text, expected] : semicolon)
        EXPECT_EQ(EndScriptText(text), expected) << text;
    useSlash();
    EXPECT_EQ(EndScriptText("end;"), "end;\r\n/\r\n\r\n");
    // The text's own line break is trimmed before the slash line is added, so no blank line comes
    // between them.
    EXPECT_EQ(EndScriptText("select 1 from dual\r\n"), "select 1 from dual\r\n/\r\n\r\n");
}

TEST_F(ObjectDdlTest, ViewScriptHoldsTheQueryAndComment)
{
    const QString ddl = GetViewScript("DEMO", "EMP_DETAILS_VIEW", {});
    EXPECT_TRUE(ddl.startsWith("CREATE OR REPLACE VIEW EMP_DETAILS_VIEW AS\r\nSELECT e.employee_id")) << qPrintable(ddl);
    EXPECT_TRUE(ddl.endsWith("l.location_id = d.location_id;\r\n\r\n-- Add comments to the view\r\n"
                             "comment on table EMP_DETAILS_VIEW is 'Employees with their job, department and location';\r\n"))
        << qPrintable(ddl);

    // The column list follows the view's name only under this preference. It is switched off again
    // because the staged view below expects a script without the list.
    Preferences().setBoolean(QStringLiteral("CBAddFieldsListIntoViewScript"), true);
    EXPECT_TRUE(GetViewScript("DEMO", "DEPT_SALARY_SUMMARY", {})
                    .startsWith("CREATE OR REPLACE VIEW DEPT_SALARY_SUMMARY(DEPARTMENT_ID, DEPARTMENT_NAME, "
                                "EMPLOYEE_COUNT, AVERAGE_SALARY, MAX_SALARY) AS\r\n"));
    Preferences().setBoolean(QStringLiteral("CBAddFieldsListIntoViewScript"), false);

    // An object view is described by its type and OID text, which become the OF and WITH OBJECT
    // OID clauses. The blanks around EMP_T and ID must not reach the script.
    stage("user_views", {"TEXT", "TYPE_TEXT", "OID_TEXT"}, {{"select 1 id from dual", " EMP_T ", " ID "}});
    // The apostrophe has to be doubled inside the SQL literal, or the comment statement would end
    // early.
    stage("all_tab_comments", {"COMMENTS"}, {{"It's an object view"}});
    EXPECT_EQ(GetViewScript("DEMO", "OV", {}),
              "CREATE OR REPLACE VIEW OV OF EMP_T WITH OBJECT OID (ID) AS\r\nselect 1 id from dual;\r\n\r\n"
              "-- Add comments to the view\r\ncomment on table OV is 'It''s an object view';\r\n");
    // An unknown view gives an empty script and no exception.
    EXPECT_TRUE(GetViewScript("DEMO", "NO_SUCH_VIEW", {}).isEmpty());
}

TEST_F(ObjectDdlTest, IndexScriptFromTheDictionary)
{
    Preferences().setBoolean(QStringLiteral("CBIncludeStorageInformationForTableScript"), false);
    EXPECT_EQ(GetIndexScript("DEMO", "EMP_NAME_IX", {}), "create index EMP_NAME_IX on EMPLOYEES (LAST_NAME, FIRST_NAME);\r\n");
    EXPECT_EQ(GetIndexScript("DEMO", "NO_SUCH_IX", {}), "");
}

TEST_F(ObjectDdlTest, IndexScriptOfExpressionsDescendingColumnsAndStorage)
{
    Preferences().setBoolean(QStringLiteral("CBIncludeStorageInformationForTableScript"), true);
    // An expression column has a generated name, so the script takes COLUMN_EXPRESSION instead and
    // drops the quotes that LAST_NAME does not need. Where the expression is null, the column name
    // is used, followed by DESC for a descending column.
    stage("user_ind_columns", {"INDEX_NAME", "COLUMN_NAME", "COLUMN_EXPRESSION", "DESCEND"},
          {{"emp ix", "SYS_NC00009$", "UPPER(\"LAST_NAME\")", "ASC"}, {"emp ix", "HIRE_DATE", QVariant(), "DESC"}});
    // For a row that is both BITMAP and UNIQUE the script says only bitmap. Extent sizes in bytes
    // become the largest whole unit: 65536 / 1024 is 64K, and 1048576 / 1024 / 1024 is 1M. The
    // maximum of 2147483645 extents is Oracle's way to store no limit, so it is written as
    // unlimited.
    stage("user_indexes",
          {"INDEX_NAME", "INDEX_TYPE", "UNIQUENESS", "TABLE_OWNER", "TABLE_NAME", "TABLESPACE_NAME", "PCT_FREE",
           "INI_TRANS", "MAX_TRANS", "INITIAL_EXTENT", "NEXT_EXTENT", "MIN_EXTENTS", "MAX_EXTENTS", "COMPRESSION",
           "PREFIX_LENGTH"},
          {{"emp ix", "BITMAP", "UNIQUE", "DEMO", "EMPLOYEES", "USERS", 10, 2, 255, 65536, 1048576, 1, 2147483645,
            "ENABLED", 1}});
    // A lower-case stored name stays quoted, so the script makes the same index.
    EXPECT_EQ(GetIndexScript("DEMO", "emp ix", {}),
              "create bitmap index \"emp ix\" on EMPLOYEES (UPPER(LAST_NAME), HIRE_DATE DESC)\r\n"
              "  tablespace USERS\r\n  pctfree 10\r\n  initrans 2\r\n  maxtrans 255\r\n"
              "  storage\r\n  (\r\n    initial 64K\r\n    next 1M\r\n    minextents 1\r\n    maxextents unlimited\r\n  )\r\n"
              "  compress 1;\r\n");
}

TEST_F(ObjectDdlTest, PackageScriptHoldsBothPartsEachEndedBySlash)
{
    // Package source already ends with a semicolon, so both separators must give the same script.
    for (bool slash : {false, true}) {
        if (slash)
            useSlash();
        const QString ddl = GetDDLForObj(wjPackage, "DEMO", "EMP_PKG", {});
        EXPECT_TRUE(ddl.startsWith("create or replace package emp_pkg AS\n")) << qPrintable(ddl);
        // Source lines keep their bare \n, while the endings added by the library use \r\n.
        EXPECT_TRUE(ddl.contains("END emp_pkg;\r\n/\r\n\r\ncreate or replace package body emp_pkg AS\n")) << qPrintable(ddl);
        EXPECT_TRUE(ddl.endsWith("END emp_pkg;\r\n/\r\n\r\n")) << qPrintable(ddl);
        EXPECT_EQ(ddl.count("\r\n/\r\n"), 2);
    }
    EXPECT_EQ(GetDDLForObj(wjProcedure, "DEMO", "NO_SUCH_PROC", {}), "");

    // A "Head" or "Body" node, or a body of its own, gives that part alone.
    const QString head = GetDDLForObj(wjPackage_Header, "DEMO", "EMP_PKG", {});
    EXPECT_TRUE(head.startsWith("create or replace package emp_pkg AS\n")) << qPrintable(head);
    EXPECT_FALSE(head.contains("package body", Qt::CaseInsensitive)) << qPrintable(head);
    const QString body = GetDDLForObj(wjPackage_Body, "DEMO", "EMP_PKG", {});
    EXPECT_TRUE(body.startsWith("create or replace package body emp_pkg AS\n")) << qPrintable(body);
    EXPECT_EQ(body.count("\r\n/\r\n"), 1);
}

// A trigger's DDL is the program-unit window's text: its description, WHEN clause and body.
TEST_F(ObjectDdlTest, TriggerScriptComesFromTheTriggerView)
{
    // The table must exist before its trigger. Oracle stores unquoted names in upper case, which
    // is why the lookup below asks for TRG_DDL_BI.
    ExecuteSQLCommandDM(QStringLiteral("create table trg_ddl_t (id number)"));
    ExecuteSQLCommandDM(QStringLiteral("create or replace trigger trg_ddl_bi before insert on trg_ddl_t for each row "
                                       "when (new.id > 0) begin null; end;"));
    const QString ddl = GetDDLForObj(wjTrigger, "DEMO", "TRG_DDL_BI", {});
    EXPECT_TRUE(ddl.startsWith("CREATE OR REPLACE TRIGGER ")) << qPrintable(ddl);
    // The statement above has a blank after "when" and the script has none, so the clause is put
    // together anew and not copied.
    EXPECT_TRUE(ddl.contains("when(")) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains("begin null; end;")) << qPrintable(ddl);
    EXPECT_TRUE(ddl.endsWith("\r\n/\r\n\r\n")) << qPrintable(ddl);
    EXPECT_EQ(GetDDLForObj(wjTrigger, "DEMO", "NO_SUCH_TRIGGER", {}), "");
}

TEST_F(ObjectDdlTest, EditorKindsWriteThroughTheirDdlWriter)
{
    EXPECT_THROW(
        {
            try {
                // The inner handler checks the message and throws again, since EXPECT_THROW has to
                // see the exception as well.
                GetDDLForObj(wjSequence, "DEMO", "EMPLOYEES_SEQ", {});
            } catch (const Error &error) {
                EXPECT_EQ(error.message(), "At now moment we don't have editor for sequence");
                throw;
            }
        },
        Error);

    RegisterDdlOf(wjSequence, [](const DdlIdentity &sequence, const DdlOptions &) -> QString {
        // The trailing blanks and line break test the trimming: the final script ends in the
        // semicolon and a blank line, with no slash line.
        return "create sequence " + sequence.owner + "." + sequence.name + ";  \r\n";
    });
    EXPECT_EQ(GetDDLForObj(wjSequence, "DEMO", "EMPLOYEES_SEQ", {}), "create sequence DEMO.EMPLOYEES_SEQ;\r\n\r\n");
}

TEST_F(ObjectDdlTest, MetadataFetchAndItsFailure)
{
    const QString ddl = Get_DBMS_Metadata_DDL("table", "DEMO", "EMPLOYEES");
    EXPECT_TRUE(ddl.contains("CREATE TABLE")) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains("COMMENT ON TABLE")) << qPrintable(ddl);

    // A failed fetch shows its error once and then throws SilentAbort. The text names the called
    // function, the kind and the object before the server's own error.
    EXPECT_THROW(Get_DBMS_Metadata_XML("TABLE", "DEMO", "NO_SUCH"), SilentAbort);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Error sys.dbms_metadata.get_xml for TABLE DEMO.NO_SUCH\r\nORA-")) << qPrintable(messages.first());
}

} // namespace
