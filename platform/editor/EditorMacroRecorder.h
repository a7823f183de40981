#pragma once

#include "platform/editor/Scintilla.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// The one editor macro of the program: recorded in one editor, played in any.
class EditorMacroRecorder : public QObject
{
    Q_OBJECT

public:
    explicit EditorMacroRecorder(QObject *parent = nullptr);
    ~EditorMacroRecorder() override;

    // Called every tenth play of a run with the play counter (one ahead of the plays done) and the
    // run's total.
    using Progress = std::function<void(int counter, int total)>;

    // Starts a new recording in the editor, dropping the macro; a recording in progress elsewhere is
    // ended first.
    void startRecording(QsciScintilla &editor);
    // Ends the recording and keeps it as the macro.
    void stopRecording();
    bool isRecording() const { return m_recording != nullptr; }
    bool hasMacro() const { return !m_macro.isEmpty(); }

    // Plays the macro `times` times in the editor as one undo step; does nothing without a macro.
    void play(QsciScintilla &editor, int times = 1, const Progress &progress = {}) const;
    // Plays the macro as one undo step for as long as each play moves the caret to another line, and
    // at most as many times as the text has lines, so that a macro adding the line it steps onto
    // ends. Returns the number of plays.
    int playToEnd(QsciScintilla &editor, const Progress &progress = {}) const;

Q_SIGNALS:
    void recordingChanged(bool recording);

private:
    QPointer<QsciMacro> m_recording;
    QString m_macro;
};
