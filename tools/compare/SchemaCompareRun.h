#pragma once

#include "platform/data/MemTable.h"
#include "platform/oracle/driver/ConnectParams.h"
#include "tools/compare/CompareObjects.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

class OracleSession;

// One side of a schema comparison: how to log on, whose objects are read and how the side is named.
struct CompareSide
{
    ConnectParams logon;
    QString owner;
    QString where;          // owner@database, as the differences list names the side
    QString connectionText; // user@database, leading a failed logon's message
};

// A whole Compare run, made to run on a worker: logs the main side on, then each other side in turn, and
// compares the main schema with each into its own differences table, which the window takes over when the
// run has ended. stop() (any thread) breaks the call under way and ends the run at the next step.
class SchemaCompareRun
{
public:
    // The object being compared, and how many of the current side's objects were compared before it.
    using Progress = std::function<void(const QString &where, const QString &type, const QString &name, int done, int total)>;

    SchemaCompareRun(OracleSession &mainSession, OracleSession &otherSession, CompareSide main,
                     std::vector<CompareSide> others, QString objectTypes, CompareTextOptions options);

    void run(const Progress &progress);
    void stop();

    bool stopped() const { return m_stopped; }
    MemTable &differences() { return m_differences; }
    // The failures to show: a logon failure of the main side ends the run; one of another side, or an
    // error while comparing with it, ends only that side's comparison.
    const QStringList &errors() const { return m_errors; }

private:
    void compareWith(const CompareSide &other, const Progress &progress);

    OracleSession &m_mainSession;
    OracleSession &m_otherSession;
    const CompareSide m_main;
    const std::vector<CompareSide> m_others;
    const QString m_objectTypes;
    const CompareTextOptions m_options;
    std::atomic_bool m_stopped = false;
    MemTable m_differences;
    QStringList m_errors;
};
