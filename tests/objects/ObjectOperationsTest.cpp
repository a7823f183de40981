/*
 * Runs the operations that query, open and test database objects, with recorders in place of real
 * windows and editors. The recorders append each request to string lists, and a test compares
 * those lists with the expected texts, in order. The services and the table editor are registered
 * globally but write to lists owned by the fixture or the test, so they have to be removed again
 * when a test ends.
 */
#include "core/errors/Error.h"
#include "core/services/ProgramUnitServices.h"
#include "core/services/SqlWindowServices.h"
#include "core/settings/SettingsStore.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "objects/operations/ObjectOpening.h"
#include "objects/operations/UObjectsOperations.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/objects/TextWindows.h"

namespace {

class RecordingSqlWindows : public NullSqlWindowServices
{
public:
    explicit RecordingSqlWindows(QStringList &texts) : m_texts(texts) {}
    // The query is kept as text and not run, so a test can use tables that do not exist.
    void NewSQLWindowWithTextAndExecute(const QString &text, const QString &) override { m_texts.append(text); }

private:
    QStringList &m_texts;
};

class RecordingBrowser : public NullObjectBrowserServices
{
public:
    explicit RecordingBrowser(QStringList &recent) : m_recent(recent) {}
    void AddIntoRecentObjects(TObjectTypeWj, const QString &owner, const QString &name) override
    {
        m_recent.append(owner + u'.' + name);
    }

private:
    QStringList &m_recent;
};

// An editor that records what the library asks of it.
class FakeEditor : public TemplateObjectEditor
{
public:
    explicit FakeEditor(QStringList &log, bool loads) : m_log(log), m_loads(loads) {}
    // Logs the identity at the moment of loading, which proves that owner, name and the read-only
    // flag were set before the call. An editor reports that it found nothing by setting ft to
    // wjUnknown, and the opening code then leaves it unshown.
    void LoadData(bool) override
    {
        m_log << QStringLiteral("load %1.%2%3").arg(ObjectOwner, ObjectName, bReanOnly ? QStringLiteral(" ro") : QString());
        if (!m_loads)
            ft = wjUnknown;
    }
    void SetReadOnlyProps() override {}
    void LocateOpenObject(const QString &dopInfo) override { m_log << QStringLiteral("locate ") + dopInfo; }
    void showEditor() override { m_log << QStringLiteral("show"); }

private:
    QStringList &m_log;
    bool m_loads;
};

class ObjectOperationsTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        SqlWindows::install(std::make_unique<RecordingSqlWindows>(queries));
        ObjectBrowser::install(std::make_unique<RecordingBrowser>(recent));
    }

    void TearDown() override
    {
        // The editor factory captures this fixture and the recorders refer to its lists, so all
        // three are dropped before those members are destroyed.
        RegisterObjectEditor(wjTable, {});
        SqlWindows::install(nullptr);
        ObjectBrowser::install(nullptr);
        DemoMainSession::TearDown();
    }

    // Passing false gives editors whose load fails, for the path where nothing may be shown.
    void registerTableEditor(bool loads = true)
    {
        RegisterObjectEditor(wjTable, [this, loads](const QString &caption, bool owned) {
            // The factory's second argument is logged as "hidden" when false, so an unexpected
            // hidden editor would change the compared log.
            log << QStringLiteral("create %1%2").arg(caption, owned ? QString() : QStringLiteral(" hidden"));
            return std::make_unique<FakeEditor>(log, loads);
        });
    }

    TObjectsOperations operations;
    QStringList queries;
    QStringList recent;
    QStringList log;
};

TEST_F(ObjectOperationsTest, QueryTextsFollowThePreferencesAndKind)
{
    SettingsStore &settings = Preferences();
    struct Case
    {
        TObjectTypeWj type;
        const char *owner;
        const char *name;
        bool readOnly, alias, columnNames;
        const char *expected;
    };
    // The first two cases differ only in the read-only flag, and just the editable one selects
    // t.rowid. Names from DEMO carry no owner, while CUSTOMERS is written as SALES.CUSTOMERS.
    // Mixed-case names such as "Visit Id" are quoted, and with an alias each column is prefixed by
    // it.
    const Case cases[] = {
        {wjTable, "DEMO", "EMPLOYEES", false, true, false, "select t.*, t.rowid\r\n  from EMPLOYEES t"},
        {wjTable, "DEMO", "EMPLOYEES", true, true, false, "select t.*\r\n  from EMPLOYEES t"},
        {wjView, "DEMO", "EMP_DETAILS_VIEW", false, false, false, "select *\r\n  from EMP_DETAILS_VIEW"},
        {wjTable, "SALES", "CUSTOMERS", false, false, true,
         "select customer_id, customer_name, account_manager_id, credit_limit, rowid\r\n  from SALES.CUSTOMERS"},
        {wjTable, "DEMO", "Visitor Log", true, true, true,
         "select t.\"Visit Id\", t.\"Visitor\", t.\"Visited On\"\r\n  from \"Visitor Log\" t"},
        // A table the dictionary does not know is still queried, with every column.
        {wjTable, "DEMO", "GONE", true, false, true, "select *\r\n  from GONE"},
    };
    for (const Case &c : cases) {
        settings.setBoolean(QStringLiteral("CBQueryDataAddAliasForObject"), c.alias);
        settings.setBoolean(QStringLiteral("CBQueryDataGenScrWithColNames"), c.columnNames);
        // Cleared for each case, because the comparison expects a list of exactly one query. The
        // recent objects are left to add up and are counted after the loop: six cases give six
        // entries, the unknown table GONE included.
        queries.clear();
        EXPECT_TRUE(operations.QueryObject(c.type, c.owner, c.name, c.readOnly, {}, {}));
        EXPECT_EQ(queries, QStringList{c.expected}) << c.name;
    }
    EXPECT_EQ(recent.size(), qsizetype(std::size(cases)));
    // A sequence has no rows to select from this way, so the call is refused with false and no
    // exception.
    EXPECT_FALSE(operations.QueryObject(wjSequence, "DEMO", "EMPLOYEES_SEQ", false, {}, {}));
}

TEST_F(ObjectOperationsTest, PartsOfATableOpenTheTableEditorOnThePart)
{
    struct Case
    {
        TObjectTypeWj type;
        const char *name, *funcName;
        const char *owner, *table, *locator;
    };
    // The last argument names the parent table. "DEMO.EMPLOYEES" splits into owner and table, and
    // for a column comment a third part names the column, so the name "x" is ignored.
    // "U_EMPLOYEES" loses its prefix and has no owner, so the HR passed by the loop is used. The
    // locator joins the kind of part and its name, as in COLUMN_SALARY.
    const Case cases[] = {
        {wjColumn, "SALARY", "DEMO.EMPLOYEES", "DEMO", "EMPLOYEES", "COLUMN_SALARY"},
        {wjColumnComment, "x", "DEMO.EMPLOYEES.EMAIL", "DEMO", "EMPLOYEES", "COLUMN_EMAIL"},
        {wjConstraint, "EMP_EMAIL_UK", "U_EMPLOYEES", "HR", "EMPLOYEES", "CONSTRAINT_EMP_EMAIL_UK"},
        {wjIndex, "EMP_NAME_IX", "DEMO.EMPLOYEES", "DEMO", "EMPLOYEES", "INDEX_EMP_NAME_IX"},
        {wjTableComment, "EMPLOYEES", "DEMO.EMPLOYEES", "DEMO", "EMPLOYEES", "TABLE_EMPLOYEES"},
    };
    for (const Case &c : cases) {
        const OpenTarget target = TablePartTarget(c.type, QStringLiteral("HR"), c.name, c.funcName);
        EXPECT_EQ(target.type, wjTable) << c.name;
        EXPECT_EQ(target.owner, c.owner) << c.name;
        EXPECT_EQ(target.name, c.table) << c.name;
        EXPECT_EQ(target.locator, c.locator) << c.name;
    }
    // A kind that is not part of a table keeps its own type and gets no locator.
    const OpenTarget view = TablePartTarget(wjView, QStringLiteral("HR"), QStringLiteral("V"), {});
    EXPECT_EQ(view.type, wjView);
    EXPECT_TRUE(view.locator.isEmpty());

    registerTableEditor();
    EXPECT_TRUE(operations.GlobOpenObjectEditor(wjColumn, "SALARY", "SALARY", "DEMO.EMPLOYEES", {}, true));
    // Locating comes last, after the editor has been loaded and shown. The final argument of true
    // makes the caption say View and not Edit, and reaches the editor as its read-only flag.
    EXPECT_EQ(log, (QStringList{"create View table EMPLOYEES", "load DEMO.EMPLOYEES ro", "show", "locate COLUMN_SALARY"}));
    EXPECT_EQ(recent, QStringList{"DEMO.EMPLOYEES"});
}

TEST_F(ObjectOperationsTest, OpeningFailsClearly)
{
    // An editor that finds nothing to show is not shown.
    registerTableEditor(false);
    operations.OpenObjectEditor(wjTable, "DEMO", "GONE", {}, false, false, "COLUMN_X");
    // The log ends with the load: neither show nor locate follows, although a locator was passed.
    EXPECT_EQ(log, (QStringList{"create Edit table GONE", "load DEMO.GONE"}));

    // A plain try block is used so that the message can be compared. ADD_FAILURE covers the case
    // where nothing is thrown.
    try {
        operations.GlobOpenObjectEditor(wjProfile, {}, "DEFAULT", {}, {}, false);
        ADD_FAILURE() << "a profile has no editor";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), "At now moment we don't have editor for profile");
    }
    // A package's routine opens its package: without program-unit windows that kind is named.
    try {
        operations.GlobOpenObjectEditor(wjPackageProcFunc, "DEMO", "EMP_PKG", "GET_SALARY", {}, false);
        ADD_FAILURE() << "no program-unit windows here";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), "At now moment we don't have editor for package");
    }
    // This kind is turned down by the return value, unlike the two above, which throw.
    EXPECT_FALSE(operations.GlobOpenObjectEditor(wjTables, {}, {}, {}, {}, false));

    // Disconnecting comes last because the calls above need the session. Comparing the whole
    // message list also shows that the earlier failures added no message of their own.
    dm->OraSessionMain.disconnect();
    EXPECT_FALSE(operations.GlobOpenObjectEditor(wjTable, "DEMO", "EMPLOYEES", {}, {}, false));
    EXPECT_EQ(messages, QStringList{"You haven't connected to database"});
}

TEST_F(ObjectOperationsTest, SynonymsResolveToTheirTarget)
{
    QString owner = "DEMO";
    QString name = "STAFF";
    TObjectTypeWj type = wjSynonym;
    // All three arguments are read and written: the synonym DEMO.STAFF goes in, and the table
    // DEMO.EMPLOYEES with its type comes out.
    EXPECT_TRUE(GetSynonymObject(owner, name, type));
    EXPECT_EQ(owner + u'.' + name, "DEMO.EMPLOYEES");
    EXPECT_EQ(type, wjTable);

    owner = "DEMO";
    name = "NO_SUCH";
    EXPECT_FALSE(GetSynonymObject(owner, name, type));
    // A failed lookup leaves owner and name as they were, so the caller can still name what it
    // looked for.
    EXPECT_EQ(owner + u'.' + name, "DEMO.NO_SUCH");
}

class TestWindows : public NullProgramUnitServices
{
public:
    explicit TestWindows(QStringList &blocks) : m_blocks(blocks) {}
    bool OpenTestWindow(const QString &block, const QStringList &, const QList<QVariantList> &rows) override
    {
        // The row count joins the text so that one comparison covers both the block and its
        // variables.
        m_blocks.append(block + QStringLiteral(" [%1 rows]").arg(rows.size()));
        return true;
    }

private:
    QStringList &m_blocks;
};

TEST_F(ObjectOperationsTest, TestWindowGetsTheBlockAndTheDebugCheckRecompiles)
{
    QStringList blocks;
    ProgramUnits::install(std::make_unique<TestWindows>(blocks));
    const QStringList probeColumns = {"OWNER", "OBJECT_NAME", "OBJECT_TYPE"};
    // These rows play the units that lack debug information. They include a unit of another schema
    // and a mixed-case name.
    stage("all_probe_objects", probeColumns,
          {{"DEMO", "EMP_PKG", "PACKAGE"}, {"DEMO", "EMP_PKG", "PACKAGE BODY"}, {"HR", "Calc", "TYPE BODY"}});
    ScriptedResponse recompiled;
    recompiled.pattern = QRegularExpression("^alter (package|type) ");
    database->responses().add(recompiled);
    // Agrees to the recompile question, so the alter statements are sent and meet the scripted
    // response above.
    answer = mrYes;

    GlobTestButton(wjPackageProcFunc, "DEMO", "EMP_PKG", "GET_SALARY");
    // Removed here because the service refers to the local list of blocks.
    ProgramUnits::install(nullptr);
    // The two rows match the two bind variables of the block, :result and :p_employee_id.
    EXPECT_EQ(blocks, QStringList{"begin\r\n  -- Call the function\r\n"
                                  "  :result := emp_pkg.get_salary(p_employee_id => :p_employee_id);\r\nend; [2 rows]"});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), "The following program units doesn't contain debug information.\r\n"
                                "Recompile with debug information?\r\n\r\npackage EMP_PKG\r\n"
                                "package body EMP_PKG\r\ntype body HR.\"Calc\"");

    DictionaryRows units;
    units.columns = probeColumns;
    for (const auto &row : {QVariantList{"DEMO", "EMP_PKG", "PACKAGE"}, QVariantList{"DEMO", "EMP_PKG", "PACKAGE BODY"},
                            QVariantList{"DEMO", "OTHER_PKG", "PACKAGE BODY"}, QVariantList{"HR", "Calc", "TYPE BODY"}})
        units.rows.append(row);
    // Compiling a package covers its specification and body, so the two EMP_PKG rows give one
    // statement and four rows give three. A row for a body alone still names the package or type.
    // The owner is always written here, while the question above leaves out DEMO.
    EXPECT_EQ(DebugRecompileStatements(units),
              (QStringList{"alter package DEMO.EMP_PKG compile debug", "alter package DEMO.OTHER_PKG compile debug",
                           "alter type HR.\"Calc\" compile debug"}));
}

TEST_F(ObjectOperationsTest, WithoutTestWindowsTheBlockGoesToAnSqlWindow)
{
    QStringList texts;
    SqlWindows::install(std::make_unique<TextWindows>(texts));
    // With no test window to take it, the block goes to the SQL window service as text. A
    // procedure without parameters is called without parentheses.
    GlobTestButton(wjProcedure, "DEMO", "NO_ARGS", {});
    EXPECT_EQ(texts, QStringList{"begin\r\n  -- Call the procedure\r\n  no_args;\r\nend;"});
}

} // namespace
