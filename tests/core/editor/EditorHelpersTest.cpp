/*
 * Checks small editor helpers: caret moves and the status text, loading text from bytes or lines,
 * and finding the editor that a widget belongs to. The caret helpers count from 1 while the
 * editor's own calls count from 0, so the tests mix both on purpose.
 */
#include "core/editor/EditorHelpers.h"

#include "platform/editor/Scintilla.h"
#include <gtest/gtest.h>

namespace {

TEST(EditorHelpersTest, HelpersSpeakOneBasedPositions)
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("select 1\n-- note\nfrom dual"));
    SetCaretY(editor, 3);
    SetCaretX(editor, 6);
    EXPECT_EQ(GetCaretY(editor), 3);
    EXPECT_EQ(GetCaretX(editor), 6);
    // Line, number of lines in brackets, column, then selected characters and selected lines.
    EXPECT_EQ(GetUsefulTextInfo(editor), QStringLiteral("Ln : 3(3)  Col : 6  Sel : 0 | 0"));
    editor.setSelection(0, 0, 2, 4);
    // The selection takes 9 + 8 + 4 = 21 characters, line breaks included, and touches 3 lines.
    // The caret is at index 4, shown as column 5.
    EXPECT_EQ(GetUsefulTextInfo(editor), QStringLiteral("Ln : 3(3)  Col : 5  Sel : 21 | 3"));
    GotoEnd(editor);
    EXPECT_EQ(GetCaretX(editor), 10);

    EXPECT_TRUE(IsCodeLine(0, editor));
    EXPECT_FALSE(IsCodeLine(1, editor));
    EXPECT_FALSE(IsCodeLine(3, editor));
    EXPECT_FALSE(IsCodeLine(-1, editor));
}

} // namespace

namespace {

struct DecodedCase
{
    QByteArray bytes;
    QString text;
};

class EditorFileTextTest : public testing::TestWithParam<DecodedCase>
{
};

TEST_P(EditorFileTextTest, FileBytesAreDecodedByTheirContent)
{
    QsciScintilla editor;
    editor.setUtf8(true);
    // Gives the empty input something to replace; otherwise that case would pass even if nothing
    // was done.
    editor.setText(QStringLiteral("old text"));
    SetTextToSyntMemoWithUTF8Chech(editor, GetParam().bytes);
    EXPECT_EQ(editor.text(), GetParam().text);
}

// The UTF-16 bytes contain zeros, so their length is given; without it QByteArray would stop at
// the first one. The literals are split before "e" because it would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EditorFileTextTest,
    testing::Values(DecodedCase{QByteArray("\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e\r\nx"), QStringLiteral("Größe\r\nx")},
                    DecodedCase{QByteArray("\xFF\xFEG\0r\0\xF6\0", 8), QStringLiteral("Grö")},
                    DecodedCase{QByteArray("Gr\xC3\xB6\xC3\x9F" "e"), QStringLiteral("Größe")},
                    // Not valid UTF-8: the legacy code page (Windows-1252 by default).
                    DecodedCase{QByteArray("Gr\xF6\xDF" "e \x80"), QStringLiteral("Größe €")},
                    DecodedCase{QByteArray(), QString()}));

TEST(EditorLinesTest, LinesJoinWithTheEditorsLineBreakAndNoLinesClear)
{
    QsciScintilla editor;
    editor.setEolMode(QsciScintilla::EolWindows);
    SetTextToSyntMemoWithUTF8Chech(editor, QStringList{QStringLiteral("begin"), QStringLiteral("  null;"), QStringLiteral("end;")});
    EXPECT_EQ(editor.lines(), 3);
    // The break goes between the lines and not after the last, so three lines stay three.
    EXPECT_EQ(editor.text(), QStringLiteral("begin\r\n  null;\r\nend;"));
    SetTextToSyntMemoWithUTF8Chech(editor, QStringList{});
    EXPECT_TRUE(editor.text().isEmpty());
}

TEST(GutterOwnerTest, TheEditorIsFoundFromItselfOrItsParts)
{
    QsciScintilla editor;
    QObject stranger;
    EXPECT_EQ(GetSyntaxMemoFromGutterObject(&editor), &editor);
    // The viewport is a part of the editor, so the search has to go up from it. An object with no
    // editor above it gives null.
    EXPECT_EQ(GetSyntaxMemoFromGutterObject(editor.viewport()), &editor);
    EXPECT_EQ(GetSyntaxMemoFromGutterObject(&stranger), nullptr);
    EXPECT_EQ(GetSyntaxMemoFromGutterObject(nullptr), nullptr);
}

} // namespace
