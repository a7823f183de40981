#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the command line asks of the rest of the program when it is applied. The main window
// implements it; tests use a fake.
class CommandLineHost
{
public:
    virtual ~CommandLineHost() = default;

    // 1 single, 2 dual, 3 multi: checks the matching session-mode preference.
    virtual void setSessionMode(int mode) = 0;
    // Becomes the Oracle home that every later connect uses.
    virtual void setOracleHome(const QString &oracleHome) = 0;
    // Types the connection string into the connection manager and connects.
    virtual void connectWithString(const QString &connectString) = 0;
    virtual void openFile(const QString &fileName) = 0;
    // Whether a file given on the command line is opened (a file window) or run (a command window).
    virtual bool canOpenFiles() const = 0;
    virtual bool canRunCommandFiles() const = 0;
    virtual void showInvalidObjects() = 0;
    virtual void showSessions() = 0;
};

// Shows a plain "Error" box; replaced in tests.
using ErrorBox = std::function<void(const QString &message)>;
void showPlainErrorBox(const QString &message);

// The parsed command line. Filled once before any window exists, then applied in an early stage
// (while the main window restores its layout) and a deferred one (after it was first shown).
struct TCmdLineParams
{
    bool NoLogon = false;
    bool NoSplash = false;
    bool ShowConnectionList = true;
    bool ReadOnly = false;
    bool FullScreen = false;
    bool ShowInvalidObjects = false;
    bool ShowSessions = false;
    int SessionMode = -1;
    QString Connect;
    QString OracleHome;
    QString PrefFile;
    QString CommandFile;
    QString OpenObject;
    QString QueryObject;
    QString OpenFile;
    // nologon itself, or connect=; a file alone suppresses the logon only when it is opened.
    bool NoLogonRequested = false;

    void Init();
    // Keywords match case-insensitively at the start of the argument; the first match wins.
    void ParseParam(const QString &argument, const ErrorBox &errorBox = showPlainErrorBox);

    // Whether the start keeps the logon dialogs away: a file that nothing opens must not leave the
    // user without a way to log on.
    bool LogonSuppressed(const CommandLineHost &host) const;

    void ExecuteParams(CommandLineHost &host, const ErrorBox &errorBox = showPlainErrorBox) const;
    void ExecuteParams2(CommandLineHost &host) const;

    bool operator==(const TCmdLineParams &) const = default;

private:
    void ExecuteConnectParam(CommandLineHost &host, const ErrorBox &errorBox) const;
    void ExecuteOpenObject() const;
    void ExecuteQueryObject() const;
};

extern TCmdLineParams CmdLineParams;

// Init, then ParseParam for every argument in order (the program name excluded).
void InitCommandLineParameters(const QStringList &arguments, const ErrorBox &errorBox = showPlainErrorBox);
