/*
 * Exercises the two lists behind a toolbar chooser, with no widgets involved. Captions move
 * between a sorted available list and a selected list whose order is the user's own. Separators
 * live only in the selected list, so taking one out discards it. The steps inside a test build on
 * each other, and the indexes refer to the lists as the previous step left them.
 */
#include "core/preferences/ToolbarLists.h"

#include <gtest/gtest.h>

namespace {

const QString S = QStringLiteral("Separator");

ToolbarLists sample()
{
    return ToolbarLists({QStringLiteral("Clear"), QStringLiteral("Print"), QStringLiteral("Save")},
                        {QStringLiteral("New"), S, QStringLiteral("Execute")});
}

TEST(ToolbarListsTest, ButtonsMoveBetweenListsAndSeparatorsNeverBecomeAvailable)
{
    ToolbarLists lists = sample();
    EXPECT_FALSE(lists.changed());
    // The indexes come unsorted, yet the captions arrive in list order, Clear before Save. They
    // follow the three entries already selected.
    lists.add({2, 0});
    EXPECT_EQ(lists.selected().mid(3), (QStringList{QStringLiteral("Clear"), QStringLiteral("Save")}));
    EXPECT_EQ(lists.available(), QStringList{QStringLiteral("Print")});
    EXPECT_TRUE(lists.changed());

    // Rows 1 and 0 are the separator and New. New goes back to the available list, while the
    // separator is dropped.
    lists.remove({1, 0});
    EXPECT_EQ(lists.selected().first(), QStringLiteral("Execute"));
    EXPECT_EQ(lists.available(), (QStringList{QStringLiteral("New"), QStringLiteral("Print")}))
        << "the available list stays sorted";

    lists.addSeparator();
    EXPECT_EQ(lists.selected().last(), S);
    lists.removeAll();
    EXPECT_TRUE(lists.selected().isEmpty());
    EXPECT_FALSE(lists.available().contains(S));
    lists.addAll();
    EXPECT_TRUE(lists.available().isEmpty());
}

TEST(ToolbarListsTest, DragAndDrop)
{
    using List = ToolbarLists::List;
    ToolbarLists lists = sample();
    // Below the last item of the other list: just before that last item.
    EXPECT_TRUE(lists.drop(List::Available, 1, List::Selected, -1));
    EXPECT_EQ(lists.selected(), (QStringList{QStringLiteral("New"), S, QStringLiteral("Print"), QStringLiteral("Execute")}));
    // Within one list: to the end.
    EXPECT_TRUE(lists.drop(List::Selected, 0, List::Selected, -1));
    EXPECT_EQ(lists.selected().last(), QStringLiteral("New"));
    // A separator dragged out disappears.
    EXPECT_TRUE(lists.drop(List::Selected, 0, List::Available, 0));
    // After the two drops the list reads Separator, Print, Execute, New, so row 0 was the
    // separator.
    EXPECT_FALSE(lists.selected().contains(S));
    EXPECT_FALSE(lists.available().contains(S));
    // The available list is kept sorted, so a drop within it has nothing to reorder and reports
    // false.
    EXPECT_FALSE(lists.drop(List::Available, 0, List::Available, 1));

    // Row 0 is now Print. It is dropped at place 0 but lands at 1, behind Clear.
    EXPECT_TRUE(lists.drop(List::Selected, 0, List::Available, 0));
    EXPECT_EQ(lists.available(), (QStringList{QStringLiteral("Clear"), QStringLiteral("Print"), QStringLiteral("Save")}))
        << "a button dragged back takes its sorted place";

    // An empty target has no last item to go in front of, so the dropped button simply becomes the
    // first.
    ToolbarLists empty({QStringLiteral("Save")}, {});
    EXPECT_TRUE(empty.drop(List::Available, 0, List::Selected, -1));
    EXPECT_EQ(empty.selected(), QStringList{QStringLiteral("Save")});
}

// One search: the selected rows, the text typed, and the row expected, or -1 when nothing matches.
struct SearchCase
{
    QList<qsizetype> selected;
    const char *text;
    qsizetype found;
};

TEST(ToolbarListsTest, SearchGoesOnAfterTheSelectionAndWrapsAround)
{
    // Two captions contain "exec" in another letter case, which lets the cases tell a step forward
    // from a wrap back to the top.
    const QStringList captions{QStringLiteral("Commit"), QStringLiteral("Execute"), QStringLiteral("Execute NonStop"),
                               QStringLiteral("Rollback")};
    const SearchCase cases[] = {
        {{}, "exec", 1},    // from the top without a selection
        {{1}, "exec", 2},   // after the selected item
        {{2}, "exec", 1},   // past the end, from the top again
        {{3}, "commit", 0}, // the last item selected: from the top
        {{0}, "none", -1},
    };
    for (const SearchCase &c : cases)
        EXPECT_EQ(ToolbarLists::search(captions, c.selected, QString::fromLatin1(c.text)), c.found) << c.text;
}

} // namespace
