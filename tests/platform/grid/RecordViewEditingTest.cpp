#include "platform/data/MemTable.h"
#include "platform/grid/RecordView.h"
#include "platform/grid/RecordViewModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An editor's one-record table in a row view: two categories, a check box, a keyed list, a spin
// box from 0, a date, a read-only text and a field no category shows.
class RecordViewEditingTest : public ::testing::Test
{
protected:
    RecordViewEditingTest()
    {
        table.addField({QStringLiteral("NAME"), FieldKind::String, 30});
        table.addField({QStringLiteral("ENABLED"), FieldKind::String, 5});
        table.addField({QStringLiteral("FREQ"), FieldKind::String, 10});
        table.addField({QStringLiteral("N"), FieldKind::Integer});
        table.addField({QStringLiteral("START"), FieldKind::DateTime});
        table.addField({QStringLiteral("HIDDEN"), FieldKind::String, 10});
        table.open();
        table.appendRow({QStringLiteral("W1"), QStringLiteral("TRUE"), QStringLiteral("DAILY"), 3,
                         QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QStringLiteral("x")});
        table.first();
        table.field(0).setReadOnly(true);
        view.setDataSet(&table);
        view.setCategories({{QStringLiteral("Basic info"), {QStringLiteral("NAME"), QStringLiteral("ENABLED")}},
                            {QStringLiteral("Schedule info"), {QStringLiteral("FREQ"), QStringLiteral("N"), QStringLiteral("START")}}});
        view.setEditable(true);
        view.setLabelWidth(132);
        view.cellKinds().setCheckBox(1, CheckBoxValues::trueFalse());
        view.cellKinds().setPickList(2, PickList{{QStringLiteral("Daily"), QStringLiteral("Hourly")},
                                                 {QStringLiteral("DAILY"), QStringLiteral("HOURLY")}});
        view.setSpinField(3, 0);
        view.resize(500, 400);
        view.show();
        QApplication::processEvents();
    }

    QTableView &lines() { return view.table(); }

    void click(int field, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect cell = lines().visualRect(view.indexOfField(field));
        QTest::mouseClick(lines().viewport(), Qt::LeftButton, modifiers, QPoint(cell.left() + 8, cell.center().y()));
    }

    // Opens the line's editor as a user does (F2) and returns it.
    template<class Editor>
    Editor *openEditor(int field)
    {
        lines().setCurrentIndex(view.indexOfField(field));
        QTest::keyClick(&lines(), Qt::Key_F2);
        return lines().viewport()->findChild<Editor *>();
    }

    // Moving to another line commits the open editor.
    void commit()
    {
        lines().setCurrentIndex(view.indexOfField(0));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MemTable table;
    RecordView view;
};

TEST_F(RecordViewEditingTest, CategoriesTitleTheirFieldsAndFold)
{
    QAbstractItemModelTester tester(&view.recordModel());
    const RecordViewModel &model = view.recordModel();
    ASSERT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("Basic info"));
    EXPECT_TRUE(model.headerData(0, Qt::Vertical, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.headerData(3, Qt::Vertical).toString(), QStringLiteral("Schedule info"));
    EXPECT_EQ(view.shownFields(), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(model.index(0, 0).flags() & Qt::ItemIsEditable);
    EXPECT_EQ(lines().verticalHeader()->width(), 132);

    // A click on a title folds its category and a second unfolds it.
    const int titleY = lines().verticalHeader()->sectionViewportPosition(3) + 4;
    QTest::mouseClick(lines().verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(8, titleY));
    EXPECT_FALSE(view.isCategoryExpanded(1));
    EXPECT_EQ(view.shownFields(), (QList<int>{0, 1}));
    QTest::mouseClick(lines().verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(8, titleY));
    EXPECT_EQ(view.shownFields(), (QList<int>{0, 1, 2, 3, 4}));
}

TEST_F(RecordViewEditingTest, CellsAreEditedByTheirKinds)
{
    // The check box toggles between its two values and posts.
    click(1);
    EXPECT_EQ(table.value(1).toString(), QStringLiteral("FALSE"));
    EXPECT_FALSE(table.isEditing());
    click(1);
    EXPECT_EQ(table.value(1).toString(), QStringLiteral("TRUE"));

    // The keyed list shows its items and stores the key.
    EXPECT_EQ(view.indexOfField(2).data().toString(), QStringLiteral("DAILY"));
    auto *list = openEditor<QComboBox>(2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), QStringLiteral("Daily"));
    list->setCurrentIndex(1);
    commit();
    EXPECT_EQ(table.value(2).toString(), QStringLiteral("HOURLY"));

    // The spin box goes no lower than its minimum.
    auto *spin = openEditor<QSpinBox>(3);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 0);
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("-7"));
    commit();
    EXPECT_EQ(table.value(3).toInt(), 7);

    // A date is edited as a date and time.
    auto *date = openEditor<QDateTimeEdit>(4);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->dateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    date->setDateTime(QDateTime(QDate(2027, 5, 6), QTime(7, 8, 9)));
    commit();
    EXPECT_EQ(table.value(4).toDateTime(), QDateTime(QDate(2027, 5, 6), QTime(7, 8, 9)));

    // Delete empties an editable value, not a read-only one.
    lines().setCurrentIndex(view.indexOfField(4));
    QTest::keyClick(&lines(), Qt::Key_Delete);
    EXPECT_TRUE(table.value(4).isNull());
    lines().setCurrentIndex(view.indexOfField(0));
    QTest::keyClick(&lines(), Qt::Key_Delete);
    EXPECT_EQ(table.value(0).toString(), QStringLiteral("W1"));
    EXPECT_FALSE(table.isEditing());
}

} // namespace
