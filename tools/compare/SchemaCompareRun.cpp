/*
 * Compares one main schema with a list of others over two sessions and collects the differences
 * and error texts. run() logs the main session on once and calls compareWith for each other side,
 * which logs the second session on anew and appends to the same table. The flag set by stop() is
 * shared between threads and is read between sides and before each object.
 */
#include "tools/compare/SchemaCompareRun.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/connections/ErrorText.h"

SchemaCompareRun::SchemaCompareRun(OracleSession &mainSession, OracleSession &otherSession, CompareSide main,
                                   std::vector<CompareSide> others, QString objectTypes, CompareTextOptions options)
    : m_mainSession(mainSession)
    , m_otherSession(otherSession)
    , m_main(std::move(main))
    , m_others(std::move(others))
    , m_objectTypes(std::move(objectTypes))
    , m_options(options)
{
    CompareDifferences::CreateTable(m_differences);
}

void SchemaCompareRun::stop()
{
    // Set before the breaks, so that when the broken call fails in the worker, the handlers
    // already see a stop and do not record it as an error.
    m_stopped = true;
    m_mainSession.breakExec();
    m_otherSession.breakExec();
}

void SchemaCompareRun::run(const Progress &progress)
{
    try {
        // The window keeps its two sessions from one run to the next, so either may still be
        // logged on from the last compare.
        m_mainSession.disconnect();
        m_otherSession.disconnect();
        m_mainSession.setConnectParams(m_main.logon);
        m_mainSession.connect();
    } catch (const std::exception &error) {
        if (!m_stopped)
            m_errors.append(m_main.connectionText + QStringLiteral("\r\n") + errorMessage(error));
        return;
    }
    for (const CompareSide &other : m_others) {
        if (m_stopped)
            return;
        compareWith(other, progress);
    }
}

void SchemaCompareRun::compareWith(const CompareSide &other, const Progress &progress)
{
    TCmpObjectsRec rec;
    rec.session1 = &m_mainSession;
    rec.session2 = &m_otherSession;
    rec.MT = &m_differences;
    rec.Owner1 = m_main.owner;
    rec.Where1 = m_main.where;
    rec.Owner2 = other.owner;
    rec.Where2 = other.where;
    rec.options = m_options;
    rec.progress = [this, &other, &progress](const QString &type, const QString &name, int done, int total) {
        // A break that arrives while no call is running interrupts nothing, so the flag is tested
        // here too. The exception leaves Compare() and is dropped in the handler below, because
        // m_stopped is set.
        if (m_stopped)
            throw OracleError::fromCode(OracleError::CancelledCode, QStringLiteral("user requested cancel of current operation"));
        progress(other.where, type, name, done, total);
    };
    try {
        m_otherSession.disconnect();
        m_otherSession.setConnectParams(other.logon);
        m_otherSession.connect();
        TCompareOracleObjects compare(rec);
        compare.CompareExistingObjects.ObjForCompare = m_objectTypes;
        compare.Compare();
    } catch (const std::exception &error) {
        if (!m_stopped)
            m_errors.append(other.connectionText + QStringLiteral("\r\n") + errorMessage(error));
    }
}
