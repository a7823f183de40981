#pragma once

#include "platform/oracle/driver/DriverCursor.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class EmulatorSession;
class PreparedStatement;

// One Oracle DML statement that the emulator runs as several (MERGE, multi-table INSERT): each is
// prepared up front, and they run in order as one statement, all or nothing.
class DmlSequence
{
public:
    struct Step
    {
        QString sql;
        bool counted = true; // whether its rows count as the statement's rows processed
    };

    // Raises the parse errors of the statements.
    DmlSequence(EmulatorSession &session, const QList<Step> &steps);
    ~DmlSequence();
    DmlSequence(const DmlSequence &) = delete;
    DmlSequence &operator=(const DmlSequence &) = delete;

    // Returns the rows processed by all of them.
    qint64 run(std::vector<BindValue> &binds);

private:
    EmulatorSession &m_session;
    std::vector<std::pair<std::unique_ptr<PreparedStatement>, bool>> m_statements;
};
