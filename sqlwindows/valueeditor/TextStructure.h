#pragma once

#include <QList>
#include <QString>

// One node of a text's structure: what it is and where it starts in the text (a character offset).
struct TextStructureNode
{
    QString caption;
    qsizetype offset = 0;
    QList<TextStructureNode> children;
};

// The elements of an XML or HTML text, each with its attributes ("@name = value") before its child
// elements. Markup that does not close is taken as far as it goes: a close tag ends the nearest open
// element of its name, HTML's empty elements (br, img, input, ...) hold nothing, and comments,
// processing instructions, CDATA and declarations are left out.
QList<TextStructureNode> MarkupStructure(const QString &text, bool html);

// The objects and arrays of a JSON text: a member as "name: {}", "name: []" or "name: value", an array's
// items by index. Damaged JSON gives what could be read.
QList<TextStructureNode> JsonStructure(const QString &text);

// How deep the structures go: deeper levels are not listed, so that no text can exhaust the stack.
inline constexpr int kStructureDepthLimit = 200;
