#include "core/text/EditorTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorTextsTest, StatusTextShrinksToFit)
{
    const struct
    {
        EditorPosition position;
        const char *expected;
    } cases[] = {
        {{1, 1, 3, 0, 0}, "Ln : 1(3)  Col : 1  Sel : 0 | 0"},
        {{2, 1, 3, 5, 1}, "Ln : 2(3)  Col : 1  Sel : 5 | 0"},
        {{1200, 45, 15000, 1234, 2}, "Ln:1200(15000)  Col:45  Sel:1234 | 2"},
        {{120000, 4500, 150000, 1234567, 150000}, "Ln:120000(150000) Col:4500 Sel:1234567|All"},
        {{12345, 120, 150000, 12345678, 150000}, "Ln:12345(150000) Col:120 Sel:12345678|All"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetUsefulTextInfo(c.position), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(EditorTextsTest, CodeLines)
{
    const struct
    {
        const char *line;
        bool code;
    } cases[] = {
        {"select 1 from dual", true},
        {"", false},
        {"    ", false},
        {"   -- a comment", false},
        {"/* note */ -- more", false},
        {"  /* note */", false},
        {"x := 1; /* note */", true},
        {"/* note */ x := 1;", true},
        {"/* starts a long comment", false},
        {"a */ b", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isCodeLineText(QString::fromLatin1(c.line)), c.code) << c.line;
}

} // namespace
