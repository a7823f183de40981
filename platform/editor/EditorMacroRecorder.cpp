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
    if (m_recording)
        stopRecording();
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
    const QString recorded = m_recording->save();
    if (!recorded.isEmpty())
        m_macro = recorded;
    delete m_recording;
    Q_EMIT recordingChanged(false);
}

void EditorMacroRecorder::play(QsciScintilla &editor, int times) const
{
    if (m_macro.isEmpty())
        return;
    QsciMacro macro(m_macro, &editor);
    editor.beginUndoAction();
    for (int i = 0; i < times; ++i)
        macro.play();
    editor.endUndoAction();
}
