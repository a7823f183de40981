#pragma once

#include "platform/oracle/emulator/sql/StatementKind.h"
#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;

// CREATE, ALTER and DROP USER and ROLE, and GRANT and REVOKE of system privileges, roles, object and
// column privileges: what the dictionary's account and grant views show.
namespace AccountDdl {

void runUser(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind);
void runRole(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind);
void runGrant(EmulatorSession &session, const SqlTokens &tokens, bool grant);

} // namespace AccountDdl
