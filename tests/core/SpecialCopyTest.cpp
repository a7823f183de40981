/*
 * Checks the functions that turn copied text into a string literal for a programming language.
 * Each case pairs a function with its exact output, so one input runs through several languages.
 * Escaping, joining of lines and the closing mark differ by language, while line ends in the
 * output are CRLF throughout.
 */
#include "core/clipboard/SpecialCopy.h"

#include <gtest/gtest.h>

namespace {

using Copier = QString (*)(const QString &);

TEST(SpecialCopyTest, OneLinePerLanguage)
{
    const std::pair<Copier, const char *> cases[] = {
        {SpecialCopy_CSharp, "\"select 1 from dual\";\r\n"},
        {SpecialCopy_Java, "\"select 1 from dual\";\r\n"},
        {SpecialCopy_CPlusPlus, "String(\"select 1 from dual\");\r\n"},
        {SpecialCopy_Delphi, "'select 1 from dual';\r\n"},
        {SpecialCopy_PLSQL, "'select 1 from dual';\r\n"},
        {SpecialCopy_VB, "\"select 1 from dual\"\r\n"},
    };
    // Blanks and line ends around the text are dropped before quoting.
    for (const auto &[copy, expected] : cases)
        EXPECT_EQ(copy("  select 1 from dual \r\n"), expected) << expected;
}

TEST(SpecialCopyTest, LinesBlankLinesAndEscapes)
{
    // Mixes CRLF and LF and has an empty middle line, which must survive as an empty literal. The
    // indent of the last line is kept, unlike blanks at the very start.
    const QString text = "a \"q\" 'p' C:\\x\r\n\n  b";
    const std::pair<Copier, const char *> cases[] = {
        {SpecialCopy_CSharp, "\"a \\\"q\\\" 'p' C:\\\\x\\n\" +\r\n\"\\n\" +\r\n\"  b\";\r\n"},
        {SpecialCopy_CPlusPlus, "String(\"a \\\"q\\\" 'p' C:\\\\x\\n\") +\r\nString(\"\\n\") +\r\nString(\"  b\");\r\n"},
        {SpecialCopy_Delphi, "'a \"q\" ''p'' C:\\x' + #13#10 +\r\n'' + #13#10 +\r\n'  b';\r\n"},
        {SpecialCopy_PLSQL, "'a \"q\" ''p'' C:\\x' || chr(10) ||\r\n'' || chr(10) ||\r\n'  b';\r\n"},
        {SpecialCopy_VB, "\"a \"\"q\"\" 'p' C:\\x\" & vbNewLine & _\r\n\"\" & vbNewLine & _\r\n\"  b\"\r\n"},
    };
    for (const auto &[copy, expected] : cases)
        EXPECT_EQ(copy(text), expected) << expected;
}

TEST(SpecialCopyTest, BlankTextGivesNothing)
{
    for (Copier copy : {SpecialCopy_CSharp, SpecialCopy_CPlusPlus, SpecialCopy_Delphi, SpecialCopy_Java,
                        SpecialCopy_PLSQL, SpecialCopy_VB})
        EXPECT_EQ(copy(" \r\n\t "), "");
}

} // namespace
