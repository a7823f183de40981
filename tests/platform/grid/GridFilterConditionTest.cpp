/*
 * Checks that a text typed into a filter is parsed into a condition for a column of a given kind,
 * and that the condition then accepts or refuses a value. One table drives it: each case's text
 * and kind go through GridFilterCondition::parse, and matches() must give the result the case
 * expects.
 */
#include "platform/data/FieldValue.h"
#include "platform/grid/GridFilterCondition.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

TEST(GridFilterCondition, TypedTextsReadAsConditionsOnTheColumnsKind)
{
    // Built with displayText, so the date cases do not depend on how that function writes a date.
    const QString march5 = displayText(FieldKind::Date, QDate(2016, 3, 5));
    struct Case
    {
        QString text;
        FieldKind kind;
        QVariant value;
        bool passes;
    };
    // With >1000 it is the 999 case that tells numbers from texts: as text "999" sorts after
    // "1000" and would pass, while 20000 passes either way. A null value passes null, but fails
    // both is not null and =5.
    const Case cases[] = {
        {QStringLiteral("bak"), FieldKind::String, QStringLiteral("Baker"), true}, // contains, any case
        {QStringLiteral("=Baker"), FieldKind::String, QStringLiteral("Baker"), true},
        {QStringLiteral("=bak"), FieldKind::String, QStringLiteral("Baker"), false},
        {QStringLiteral("=O'Brien"), FieldKind::String, QStringLiteral("O'Brien"), true},
        {QStringLiteral("o'b"), FieldKind::String, QStringLiteral("O'Brien"), true},
        {QStringLiteral("~B_k%"), FieldKind::String, QStringLiteral("Baker"), true},
        {QStringLiteral("~b%"), FieldKind::String, QStringLiteral("Baker"), false}, // LIKE keeps the case
        {QStringLiteral("!~B%"), FieldKind::String, QStringLiteral("Baker"), false},
        {QStringLiteral("~100%"), FieldKind::String, QStringLiteral("100% done"), true},
        {QStringLiteral(">1000"), FieldKind::FMTBcd, coerceFieldValue(FieldKind::FMTBcd, 999), false},
        {QStringLiteral(">1000"), FieldKind::FMTBcd, coerceFieldValue(FieldKind::FMTBcd, 20000), true}, // not as text
        {QStringLiteral("<= 5"), FieldKind::Integer, qint64(5), true},
        {QStringLiteral("<>5"), FieldKind::Integer, qint64(5), false},
        {QStringLiteral("null"), FieldKind::Integer, QVariant(), true},
        {QStringLiteral("is not null"), FieldKind::Integer, QVariant(), false},
        {QStringLiteral("=5"), FieldKind::Integer, QVariant(), false},
        {QStringLiteral("=") + march5, FieldKind::Date, QDate(2016, 3, 5), true},
        {QStringLiteral(">") + march5, FieldKind::Date, QDate(2016, 3, 4), false},
        {QStringLiteral("=abc"), FieldKind::Integer, qint64(5), false}, // not a number: compared as text
    };
    for (const Case &c : cases) {
        // A failed EXPECT_EQ lets the loop go on, so the trace names the case that failed.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(GridFilterCondition::parse(c.text, c.kind).matches(c.kind, c.value), c.passes);
    }
}

} // namespace
