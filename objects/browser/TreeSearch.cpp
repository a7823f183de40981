#include "objects/browser/TreeSearch.h"

#include "objects/browser/ObjectTreeModel.h"

#include <QList>

namespace {

bool isVisible(const ObjectTreeModel &model, const ObjectNode *node,
               const std::function<bool(const ObjectNode *)> &isExpanded)
{
    for (const ObjectNode *parent = node->parent; parent && parent != model.root(); parent = parent->parent) {
        if (!isExpanded(parent))
            return false;
    }
    return true;
}

} // namespace

ObjectNode *FindNextVisibleNode(const ObjectTreeModel &model, const ObjectNode *start, const QString &text,
                                bool caseSensitive, const std::function<bool(const ObjectNode *)> &isExpanded)
{
    QList<ObjectNode *> nodes;
    model.forEach([&nodes](ObjectNode *node) { nodes.append(node); });
    if (nodes.isEmpty() || text.isEmpty())
        return nullptr;
    const QString wanted = caseSensitive ? text : text.toUpper();
    const auto matches = [&](const ObjectNode *node) {
        const QString caption = caseSensitive ? node->data.Caption : node->data.Caption.toUpper();
        return isVisible(model, node, isExpanded) && caption.contains(wanted);
    };
    const qsizetype startAt = start ? std::max<qsizetype>(nodes.indexOf(const_cast<ObjectNode *>(start)), 0) : 0;
    for (qsizetype i = startAt + 1; i < nodes.size(); ++i) {
        if (matches(nodes[i]))
            return nodes[i];
    }
    for (qsizetype i = 0; i < startAt; ++i) {
        if (matches(nodes[i]))
            return nodes[i];
    }
    return nullptr;
}
