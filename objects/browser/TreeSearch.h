#pragma once

#include <QString>
#include <functional>

struct ObjectNode;
class ObjectTreeModel;

// The search box's search: the next visible node (all its ancestors expanded) after `start` in tree order
// whose caption contains the text, wrapping to the nodes before `start` unless `start` is the first node.
// Without "case sensitive" the caption and the text compare in upper case. No start searches from the first
// node; an empty text finds nothing.
ObjectNode *FindNextVisibleNode(const ObjectTreeModel &model, const ObjectNode *start, const QString &text,
                                bool caseSensitive, const std::function<bool(const ObjectNode *)> &isExpanded);
