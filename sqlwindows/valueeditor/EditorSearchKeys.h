#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;
class QsciScintilla;

// The search keys of the value editors: Ctrl+F or Ctrl+R asks for a text and finds it in the
// current editor from the caret on, F3 finds the next match. No current editor: the keys do nothing.
class EditorSearchKeys : public QObject
{
    Q_OBJECT

public:
    EditorSearchKeys(QWidget &owner, std::function<QsciScintilla *()> currentEditor);

    // Finds `text` in the current editor; false when there is none or the text is not found.
    bool find(const QString &text);
    bool findNext();

private:
    void askAndFind();

    QWidget &m_owner;
    std::function<QsciScintilla *()> m_currentEditor;
    QString m_text;
};
