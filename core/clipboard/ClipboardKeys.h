#pragma once

#include <QString>

class QClipboard;
class QIODevice;

// Control characters of the clipboard keys, as a key press's text carries them.
bool CtrlDownCopy(QChar Key);      // Ctrl+C
bool CtrlDownPaste(QChar Key);     // Ctrl+V
bool CtrlDownCopyPaste(QChar Key); // Ctrl+A, C, V, X, Z
bool CtrlA(QChar Key);             // Ctrl+A

// The device's bytes from its position to its end as text (UTF-8).
QString StreamToString(QIODevice &Stream);
void StreamToClipboard(QIODevice &Stream, QClipboard &clipboard);

// The text before the first line break; the text itself when it has none.
QString FirstLineOnly(const QString &text);
// Cuts the clipboard's text down to its first line; text without a line break is left alone.
void UpdatePasteBufferOnlyOneLine(QClipboard &clipboard);
