#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class CmdConsole;
class DurableFile;

// What SPOOL does with a file that exists: refuse it, replace it or append to it.
enum class CmdSpoolMode { Create, Replace, Append };

// Everything the interpreter prints: to the console while output may reach it (TERMOUT OFF silences
// the screen inside script files only), and to the spool while one is active.
class CmdOutput
{
public:
    explicit CmdOutput(CmdConsole &console);
    ~CmdOutput();

    bool termOut = true;
    bool cmdExecFromFile = false;
    bool CanOutputToScreen() const { return termOut || !cmdExecFromFile; }

    // Appends `s` as a line (several with line breaks) to the screen and the spool.
    void ToSpool(const QString &s);
    // The same for lines in the form ConsoleLinesUtf8 gives.
    void ToSpoolUtf8(const QByteArray &lines);
    // Puts `s` in place of the screen's last line and appends it to the spool; nothing for an empty s.
    void ToSpool2(const QString &s);
    // Marks the last length-of-s characters of the screen as an error.
    void DrawError(const QString &s);
    void DrawAndPrintError(const QString &s);
    // Writes to the screen only (spool messages, prompts).
    void toScreen(const QString &s);
    void clearScreen();

    bool isSpooling() const { return !m_spoolFileName.isEmpty(); }
    const QString &spoolFileName() const { return m_spoolFileName; }
    // Starts a spool to the file (ending a running one first); returns the error text when the file
    // exists and the mode is Create, or cannot be opened, else empty. Lines go to the file as they
    // come; a replaced file changes only when the spool ends.
    QString SpoolStart(const QString &fileName, CmdSpoolMode mode);
    // Ends the spool; returns the error text of a failed write, else empty. Without a spool it does
    // nothing.
    QString SpoolStop();

private:
    void toSpoolFile(const QByteArray &lines);
    static QString spoolFailure(const DurableFile &file);
    void showError(const QString &message);

    CmdConsole &m_console;
    QString m_spoolFileName;
    std::unique_ptr<DurableFile> m_spoolFile;
};
