#pragma once

#include <QString>

// Where an editor's caret and selection stand, 1-based as every helper shows them.
struct EditorPosition
{
    int caretLine = 1;
    int caretColumn = 1;
    int lineCount = 1;
    int selectionLength = 0; // characters
    int selectedLines = 0;   // lines the selection touches
};

// The editor's status-bar text, "Ln : 1(3)  Col : 1  Sel : 0 | 0", squeezed step by step to fit
// 41 characters; a selection of every line then reads "All".
QString GetUsefulTextInfo(const EditorPosition &position);

// True when a line of text holds code: not blank, not a "--" comment, and not only a closed
// "/*" comment (optionally followed by a "--" comment). Breakpoints go only on such lines.
bool isCodeLineText(const QString &line);
