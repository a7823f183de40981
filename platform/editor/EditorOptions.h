#pragma once

#include <QColor>
#include <QFont>

class QsciScintilla;

// The preferences every editor shares, applied in one step to a QScintilla editor.
struct EditorOptions
{
    enum class TabMode { Spaces, TabCharacter, SmartTab, ChangeFocus };

    QFont font;
    QColor color;
    QColor paper;
    TabMode tabMode = TabMode::SmartTab;
    int tabWidth = 4;
    bool autoIndent = true;
    int indentWidth = 2;
    bool showSpecialCharacters = false;
    bool wrapLines = false;
};

void applyEditorOptions(QsciScintilla &editor, const EditorOptions &options);
// Font, text colour and paper; under a lexer, its styles take the font and paper.
void applyEditorLook(QsciScintilla &editor, const QFont &font, const QColor &color, const QColor &paper);

// Whether Tab in the editor moves the focus on instead of indenting.
bool tabChangesFocus(const QsciScintilla &editor);
