#pragma once

#include <QObject>

class QsciScintilla;

// Marks, in a narrow gutter band, the lines changed since the text was loaded (yellow) and the
// changed lines that have been saved since (green).
class EditorLineStates : public QObject
{
public:
    static constexpr int kMargin = 3;
    static constexpr int kChangedMarker = 15;
    static constexpr int kSavedMarker = 16;

    // Lives as long as the editor, its parent.
    explicit EditorLineStates(QsciScintilla &editor);

    // The text as it stands counts as loaded: no marks.
    void reset();
    // The changed lines count as saved.
    void save();
    // Edits made while held off mark nothing (a whole new text is set, say).
    void setTracking(bool on) { m_tracking = on; }

private:
    void textModified(int position, int modificationType, int linesAdded);
    void markChanged(int line);

    QsciScintilla &m_editor;
    bool m_tracking = true;
};
