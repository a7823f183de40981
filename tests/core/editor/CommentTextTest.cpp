/*
 * Checks commenting and uncommenting at two levels: functions that work on plain strings, and
 * editor commands that apply the same rules to the selection or the caret line. Wrapping and
 * unwrapping have to be exact opposites, so the tests go there and back and compare with the
 * starting text. The editor tests also check the selection, the caret and the undo step, which the
 * string functions know nothing of.
 */
#include "core/editor/CommentText.h"

#include "platform/editor/SyntaxEditor.h"
#include "tests/platform/editor/PlsqlFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(CommentText, BlockCommentsDefuseInnerCommentsAndComeBackWhole)
{
    struct Case
    {
        QString selection;
        // Empty when there is nothing to wrap: a selection that is blank or is already one whole
        // comment, even with blanks around it.
        std::optional<QString> wrapped;
    };
    // The slash of an inner comment mark turns into a backslash. Otherwise the first inner end
    // mark would close the outer comment early and leave the rest as code.
    const Case cases[] = {
        {QStringLiteral("select 1"), QStringLiteral("/*select 1*/")},
        {QStringLiteral("a /* b */ c"), QStringLiteral("/*a \\* b *\\ c*/")},
        {QStringLiteral("/* a */"), std::nullopt},
        {QStringLiteral("  /* a */\n"), std::nullopt},
        {QStringLiteral(" \n\t"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection.toStdString());
        EXPECT_EQ(WrapInBlockComment(c.selection), c.wrapped);
        if (c.wrapped) {
            EXPECT_EQ(UnwrapBlockComment(*c.wrapped), c.selection);
        }
    }
}

TEST(CommentText, TheCommentAroundTheCaretIsFoundOnlyWhenItReachesTheCaret)
{
    const QString text = QStringLiteral("a /* b */ c /* d");
    EXPECT_EQ(BlockCommentAround(text, 5)->start, 2);
    // The end is exclusive: the closing slash stands at 8, so the comment runs from 2 up to 9. A
    // caret at 9, right behind it, still counts as touching.
    EXPECT_EQ(BlockCommentAround(text, 5)->end, 9);
    EXPECT_EQ(BlockCommentAround(text, 9)->end, 9);
    EXPECT_FALSE(BlockCommentAround(text, 11)); // after the comment
    EXPECT_FALSE(BlockCommentAround(text, 1));  // before any "/*"
    EXPECT_FALSE(BlockCommentAround(text, 16)); // an unclosed comment
}

TEST(CommentText, LineCommentsGoInFrontAndComeOutWhereverTheyStand)
{
    EXPECT_EQ(CommentLine(QStringLiteral("select 1"), QStringLiteral("--"), false), QStringLiteral("--select 1"));
    // With false a blank line stays as it is; with true even an empty line gets the mark.
    EXPECT_EQ(CommentLine(QStringLiteral("  "), QStringLiteral("--"), false), QStringLiteral("  "));
    EXPECT_EQ(CommentLine(QStringLiteral(""), QStringLiteral("--"), true), QStringLiteral("--"));
    // One mark is taken out and the blanks on both sides of it stay, hence the two blanks in the
    // result. Four dashes likewise become two.
    EXPECT_EQ(UncommentLine(QStringLiteral("select 1 -- x"), QStringLiteral("--")), QStringLiteral("select 1  x"));
    EXPECT_EQ(UncommentLine(QStringLiteral("----a"), QStringLiteral("--")), QStringLiteral("--a"));
}

class CommentEditorTest : public ::testing::Test, protected PlsqlFixture
{
protected:
    // The line comment mark comes from the editor's language; without one the command changes
    // nothing, as the last test shows.
    void SetUp() override { editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &definition); }
    SyntaxEditor editor;
};

TEST_F(CommentEditorTest, LineCommentsTakeTheSelectedLinesAsOneUndoStep)
{
    editor.setText(QStringLiteral("select 1\n\nfrom dual\nwhere 1 = 1"));
    editor.setSelection(0, 2, 3, 0); // ends at the start of line 4: that line stays
    AddSingleLinesCommentCustom(editor, false);
    EXPECT_EQ(editor.text(), QStringLiteral("--select 1\n\n--from dual\nwhere 1 = 1"));
    EXPECT_FALSE(editor.hasSelectedText());
    // This selection ends inside the third line, so that line is included now.
    editor.setSelection(0, 0, 2, 3);
    DelSingleLinesCommentCustom(editor);
    EXPECT_EQ(editor.text(), QStringLiteral("select 1\n\nfrom dual\nwhere 1 = 1"));
    // A single undo brings back the marks of both lines, so the removal was grouped.
    editor.undo();
    EXPECT_EQ(editor.text(), QStringLiteral("--select 1\n\n--from dual\nwhere 1 = 1"));

    editor.setText(QStringLiteral("select 1\n"));
    editor.setCursorPosition(0, 3);
    // Without a selection the caret's line is taken. The mark adds two characters in front, which
    // moves the caret from 3 to 5.
    AddSingleLinesCommentCustom(editor, true);
    EXPECT_EQ(editor.text(), QStringLiteral("--select 1\n"));
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(index, 5); // the caret stays on its character
}

TEST_F(CommentEditorTest, BlockCommentsWrapTheSelectionAndUnwrapAroundTheCaret)
{
    editor.setText(QStringLiteral("select /* a */ 1 from dual"));
    // Covers the 16 characters up to and including the 1, with a complete comment inside.
    editor.setSelection(0, 0, 0, 16);
    AddMultiLinesCommentCustom(editor);
    EXPECT_EQ(editor.text(), QStringLiteral("/*select \\* a *\\ 1*/ from dual"));
    editor.setCursorPosition(0, 5);
    DelMultiLinesCommentCustom(editor);
    EXPECT_EQ(editor.text(), QStringLiteral("select /* a */ 1 from dual"));
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(index, 15); // one character before the end of the uncommented text
}

TEST(CommentText, AnEditorWithoutHighlightingHasNoLineComments)
{
    SyntaxEditor editor;
    editor.setText(QStringLiteral("select 1"));
    AddSingleLinesCommentCustom(editor, true);
    EXPECT_EQ(editor.text(), QStringLiteral("select 1"));
}

} // namespace
