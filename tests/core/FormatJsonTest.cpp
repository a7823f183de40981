#include "core/json/FormatJson.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatJson, KeepsOrderDuplicatesAndTokenText)
{
    const struct
    {
        const char *input;
        const char *output;
    } cases[] = {
        {R"({"b":1,"a":[true,false,null],"b":{}})", "{\n  \"b\": 1,\n  \"a\": [\n    true,\n    false,\n    null\n  ],\n"
                                                    "  \"b\": {}\n}"},
        {R"( [ 1.50 , -0, 1E+400, 12345678901234567890, 0.1e-7 ] )",
         "[\n  1.50,\n  -0,\n  1E+400,\n  12345678901234567890,\n  0.1e-7\n]"},
        {R"({"s\"q":"tab\t \u00e9 \/ é","e":[],"o":{"x":[{}]}})",
         "{\n  \"s\\\"q\": \"tab\\t \\u00e9 \\/ é\",\n  \"e\": [],\n  \"o\": {\n    \"x\": [\n      {}\n    ]\n  }\n}"},
        {" \r\n 42 \t", "42"},
    };
    for (const auto &c : cases) {
        QString out;
        EXPECT_TRUE(FormatJson(QString::fromUtf8(c.input), out)) << c.input;
        EXPECT_EQ(out, QString::fromUtf8(c.output)) << c.input;
    }
}

TEST(FormatJson, InvalidTextIsRefusedAndLeavesTheOutputAlone)
{
    const char *invalid[] = {
        "{", "[1,]", "[1 2]", R"({"a" 1})", R"({a:1})", "{} x", "01", "1.", "-", ".5", "1e", "+1", "tru",
        "True", R"("\x")", R"("\u12")", "\"a\nb\"", "\"open", "'single'", "[NaN]",
    };
    for (const char *text : invalid) {
        QString out = QStringLiteral("unchanged");
        EXPECT_FALSE(FormatJson(QString::fromUtf8(text), out)) << text;
        EXPECT_EQ(out, QStringLiteral("unchanged")) << text;
    }

    QString out = QStringLiteral("unchanged");
    EXPECT_FALSE(FormatJson(QString(100000, u'['), out));
    EXPECT_TRUE(FormatJson(QString(), out));
    EXPECT_EQ(out, QStringLiteral("unchanged"));
}

} // namespace
