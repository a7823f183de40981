#pragma once

#include "cmdwindow/CmdConsole.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <functional>

class SyntaxEditor;

// The command window's console editor as the interpreter's screen. Writes may come from any thread:
// they are queued and applied on the GUI thread in batches (a few dozen times a second), so that a
// query of many rows neither floods the event queue nor repaints the editor per line.
class CmdScreen : public QObject, public CmdConsole
{
    Q_OBJECT

public:
    explicit CmdScreen(SyntaxEditor &editor, QObject *parent = nullptr);

    void appendLines(const QByteArray &lines) override;
    void replaceLastLine(const QString &text) override;
    void markError(int length) override;
    void clear() override;

    // GUI thread: applies every queued write now.
    void flush();
    // Called on the GUI thread after each applied batch.
    std::function<void()> onApplied;

    static QString errorStyle() { return QStringLiteral("StyleRedLine"); }

private:
    struct Write
    {
        enum Kind { Append, Replace, Error, Clear } kind;
        QByteArray lines = {}; // Append, Replace: UTF-8, line feeds between the lines
        int length = 0;        // Error
    };

    void enqueue(Write write);
    void applyWrites(const QList<Write> &writes);
    void reserveFor(const QList<Write> &writes);
    void appendToEditor(const QByteArray &lines);
    void replaceLastEditorLine(const QByteArray &bytes);

    SyntaxEditor &m_editor;
    QMutex m_mutex;
    QList<Write> m_writes;
    bool m_scheduled = false;
    bool m_empty = true;
    long m_reserved = 0; // bytes the editor's buffer was last given room for
};
