#pragma once

#include <QString>
#include <vector>

struct BindValue;

// How a test window judges the statement it runs: by its text before a run, by the statement kind
// the server reported after it.
namespace TestRunRules {

// SQL function codes of the statement kinds that matter here.
inline constexpr int kInsert = 3;
inline constexpr int kSelect = 4;
inline constexpr int kUpdate = 5;
inline constexpr int kDelete = 9;
inline constexpr int kMerge = 189;

// The text, past leading comments, blanks and "(", starts a query or DML statement.
bool cmdIsSelectOrDML(const QString &cmd);
bool IsSelectCommand(int sqlFunctionCode, bool queryOpen);
bool IsDMLCommand(int sqlFunctionCode);
// The session may be dropped after the run: no transaction may be pending, the statement was neither
// a query nor DML, and no cursor is handed out through a parameter.
bool TargetSessionCanDisconnect(bool transactionPending, int sqlFunctionCode, bool queryOpen,
                                const std::vector<BindValue> &params);
// A run's error says that Break ended it (ORA-01013).
bool IsCancelledRun(const QString &error);
// What the window says of such a run.
QString CancelledRunText();

} // namespace TestRunRules
