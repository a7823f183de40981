#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

class OracleSession;

// The profiler tables and sequence in the connected user's schema.
namespace ProfilerSchema {

// A create statement of the install failed: the server's message and the statement.
class InstallError : public std::runtime_error
{
public:
    InstallError(const QString &message, const QString &statement);
    const QString &message() const { return m_message; }
    const QString &statement() const { return m_statement; }

private:
    QString m_message;
    QString m_statement;
};

// The objects of the install (runs, units, data tables, run-number sequence) the user lacks, in
// creation order.
QStringList missingObjects(OracleSession &session);
// Creates the named objects and nothing else, so runs stored before survive; stops at the first
// failing statement with InstallError.
void install(OracleSession &session, const QStringList &objects);

// Whether the profiler may run: true when the runs table answers, or once the user agreed to
// create the missing objects and they were made. Other failures are shown; the result is false.
bool Check_ProfilerSchema(OracleSession &session);

} // namespace ProfilerSchema
