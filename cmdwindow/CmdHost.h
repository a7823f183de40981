#pragma once

#include "core/services/CodeAssistServices.h"

#include <QString>

struct ConnectParams;

// What the interpreter asks of its window: dialogs, other windows and the window session's logon.
// Called on the thread of the run; a window hands each call to the GUI thread and waits for it.
class CmdHost
{
public:
    virtual ~CmdHost() = default;

    // The object a name denotes (DESC, VIEW, EDIT, QUERY); wjUnknown when none.
    virtual ResolvedObject resolveObject(const QString &name) = 0;
    // Lets the user edit the text in the modal SQL text editor; true when a changed text was confirmed.
    virtual bool editText(QString &text) = 0;
    // Opens the object's editor (read-only for "view") or a query window on it ("query"); false
    // when the object has none.
    virtual bool openObject(const QString &verb, const ResolvedObject &object) = 0;
    // Logs the window session on with the parameters (throws OracleError), or off.
    virtual void connectSession(const ConnectParams &params) = 0;
    virtual void disconnectSession() = 0;
    // A setting with a status indicator changed (TIMING, ECHO, HEADING, TERMOUT).
    virtual void settingsChanged() = 0;
};
