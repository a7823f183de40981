/*
 * Checks the declaration tree made from PL/SQL source, and the text rules for program unit files,
 * closed window texts and unit templates. The tree tests put one package body into a
 * PlsqlAnalysis, build the tree from it and compare captions, order, visibility or positions;
 * nodes are read together with that analysis, so an edit to it can leave them out of date. The
 * other tests need no fixture: they compose a text, split or fill it, and compare the parts.
 */
#include "core/objects/ObjectKinds.h"
#include "plsql/navigator/CodeNavigatorTree.h"
#include "plsql/procwindow/ProgramUnitFiles.h"
#include "plsql/wizard/UnitTemplate.h"
#include "tests/platform/editor/PlsqlFixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Holds the cases the tree must tell apart: declarations at package level and inside a routine,
// parameters, a routine name with an owner prefix, and a type that follows the routines. The mix
// of capitals and small letters matters to the sort test.
const char *const kPackageBody = "create or replace package body pkg is\n"
                                 "  g_count constant number := 1;\n"
                                 "  g_name varchar2(30);\n"
                                 "  cursor c_emp is select * from emp;\n"
                                 "  procedure demo.b(p_a in number, p_b out varchar2) is\n"
                                 "    l_x number;\n"
                                 "    type t_rec is record (a number);\n"
                                 "  begin null; end;\n"
                                 "  function Alpha return number is begin return 1; end;\n"
                                 "  type t_top is table of number;\n"
                                 "end pkg;\n";

// One line per node in tree order: indent, caption, image.
QStringList printed(const CodeNavigatorTree &tree)
{
    QStringList lines;
    // Depth comes from walking the parent links up to a negative index, so a root gets no indent
    // and each ancestor adds two spaces.
    for (const int n : tree.treeOrder()) {
        int depth = 0;
        for (int p = tree.node(n).parent; p >= 0; p = tree.node(p).parent)
            ++depth;
        lines.append(QString(depth * 2, u' ') + tree.node(n).Caption + u' ' + QString::number(tree.node(n).ImageIndex));
    }
    return lines;
}

class CodeNavigatorTreeTest : public ::testing::Test
{
protected:
    // Replaces the text of the shared analysis. A tree from an earlier call would then no longer
    // match it, so a test that needs the node's source text must use the latest tree.
    CodeNavigatorTree treeOf(const QString &text)
    {
        analysis.setText(text);
        return CodeNavigatorTree::build(analysis);
    }

    PlsqlFixture fixture;
    // Built from the fixture's definition, so it has to stay declared after the fixture.
    PlsqlAnalysis analysis{fixture.definition};
};

TEST_F(CodeNavigatorTreeTest, DeclarationsAreGroupedUnderTheirRoutinesAndParametersLeftOut)
{
    const CodeNavigatorTree tree = treeOf(QString::fromLatin1(kPackageBody));
    const int procedureImage = GetObjectDefImageIndex(wjProcedure, oswjNormal);
    const int functionImage = GetObjectDefImageIndex(wjFunction, oswjNormal);
    const int typeImage = GetObjectDefImageIndex(wjType, oswjNormal);
    // Constants, variables and cursors gather under a "Declaration" node, while types stand beside
    // it, directly at the root or under their routine. The parameters p_a and p_b must not appear,
    // and demo.b is captioned without its prefix.
    const QStringList expected = {
        "Declaration 0",
        "  g_count 14",
        "  g_name 16",
        "  c_emp -1",
        QStringLiteral("b %1").arg(procedureImage),
        "  Declaration 0",
        "    l_x 16",
        QStringLiteral("  t_rec %1").arg(typeImage),
        QStringLiteral("Alpha %1").arg(functionImage),
        QStringLiteral("t_top %1").arg(typeImage),
    };
    EXPECT_EQ(printed(tree), expected);
    const CodeNavigatorNode &constant = tree.node(tree.childrenOf(tree.roots().front()).front());
    // The tag string is the declaration's source text up to and including its semicolon.
    EXPECT_EQ(CodeNavigatorTree::GetTagStr(constant, analysis), "g_count constant number := 1;");
    EXPECT_TRUE(CodeNavigatorTree::fingerprint(analysis).contains(QRegularExpression(";\\d+;2;b;")));
}

TEST_F(CodeNavigatorTreeTest, SortOrdersEveryLevelByCharacterCodes)
{
    // Capitals have lower character codes than small letters, so ascending order puts
    // "Declaration" (D is 68) before "b" (98). An order that ignores case would swap them.
    const struct
    {
        TCodeNavigatorSort order;
        QStringList roots;
    } cases[] = {
        {cnsNone, {"Declaration", "b", "Alpha", "t_top"}},
        {cnsAsc, {"Alpha", "Declaration", "b", "t_top"}},
        {cnsDesc, {"t_top", "b", "Declaration", "Alpha"}},
    };
    for (const auto &c : cases) {
        // Built anew for each order because sort() rearranges the tree itself.
        CodeNavigatorTree tree = treeOf(QString::fromLatin1(kPackageBody));
        tree.sort(c.order);
        QStringList roots;
        for (const int n : tree.roots())
            roots.append(tree.node(n).Caption);
        EXPECT_EQ(roots, c.roots) << int(c.order);
        // Picks the "Declaration" root, whose place depends on the order: 0 unsorted, 1 ascending,
        // 2 descending, as in the table above.
        const std::span<const int> group = tree.childrenOf(tree.roots()[c.order == cnsNone ? 0 : c.order == cnsAsc ? 1 : 2]);
        QStringList members;
        for (const int n : group)
            members.append(tree.node(n).Caption);
        // The members follow the same order as the roots: g_count comes before g_name because c is
        // below n at the third character.
        EXPECT_EQ(members, c.order == cnsDesc ? QStringList({"g_name", "g_count", "c_emp"})
                           : c.order == cnsAsc ? QStringList({"c_emp", "g_count", "g_name"})
                                               : QStringList({"g_count", "g_name", "c_emp"}));
    }
}

TEST_F(CodeNavigatorTreeTest, TheSearchKeepsMatchesWithTheirAncestors)
{
    const CodeNavigatorTree tree = treeOf(QString::fromLatin1(kPackageBody));
    const auto shown = [&tree](const QString &text) {
        const std::vector<bool> visible = tree.visibleFor(text);
        QStringList captions;
        for (const int n : tree.treeOrder()) {
            // The flags are indexed by node number, not by position in tree order.
            if (visible[size_t(n)])
                captions.append(tree.node(n).Caption);
        }
        return captions;
    };
    // The search ignores case. Only l_x matches; b and its inner "Declaration" are shown as the
    // path to it, and the package's own group stays hidden.
    EXPECT_EQ(shown("L_X"), QStringList({"b", "Declaration", "l_x"}));
    EXPECT_EQ(shown("g_"), QStringList({"Declaration", "g_count", "g_name"}));
    EXPECT_EQ(shown("ra"), QStringList()); // not every "Declaration"
    EXPECT_EQ(shown("nothing"), QStringList());
    // An empty search hides nothing.
    EXPECT_EQ(shown({}).size(), tree.nodes().size());
}

TEST_F(CodeNavigatorTreeTest, TheFingerprintChangesOnlyWithTheDeclarations)
{
    analysis.setText(QString::fromLatin1(kPackageBody));
    const QString before = CodeNavigatorTree::fingerprint(analysis);
    const CodeNavigatorTree tree = CodeNavigatorTree::build(analysis);
    // Root 0 is the "Declaration" group, so root 1 is the procedure b.
    const int routine = tree.roots()[1];
    EXPECT_FALSE(CodeNavigatorTree::isStale(tree.node(routine), analysis));

    // Six characters past the match is just after "begin ", inside the body of b, so the inserted
    // statement touches no declaration.
    const int body = int(QString::fromLatin1(kPackageBody).indexOf("begin null;")) + 6;
    analysis.replace(body, 0, u" null;");
    EXPECT_EQ(CodeNavigatorTree::fingerprint(analysis), before);

    // Moves every declaration by two characters. The fingerprint stays equal although the node is
    // now stale, so an equal fingerprint alone does not mean that the positions in an old tree
    // still fit the text.
    analysis.replace(0, 0, u"\n\n");
    EXPECT_EQ(CodeNavigatorTree::fingerprint(analysis), before);
    EXPECT_TRUE(CodeNavigatorTree::isStale(tree.node(routine), analysis));

    // Searched in the current text because the two line breaks have moved l_x. The new name has
    // the same length, so only the name itself can change the fingerprint.
    const int name = int(analysis.text().indexOf("l_x"));
    analysis.replace(name, 3, u"l_y");
    EXPECT_NE(CodeNavigatorTree::fingerprint(analysis), before);
}

TEST_F(CodeNavigatorTreeTest, TheCaretFindsTheInnermostDeclarationInTreeOrder)
{
    const QString text = QString::fromLatin1(kPackageBody);
    const CodeNavigatorTree tree = treeOf(text);
    const auto at = [&](const char *marker) {
        // Uses the first occurrence of the marker as the caret position; a negative index means
        // that no node covers it, given back here as an empty caption.
        const int n = tree.nodeAtTextPos(analysis, int(text.indexOf(QLatin1String(marker))));
        return n < 0 ? QString() : tree.node(n).Caption;
    };
    EXPECT_EQ(at("g_name"), "g_name");
    EXPECT_EQ(at("l_x"), "b"); // the routine comes first in tree order
    EXPECT_EQ(at("return 1"), "Alpha");
    // Past the last declaration; the package body has no node of its own to fall back on.
    EXPECT_EQ(at("end pkg"), QString());
}

TEST(ProgramUnitFilesTest, UnitFilesRoundTrip)
{
    // A specification with CREATE is closed by a slash line, and a body follows after an empty
    // line with a slash line of its own. A procedure without CREATE gets no slash, and a body of
    // blanks only is left out of the file.
    const struct
    {
        const char *name;
        TObjectTypeWj kind;
        QString specification, body;
        bool trimLines;
        QString file;
    } cases[] = {
        {"one-file package", wjPackage, "create package p is\r\nx number;\r\nend;", "create package body p is\r\nend;",
         false, "create package p is\r\nx number;\r\nend;\r\n/\r\n\r\ncreate package body p is\r\nend;\r\n/\r\n"},
        {"procedure with CREATE", wjProcedure, "CREATE procedure p is begin null; end;  \r\n\r\n", {}, false,
         "CREATE procedure p is begin null; end;\r\n/\r\n"},
        {"procedure without CREATE", wjProcedure, "procedure p is begin null; end;", {}, false,
         "procedure p is begin null; end;\r\n"},
        {"blank body", wjPackage, "create package p is\r\nend;", "  \r\n ", false, "create package p is\r\nend;\r\n/\r\n"},
        {"trimmed lines", wjPackage, "create package p is   \r\nend;", "create package body p is  \r\nend;", true,
         "create package p is\r\nend;\r\n/\r\n\r\ncreate package body p is\r\nend;\r\n/\r\n"},
        {"non-Latin text", wjPackage, "create package p is\r\n-- \u4e2d\u6587\r\nend;",
         "create package body p is\r\n-- \u0436\r\nend;", false,
         "create package p is\r\n-- \u4e2d\u6587\r\nend;\r\n/\r\n\r\ncreate package body p is\r\n-- \u0436\r\nend;\r\n/\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UnitFileLayout layout;
        layout.trimLines = c.trimLines;
        const QString file = layout.specificationFile(c.specification, c.body);
        EXPECT_EQ(file, c.file);
        const UnitFileParts parts = SplitUnitFile(file, c.kind, QStringLiteral("\r\n"));
        // The kind decides this here, not the content: the package with a blank body still gets
        // two tabs, the second one empty.
        EXPECT_EQ(parts.twoTabs, c.kind == wjPackage);
        // With trimming, blanks at line ends are gone from the file, so "create package p is   "
        // cannot come back as it was given.
        if (!c.trimLines) {
            EXPECT_EQ(parts.specification, c.specification.trimmed());
            EXPECT_EQ(parts.body, c.body.trimmed());
        }
    }
}

TEST(ProgramUnitFilesTest, SlashLinesDecideTheTabs)
{
    const QString crlf = QStringLiteral("\r\n");
    // Three slash-closed parts do not fit two tabs, so the text stays whole in one, with its slash
    // lines kept and only the final line break dropped.
    const UnitFileParts three = SplitUnitFile("a\r\n/\r\nb\r\n/\r\nc\r\n/\r\n", wjPackage, crlf);
    EXPECT_FALSE(three.twoTabs);
    EXPECT_EQ(three.specification, "a\r\n/\r\nb\r\n/\r\nc\r\n/");
    const UnitFileParts procedure = SplitUnitFile("create procedure p is begin null; end;\r\n/\r\n", wjProcedure, crlf);
    EXPECT_EQ(procedure.specification, "create procedure p is begin null; end;");
    // With nothing but a slash line in the file, the body is expected in a second file.
    const UnitFileParts separate = SplitUnitFile("/\r\n", wjPackage, crlf);
    EXPECT_TRUE(separate.twoTabs);
    EXPECT_TRUE(separate.bodyInSecondFile);
    EXPECT_EQ(BodyFileText("\r\n  create package body p is\r\nend;\r\n/\r\n", crlf), "create package body p is\r\nend;");

    UnitFileLayout layout;
    // The specification passed along does not show up in the body's file.
    EXPECT_EQ(layout.bodyFile("create package p is end;", "create package body p is\r\nend;"),
              "create package body p is\r\nend;\r\n/\r\n");
    EXPECT_EQ(WithExtension("/tmp/a.spc", "bdy"), "/tmp/a.bdy");
    // The dot belongs to the folder name, so the extension is appended instead of cutting the path
    // at "/tmp/x".
    EXPECT_EQ(WithExtension("/tmp/x.y/a", "bdy"), "/tmp/x.y/a.bdy");
    EXPECT_EQ(GetCodeForSave(wjType_Header), 13);
    EXPECT_EQ(UnitKindOfFileKind(10), wjUnknown);
}

TEST(ProgramUnitFilesTest, AnEarlierClosedWindowsTextSplitsAtItsFirstSlashLine)
{
    const struct
    {
        QString text;
        QString specification;
        // No value means there is no body at all, as for "spec\n/" where nothing follows the
        // slash. A slash with blanks around it does not split the text. The specification loses
        // its last line break, while the body keeps its own.
        std::optional<QString> body;
    } cases[] = {
        {"select 1\nfrom dual\n", "select 1\nfrom dual", std::nullopt},
        {"spec\r\n/\r\nbody 1\r\nbody 2", "spec", QStringLiteral("body 1\r\nbody 2")},
        {"a\r\n/\r\nb\r\nc\r\n", "a", QStringLiteral("b\r\nc\r\n")},
        {"spec\n/", "spec", std::nullopt},
        {"spec\n / \nmore", "spec\n / \nmore", std::nullopt},
    };
    for (const auto &c : cases) {
        const ClosedWindowParts parts = SplitClosedWindowText(c.text);
        EXPECT_EQ(parts.specification, c.specification);
        EXPECT_EQ(parts.body, c.body);
    }
}

TEST(ProgramUnitFilesTest, AClosedWindowsTextGivesBackBothTabsExactly)
{
    // Has a slash line of its own with more text after it. Splitting at the first slash line would
    // turn the grant into a body, so this comes back whole only if the saved text records where
    // the specification ends.
    const QString grantAfterSlash = QStringLiteral("create package p is\r\n  x number;\r\nend;\r\n/\r\ngrant execute on p to x;\r\n");
    const struct
    {
        QString specification;
        // An empty body and a missing one must stay distinct after the round trip. The last case
        // has a body that itself starts with a header line, which must come back as plain text.
        std::optional<QString> body;
    } cases[] = {
        {grantAfterSlash, std::nullopt},
        {grantAfterSlash, QStringLiteral("create package body p is\r\nend;\r\n/\r\n")},
        {QStringLiteral("/\r\r"), QStringLiteral("\r")},
        {QString(), QString()},
        {QStringLiteral("spec\n/\n"), QStringLiteral("-- Tesmora closed window: specification 1 characters\nx")},
    };
    for (const auto &c : cases) {
        const ClosedWindowParts parts = SplitClosedWindowText(ClosedWindowText(c.specification, c.body));
        EXPECT_EQ(parts.specification, c.specification);
        EXPECT_EQ(parts.body, c.body);
    }
    // A header that does not match the text's length is no header: the text splits as before.
    const ClosedWindowParts damaged = SplitClosedWindowText(QStringLiteral("-- Tesmora closed window: specification 99 characters\na\n/\nb"));
    // The header claims 99 characters but only five follow it, so it is kept as an ordinary first
    // line of the specification and the slash line decides the split.
    EXPECT_EQ(damaged.specification, QStringLiteral("-- Tesmora closed window: specification 99 characters\na"));
    EXPECT_EQ(damaged.body, QStringLiteral("b"));
}

TEST(UnitTemplateTest, MarkersAreReplacedInAnyCase)
{
    UnitTemplateValues values;
    values.name = "P";
    values.parameters = "a in number";
    values.date = "D";
    values.time = "T";
    values.osUser = "U";
    const struct
    {
        const char *name;
        QString text;
        QString parameters;
        // Three states: true writes the clause, false removes the marker but leaves the blanks on
        // both sides of it, and no value leaves the marker in the text untouched.
        std::optional<bool> forEachRow;
        QString filled;
        // Offset in the filled text of the first mouse marker, or -1 without one. In "ab[mouse
        // position]cd[Mouse Position]" both markers vanish and the caret lands at 2, after "ab".
        int caret;
    } cases[] = {
        {"markers in any case", "procedure [name][PARAMETERS] is -- [Date] [time] [osuser][Return type]", "a in number",
         std::nullopt, "procedure P(a in number) is -- D T U", -1},
        {"blank parameters", "procedure [Name][Parameters] is", "   ", std::nullopt, "procedure P is", -1},
        {"two mouse markers", "ab[mouse position]cd[Mouse Position]", {}, std::nullopt, "abcd", 2},
        {"mouse marker first", "[mouse position]x", {}, std::nullopt, "x", 0},
        {"for each row off", "on t [For each row] x", {}, false, "on t  x", -1},
        {"for each row on", "on t [For each row] x", {}, true, "on t for each row x", -1},
        {"not a trigger", "on t [For each row]", {}, std::nullopt, "on t [For each row]", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the parameters and the row flag vary by case. Parentheses come with the filled-in
        // parameters, so blank ones leave just the name, and a return type that was never set
        // leaves nothing.
        UnitTemplateValues v = values;
        v.parameters = c.parameters;
        v.forEachRow = c.forEachRow;
        const FilledUnitTemplate filled = FillUnitTemplate(c.text, v);
        EXPECT_EQ(filled.text, c.filled);
        EXPECT_EQ(filled.caretOffset, c.caret);
    }
}

} // namespace
