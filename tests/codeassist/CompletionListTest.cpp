/*
 * Runs SQL and PL/SQL texts with a marked caret through CompletionListLoader against the in-memory
 * Demo database and compares the popup rows with expected ones. SetUp logs on, loads the user's
 * objects and prepares the row table; list() then turns a marked text into a request, has the
 * loader fill that table and returns its rows as strings. The table outlives the call, so a test
 * can go on to look at the comment column. Tests about caching call list() repeatedly and count
 * the column queries in the database journal.
 */
#include "codeassist/completion/CompletionListLoader.h"
#include "codeassist/completion/PopupData.h"
#include "codeassist/reads/DictionaryReads.h"
#include "platform/oracle/query/OracleQuery.h"
#include "tests/codeassist/DemoCodeAssistFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

namespace {

// The completion list on Demo, with the user's objects loaded as after a logon.
class CompletionListTest : public DemoCodeAssistFixture
{
protected:
    // The order matters: the base class makes the data module and logs on, which loadUserObjects()
    // needs. That call ends by clearing the journal, so columnQueries() starts from zero in each
    // test.
    void SetUp() override
    {
        DemoCodeAssistFixture::SetUp();
        loadUserObjects();
        CreatePopupDataTable(rows);
    }

    // The rows for the word before "<|>", as "name type".
    QStringList list(const QString &markedText)
    {
        // The text must hold the marker. Taking it out leaves the caret index pointing at the
        // character that followed it. In "begin\n  if sql%<|>" the caret is 15, the line starts at
        // 6, and the caret column is therefore 9.
        QString text = markedText;
        const qsizetype caret = text.indexOf(QLatin1String("<|>"));
        text.remove(caret, 3);
        // The request carries a pointer to this analysis, so it has to hold the same text, without
        // the marker, before the loader runs.
        analysis.setText(text);
        CompletionRequest request;
        request.text = text;
        request.caret = int(caret);
        // On the first line no line break is found, and -1 + 1 gives the line start 0.
        const qsizetype lineStart = text.lastIndexOf(u'\n', caret - 1) + 1;
        request.caretColumn = int(caret - lineStart);
        request.caretLine = text.mid(lineStart).section(u'\n', 0, 0);
        request.editor = WordEditor{&analysis, true};
        LiveReads reads(dm->OraSessionMain);
        // The loader is a temporary, so whatever a second call remembers comes from the objects
        // passed in, not from the loader itself. The exact lists expected after repeated calls
        // also need it to replace the rows of the call before.
        CompletionListLoader(*dm, cache(), rows, reads).LoadAutoCompletePopupData(request);
        QStringList result;
        for (int row = 0; row < rows.recordCount(); ++row)
            result.append(rows.valueAt(row, pfName).toString() + u' ' + rows.valueAt(row, pfType).toString());
        return result;
    }

    // A running total since the journal was last cleared, so tests compare it before and after a
    // call.
    qsizetype columnQueries() const
    {
        return database->journal().statements().filter(QStringLiteral("tab_columns")).size();
    }

    MemTable rows;
};

TEST_F(CompletionListTest, DottedWordsListWhatTheyName)
{
    // The alias leads to its table. Columns come in name order, with rowid after them although it
    // would sort before salary.
    EXPECT_THAT(list(QStringLiteral("select e.<|> from employees e")),
                ElementsAre("commission_pct number(2,2)", "department_id number(4)", "email varchar2(40)",
                            "employee_id number(6)", "first_name varchar2(20)", "hire_date date",
                            "job_id varchar2(10)", "last_name varchar2(25)", "manager_id number(6)",
                            "phone_number varchar2(20)", "salary number(8,2)", "rowid rowid"));
    // A view lists its columns like a table, but gets no rowid row.
    const QStringList view = list(QStringLiteral("select emp_details_view.<|> from dual"));
    EXPECT_THAT(view, IsSupersetOf({"employee_id number(6)", "salary number(8,2)"}));
    EXPECT_FALSE(view.contains(QStringLiteral("rowid rowid")));
    EXPECT_THAT(list(QStringLiteral("select employees_seq.<|> from dual")),
                ElementsAre("nextval integer", "currval integer"));
    // What stands before "sql%" on the line decides: after "if" the type keywords are offered,
    // while "sql%" on its own gives the cursor attributes.
    EXPECT_THAT(list(QStringLiteral("begin\n  if sql%<|>")), IsSupersetOf({"type keyword", "rowtype keyword"}));
    EXPECT_THAT(list(QStringLiteral("sql%<|>")),
                ElementsAre("notfound keyword", "found keyword", "rowcount keyword", "isopen keyword"));
    // A name that reaches down to a column can only take %type; a table name can take %rowtype as
    // well.
    EXPECT_THAT(list(QStringLiteral("v demo.employees.salary%<|>")), ElementsAre("type keyword"));
    EXPECT_THAT(list(QStringLiteral("v employees%<|>")), ElementsAre("type keyword", "rowtype keyword"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(CompletionListTest, PackageMembersComeFromItsSpecification)
{
    // Members keep an order that is not alphabetical; the package created below shows that it is
    // the order of declaration.
    EXPECT_THAT(list(QStringLiteral("begin\n  emp_pkg.<|>")),
                ElementsAre("get_salary function", "raise_salary procedure", "hire procedure"));
    OracleQuery create(&dm->OraSessionMain);
    // The comment and the blank lines must yield no rows, and the three overloads of put must fold
    // into one. The package is created after SetUp loaded the user's objects, and the test asks
    // for no reload before listing it.
    create.setSql(QStringLiteral("create or replace package overloads as\n"
                                 "  -- counts\n\n"
                                 "  procedure put(p number);\n  procedure put(p varchar2);\n  procedure put;\n"
                                 "  function total return number;\n  c_limit constant number := 10;\n"
                                 "  v_name varchar2(30);\n  type t_row is record (a number);\nend;"));
    create.execute();
    EXPECT_THAT(list(QStringLiteral("begin\n  overloads.<|>")),
                ElementsAre("put procedure", "total function", "c_limit constant", "v_name variable", "t_row type"));
    // Row 0 is put, which has no comment; row 3 is v_name, whose comment carries its declared
    // type.
    EXPECT_EQ(rows.valueAt(0, pfComment).toString(), QString());
    EXPECT_EQ(rows.valueAt(3, pfComment).toString(), QStringLiteral("varchar2(30)"));
}

TEST_F(CompletionListTest, CursorColumnsBindTheLocalVariablesItsQueryNames)
{
    // The cursor's query means nothing to the database on its own, since v_dept exists only in the
    // block, so the name has to be bound. The quoted 'v_dept' must stay a literal. The types read
    // Integer and String here, not number(6) and varchar2(25) as in a table's list.
    EXPECT_THAT(list(QStringLiteral("declare\n  v_dept number := 10;\n"
                                    "  cursor c is select employee_id, last_name from employees"
                                    " where department_id = v_dept and 'v_dept' is not null;\n"
                                    "begin\n  for r in c loop null; end loop;\n  c.<|>\nend;")),
                ElementsAre("employee_id Integer", "last_name String"));
}

TEST_F(CompletionListTest, LocalRecordTypeListsItsFieldsEachTime)
{
    // The word before the dot is the record type's own name, not a variable of that type.
    const QString block = QStringLiteral("declare\n  type my_rec_type is record (a number, b varchar2(10));\n"
                                         "begin\n  my_rec_type.<|>\nend;");
    EXPECT_THAT(list(block), ElementsAre("a variable", "b variable"));
    // The second request is answered from the cache, which must hold the fields, not an empty list.
    EXPECT_THAT(list(block), ElementsAre("a variable", "b variable"));
}

TEST_F(CompletionListTest, BareWordListsColumnsThenDeclarationsThenTheRest)
{
    // No expected row begins with "zz": the loader returns the list unfiltered by the typed
    // prefix.
    const QStringList bare = list(QStringLiteral("declare\n  v_count number;\nbegin\n"
                                                 "  select zz<|> into v_count from jobs j, locations l;\nend;"));
    // Nine columns of the two tables, merged in name order, and v_count make ten rows; the
    // eleventh proves that something follows them.
    ASSERT_GE(bare.size(), 11);
    EXPECT_THAT(bare.mid(0, 10),
                ElementsAre("city varchar2(30)", "country varchar2(40)", "job_id varchar2(10)", "job_title varchar2(35)",
                            "location_id number(4)", "max_salary number(6)", "min_salary number(6)",
                            "postal_code varchar2(12)", "street_address varchar2(40)", "v_count variable"));
    EXPECT_THAT(bare, IsSupersetOf({"employees table", "to_char Function", "demo User"}));
    // Row 2 is job_id. With columns of several tables mixed, its comment starts with the table it
    // comes from, padded with blanks.
    EXPECT_EQ(rows.valueAt(2, pfComment).toString().left(9), QStringLiteral("(JOBS)   "));
}

TEST_F(CompletionListTest, ColumnsAreReadOncePerTableList)
{
    const QString statement = QStringLiteral("select j<|> from jobs");
    EXPECT_EQ(list(statement).first(), QStringLiteral("job_id varchar2(10)"));
    EXPECT_EQ(columnQueries(), 1);
    list(statement);
    EXPECT_EQ(columnQueries(), 1);
    // Another statement gets its own columns, ahead of the cached rest.
    EXPECT_EQ(list(QStringLiteral("select l<|> from locations")).first(), QStringLiteral("city varchar2(30)"));
    EXPECT_EQ(columnQueries(), 2);
    // Going back to the first statement costs no query, so the columns of jobs were kept beside
    // those of locations.
    EXPECT_EQ(list(statement).first(), QStringLiteral("job_id varchar2(10)"));
    EXPECT_EQ(columnQueries(), 2);
}

TEST_F(CompletionListTest, ObjectTypeAttributesShowTheirLengthsAndPrecision)
{
    OracleQuery create(&dm->OraSessionMain);
    // The attributes come back in upper case and in name order (LABEL, SEEN, X), not in the order
    // declared here, unlike package members. The suite shares one database, so the type stays
    // there for the tests that follow.
    create.setSql(QStringLiteral("create type completion_point_t as object (x number(6,2), label varchar2(20), seen date)"));
    create.execute();
    loadUserObjects();
    EXPECT_THAT(list(QStringLiteral("declare\n  p completion_point_t;\nbegin\n  p.<|>\nend;")),
                ElementsAre("LABEL varchar2(20)", "SEEN date", "X number(6,2)"));
}

TEST_F(CompletionListTest, DottedWordNamingNothingGivesTheDeclarationsAlone)
{
    // The result is dropped on purpose. The call only fills the cache, so that the next one would
    // show it if an unresolved dotted word fell back to the bare-word list.
    list(QStringLiteral("select j<|> from jobs")); // a bare-word list is cached now
    EXPECT_THAT(list(QStringLiteral("declare\n  v_x number;\nbegin\n  no_such_thing.<|>\nend;")),
                ElementsAre("v_x variable"));
}

} // namespace
