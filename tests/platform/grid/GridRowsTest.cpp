#include "platform/data/DataSetModel.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridGrouping.h"
#include "platform/grid/GroupingProxyModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

constexpr int kN = 0;
constexpr int kName = 1;
constexpr int kGroup = 2;

// How the user looks at the rows.
struct View
{
    const char *name;
    QString filter; // on N
    bool sorted;    // by NAME, descending
    bool grouped;   // by G
};

// A grid over N, NAME, G with five rows, its grouping in one window as the windows lay them out.
class GridRows : public ::testing::Test
{
protected:
    GridRows()
    {
        table.addField({QStringLiteral("N"), FieldKind::Integer});
        table.addField({QStringLiteral("NAME"), FieldKind::String, 20});
        table.addField({QStringLiteral("G"), FieldKind::String, 20});
        table.open();
        const std::tuple<int, const char *, const char *> rows[] = {
            {1, "d", "x"}, {2, "a", "y"}, {3, "c", "x"}, {4, "b", "y"}, {5, "e", "x"}};
        for (const auto &[n, name, group] : rows)
            table.appendRow({n, QString::fromLatin1(name), QString::fromLatin1(group)});
        grid = new DataGrid(&window);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setFilterRowVisible(true);
        grid->setDataSet(&table);
        grouping = new GridGrouping(*grid, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(&grouping->groupedRows());
        QObject::connect(grouping, &GridGrouping::changed, &window, [this] {
            grouping->groupedRows().setVisible(grouping->isGrouped());
            grid->setVisible(!grouping->isGrouped());
        });
        window.resize(500, 400);
        window.show();
    }

    void look(const View &view)
    {
        grid->setFilterText(kN, view.filter);
        if (view.sorted)
            grid->sortOnly(kName, true);
        if (view.grouped)
            grouping->addLevel(kGroup);
    }

    QAbstractItemView &shown() const
    {
        return grouping->isGrouped() ? static_cast<QAbstractItemView &>(grouping->groupedRows()) : *grid;
    }

    // Where the row of `name` shows in the view the user sees.
    QModelIndex shownIndex(const QString &name) const
    {
        const QModelIndex row = grid->dataModel().index(
            grid->dataModel().rowOfRecord(*table.findRow(QStringLiteral("NAME"), {name})), kName);
        return grouping->isGrouped() ? groupedIndex(row) : row;
    }

    QModelIndex groupedIndex(const QModelIndex &gridRow) const
    {
        const auto &groups = static_cast<const GroupingProxyModel &>(*grouping->groupedRows().model());
        return groups.mapFromSource(gridRow);
    }

    // Clicks `name`, then Ctrl+clicks `also`, as a user picks two rows.
    void pick(const QString &name, const QString &also)
    {
        QAbstractItemView &view = shown();
        const auto click = [&](const QString &target, Qt::KeyboardModifiers modifiers) {
            const QModelIndex index = shownIndex(target);
            ASSERT_TRUE(index.isValid()) << target.toStdString();
            view.scrollTo(index);
            QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, view.visualRect(index).center());
        };
        click(name, Qt::NoModifier);
        click(also, Qt::ControlModifier);
    }

    QList<int> numbers(const QList<int> &records) const
    {
        QList<int> result;
        for (const int record : records)
            result.append(table.valueAt(record, kN).toInt());
        std::sort(result.begin(), result.end());
        return result;
    }

    QList<int> storedNumbers() const
    {
        QList<int> result;
        for (int row = 0; row < table.storedRowCount(); ++row)
            result.append(table.storedValueAt(row, kN).toInt());
        return result;
    }

    QWidget window;
    MemTable table;
    DataGrid *grid = nullptr;
    GridGrouping *grouping = nullptr;
};

class GridRowsViews : public GridRows, public ::testing::WithParamInterface<View>
{
};

// The rows an action reaches are the rows picked, whatever filter, sort or grouping shows them;
// the whole list is every row in its own order; a list read whole and written back keeps them all.
TEST_P(GridRowsViews, ActionsReachThePickedRowsAndTheWholeListThroughAnyView)
{
    look(GetParam());
    QSignalSpy picked(grid, &DataGrid::currentRecordChanged);
    pick(QStringLiteral("c"), QStringLiteral("e"));

    EXPECT_EQ(numbers({grid->currentRecord()}), QList<int>{5});
    EXPECT_EQ(table.valueAt(table.recNo() - 1, kN).toInt(), 5) << "the data set's cursor follows";
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(numbers({picked.last().at(0).toInt()}), QList<int>{5});
    EXPECT_EQ(numbers(grid->selectedRecords()), (QList<int>{3, 5}));
    EXPECT_EQ(numbers(grid->chosenRecords()), (QList<int>{3, 5}));
    EXPECT_EQ(storedNumbers(), (QList<int>{1, 2, 3, 4, 5}));

    // Rebuilt from the whole list, as the lists that move rows do: nothing the view hid is lost.
    const int shownBefore = table.recordCount();
    QList<QVariantList> rows;
    for (int row = 0; row < table.storedRowCount(); ++row)
        rows.append({table.storedValueAt(row, kN), table.storedValueAt(row, kName), table.storedValueAt(row, kGroup)});
    table.emptyTable();
    for (const QVariantList &row : std::as_const(rows))
        table.appendRow(row);
    EXPECT_EQ(storedNumbers(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(table.recordCount(), shownBefore) << "the view still applies";

    // Picked again by the program, the row shows picked where the user looks.
    const int record = *table.findRow(QStringLiteral("NAME"), {QStringLiteral("c")});
    grid->setCurrentRecord(record);
    EXPECT_EQ(grid->currentRecord(), record);
    EXPECT_EQ(shown().currentIndex().row(), shownIndex(QStringLiteral("c")).row());
}

INSTANTIATE_TEST_SUITE_P(GridRowsCases, GridRowsViews,
                         ::testing::Values(View{"Plain", {}, false, false}, View{"Filtered", QStringLiteral("<> 2"), false, false},
                                           View{"Sorted", {}, true, false}, View{"Grouped", {}, false, true},
                                           View{"FilteredSortedGrouped", QStringLiteral("<> 4"), true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A row the filter hides is in no list of picked rows, and a grouped tree's group rows stand for none.
TEST_F(GridRows, GroupRowsAndHiddenRowsAreNeverPicked)
{
    look({"", QStringLiteral("<> 2"), false, true});
    QTreeView &tree = grouping->groupedRows();
    tree.selectAll();
    EXPECT_EQ(numbers(grid->selectedRecords()), (QList<int>{1, 3, 4, 5}));
    tree.setCurrentIndex(tree.model()->index(0, 0));
    EXPECT_EQ(grid->currentRecord(), -1) << "a group caption is no row";
}

// The grouped rows offer the grid's cell menu, as the grid does.
TEST_F(GridRows, TheGroupedRowsOfferTheCellMenu)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    look({"", {}, false, true});
    QSignalSpy menu(grid, &DataGrid::cellMenuRequested);
    QTreeView &tree = grouping->groupedRows();
    const QModelIndex row = shownIndex(QStringLiteral("c"));
    Q_EMIT tree.customContextMenuRequested(tree.visualRect(row).center());
    ASSERT_EQ(menu.size(), 1);
}

} // namespace
