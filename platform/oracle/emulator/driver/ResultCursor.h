#pragma once

#include "platform/oracle/driver/DriverCursor.h"

#include <memory>

class EmulatorSession;
class PreparedStatement;
class RowSource;

// A cursor that is already open on `rows`, as a REF CURSOR out bind returns it. It must not
// outlive the session.
std::unique_ptr<DriverCursor> makeOpenCursor(EmulatorSession &session, std::unique_ptr<PreparedStatement> statement,
                                             std::unique_ptr<RowSource> rows);
