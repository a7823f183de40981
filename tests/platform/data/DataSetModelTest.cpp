#include "platform/data/DataSetModel.h"
#include "platform/data/MemTable.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

TEST(DataSetModel, FollowsTheDataSetUnderTheModelContract)
{
    MemTable provider;
    provider.addField({QStringLiteral("ID"), FieldKind::Integer});
    provider.addField({QStringLiteral("PRICE"), FieldKind::Float});
    provider.open();
    for (int id = 1; id <= 30; ++id)
        provider.appendRow({id, id * 1.5});
    MemTable table;
    auto driver = std::make_unique<DataSetDriver>();
    driver->setProviderDataSet(&provider);
    driver->setKeyFields("ID");
    table.setDataDriver(std::move(driver));
    table.setFetchSize(10);

    DataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDataSet(&table);
    EXPECT_EQ(model.rowCount(), 0);
    table.open();
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "PRICE");
    // Proxies and header views ask for sections outside the fields.
    EXPECT_FALSE(model.headerData(-1, Qt::Horizontal).toString() == "ID");
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal).toString() == "PRICE");

    ASSERT_TRUE(model.canFetchMore({}));
    model.setFetchSize(15);
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 25);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "4,5");
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(model.setData(model.index(4, 1), QStringLiteral("7.25")));
    EXPECT_EQ(table.recNo(), 5);
    table.post();
    EXPECT_EQ(model.data(model.index(4, 1), Qt::EditRole).toDouble(), 7.25);

    table.fieldByName("ID").setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(0, 0), 99));

    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 30);
    table.setRecNo(1);
    table.deleteRecord();
    EXPECT_EQ(model.rowCount(), 29);
    table.setIndexFieldNames("PRICE DESC");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "30");
    table.close();
    EXPECT_EQ(model.rowCount(), 0);
}
