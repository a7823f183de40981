#pragma once

#include <QtGlobal>
#include <functional>

class OracleSession;
class QWidget;

// Runs an export's reads of `session` on a worker thread while a window-modal progress dialog counts
// its rows. The work gets a row callback for the exporter (false once the user pressed Break);
// `onBreak` runs on the GUI thread when Break is pressed, to end a server call in progress. An error
// of the work is raised again here; an export ended by Break returns false.
bool RunExportWithProgress(QWidget *parent, const OracleSession *session,
                           const std::function<void(const std::function<bool(qint64)> &rowWritten)> &work,
                           const std::function<void()> &onBreak);
