/*
 * Records what is done in one editor through a QsciMacro and keeps it as saved text, from which
 * each run builds a new QsciMacro for its own editor. The text is filled only when a recording is
 * stopped, so playing before that does nothing. Both ways of playing wrap their plays in one undo
 * action and report through the same counter.
 */
#include "platform/editor/EditorMacroRecorder.h"

#include "platform/editor/Scintilla.h"

EditorMacroRecorder::EditorMacroRecorder(QObject *parent)
    : QObject(parent)
{
}

EditorMacroRecorder::~EditorMacroRecorder()
{
    delete m_recording;
}

void EditorMacroRecorder::startRecording(QsciScintilla &editor)
{
    // Stopping stores the old recording, so the clear has to come after it; listeners hear false,
    // then true.
    if (m_recording)
        stopRecording();
    m_macro.clear();
    // Owned by the editor as well, so that closing the editor while recording ends the recording.
    m_recording = new QsciMacro(&editor);
    m_recording->startRecording();
    Q_EMIT recordingChanged(true);
}

void EditorMacroRecorder::stopRecording()
{
    if (!m_recording)
        return;
    m_recording->endRecording();
    m_macro = m_recording->save();
    // The QPointer turns null here, so isRecording() is already false when the signal goes out.
    delete m_recording;
    Q_EMIT recordingChanged(false);
}

namespace {

// The play counter of a run: one ahead of the plays done, reported at every tenth.
class PlayCounter
{
public:
    PlayCounter(const EditorMacroRecorder::Progress &progress, int total)
        : m_progress(progress)
        , m_total(total)
    {
    }

    void played()
    {
        // The count starts at 1, so the first report, with 10, comes after the ninth play.
        ++m_counter;
        if (m_progress && m_counter % 10 == 0)
            m_progress(m_counter, m_total);
    }

private:
    const EditorMacroRecorder::Progress &m_progress;
    int m_total;
    int m_counter = 1;
};

} // namespace

void EditorMacroRecorder::play(QsciScintilla &editor, int times, const Progress &progress) const
{
    if (m_macro.isEmpty())
        return;
    QsciMacro macro(m_macro, &editor);
    PlayCounter counter(progress, times);
    editor.beginUndoAction();
    for (int i = 0; i < times; ++i) {
        macro.play();
        counter.played();
    }
    editor.endUndoAction();
}

int EditorMacroRecorder::playToEnd(QsciScintilla &editor, const Progress &progress) const
{
    if (m_macro.isEmpty())
        return 0;
    QsciMacro macro(m_macro, &editor);
    const auto caret = [&editor] { return editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS); };
    const auto lineOf = [&editor](long position) { return editor.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position); };
    const int lines = editor.lines();
    // With 10 lines and the caret on line index 3 the total is 10 - 1 - 3 = 6.
    PlayCounter counter(progress, lines - 1 - int(lineOf(caret())));
    int plays = 0;
    editor.beginUndoAction();
    // The limit is the line count from before the first play. With 5 lines and a macro that steps
    // down from the top, four plays move and the fifth stays on the last line and ends the run, so
    // 5 is returned.
    while (plays < lines) {
        const long before = caret();
        macro.play();
        ++plays;
        counter.played();
        const long after = caret();
        if (after == before || lineOf(after) == lineOf(before))
            break;
    }
    editor.endUndoAction();
    return plays;
}
