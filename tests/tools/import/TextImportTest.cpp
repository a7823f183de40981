#include "core/errors/Error.h"
#include "platform/data/MemTable.h"
#include "tools/import/TextImportParser.h"

#include <gtest/gtest.h>

namespace {

QStringList rowsOf(const MemTable &table)
{
    QStringList rows;
    for (int row = 0; row < table.recordCount(); ++row) {
        QStringList values;
        for (int field = 0; field < table.fieldCount(); ++field) {
            const QVariant value = table.valueAt(row, field);
            values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

TEST(TextImportTest, GuessesDelimiterQuoteAndHeaderFromTheFirstLine)
{
    struct Case
    {
        const char *text;
        int delimiter;
        int quote;
        bool header;
    } cases[] = {
        {"ID;NAME;CITY\n1;Smith;Paris", 1, 0, true},
        {"a b c\n1 2 3", 3, 0, false},
        {"\"ID\",\"NAME\"\n1,2", 2, 1, true},
        {"ID\tNAME\n1\t2", 0, 0, false},        // a tab in the first line: no header
        {"'A';'B'\n'1';'2'", 1, 2, true},  // compared after the quote, as every value is quoted
        {"\"ID\";\"NAME\"\n\"IX\";\"a\"", 1, 1, false},
        {"ID;NAME\nINT;TEXT", 1, 0, false},    // both lines begin with I
        {"ONLYONE", 0, 0, false},              // one line: no header; no delimiter found: Tab
        {"a,b;c,d\n1", 2, 0, true},
    };
    for (const Case &c : cases) {
        const std::optional<TextSettingsGuess> guess = guessTextSettings(QString::fromUtf8(c.text));
        ASSERT_TRUE(guess) << c.text;
        EXPECT_EQ(guess->delimiterItem, c.delimiter) << c.text;
        EXPECT_EQ(guess->quoteItem, c.quote) << c.text;
        EXPECT_EQ(guess->nameInHeader, c.header) << c.text;
    }
    EXPECT_FALSE(guessTextSettings(QString()));
}

TEST(TextImportTest, SplitsLinesByTheRowRule)
{
    const std::optional<QChar> dq = QLatin1Char('"');
    struct Case
    {
        const char *line;
        std::optional<QChar> quote;
        QStringList items;
    } cases[] = {
        {"a;\"b;c\";d", dq, {"a", "b;c", "d"}},
        {"a;\"say \"\"hi\"\"\";d", dq, {"a", "say \"hi\"", "d"}},
        {"a;;b;", dq, {"a", "", "b", ""}},
        {" a ; b ", dq, {" a ", " b "}},
        {"\"open;rest", dq, {"open;rest"}},
        {"\"x\"tail;y", dq, {"x", "tail", "y"}},
        {"\"a;b\";c", std::nullopt, {"\"a", "b\"", "c"}}, // quote "None": quoting off
        {"", dq, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitDelimitedLine(QString::fromUtf8(c.line), QLatin1Char(';'), c.quote), c.items) << c.line;
}

TEST(TextImportTest, TheChoiceBoxesGiveCharactersOrClearErrors)
{
    EXPECT_EQ(delimiterOfChoice(0, {}), QLatin1Char('\t'));
    EXPECT_EQ(delimiterOfChoice(-1, QStringLiteral("|")), QLatin1Char('|'));
    EXPECT_EQ(quoteOfChoice(0, {}), std::nullopt);
    EXPECT_EQ(quoteOfChoice(-1, QStringLiteral("`")), QLatin1Char('`'));
    for (const char *typed : {"", "||"}) {
        try {
            delimiterOfChoice(-1, QString::fromLatin1(typed));
            ADD_FAILURE() << typed;
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Wrong delimiter char"));
        }
        EXPECT_THROW(quoteOfChoice(-1, QString::fromLatin1(typed)), Error) << typed;
    }
}

TEST(TextImportTest, OptionsChooseTheLinesAndValues)
{
    const QString text = QStringLiteral("ID;NAME\n1;null\n\n# note\n2;  b  \n  # indented note\n3;NULL\n4;d;extra\n5\n");
    struct Case
    {
        const char *name;
        std::function<void(TextImportOptions &)> set;
        QStringList columns;
        QStringList rows;
    } cases[] = {
        {"plain", [](TextImportOptions &) {}, {"ID", "NAME"},
         {"1|", "<null>|<null>", "# note|<null>", "2|  b  ", "  # indented note|<null>", "3|", "4|d", "5|<null>"}},
        {"skip empty, comments",
         [](TextImportOptions &o) {
             o.skipEmptyLines = true;
             o.comment = QStringLiteral("#");
         },
         {"ID", "NAME"}, {"1|", "2|  b  ", "3|", "4|d", "5|<null>"}},
        {"word NULL kept, trimmed",
         [](TextImportOptions &o) {
             o.skipEmptyLines = true;
             o.comment = QStringLiteral("#");
             o.nullWordAsEmpty = false;
             o.trim = TrimSpaces::Both;
         },
         {"ID", "NAME"}, {"1|null", "2|b", "3|NULL", "4|d", "5|<null>"}},
        {"import lines 2..3",
         [](TextImportOptions &o) {
             o.skipEmptyLines = true;
             o.comment = QStringLiteral("#");
             o.startLine = 2;
             o.endLine = 3;
         },
         {"ID", "NAME"}, {"2|  b  ", "3|"}},
        {"import lines 5..3 leave nothing",
         [](TextImportOptions &o) {
             o.startLine = 5;
             o.endLine = 3;
         },
         {"ID", "NAME"}, {}},
        {"no header",
         [](TextImportOptions &o) {
             o.nameInHeader = false;
             o.endLine = 2;
         },
         {"Field0", "Field1"}, {"ID|NAME", "1|"}},
        {"comment compares case",
         [](TextImportOptions &o) { o.comment = QStringLiteral("rem"); },
         {"ID", "NAME"},
         {"1|", "<null>|<null>", "# note|<null>", "2|  b  ", "  # indented note|<null>", "3|", "4|d", "5|<null>"}},
    };
    for (const Case &c : cases) {
        TextImportOptions options;
        c.set(options);
        MemTable table;
        const ParsedText parsed = parseTextData(text, options, {}, table);
        EXPECT_EQ(parsed.columns, c.columns) << c.name;
        EXPECT_EQ(rowsOf(table), c.rows) << c.name;
    }
}

TEST(TextImportTest, RemCommentsAndHeaderCellsThatNameNothing)
{
    TextImportOptions options;
    options.comment = QStringLiteral("rem");
    MemTable table;
    const ParsedText parsed =
        parseTextData(QStringLiteral("A;;A\n  rem x\nREM y;1;2\n"), options, {}, table);
    EXPECT_EQ(parsed.columns, (QStringList{"A", "Field1", "Field2"}));
    EXPECT_EQ(rowsOf(table), (QStringList{"REM y|1|2"}));
}

// Headers found by fuzzing: blank names and generated names already taken still give a table.
TEST(TextImportTest, GeneratedNamesNeverCollide)
{
    const struct
    {
        QString header;
        QStringList columns;
    } cases[] = {
        {QStringLiteral("ID; ;NAME"), {"ID", "Field1", "NAME"}},
        {QStringLiteral("Field1;;x"), {"Field1", "Field1_1", "x"}},
        {QStringLiteral("Field1;;field1_1;Field2"), {"Field1", "Field1_1", "Field2", "Field3"}},
        {QStringLiteral("\u212A;k"), {"\u212A", "Field1"}},
    };
    for (const auto &c : cases) {
        MemTable table;
        const QString text = c.header + QStringLiteral("\n1;2;3;4\n");
        const ParsedText parsed = parseTextData(text, TextImportOptions{}, {}, table);
        EXPECT_EQ(parsed.columns, c.columns) << c.header.toStdString();
        EXPECT_EQ(table.fieldCount(), c.columns.size());
    }
}

TEST(TextImportTest, FixedWidthCutsByTheLengthsAndKeepsBlanksInNames)
{
    const QString text = QStringLiteral("ID NAME \n1  \"Ann\"\n22 null \n");
    for (const bool header : {true, false}) {
        TextImportOptions options;
        options.fixedWidth = true;
        options.nameInHeader = header;
        options.trim = TrimSpaces::Both;
        MemTable table;
        const ParsedText parsed = parseTextData(text, options, {3, 5}, table);
        EXPECT_EQ(parsed.columns, (QStringList{"ID ", "NAME "}));
        QStringList expected{"1|Ann", "22|null"}; // the NULL option never applies here
        if (!header)
            expected.prepend(QStringLiteral("ID|NAME"));
        EXPECT_EQ(rowsOf(table), expected) << header;
    }
}

TEST(TextImportTest, EmptyTextGivesNoColumnsAndAnOpenEmptyTable)
{
    for (const char *text : {"", "   \n \n", "# only\n"}) {
        TextImportOptions options;
        options.comment = QStringLiteral("#");
        MemTable table;
        const ParsedText parsed = parseTextData(QString::fromLatin1(text), options, {}, table);
        EXPECT_TRUE(parsed.columns.isEmpty()) << text;
        EXPECT_FALSE(table.isActive()) << text; // a table without fields stays closed
    }
}
