#pragma once

#include <QString>

namespace plsql {

struct Routine;

// DBMS_DEBUG's numbers, as its specification gives them to programs.
namespace debug {

// Results of the debugger's calls.
enum Result {
    Success = 0,
    BogusFrame = 1,
    NoDebugInfo = 2,
    NoSuchObject = 3,
    UnknownType = 4,
    IllegalValue = 5,
    IllegalLine = 12,
    NoSuchBreakpoint = 13,
    IdleBreakpoint = 14,
    IndexedTable = 18,
    IllegalIndex = 19,
    Timeout = 31,
    NullValue = 32,
    NullCollection = 40,
};

// What CONTINUE's break flags ask for.
enum BreakFlag {
    BreakException = 2,
    BreakAnyCall = 12,
    BreakNextLine = 32,
    BreakAnyReturn = 512,
};

// Why the program stopped.
enum Reason {
    ReasonInterpreterStarting = 2,
    ReasonBreakpoint = 3,
    ReasonEnter = 6,
    ReasonReturn = 7,
    ReasonLine = 9,
    ReasonException = 11,
    ReasonKnlExit = 25,
};

enum Namespace { NamespaceCursor = 0, NamespacePackageSpecOrTopLevel = 1, NamespacePackageBody = 2, NamespaceTrigger = 3 };

enum LibunitType { LibunitCursor = 0, LibunitProcedure = 7, LibunitFunction = 8, LibunitPackage = 9, LibunitPackageBody = 11, LibunitTrigger = 12 };

enum TimeoutBehaviour { RetryOnTimeout = 0, ContinueOnTimeout = 1, NodebugOnTimeout = 2, AbortOnTimeout = 3 };

enum BreakpointStatus { BreakpointActive = 1, BreakpointDisabled = 4 };

constexpr int DefaultTimeoutSeconds = 3600;

} // namespace debug

// A library unit as the debugger names it: an anonymous block has neither owner nor name.
struct DebugUnit
{
    int nameSpace = debug::NamespaceCursor;
    QString owner;
    QString name;
    int libunitType = debug::LibunitCursor;

    bool sameUnit(const DebugUnit &other) const { return nameSpace == other.nameSpace && owner == other.owner && name == other.name; }
};

// The unit a routine's code belongs to.
DebugUnit debugUnitOf(const Routine &routine);

// Where the program stopped, as runtime_info tells it.
struct DebugStop
{
    DebugUnit unit;
    int line = 0;
    bool terminated = false;
    int breakpoint = 0;
    int stackDepth = 0;
    int reason = 0;
};

struct DebugBreakpoint
{
    DebugUnit unit;
    int line = 0;
    bool enabled = true;
};

} // namespace plsql
