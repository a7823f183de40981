#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// External programs run from a program name and an argument list, never through a shell, with standard
// input on the null device.

// The program and its arguments as one line for messages, arguments with blanks in double quotes.
QString CommandLineText(const QString &program, const QStringList &arguments);

// Starts the program and blocks until it ends; true then. When it cannot be started, shows
// "Ошибка: " with the command line in double quotes and returns false.
bool ExecuteWait(const QString &program, const QStringList &arguments);

// Runs a console program without a window and collects its standard output while it runs, each piece
// read appended to st as one entry (decoded in the system's encoding, a character split between pieces
// kept whole); the event loop keeps running meanwhile. Returns 0 once the program has ended, else the
// system error code of the failed start (ENOENT for a program that does not exist). Throws Error when
// called while another run is still going.
int RunCMD(const QString &program, const QStringList &arguments, QStringList *st = nullptr,
           const QString &currDir = QString());

// How RunCMD runs a program beyond its arguments.
struct RunCmdOptions
{
    QString currDir;
    bool mergeStandardError = false;      // standard error is collected with standard output
    QMap<QString, QString> environment;   // set in the program's environment on top of the program's own
};

// How a run of RunCMD ended.
struct RunCmdResult
{
    int startError = 0;      // 0 once the program ran, else the system error code of the failed start
    QString startErrorText;  // the system's words for startError
    int exitCode = 0;
    bool crashed = false;
};

RunCmdResult RunCMD(const QString &program, const QStringList &arguments, QStringList *st, const RunCmdOptions &options);
