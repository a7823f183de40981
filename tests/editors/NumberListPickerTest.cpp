#include "editors/scheduler/TFrmList.h"
#include "tests/support/GuiTest.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct PickerCase
{
    const char *what;
    const char *value;
    int start;
    int finish;
    bool leadingZero;
    const char *shownTicked;      // the ticked items as the dialog shows them, before the user acts
    const char *clicks;           // items the user then clicks (toggles), by their text
    const char *button;           // "btnOK", "btnCancel" or "close"
    bool result;
    const char *valueAfter;
};

const PickerCase kCases[] = {
    {"hours padded both ways in", "5,17", 0, 23, true, "05, 17", "", "btnOK", true, "05, 17"},
    {"a part that is padded is matched by its number", "05", 1, 31, false, "5", "", "btnOK", true, "5"},
    {"blanks separate like commas", "1 2,,3", 1, 31, false, "1, 2, 3", "", "btnOK", true, "1, 2, 3"},
    {"numbers out of range and words are dropped", "0, 7, 32, x, -1, 7", 1, 31, false, "7", "", "btnOK", true, "7"},
    {"the ticks come back in list order", "59,0", 0, 59, true, "00, 59", "30", "btnOK", true, "00, 30, 59"},
    {"unticking everything gives an empty list", "4", 1, 53, false, "4", "4", "btnOK", true, ""},
    {"Cancel leaves the value", "5,17", 0, 23, true, "05, 17", "06", "btnCancel", false, "5,17"},
    {"closing the window is Cancel", "5", 0, 23, true, "05", "06", "close", false, "5"},
    {"a year day padded to three digits", "1, 366", 1, 366, true, "001, 366", "", "btnOK", true, "001, 366"},
    {"no items when the range is empty", "1", 5, 4, false, "", "", "btnOK", true, ""},
};

QStringList tickedOf(const QListWidget &list)
{
    QStringList ticked;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->checkState() == Qt::Checked)
            ticked.append(list.item(row)->text());
    return ticked;
}

class NumberListPickerTest : public ::testing::TestWithParam<PickerCase>
{
};

TEST_P(NumberListPickerTest, TicksTheListAndGivesItBack)
{
    const PickerCase &c = GetParam();
    QString value = QString::fromLatin1(c.value);
    QStringList shown;
    int itemCount = -1;
    GuiTest::whenShown<TFrmList>([&](TFrmList *dialog) {
        QListWidget &list = dialog->list();
        itemCount = list.count();
        shown = tickedOf(list);
        for (const QString &text : QString::fromLatin1(c.clicks).split(u',', Qt::SkipEmptyParts)) {
            const QList<QListWidgetItem *> found = list.findItems(text.trimmed(), Qt::MatchExactly);
            if (found.size() != 1) {
                ADD_FAILURE() << "no item " << qPrintable(text);
                continue;
            }
            list.scrollToItem(found.first());
            const QRect box = list.visualItemRect(found.first());
            // The check indicator sits at the item's left edge.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
        }
        if (QString::fromLatin1(c.button) == u"close")
            dialog->close();
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(c.button)), Qt::LeftButton);
    });
    EXPECT_EQ(ShowFrmListDigInterval(value, c.start, c.finish, c.leadingZero), c.result) << c.what;
    EXPECT_EQ(shown.join(QStringLiteral(", ")), QString::fromLatin1(c.shownTicked)) << c.what;
    EXPECT_EQ(value, QString::fromLatin1(c.valueAfter)) << c.what;
    EXPECT_EQ(itemCount, std::max(c.finish - c.start + 1, 0)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberListPickerTest, ::testing::ValuesIn(kCases));

} // namespace
