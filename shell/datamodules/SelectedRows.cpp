#include "shell/datamodules/SelectedRows.h"

#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/StatementRun.h"

int SelectedRows::columnIndex(const QString &name) const
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

SelectedRows SelectAllRows(OracleSession &session, SqlCommand &command)
{
    return session.call(clOpen, [&command](DriverConnection &connection) {
        constexpr int kPage = 1000;
        const std::unique_ptr<DriverCursor> cursor = runCommand(connection, command);
        SelectedRows result;
        result.columns = cursor->columns();
        while (cursor->fetch(kPage, result.rows) == kPage) {
        }
        return result;
    });
}
