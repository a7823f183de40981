#pragma once

#include "platform/oracle/emulator/plsql/DebugProtocol.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

class EmulatorSession;

namespace plsql {

struct Frame;

// What the debugger reads and changes in a stopped program's frames. Called on the program's own
// thread only; results are DBMS_DEBUG's codes.
namespace debugframes {

// Whether the unit was compiled with debug information; an anonymous block always is.
bool hasDebugInfo(EmulatorSession &session, const DebugUnit &unit);

// The frame `number` calls out from `top` (0 is `top`); null past the outermost.
Frame *frameAt(Frame *top, int number);

// A variable of the frame, of the routines it is nested in or of its package, or a field or
// element of one ("V.FIELD", "T(3)", "T('K').F"), as text; dates by `format` or the session's.
int readValue(EmulatorSession &session, Frame &frame, const QString &name, const QString &format, QString &value);
// A package variable of `unit` as the session's state holds it.
int readPackageValue(EmulatorSession &session, const DebugUnit &unit, const QString &name, const QString &format, QString &value);
// The indexes of a collection, in order.
int readIndexes(EmulatorSession &session, Frame *frame, const DebugUnit *unit, const QString &name, QList<QVariant> &indexes);
// Runs an assignment "name := expression;" in the frame.
int assign(EmulatorSession &session, Frame &frame, const QString &statement);

// One line per frame, innermost first: "2: DEMO.PRINT_DEPARTMENT [Line 4]".
QString backtraceListing(const Frame &top);
// The frames' units and lines, outermost first.
std::vector<std::pair<DebugUnit, int>> backtrace(const Frame &top);

} // namespace debugframes

} // namespace plsql
