#pragma once

#include "objects/operations/DictionaryRows.h"

#include <QFuture>
#include <QObject>
#include <functional>

class OracleSession;

// Reads rows on a worker thread, each run through a query of its own on the session (whose calls are
// serialised), and hands them to the GUI thread. A newer start makes the running one stale: its rows
// are dropped. The owner's end waits for a running worker, so none outlives the window that started it.
class BackgroundRows : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        DictionaryRows rows;       // the rows of every statement, one after the other
        QString exceptionClass;    // empty when all went well
        QString message;
    };
    using Done = std::function<void(const Result &)>;

    explicit BackgroundRows(QObject *parent = nullptr);
    ~BackgroundRows() override;

    // Runs the statements one after another; `done` gets their rows, or the first failure.
    void start(OracleSession &session, const QStringList &statements, Done done);
    // The running worker's rows will be dropped.
    void forget() { ++m_generation; }
    bool isRunning() const;
    void waitForFinished();

private:
    QList<QFuture<Result>> m_futures; // also the stale ones still running
    quint64 m_generation = 0;
};
