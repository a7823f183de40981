#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/FieldValue.h"
#include "platform/data/MemTable.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>

namespace {

QVariant decimal(const char16_t *text)
{
    return QVariant::fromValue(*Decimal::parse(text));
}

QString loadedText(FieldKind kind, const std::function<void(RowSink &)> &put)
{
    MemTable table;
    table.addField({QStringLiteral("V"), kind, 40});
    table.open();
    {
        MemTableLoader loader(table);
        put(loader);
        loader.endRow();
    }
    return storageText(kind, table.valueAt(0, 0));
}

} // namespace

// A typed value lands as it is in a column of its own kind and is converted like any other value
// in a column of another kind.
TEST(MemTableLoader, PutsTypedValuesAndConvertsTheRest)
{
    const struct
    {
        FieldKind kind;
        std::function<void(RowSink &)> put;
        std::string expected;
    } cases[] = {
        {FieldKind::FMTBcd, [](RowSink &s) { s.putScaled(0, 123456789012345678, 4); }, "12345678901234.5678"},
        {FieldKind::FMTBcd, [](RowSink &s) { s.putScaled(0, -25, 1); }, "-2.5"},
        {FieldKind::FMTBcd, [](RowSink &s) { s.putScaled(0, 12, -3); }, "12000"},
        {FieldKind::FMTBcd, [](RowSink &s) { s.putScaled(0, 1, 200); }, "0." + std::string(199, '0').append("1")},
        {FieldKind::FMTBcd, [](RowSink &s) { s.putInteger(0, 9'223'372'036'854'775'807); }, "9223372036854775807"},
        {FieldKind::FMTBcd, [](RowSink &s) { s.putReal(0, 0.125); }, "0.125"},
        {FieldKind::LargeInt, [](RowSink &s) { s.putScaled(0, 4200, 2); }, "42"},
        {FieldKind::Float, [](RowSink &s) { s.putInteger(0, 3); }, "3"},
        {FieldKind::String, [](RowSink &s) { s.putScaled(0, 15, 1); }, "1.5"},
        {FieldKind::String, [](RowSink &s) { s.putUtf8(0, "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93"); }, "Grüße ✓"},
        {FieldKind::DateTime, [](RowSink &s) { s.putDateTime(0, QDate(1969, 7, 20).toJulianDay(), 73060123); },
         "1969-07-20 20:17:40.123"},
        {FieldKind::Date, [](RowSink &s) { s.putDateTime(0, QDate(1900, 2, 28).toJulianDay(), 0); }, "1900-02-28"},
        {FieldKind::Integer, [](RowSink &s) { s.putUtf8(0, " 17 "); }, "17"},
        {FieldKind::Integer, [](RowSink &s) { s.putNull(0); }, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(loadedText(c.kind, c.put), QString::fromStdString(c.expected)) << fieldKindTypeName(c.kind).toStdString();
}

TEST(MemTableLoader, AFailedValueDropsOnlyItsUnfinishedRow)
{
    MemTable table;
    table.addField({QStringLiteral("ID"), FieldKind::Integer});
    table.addField({QStringLiteral("NAME"), FieldKind::String, 10});
    table.open();
    QSignalSpy inserted(&table, &DataSet::rowsInserted);
    {
        MemTableLoader loader(table);
        loader.putInteger(0, 1);
        loader.putText(1, u"one");
        loader.endRow();
        EXPECT_THROW(loader.putUtf8(0, "two"), DataError);
        loader.putText(1, u"half a row");
    }
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(inserted.count(), 1);
    table.appendRow({2, QStringLiteral("two")});
    EXPECT_EQ(table.valueAt(1, 0).toLongLong(), 2) << "the columns stay in step after the dropped row";
    EXPECT_EQ(table.valueAt(1, 1).toString(), "two");
}

// Exact numbers of every length sort and read back digit for digit, whichever form holds them.
TEST(MemTableLoader, ExactNumbersOfAnyLengthSortAndReadBack)
{
    MemTable table;
    table.addField({QStringLiteral("N"), FieldKind::FMTBcd});
    table.open();
    const QList<const char16_t *> sorted = {
        u"-12345678901234567890.5", u"-999999999999999999", u"-0.000000000000000001", u"0",
        u"0.1",                     u"0.10000000000000000000001", u"99999999999999.9999", u"1234567890123456789",
        u"1E+40"};
    for (qsizetype i = sorted.size() - 1; i >= 0; --i)
        table.appendRow({decimal(sorted[i])});
    table.appendRow({QVariant()});
    table.setIndexFieldNames(QStringLiteral("N"));
    EXPECT_FALSE(table.valueAt(0, 0).isValid()) << "null first";
    for (qsizetype i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(table.valueAt(int(i) + 1, 0).value<Decimal>(), *Decimal::parse(sorted[i])) << i;
}

TEST(MemTableLoader, TextBeyondLatin1KeepsEarlierRowsAndLocatesInPlace)
{
    MemTable table;
    table.addField({QStringLiteral("T"), FieldKind::String, 20});
    table.open();
    for (const QString &text : {QStringLiteral("Zoë"), QStringLiteral("apple"), QStringLiteral("Ärger")})
        table.appendRow({text});
    EXPECT_TRUE(table.locate(QStringLiteral("T"), QStringLiteral("ZOË"), LocateOption::CaseInsensitive));
    EXPECT_EQ(table.recNo(), 1);
    table.appendRow({QStringLiteral("Ωmega")});
    table.appendRow({QString()});
    EXPECT_EQ(table.valueAt(0, 0).toString(), "Zoë") << "text stored before the first wide character is unchanged";
    EXPECT_TRUE(table.locate(QStringLiteral("T"), QStringLiteral("äR"), LocateOption::CaseInsensitive | LocateOption::PartialKey));
    EXPECT_EQ(table.recNo(), 3);
    EXPECT_FALSE(table.locate(QStringLiteral("T"), QStringLiteral("apples"), LocateOption::PartialKey));
    table.setIndexFieldNames(QStringLiteral("T"));
    QStringList order;
    for (int row = 0; row < table.recordCount(); ++row)
        order.append(table.valueAt(row, 0).toString());
    EXPECT_EQ(order, (QStringList{QString(), "Zoë", "apple", "Ärger", "Ωmega"}));
}

// The table's own count of its bytes is what measurements rely on: it must match the allocator.
TEST(MemTableLoader, MemoryUsageMatchesTheAllocator)
{
    const auto allocated = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    const double before = allocated();
    auto table = std::make_unique<MemTable>();
    table->addField({QStringLiteral("ID"), FieldKind::LargeInt});
    table->addField({QStringLiteral("AMOUNT"), FieldKind::FMTBcd});
    table->addField({QStringLiteral("AT"), FieldKind::DateTime});
    table->addField({QStringLiteral("NAME"), FieldKind::String, 30});
    table->addField({QStringLiteral("RAW"), FieldKind::VarBytes, 16});
    table->open();
    {
        MemTableLoader loader(*table);
        for (int row = 0; row < 50'000; ++row) {
            loader.putInteger(0, row);
            if (row % 100 == 0)
                loader.putValue(1, decimal(u"12345678901234567890.25"));
            else
                loader.putScaled(1, row * 7, 2);
            loader.putDateTime(2, 2'460'000 + row % 400, row);
            loader.putUtf8(3, QByteArray("customer ").append(QByteArray::number(row)));
            loader.putValue(4, QByteArray(8, char(row)));
            loader.endRow();
        }
    }
    const double measured = allocated() - before;
    EXPECT_NEAR(double(table->memoryUsage()) / measured, 1.0, 0.1)
        << "memoryUsage " << table->memoryUsage() << " allocator " << measured;
}

// A column of values of one length holds their characters and nothing per value.
TEST(MemTableLoader, TextOfOneLengthHoldsOnlyItsCharacters)
{
    MemTable table;
    table.addField({QStringLiteral("ROWID"), FieldKind::String, 18});
    table.open();
    constexpr int rows = 10'000;
    {
        MemTableLoader loader(table);
        for (int row = 0; row < rows; ++row) {
            loader.putUtf8(0, QByteArray::number(100'000'000'000'000'000LL + row));
            loader.endRow();
        }
    }
    EXPECT_EQ(table.memoryUsage(), size_t(rows) * 18);
    EXPECT_EQ(table.valueAt(rows - 1, 0).toString(), "100000000000009999");
}
