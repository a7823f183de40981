#include "sqlwindows/valueeditor/SyntaxTreePanel.h"

#include "platform/editor/SyntaxEditor.h"

#include <QHeaderView>

namespace {

constexpr int kRefreshDelayMs = 300;
constexpr int kOffsetRole = Qt::UserRole + 1;
constexpr qsizetype kBlockCaptionLength = 60;

} // namespace

SyntaxTreePanel::SyntaxTreePanel(SyntaxEditor &editor, Kind kind, QWidget *parent)
    : QTreeWidget(parent)
    , m_editor(editor)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("SyntaxTree"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    m_delay.setSingleShot(true);
    m_delay.setInterval(kRefreshDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &SyntaxTreePanel::refresh);
    connect(&m_editor, &QsciScintilla::textChanged, &m_delay, qOverload<>(&QTimer::start));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { goTo(item); });
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { goTo(item); });
}

void SyntaxTreePanel::setKind(Kind kind)
{
    m_kind = kind;
    refresh();
}

void SyntaxTreePanel::refresh()
{
    m_delay.stop();
    const QString text = m_editor.text();
    QList<TextStructureNode> nodes;
    switch (m_kind) {
    case Kind::Xml: nodes = MarkupStructure(text, false); break;
    case Kind::Html: nodes = MarkupStructure(text, true); break;
    case Kind::Json: nodes = JsonStructure(text); break;
    case Kind::Blocks: nodes = lexerBlocks(); break;
    }
    setUpdatesEnabled(false);
    clear();
    addNodes(nullptr, nodes);
    expandToDepth(1);
    setUpdatesEnabled(true);
}

// The lexer's fold points: each block's first line, nested as the lexer nests them.
QList<TextStructureNode> SyntaxTreePanel::lexerBlocks() const
{
    // The lexer styles what shows; the fold levels of the whole text are wanted now.
    m_editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0UL, -1L);
    const int lines = m_editor.lines();
    QList<TextStructureNode> roots;
    // The open blocks: their fold level and their path of child indexes from the roots.
    QList<std::pair<int, QList<qsizetype>>> open;
    qsizetype offset = 0;
    for (int line = 0; line < lines; ++line) {
        const QString text = m_editor.text(line);
        const long level = m_editor.SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, line);
        const int depth = int(level & QsciScintilla::SC_FOLDLEVELNUMBERMASK);
        while (!open.isEmpty() && open.last().first >= depth)
            open.removeLast();
        if ((level & QsciScintilla::SC_FOLDLEVELHEADERFLAG) && open.size() < kStructureDepthLimit) {
            QString caption = text.simplified();
            if (caption.size() > kBlockCaptionLength)
                caption = caption.left(kBlockCaptionLength) + QStringLiteral("...");
            QList<TextStructureNode> *level0 = &roots;
            QList<qsizetype> path = open.isEmpty() ? QList<qsizetype>{} : open.last().second;
            for (const qsizetype index : std::as_const(path))
                level0 = &(*level0)[index].children;
            level0->append({caption, offset, {}});
            path.append(level0->size() - 1);
            open.append({depth, path});
        }
        offset += text.size();
    }
    return roots;
}

void SyntaxTreePanel::addNodes(QTreeWidgetItem *parent, const QList<TextStructureNode> &nodes)
{
    for (const TextStructureNode &node : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent, {node.caption}) : new QTreeWidgetItem(this, {node.caption});
        item->setData(0, kOffsetRole, node.offset);
        addNodes(item, node.children);
    }
}

void SyntaxTreePanel::goTo(const QTreeWidgetItem *item) const
{
    if (!item)
        return;
    m_editor.setCaretOffset(int(item->data(0, kOffsetRole).toLongLong()));
    m_editor.ensureCursorVisible();
    m_editor.setFocus();
}

SyntaxTreePanel::Kind StructureKindOfLexer(const QString &lexerName)
{
    if (lexerName == u"Web::XML")
        return SyntaxTreePanel::Kind::Xml;
    if (lexerName == u"Web::HTML")
        return SyntaxTreePanel::Kind::Html;
    if (lexerName == u"Web::JSON")
        return SyntaxTreePanel::Kind::Json;
    return SyntaxTreePanel::Kind::Blocks;
}
