#include "core/names/ObjectNames.h"

#include "FakeServices.h"

#include <gtest/gtest.h>

namespace {

struct NameCase
{
    const char *input;
    const char *expected;
};

void expectAll(QString (*routine)(const QString &), std::initializer_list<NameCase> cases)
{
    for (const NameCase &c : cases)
        EXPECT_EQ(routine(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(ObjectNamesTest, PlainNameTests)
{
    EXPECT_TRUE(CheckNameForEngValid("EMP$1#_"));
    EXPECT_FALSE(CheckNameForEngValid("emp"));
    EXPECT_FALSE(CheckNameForEngValid("1EMP"));
    EXPECT_FALSE(CheckNameForEngValid("_EMP"));
    EXPECT_FALSE(CheckNameForEngValid(""));
    EXPECT_FALSE(CheckNameForEngValid(QString::fromUtf8("ÄMTER")));
    EXPECT_TRUE(CheckNameForEngValidIgnoreCase("emp_Id"));
    EXPECT_FALSE(CheckNameForEngValidIgnoreCase("my col"));
}

TEST(ObjectNamesTest, QuotingKeepsOnlyWellFormedQuotedNames)
{
    expectAll(GetEngName, {
                              {"EMP", "EMP"},
                              {"emp", "\"emp\""},
                              {"My Col", "\"My Col\""},
                              {"\"My Col\"", "\"My Col\""},
                              {"\"a\"\"b\"", "\"a\"\"b\""},
                              {"", ""},
                              // A leading double quote alone does not make a name safe to write as it stands.
                              {"\"x\" from dual; drop table t --", "\"\"\"x\"\" from dual; drop table t --\""},
                              {"\"", "\"\"\"\""},
                              {"\"\"", "\"\"\"\"\"\""},
                              {"\"a\"b\"", "\"\"\"a\"\"b\"\"\""},
                          });
    expectAll(GetEngNameIgnoreCase, {{"emp", "emp"}, {"1emp", "\"1emp\""}});
}

TEST(ObjectNamesTest, CaseRules)
{
    expectAll(AnsiUpperCaseForObjName, {{"EMP", "EMP"}, {"emp", "\"emp\""}, {"\"Emp\"", "\"Emp\""}});
    expectAll(AnsiLowerCaseForObjName, {{"EMP", "emp"}, {"Emp", "\"Emp\""}});
    expectAll(AnsiUpperCaseForObjNameIgnoreCase, {{"emp", "EMP"}, {"My Col", "\"My Col\""}});
    expectAll(AnsiLowerCaseForObjNameIgnoreCase, {{"Emp", "emp"}});
    expectAll(AnsiUpperCaseForObjNameCharByChar, {{"scott.\"My emp\"", "SCOTT.\"My emp\""}, {"ä.b", "ä.B"}});
    expectAll(AnsiLowerCaseForObjNameCharByChar, {{"SCOTT.\"EMP\".X", "scott.\"EMP\".x"}});
}

TEST(ObjectNamesTest, DelimitedListsConvertEachItem)
{
    EXPECT_EQ(AnsiUpperCaseForObjNameWithDelimiter("a, b,\"My Col\"", u',', true), "A, B, \"My Col\"");
    EXPECT_EQ(AnsiLowerCaseForObjNameWithDelimiter("A , B", u',', false), "a, b");
    EXPECT_EQ(AnsiUpperCaseForObjNameWithDelimiter("a b", u';', true), "A;B");
    EXPECT_EQ(AnsiUpperCaseForObjNameWithDelimiter("", u',', true), "");
}

TEST(ObjectNamesTest, DeleteKavichki)
{
    expectAll(DeleteKavichki, {{"\"", ""}, {"\"A", "A"}, {"\"A\"", "A"}, {"A\"\"", "A\""}, {"A", "A"}});
}

TEST(ObjectNamesTest, OwnerIsWrittenWhenNeeded)
{
    InstalledFakes fakes;
    fakes.session->user = "SCOTT";

    EXPECT_FALSE(NeedAddOwner(""));
    EXPECT_FALSE(NeedAddOwner("scott"));
    EXPECT_TRUE(NeedAddOwner("HR"));
    EXPECT_EQ(AnsiUpperCaseForObjOwnName("SCOTT", "EMP"), "EMP");
    EXPECT_EQ(AnsiUpperCaseForObjOwnName("HR", "emp"), "HR.\"emp\"");
    EXPECT_EQ(GetEngOwnNameIgnoreCase("hr", "emp"), "hr.emp");
    EXPECT_EQ(GetEngName2("", "emp"), "\"emp\"");
    EXPECT_EQ(GetEngName2("SCOTT", "EMP"), "SCOTT.EMP");
    EXPECT_EQ(GetFullVariantObjName("SCOTT", "PKG", "f"), "PKG.\"f\"");
    EXPECT_EQ(GetFullVariantObjName("HR", "Pkg", "my f"), "HR.\"Pkg\".\"my f\"");

    fakes.preferences->alwaysAddOwner = true;
    EXPECT_TRUE(NeedAddOwner("SCOTT"));
    EXPECT_EQ(AnsiUpperCaseForObjOwnName("SCOTT", "EMP"), "SCOTT.EMP");
    EXPECT_EQ(GetFullVariantObjName("SCOTT", "EMP"), "SCOTT.EMP");
}

TEST(ObjectNamesTest, OwnerAndNameSplit)
{
    InstalledFakes fakes;
    fakes.session->user = "SCOTT";
    QString owner = "unchanged";
    QString name = "unchanged";

    GetObjOwnAndName("", owner, name);
    EXPECT_EQ(owner, "unchanged");
    EXPECT_EQ(name, "unchanged");

    GetObjOwnAndName("emp", owner, name);
    EXPECT_EQ(owner, "SCOTT");
    EXPECT_EQ(name, "EMP");

    GetObjOwnAndName("hr.My Tab", owner, name);
    EXPECT_EQ(owner, "HR");
    EXPECT_EQ(name, "\"My Tab\"");

    GetObjOwnAndName("\"My.Schema\".t", owner, name);
    EXPECT_EQ(owner, "\"My.Schema\"");
    EXPECT_EQ(name, "T");
}

TEST(ObjectNamesTest, IdentifierCharacters)
{
    for (QChar c : QStringLiteral("aZ09\"#$_\u00E4\u0416"))
        EXPECT_TRUE(IsIdentChar(c)) << int(c.unicode());
    for (QChar c : QStringLiteral(" \t!%&'()*+,-./:;<=>?[\\]^{|}~@`\u0088\u00B9"))
        EXPECT_FALSE(IsIdentLetterChar(c)) << int(c.unicode());
    EXPECT_TRUE(IsIdentDigitChar(u'7'));
    EXPECT_FALSE(IsIdentDigitChar(u'a'));
}

} // namespace

TEST(ObjectNamesTest, TypedNamesBecomeOneIdentifier)
{
    struct Case
    {
        QString typed;
        bool caseSensitive;
        QString expected;
    };
    for (const Case &c : {Case{"EMP_HIST", false, "EMP_HIST"}, Case{"MY TABLE", false, "\"MY TABLE\""},
                          Case{"Emp", true, "\"Emp\""}, Case{"\"Emp\"", true, "\"Emp\""}, Case{"a\"b", true, {}},
                          Case{"\"", true, {}}})
        EXPECT_EQ(TypedObjectName(c.typed, c.caseSensitive), c.expected) << c.typed.toStdString();
}
