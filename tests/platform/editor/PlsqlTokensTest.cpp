/*
 * Checks how PL/SQL text is split into tokens, which kind each token gets, and what the built-in
 * word lists contain. Table cases write the tokens of a text as "text:kind" joined by bars and
 * compare them with a string built the same way by kinds; the word-list tests query the lists
 * directly.
 */
#include "PlsqlFixture.h"

#include <gtest/gtest.h>

namespace {

// These must equal the numeric values of the token kinds, because tokensOf prints the kind as a
// number.
constexpr int Comment = 1, Keyword = 2, Symbol = 3, String = 4, Integer = 5, Float = 6, Identifier = 7,
              DataType = 8, Unknown = 0;

// A token may itself be a bar, as in the q-quote case. That does no harm, since both sides are
// joined alike and never split again.
QString kinds(std::initializer_list<std::pair<const char *, int>> tokens)
{
    QStringList result;
    for (const auto &[text, kind] : tokens)
        result.append(QString::fromUtf8(text) + u':' + QString::number(kind));
    return result.join(u'|');
}

struct TokenCase
{
    const char *name;
    const char *text;
    QString expected;
};

class PlsqlTokens : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(PlsqlTokens, SplitsAndClassifies)
{
    PlsqlFixture fixture;
    EXPECT_EQ(fixture.tokensOf(QString::fromUtf8(GetParam().text)).join(u'|'), GetParam().expected);
}

// Near misses matter most here. "1..10" gives 1, two dots and 10, not a float "1."; "7e" has no
// exponent digits and splits into 7 and the name e. In "t.date" the word is a name, but a blank
// after the dot makes it a data type again. A line comment stops before the carriage return, and
// an unterminated string or comment takes the rest of the text.
INSTANTIATE_TEST_SUITE_P(
    Table, PlsqlTokens,
    ::testing::Values(
        TokenCase{"QQuotes", "q'[it's]' || nq'{a'b}' Q'!x!'",
                  kinds({{"q'[it's]'", String}, {"|", Unknown}, {"|", Unknown}, {"nq'{a'b}'", String},
                         {"Q'!x!'", String}})},
        TokenCase{"DoubledQuotesAndNationalStrings", "'it''s' N'x' n",
                  kinds({{"'it''s'", String}, {"N'x'", String}, {"n", Identifier}})},
        TokenCase{"UnterminatedStringRunsToTheEnd", "x := 'abc;\nend;",
                  kinds({{"x", Identifier}, {":", Symbol}, {"=", Symbol}, {"'abc;\nend;", String}})},
        TokenCase{"UnterminatedCommentRunsToTheEnd", "a /* b\nc", kinds({{"a", Identifier}, {"/* b\nc", Comment}})},
        TokenCase{"LineCommentEndsAtTheLineBreak", "a -- b 'c\r\nd",
                  kinds({{"a", Identifier}, {"-- b 'c", Comment}, {"d", Identifier}})},
        TokenCase{"Numbers", "1.5 2e10 3.0E-2 12 1..10 7e",
                  kinds({{"1.5", Float}, {"2e10", Float}, {"3.0E-2", Float}, {"12", Integer}, {"1", Integer},
                         {".", Symbol}, {".", Symbol}, {"10", Integer}, {"7", Integer}, {"e", Identifier}})},
        TokenCase{"ConditionalCompilation", "$IF $$plsql_unit = 'X' $THEN $END",
                  kinds({{"$IF", Keyword}, {"$$plsql_unit", Keyword}, {"=", Symbol}, {"'X'", String},
                         {"$THEN", Keyword}, {"$END", Keyword}})},
        TokenCase{"QuotedNameWithBlankIsTwoTokens", "\"My Table\".\"X\"",
                  kinds({{"\"My", Identifier}, {"Table\"", Identifier}, {".", Symbol}, {"\"X\"", Identifier}})},
        TokenCase{"SymbolsAreOneCharacter", "a:=b<>c;",
                  kinds({{"a", Identifier}, {":", Symbol}, {"=", Symbol}, {"b", Identifier}, {"<", Symbol},
                         {">", Symbol}, {"c", Identifier}, {";", Symbol}})},
        TokenCase{"NamesKeepDollarHashAndLetters", "a$b#c Größe_1 BEGIN Number",
                  kinds({{"a$b#c", Identifier}, {"Größe_1", Identifier}, {"BEGIN", Keyword}, {"Number", DataType}})},
        TokenCase{"WordAfterADotIsAName", "t.date t. date x.begin",
                  kinds({{"t", Identifier}, {".", Symbol}, {"date", Identifier}, {"t", Identifier}, {".", Symbol},
                         {"date", DataType}, {"x", Identifier}, {".", Symbol}, {"begin", Identifier}})}),
    [](const ::testing::TestParamInfo<TokenCase> &info) { return std::string(info.param.name); });

TEST(PlsqlWordsTest, BuiltInListsHoldEveryReservedWordAndDataType)
{
    const PlsqlWords &words = *builtInPlsqlWords();
    // Exact counts, so adding or removing a word in a list means changing the number here too.
    EXPECT_EQ(words.reservedWordCount(), 1353);
    EXPECT_EQ(words.dataTypeCount(), 45); // 46 names; "long raw" adds no word of its own
    EXPECT_TRUE(words.lookup(u"$$ANY_DIRECTIVE").reserved);
    // The mixed spelling shows that lookup ignores case.
    EXPECT_TRUE(words.lookup(u"VarChar2").dataType);
    EXPECT_FALSE(words.lookup(u"my_table").reserved);
}

TEST(PlsqlWordsTest, MissingListIsReportedByName)
{
    try {
        readWordList(QStringLiteral(":/no/such/list.txt"));
        // Reached only if no exception was thrown; FAIL records the failure and returns from the
        // test.
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        // Looks for the file name alone, which leaves the rest of the message free to change.
        EXPECT_NE(std::string(error.what()).find("list.txt"), std::string::npos);
    }
}

} // namespace
