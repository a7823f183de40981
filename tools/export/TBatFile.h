#pragma once

#include "core/errors/Error.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <QStringList>
#include <memory>

class QProcess;

// The errors of a parameter file.
class EBatFile : public Error
{
public:
    using Error::Error;
};

// An exp parameter file and the run of the program on it: one NAME=value line per parameter,
// written for the current user only (mode 0600) in the program's temporary folder. The file holds
// the logon, so it lives no longer than the run: it is removed once the program has ended or failed
// to start, and by the destructor, which also ends a program still running.
class TBatFile : public QObject
{
    Q_OBJECT

public:
    // FileName: a name of this file's own in GetTempDir().
    explicit TBatFile(QObject *parent = nullptr);
    ~TBatFile() override;

    const QStringList &lines() const { return m_lines; }
    const QString &FileName() const { return m_fileName; }
    void SetFileName(const QString &AFileName) { m_fileName = AFileName; }
    const QString &program() const { return m_program; }

    // The program to run, and one NAME=value line per pair of AParams (name, value, name, value, ...)
    // whose name and value are both given. QUERY, FILE and LOG values are quoted, line breaks in
    // them made blanks, so that each stays one value. Throws EBatFile for an odd list and for a
    // quoted value that holds both quote characters.
    void AddExec(const QString &AFileName, const QStringList &AParams);
    // The program's one argument, PARFILE=<FileName>: nothing of the logon reaches the process list.
    QStringList arguments() const;

    // Writes the lines to FileName, replacing an earlier file, readable by the current user only.
    // Throws EBatFile when the earlier file cannot be removed or the new one cannot be written.
    void CreateBatFile();
    // Removes FileName when it exists; throws EBatFile when it cannot.
    void DeleteBatFile();

    // Writes the file and starts the program on it with the environment, returning at once; its
    // output arrives through `output` as it comes, and `ended` follows once it is over.
    void Run(const QProcessEnvironment &environment);
    // Ends the running program; `ended` says it was broken off.
    void Break();
    bool isRunning() const { return m_process != nullptr; }

Q_SIGNALS:
    void output(const QString &text);
    // An empty failure when the program ended with exit code 0, else what went wrong.
    void ended(const QString &failure);

private:
    void finish(const QString &failure);

    QStringList m_lines;
    QString m_fileName;
    QString m_program;
    QProcess *m_process = nullptr;
    std::unique_ptr<QStringDecoder> m_decoder;
    bool m_broken = false;
};
