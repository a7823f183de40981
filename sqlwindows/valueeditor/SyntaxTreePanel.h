#pragma once

#include "sqlwindows/valueeditor/TextStructure.h"

#include <QTimer>
#include <QTreeWidget>

class SyntaxEditor;

// The structure of an editor's text, beside it: elements and attributes of XML and HTML, objects and
// arrays of JSON, the lexer's blocks of other text (SQL, PL/SQL). A click on a node puts the editor's
// caret at its place; the tree follows the text a moment after it changes.
class SyntaxTreePanel : public QTreeWidget
{
    Q_OBJECT

public:
    enum class Kind { Xml, Html, Json, Blocks };

    SyntaxTreePanel(SyntaxEditor &editor, Kind kind, QWidget *parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    // Builds the tree from the text now.
    void refresh();

private:
    QList<TextStructureNode> lexerBlocks() const;
    void addNodes(QTreeWidgetItem *parent, const QList<TextStructureNode> &nodes);
    void goTo(const QTreeWidgetItem *item) const;

    SyntaxEditor &m_editor;
    Kind m_kind;
    QTimer m_delay;
};

// The structure a script lexer's text has: "Web::XML", "Web::HTML" and "Web::JSON" their own, any other
// the lexer's blocks.
SyntaxTreePanel::Kind StructureKindOfLexer(const QString &lexerName);
