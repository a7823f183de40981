/*
 * Turns the analysis of a source text into a tree of its declarations and answers questions about
 * the nodes. The fingerprint and the tree come from the same walk over the ranges, so they agree
 * on which declarations exist and what they are called. The Builder appends nodes in analysis
 * order and then lays the child lists out in one array. Sorting permutes that array only, so node
 * numbers stay fixed. Nodes refer to their declarations by range index, which the position
 * functions look up in the analysis they are given.
 */
#include "plsql/navigator/CodeNavigatorTree.h"

#include "core/objects/ObjectKinds.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"

#include <QHash>
#include <algorithm>

namespace {

using K = BlockRuleKind;

// The fingerprint's kind digits.
enum class DeclarationKind { Data = 1, Routine = 2, Type = 3, Cursor = 4 };

// The completed analysis read directly, without a completion check on every lookup.
class AnalysisView
{
public:
    // Holds references into the analysis, so a view must not outlive it or be kept across a new
    // analysis. The functions below make one for each call.
    explicit AnalysisView(PlsqlAnalysis &analysis)
        : ranges(analysis.ranges())
        , tokens(analysis.tokens())
        , text(analysis.text())
    {
    }

    // Gives an empty view for -1, so the name lookups can pass on a failed nextSignificant()
    // unchecked.
    QStringView tokenText(int token) const
    {
        return token < 0 ? QStringView() : tokens[size_t(token)].textIn(text);
    }

    // The significant token after `token`; -1 past the end.
    int nextSignificant(int token) const
    {
        for (size_t t = size_t(token) + 1; t < tokens.size(); ++t) {
            if (tokens[t].kind != TokenKind::Comment)
                return int(t);
        }
        return -1;
    }

    // Looks at the direct parent only, not at ranges further out.
    int parentOfRule(const TextRange &range, K kind) const
    {
        return range.parent >= 0 && ranges[size_t(range.parent)].rule->kind == kind ? range.parent : -1;
    }

    // A routine's name: the word after PROCEDURE or FUNCTION, the part after "owner." when there is one.
    QStringView routineName(const TextRange &range) const
    {
        // Reads one token past the name to find an owner. For "FUNCTION hr.pay" the name is first
        // "hr", then the dot leads on to "pay". If the text ends after the dot, the part before it
        // is used.
        const int name = nextSignificant(range.firstToken);
        const int dot = name < 0 ? -1 : nextSignificant(name);
        if (dot >= 0 && tokenText(dot) == u".") {
            if (const int afterDot = nextSignificant(dot); afterDot >= 0)
                return tokenText(afterDot);
        }
        return tokenText(name);
    }

    QStringView declarationName(const TextRange &range, DeclarationKind kind) const
    {
        // Variables and constants begin with their name, while types and cursors have a keyword
        // before it, so theirs is the second significant token.
        switch (kind) {
        case DeclarationKind::Data:
            return tokenText(range.firstToken);
        case DeclarationKind::Routine:
            return routineName(range);
        default:
            return tokenText(nextSignificant(range.firstToken));
        }
    }

    // The declaration ranges in analysis order, each with its kind; what the fingerprint and the tree
    // both walk.
    template<class Visit>
    void forEachDeclaration(Visit &&visit) const
    {
        for (const TextRange &range : ranges) {
            switch (range.rule->kind) {
            case K::Variable:
                if (parentOfRule(range, K::OpenParenthesis) >= 0)
                    break; // a parameter
                [[fallthrough]];
            case K::ConstantStart:
                visit(range, DeclarationKind::Data);
                break;
            // Covers procedures as well; Builder::add() tells them apart by the first token's
            // word.
            case K::FunctionStart:
                visit(range, DeclarationKind::Routine);
                break;
            case K::TypeStart:
                visit(range, DeclarationKind::Type);
                break;
            case K::CursorStart:
                visit(range, DeclarationKind::Cursor);
                break;
            default:
                break;
            }
        }
    }

    const std::vector<TextRange> &ranges;
    const std::vector<PlsqlToken> &tokens;
    const QString &text;
};

// Adds one declaration; index 12, a routine and the name "pay" give ";12;2;pay". The index must
// not be negative. An int has at most ten digits, which with the four other characters makes 14,
// so the 16 places suffice.
void appendFingerprint(QString &fingerprint, int index, DeclarationKind kind, QStringView name)
{
    // ";" index ";" kind ";" written back to front, then appended at once.
    char16_t head[16];
    int start = 16;
    head[--start] = u';';
    head[--start] = char16_t(u'0' + int(kind));
    head[--start] = u';';
    // Runs at least once, so index 0 still writes its digit.
    do {
        head[--start] = char16_t(u'0' + index % 10);
        index /= 10;
    } while (index > 0);
    head[--start] = u';';
    fingerprint.append(QStringView(head + start, 16 - start));
    fingerprint.append(name);
}

int imageOf(TObjectTypeWj kind)
{
    // Each image index is looked up on the first call and then kept for the life of the program.
    static const int procedure = GetObjectDefImageIndex(wjProcedure, oswjNormal);
    static const int function = GetObjectDefImageIndex(wjFunction, oswjNormal);
    static const int unknown = GetObjectDefImageIndex(wjUnknown, oswjNormal);
    static const int type = GetObjectDefImageIndex(wjType, oswjNormal);
    switch (kind) {
    case wjProcedure:
        return procedure;
    case wjFunction:
        return function;
    case wjType:
        return type;
    default:
        return unknown;
    }
}

} // namespace

bool HasCodeNavigatorKind(TObjectTypeWj kind)
{
    switch (kind) {
    case wjPackage:
    case wjPackage_Header:
    case wjPackage_Body:
    case wjType:
    case wjType_Header:
    case wjType_Body:
        return true;
    default:
        return false;
    }
}

// Fills a tree in two steps: add() for each declaration, then finish() once. Until finish() has
// run, nodes know only their parent and childrenOf() cannot be used. A routine has to be added
// before what it contains, because its node is found through m_routineOf, which holds -1 until
// then.
class CodeNavigatorTree::Builder
{
public:
    Builder(CodeNavigatorTree &tree, const AnalysisView &analysis)
        : m_tree(tree)
        , m_analysis(analysis)
        , m_routineOf(analysis.ranges.size(), -1)
        , m_groupOf(analysis.ranges.size(), -1)
    {
        m_tree.m_nodes.reserve(analysis.ranges.size() / 2);
    }

    void add(const TextRange &range, DeclarationKind kind)
    {
        const QStringView name = m_analysis.declarationName(range, kind);
        CodeNavigatorNode node;
        node.Caption = name.toString();
        node.Light = true;
        node.GotoPos = true;
        node.pRange = range.index;
        // Kept so that isStale() can later tell whether the declaration has moved.
        node.pRangeStartPos = range.startOffset;
        switch (kind) {
        case DeclarationKind::Data:
            node.declaration = true;
            node.ImageIndex = range.rule->kind == K::ConstantStart ? kConstantImage : kVariableImage;
            // groupFor() may append the group first, so a group's number is lower than those of
            // its members.
            append(std::move(node), groupFor(range));
            break;
        case DeclarationKind::Routine: {
            const BlockWord word = m_analysis.tokens[size_t(range.firstToken)].word;
            node.TypeWj = word == BlockWord::Procedure ? wjProcedure : word == BlockWord::Function ? wjFunction : wjUnknown;
            node.ImageIndex = imageOf(node.TypeWj);
            // Read now because the node is moved away on the next line.
            const bool routine = node.TypeWj != wjUnknown;
            // Routines become roots even when they are declared inside another routine.
            const int index = append(std::move(node), -1);
            if (routine)
                m_routineOf[size_t(range.index)] = index;
            break;
        }
        case DeclarationKind::Type:
            node.TypeWj = wjType;
            node.ImageIndex = imageOf(wjType);
            // Types hang directly under their routine, without a "Declaration" group. For a parent
            // that is no routine, m_routineOf holds -1 and the type becomes a root.
            append(std::move(node), range.parent < 0 ? -1 : m_routineOf[size_t(range.parent)]);
            break;
        case DeclarationKind::Cursor:
            node.TypeWj = wjCursor;
            append(std::move(node), groupFor(range));
            break;
        }
    }

    // Lays the children out by parent, in the order they were added, with the unit's own group first
    // among the roots.
    void finish()
    {
        // Counts the children, turns the counts into offsets and then fills the array. Take nodes
        // 0 and 2 as roots, with 1 and 3 under 0. There are 2 roots, node 0 has 2 children and
        // starts at 2, and the array becomes 0, 2, 1, 3.
        std::vector<CodeNavigatorNode> &nodes = m_tree.m_nodes;
        int roots = 0;
        for (const CodeNavigatorNode &n : nodes) {
            if (n.parent < 0)
                ++roots;
            else
                ++nodes[size_t(n.parent)].childCount;
        }
        int next = roots;
        for (CodeNavigatorNode &n : nodes) {
            n.firstChild = next;
            next += n.childCount;
            // Set back to zero because the filling loop below uses it as the write position and
            // counts it up again.
            n.childCount = 0;
        }
        // The roots take the front of the array. The count must be set before
        // mutableChildrenOf(-1) is called below.
        m_tree.m_rootCount = roots;
        m_tree.m_children.assign(size_t(next), -1);
        int root = 0;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const int parent = nodes[i].parent;
            if (parent < 0) {
                m_tree.m_children[size_t(root++)] = int(i);
            } else {
                CodeNavigatorNode &owner = nodes[size_t(parent)];
                m_tree.m_children[size_t(owner.firstChild + owner.childCount++)] = int(i);
            }
        }
        const std::span<int> rootNodes = m_tree.mutableChildrenOf(-1);
        // The unit's group is appended when its first member turns up, which may be after some
        // routines. The rotation brings it to the front and keeps the others in order: routine,
        // routine, group becomes group, routine, routine.
        const auto group = std::find_if(rootNodes.begin(), rootNodes.end(), [this](int n) { return m_tree.node(n).group; });
        if (group != rootNodes.end())
            std::rotate(rootNodes.begin(), group, group + 1);
    }

private:
    int append(CodeNavigatorNode node, int parent)
    {
        // Returns a number and not a reference, since later additions may move the nodes in
        // memory.
        const int index = int(m_tree.m_nodes.size());
        node.parent = parent;
        m_tree.m_nodes.push_back(std::move(node));
        return index;
    }

    // The "Declaration" group of a routine's own declarations, or the unit's.
    int groupFor(const TextRange &range)
    {
        // Groups are made on first use, so a routine without variables, constants or cursors of
        // its own gets none.
        const int routine = m_analysis.parentOfRule(range, K::FunctionStart);
        if (routine < 0) {
            if (m_unitGroup < 0)
                m_unitGroup = append(groupNode(-1), -1);
            return m_unitGroup;
        }
        // The reference stays valid across append(), which grows the node list but not m_groupOf.
        int &group = m_groupOf[size_t(routine)];
        if (group < 0)
            group = append(groupNode(routine), m_routineOf[size_t(routine)]);
        return group;
    }

    CodeNavigatorNode groupNode(int routineRange) const
    {
        CodeNavigatorNode node;
        node.Caption = QString::fromLatin1(kGroupCaption);
        node.group = true;
        node.ImageIndex = kGroupImage;
        node.GotoPos = true;
        // A routine's group shares the routine's range, so a click on it goes to the routine. The
        // unit's group gets -1, which means no position.
        node.pRange = routineRange;
        node.pRangeStartPos = routineRange < 0 ? 0 : m_analysis.ranges[size_t(routineRange)].startOffset;
        return node;
    }

    CodeNavigatorTree &m_tree;
    const AnalysisView &m_analysis;
    std::vector<int> m_routineOf; // by range: its routine node
    std::vector<int> m_groupOf;   // by routine range: its group node
    int m_unitGroup = -1;
};

QString CodeNavigatorTree::fingerprint(PlsqlAnalysis &analysis)
{
    const AnalysisView view(analysis);
    QString fingerprint;
    fingerprint.reserve(qsizetype(view.ranges.size()) * 8);
    // The range index is part of the fingerprint because nodes find their declaration by it: a new
    // range that shifts the later ones must lead to a rebuild even if every name stays the same.
    view.forEachDeclaration([&](const TextRange &range, DeclarationKind kind) {
        appendFingerprint(fingerprint, range.index, kind, view.declarationName(range, kind));
    });
    return fingerprint;
}

CodeNavigatorTree CodeNavigatorTree::build(PlsqlAnalysis &analysis)
{
    const AnalysisView view(analysis);
    CodeNavigatorTree tree;
    Builder builder(tree, view);
    view.forEachDeclaration([&](const TextRange &range, DeclarationKind kind) { builder.add(range, kind); });
    builder.finish();
    return tree;
}

// Puts the declaration on one line without comments or line breaks. The tokens x, NUMBER, ":",
// "=", 5 and ";" give "x NUMBER := 5;" when the colon and the equals sign touch in the source.
QString CodeNavigatorTree::GetTagStr(const CodeNavigatorNode &node, PlsqlAnalysis &analysis)
{
    const AnalysisView view(analysis);
    // The analysis may have changed since the tree was built and hold fewer ranges, so the index
    // is checked against the present count.
    if (!node.declaration || node.pRange < 0 || size_t(node.pRange) >= view.ranges.size())
        return {};
    const TextRange &range = view.ranges[size_t(node.pRange)];
    const std::vector<PlsqlToken> &tokens = view.tokens;
    QString hint = view.tokenText(range.firstToken).toString();
    // Cut to the tokens that exist. A lastToken of -1 leaves just the first token as the hint.
    const int last = std::min(range.lastToken, int(tokens.size()) - 1);
    int previous = range.firstToken;
    for (int t = range.firstToken + 1; t <= last; ++t) {
        if (tokens[size_t(t)].kind == TokenKind::Comment)
            continue;
        const QStringView text = view.tokenText(t);
        // The symbols of one operator (":=") are tokens of their own but stay together.
        const bool joined = tokens[size_t(previous)].end() == tokens[size_t(t)].start
                            && tokens[size_t(previous)].kind == TokenKind::Symbol && tokens[size_t(t)].kind == TokenKind::Symbol;
        if (text != u";" && !joined)
            hint += u' ';
        hint += text;
        // Set for significant tokens only, so a comment between two symbols keeps them from being
        // joined.
        previous = t;
    }
    return hint;
}

// The span points into m_children and is valid only while that array is not reassigned. Any
// negative parent means the root level.
std::span<const int> CodeNavigatorTree::childrenOf(int parent) const
{
    if (parent < 0)
        return {m_children.data(), size_t(m_rootCount)};
    const CodeNavigatorNode &owner = node(parent);
    return {m_children.data() + owner.firstChild, size_t(owner.childCount)};
}

// Reuses the lookup above and carries its offset over to the writable array.
std::span<int> CodeNavigatorTree::mutableChildrenOf(int parent)
{
    const std::span<const int> children = childrenOf(parent);
    return {m_children.data() + (children.data() - m_children.data()), children.size()};
}

void CodeNavigatorTree::sort(TCodeNavigatorSort order)
{
    if (order == cnsNone)
        return;
    const auto byCaption = [this, order](int a, int b) {
        // Compares character codes without a locale, so "Z" comes before "a".
        const int compared = node(a).Caption.compare(node(b).Caption, Qt::CaseSensitive);
        return order == cnsAsc ? compared < 0 : compared > 0;
    };
    // Sorts each sibling list by itself. The unit's group is sorted among the roots by its caption
    // and can lose its first place.
    for (int parent = -1; parent < int(m_nodes.size()); ++parent) {
        const std::span<int> children = mutableChildrenOf(parent);
        // Stable, so overloaded routines with the same caption keep their previous order, whether
        // ascending or descending.
        std::stable_sort(children.begin(), children.end(), byCaption);
    }
}

// Gives the nodes as a fully expanded tree shows them, each parent before its children. Lists go
// onto the stack reversed so that the first child comes off first: with roots 0 and 2 and with 1
// and 3 under 0, the result is 0, 1, 3, 2.
std::vector<int> CodeNavigatorTree::treeOrder() const
{
    std::vector<int> order;
    order.reserve(m_nodes.size());
    const std::span<const int> roots = childrenOf(-1);
    std::vector<int> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
        const int n = pending.back();
        pending.pop_back();
        order.push_back(n);
        const std::span<const int> children = childrenOf(n);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return order;
}

std::vector<bool> CodeNavigatorTree::visibleFor(const QString &searchText) const
{
    std::vector<bool> visible(m_nodes.size(), searchText.isEmpty());
    if (searchText.isEmpty())
        return visible;
    // Both sides are put in upper case, so the search ignores case.
    const QString wanted = searchText.toUpper();
    for (size_t n = 0; n < m_nodes.size(); ++n) {
        // A group's own caption is no declaration: "ra" must not match every "Declaration".
        if (m_nodes[n].group || !m_nodes[n].Caption.toUpper().contains(wanted))
            continue;
        // Shows the match and its ancestors, but not its children unless they match themselves. It
        // can stop at a visible node, because that node's ancestors were marked along with it.
        for (int shown = int(n); shown >= 0 && !visible[size_t(shown)]; shown = node(shown).parent)
            visible[size_t(shown)] = true;
    }
    return visible;
}

// Gives -1 for a node without a range and for an index the present analysis no longer has.
int CodeNavigatorTree::GetSelStartFromNode(const CodeNavigatorNode &node, PlsqlAnalysis &analysis)
{
    const std::vector<TextRange> &ranges = analysis.ranges();
    if (node.pRange < 0 || size_t(node.pRange) >= ranges.size())
        return -1;
    return ranges[size_t(node.pRange)].startOffset;
}

int CodeNavigatorTree::GetSelEndFromNode(const CodeNavigatorNode &node, PlsqlAnalysis &analysis)
{
    const std::vector<TextRange> &ranges = analysis.ranges();
    if (node.pRange < 0 || size_t(node.pRange) >= ranges.size())
        return -1;
    const TextRange &range = ranges[size_t(node.pRange)];
    if (range.lastToken < 0)
        return range.startOffset;
    // A range that reaches past the last token counts as open-ended, so any later position lies
    // inside it. Callers that need a real offset have to limit it to the text size.
    if (size_t(range.lastToken) >= analysis.tokens().size())
        return INT_MAX;
    return analysis.tokens()[size_t(range.lastToken)].end();
}

bool CodeNavigatorTree::isStale(const CodeNavigatorNode &node, PlsqlAnalysis &analysis)
{
    // A range that has disappeared gives -1, which differs from the stored start, so its node
    // counts as stale. A node without a range never does.
    return node.pRange >= 0 && GetSelStartFromNode(node, analysis) != node.pRangeStartPos;
}

int CodeNavigatorTree::nodeAtTextPos(PlsqlAnalysis &analysis, int textPos) const
{
    // Returns the first match and not the innermost one, so a routine whose range holds the
    // position comes before the declarations within it.
    for (const int n : treeOrder()) {
        const CodeNavigatorNode &candidate = node(n);
        if (candidate.group)
            continue;
        const int start = GetSelStartFromNode(candidate, analysis);
        // A token's end is the offset just after its last character, so a caret right behind the
        // declaration still belongs to it.
        if (start >= 0 && start <= textPos && GetSelEndFromNode(candidate, analysis) >= textPos)
            return n;
    }
    return -1;
}
