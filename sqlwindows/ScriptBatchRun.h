#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <latch>
#include <memory>

class OracleQuery;

// How a statement of a batch ended.
struct BatchOutcome
{
    int index = 0; // the statement's position in the batch
    int sqlFunctionCode = 0;
    qint64 rowsProcessed = 0;
    QString error;        // empty on success
    int errorOffset = -1; // in the statement's text; -1 when unknown
    QString warning;      // e.g. a unit created with compilation errors
    qint64 timeOfExecution = 0; // in tenths of a millisecond
};

// Runs a stretch of a script's statements that need nothing from the user one after another on a
// worker, through one query, so that thousands of short statements do not each hand over between
// threads. The GUI thread takes the outcomes at its own pace; `finished` comes once the worker is
// done. The query belongs to the worker until then.
class ScriptBatchRun : public QObject
{
    Q_OBJECT

public:
    ScriptBatchRun(OracleQuery &query, QStringList statements, bool stopAtError,
                   QObject *parent = nullptr);
    // Breaks a run still in progress and waits for its worker.
    ~ScriptBatchRun() override;

    void start();
    // Ends the run after the statement in progress, which is broken at the server. Safe to repeat:
    // a break that reaches the server before the call does is lost.
    void requestBreak();
    bool isFinished() const { return m_finished; }
    // The position of the statement in progress; -1 between statements and when done.
    int runningIndex() const { return m_running; }
    // The outcomes that came in since the last call, in order.
    QList<BatchOutcome> takeOutcomes();

Q_SIGNALS:
    void finished();

protected:
    bool event(QEvent *event) override;

private:
    void runAll();
    BatchOutcome runOne(int index);

    OracleQuery &m_query;
    const QStringList m_statements;
    const bool m_stopAtError;
    std::atomic<bool> m_break = false;
    std::atomic<bool> m_finished = false;
    std::atomic<int> m_running = -1;
    QMutex m_outcomesLock;
    QList<BatchOutcome> m_outcomes;
    std::shared_ptr<std::latch> m_done;
};
