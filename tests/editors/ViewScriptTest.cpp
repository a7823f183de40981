/*
 * Checks the functions that build a view's SQL text, with no window and no database. Small
 * builders make ViewDef values, and the tests pass them to the head, create and change functions
 * under a fixed DdlContext. Short results are compared in place; whole scripts are rendered and
 * compared with a golden text named after the case. For changes, a loaded view is copied, the copy
 * is edited, and the script is made from the difference between the two.
 */
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/DdlScript.h"
#include "editors/ddl/ViewDef.h"
#include "editors/ddl/ViewScript.h"
#include "tests/editors/GoldenText.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// User and server version are fixed so that the texts are the same on each run. The user matters
// for names: a view owned by DEMO is written bare, one owned by HR gets its owner in front.
DdlContext viewContext()
{
    DdlContext c;
    c.user = QStringLiteral("DEMO");
    c.serverMajorVersion = 19;
    return c;
}

TableColumn viewColumn(const char *name, const char *comment = "")
{
    TableColumn c;
    c.name = QString::fromLatin1(name);
    // Old and new name agree, as for a column that was loaded and not renamed.
    c.oldName = c.name;
    c.type = QStringLiteral("NUMBER");
    c.comments = QString::fromLatin1(comment);
    return c;
}

// A privilege is text in a cell: YES for held, GRANTABLE for held with the right to pass it on,
// empty for not held. Cell 0 is select and cell 2 is update; the other cells keep their defaults.
TablePrivilege grantRow(const char *grantee, const char *select, const char *update = "")
{
    TablePrivilege p;
    p.grantee = QString::fromLatin1(grantee);
    p.cells[0] = QString::fromLatin1(select);
    p.cells[2] = QString::fromLatin1(update);
    return p;
}

// EMP_V over employees: two columns, one with a comment, a grant and an enabled trigger.
ViewDef empView(const char *owner = "DEMO")
{
    ViewDef v;
    v.owner = QString::fromLatin1(owner);
    v.name = QStringLiteral("EMP_V");
    // Marks a view already in the database; the new view in CreateScripts leaves this unset.
    v.exists = true;
    v.query = QStringLiteral("select employee_id, \"Last Name\" from employees");
    v.columns = {viewColumn("EMPLOYEE_ID", "The key"), viewColumn("\"Last Name\"")};
    v.privileges = {grantRow("HR", "YES")};
    v.triggers = {{QStringLiteral("DEMO"), QStringLiteral("\"Emp_V_Io\""), QStringLiteral("INSTEAD OF"), QStringLiteral("INSERT"),
                   QStringLiteral("ENABLED")}};
    // The head is generated from the same owner and name as the definition, so the two cannot
    // disagree. It is stored text: changing v.name afterwards would not change it.
    ViewHeadParts head;
    head.owner = v.owner;
    head.name = v.name;
    v.head = ViewHead(head, viewContext());
    return v;
}

// The types are Oracle's constraint letters: P for primary, U for unique and R for foreign.
// DISABLED is the default because Oracle does not enforce constraints on views.
TableKey viewKey(const char *name, const char *type, const char *columns, const char *rely, const char *status = "DISABLED")
{
    TableKey k;
    k.owner = QStringLiteral("DEMO");
    k.name = QString::fromLatin1(name);
    k.type = QString::fromLatin1(type);
    k.columns = QString::fromLatin1(columns);
    k.rely = QString::fromLatin1(rely);
    k.status = QString::fromLatin1(status);
    return k;
}

// Adds to empView() what a full create script can hold: a comment with a quote in it, all three
// kinds of key, and grants to a plain and a quoted grantee.
ViewDef richView(const char *owner = "DEMO")
{
    ViewDef v = empView(owner);
    v.comment = QStringLiteral("Employees' view");
    // The query ends as a user may type it, with a semicolon and a line break that the script has
    // to cope with.
    v.query += QStringLiteral(";\r\n");
    TableKey foreign = viewKey("EMP_V_DEPT_FK", "R", "EMPLOYEE_ID", "");
    // Only the foreign key has a referenced table and columns, so they are set here and not
    // through viewKey().
    foreign.rTable = QStringLiteral("HR.DEPARTMENTS");
    foreign.refColumns = QStringLiteral("DEPARTMENT_ID");
    v.keys = {viewKey("EMP_V_PK", "P", "EMPLOYEE_ID", "RELY"), viewKey("\"Emp_V_Uk\"", "U", "\"Last Name\"", ""), foreign};
    // This replaces the single grant of empView(); HR is listed again, now with a grantable
    // update.
    v.privileges = {grantRow("HR", "YES", "GRANTABLE"), grantRow("\"Audit\"", "GRANTABLE")};
    return v;
}

} // namespace

TEST(ViewScript, HeadLines)
{
    const DdlContext ctx = viewContext();
    struct Case
    {
        const char *what;
        std::function<void(ViewHeadParts &)> parts;
        const char *head;
    } const cases[] = {
        {"unnamed", [](ViewHeadParts &) {}, "CREATE OR REPLACE VIEW NEWVIEWNAME\r\n  AS"},
        {"force and column list",
         [](ViewHeadParts &p) {
             // An unquoted name is upper-cased, v to V, while the quoted column "b c" keeps its
             // case and its quotes.
             p.name = QStringLiteral("v");
             p.force = true;
             p.columnList = true;
             p.columns = {QStringLiteral("A"), QStringLiteral("\"b c\"")};
         },
         "CREATE OR REPLACE FORCE VIEW V\r\n  (A, \"b c\")\r\n  AS"},
        {"column list without columns",
         [](ViewHeadParts &p) {
             p.name = QStringLiteral("V");
             // The option without any column must not leave empty parentheses in the head.
             p.columnList = true;
         },
         "CREATE OR REPLACE VIEW V\r\n  AS"},
        {"typed view whatever the column list",
         [](ViewHeadParts &p) {
             p.name = QStringLiteral("V");
             p.columnList = true;
             p.columns = {QStringLiteral("A")};
             // A type turns the head into OF ... WITH OBJECT OID and leaves the column list out,
             // though the flag is set. The blanks around both texts are trimmed.
             p.typeText = QStringLiteral(" EMP_T ");
             p.oidText = QStringLiteral("EMPNO ");
         },
         "CREATE OR REPLACE VIEW V\r\n  OF EMP_T WITH OBJECT OID (EMPNO)\r\n  AS"},
        {"another owner and a quoted name",
         [](ViewHeadParts &p) {
             // An owner other than the user is written in front, upper-cased from hr to HR; the
             // quoted view name stays as it is.
             p.owner = QStringLiteral("hr");
             p.name = QStringLiteral("\"My View\"");
         },
         "CREATE OR REPLACE VIEW HR.\"My View\"\r\n  AS"},
    };
    for (const Case &c : cases) {
        ViewHeadParts parts;
        // DEMO is set before the case runs, so a case can still put another owner in its place.
        parts.owner = QStringLiteral("DEMO");
        c.parts(parts);
        EXPECT_EQ(ViewHead(parts, ctx), QString::fromLatin1(c.head)) << c.what;
    }
}

TEST(ViewScript, QueryEndsAndForceAreNoChangeOfTheText)
{
    // One terminator goes, with the white space after it; what stands before it stays, here the
    // blank after dual.
    EXPECT_EQ(QueryForCreate(QStringLiteral("select 1 from dual ;  \r\n")), QStringLiteral("select 1 from dual "));
    EXPECT_EQ(QueryForCreate(QStringLiteral("select 1 from dual\r\n/\r\n")), QStringLiteral("select 1 from dual\r\n"));
    // Just the last of two semicolons is removed.
    EXPECT_EQ(QueryForCreate(QStringLiteral("select 1 from dual;;")), QStringLiteral("select 1 from dual;"));
    // The word is ignored in either case: the lower-case force makes no difference to the compared
    // text.
    EXPECT_EQ(ViewCompareText(QStringLiteral("CREATE OR REPLACE force VIEW V AS"), QStringLiteral("q")),
              ViewCompareText(QStringLiteral("CREATE OR REPLACE VIEW V AS"), QStringLiteral("q")));
}

TEST(ViewScript, CreateScripts)
{
    struct Case
    {
        const char *name;
        std::function<ViewDef()> view;
        // The empty default lets a case leave the preferences alone.
        std::function<void(DdlContext &)> preferences = [](DdlContext &) {};
    } const cases[] = {
        {"view_create_new",
         [] {
             ViewDef v;
             v.owner = QStringLiteral("DEMO");
             v.head = QStringLiteral("CREATE OR REPLACE VIEW NewViewName AS");
             v.query = QStringLiteral("select\r\n  *\r\nfrom\r\n  dual;");
             return v;
         }},
        {"view_create_rich", [] { return richView(); }},
        {"view_create_other_owner_slash_terminator", [] { return richView("HR"); },
         [](DdlContext &c) { c.ddlEnd = QStringLiteral("\r\n/"); }},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh context, so the slash terminator set by one cannot leak into the
        // next.
        DdlContext ctx = viewContext();
        c.preferences(ctx);
        expectGolden(QString::fromLatin1(c.name), RenderDdl(CreateViewScript(c.view(), ctx), ctx));
    }
}

TEST(ViewScript, ChangeScripts)
{
    // Used as a load step: select and update are both grantable before the edit lowers select to
    // YES, so update is the same on both sides.
    const auto holdsGrantable = [](ViewDef &v) { v.privileges = {grantRow("HR", "GRANTABLE", "GRANTABLE")}; };
    struct Case
    {
        const char *name;
        std::function<void(ViewDef &)> edit;
        // What load sets is in both the loaded and the edited view, so it adds no difference of
        // its own.
        std::function<void(ViewDef &)> load = [](ViewDef &) {};
    } const cases[] = {
        {"view_change_column_comment", [](ViewDef &v) { v.columns[1].comments = QStringLiteral("It's the name"); }},
        {"view_change_query_triggers_grants",
         [](ViewDef &v) {
             // The query gets a new condition and a closing slash, and a trigger status and a
             // grant change with it, so one script has to carry all three kinds of change.
             v.query = QStringLiteral("select employee_id, \"Last Name\" from employees where 1 = 1\r\n/");
             v.triggers[0].status = QStringLiteral("DISABLED");
             v.privileges[0].cells[2] = QStringLiteral("GRANTABLE");
         }},
        // HR held select and a grantable update: both revoked, select first.
        {"view_change_grantees", [](ViewDef &v) { v.privileges = {grantRow("\"Audit\"", "GRANTABLE")}; },
         [](ViewDef &v) { v.privileges = {grantRow("HR", "YES", "GRANTABLE")}; }},
        {"view_change_grantable_lowered", [](ViewDef &v) { v.privileges[0].cells[0] = QStringLiteral("YES"); }, holdsGrantable},
        {"view_change_comment_cleared_and_trigger_dropped",
         [](ViewDef &v) {
             v.comment.clear();
             v.triggers.clear();
         }},
    };
    for (const Case &c : cases) {
        const DdlContext ctx = viewContext();
        ViewDef loaded = empView();
        loaded.comment = QStringLiteral("Employees");
        c.load(loaded);
        // The copy must come after load and before edit; taken earlier, the loaded state would
        // itself appear as a change.
        ViewDef edited = loaded;
        c.edit(edited);
        expectGolden(QString::fromLatin1(c.name), RenderDdl(ViewChangeScript(loaded, edited, true, ctx), ctx));
    }
}

TEST(ViewScript, ForceAloneOrAnUneditedViewChangesNothing)
{
    const DdlContext ctx = viewContext();
    const ViewDef loaded = empView();
    ViewDef forced = loaded;
    // Only the head differs, and only by FORCE, which ViewCompareText() leaves out of the
    // comparison.
    forced.head.replace(QStringLiteral("REPLACE VIEW"), QStringLiteral("REPLACE FORCE VIEW"));
    EXPECT_TRUE(ViewChangeScript(loaded, loaded, true, ctx).isEmpty());
    EXPECT_TRUE(ViewChangeScript(loaded, forced, true, ctx).isEmpty());
    // Without an owner window the triggers are no part of the script.
    ViewDef untriggered = loaded;
    untriggered.triggers.clear();
    // With the flag false the lost trigger is ignored; the trigger_dropped case above clears the
    // list in the same way but passes true.
    EXPECT_TRUE(ViewChangeScript(loaded, untriggered, false, ctx).isEmpty());
}
