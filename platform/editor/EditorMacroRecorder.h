#pragma once

#include "platform/editor/Scintilla.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The one editor macro of the program: recorded in one editor, played in any.
class EditorMacroRecorder : public QObject
{
    Q_OBJECT

public:
    explicit EditorMacroRecorder(QObject *parent = nullptr);
    ~EditorMacroRecorder() override;

    // Starts a new recording in the editor; a recording in progress elsewhere is ended first.
    void startRecording(QsciScintilla &editor);
    // Ends the recording and keeps it as the macro (an empty recording keeps the previous macro).
    void stopRecording();
    bool isRecording() const { return m_recording != nullptr; }
    bool hasMacro() const { return !m_macro.isEmpty(); }

    // Plays the macro `times` times in the editor as one undo step; does nothing without a macro.
    void play(QsciScintilla &editor, int times = 1) const;

Q_SIGNALS:
    void recordingChanged(bool recording);

private:
    QPointer<QsciMacro> m_recording;
    QString m_macro;
};
