#pragma once

#include "platform/data/DataSetDriver.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/query/OracleQuery.h"

#include <QElapsedTimer>
#include <QPointer>
#include <functional>

class TFrmMDIChild;

enum TTypeQSelResWnd { tqsrUnknown, tqsrSelect, tqsrOther };

// The memory table a result grid shows. It reads its rows from the result's query page by page;
// reading more on demand (a view scrolling) is held back while the result says so, and every
// read is timed.
class ResultTable : public MemTable
{
    Q_OBJECT

public:
    using MemTable::MemTable;

    // Whether rows may be read on demand now; unset means always.
    void setFetchGate(std::function<bool()> gate) { m_gate = std::move(gate); }
    // The provider has rows the table has not read, whatever the gate says.
    bool providerHasMore() const { return MemTable::canFetchMore(); }

    bool canFetchMore() const override { return providerHasMore() && (!m_gate || m_gate()); }
    int fetchMore(int maxRows) override { return canFetchMore() ? readTimed(maxRows) : 0; }
    // Reads more rows whatever the gate says, for fetching every row.
    int fetchPastGate(int maxRows) { return readTimed(maxRows); }

Q_SIGNALS:
    void rowsRead(qint64 elapsedMs);

private:
    int readTimed(int maxRows);

    std::function<bool()> m_gate;
};

// What one statement returned, apart from the widgets that show it: the Oracle query that runs the
// statement, the memory table `SmartQuery` filled from it through its data driver (large values as
// placeholders), the time spent executing and fetching, and the paging and fetch-all rules. A
// statement worker opens it off the GUI thread; everything else runs on the GUI thread.
class QuerySelectResult : public QObject
{
    Q_OBJECT

public:
    explicit QuerySelectResult(QObject *parent = nullptr);
    ~QuerySelectResult() override;

    OracleQuery ACustomSmartQuery;
    // The query the result works on: ACustomSmartQuery unless a host sets one of its own.
    OracleQuery *pOraQuery = &ACustomSmartQuery;
    ResultTable SmartQuery;

    qint64 TimeOfExecution = 0; // seconds x 10000: execution plus fetch time
    qint64 QueryStartTime = 0;  // milliseconds, start of the current execution
    QString StatusBarText;
    QString RowsProcessed;
    QString ErrMsg;
    int ScriptOffsetPos = 0;
    int ScriptOffsetCaretY = 0;
    bool bExistROWID = false;
    bool bCanFetchRecordsOnScroll = false;

    // A host's own query becomes the one the rows come from.
    void setQuery(OracleQuery &query);
    void setSession(OracleSession *session);

    // Rows per fetch and fetch-all; applied only while the query is closed.
    void setPaging(int recordsPerPage, bool fetchAll);
    void setHideRowIdColumn(bool hide) { m_hideRowId = hide; }

    // What a host does before a run: closes and resets both data sets, sets the text, clears the
    // texts, the key fields and the ROWID state; `textForm` says how values are delivered.
    // `aboutToRun` lets views let go of the table first.
    void PrepareRun(const QString &sql, FieldTextForm textForm = {});
    // After the table was opened (on the worker in the SQL window): hidden fields are shown
    // read-only unless ROWID is to stay hidden; a ROWID field becomes the write-back key.
    void InitVisibleFields();

    bool isQuery() const;
    bool AFetchedAll() const { return !SmartQuery.providerHasMore(); }
    // The session is used by a run; fetching now would break the running statement.
    bool sessionBusy() const;
    // Fetch next page and Fetch all may be offered.
    bool CanFetchMore() const;
    // Reads one page (rows per fetch of the query). Errors reach the caller.
    int FetchNextPage();

    // Reads every remaining row while `host` keeps both fetch-all flags, refreshing the host about
    // every 121 ms (`refresh` is called then, after events were processed). Returns false when the
    // host cleared its continue flag or went meanwhile: the caller must then not touch itself.
    bool FetchAllRecords(TFrmMDIChild *host, const std::function<void()> &refresh);

    // Reads the rows again: a pending edit is posted, the statement runs anew and the current
    // record number is kept where it still exists. Errors reach the caller.
    void Refresh();
    // Runs the statement again with the condition of a server filter (values bound); the first
    // page is read. When the server refuses it, the previous condition is restored and the error
    // passed on.
    void ApplyServerFilter(const QString &condition, const std::vector<BindValue> &binds);

    // The query's column behind a table field shows a placeholder, and whether `value` still is it
    // (the user has not put a value of their own in its place).
    std::optional<QString> placeholderOf(const Field &tableField) const;
    bool isPlaceholder(const Field &tableField, const QVariant &value) const;
    // The query's row holding the table's row `tableRow` (0-based): found by its ROWID, else by
    // the values of its fields that can find a row.
    std::optional<int> queryRowOf(int tableRow) const;

    QString RowsSelectedText() const;
    double ExecutionSeconds() const { return double(TimeOfExecution) / 10000.0; }
    void addElapsed(qint64 ms) { TimeOfExecution += ms * 10; }

    // Closes both data sets, ignoring errors.
    void CloseAll();

Q_SIGNALS:
    void aboutToRun();
    // Rows were read on demand or by a fetch button (not during fetch-all).
    void rowsFetched();

private:
    void Reopen();
    QVariant assignFieldValue(const Field &providerField, int row) const;
    void updateRecord(MemTable &table, RecordUpdate &update);
    // The table's fields are the query's, in order and kind, and none shows a placeholder: rows
    // can then move from the cursor straight into the table's columns.
    bool canLoadDirectly() const;
    // Reads up to `maxRows` rows into the table: those the query holds, then rows moved from its
    // cursor without the query keeping them.
    void loadDirectly(int maxRows);
    // Writes a row from the table's values alone, for results whose query no longer holds every row.
    void writeFromTable(const MemTable &table, RecordUpdate &update);

    bool m_hideRowId = false;
    bool m_fetchingAll = false;
    bool m_rowsPassedOn = false; // the query holds only some of the table's rows
};

// Milliseconds since an arbitrary start, for QueryStartTime.
qint64 ResultTickCount();

// Fetch-all's next batch after one of `batch` rows took `readMs`: twice as many after a short read,
// as many as fit the 121 ms refresh interval after a long one (so that a slow source does not hold
// the interface, or Break, for seconds), never fewer than a page of `pageRows`.
int NextFetchAllBatch(int batch, qint64 readMs, int pageRows);
