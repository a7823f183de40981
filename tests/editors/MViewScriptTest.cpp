/*
 * Checks the text of materialized view scripts without a form or a database. A definition is built
 * in memory, changed by a case's edit and rendered, and the result is compared with the golden
 * file of the case's name. Change scripts need two definitions, the loaded and the edited one, and
 * MViewChangeProblem is asked first whether the step between them can be made in place.
 */
#include "core/errors/Error.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/DdlScript.h"
#include "editors/ddl/MViewDef.h"
#include "editors/ddl/MViewScript.h"
#include "tests/editors/GoldenText.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// User and server version are fixed, so the rendered text can't vary with a connection. As the
// views belong to the same user, their names come without an owner.
DdlContext mviewContext()
{
    DdlContext c;
    c.user = QStringLiteral("DEMO");
    c.serverMajorVersion = 19;
    return c;
}

// Describes an index as already existing: oldName equals name, so it counts neither as renamed nor
// as new.
TableIndex mviewIndex(const char *name, const char *columns)
{
    TableIndex i;
    i.owner = QStringLiteral("DEMO");
    i.name = QString::fromLatin1(name);
    i.oldName = i.name;
    i.type = QStringLiteral("NORMAL");
    i.columns = QString::fromLatin1(columns);
    i.compression = QStringLiteral("DISABLED");
    return i;
}

// A new materialized view with the form's first values.
MViewDef summaryView()
{
    MViewDef v;
    v.owner = QStringLiteral("DEMO");
    v.name = QStringLiteral("DEPT_SUMMARY_MV");
    // The terminator and line break are part of the text on purpose, as a user may leave them in
    // the query box.
    v.query = QStringLiteral("select * from dept_salary_summary;\r\n");
    v.indexes = {mviewIndex("DEPT_SUMMARY_MV_IX", "DEPARTMENT_ID")};
    return v;
}

// As the editor loads an existing one: the container's values in the boxes, compression disabled.
MViewDef loadedView()
{
    MViewDef v = summaryView();
    v.exists = true;
    // Matches the form, where compression can't be chosen for an existing view.
    v.compressEnabled = false;
    v.logging = true;
    v.pctFree = QStringLiteral("10");
    // Empty means the database gave no value, unlike the numbers around it.
    v.pctUsed.clear();
    v.iniTrans = QStringLiteral("1");
    v.maxTrans = QStringLiteral("255");
    v.degree = QStringLiteral("1");
    v.instances = QStringLiteral("1");
    v.comment = QStringLiteral("Salaries");
    return v;
}

} // namespace

// Each case starts from a fresh summaryView and sets only what its file name tells.
TEST(MViewScript, CreateScripts)
{
    struct Case
    {
        const char *name;
        std::function<void(MViewDef &)> edit;
    } const cases[] = {
        {"mview_create_defaults", [](MViewDef &) {}},
        {"mview_create_fast_on_demand_rowid_start_next",
         [](MViewDef &v) {
             v.refreshMode = QStringLiteral("Fast");
             v.onDemand = true;
             v.refreshWith = true;
             v.withRowid = true;
             v.usingTrustedConstraints = true;
             v.startWith = true;
             v.startDate = QDate(2026, 12, 13);
             v.startTime = true;
             // Date and time have separate switches: this case starts on the day at 20:05, while
             // the next one sets the day alone.
             v.startTimeOfDay = QTime(20, 5);
             v.next = true;
             // The trailing blanks test how the typed expression is taken over; the apostrophe in
             // the comment below tests quoting inside an SQL literal.
             v.nextText = QStringLiteral("sysdate + 1  ");
             v.comment = QStringLiteral("Dept's salaries");
         }},
        {"mview_create_start_date_only_parallel_default_compress_archive",
         [](MViewDef &v) {
             v.refreshMode = QStringLiteral("Complete");
             v.onCommit = true;
             v.startWith = true;
             v.startDate = QDate(2026, 12, 13);
             v.parallel = true;
             v.compress = true;
             v.compressFor = QStringLiteral("Archive High");
             v.cache = true;
             v.rowMovement = true;
             v.logging = true;
             v.usingIndex = true;
             v.forUpdate = true;
             v.enableQueryRewrite = true;
             v.tablespace = QStringLiteral("USERS");
             v.pctFree = QStringLiteral("20");
             v.indexes.first().compression = QStringLiteral("ENABLED");
             v.indexes.first().prefixLength = QStringLiteral("1");
         }},
        {"mview_create_prebuilt_parallel_empty_degree",
         [](MViewDef &v) {
             v.onPrebuiltTable = true;
             v.withReducedPrecision = true;
             v.parallel = true;
             // Parallel with an empty degree but a given number of instances, so the two have to
             // be handled apart.
             v.degree.clear();
             v.instances = QStringLiteral("4");
             v.compress = true;
             v.compressFor = QStringLiteral("Basic");
             v.physicalAttributes = false;
             // Set although physicalAttributes is off, so the golden text fixes what the two give
             // together.
             v.pctFree = QStringLiteral("20");
         }},
        {"mview_create_deferred_parallel_one_blank_compress",
         [](MViewDef &v) {
             v.buildDeferred = true;
             v.parallel = true;
             v.degree = QStringLiteral("1");
             v.instances = QStringLiteral("1");
             v.compress = true;
             // No refresh mode at all, which differs from "Newer", yet with On Demand ticked.
             v.refreshMode.clear();
             v.onDemand = true;
         }},
    };
    for (const Case &c : cases) {
        const DdlContext ctx = mviewContext();
        MViewDef view = summaryView();
        c.edit(view);
        expectGolden(QString::fromLatin1(c.name), RenderDdl(CreateMVScript(view, QString(), ctx), ctx));
    }
    const DdlContext ctx = mviewContext();
    // The second argument is a column list put straight after the view's name. The cases above
    // pass an empty one.
    EXPECT_TRUE(RenderDdl(CreateMVScript(summaryView(), QStringLiteral("(A, B)"), ctx), ctx)
                    .startsWith(QStringLiteral("CREATE MATERIALIZED VIEW DEPT_SUMMARY_MV(A, B)\r\n")));
}

TEST(MViewScript, ChangeScripts)
{
    struct Case
    {
        const char *name;
        std::function<void(MViewDef &)> edit;
    } const cases[] = {
        {"mview_change_comment_only", [](MViewDef &v) { v.comment = QStringLiteral("It's new"); }},
        {"mview_change_index_rename_and_compress",
         [](MViewDef &v) {
             // Only name changes and oldName keeps the existing one, which is how a rename is told
             // from a new index.
             v.indexes.first().name = QStringLiteral("\"Dept_Ix\"");
             v.indexes.first().compression = QStringLiteral("ENABLED");
         }},
        {"mview_change_index_columns_and_added",
         [](MViewDef &v) {
             v.indexes.first().columns = QStringLiteral("DEPARTMENT_NAME");
             TableIndex added = mviewIndex("DEPT_SUMMARY_MAX_IX", "MAX_SALARY DESC");
             // An empty oldName marks the index as not yet in the database.
             added.oldName.clear();
             added.type = QStringLiteral("UNIQUE");
             v.indexes << added;
         }},
        {"mview_change_refresh",
         [](MViewDef &v) {
             v.refreshMode = QStringLiteral("Force");
             v.onDemand = true;
             v.next = true;
             v.nextText = QStringLiteral("sysdate + 1/24");
         }},
        {"mview_change_attributes",
         [](MViewDef &v) {
             v.pctFree = QStringLiteral("20");
             v.maxTrans = QStringLiteral("Default");
             v.parallel = true;
             v.degree = QStringLiteral("4");
             v.cache = true;
             v.logging = false;
             v.rowMovement = true;
             v.enableQueryRewrite = true;
         }},
        {"mview_change_never_refresh",
         [](MViewDef &v) {
             // "Newer" is the form's word for never refreshing.
             v.refreshMode = QStringLiteral("Newer");
         }},
    };
    for (const Case &c : cases) {
        const DdlContext ctx = mviewContext();
        MViewDef loaded = loadedView();
        loaded.refreshMode = QStringLiteral("Complete");
        // On Demand is already ticked in each case but the refresh one. There it starts off, so
        // that the edit's own tick is a real change. Comparing with a std::string compares the
        // characters and not the pointers.
        loaded.onDemand = c.name != std::string("mview_change_refresh");
        MViewDef edited = loaded;
        c.edit(edited);
        // Makes sure the edit is allowed in place before its script is compared.
        EXPECT_TRUE(MViewChangeProblem(loaded, edited).isEmpty()) << c.name;
        expectGolden(QString::fromLatin1(c.name), RenderDdl(MViewChangeScript(loaded, edited, ctx), ctx));
    }
}

TEST(MViewScript, AQueryBuildOrForUpdateChangeIsRefused)
{
    const MViewDef loaded = loadedView();
    EXPECT_TRUE(MViewChangeProblem(loaded, loaded).isEmpty());
    MViewDef typedEnd = loaded;
    // The loaded query ends in a semicolon and a line break, this one in a slash on its own line.
    // Only the terminators differ, so it isn't a changed query.
    typedEnd.query = QStringLiteral("select * from dept_salary_summary\r\n/");
    EXPECT_TRUE(MViewChangeProblem(loaded, typedEnd).isEmpty());
    MViewDef changed = loaded;
    changed.query = QStringLiteral("select * from departments");
    changed.buildDeferred = true;
    changed.forUpdate = true;
    // All refused parts are named in one message, in a fixed order, instead of stopping at the
    // first.
    EXPECT_EQ(MViewChangeProblem(loaded, changed).toStdString(),
              "The materialized view's query, build, For Update cannot be changed in place: drop it and create it again.");
    EXPECT_TRUE(MViewChangeScript(loaded, loaded, mviewContext()).isEmpty());
}

TEST(MViewScript, TheRefreshModeOfADictionaryType)
{
    EXPECT_EQ(RefreshModeOfType(QStringLiteral("FAST")), QStringLiteral("Fast"));
    // The dictionary's NEVER becomes the form's "Newer", so a loaded view selects an entry the box
    // knows.
    EXPECT_EQ(RefreshModeOfType(QStringLiteral("NEVER")), QStringLiteral("Newer"));
    // A type without a matching mode gives an empty text. QString compares null and empty as
    // equal, so either would pass.
    EXPECT_EQ(RefreshModeOfType(QStringLiteral("ON STATEMENT")), QString());
}
