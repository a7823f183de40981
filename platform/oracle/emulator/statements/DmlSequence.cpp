#include "platform/oracle/emulator/statements/DmlSequence.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <sqlite3.h>

DmlSequence::DmlSequence(EmulatorSession &session, const QList<Step> &steps)
    : m_session(session)
{
    for (const Step &step : steps)
        m_statements.emplace_back(std::make_unique<PreparedStatement>(session, step.sql), step.counted);
}

DmlSequence::~DmlSequence() = default;

qint64 DmlSequence::run(std::vector<BindValue> &binds)
{
    EmulatorDatabase::WorkSavepoint sequence(m_session.database(), m_session.id(), "EMU$DML_SEQUENCE");
    qint64 rows = 0;
    std::size_t ran = 0;
    try {
        for (; ran < m_statements.size(); ++ran) {
            const auto &[statement, counted] = m_statements.at(ran);
            statement->execute(binds, ExecuteMode::Normal);
            rows += counted ? statement->rowsProcessed() : 0;
        }
    } catch (...) {
        sequence.rollBack();
        // Error logs keep what they were given, as Oracle's do, though the statement is undone.
        for (std::size_t i = 0; i < m_statements.size() && i <= ran; ++i)
            m_statements.at(i).first->writeErrorLogAgain();
        throw;
    }
    sequence.release();
    return rows;
}
