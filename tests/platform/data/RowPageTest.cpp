#include "platform/data/Decimal.h"
#include "platform/data/FieldValue.h"
#include "platform/data/RowPage.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

const QList<FieldKind> kinds{FieldKind::LargeInt, FieldKind::FMTBcd, FieldKind::Float, FieldKind::DateTime,
                             FieldKind::String, FieldKind::Date};

// Row `row` as the puts of a fetch give it, and the values a query's rows hold for them.
QVariantList putRow(RowPage &page, int row)
{
    const QDate date = QDate(2016, 3, 5).addDays(row);
    const QTime time = row % 2 ? QTime(0, 0) : QTime(13, 4, 5);
    const QString text = row % 3 ? QStringLiteral("Жук '%1'").arg(row) : QString();
    page.putScaled(0, row, 0);
    page.putScaled(1, row * 125 - 1000, 2);
    page.putReal(2, row / 3.0);
    page.putDateTime(3, date.toJulianDay(), time.msecsSinceStartOfDay());
    page.putUtf8(4, text.toUtf8());
    if (row % 5)
        page.putDateTime(5, date.toJulianDay(), 0);
    else
        page.putNull(5);
    page.endRow();
    return {QVariant(qint64(row)), QVariant::fromValue(Decimal::fromScaled(row * 125 - 1000, 2)), QVariant(row / 3.0),
            QVariant(QDateTime(date, time)), QVariant(text), row % 5 ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant()};
}

void expectRow(const RowPage &page, int pageRow, const QVariantList &expected)
{
    for (int field = 0; field < kinds.size(); ++field) {
        const FieldCell cell = page.cell(pageRow, field);
        EXPECT_EQ(cell.toVariant(), expected.at(field)) << "row " << pageRow << " field " << field;
        EXPECT_EQ(displayText(kinds.at(field), cell).toStdString(), displayText(kinds.at(field), expected.at(field)).toStdString())
            << "row " << pageRow << " field " << field;
        EXPECT_EQ(cell.isNull(), !expected.at(field).isValid());
    }
}

TEST(RowPage, CellsHoldWhatAQueryRowHoldsAndShowTheSameText)
{
    RowPage page(kinds);
    // Enough rows that the page's text grows several times under the views of the first ones.
    QList<QVariantList> expected;
    for (int row = 0; row < 300; ++row)
        expected.append(putRow(page, row));
    ASSERT_EQ(page.rowCount(), 300);
    for (int row = 0; row < 300; ++row)
        expectRow(page, row, expected.at(row));

    // A cleared page shows its new rows only, none of the old values in reused cells.
    page.clear();
    for (int field = 0; field < kinds.size(); ++field)
        page.putNull(field);
    page.endRow();
    const QVariantList second = putRow(page, 7);
    ASSERT_EQ(page.rowCount(), 2);
    expectRow(page, 0, QVariantList(kinds.size()));
    expectRow(page, 1, second);
}

} // namespace
