/*
 * Checks that plain text is drawn from RTF, with code pages, Unicode escapes, skipped groups and
 * unclosed braces, and that RTF is recognised only at the start.
 */
#include "sqlwindows/valueeditor/RtfText.h"

#include <gtest/gtest.h>

namespace {

TEST(RtfText, MarkupIsLeftOutAndTheTextKept)
{
    const struct
    {
        const char *rtf;
        const char *text;
    } cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0 Hello {\\b bold} world\\par Next}",
         "Hello bold world\nNext"},
        {"{\\rtf1\\ansi\\ansicpg1252 Gr\\'fc\\'dfe\\tab x\\line y}", "Grüße\tx\ny"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", "При"},
        {"{\\rtf1 \\uc1\\u1055?\\u1088?\\u-10179?\\u-8704? ok}", "Пр😀 ok"},
        {"{\\rtf1 {\\*\\generator Writer;}{\\info{\\title T}}a\\{b\\}c\\\\d}", "a{b}c\\d"},
        {"{\\rtf1 unbalanced {\\b text", "unbalanced text"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RtfPlainText(QByteArray(c.rtf)), QString::fromUtf8(c.text)) << c.rtf;
    EXPECT_TRUE(IsRtf("{\\rtf1 x}"));
    EXPECT_FALSE(IsRtf("plain {\\rtf1"));
}

} // namespace
