/*
 * Checks the evaluation of PL/SQL expressions at several levels. CalculateExpr() gives a whole
 * number or nothing, while reduced() drives TExprWj itself to show the kind and text of the lexeme
 * that remains. Variables are supplied through a callback, and watch names reach the evaluator
 * through an installed service. An expression without a whole-number result is not an error, but
 * malformed text and impossible arithmetic throw Error.
 */
#include "core/errors/Error.h"
#include "core/utils/MyDictionary.h"
#include "core/utils/WatchExpressions.h"
#include "plsql/evaluator/PlsqlExpressionServices.h"
#include "plsql/evaluator/TExprWj.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The one lexeme an expression reduces to, as "kind:text"; "fails" when it does not reduce.
QString reduced(const QString &expression, const TGetVariableValueFromScript &variables = {})
{
    // The callback is in place before the text is parsed and calculated. An Error thrown on the
    // way is not caught here and reaches the test.
    TExprWj evaluator;
    evaluator.pGetVariableValueFromScript = variables;
    evaluator.ParseExpr(expression);
    evaluator.SetParams();
    // More than one lexeme left over means that some operator could not be applied.
    if (!evaluator.CalculateFullExpr() || evaluator.LexListWj().size() != 1)
        return QStringLiteral("fails");
    const TLexemWj &result = evaluator.LexListWj().front();
    return QStringLiteral("%1:%2").arg(int(result.LexemeType)).arg(result.Lexeme);
}

// Builds the expected text in the form reduced() returns, so the tables can name lexeme types
// instead of their numbers.
QString kind(TLexemeType type, const QString &text) { return QStringLiteral("%1:%2").arg(int(type)).arg(text); }

} // namespace

TEST(ExpressionEvaluatorTest, CalculateExprGivesWholeNumbersOnly)
{
    // Equal operators group from the left: 1 - 2 - 3 is -4, not 2, and 8 / 2 / 2 is 2, not 8.
    // Strings, truth values, nulls and fractions give nothing, yet '5' + 1 gives 6 because
    // arithmetic converts the string.
    const struct
    {
        const char *expression;
        std::optional<qint64> value;
    } cases[] = {
        {"3", 3},
        {" 12", 12},
        {"-1", -1},
        {"2 + 3 * 4", 14},
        {"(2 + 3) * 4", 20},
        {"((2 + 3)) * (4)", 20},
        {"2 ** 3", 8},
        {"1 - 2 - 3", -4},
        {"8 / 2 / 2", 2},
        {"7 / 2", std::nullopt}, // 3.5
        {"10 -- the rest", 10},
        {"/* four */ 4", 4},
        {"/* two\nlines */ 2 *\t3", 6},
        {"'--' || 1", std::nullopt}, // a string, not a comment
        {"1 in (1, 2)", std::nullopt},
        {"'a' || null", std::nullopt},
        {"null = null", std::nullopt},
        {"'' is null", std::nullopt},
        {"1 + null", std::nullopt},
        {"i + 1", std::nullopt}, // no values: the identifier is an empty string
        {"substr('abc', 1)", std::nullopt},
        {"1 between 0 and 2", std::nullopt},
        {"", std::nullopt},
        {"1e20", std::nullopt},
        {"'5' + 1", 6},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalculateExpr(QString::fromUtf8(c.expression)), c.value) << c.expression;
}

TEST(ExpressionEvaluatorTest, ResultsCarryTheirKinds)
{
    const struct
    {
        const char *expression;
        // Logic here has two values: null = null is False, not unknown. Joining null to a string
        // leaves the string, but null || null stays Null.
        QString result;
    } cases[] = {
        {"1 in (1, 2)", kind(ltTrue, "True")},
        {"'b' in ('a', 'c')", kind(ltFalse, "False")},
        {"'a' || null", kind(ltString, "a")},
        {"null || null", kind(ltNull, "Null")},
        {"null = null", kind(ltFalse, "False")},
        {"'' is null", kind(ltTrue, "True")},
        {"'x' is not null", kind(ltTrue, "True")},
        {"3 is null", kind(ltFalse, "False")},
        {"not (1 > 2)", kind(ltTrue, "True")},
        {"1 < 2 and 'b' > 'a' or false", kind(ltTrue, "True")},
        {"true > false", kind(ltTrue, "True")},
        {"1 + 1 = 2", kind(ltTrue, "True")},
        {"2 `= 3", kind(ltTrue, "True")},
        {"2 != 2", kind(ltFalse, "False")},
        {"2 <> 3", kind(ltTrue, "True")},
        {"'it''s' || 'ok'", kind(ltString, "it'sok")},
        {"'abc' like 'a%'", kind(ltTrue, "True")},
        {"7 / 2", kind(ltNumber, "3.5")},
    };
    // The default locale belongs to the whole process and could turn "3.5" into "3,5". It is put
    // back after the loop, which EXPECT, unlike ASSERT, does not leave early.
    const QLocale userLocale;
    QLocale::setDefault(QLocale::c());
    for (const auto &c : cases)
        EXPECT_EQ(reduced(QString::fromUtf8(c.expression)), c.result) << c.expression;
    QLocale::setDefault(userLocale);
}

TEST(ExpressionEvaluatorTest, VariablesComeFromTheCallback)
{
    // The values are plain text: "2" is then calculated with as a number, "NULL" counts as null,
    // and "text" equals the string literal.
    const auto values = [](const QString &name, const QString &format, QString &value) {
        EXPECT_TRUE(format.isEmpty());
        value = name == u"i" ? QStringLiteral("2") : name == u"n" ? QStringLiteral("NULL") : QStringLiteral("text");
    };
    EXPECT_EQ(reduced("i + 1", values), kind(ltNumber, "3"));
    EXPECT_EQ(reduced("(i * i) - i", values), kind(ltNumber, "2"));
    EXPECT_EQ(reduced("n is null", values), kind(ltTrue, "True"));
    EXPECT_EQ(reduced("s = 'text'", values), kind(ltTrue, "True"));
    // Next to "||" a variable stays a name.
    EXPECT_EQ(reduced("i || 'x'", values), "fails");
}

TEST(ExpressionEvaluatorTest, BadTextsAndArithmeticRaise)
{
    // The minus in "- 1 + 2" is taken as an operator lacking its left side, although "-1" written
    // together is a number.
    const char *const cases[] = {
        "1 ~= 2",       // a tilde is no operator
        "1 # 2",        //
        "- 1 + 2",      // nothing left of the minus
        "2 *",          // nothing right of the operator
        "1 in (1, 2",   // an unclosed list
        "1 / 0",        //
        "1 / (2 - 2)",  //
        "10 ** 400000", // beyond any float
        "1 | 2",        //
    };
    for (const char *expression : cases)
        EXPECT_THROW(CalculateExpr(QString::fromUtf8(expression)), Error) << expression;

    try {
        CalculateExpr("1 ~ 2");
        ADD_FAILURE();
    } catch (const Error &error) {
        // Positions count from 1, so the tilde in "1 ~ 2" is at 3. The character itself ends the
        // message, after a U+051E separator.
        EXPECT_EQ(error.message(), QString::fromUtf8("Некорректный символ в позиции 3") + QChar(0x051E) + u'~');
    }
}

TEST(ExpressionEvaluatorTest, LikeMatchesPercentAndUnderscore)
{
    // A percent sign may have to take more than the shortest run: in "abcbc" like "a%bc" it must
    // cover the first "bc" so that the second closes the pattern. Text already matched is not used
    // twice, so "abc" fails against "abc%bc".
    const struct
    {
        const char *text;
        const char *pattern;
        bool matches;
    } cases[] = {
        {"abc", "a%", true},    {"ab", "ab%b%b", false}, {"abc", "abc%bc", false}, {"abcbc", "a%bc", true},
        {"abc", "a_c", true},   {"abc", "a_", false},    {"abc", "%", true},       {"", "%", true},
        {"", "a", false},       {"abc", "", false},      {"axbyc", "a%b%c", true}, {"abc", "%b%", true},
        {"ABC", "abc", false},  {"abc", "a%_", true},    {"a%c", "a%c", true},     {"abxc", "a%b_c", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsLike(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), false), c.matches) << c.text << " like " << c.pattern;
    // The last argument makes the comparison ignore case.
    EXPECT_TRUE(IsLike("ABC", "a_c", true));
}

TEST(ExpressionEvaluatorTest, WatchNamesUnwrapThroughTheInstalledEvaluator)
{
    // The installed evaluator is shared by the process, hence the removal at the end of the test.
    ExpressionEvaluator::install(std::make_unique<PlsqlExpressionServices>());
    TMyDictionary values;
    values.Add("i", "2");
    EXPECT_EQ(UnWrapVariablesToExpr("arr(i + 1)", values), "arr(3)");
    // With i = 2 the index would be 0.5, which is no whole number, so the variable is replaced and
    // the division is left standing.
    EXPECT_EQ(UnWrapVariablesToExpr("arr(i / 4)", values), "arr(2 / 4)");
    ExpressionEvaluator::install(nullptr);
}
