#pragma once

#include <QObject>
#include <functional>

class QWidget;
class QsciScintilla;

// The search keys of the value editors: Ctrl+F or Ctrl+R opens the search and replace window for
// the current editor, F3 repeats the last search there. No current editor: the keys do nothing.
class EditorSearchKeys : public QObject
{
    Q_OBJECT

public:
    EditorSearchKeys(QWidget &owner, std::function<QsciScintilla *()> currentEditor);

private:
    QWidget &m_owner;
    std::function<QsciScintilla *()> m_currentEditor;
};
