/*
 * Turns the analysed ranges into text for people: a one-line label for a single range, and a tree
 * of routines, packages and their declarations. The tree is built in one pass over the ranges and
 * takes its labels from displayText. Both methods call complete() first, so that they work on the
 * finished analysis.
 */
#include "platform/editor/plsql/PlsqlAnalysis.h"

#include <algorithm>

namespace {

using K = BlockRuleKind;

QString firstLine(QStringView text)
{
    const qsizetype end = text.indexOf(u'\n');
    return (end < 0 ? text : text.left(end)).trimmed().toString();
}

} // namespace

QString PlsqlAnalysis::displayText(int range)
{
    complete();
    const TextRange &r = m_ranges[size_t(range)];
    // A block that is still open has no last token yet, so its label may draw on everything up to
    // the end of the tokens.
    const int last = r.isOpen() ? int(m_tokens.size()) - 1 : r.lastToken;
    // The words from the first token on, up to `count` significant ones or a stop word.
    const auto words = [this, &r, last](int count, BlockWord stop = BlockWord::Other) {
        QStringList parts;
        for (int t = r.firstToken; t <= last && parts.size() < count; ++t) {
            if (m_tokens[size_t(t)].kind == TokenKind::Comment)
                continue;
            if (stop != BlockWord::Other && isWord(t, stop))
                break;
            parts.append(textOf(t).toString());
        }
        return parts.join(u' ');
    };
    switch (r.rule->kind) {
    case K::CommentStart:
        return firstLine(textOf(r.firstToken)) + QStringLiteral("...");
    case K::UserRegion:
        return firstLine(textOf(r.firstToken));
    case K::Variable:
        return textOf(r.firstToken).toString();
    case K::ConstantStart:
        // "pi constant number" becomes "pi number".
        return words(3).remove(QStringLiteral(" constant"), Qt::CaseInsensitive);
    case K::PackageBody:
        return words(3);
    case K::FunctionStart:
        return words(1) + u' ' + routineName(range) + QStringLiteral(" ...");
    case K::OpenParenthesis:
        return QStringLiteral("( ... )");
    case K::TypeStart:
        return words(2);
    case K::DdlStart:
        return words(3) + QStringLiteral(" ...");
    case K::CursorStart:
        return words(100, BlockWord::Is) + QStringLiteral(" ...");
    default:
        return words(1) + QStringLiteral(" ...");
    }
}

std::vector<StructureNode> PlsqlAnalysis::structureTree()
{
    complete();
    // Each tree owner (routine or package body) gets a node; declarations go to the group of the
    // nearest enclosing owner.
    std::vector<StructureNode> roots;
    // Owners are remembered as child positions, not as pointers, because a push_back into a node
    // vector may move its nodes. An empty path marks a range that has no node of its own.
    std::vector<std::vector<size_t>> paths(m_ranges.size()); // a node's path of child positions
    const auto nodeAt = [&roots](const std::vector<size_t> &path) -> StructureNode & {
        StructureNode *node = &roots[path.front()];
        for (size_t p = 1; p < path.size(); ++p)
            node = &node->children[path[p]];
        return *node;
    };
    // Climbs the parents to the nearest one with a path, or gives -1 for the top level. A parent
    // has to come before its children in m_ranges, since its path is set only when the loop
    // reaches it.
    const auto ownerOf = [this, &paths](int range) {
        for (int p = m_ranges[size_t(range)].parent; p >= 0; p = m_ranges[size_t(p)].parent) {
            if (!paths[size_t(p)].empty())
                return p;
        }
        return -1;
    };
    const auto addTo = [&](int owner, StructureNode node) -> std::vector<size_t> {
        std::vector<StructureNode> &siblings = owner < 0 ? roots : nodeAt(paths[size_t(owner)]).children;
        std::vector<size_t> path = owner < 0 ? std::vector<size_t>{} : paths[size_t(owner)];
        // The size is read before the push, as it is the new node's position: a third child of the
        // owner at {0} gets the path {0, 2}.
        path.push_back(siblings.size());
        siblings.push_back(std::move(node));
        return path;
    };
    // `r` refers into m_ranges while displayText calls complete() again, so the loop relies on
    // that call leaving the ranges in place.
    for (const TextRange &r : m_ranges) {
        const K kind = r.rule->kind;
        const int owner = ownerOf(r.index);
        if (kind == K::FunctionStart || kind == K::PackageBody) {
            paths[size_t(r.index)] = addTo(owner, {displayText(r.index).remove(QStringLiteral(" ...")), r.index, {}});
            continue;
        }
        if (r.rule->group.isEmpty())
            continue;
        std::vector<StructureNode> &siblings = owner < 0 ? roots : nodeAt(paths[size_t(owner)]).children;
        // Range -1 marks a group node, so a routine whose label happens to equal the group's name
        // is not mistaken for one.
        auto group = std::find_if(siblings.begin(), siblings.end(),
                                  [&r](const StructureNode &n) { return n.range < 0 && n.text == r.rule->group; });
        if (group == siblings.end()) {
            siblings.push_back({r.rule->group, -1, {}});
            // The push may have moved the vector's storage, so the iterator is taken anew.
            group = siblings.end() - 1;
        }
        group->children.push_back({displayText(r.index), r.index, {}});
    }
    return roots;
}
