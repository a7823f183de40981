/*
 * Tests the structure trees shown beside a text. MarkupStructure and JsonStructure turn text into
 * nodes with a caption, an offset and children, which the tests flatten to indented lines for
 * comparison. The two panel tests then check the tree inside the XML editor and inside the value
 * editor's Script page.
 */
#include "platform/editor/SyntaxEditor.h"
#include "sqlwindows/valueeditor/SyntaxTreePanel.h"
#include "sqlwindows/valueeditor/TFrmValueEditor.h"
#include "sqlwindows/valueeditor/TFrmXMLEditor.h"
#include "sqlwindows/valueeditor/EditedValue.h"
#include "sqlwindows/valueeditor/TextStructure.h"

#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// The nodes as lines, children indented, each with its offset.
QStringList outline(const QList<TextStructureNode> &nodes, int depth = 0)
{
    QStringList lines;
    for (const TextStructureNode &node : nodes) {
        // Two blanks for each level, so both a wrong parent and a wrong offset show in the
        // compared lines.
        lines << QString(depth * 2, u' ') + node.caption + QStringLiteral(" @") + QString::number(node.offset);
        lines << outline(node.children, depth + 1);
    }
    return lines;
}

// An element's offset is that of its opening bracket and an attribute's that of its name. In the
// first case the declaration takes 21 characters and the comment 10, so a starts at 31 and id at
// 34. In the second, the close tag of b ends the open c as well, which makes d a child of a.
TEST(TextStructure, MarkupGivesElementsWithTheirAttributesAndSurvivesWhatDoesNotClose)
{
    const struct
    {
        const char *what;
        const char *text;
        bool html;
        QStringList expected;
    } cases[] = {
        {"xml with attributes, comment and declaration",
         "<?xml version=\"1.0\"?><!-- c --><a id='1'><b x=y/><c>t</c></a>", false,
         {"a @31", "  @id = 1 @34", "  b @41", "    @x = y @44", "  c @49"}},
        {"a close tag ends the nearest open element of its name", "<a><b><c></b><d/></a>", false,
         {"a @0", "  b @3", "    c @6", "  d @13"}},
        {"html's empty elements and a script's text hold nothing",
         "<html><body><br><p>x<img src=a.png></p><script>if (a<b) x();</script></body></html>", true,
         {"html @0", "  body @6", "    br @12", "    p @16", "      img @20", "        @src = a.png @25",
          "    script @39"}},
        {"unclosed markup is taken as far as it goes", "<a><b attr=\"open", false, {"a @0", "  b @3", "    @attr = open @6"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(outline(MarkupStructure(QString::fromLatin1(c.text), c.html)), c.expected) << c.what;
}

// A member's offset points at its value, not its name: in the first text the name a starts at 1
// and its value at 6.
TEST(TextStructure, JsonGivesObjectsArraysAndMembersAndSurvivesDamage)
{
    EXPECT_EQ(outline(JsonStructure(QStringLiteral("{\"a\": 1, \"b\": [true, {\"c\": \"x\"}], \"d\": {}}"))),
              (QStringList{"{} @0", "  a: 1 @6", "  b: [] @14", "    [0]: true @15", "    [1]: {} @21", "      c: \"x\" @27",
                           "  d: {} @39"}));
    // The text breaks off inside two arrays and an object; what was read up to there is kept.
    EXPECT_EQ(outline(JsonStructure(QStringLiteral("[1, {\"k\": [2"))), (QStringList{"[] @0", "  [0]: 1 @1", "  [1]: {} @4", "    k: [] @10", "      [0]: 2 @11"}));
    EXPECT_TRUE(JsonStructure(QStringLiteral("   ")).isEmpty());
    // Nesting past the limit is passed over, not followed.
    const QString deep = QString(100000, u'[') + QString(100000, u']');
    EXPECT_EQ(JsonStructure(deep).size(), 1);
    // A hundred thousand open tags still give one root, like the brackets above.
    EXPECT_EQ(MarkupStructure(QStringLiteral("<a>").repeated(100000), false).size(), 1);
}

// The XML editor shows the tree beside its text; a click on a node puts the caret at the element.
TEST(SyntaxTreePanelTest, TheXmlEditorsTreeFollowsTheTextAndAClickGoesToTheElement)
{
    TFrmXMLEditor editor;
    editor.show();
    const QString text = QStringLiteral("<root>\n  <item id=\"7\">x</item>\n</root>");
    editor.SynMemoXML().setText(text);
    SyntaxTreePanel &tree = editor.syntaxTree();
    // The tree is not rebuilt within setText, so the test waits for its root, at most five
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&tree] { return tree.topLevelItemCount() == 1; }, 5000));
    QTreeWidgetItem *item = tree.topLevelItem(0)->child(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), QStringLiteral("item"));
    // An item outside the view has no usable rectangle to click on.
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    // The caret must land at offset 9: seven characters for the first line with its line end, then
    // two blanks.
    EXPECT_EQ(editor.SynMemoXML().caretOffset(), text.indexOf(QStringLiteral("<item")));
}

// The value editor's Script page lists a SQL text's blocks beside it.
TEST(SyntaxTreePanelTest, TheScriptPageListsTheBlocksOfPlsql)
{
    EditedValue value(QVariant(QByteArray("create or replace procedure p is\nbegin\n  if x then\n    null;\n  end if;\nend;\n")), true);
    TFrmValueEditor form(value);
    form.Prepare(false);
    form.showPage(TFrmValueEditor::TSScript);
    SyntaxTreePanel &tree = form.scriptTree();
    // Builds the tree at once, so no waiting is needed here.
    tree.refresh();
    EXPECT_EQ(tree.kind(), SyntaxTreePanel::Kind::Blocks);
    QStringList captions;
    // Indents by whether an item has a parent, which is enough for two levels: the if inside the
    // begin.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        captions << QString((*it)->parent() ? 2 : 0, u' ') + (*it)->text(0);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("begin"), QStringLiteral("  if x then")})) << captions.join(u'\n').toStdString();
}

} // namespace
