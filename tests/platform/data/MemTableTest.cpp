#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"

#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// ID integer, NAME string, PRICE float.
class MemTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.addField({QStringLiteral("ID"), FieldKind::Integer});
        table.addField({QStringLiteral("NAME"), FieldKind::String, 50});
        table.addField({QStringLiteral("PRICE"), FieldKind::Float});
        table.open();
    }

    void fill(const QList<QVariantList> &rows)
    {
        for (const QVariantList &row : rows)
            table.appendRow(row);
        table.first();
    }

    QList<qlonglong> ids()
    {
        QList<qlonglong> result;
        for (int row = 0; row < table.recordCount(); ++row)
            result.append(table.valueAt(row, 0).toLongLong());
        return result;
    }

    MemTable table;
};

} // namespace

TEST_F(MemTableTest, EditPostAndCancel)
{
    fill({{1, "one", 1.5}, {2, "two", 2.5}});
    table.next();
    table.edit();
    EXPECT_EQ(table.state(), DataSetState::Edit);
    table.fieldByName("name").setAsString("zwei");
    EXPECT_EQ(table.fieldByName("NAME").oldValue().toString(), "two");
    table.cancel();
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(table.fieldByName("NAME").asString(), "two");

    table.edit();
    table.fieldByName("PRICE").setValue(QStringLiteral("3.25"));
    table.post();
    EXPECT_EQ(table.fieldByName("PRICE").asFloat(), 3.25);
    EXPECT_EQ(table.recNo(), 2);

    EXPECT_THROW(table.post(), DataError) << "post outside edit";
    EXPECT_THROW(table.fieldByName("ID").setValue(7), DataError) << "write outside edit";
    table.edit();
    EXPECT_THROW(table.fieldByName("ID").setValue(QStringLiteral("seven")), DataError);
    EXPECT_EQ(table.fieldByName("ID").asInteger(), 2) << "a refused value leaves the buffer alone";
}

TEST_F(MemTableTest, InsertGoesBeforeTheCurrentRowAndAppendAfterTheLast)
{
    fill({{1, "a", 0}, {2, "b", 0}, {3, "c", 0}});
    table.setRecNo(2);
    table.insert();
    EXPECT_EQ(table.state(), DataSetState::Insert);
    EXPECT_TRUE(table.fieldByName("ID").isNull());
    table.fieldByName("ID").setValue(10);
    table.post();
    EXPECT_EQ(table.recNo(), 2);
    table.append();
    table.fieldByName("ID").setValue(20);
    table.post();
    EXPECT_EQ(ids(), (QList<qlonglong>{1, 10, 2, 3, 20}));
    EXPECT_EQ(table.recNo(), 5);

    table.insert();
    table.cancel();
    EXPECT_EQ(table.recordCount(), 5) << "a cancelled insert adds nothing";

    table.setRecNo(2);
    table.deleteRecord();
    EXPECT_EQ(ids(), (QList<qlonglong>{1, 2, 3, 20}));
    EXPECT_EQ(table.fieldByName("ID").asInteger(), 2);
}

TEST_F(MemTableTest, FailingBeforePostKeepsTheEdit)
{
    fill({{1, "a", 0}});
    table.setHandler(DataSetEvent::BeforePost, [](DataSet &ds) {
        if (ds.fieldByName("NAME").asString().isEmpty())
            throw DataError("name missing");
    });
    table.edit();
    table.fieldByName("NAME").clear();
    EXPECT_THROW(table.post(), DataError);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    table.fieldByName("NAME").setAsString("b");
    table.post();
    EXPECT_EQ(table.fieldByName("NAME").asString(), "b");
}

TEST_F(MemTableTest, ScrollingPostsAPendingEditAndFiresScrollEvents)
{
    fill({{1, "a", 0}, {2, "b", 0}});
    QStringList log;
    table.setHandler(DataSetEvent::BeforeScroll, [&](DataSet &ds) { log << "before " + QString::number(ds.recNo()); });
    table.setHandler(DataSetEvent::AfterScroll, [&](DataSet &ds) { log << "after " + QString::number(ds.recNo()); });
    table.edit();
    table.fieldByName("NAME").setAsString("x");
    table.next();
    EXPECT_EQ(table.valueAt(0, 1).toString(), "x");
    EXPECT_EQ(log, (QStringList{"before 1", "after 2"}));
    table.next();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recNo(), 2);
    {
        HandlersDetached detached(table, {DataSetEvent::BeforeScroll, DataSetEvent::AfterScroll});
        table.first();
    }
    EXPECT_EQ(log.size(), 2) << "detached handlers were not called";
    table.next();
    EXPECT_EQ(log.size(), 4) << "and are back afterwards";
}

TEST_F(MemTableTest, SortsByIndexFieldNames)
{
    fill({{1, "b", 2.0}, {2, "a", 1.0}, {3, "b", 1.0}, {4, QVariant(), 5.0}, {5, "a", QVariant()}});
    const struct
    {
        const char *order;
        QList<qlonglong> ids;
    } cases[] = {
        {"NAME", {4, 2, 5, 1, 3}},
        {"NAME DESC", {1, 3, 2, 5, 4}},
        {"name;price desc", {4, 2, 5, 1, 3}},
        {"NAME DESC;PRICE", {3, 1, 5, 2, 4}},
        {"PRICE;ID DESC", {5, 3, 2, 1, 4}},
        {"", {1, 2, 3, 4, 5}},
    };
    for (const auto &c : cases) {
        table.setIndexFieldNames(QString::fromLatin1(c.order));
        EXPECT_EQ(ids(), c.ids) << c.order;
    }
    EXPECT_THROW(table.setIndexFieldNames("NOPE"), DataError);
    EXPECT_THROW(table.setIndexFieldNames("NAME DOWN"), DataError);
}

TEST_F(MemTableTest, SortKeepsTheCurrentRecordAndEditsStayInPlace)
{
    fill({{1, "c", 0}, {2, "a", 0}, {3, "b", 0}});
    table.setRecNo(3);
    table.setIndexFieldNames("NAME");
    EXPECT_EQ(table.fieldByName("ID").asInteger(), 3);
    EXPECT_EQ(table.recNo(), 2);
    table.last();
    table.edit();
    table.fieldByName("NAME").setAsString("0");
    table.post();
    EXPECT_EQ(ids(), (QList<qlonglong>{2, 3, 1})) << "a posted row is not moved until the next sort";
    table.deleteRecord();
    table.append();
    table.fieldByName("ID").setValue(9);
    table.post();
    EXPECT_EQ(ids(), (QList<qlonglong>{2, 3, 9}));
}

TEST_F(MemTableTest, Locates)
{
    fill({{1, "Alpha", 1.0}, {2, "alpine", 2.0}, {3, QVariant(), 3.0}, {4, "Beta", 2.0}});
    const struct
    {
        const char *fields;
        QVariantList values;
        LocateOptions options;
        int id; // 0: not found
    } cases[] = {
        {"NAME", {"alpine"}, {}, 2},
        {"NAME", {"ALPINE"}, {}, 0},
        {"NAME", {"ALPINE"}, LocateOption::CaseInsensitive, 2},
        {"NAME", {"alp"}, LocateOption::PartialKey, 2},
        {"NAME", {"alp"}, LocateOption::PartialKey | LocateOption::CaseInsensitive, 1},
        {"NAME", {QVariant()}, {}, 3},
        {"PRICE;NAME", {2, "Beta"}, {}, 4},
        {"ID", {"4"}, {}, 4},
        {"ID", {"four"}, {}, 0},
        {"PRICE", {"2.0"}, {}, 2},
    };
    for (const auto &c : cases) {
        table.first();
        const bool found = table.locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.id != 0) << c.fields;
        EXPECT_EQ(table.fieldByName("ID").asInteger(), c.id == 0 ? 1 : c.id) << c.fields;
    }
    EXPECT_THROW(table.locate("NAME;ID", QVariantList{"x"}), DataError);
}

TEST_F(MemTableTest, FilterHidesRowsAndPostedRowsThatStopMatching)
{
    fill({{1, "a", 1.0}, {2, "b", 5.0}, {3, "c", 7.0}});
    table.setFilter([](const RecordRef &record) { return record.value("PRICE").toDouble() > 2; });
    EXPECT_EQ(ids(), (QList<qlonglong>{2, 3}));
    table.first();
    table.edit();
    table.fieldByName("PRICE").setValue(0.5);
    table.post();
    EXPECT_EQ(ids(), (QList<qlonglong>{3}));
    table.append();
    table.fieldByName("ID").setValue(4);
    table.fieldByName("PRICE").setValue(1.0);
    table.post();
    EXPECT_EQ(ids(), (QList<qlonglong>{3}));
    table.setFilter({});
    EXPECT_EQ(ids(), (QList<qlonglong>{1, 2, 3, 4}));
}

TEST_F(MemTableTest, DisabledControlsHearOneResetAtTheEnd)
{
    QSignalSpy inserted(&table, &DataSet::rowsInserted);
    QSignalSpy reset(&table, &DataSet::rowsReset);
    table.appendRow({1, "a", 1.0});
    EXPECT_EQ(inserted.count(), 1);
    table.disableControls();
    table.disableControls();
    table.appendRow({2, "b", 1.0});
    table.enableControls();
    table.appendRow({3, "c", 1.0});
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    table.enableControls();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(table.recordCount(), 3);
}

TEST_F(MemTableTest, CloseDropsRowsAndKeepsFields)
{
    fill({{1, "a", 1.0}});
    table.close();
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_THROW(table.edit(), DataError);
    EXPECT_THROW(table.addField({"ID", FieldKind::Integer}), DataError);
    table.open();
    EXPECT_EQ(table.fieldCount(), 3);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.eof() && table.bof());
    EXPECT_THROW(table.deleteRecord(), DataError);
    table.edit(); // an empty table starts an insert
    EXPECT_EQ(table.state(), DataSetState::Insert);
}

TEST_F(MemTableTest, LoadsFromAnotherDataSetByFieldName)
{
    MemTable source;
    source.addField({"name", FieldKind::String, 10});
    source.addField({"ID", FieldKind::String, 10});
    source.addField({"EXTRA", FieldKind::Integer});
    source.open();
    source.appendRow({"x", "7", 1});
    source.appendRow({"y", "8", 2});
    source.last();
    fill({{1, "a", 1.0}});
    table.loadFromDataSet(source);
    EXPECT_EQ(ids(), (QList<qlonglong>{1, 7, 8}));
    EXPECT_EQ(table.valueAt(2, 1).toString(), "y");
    EXPECT_FALSE(table.valueAt(2, 2).isValid());
    EXPECT_EQ(source.recNo(), 2);
}

// From another memory table the values move column to column: Latin-1 and wider text into each
// other, nulls kept, a field the source lacks from the defaults; a sorted source keeps its order.
TEST_F(MemTableTest, LoadsAnotherMemoryTableAsItsViewShowsIt)
{
    MemTable source;
    source.addField({"ID", FieldKind::Integer});
    source.addField({"NAME", FieldKind::String, 50});
    source.open();
    source.appendRow({3, QStringLiteral("Zoë")});
    source.appendRow({1, QVariant()});
    source.appendRow({2, QStringLiteral("Ωmega")});
    fill({{9, "plain", 1.0}});
    table.loadFromDataSet(source, {{QStringLiteral("PRICE"), 2.5}});
    EXPECT_EQ(ids(), (QList<qlonglong>{9, 3, 1, 2}));
    EXPECT_EQ(table.valueAt(0, 1).toString(), "plain");
    EXPECT_EQ(table.valueAt(1, 1).toString(), QStringLiteral("Zoë"));
    EXPECT_TRUE(table.valueAt(2, 1).isNull());
    EXPECT_EQ(table.valueAt(3, 1).toString(), QStringLiteral("Ωmega"));
    EXPECT_EQ(table.valueAt(3, 2).toDouble(), 2.5);

    table.emptyTable();
    source.setIndexFieldNames(QStringLiteral("ID"));
    table.loadFromDataSet(source);
    EXPECT_EQ(ids(), (QList<qlonglong>{1, 2, 3}));
    EXPECT_EQ(table.valueAt(2, 1).toString(), QStringLiteral("Zoë"));
    EXPECT_TRUE(table.valueAt(2, 2).isNull());
}

TEST_F(MemTableTest, TextSurvivesManyRewrites)
{
    for (int i = 0; i < 50; ++i)
        table.appendRow({i, QString(100, QChar(u'a' + i % 26)), 0});
    for (int round = 0; round < 5; ++round) {
        for (table.first(); !table.eof(); table.next()) {
            table.edit();
            table.fieldByName("NAME").setAsString(QString::number(round) + table.fieldByName("ID").asString());
            table.post();
        }
    }
    table.setRecNo(42);
    table.deleteRecord();
    EXPECT_EQ(table.valueAt(41, 1).toString(), "442");
    EXPECT_EQ(table.valueAt(0, 1).toString(), "40");
}

// Text of one length (codes, ROWIDs) is kept without a place per value until a value or change
// breaks the pattern; every value, the order and locating stay right across that.
TEST_F(MemTableTest, TextOfOneLengthStaysRightWhenThePatternBreaks)
{
    MemTable uneven;
    uneven.addField({"NAME", FieldKind::String, 50});
    uneven.open();
    uneven.appendRow({QStringLiteral("Q")});
    uneven.appendRow({QVariant()});

    const struct
    {
        const char *name;
        std::function<void(MemTable &)> step;
        QStringList expected; // "<null>" for null
    } cases[] = {
        {"nothing", [](MemTable &) {}, {"ccc", "AAA", "bbb"}},
        {"a shorter value", [](MemTable &t) { t.appendRow({2, "dd", 0}); }, {"ccc", "AAA", "bbb", "dd"}},
        {"a null", [](MemTable &t) { t.appendRow({2, QVariant(), 0}); }, {"ccc", "AAA", "bbb", "<null>"}},
        {"a wide value of the same length", [](MemTable &t) { t.appendRow({2, QStringLiteral("Ωmg"), 0}); },
         {"ccc", "AAA", "bbb", QStringLiteral("Ωmg")}},
        {"an edit",
         [](MemTable &t) {
             t.setRecNo(2);
             t.edit();
             t.fieldByName("NAME").setAsString("longer");
             t.post();
         },
         {"ccc", "longer", "bbb"}},
        {"a delete",
         [](MemTable &t) {
             t.setRecNo(1);
             t.deleteRecord();
         },
         {"AAA", "bbb"}},
        {"rows of uneven text", [&uneven](MemTable &t) { t.appendRowsOf(uneven, 0, 2); }, {"ccc", "AAA", "bbb", "Q", "<null>"}},
    };
    for (const auto &c : cases) {
        table.emptyTable();
        fill({{1, "ccc", 0}, {1, "AAA", 0}, {1, "bbb", 0}});
        c.step(table);
        QStringList values;
        for (int row = 0; row < table.recordCount(); ++row)
            values.append(table.valueAt(row, 1).isNull() ? QStringLiteral("<null>") : table.valueAt(row, 1).toString());
        EXPECT_EQ(values, c.expected) << c.name;
        EXPECT_TRUE(table.locate(QStringLiteral("NAME"), QStringLiteral("bB"), LocateOption::CaseInsensitive | LocateOption::PartialKey))
            << c.name;
        EXPECT_EQ(table.fieldByName("NAME").asString(), "bbb") << c.name;
        table.setIndexFieldNames(QStringLiteral("NAME"));
        QStringList sorted = c.expected;
        sorted.removeAll(QStringLiteral("<null>"));
        std::sort(sorted.begin(), sorted.end());
        QStringList order;
        for (int row = 0; row < table.recordCount(); ++row)
            if (!table.valueAt(row, 1).isNull())
                order.append(table.valueAt(row, 1).toString());
        EXPECT_EQ(order, sorted) << c.name;
        table.setIndexFieldNames({});
    }
}

// Rows read into a copy of the table off the GUI thread move into the shown one: the columns change
// hands when the layouts match and the table is empty, else the rows are copied; either way the
// source ends empty and still usable.
TEST_F(MemTableTest, TakeRowsOfMovesARowsCopyAndLeavesItEmpty)
{
    const FieldDef id{QStringLiteral("ID"), FieldKind::Integer};
    const FieldDef name{QStringLiteral("NAME"), FieldKind::String, 50};
    const FieldDef price{QStringLiteral("PRICE"), FieldKind::Float};
    const struct
    {
        const char *name;
        QList<QVariantList> before;
        QList<FieldDef> fields;
        QList<QVariantList> rows;
        QList<qlonglong> expected;
    } cases[] = {
        {"same fields, empty", {}, {id, name, price}, {{7, "seven", 7.5}, {8, "eight", 8.5}}, {7, 8}},
        {"same fields, rows there", {{1, "one", 1.0}}, {id, name, price}, {{7, "seven", 7.5}, {8, "eight", 8.5}}, {1, 7, 8}},
        {"fields in another order", {}, {name, id, price}, {{"seven", 7, 7.5}, {"eight", 8, 8.5}}, {7, 8}},
    };
    for (const auto &c : cases) {
        table.emptyTable();
        fill(c.before);
        MemTable source;
        for (const FieldDef &field : c.fields)
            source.addField(field);
        source.open();
        for (const QVariantList &row : c.rows)
            source.appendRow(row);
        table.takeRowsOf(source);
        EXPECT_EQ(ids(), c.expected) << c.name;
        EXPECT_EQ(table.valueAt(table.recordCount() - 1, 1).toString(), QStringLiteral("eight")) << c.name;
        EXPECT_EQ(source.recordCount(), 0) << c.name;
        source.appendRow(c.rows.first());
        EXPECT_EQ(source.recordCount(), 1) << c.name;
        EXPECT_EQ(table.recordCount(), c.expected.size()) << c.name;
    }
}
