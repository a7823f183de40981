#pragma once

#include <QObject>
#include <QString>
#include <memory>

class TBatFile;

// What an exp run is given; the switches are exp's parameters of the same names.
struct ExpParameters
{
    bool Compress = false;
    bool Constraints = false;
    bool Consistent = false;
    bool Direct = false;
    bool Grants = false;
    bool Indexes = false;
    bool Rows = true;
    bool Triggers = false;
    // Pack the dump into "<dump>.zip" once exp has succeeded.
    bool Zip = false;
    // In KB, as the user gives it; exp takes bytes.
    int Buffer = 4;
    QString DumpFileName;
    QString ExpFileName;
    // The where text as typed.
    QString Query;
    // Table names separated by ", ".
    QString Tables;
    QString User;
    QString Password;
    QString DB;
    // NLS_LANG of the process; empty leaves the inherited one.
    QString NLSLang;
};

// "Y" or "N".
QString BoolParamToStr(bool AParamValue);
// The dump's name with its extension replaced by ".log" (appended when it has none); none without a dump.
QString ExpLogFileName(const QString &dumpFileName);
// exp wants the whole clause: "where " goes in front unless the text begins with the keyword.
QString ExpQueryClause(const QString &whereText);

// An export through exp: the parameters in the order exp is given them, the question before an
// existing dump is replaced, the run as an asynchronous process and the zip of the dump after it.
class TExpWrapper : public QObject
{
    Q_OBJECT

public:
    explicit TExpWrapper(ExpParameters parameters, QObject *parent = nullptr);
    ~TExpWrapper() override;

    const ExpParameters &parameters() const { return m_parameters; }

    // Asks "File ... exists, overwrite?" for an existing dump; any answer but Yes ends here with
    // false and nothing done. On Yes the dump is removed, then exp starts on a parameter file and
    // this returns true at once; `finished` follows. Throws Error when the dump cannot be removed or
    // the parameter file cannot be written.
    bool StartExport();
    void Break();
    bool isRunning() const;

    // What "Show Export Commands" shows: NLS_LANG when set, the command line and the parameter
    // file's lines, the password written as asterisks. Nothing is written to disk.
    QString CreateExportFile() const;

Q_SIGNALS:
    void output(const QString &text);
    // Empty after a run that succeeded (and was zipped when asked), else why not.
    void finished(const QString &failure);

private:
    // The program and the fourteen parameters in exp's order; QUERY is left out when empty.
    void FormingBatFile(TBatFile &ABatFile, bool maskPassword) const;
    void runEnded(const QString &failure);
    void ZipOutputFile();

    const ExpParameters m_parameters;
    std::unique_ptr<TBatFile> m_run;
};
