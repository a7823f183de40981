#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"

#include <gtest/gtest.h>

namespace {

// A provider of 60 rows read into a memory table 25 at a time.
class DataSetDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        provider.addField({QStringLiteral("ID"), FieldKind::Integer});
        provider.addField({QStringLiteral("NAME"), FieldKind::String, 30});
        provider.addField({QStringLiteral("CREATED"), FieldKind::Date});
        provider.open();
        for (int id = 1; id <= 60; ++id)
            provider.appendRow({id, QStringLiteral("n%1").arg(id), QDate(2026, 1, 1)});
        auto driver = std::make_unique<DataSetDriver>();
        driver->setProviderDataSet(&provider);
        table.setDataDriver(std::move(driver));
        table.setFetchSize(25);
    }

    QList<qlonglong> providerIds()
    {
        QList<qlonglong> ids;
        for (int row = 0; row < provider.recordCount(); ++row)
            ids.append(provider.valueAt(row, 0).toLongLong());
        return ids;
    }

    MemTable provider;
    MemTable table;
};

} // namespace

TEST_F(DataSetDriverTest, ReadsPageByPage)
{
    table.open();
    EXPECT_EQ(table.fieldCount(), 3) << "fields come from the provider";
    EXPECT_EQ(table.recordCount(), 25);
    EXPECT_TRUE(table.canFetchMore());
    EXPECT_EQ(table.fetchMore(25), 25);
    EXPECT_EQ(table.fetchMore(25), 10);
    EXPECT_FALSE(table.canFetchMore());
    EXPECT_EQ(table.valueAt(59, 1).toString(), "n60");

    table.close();
    table.setFetchAllOnOpen(true);
    table.open();
    EXPECT_EQ(table.recordCount(), 60);
}

TEST_F(DataSetDriverTest, WalkingPastTheLastReadRowFetchesMore)
{
    table.open();
    int rows = 0;
    for (table.first(); !table.eof(); table.next())
        ++rows;
    EXPECT_EQ(rows, 60);
}

TEST_F(DataSetDriverTest, WritesPostedRowsToTheProvider)
{
    table.dataDriver()->setKeyFields("ID");
    table.open();
    table.setRecNo(3);
    table.edit();
    table.fieldByName("NAME").setAsString("changed");
    table.post();
    EXPECT_EQ(provider.valueAt(2, 1).toString(), "changed");

    table.deleteRecord();
    EXPECT_EQ(provider.recordCount(), 59);
    EXPECT_FALSE(provider.findRow("ID", {3}));

    table.append();
    table.fieldByName("ID").setValue(100);
    table.post();
    while (table.canFetchMore())
        table.fetchMore(25);
    EXPECT_EQ(table.recordCount(), 60);
    EXPECT_EQ(providerIds().count(100), 1);
    QList<qlonglong> tableIds;
    for (int row = 0; row < table.recordCount(); ++row)
        tableIds.append(table.valueAt(row, 0).toLongLong());
    EXPECT_EQ(tableIds.count(100), 1) << "the inserted row is not read back a second time";
}

TEST_F(DataSetDriverTest, AFailedWriteKeepsTheEdit)
{
    table.open();
    provider.setHandler(DataSetEvent::BeforePost, [](DataSet &ds) {
        if (ds.fieldByName("NAME").asString() == "bad")
            throw DataError("ORA-00001: unique constraint violated");
    });
    table.edit();
    table.fieldByName("NAME").setAsString("bad");
    EXPECT_THROW(table.post(), DataError);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(provider.state(), DataSetState::Browse) << "the provider's edit is cancelled";
    EXPECT_EQ(table.valueAt(0, 1).toString(), "bad") << "the edit buffer is kept for correcting";
    table.cancel();
    EXPECT_EQ(table.valueAt(0, 1).toString(), "n1");
    EXPECT_EQ(provider.valueAt(0, 1).toString(), "n1");
}

TEST_F(DataSetDriverTest, ARowThatCannotBeFoundIsNotWritten)
{
    table.open();
    provider.setRecNo(2);
    provider.edit();
    provider.fieldByName("NAME").setAsString("changed meanwhile");
    provider.post();
    table.setRecNo(2);
    table.edit();
    table.fieldByName("NAME").setAsString("mine");
    try {
        table.post();
        ADD_FAILURE() << "posted without a key match";
    } catch (const DataError &error) {
        EXPECT_EQ(error.message(), "Please select ROWID for edit record.");
    }
    EXPECT_EQ(provider.valueAt(1, 1).toString(), "changed meanwhile");
}
