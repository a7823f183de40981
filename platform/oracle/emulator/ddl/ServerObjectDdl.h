#pragma once

#include "platform/oracle/emulator/sql/StatementKind.h"
#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;

// Objects that name something outside the database: directories (SYS's), libraries and database
// links. A link keeps where it leads and as whom, never a password.
namespace ServerObjectDdl {

void runDirectory(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind);
void runLibrary(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind);
void runDatabaseLink(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind);

} // namespace ServerObjectDdl
