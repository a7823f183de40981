#pragma once

#include <QKeySequence>
#include <QList>

class QsciScintilla;

// The key map the editors share: the editor's own command keys, less the keys that the program's
// commands are bound to, so that those reach the commands wherever the focus is.
class EditorKeyMapping
{
public:
    // Keys taken by the program's commands; editors mapped later leave them free.
    void setReservedKeys(const QList<QKeySequence> &keys);
    const QList<int> &reservedKeys() const { return m_reserved; }

    // Restores the editor's default command keys, then frees the reserved ones.
    void apply(QsciScintilla &editor) const;

private:
    QList<int> m_reserved; // single key combinations as the editor's commands store them
};
