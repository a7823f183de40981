#pragma once

class OracleSession;

// Ends the command (ShowError: the message, then the silent abort) when a window's run holds the
// session; in single and dual mode that is another window's run on the shared session.
void AbortWhenSessionBusy(const OracleSession *session);
