#pragma once

namespace plsql {

struct Frame;

// Watches execution statement by statement, e.g. for a debugger or profiler. The frame gives the
// running routine and line; its callers are the call stack; Routine::slotNames names its values.
// Called on the session's thread before each statement runs and as a handler takes an exception;
// it may block to hold execution, and change the frame's values meanwhile.
class PlsqlTracer
{
public:
    virtual ~PlsqlTracer() = default;
    virtual void statementReached(Frame &frame) = 0;
    virtual void exceptionRaised(Frame &frame) = 0;
};

} // namespace plsql
