#include "plsql/testwindow/TestRunRules.h"

#include "core/sqltext/StatementText.h"
#include "platform/oracle/driver/BindValue.h"

#include <algorithm>

namespace TestRunRules {

bool cmdIsSelectOrDML(const QString &cmd)
{
    const QString text = DeleteCommentsLeft(cmd);
    qsizetype start = 0;
    while (start < text.size() && QStringView(u"\t\n\r (").contains(text.at(start)))
        ++start;
    const QString head = text.mid(start, 6).toLower();
    return head == u"select" || head == u"insert" || head == u"update" || head == u"delete"
        || head.startsWith(u"with") || head.startsWith(u"merge");
}

bool IsSelectCommand(int sqlFunctionCode, bool queryOpen)
{
    return sqlFunctionCode == kSelect || queryOpen;
}

bool IsDMLCommand(int sqlFunctionCode)
{
    return sqlFunctionCode == kInsert || sqlFunctionCode == kUpdate || sqlFunctionCode == kDelete
        || sqlFunctionCode == kMerge;
}

bool TargetSessionCanDisconnect(bool transactionPending, int sqlFunctionCode, bool queryOpen,
                                const std::vector<BindValue> &params)
{
    const bool cursorOut = std::any_of(params.cbegin(), params.cend(), [](const BindValue &param) {
        return param.type == OracleType::Cursor && param.direction != BindDirection::In;
    });
    return !transactionPending && !IsSelectCommand(sqlFunctionCode, queryOpen) && !IsDMLCommand(sqlFunctionCode)
        && !cursorOut;
}

bool IsCancelledRun(const QString &error)
{
    return error.contains(QLatin1StringView("ORA-01013"));
}

QString CancelledRunText()
{
    return QStringLiteral("Execution was cancelled by user");
}

} // namespace TestRunRules
