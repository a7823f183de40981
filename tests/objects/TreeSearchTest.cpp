#include "objects/browser/ObjectTreeModel.h"
#include "objects/browser/TreeSearch.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

NodeSpec folder(const char *caption)
{
    NodeSpec spec;
    spec.kind = wjTables;
    spec.caption = caption;
    return spec;
}

class TreeSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tables: EMPLOYEES, EMP_HIST; Views: EMP_DETAILS_VIEW (collapsed); Sequences.
        model.appendChildren(model.root(), {folder("Tables"), folder("Views"), folder("Sequences")});
        tables = model.root()->children[0].get();
        views = model.root()->children[1].get();
        model.appendChildren(tables, {folder("EMPLOYEES"), folder("EMP_HIST")});
        model.appendChildren(views, {folder("EMP_DETAILS_VIEW")});
        expanded.insert(tables);
    }

    QString find(const ObjectNode *start, const QString &text, bool caseSensitive = false) const
    {
        const ObjectNode *found = FindNextVisibleNode(model, start, text, caseSensitive,
                                                      [this](const ObjectNode *node) { return expanded.contains(node); });
        return found ? found->data.Caption : QStringLiteral("(beep)");
    }

    ObjectTreeModel model;
    ObjectNode *tables = nullptr;
    ObjectNode *views = nullptr;
    QSet<const ObjectNode *> expanded;
};

TEST_F(TreeSearchTest, FindsTheNextVisibleNodeAndWraps)
{
    const ObjectNode *employees = tables->children[0].get();
    const ObjectNode *hist = tables->children[1].get();
    EXPECT_EQ(find(nullptr, "EMP"), "EMPLOYEES");
    EXPECT_EQ(find(employees, "EMP"), "EMP_HIST");
    // From the last match the search wraps; the collapsed folder's view is never found.
    EXPECT_EQ(find(hist, "EMP"), "EMPLOYEES");
    expanded.insert(views);
    EXPECT_EQ(find(hist, "EMP"), "EMP_DETAILS_VIEW");

    EXPECT_EQ(find(model.root()->children[2].get(), "tables"), "Tables");
    EXPECT_EQ(find(nullptr, "tables", true), "(beep)");
    // Starting at the first node, a match only there beeps.
    EXPECT_EQ(find(model.root()->children[0].get(), "TABLES"), "(beep)");
    EXPECT_EQ(find(employees, ""), "(beep)");
}

} // namespace
