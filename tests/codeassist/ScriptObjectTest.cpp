#include "CodeAssistFixture.h"

#include "codeassist/text/ScriptObject.h"

namespace {

struct ScriptCase
{
    const char *name;
    const char *script;
    bool dopCheck;
    TObjectTypeWj type;
    const char *owner;
    const char *objectName;
};

class ScriptObject : public CodeAssistFixture, public ::testing::WithParamInterface<ScriptCase>
{
};

#define SPECIFICATION "create or replace package scott.pkg is\n  procedure p;\nend;\n"
#define BODY_AFTER_SLASH "/\ncreate or replace package body scott.pkg is\n  procedure p is\n  begin\n    null;\n  end;\nend;\n/\n"

TEST_P(ScriptObject, NamesWhatTheScriptCreates)
{
    const ScriptCase &c = GetParam();
    const TOraObjectWj object = GetOraObjectWjFromScript(QString::fromUtf8(c.script), c.dopCheck);
    EXPECT_EQ(object.ObjectType, c.type);
    EXPECT_EQ(object.ObjectOwner, QString::fromUtf8(c.owner));
    EXPECT_EQ(object.ObjectName, QString::fromUtf8(c.objectName));
    EXPECT_EQ(object.ObjectFullName, object.ObjectOwner.isEmpty() ? object.ObjectName
                                                                   : object.ObjectOwner + u'.' + object.ObjectName);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptObject,
    ::testing::Values(
        ScriptCase{"PackageBody", "-- head\n/* note */\nCREATE OR REPLACE PACKAGE BODY hr.emp_api IS", false,
                   wjPackage_Body, "HR", "EMP_API"},
        ScriptCase{"SpecificationAndBodyWithCheck",
                   SPECIFICATION BODY_AFTER_SLASH, true, wjPackage, "SCOTT", "PKG"},
        ScriptCase{"SpecificationAloneWithCheck", SPECIFICATION, true, wjPackage_Header, "SCOTT", "PKG"},
        ScriptCase{"SpecificationWithoutCheck", SPECIFICATION, false, wjPackage, "SCOTT", "PKG"},
        ScriptCase{"QuotedNameKeepsItsCase", "create table \"MyTab\" (id number)", false, wjTable, "SCOTT", "MyTab"},
        ScriptCase{"MetadataEditionable", "\n  CREATE OR REPLACE EDITIONABLE PACKAGE \"HR\".\"EMP_API\" AS", false,
                   wjPackage, "HR", "EMP_API"},
        ScriptCase{"NoneditionableTypeBody", "create or replace noneditionable type body t_point as", false,
                   wjType_Body, "SCOTT", "T_POINT"},
        ScriptCase{"ForceView", "create or replace force view v_emp as select * from emp", false, wjView, "SCOTT",
                   "V_EMP"},
        ScriptCase{"NoforceEditioningView", "create noforce editioning view v as select 1 x from dual", false, wjView,
                   "SCOTT", "V"},
        ScriptCase{"JavaSourceNamed", "create or replace and compile java source named \"Hello\" as public class",
                   false, wjJava_Source, "SCOTT", "Hello"},
        ScriptCase{"MaterializedView", "create materialized view mv_sales as select 1 from dual", false,
                   wjMaterialized_View, "SCOTT", "MV_SALES"},
        ScriptCase{"ProcedureWithParameters", "create procedure p_run(a number) is begin null; end;", false,
                   wjProcedure, "SCOTT", "P_RUN"},
        ScriptCase{"PublicSynonym", "create or replace public synonym staff for hr.employees", false, wjSynonym,
                   "PUBLIC", "STAFF"},
        ScriptCase{"UniqueIndex", "create unique index emp_uk on emp (ename)", false, wjIndex, "SCOTT", "EMP_UK"},
        ScriptCase{"BitmapIndex", "create bitmap index emp_bx on emp (deptno)", false, wjIndex, "SCOTT", "EMP_BX"},
        ScriptCase{"GlobalTemporaryTable", "create global temporary table gtt (id number) on commit delete rows",
                   false, wjTable, "SCOTT", "GTT"},
        ScriptCase{"NoCreateScript", "select * from emp", false, wjUnknown, "", ""}),
    [](const ::testing::TestParamInfo<ScriptCase> &info) { return std::string(info.param.name); });

TEST_F(CodeAssistFixture, ScriptWithoutOwnerHasNoneWhileDisconnected)
{
    MainSession::install(nullptr);
    const TOraObjectWj object = GetOraObjectWjFromScript(QStringLiteral("create view v as select 1 x from dual"), false);
    EXPECT_EQ(object.ObjectOwner, QString());
    EXPECT_EQ(object.ObjectFullName, QStringLiteral("V"));
}

TEST(TriggerObjectName, IsTheTableAfterOn)
{
    EXPECT_EQ(GetTriggerObjectName(QStringLiteral("create or replace trigger trg_emp\n before insert or update on "
                                                  "/* t */ scott.emp for each row begin null; end;")),
              QStringLiteral("SCOTT.EMP"));
    EXPECT_EQ(GetTriggerObjectName(QStringLiteral("CREATE TRIGGER t AFTER DELETE ON emp")), QStringLiteral("EMP"));
    EXPECT_EQ(GetTriggerObjectName(QStringLiteral("select 1 from dual where a on b")), QString());
}

} // namespace
