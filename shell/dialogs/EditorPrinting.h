#pragma once

class QsciScintilla;

// Prints the editor's text as the printing preferences say: colour mode, line numbers and line wrapping,
// on the shared printer, after the printer dialog when the preferences ask for it (a cancelled dialog
// ends the action silently).
void PrintEditorText(QsciScintilla &editor);
