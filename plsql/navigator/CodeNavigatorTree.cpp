#include "plsql/navigator/CodeNavigatorTree.h"

#include "core/objects/ObjectKinds.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"

#include <QHash>
#include <algorithm>

namespace {

using K = BlockRuleKind;

// The fingerprint's kind digits.
enum class DeclarationKind { Data = 1, Routine = 2, Type = 3, Cursor = 4 };

bool isComment(PlsqlAnalysis &analysis, int token)
{
    return analysis.tokens()[size_t(token)].kind == TokenKind::Comment;
}

// The significant token after `token`; -1 past the end.
int nextSignificantToken(PlsqlAnalysis &analysis, int token)
{
    const int count = int(analysis.tokens().size());
    for (int t = token + 1; t < count; ++t) {
        if (!isComment(analysis, t))
            return t;
    }
    return -1;
}

QString tokenString(PlsqlAnalysis &analysis, int token)
{
    return token < 0 ? QString() : analysis.tokenText(token).toString();
}

// A routine's name: the word after PROCEDURE or FUNCTION, the part after "owner." when there is one.
QString routineName(PlsqlAnalysis &analysis, const TextRange &range)
{
    const int name = nextSignificantToken(analysis, range.firstToken);
    const int dot = name < 0 ? -1 : nextSignificantToken(analysis, name);
    if (dot >= 0 && analysis.tokenText(dot) == u".") {
        if (const int afterDot = nextSignificantToken(analysis, dot); afterDot >= 0)
            return tokenString(analysis, afterDot);
    }
    return tokenString(analysis, name);
}

// A declaration's text as its hint shows it: the tokens with one blank between them, none before ";"
// and none inside an operator.
QString declarationHint(PlsqlAnalysis &analysis, const TextRange &range)
{
    const std::vector<PlsqlToken> &tokens = analysis.tokens();
    QString hint = tokenString(analysis, range.firstToken);
    const int last = std::min(range.lastToken, int(tokens.size()) - 1);
    int previous = range.firstToken;
    for (int t = range.firstToken + 1; t <= last; ++t) {
        if (isComment(analysis, t))
            continue;
        const QStringView text = analysis.tokenText(t);
        // The symbols of one operator (":=") are tokens of their own but stay together.
        const bool joined = tokens[size_t(previous)].end() == tokens[size_t(t)].start
                            && tokens[size_t(previous)].kind == TokenKind::Symbol && tokens[size_t(t)].kind == TokenKind::Symbol;
        if (text != u";" && !joined)
            hint += u' ';
        hint += text;
        previous = t;
    }
    return hint;
}

int parentRule(PlsqlAnalysis &analysis, const TextRange &range, K kind)
{
    if (range.parent < 0)
        return -1;
    return analysis.ranges()[size_t(range.parent)].rule->kind == kind ? range.parent : -1;
}

void appendFingerprint(QString &fingerprint, int index, DeclarationKind kind, QStringView name)
{
    fingerprint += u';';
    fingerprint += QString::number(index);
    fingerprint += u';';
    fingerprint += QChar(u'0' + int(kind));
    fingerprint += u';';
    fingerprint += name;
}

// The declaration ranges in analysis order, each with its kind; what the fingerprint and the tree
// both walk.
template<class Visit>
void forEachDeclaration(PlsqlAnalysis &analysis, Visit &&visit)
{
    const std::vector<TextRange> &ranges = analysis.ranges();
    for (const TextRange &range : ranges) {
        switch (range.rule->kind) {
        case K::Variable:
            if (parentRule(analysis, range, K::OpenParenthesis) >= 0)
                break; // a parameter
            [[fallthrough]];
        case K::ConstantStart:
            visit(range, DeclarationKind::Data);
            break;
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

QString declarationName(PlsqlAnalysis &analysis, const TextRange &range, DeclarationKind kind)
{
    switch (kind) {
    case DeclarationKind::Data:
        return tokenString(analysis, range.firstToken);
    case DeclarationKind::Routine:
        return routineName(analysis, range);
    default:
        return tokenString(analysis, nextSignificantToken(analysis, range.firstToken));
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

class CodeNavigatorTree::Builder
{
public:
    Builder(CodeNavigatorTree &tree, PlsqlAnalysis &analysis) : m_tree(tree), m_analysis(analysis) {}

    void add(const TextRange &range, DeclarationKind kind, QString name)
    {
        appendFingerprint(m_tree.m_fingerprint, range.index, kind, name);
        CodeNavigatorNode node;
        node.Caption = std::move(name);
        node.Light = true;
        node.GotoPos = true;
        node.pRange = range.index;
        node.pRangeStartPos = range.startOffset;
        switch (kind) {
        case DeclarationKind::Data: {
            const bool constant = range.rule->kind == K::ConstantStart;
            node.ImageIndex = constant ? kConstantImage : kVariableImage;
            node.sHint = declarationHint(m_analysis, range);
            append(std::move(node), groupFor(range));
            break;
        }
        case DeclarationKind::Routine: {
            const PlsqlToken &first = m_analysis.tokens()[size_t(range.firstToken)];
            node.TypeWj = first.word == BlockWord::Procedure ? wjProcedure
                          : first.word == BlockWord::Function ? wjFunction
                                                              : wjUnknown;
            node.ImageIndex = GetObjectDefImageIndex(node.TypeWj, oswjNormal);
            const int index = append(std::move(node), -1);
            if (m_tree.node(index).TypeWj != wjUnknown)
                m_routineOf.insert(range.index, index);
            break;
        }
        case DeclarationKind::Type:
            node.TypeWj = wjType;
            node.ImageIndex = GetObjectDefImageIndex(wjType, oswjNormal);
            append(std::move(node), range.parent < 0 ? -1 : m_routineOf.value(range.parent, -1));
            break;
        case DeclarationKind::Cursor:
            node.TypeWj = wjCursor;
            append(std::move(node), groupFor(range));
            break;
        }
    }

    // The unit's own group goes first among the roots.
    void finish()
    {
        std::vector<int> &roots = m_tree.m_roots;
        const auto group = std::find_if(roots.begin(), roots.end(), [this](int n) { return m_tree.node(n).group; });
        if (group != roots.end())
            std::rotate(roots.begin(), group, group + 1);
    }

private:
    int append(CodeNavigatorNode node, int parent)
    {
        const int index = int(m_tree.m_nodes.size());
        node.parent = parent;
        m_tree.m_nodes.push_back(std::move(node));
        (parent < 0 ? m_tree.m_roots : m_tree.m_nodes[size_t(parent)].children).push_back(index);
        return index;
    }

    // The "Declaration" group of a routine's own declarations, or the unit's.
    int groupFor(const TextRange &range)
    {
        const int routine = parentRule(m_analysis, range, K::FunctionStart);
        if (routine < 0) {
            if (m_unitGroup < 0)
                m_unitGroup = append(groupNode(-1), -1);
            return m_unitGroup;
        }
        if (const auto found = m_groupOf.constFind(routine); found != m_groupOf.cend())
            return *found;
        const int group = append(groupNode(routine), m_routineOf.value(routine, -1));
        m_groupOf.insert(routine, group);
        return group;
    }

    CodeNavigatorNode groupNode(int routineRange)
    {
        CodeNavigatorNode node;
        node.Caption = QString::fromLatin1(kGroupCaption);
        node.group = true;
        node.ImageIndex = kGroupImage;
        node.GotoPos = true;
        node.pRange = routineRange;
        node.pRangeStartPos = routineRange < 0 ? 0 : m_analysis.ranges()[size_t(routineRange)].startOffset;
        return node;
    }

    CodeNavigatorTree &m_tree;
    PlsqlAnalysis &m_analysis;
    QHash<int, int> m_routineOf; // routine range -> its node
    QHash<int, int> m_groupOf;   // routine range -> its group node
    int m_unitGroup = -1;
};

QString CodeNavigatorTree::fingerprint(PlsqlAnalysis &analysis)
{
    QString fingerprint;
    forEachDeclaration(analysis, [&](const TextRange &range, DeclarationKind kind) {
        if (kind == DeclarationKind::Data)
            appendFingerprint(fingerprint, range.index, kind, analysis.tokenText(range.firstToken));
        else
            appendFingerprint(fingerprint, range.index, kind, declarationName(analysis, range, kind));
    });
    return fingerprint;
}

CodeNavigatorTree CodeNavigatorTree::build(PlsqlAnalysis &analysis)
{
    CodeNavigatorTree tree;
    Builder builder(tree, analysis);
    forEachDeclaration(analysis, [&](const TextRange &range, DeclarationKind kind) {
        builder.add(range, kind, declarationName(analysis, range, kind));
    });
    builder.finish();
    return tree;
}

void CodeNavigatorTree::sort(TCodeNavigatorSort order)
{
    if (order == cnsNone)
        return;
    const auto byCaption = [this, order](int a, int b) {
        const int compared = node(a).Caption.compare(node(b).Caption, Qt::CaseSensitive);
        return order == cnsAsc ? compared < 0 : compared > 0;
    };
    std::stable_sort(m_roots.begin(), m_roots.end(), byCaption);
    for (CodeNavigatorNode &n : m_nodes)
        std::stable_sort(n.children.begin(), n.children.end(), byCaption);
}

std::vector<int> CodeNavigatorTree::treeOrder() const
{
    std::vector<int> order;
    order.reserve(m_nodes.size());
    std::vector<int> pending(m_roots.rbegin(), m_roots.rend());
    while (!pending.empty()) {
        const int n = pending.back();
        pending.pop_back();
        order.push_back(n);
        const std::vector<int> &children = node(n).children;
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return order;
}

std::vector<bool> CodeNavigatorTree::visibleFor(const QString &searchText) const
{
    std::vector<bool> visible(m_nodes.size(), searchText.isEmpty());
    if (searchText.isEmpty())
        return visible;
    const QString wanted = searchText.toUpper();
    for (size_t n = 0; n < m_nodes.size(); ++n) {
        // A group's own caption is no declaration: "ra" must not match every "Declaration".
        if (m_nodes[n].group || !m_nodes[n].Caption.toUpper().contains(wanted))
            continue;
        for (int shown = int(n); shown >= 0 && !visible[size_t(shown)]; shown = node(shown).parent)
            visible[size_t(shown)] = true;
    }
    return visible;
}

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
    if (size_t(range.lastToken) >= analysis.tokens().size())
        return INT_MAX;
    return analysis.tokens()[size_t(range.lastToken)].end();
}

bool CodeNavigatorTree::isStale(const CodeNavigatorNode &node, PlsqlAnalysis &analysis)
{
    return node.pRange >= 0 && GetSelStartFromNode(node, analysis) != node.pRangeStartPos;
}

int CodeNavigatorTree::nodeAtTextPos(PlsqlAnalysis &analysis, int textPos) const
{
    for (const int n : treeOrder()) {
        const CodeNavigatorNode &candidate = node(n);
        if (candidate.group)
            continue;
        const int start = GetSelStartFromNode(candidate, analysis);
        if (start >= 0 && start <= textPos && GetSelEndFromNode(candidate, analysis) >= textPos)
            return n;
    }
    return -1;
}
