/*
 * Tests searching on two levels. TextSearch works on a plain string and returns character ranges,
 * while EditorSearch applies a pattern to a SyntaxEditor, moving its selection, marking matches or
 * replacing them. An EditorSearch is built anew for each call, so what carries over from one step
 * to the next is the editor's own state: selection, caret, marks and text. Offsets in the tests
 * count characters, and the helpers convert them to and from Scintilla positions.
 */
#include "PlsqlFixture.h"

#include "platform/editor/EditorSearch.h"
#include "platform/editor/SyntaxEditor.h"

#include <gtest/gtest.h>

namespace {

using Sci = QsciScintillaBase;

struct MatchCase
{
    const char *name;
    const char *text;
    const char *pattern;
    // Given in the order case sensitive, whole words, regular expression; empty braces leave them
    // off.
    SearchFlags flags;
    // Start and end offsets in characters; the end is the offset after the last character, so
    // "emp" at the start is {0, 3}.
    std::vector<std::pair<int, int>> expected;
};

// Reduces the matches to pairs of int that can be compared directly with the expected lists.
QList<std::pair<int, int>> spans(const QList<TextMatch> &matches)
{
    QList<std::pair<int, int>> result;
    for (const TextMatch &match : matches)
        result.append({int(match.start), int(match.end)});
    return result;
}

TEST(TextSearchTest, MatchesFollowTheFlags)
{
    // For whole words "_", "$" and "#" count as parts of a name but "." does not: in "emp emp_id
    // v$emp emp# emp.x" only the first "emp" and the one at 22 remain. "$" matches before CR LF,
    // so the line end is not part of the match. Ignoring case compares letter by letter, which is
    // why "SS" does not find "ß".
    const MatchCase cases[] = {
        {"any case", "Emp emp EMP", "emp", {}, {{0, 3}, {4, 7}, {8, 11}}},
        {"case sensitive", "Emp emp EMP", "emp", {true, false, false}, {{4, 7}}},
        {"whole words skip parts of names", "emp emp_id v$emp emp# emp.x", "emp", {false, true, false}, {{0, 3}, {22, 25}}},
        {"whole words after a skipped part", "empemp emp", "emp", {false, true, false}, {{7, 10}}},
        {"regular expression, any case", "a1 B22 c", "[a-z]\\d+", {false, false, true}, {{0, 2}, {3, 6}}},
        {"regular expression, whole words", "x1 ax1 x1_", "x\\d", {false, true, true}, {{0, 2}}},
        {"line anchors at CR LF", "ab\r\nab\r\nxab", "ab$", {false, false, true}, {{0, 2}, {4, 6}, {9, 11}}},
        {"empty matches are not found", "aaa", "b*", {false, false, true}, {}},
        {"non-ASCII text", "Größe größe", "GRÖSSE", {}, {}},
        {"non-ASCII letters fold", "Äpfel äpfel", "äpfel", {}, {{0, 5}, {6, 11}}},
    };
    for (const MatchCase &c : cases) {
        // Decoded from UTF-8 first, so that offsets count characters and not bytes: the second
        // word of "Äpfel äpfel" starts at 6.
        const QString text = QString::fromUtf8(c.text);
        const TextSearch search(QString::fromUtf8(c.pattern), c.flags);
        ASSERT_TRUE(search.isValid()) << c.name;
        const QList<std::pair<int, int>> expected(c.expected.begin(), c.expected.end());
        EXPECT_EQ(spans(search.all(text, 0, text.size())), expected) << c.name;
    }
}

TEST(TextSearchTest, ScopeNextPreviousAndInvalidPatterns)
{
    const QString text = QStringLiteral("ab ab ab ab");
    const TextSearch search(QStringLiteral("ab"), {});
    EXPECT_EQ(spans(search.all(text, 1, 8)), (QList<std::pair<int, int>>{{3, 5}, {6, 8}})); // one cut at each end
    // The matches start at 0, 3, 6 and 9. Searching from 4 misses the one at 3, which has already
    // begun, and returns 6.
    EXPECT_EQ(search.next(text, 4, text.size())->start, 6);
    // The last argument is the offset to search back from. The match that starts at 6 itself does
    // not count, so the result is the one from 3 to 5.
    EXPECT_EQ(search.previous(text, 0, text.size(), 6)->start, 3);
    EXPECT_FALSE(search.previous(text, 0, text.size(), 0).has_value());

    const TextSearch broken(QStringLiteral("a("), {false, false, true});
    EXPECT_FALSE(broken.isValid());
    // The missing parenthesis is noticed at the end of the two-character pattern, which is
    // character 3 when counting from 1.
    EXPECT_TRUE(broken.errorString().contains(QStringLiteral("at character 3"))) << broken.errorString().toStdString();
    // An empty pattern is invalid rather than one that matches everywhere.
    EXPECT_FALSE(TextSearch(QString(), {}).isValid());
}

TEST(TextSearchTest, RegularExpressionReplacementsUseGroupsAndMoveOnAfterEmptyMatches)
{
    const TextSearch groups(QStringLiteral("(\\w+)=(\\d+)"), {false, false, true});
    const QString text = QStringLiteral("a=1, bb=22");
    // After C++ unescaping the replacement reads \2:\1\t\\, that is group 2, a colon, group 1, a
    // tab and one backslash. "bb=22" therefore becomes "22:bb" followed by a tab and a backslash.
    const auto pairs = groups.replacements(text, 0, text.size(), QStringLiteral("\\2:\\1\\t\\\\"));
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].second, QStringLiteral("1:a\t\\"));
    EXPECT_EQ(pairs[1].second, QStringLiteral("22:bb\t\\"));

    // "x*" matches the empty text between the other characters.
    const TextSearch empty(QStringLiteral("x*"), {false, false, true});
    const QString abc = QStringLiteral("axxb");
    QString replaced = abc;
    // Four matches are expected in "axxb": the empty text at 0, "xx" from 1 to 3, and the empty
    // text at 3 and at 4. Unlike all(), replacements() includes the empty ones.
    const auto all = empty.replacements(abc, 0, abc.size(), QStringLiteral("-"));
    // Applied from the last to the first, because a replacement of another length would shift the
    // offsets of the matches after it.
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        replaced.replace(it->first.start, it->first.length(), it->second);
    EXPECT_EQ(replaced, QStringLiteral("-a--b-"));
}

class EditorSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &fixture.definition);
        editor.setText(QStringLiteral("select ename\n  from emp\n where emp.deptno = 10\n   and emp.job = 'X';\n"));
    }

    QString selected() const { return editor.selectedText(); }
    int selectionStart() const
    {
        return charOffsetFromPosition(editor, editor.SendScintilla(Sci::SCI_GETSELECTIONSTART));
    }
    // SCI_SETSEL takes the anchor first and then the caret, so the caret ends up at "to".
    void selectChars(int from, int to)
    {
        editor.SendScintilla(Sci::SCI_SETSEL, positionFromCharOffset(editor, from), positionFromCharOffset(editor, to));
    }

    // Declared before the editor and so destroyed after it, because SetUp() gives the editor the
    // address of the definition.
    PlsqlFixture fixture;
    SyntaxEditor editor;
};

TEST_F(EditorSearchTest, FindNextGoesForwardBackwardAndCyclesOnlyWhenAsked)
{
    const QString text = editor.text();
    const int first = int(text.indexOf(QStringLiteral("emp")));
    const int second = int(text.indexOf(QStringLiteral("emp"), first + 1));
    const int third = int(text.lastIndexOf(QStringLiteral("emp")));
    EditorSearchOptions forward;
    ASSERT_TRUE(EditorSearch(editor, QStringLiteral("EMP"), forward).findNext());
    EXPECT_EQ(selectionStart(), first);
    // The same search again has to move on from the match selected by the previous call instead of
    // finding it once more.
    ASSERT_TRUE(EditorSearch(editor, QStringLiteral("EMP"), forward).findNext());
    EXPECT_EQ(selectionStart(), second);

    EditorSearchOptions backward;
    backward.backward = true;
    ASSERT_TRUE(EditorSearch(editor, QStringLiteral("emp"), backward).findNext());
    EXPECT_EQ(selectionStart(), first);
    EXPECT_FALSE(EditorSearch(editor, QStringLiteral("emp"), backward).findNext()); // no cycle: stays
    EXPECT_EQ(selectionStart(), first);
    // With cycling on, the backward search goes on from the end of the text and reaches the last
    // match. The forward search below does the reverse, from the last match to the first.
    backward.cycle = true;
    ASSERT_TRUE(EditorSearch(editor, QStringLiteral("emp"), backward).findNext());
    EXPECT_EQ(selectionStart(), third);

    EXPECT_FALSE(EditorSearch(editor, QStringLiteral("emp"), forward).findNext());
    forward.cycle = true;
    ASSERT_TRUE(EditorSearch(editor, QStringLiteral("emp"), forward).findNext());
    EXPECT_EQ(selectionStart(), first);
}

TEST_F(EditorSearchTest, FindAllMarksAndSelectsEveryMatchOfTheScope)
{
    EditorSearchOptions options;
    EXPECT_EQ(EditorSearch(editor, QStringLiteral("emp"), options).findAll(), 3);
    // Each match is a selection of its own, in addition to its mark.
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETSELECTIONS), 3L);
    const QString text = editor.text();
    EXPECT_TRUE(EditorSearch::hasSearchMark(editor, int(text.indexOf(QStringLiteral("emp\n")))));
    EXPECT_FALSE(EditorSearch::hasSearchMark(editor, 0));

    // From "where" to "job": the two matches there count, and the old marks go.
    selectChars(int(text.indexOf(QStringLiteral("where"))), int(text.indexOf(QStringLiteral("job"))));
    options.selectionOnly = true;
    EXPECT_EQ(EditorSearch(editor, QStringLiteral("emp"), options).findAll(), 2);
    // This "emp" stands before "where", outside the scope, so its mark from the first findAll()
    // must be gone.
    EXPECT_FALSE(EditorSearch::hasSearchMark(editor, int(text.indexOf(QStringLiteral("emp\n")))));
}

TEST_F(EditorSearchTest, ReplaceAllIsOneUndoStepAndRespectsTheSelection)
{
    const QString original = editor.text();
    EditorSearchOptions options;
    EXPECT_EQ(EditorSearch(editor, QStringLiteral("emp"), options).replaceAll(QStringLiteral("staff")), 3);
    EXPECT_EQ(editor.text(), QString(original).replace(QStringLiteral("emp"), QStringLiteral("staff")));
    // The analysis has to follow the replaced text, not only the editor's display.
    EXPECT_EQ(editor.analysis()->text(), editor.text());
    // A single undo restores all three places, which also gives the second half of the test its
    // original text.
    editor.undo();
    EXPECT_EQ(editor.text(), original);

    selectChars(0, int(original.indexOf(QStringLiteral("where"))));
    options.selectionOnly = true;
    EXPECT_EQ(EditorSearch(editor, QStringLiteral("emp"), options).replaceAll(QStringLiteral("e")), 1);
    EXPECT_EQ(editor.text().count(QStringLiteral("emp")), 2);
}

// Replacements that add and remove lines: the bookmarks and breakpoints of the lines in between
// stay with their text.
TEST_F(EditorSearchTest, ReplaceAllKeepsTheMarkersOfTheLinesInBetween)
{
    editor.setText(QStringLiteral("a x\nb\nc x\nd\ne x\nf\n"));
    editor.setBookmark(1, 2);   // b
    editor.setBreakpoint(4, true); // d
    editor.setBookmark(2, 6);   // f
    EditorSearchOptions options;
    options.flags.regularExpression = true;
    // The match "x\nd" over two lines becomes one line.
    EXPECT_EQ(EditorSearch(editor, QStringLiteral("x(\\nd)?"), options).replaceAll(QStringLiteral("y")), 3);
    ASSERT_EQ(editor.text(), QStringLiteral("a y\nb\nc y\ne y\nf\n"));
    EXPECT_EQ(editor.bookmarkLine(1), 2);
    EXPECT_EQ(editor.bookmarkLine(2), 5);
    EXPECT_EQ(editor.breakpointLines(), QList<int>{}); // its line d went into line c's match

    editor.setText(QStringLiteral("a x\nb\nc x\n"));
    editor.setBookmark(3, 2);
    options.flags.regularExpression = false;
    EXPECT_EQ(EditorSearch(editor, QStringLiteral("x"), options).replaceAll(QStringLiteral("y\nz")), 2);
    ASSERT_EQ(editor.text(), QStringLiteral("a y\nz\nb\nc y\nz\n"));
    EXPECT_EQ(editor.bookmarkLine(3), 3);
}

TEST_F(EditorSearchTest, ReplaceAllOfAnEmptyRegularExpressionMatchEnds)
{
    editor.setText(QStringLiteral("ab\ncd"));
    EditorSearchOptions options;
    options.flags.regularExpression = true;
    // "^" matches the empty text at the start of both lines. The inserted "> " does not move the
    // match on or create new ones, so the count is 2 and the call returns.
    EXPECT_EQ(EditorSearch(editor, QStringLiteral("^"), options).replaceAll(QStringLiteral("> ")), 2);
    EXPECT_EQ(editor.text(), QStringLiteral("> ab\n> cd"));
}

TEST_F(EditorSearchTest, ReplaceNextReplacesTheSelectedMatchAndLeavesTheCaretAfterIt)
{
    editor.setText(QStringLiteral("x := 'ä'; x := 1; x"));
    EditorSearchOptions options;
    options.flags.wholeWords = true;
    ASSERT_TRUE(EditorSearch(editor, QStringLiteral("x"), options).findNext());
    selectChars(10, 11); // the second x, selected with the caret at its end
    // Drops the selection again and leaves the caret at 10, right before the second x.
    // replaceNext() thus starts without a selected match and has to take the one at the caret, not
    // the first x found earlier.
    editor.SendScintilla(Sci::SCI_SETEMPTYSELECTION, positionFromCharOffset(editor, 10));
    ASSERT_TRUE(EditorSearch(editor, QStringLiteral("x"), options).replaceNext(QStringLiteral("yy")));
    EXPECT_EQ(editor.text(), QStringLiteral("x := 'ä'; yy := 1; x"));
    // The caret is behind the new text: 10 plus the two characters of "yy". The position is
    // converted because the "ä" before it may take more than one byte.
    EXPECT_EQ(charOffsetFromPosition(editor, editor.SendScintilla(Sci::SCI_GETCURRENTPOS)), 12);
}

} // namespace
