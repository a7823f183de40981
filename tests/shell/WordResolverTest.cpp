/*
 * Checks how a word from SQL text is split into owner, package and member, which dictionary object
 * it resolves to, and how a package's source is read back as scripts. The splitting test needs no
 * database. The others share a schema that SetUp builds in two logons: HR creates the objects and
 * grants, then SCOTT adds synonyms. The resolving tests run as SCOTT, while the source test
 * switches between both users because the script text depends on who is connected.
 */
#include "DataModuleFixture.h"

#include "core/objects/ObjectTypeWj.h"
#include "core/services/SessionServices.h"
#include "shell/datamodules/DMSessionServices.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/datamodules/WordResolver.h"

namespace {

struct InputCase
{
    const char *word;
    const char *q, *q2, *u, *u2, *member;
};

// How a written word splits, for the connected user SCOTT and the users SCOTT and HR.
TEST(WordResolverInput, SplitsOwnerPackageAndMember)
{
    // Unquoted parts are upper-cased and quoted ones keep their case. A first part counts as an
    // owner only when it is in the list of users, which decides where the member starts:
    // pkg.rec.field gives REC, its second part, but scott.pkg.proc gives PROC, its third. Parts
    // after the member are left out of it, so hr.pkg.proc.x gives PROC too. A prefix naming the
    // connected user is dropped from the first expected string (PKG), while another user's stays
    // (HR.PKG).
    const InputCase cases[] = {
        {" emp ", "EMP", "EMP", "EMP", "SCOTT", ""},
        {"\"Mixed\"", "\"Mixed\"", "Mixed", "\"Mixed\"", "SCOTT", ""},
        {"pkg.proc", "PKG", "PROC", "PKG", "PKG", "PROC"},
        {"pkg.rec.field", "PKG", "REC.FIELD", "PKG", "PKG", "REC"},
        {"scott.pkg.proc", "PKG", "PKG.PROC", "SCOTT", "SCOTT", "PROC"},
        {"hr.pkg.proc.x", "HR.PKG", "PKG.PROC.X", "HR", "HR", "PROC"},
        {"hr.emp", "HR.EMP", "EMP", "HR", "HR", ""},
        {"hr.\"Quoted\"", "HR.\"Quoted\"", "Quoted", "HR", "HR", ""},
    };
    for (const InputCase &c : cases) {
        SCOPED_TRACE(c.word);
        const WordResolverInput input = WordResolverInputFor(QString::fromLatin1(c.word), QStringLiteral("SCOTT"),
                                                             {QStringLiteral("SCOTT"), QStringLiteral("HR")});
        EXPECT_EQ(input.q, QLatin1String(c.q));
        EXPECT_EQ(input.q2, QLatin1String(c.q2));
        EXPECT_EQ(input.u, QLatin1String(c.u));
        EXPECT_EQ(input.u2, QLatin1String(c.u2));
        EXPECT_EQ(input.member, QLatin1String(c.member));
    }
}

class WordResolverTest : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        describeUserObjects(false);
        database->createUser(QStringLiteral("HR"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
        lists = std::make_unique<TDM_SPR>();
        // HR logs on first so that the objects below belong to HR, and SCOTT has to reach them
        // through an owner prefix or a synonym.
        logOnMainAndLoad(QStringLiteral("HR"));
        // The order matters: the index and the view need the table, region_api returns name_list,
        // and the grants need their objects to exist.
        for (const char *sql : {
                 "create table regions (id number constraint regions_pk primary key,\n"
                 "  name varchar2(30) constraint regions_name_ck check (name is not null))",
                 "create index regions_name_ix on regions (name)",
                 "create view region_names as select name from regions",
                 "create sequence region_seq",
                 "create or replace procedure touch_region(p_id number) is begin null; end;",
                 "create or replace function region_count return number is begin return 0; end;",
                 "create or replace type name_list as table of varchar2(30)",
                 "create or replace package region_api is\n"
                 "  procedure rename_region(p_id number, p_name varchar2);\n"
                 "  function names return name_list;\n"
                 "end;",
                 "grant select on regions to scott",
                 "grant execute on region_api to scott",
             })
            ExecuteSQLCommandDM(QString::fromLatin1(sql));
        dm->OraSessionMain.disconnect();
        logOnMainAndLoad();
        // regions_again leads to hr_regions and from there to hr.regions. Oracle lets a synonym be
        // created without its target, which gives the dangling one named gone.
        for (const char *sql : {"create synonym hr_regions for hr.regions",
                                "create synonym regions_again for hr_regions",
                                "create synonym api for hr.region_api",
                                "create synonym gone for hr.nothing_here"})
            ExecuteSQLCommandDM(QString::fromLatin1(sql));
    }

    void TearDown() override
    {
        // Released before the base fixture tears down, the reverse of the order in SetUp.
        lists.reset();
        DataModuleFixture::TearDown();
    }

    std::unique_ptr<TDM_SPR> lists;
};

struct ResolveCase
{
    const char *word;
    TObjectTypeWj type;
    // procFunc carries more than a member name. An index puts its table there with the owner
    // (HR.REGIONS), and a constraint puts its type letter, an underscore and its table
    // (C_REGIONS).
    const char *owner, *name, *procFunc;
};

TEST_F(WordResolverTest, ResolvesEveryKindOnTheDemoDictionary)
{
    // An unknown word is not an error: it yields wjUnknown with empty strings. A role has no
    // owner, and a user is reported as its own owner.
    const ResolveCase cases[] = {
        {"hr.regions", wjTable, "HR", "REGIONS", ""},
        {"regions_again", wjTable, "HR", "REGIONS", ""}, // a chain of synonyms leads to the table
        {"hr.region_names", wjView, "HR", "REGION_NAMES", ""},
        {"hr.region_seq", wjSequence, "HR", "REGION_SEQ", ""},
        {"hr.touch_region", wjProcedure, "HR", "TOUCH_REGION", ""},
        {"hr.region_count", wjFunction, "HR", "REGION_COUNT", ""},
        {"api", wjPackage, "HR", "REGION_API", ""},
        {"api.rename_region", wjPackageProcFunc, "HR", "REGION_API", "RENAME_REGION"},
        {"hr.name_list", wjType, "HR", "NAME_LIST", ""},
        {"hr.regions_name_ix", wjIndex, "HR", "REGIONS_NAME_IX", "HR.REGIONS"}, // with its table
        {"hr.regions_name_ck", wjConstraint, "HR", "REGIONS_NAME_CK", "C_REGIONS"},
        {"gone", wjSynonym, "SCOTT", "GONE", ""}, // its target does not exist
        {"connect", wjRole, "", "CONNECT", ""},
        {"hr", wjUser, "HR", "HR", ""},
        {"no_such_thing", wjUnknown, "", "", ""},
    };
    for (const ResolveCase &c : cases) {
        SCOPED_TRACE(c.word);
        const ResolvedObject object = WordResolver::of(*dm).ResolveWord(QString::fromLatin1(c.word));
        EXPECT_EQ(object.type, c.type);
        EXPECT_EQ(object.owner, QLatin1String(c.owner));
        EXPECT_EQ(object.name, QLatin1String(c.name));
        EXPECT_EQ(object.procFunc, QLatin1String(c.procFunc));
    }
}

TEST_F(WordResolverTest, ConstraintReportsItsTableAndType)
{
    // A check constraint: a key's name would find its index first.
    QString word = QStringLiteral("hr.regions_name_ck");
    QString member;
    WordResolver &resolver = WordResolver::of(*dm);
    // Rewrites word in place to its upper-case form, and has to come before execute; the outputs
    // are read after that.
    resolver.OraSQLWhatTheWordSetParams(word, member);
    EXPECT_EQ(word, QStringLiteral("HR.REGIONS_NAME_CK"));
    resolver.OraSQLWhatTheWord.execute();
    const WordResolverResult result = resolver.outputs();
    EXPECT_EQ(result.t, 95);
    EXPECT_EQ(result.p, QStringLiteral("REGIONS"));
    EXPECT_EQ(result.p2, QStringLiteral("C"));
}

class SourceReaderTest : public WordResolverTest
{
protected:
    void SetUp() override
    {
        WordResolverTest::SetUp();
        // Owner prefixes follow the connected user, as the program sees it.
        MainSession::install(std::make_unique<DMSessionServices>());
    }

    void TearDown() override
    {
        // Removed before the base fixture goes, so that the globally installed services do not
        // outlive this test.
        MainSession::install(nullptr);
        WordResolverTest::TearDown();
    }

    void readPackage(const QString &owner, QString &spec, QString &body)
    {
        WordResolver::of(*dm).GetDblObjScriptText(QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE BODY"), owner,
                                QStringLiteral("REGION_API"), {}, spec, body);
    }
};

TEST_F(SourceReaderTest, ReadsSpecificationAndBodyAsTwoScripts)
{
    // HR reads its own package here, so the script is expected without an owner prefix.
    dm->OraSessionMain.disconnect();
    logOnMain(QStringLiteral("HR"));
    QString spec, body;
    readPackage(QStringLiteral("HR"), spec, body);
    EXPECT_TRUE(spec.startsWith(QStringLiteral("create or replace package region_api is"))) << spec.toStdString();
    EXPECT_TRUE(spec.contains(QStringLiteral("function names return name_list;")));
    EXPECT_TRUE(body.isEmpty()) << body.toStdString(); // no body yet

    ExecuteSQLCommandDM(QStringLiteral("create or replace package body region_api is\n"
                                       "  procedure rename_region(p_id number, p_name varchar2) is begin null; end;\n"
                                       "  function names return name_list is begin return name_list(); end;\n"
                                       "end;"));
    readPackage(QStringLiteral("HR"), spec, body);
    // Once a body exists its lines must not leak into the specification, whose own text has no
    // such word.
    EXPECT_FALSE(spec.contains(QStringLiteral("BODY"), Qt::CaseInsensitive)) << spec.toStdString();
    EXPECT_TRUE(body.startsWith(QStringLiteral("create or replace package body region_api is"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("return name_list();")));

    // Another user reads it through ALL_SOURCE with the owner written.
    dm->OraSessionMain.disconnect();
    logOnMain();
    readPackage(QStringLiteral("HR"), spec, body);
    EXPECT_TRUE(spec.startsWith(QStringLiteral("create or replace package hr.region_api is"))) << spec.toStdString();
    EXPECT_TRUE(body.startsWith(QStringLiteral("create or replace package body hr.region_api is"))) << body.toStdString();

    // Both strings still hold the text of the previous read, so finding them empty shows that a
    // package that is not found clears the outputs instead of leaving old source in them.
    readPackage(QStringLiteral("NOBODY"), spec, body);
    EXPECT_TRUE(spec.isEmpty());
    EXPECT_TRUE(body.isEmpty());
}

} // namespace
