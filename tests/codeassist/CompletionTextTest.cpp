/*
 * Checks the text helpers of code completion on plain strings, with no database or session. Tables
 * of cases cover the words around a caret and the replacing of a name inside a cursor's SQL;
 * single expectations cover the percent codes, the layout of templates and the name quoted in an
 * ORA-00904 message. Carets are written as "<|>" and turned into a column by caretIn().
 */
#include "codeassist/completion/CompletionText.h"
#include "codeassist/completion/CursorColumns.h"

#include <gtest/gtest.h>

namespace {

// Splits "text<|>more" into the line and the caret column.
std::pair<QString, int> caretIn(const char *marked)
{
    // The column is taken before the marker is removed, because remove() changes the line in
    // place. "select emp.na<|>" gives "select emp.na" and 13.
    QString line = QString::fromUtf8(marked);
    const int column = int(line.indexOf(QLatin1String("<|>")));
    return {line.remove(column, 3), column};
}

TEST(CompletionText, WordsAroundTheCaret)
{
    // The three expectations differ in reach: word runs back from the caret over dots and "@",
    // prefix only back to the last of these, and replaced also runs on past the caret to the end
    // of the name. For "select e.first_<|>name from" the caret is 15 and the replaced span is 9 to
    // 19.
    struct Case
    {
        const char *line;
        const char *word, *prefix, *replaced;
    } const cases[] = {
        {"select emp.<|>", "emp.", "", ""},
        {"select emp.na<|>", "emp.na", "na", "na"},
        {"select e.first_<|>name from", "e.first_", "first_", "first_name"},
        {"x := scott.emp_pkg.get<|>;", "scott.emp_pkg.get", "get", "get"},
        {"select * from t@li<|>", "t@li", "li", "li"},
        {"<|>", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto [line, column] = caretIn(c.line);
        EXPECT_EQ(CompletionWordBeforeCaret(line, column), QString::fromUtf8(c.word));
        EXPECT_EQ(CompletionFilterPrefix(line, column), QString::fromUtf8(c.prefix));
        const CompletionWordSpan span = CompletionReplacedWord(line, column);
        EXPECT_EQ(line.mid(span.start, span.end - span.start), QString::fromUtf8(c.replaced));
    }
    // A caret beyond the line's end (virtual space) has no word and replaces nothing.
    EXPECT_EQ(CompletionWordBeforeCaret(QStringLiteral("ab"), 5), QString());
    const CompletionWordSpan beyond = CompletionReplacedWord(QStringLiteral("ab"), 5);
    EXPECT_EQ(beyond.start, beyond.end);
}

TEST(CompletionText, PercentCodes)
{
    // Leading blanks and letter case do not keep SQL from getting its own code, different from
    // that of an ordinary name such as emp. The percent sign must come last: one blank after it
    // gives 0.
    EXPECT_EQ(CompletionPercentCode(QStringLiteral("  SQL%")), 130);
    EXPECT_EQ(CompletionPercentCode(QStringLiteral("v scott.emp.sal%")), 132);
    EXPECT_EQ(CompletionPercentCode(QStringLiteral("v emp%")), 129);
    EXPECT_EQ(CompletionPercentCode(QStringLiteral("v emp% ")), 0);
}

TEST(CompletionText, TemplatesLineUpUnderTheWordAndPlaceTheCaret)
{
    // The first line starts at the insertion point and gets no indent; later lines get the 4
    // blanks in front of their own. So the middle line has 4 + 2 blanks, and the caret lands at 6
    // + 6 = 12, counting "begin" and its line break. CRLF becomes the line break passed in, and
    // one is added at the end.
    const FormattedTemplate block = GetFormatTemplate(QStringLiteral("begin\r\n  [#]\r\nend;"), 4, QStringLiteral("\n"));
    EXPECT_EQ(block.text, QStringLiteral("begin\n      \n    end;\n"));
    EXPECT_EQ(block.caretOffset, 12); // the end of the line of six blanks
    // Each marker is removed, but the first one alone places the caret.
    const FormattedTemplate first = GetFormatTemplate(QStringLiteral("[#]x [#]y"), 2, QStringLiteral("\r\n"));
    EXPECT_EQ(first.text, QStringLiteral("x y\r\n"));
    EXPECT_EQ(first.caretOffset, 0);
    // Without a marker the offset is -1, which must not be taken for a position.
    EXPECT_EQ(GetFormatTemplate(QStringLiteral("null;"), 0, QStringLiteral("\n")).caretOffset, -1);
}

TEST(CursorColumns, ReplacesWholeNamesOutsideLiteralsAndComments)
{
    // Names match whole and in any letter case, so v_dept2 stays. A name qualified by an alias or
    // in double quotes is a different one and stays too, while a dotted identifier such as R.ID is
    // replaced as a unit. Repeated occurrences all get the same placeholder.
    struct Case
    {
        const char *sql, *identifier, *result;
        bool replaced;
    } const cases[] = {
        {"select a from t where d = v_dept", "V_DEPT", "select a from t where d = :v1", true},
        {"select v_dept, v_dept2 from t", "v_dept", "select :v1, v_dept2 from t", true},
        {"select 'v_dept' x /* v_dept */ from t -- v_dept\n", "V_DEPT", "select 'v_dept' x /* v_dept */ from t -- v_dept\n",
         false},
        {"select e.v_dept, \"V_DEPT\" from t e", "V_DEPT", "select e.v_dept, \"V_DEPT\" from t e", false},
        {"select r.id from t where x = r.id", "R.ID", "select :v1 from t where x = :v1", true},
        {"select p_x from t where p_x > 0", "p_x", "select :v1 from t where :v1 > 0", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // Reset for each case, so that a true left by the case before cannot pass for this one's
        // result.
        bool replaced = false;
        EXPECT_EQ(ReplaceSqlIdentifier(QString::fromUtf8(c.sql), QString::fromUtf8(c.identifier), QStringLiteral(":v1"),
                                       replaced),
                  QString::fromUtf8(c.result));
        EXPECT_EQ(replaced, c.replaced);
    }
    // The quotes around the parts are dropped and the dot is kept; a message that quotes no name
    // gives an empty string.
    EXPECT_EQ(InvalidIdentifierOf(QStringLiteral("ORA-00904: \"T\".\"COL\": invalid identifier")), QStringLiteral("T.COL"));
    EXPECT_EQ(InvalidIdentifierOf(QStringLiteral("ORA-00904: invalid identifier")), QString());
}

} // namespace
