/*
 * Checks how a dotted name is found around one of its tokens. The text is split into tokens
 * without blanks and comments, a character offset is turned into a token index, and the left and
 * right searches walk from there to the ends of the name. Joining the tokens between both ends
 * gives the text to compare.
 */
#include "core/editor/DottedNames.h"

#include "platform/editor/Scintilla.h"
#include <gtest/gtest.h>

namespace {

// The token texts from `first` to `last`, joined without separators.
QString joined(const SqlTokens &tokens, int first, int last)
{
    QString name;
    for (int index = first; index <= last; ++index)
        name += tokens.at(index).text;
    return name;
}

struct DottedCase
{
    const char *text; // "|" marks the character that was pointed at
    const char *name;
};

class DottedNameTest : public testing::TestWithParam<DottedCase>
{
};

TEST_P(DottedNameTest, NameRunsFromTheLeftToTheRightToken)
{
    QString text = QString::fromUtf8(GetParam().text);
    // Taken before the marker is removed; afterwards the character that followed the marker stands
    // at this same offset.
    const int offset = int(text.indexOf(u'|'));
    text.remove(offset, 1);
    const SqlTokens tokens = significantTokens(tokenizeSql(text));
    const int index = TokenIndexAt(tokens, offset);
    // Stops here if no token was hit, as joined can't start from -1.
    ASSERT_GE(index, 0);
    EXPECT_EQ(joined(tokens, GetLeftTokenInd(tokens, index), GetRightTokenInd(tokens, index)),
              QString::fromUtf8(GetParam().name));
}

// Blanks and comments around a dot don't break a name. A dot with nothing on its other side isn't
// part of it, so ".|b" gives just "b".
INSTANTIATE_TEST_SUITE_P(
    Names, DottedNameTest,
    testing::Values(DottedCase{"select |a.b.c from t", "a.b.c"}, DottedCase{"select a.|b.c from t", "a.b.c"},
                    DottedCase{"select a.b.|c from t", "a.b.c"}, DottedCase{"|scott.emp", "scott.emp"},
                    DottedCase{"scott.|emp", "scott.emp"},
                    DottedCase{"x := \"Scott\".|\"My Tab\".id;", "\"Scott\".\"My Tab\".id"},
                    DottedCase{"x := pkg . |proc ;", "pkg.proc"}, DottedCase{"pkg/* note */.|proc", "pkg.proc"},
                    DottedCase{".|b", "b"}, DottedCase{"|a.", "a"}, DottedCase{"|x", "x"},
                    DottedCase{"select |x from dual", "x"}, DottedCase{"a, |b.c", "b.c"}));

TEST(DottedNameTest, NoTokenStaysNoToken)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(QStringLiteral("a.b -- c.d")));
    EXPECT_EQ(TokenIndexAt(tokens, 7), -1); // inside the comment
    // An index outside the list comes back unchanged, on the left as well as on the right.
    EXPECT_EQ(GetLeftTokenInd(tokens, -1), -1);
    EXPECT_EQ(GetRightTokenInd(tokens, int(tokens.size())), int(tokens.size()));
}

TEST(DottedNameTest, EditorIndexesCountCharactersNotBytes)
{
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setText(QStringLiteral("select \"Größe\".wert.x from t"));
    const SqlTokens tokens = EditorTokens(editor);
    // Counted in characters, 16 is the e of wert. In UTF-8 the two umlaut letters take two bytes
    // each, so byte 16 would be the dot before it.
    const int index = TokenIndexAt(tokens, 16); // on "wert"
    ASSERT_EQ(tokens.at(index).text, QStringLiteral("wert"));
    EXPECT_EQ(tokens.at(GetLeftTokenInd(editor, index)).text, QStringLiteral("\"Größe\""));
    EXPECT_EQ(tokens.at(GetRightTokenInd(editor, index)).text, QStringLiteral("x"));
}

} // namespace
