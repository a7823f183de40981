#pragma once

#include <QString>
#include <functional>

class OracleSession;

// Runs `work` (calls on `session`) on a worker while a modal dialog names it and offers Break, which
// ends the session's call with ORA-01013; the program stays responsive meanwhile. Work that ends
// within a moment shows no dialog (the program paints but takes no input meanwhile). The session is held
// for the run of `holder` (a window's title or the command's name) while the work runs. Returns when
// the work has ended, raising what it raised. A session another run holds refuses at once with the
// busy answer (ShowError: the message, then the silent abort).
void RunWithBreak(OracleSession &session, const QString &holder, const QString &what,
                  const std::function<void()> &work);

// One statement that may take minutes (a rebuild, a truncate, an analyze) run as RunWithBreak runs
// its work; a failure is shown with the statement (ShowError: the message, then the silent abort).
void ExecuteWithBreak(OracleSession &session, const QString &holder, const QString &what, const QString &statement);
