/*
 * Checks the import filter: a text expression is parsed against a table's fields, and the result
 * is set as that table's filter. The fixture fills four rows that include nulls, a quote within a
 * name, a field name with a space and numbers held as text. The tests then compare which IDs pass,
 * the exact wording and position of errors, and how the parser takes random or very long input.
 */
#include "core/errors/Error.h"
#include "platform/data/MemTable.h"
#include "tools/import/ImportFilter.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

class ImportFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.addField({QStringLiteral("ID"), FieldKind::Integer});
        table.addField({QStringLiteral("NAME"), FieldKind::String, 40});
        table.addField({QStringLiteral("First Name"), FieldKind::String, 40});
        table.addField({QStringLiteral("SAL"), FieldKind::String, 20}); // numbers as text, as a parsed file has them
        table.open();
        // Row 3 has no first name, and row 4 has neither a name nor a salary, which lets the cases
        // tell a null from a value that fails to match.
        const QList<QVariantList> rows{{1, "Smith", "Ann", "900"},
                                       {2, "Smythe", "Bob", "1000"},
                                       {3, "O'Neil", QVariant(), "10000"},
                                       {4, QVariant(), "Dan", QVariant()}};
        for (const QVariantList &row : rows) {
            table.append();
            for (int i = 0; i < row.size(); ++i)
                table.setValue(i, row[i]);
            table.post();
        }
    }

    // Sets the parsed filter and reads the ID column of the rows that are left, as the record
    // count and row numbers then cover passing rows only. The filter stays on the table until the
    // next call replaces it.
    QList<int> idsPassing(const QString &expression)
    {
        table.setFilter(parseImportFilter(expression, table));
        QList<int> ids;
        for (int row = 0; row < table.recordCount(); ++row)
            ids << table.valueAt(row, 0).toInt();
        return ids;
    }

    MemTable table;
};

} // namespace

// A comparison with null holds for no row, even negated: "SAL = SAL" drops row 4. In "ID = 1 OR ID
// = 2 AND NAME = 'x'" row 1 passes only because AND is taken first; with OR first nothing would
// pass.
TEST_F(ImportFilterTest, SelectsTheRowsTheExpressionDescribes)
{
    const struct
    {
        const char *expression;
        QList<int> ids;
    } cases[] = {
        {"", {1, 2, 3, 4}},
        {"ID = 2", {2}},
        {"id<>2", {1, 3, 4}},
        {"ID != 2 and ID < 4", {1, 3}},
        {"SAL > 950", {2, 3}}, // as numbers: "10000" > "950"
        {"SAL >= '1000'", {2, 3}},
        {"NAME > 'Smm'", {2}},  // as text
        {"NAME LIKE 'Sm%'", {1, 2}},
        {"NAME like 'Sm_th'", {1}},
        {"NAME NOT LIKE 'Sm%'", {3}}, // null matches neither
        {"NAME = 'O''Neil'", {3}},
        {"\"First Name\" IS NULL", {3}},
        {"[First Name] is not null AND NOT (ID = 1 OR ID = 4)", {2}},
        {"NOT NOT ID = 1", {1}},
        {"ID = 1 OR ID = 2 AND NAME = 'x'", {1}}, // AND binds first
        {"(ID = 1 OR ID = 2) AND NAME = 'Smythe'", {2}},
        {"SAL = SAL", {1, 2, 3}},
        {"1 = 1", {1, 2, 3, 4}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(idsPassing(QString::fromUtf8(c.expression)), c.ids) << c.expression;
}

// Positions count from 1, and an unexpected end lies one past the last character: "ID = " has 5
// characters, so the end is at 6. An unclosed text is reported where its quote opens, and a wrong
// number where it begins.
TEST_F(ImportFilterTest, FaultyExpressionsSayWhatIsWrongAndWhere)
{
    const struct
    {
        const char *expression;
        const char *message;
    } cases[] = {
        {"NOPE = 1", "Filter: unknown field \"NOPE\" at position 1"},
        {"ID = ", "Filter: unexpected end at position 6"},
        {"ID = 'x", "Filter: unclosed text at position 6"},
        {"(ID = 1", "Filter: missing \")\" at position 8"},
        {"ID = 1)", "Filter: unexpected \")\" at position 7"},
        {"ID ~ 1", "Filter: unexpected \"~\" at position 4"},
        {"ID IS 1", "Filter: unexpected \"1\" at position 7"},
        {"ID NOT = 1", "Filter: unexpected \"=\" at position 8"},
        {"ID = 1.2.3", "Filter: wrong number \"1.2.3\" at position 6"},
        {"ID = 1 AND", "Filter: unexpected end at position 11"},
    };
    for (const auto &c : cases) {
        try {
            // Returning at all is the failure here, since each expression must throw.
            parseImportFilter(QString::fromUtf8(c.expression), table);
            ADD_FAILURE() << c.expression;
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.expression;
        }
    }
    // Deep nesting that is never closed must also end in an Error and not exhaust the stack.
    EXPECT_THROW(parseImportFilter(QString(300, QLatin1Char('(')) + QStringLiteral("ID=1"), table), Error);
}

// Random and garbage input: a filter or a clear error, never a crash or a hang.
TEST_F(ImportFilterTest, GarbageGivesAFilterOrAnError)
{
    const QStringList parts{"ID", "NAME", "\"First Name\"", "[SAL]", "=", "<>", "<", ">=", "LIKE", "NOT", "IS", "NULL",
                            "AND", "OR", "(", ")", "'a%'", "'", "\"", "[", "12", "1e5", ".5", "%", "_", "!", "é",
                            QString(QChar(0)), "\t", "''", "1.", "e", "-"};
    // The fixed seed gives the same expressions on each run, so a failure can be repeated.
    QRandomGenerator random(90);
    for (int round = 0; round < 3000; ++round) {
        QString expression;
        // The upper bound is exclusive: 1 to 13 parts.
        const int length = random.bounded(1, 14);
        for (int i = 0; i < length; ++i) {
            // About one part in eight is a random character, taken from below the surrogate range,
            // so that it is a character by itself.
            if (random.bounded(8) == 0)
                expression += QChar(char16_t(random.bounded(1, 0xD7FF)));
            else
                expression += parts[random.bounded(int(parts.size()))];
            // The blank keeps neighbouring parts from joining into one word, though an open quote
            // still runs on across it.
            expression += QLatin1Char(' ');
        }
        try {
            // An expression that parses is also applied and the rows counted, so evaluation is
            // tried along with the parser.
            table.setFilter(parseImportFilter(expression, table));
            (void)table.recordCount();
        } catch (const Error &error) {
            // Only Error is caught; an exception of another type fails the test.
            EXPECT_TRUE(error.message().startsWith(QLatin1String("Filter: "))) << qPrintable(expression);
        }
    }
    // A long chain of terms nests no calls.
    QStringList terms;
    // With a call nested for each term, 100000 of them could overflow the stack, in parsing or in
    // evaluation.
    for (int i = 0; i < 100000; ++i)
        terms << QStringLiteral("ID = 2");
    EXPECT_EQ(idsPassing(terms.join(QStringLiteral(" OR "))), (QList<int>{2}));
}
