#include "objects/browser/ObjectTreeModel.h"

#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>

namespace {

NodeSpec node(TObjectTypeWj kind, const char *caption)
{
    NodeSpec spec;
    spec.kind = kind;
    spec.caption = QString::fromLatin1(caption);
    return spec;
}

// A drag carries node numbers: they come back as nodes in the order they were dragged, and a node
// removed since, or a damaged number, is left out.
TEST(DraggedNodes, AreTheDraggedNodesInDragOrderWithoutTheGoneOnes)
{
    ObjectTreeModel model;
    model.appendChildren(model.root(), {node(wjProcedures, "Procedures")});
    ObjectNode *procedures = model.root()->children[0].get();
    model.appendChildren(procedures, {node(wjProcedure, "A"), node(wjProcedure, "B"), node(wjProcedure, "C")});
    const QModelIndex folder = model.indexOf(procedures);
    const std::unique_ptr<QMimeData> mime(
        model.mimeData({model.index(2, 0, folder), model.index(0, 0, folder), model.index(1, 0, folder)}));

    const auto captions = [&](const QMimeData &data) {
        QStringList list;
        for (const ObjectNode *n : model.draggedNodes(data))
            list << n->data.Caption;
        return list;
    };
    EXPECT_EQ(captions(*mime), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    model.removeChild(procedures, 0);
    EXPECT_EQ(captions(*mime), (QStringList{QStringLiteral("C"), QStringLiteral("B")}));

    QMimeData damaged;
    damaged.setData(kObjectNodesMimeType, "x,,99999");
    EXPECT_TRUE(captions(damaged).isEmpty());
}

} // namespace
