#pragma once

#include <QByteArray>
#include <QString>

// The screen of a command window as the interpreter writes to it. A text with line breaks gives
// several lines. Implementations may be called from the worker thread of a run.
class CmdConsole
{
public:
    virtual ~CmdConsole() = default;

    // Appends UTF-8 text with line feeds between its lines (ConsoleLinesUtf8) as new lines.
    virtual void appendLines(const QByteArray &lines) = 0;
    // Puts the text in place of the screen's last line when that line is pending (IsPendingConsoleLine),
    // else appends it: an echo takes the place of the prompt or of the empty line after output.
    virtual void replaceLastLine(const QString &text) = 0;
    // Marks the last `length` characters of the screen as an error.
    virtual void markError(int length) = 0;
    // Empties the screen.
    virtual void clear() = 0;
};

// A line that holds nothing but a prompt ("SQL> ", "DOC> ") or blanks.
inline bool IsPendingConsoleLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed == u"SQL>" || trimmed == u"DOC>";
}

// Appends the text as UTF-8 whose lines break at line feeds alone, whatever breaks it had: the form
// both the console editor and a spool file take.
void AppendConsoleLinesUtf8(QByteArray &out, QStringView text);

inline QByteArray ConsoleLinesUtf8(QStringView text)
{
    QByteArray bytes;
    AppendConsoleLinesUtf8(bytes, text);
    return bytes;
}
