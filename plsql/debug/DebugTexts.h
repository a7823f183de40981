#pragma once

#include "platform/oracle/driver/BindValue.h"

#include <QString>
#include <vector>

class OracleSql;

// One parameter of a debugger statement: its name, kind, direction and largest value.
struct DebugParamSpec
{
    QString name;
    OracleType type = OracleType::Integer;
    BindDirection direction = BindDirection::In;
    int size = 0;
};

// A statement of the debugger with its parameters as they are bound.
struct DebugStatementText
{
    QString sql;
    std::vector<DebugParamSpec> params;

    // Puts the text on `statement` and gives each parameter its kind, direction and size, values
    // cleared.
    void applyTo(OracleSql &statement) const;
};

// The server side of the debugger: the DBMS_DEBUG statements the test windows run on their target
// and debugger sessions.
namespace DebugTexts {

// Target session: initialize and switch debugging on; macro up_ver_10 (see upVer10).
const DebugStatementText &debugOn();
// The timeout behaviour set before debug_on from Oracle 10 on.
QString upVer10(int serverMajorVersion);
// Debugger session.
const DebugStatementText &attachSession();
const DebugStatementText &detachSession();
// One round trip of every debug command: an optional synchronize, then one continue.
const DebugStatementText &synchContinue();
const DebugStatementText &addBreakPoint();
const DebugStatementText &delBreakPoint();
// Parameter b only; the text is one of the two below.
const DebugStatementText &enDisBreakpoint(bool enable);
const DebugStatementText &allBreakPoints();
// Values of many variables in one round trip: codes and lengths in rv, the values one after another
// in the CLOB vl. Single values go the same way, so no value needs a bind of its own size.
const DebugStatementText &getValues();
const DebugStatementText &getValues2();
// The index list "i;i;..." as a CLOB.
const DebugStatementText &getIndexes();
const DebugStatementText &getIndexes2();
const DebugStatementText &setValue();
const DebugStatementText &callStack();
// SQL in the debugged session: parameter sql, the error text in errm. The query's form hands the
// rows back as "length;" per value in the CLOB rl and the values behind "!" in the CLOB vl.
const DebugStatementText &executeInTarget();
const DebugStatementText &queryInTarget();

// Session settings of a debug run.
QString interpretedCode();
QString plsqlDebug(bool on);
QString debugOffStatement();

} // namespace DebugTexts
