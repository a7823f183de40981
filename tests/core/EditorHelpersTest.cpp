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
    EXPECT_EQ(GetUsefulTextInfo(editor), QStringLiteral("Ln : 3(3)  Col : 6  Sel : 0 | 0"));
    editor.setSelection(0, 0, 2, 4);
    EXPECT_EQ(GetUsefulTextInfo(editor), QStringLiteral("Ln : 3(3)  Col : 5  Sel : 21 | 3"));
    GotoEnd(editor);
    EXPECT_EQ(GetCaretX(editor), 10);

    EXPECT_TRUE(IsCodeLine(0, editor));
    EXPECT_FALSE(IsCodeLine(1, editor));
    EXPECT_FALSE(IsCodeLine(3, editor));
    EXPECT_FALSE(IsCodeLine(-1, editor));
}

} // namespace
