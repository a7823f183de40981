#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>
#include <climits>
#include <span>
#include <vector>

class PlsqlAnalysis;

// The order of the navigator's nodes: the analysis order, or by caption at every level.
enum TCodeNavigatorSort { cnsNone = 0, cnsAsc = 1, cnsDesc = 2 };

// Whether a program unit of the kind shows code navigators (packages and types, either part).
bool HasCodeNavigatorKind(TObjectTypeWj kind);

// One node of the code navigator: a declaration of the text, or a "Declaration" group of constants,
// variables and cursors.
struct CodeNavigatorNode
{
    QString Caption;
    TObjectTypeWj TypeWj = wjUnknown;
    int ImageIndex = -1;
    bool Light = false;
    bool GotoPos = false;
    bool group = false;
    bool declaration = false; // a constant or variable, whose hint is its text
    int pRange = -1;         // the range of the analysis; for a group its owning routine's, -1 at the top
    int pRangeStartPos = 0;  // where that range started when the tree was built
    int parent = -1;
    int firstChild = 0; // its children's place in the tree's child list
    int childCount = 0;
};

// The declarations of a PL/SQL text as the navigator shows them, built from the analysis' ranges, and
// the fingerprint that tells whether a new analysis changes them (range index, kind and name of each
// declaration). Headless: the panel shows it through CodeNavigatorModel.
class CodeNavigatorTree
{
public:
    static constexpr const char *kGroupCaption = "Declaration";
    static constexpr int kConstantImage = 14;
    static constexpr int kVariableImage = 16;
    static constexpr int kGroupImage = 0;

    // A constant's or variable's hint: its tokens with one blank between them, none before ";" and
    // none inside an operator. Empty for other nodes.
    static QString GetTagStr(const CodeNavigatorNode &node, PlsqlAnalysis &analysis);
    // ";" index ";" kind ";" name of every declaration: a rebuild is due when it changes.
    static QString fingerprint(PlsqlAnalysis &analysis);
    // The tree of the analysis, in analysis order with the unit's "Declaration" group first.
    static CodeNavigatorTree build(PlsqlAnalysis &analysis);

    const std::vector<CodeNavigatorNode> &nodes() const { return m_nodes; }
    const CodeNavigatorNode &node(int index) const { return m_nodes[size_t(index)]; }
    std::span<const int> roots() const { return childrenOf(-1); }
    std::span<const int> childrenOf(int parent) const;
    bool isEmpty() const { return m_nodes.empty(); }

    // Orders every level by caption (character codes, letter case counting); cnsNone leaves the order
    // as it is (a fresh build has the analysis order).
    void sort(TCodeNavigatorSort order);
    // Nodes in tree order (depth first), as the navigator walks them.
    std::vector<int> treeOrder() const;

    // Which nodes a search text leaves visible: the declarations whose caption holds it in any letter
    // case, with their ancestors. All are visible for an empty text.
    std::vector<bool> visibleFor(const QString &searchText) const;

    // Where the declaration starts now (-1 without range) and where it ends (INT_MAX when its last
    // token lies beyond the analysis, its start while it is not closed).
    static int GetSelStartFromNode(const CodeNavigatorNode &node, PlsqlAnalysis &analysis);
    static int GetSelEndFromNode(const CodeNavigatorNode &node, PlsqlAnalysis &analysis);
    // Whether the analysis moved the node's declaration since the build.
    static bool isStale(const CodeNavigatorNode &node, PlsqlAnalysis &analysis);
    // The first declaration node in tree order that holds the text position; -1 when none does.
    int nodeAtTextPos(PlsqlAnalysis &analysis, int textPos) const;

private:
    class Builder;

    std::span<int> mutableChildrenOf(int parent);

    std::vector<CodeNavigatorNode> m_nodes;
    // Every node's children one after another, the roots first (m_rootCount of them).
    std::vector<int> m_children;
    int m_rootCount = 0;
};
