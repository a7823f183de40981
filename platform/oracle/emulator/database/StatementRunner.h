#pragma once

#include "platform/oracle/driver/BindValue.h"

#include <QString>
#include <QVariant>
#include <vector>

class EmulatorSession;

// Runs SQL as a session to its end. Statements sit above the database; the session, and the
// handlers through it, reach them only through this, installed as the database opens.
class StatementRunner
{
public:
    virtual ~StatementRunner() = default;

    // A query's rows are dropped. Returns the rows processed.
    virtual qint64 execute(EmulatorSession &session, const QString &sql, std::vector<BindValue> &binds) const = 0;
    // The first column of the first row of a query, NULL when there is none.
    virtual QVariant selectValue(EmulatorSession &session, const QString &sql, std::vector<BindValue> &binds) const = 0;
};
