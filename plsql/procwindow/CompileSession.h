#pragma once

#include "platform/oracle/session/OracleSession.h"

// The session a program-unit window compiles on in the background: its own logon with the main
// session's user and server, in the main session's edition, so that neither the main session nor
// the data module's second session (which the user-objects load logs on and off) is held by a
// compile. Logged on when first needed, and again after the main session changed its logon.
class CompileSession
{
public:
    // The session, logged on; a failed logon raises its error.
    OracleSession &connected();
    void logOff();

private:
    OracleSession m_session;
};
