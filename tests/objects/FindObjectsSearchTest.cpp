#include "objects/find/FindStatements.h"
#include "objects/find/FoundRows.h"
#include "objects/find/ObjectSearch.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/objects/DemoMainSession.h"

#include <QRegularExpression>

// Searches for database objects run on the Demo database as DEMO, as a search window's worker runs them.
class FindObjectsSearch : public DemoMainSession
{
protected:
    static FindOptions options(const QString &text)
    {
        FindOptions result;
        result.text = text;
        result.user = QStringLiteral("DEMO");
        result.serverViewFilter = true;
        for (const FindKindBox &box : FindKindBoxes()) {
            if (box.checkedByDefault)
                result.kinds.insert(QLatin1StringView(box.name));
        }
        return result;
    }

    FoundRows search(const FindOptions &options)
    {
        FoundRows rows;
        std::atomic<bool> stop = false;
        ObjectSearch objectSearch(&dm->OraSessionMain);
        objectSearch.run(options, rows, {}, stop);
        return rows;
    }

    // "TYPE NAME LINES CNT" per row, in the order found.
    static QStringList described(const FoundRows &rows)
    {
        QStringList result;
        for (int i = 0; i < rows.count(); ++i) {
            const FoundRow &row = rows.at(i);
            QString text = row.Type + u' ' + row.Owner + u'.' + row.Name;
            if (!row.Lines.isEmpty())
                text += u' ' + row.Lines + u' ' + QString::number(row.Cnt);
            result << text;
        }
        return result;
    }

    QStringList journal(const QString &pattern) const
    {
        return database->journal().statements().filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    }
};

TEST_F(FindObjectsSearch, SalaryIsFoundInNamesColumnsCommentsSourcesAndViewTexts)
{
    const QStringList rows = described(search(options(QStringLiteral("salary"))));
    for (const char *expected : {"COLUMN DEMO.SALARY", "COLUMN DEMO.MIN_SALARY", "CONSTRAINT DEMO.EMP_SALARY_MIN",
                                 "COLUMN COMMENT DEMO.Monthly salary; must be greater than zero"})
        EXPECT_TRUE(rows.contains(QLatin1StringView(expected))) << expected << "\n" << rows.join(u'\n').toStdString();
    // The view found by its name collects its view-text hits on that one row; the body's lines
    // gather in one row with their count.
    EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("^VIEW DEMO.DEPT_SALARY_SUMMARY"))),
              QStringList{QStringLiteral("VIEW DEMO.DEPT_SALARY_SUMMARY ;2; 1")});
    const QStringList body = rows.filter(QRegularExpression(QStringLiteral("^PACKAGE BODY DEMO.EMP_PKG ;")));
    ASSERT_EQ(body.size(), 1) << rows.join(u'\n').toStdString();
    const QStringList views = rows.filter(QRegularExpression(QStringLiteral("^VIEW DEMO.EMP_DETAILS_VIEW ;2; 1$")));
    EXPECT_EQ(views.size(), 1) << rows.join(u'\n').toStdString();
}

TEST_F(FindObjectsSearch, OptionsNarrowTheRows)
{
    struct Case
    {
        const char *text;
        FindMatchMode mode;
        bool caseSensitive;
        const char *owner;
        const char *status;
        QStringList onlyKinds; // empty: the defaults
        bool names;
        bool sources;
        QStringList expected; // one row per pattern, and no others
    };
    const QList<Case> cases = {
        // Whole words: SALARY (of the table and of a view) holds it as a word, MIN_SALARY does not.
        {"salary", FindMatchMode::WholeWords, false, "<CURRENT USER>", "", {"CBColumns"}, true, false,
         {"^COLUMN DEMO.SALARY$", "^COLUMN DEMO.SALARY$"}},
        {"min_sal", FindMatchMode::StartWith, false, "<CURRENT USER>", "", {"CBColumns"}, true, false,
         {"^COLUMN DEMO.MIN_SALARY$"}},
        // Case sensitive: the dictionary's names are upper case, the comment's word is not.
        {"salary", FindMatchMode::Anywhere, true, "<ALL USERS>", "", {"CBColComments", "CBTables"}, true, false,
         {"^COLUMN COMMENT DEMO.Monthly salary", "^COLUMN COMMENT DEMO.Commission as a fraction of the salary"}},
        {"SALARY", FindMatchMode::Anywhere, true, "demo", "", {"CBViews"}, true, false, {"^VIEW DEMO.DEPT_SALARY_SUMMARY$"}},
        {"EMP_PKG", FindMatchMode::Anywhere, false, "<CURRENT USER>", "VALID", {"CBPackageSpecifications", "CBPackageBodies"},
         true, false, {"^PACKAGE DEMO.EMP_PKG$"}},
        {"EMP_PKG", FindMatchMode::Anywhere, false, "<CURRENT USER>", "INVALID",
         {"CBPackageSpecifications", "CBPackageBodies"}, true, false, {}},
        {"salary", FindMatchMode::Anywhere, false, "SCOTT", "", {}, true, true, {}},
    };
    for (const Case &c : cases) {
        FindOptions o = options(QString::fromLatin1(c.text));
        o.mode = c.mode;
        o.caseSensitive = c.caseSensitive;
        o.owner = QString::fromLatin1(c.owner);
        o.status = QString::fromLatin1(c.status);
        if (!c.onlyKinds.isEmpty())
            o.kinds = QSet<QString>(c.onlyKinds.cbegin(), c.onlyKinds.cend());
        o.findInNames = c.names;
        o.findInSources = c.sources;
        QStringList rows = described(search(o));
        for (const QString &pattern : c.expected) {
            const QRegularExpression expression(pattern);
            const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                            [&expression](const QString &row) { return expression.match(row).hasMatch(); });
            const qsizetype hit = found == rows.cend() ? -1 : found - rows.cbegin();
            EXPECT_GE(hit, 0) << c.text << " " << pattern.toStdString() << "\n" << rows.join(u'\n').toStdString();
            if (hit >= 0)
                rows.removeAt(hit);
        }
        EXPECT_TRUE(rows.isEmpty()) << c.text << " " << c.owner << ": unexpected\n" << rows.join(u'\n').toStdString();
    }
}

TEST_F(FindObjectsSearch, TheSearchTextMatchesLiterally)
{
    for (const char *sql : {"create table a_b (n number)", "create table axb (n number)", "comment on table a_b is '50% off'",
                            "comment on table axb is '50 off, it''s cheap'"})
        ExecuteSQLCommandDM(QString::fromLatin1(sql));
    const auto found = [this](const char *text, const char *kind) {
        FindOptions o = options(QString::fromLatin1(text));
        o.kinds = {QString::fromLatin1(kind)};
        o.findInSources = false;
        return described(search(o));
    };
    EXPECT_EQ(found("a_b", "CBTables"), QStringList{QStringLiteral("TABLE DEMO.A_B")});
    EXPECT_EQ(found("50%", "CBComments"), QStringList{QStringLiteral("TABLE COMMENT DEMO.50% off")});
    EXPECT_EQ(found("it's", "CBComments"), QStringList{QStringLiteral("TABLE COMMENT DEMO.50 off, it's cheap")});
}

TEST_F(FindObjectsSearch, ViewLinesCountOnlyWhereTheyHoldTheText)
{
    ExecuteSQLCommandDM(QStringLiteral("create view find_v as select\n  salary,\n  employee_id\n  , salary * 2 as twice\nfrom employees"));
    FindOptions o = options(QStringLiteral("salary"));
    o.findInNames = false;
    o.kinds = {QStringLiteral("CBViews")};
    for (bool serverFilter : {true, false}) {
        o.serverViewFilter = serverFilter;
        const QStringList rows = described(search(o)).filter(QStringLiteral("FIND_V"));
        EXPECT_EQ(rows, QStringList{QStringLiteral("VIEW DEMO.FIND_V ;3;5; 2")}) << serverFilter;
    }
}

TEST_F(FindObjectsSearch, SchedulersOfTheCurrentUserAreReadFromTheUserViews)
{
    stage(QStringLiteral("USER_SCHEDULER_JOBS"), {QStringLiteral("T"), QStringLiteral("OWNER"), QStringLiteral("N"),
                                                 QStringLiteral("COMMENTS"), QStringLiteral("P1"), QStringLiteral("P2")},
          {{QStringLiteral("JOB"), QStringLiteral("DEMO"), QStringLiteral("NIGHTLY_SALARY"), QString(),
            QStringLiteral("begin emp_pkg.raise_salary(1, 2); end;"), QString()},
           {QStringLiteral("WINDOW"), QStringLiteral("~"), QStringLiteral("SALARY_WINDOW"), QStringLiteral("salary runs"),
            QString(), QString()},
           {QStringLiteral("JOB"), QStringLiteral("DEMO"), QStringLiteral("NIGHTLY_SALARY"), QString(),
            QStringLiteral("begin emp_pkg.raise_salary(1, 2); end;"), QString()}});
    FindOptions o = options(QStringLiteral("salary"));
    o.findInNames = false;
    o.findInSources = false;
    o.kinds = {QStringLiteral("CBSchedulers"), QStringLiteral("CBSchedulersComments")};
    const FoundRows rows = search(o);
    EXPECT_EQ(described(rows), (QStringList{QStringLiteral("JOB DEMO.NIGHTLY_SALARY"), QStringLiteral("WINDOW .SALARY_WINDOW")}));
    EXPECT_EQ(rows.at(1).FullName, QStringLiteral("SALARY_WINDOW"));
    const QStringList sent = journal(QStringLiteral("SCHEDULER"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().contains(QStringLiteral("'DEMO' OWNER, JOB_NAME"))) << sent.first().toStdString();
    EXPECT_TRUE(sent.first().contains(QStringLiteral("SYS.ALL_SCHEDULER_WINDOWS"))) << sent.first().toStdString();
    EXPECT_TRUE(sent.first().contains(QStringLiteral("FROM USER_JOBS"))) << sent.first().toStdString();
}

TEST_F(FindObjectsSearch, AFailingKindEndsTheRunAndKeepsTheEarlierRows)
{
    ScriptedResponse failure;
    failure.pattern = QRegularExpression(QStringLiteral("user_tab_columns"), QRegularExpression::CaseInsensitiveOption);
    failure.errorCode = 942;
    failure.errorText = QStringLiteral("table or view does not exist");
    database->responses().add(failure);
    FoundRows rows;
    std::atomic<bool> stop = false;
    ObjectSearch objectSearch(&dm->OraSessionMain);
    EXPECT_THROW(objectSearch.run(options(QStringLiteral("salary")), rows, {}, stop), std::exception);
    EXPECT_FALSE(described(rows).filter(QRegularExpression(QStringLiteral("^VIEW DEMO.DEPT_SALARY_SUMMARY"))).isEmpty());
    EXPECT_FALSE(described(rows).contains(QStringLiteral("COLUMN DEMO.SALARY")));
}

TEST(FindStatements, ScopeStatusAndTypeMacros)
{
    FindOptions o;
    o.text = QStringLiteral("x");
    o.user = QStringLiteral("O'HARA");
    o.kinds = {QStringLiteral("CBPackageBodies"), QStringLiteral("CBJavaSources")};
    o.status = QStringLiteral("INVALID");
    FindStatement sources = FindKindStatement(FindKind::Sources, o);
    EXPECT_EQ(sources.macros.value(QStringLiteral("select_owner")), QStringLiteral("'O''HARA' owner,"));
    EXPECT_EQ(sources.macros.value(QStringLiteral("view_source")), QStringLiteral("user_source"));
    EXPECT_EQ(sources.macros.value(QStringLiteral("types")), QStringLiteral("'PACKAGE BODY','JAVA SOURCE'"));
    EXPECT_EQ(sources.macros.value(QStringLiteral("status_table")), QStringLiteral(", sys.user_objects o "));
    EXPECT_EQ(FindKindStatement(FindKind::Names, o).macros.value(QStringLiteral("types")), QStringLiteral("'PACKAGE BODY'"));

    o.owner = QStringLiteral(" scott ");
    sources = FindKindStatement(FindKind::Sources, o, true);
    EXPECT_EQ(sources.macros.value(QStringLiteral("view_source")), QStringLiteral("dba_source"));
    EXPECT_EQ(sources.macros.value(QStringLiteral("owner")), QStringLiteral("t.OWNER = :owner"));
    EXPECT_EQ(sources.binds.value(QStringLiteral("owner")), QStringLiteral("SCOTT"));
    EXPECT_EQ(sources.binds.value(QStringLiteral("text_for_find")), QStringLiteral("%X%"));

    o.kinds = {QStringLiteral("CBJavaSources")};
    EXPECT_TRUE(FindKindStatement(FindKind::Names, o).sql.isEmpty());
    EXPECT_FALSE(FindKindStatement(FindKind::Sources, o).sql.isEmpty());
}
