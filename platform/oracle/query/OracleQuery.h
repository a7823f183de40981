#pragma once

#include "platform/data/DataSet.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/query/FieldTextForm.h"
#include "platform/oracle/session/ConnectionLoss.h"
#include "platform/oracle/sql/SqlCommand.h"

#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

class OracleSession;
class RowSink;
class RowWriteBack;

// A query or statement on a session whose result rows form a data set.
//
// open() runs a query and reads its first page of `fetchRows` rows (every row with fetchAll); the
// data set reads further pages as the cursor or a view moves past the last row read. In
// one-directional mode only the rows from the current one on are kept, so memory stays flat
// however many rows pass. Fields are made from the select list on each open (kept when it did not
// change); LOB fields read their content when a value is first asked for.
//
// Writing back: an updatable query (setUpdatable, or an updating table) writes posted and deleted
// rows to its table: found by the hidden ROWID field, which it adds when the query selects from one
// table, else by the key fields. Exactly one row must be affected; otherwise the change is undone
// in the database, an OracleError is raised and the data set keeps the row as it was.
//
// Calls go through OracleSession::call with the cause that tells whether a lost connection may
// repeat them: opening (clOpen) and refresh (clRefresh) may, executing and writing back may not.
// Errors are OracleError, their offset within the text as written.
class OracleQuery : public DataSet
{
    Q_OBJECT

public:
    static constexpr auto RowIdField = "ROWID";

    explicit OracleQuery(OracleSession *session = nullptr, QObject *parent = nullptr);
    ~OracleQuery() override;

    OracleSession *session() const;
    void setSession(OracleSession *session); // closes the query when it changes

    // Closes the query when the text changes; parameters and macros whose names stay keep their values.
    void setSql(const QString &sql);
    const QString &sql() const { return m_command.sql(); }
    SqlCommand &command() { return m_command; }
    const SqlCommand &command() const { return m_command; }
    BindValue &paramByName(const QString &name) { return m_command.paramByName(name); }
    void setMacro(const QString &name, const QString &value) { m_command.setMacro(name, value); }

    int fetchRows() const { return m_fetchRows; }
    void setFetchRows(int rows) { m_fetchRows = std::max(rows, 1); }
    bool isFetchAll() const { return m_fetchAll; }
    void setFetchAll(bool fetchAll) { m_fetchAll = fetchAll; }
    bool isUniDirectional() const { return m_uniDirectional; }
    void setUniDirectional(bool on) { m_uniDirectional = on; }
    bool isDescribeOnly() const { return m_describeOnly; }
    void setDescribeOnly(bool on) { m_describeOnly = on; }
    // Takes effect when the query opens next.
    FieldTextForm fieldTextForm() const { return m_textForm; }
    void setFieldTextForm(FieldTextForm form) { m_textForm = form; }

    // Rows from an executed cursor (a REF CURSOR out bind) in place of running the text: open()
    // reads them as it would a query's. A cursor can be read once; nullptr returns to the text.
    void setCursor(std::shared_ptr<DriverCursor> cursor);
    bool hasCursor() const { return m_givenCursor != nullptr; }

    // Runs any statement; a query is opened as by open().
    void execute();
    // Runs the open query again and returns to the same record number where it still exists;
    // opens a closed one.
    void refresh();

    // Of the last statement run: its SQL function code and the rows it processed (for a query the
    // rows fetched so far).
    int sqlFunctionCode() const { return m_sqlFunctionCode; }
    qint64 rowsProcessed() const;
    // What the last statement run succeeded with, e.g. ORA-24344 (success with compilation error).
    const std::optional<OracleError> &warning() const { return m_warning; }

    // The select list of the open query, in field order: types, sizes, precision and scale.
    const QList<ColumnInfo> &columns() const { return m_columns; }

    void fetchAll();
    // Hands every row from the current record on to `sink`, values in field order and LOBs with
    // their content: the rows read already, then the rest straight from the cursor page by page.
    // The query keeps none of them and is empty afterwards: a large result passes once without
    // being held twice. Returns the number of rows handed over.
    qint64 fetchAllInto(RowSink &sink);
    // Hands up to `maxRows` rows the query has not read yet straight from the cursor to `sink`, as
    // fetchAllInto does, without keeping them; the rows it holds stay. Fewer than `maxRows` means
    // the cursor is exhausted.
    int fetchInto(int maxRows, RowSink &sink);
    bool canFetchMore() const override;
    int fetchMore(int maxRows) override;

    // Ends the running call on the session with ORA-01013; callable from any thread.
    void breakExec();

    // Writing back. The updating table defaults to the one table the query selects from; setting
    // one makes the query updatable. Key fields are names separated by ";".
    bool isUpdatable() const { return m_updatable || !m_updatingTable.isEmpty(); }
    void setUpdatable(bool on) { m_updatable = on; }
    const QString &updatingTable() const { return m_updatingTable; }
    void setUpdatingTable(const QString &table);
    const QString &keyFields() const { return m_keyFields; }
    // Write a row to the table as posting or deleting it does, for a row the query does not hold
    // (one handed on by fetchInto): values in field order, the same checks (exactly one row).
    void writeInsert(const QVariantList &values);
    void writeUpdate(const QVariantList &values, const QVariantList &oldValues);
    void writeDelete(const QVariantList &oldValues);

    // A condition the rows must also meet, with the values of its binds, as the server applies it:
    // the statement runs as "select * from (<statement>) where <condition>". The text stays as
    // written. Takes effect when the query opens next; empty removes it.
    void setServerFilter(const QString &condition, std::vector<BindValue> binds = {});
    const QString &serverFilter() const { return m_serverFilter; }
    const std::vector<BindValue> &serverFilterBinds() const { return m_serverFilterBinds; }
    // The table posted rows go to: the updating table, else the one table the open query reads;
    // empty when there is none (a join, a set operation, grouping).
    const QString &writeTable() const { return m_updatingTable.isEmpty() ? m_rowSourceTable : m_updatingTable; }
    bool hasRowId() const { return m_rowIdField >= 0; }
    void setKeyFields(const QString &fields) { m_keyFields = fields; }

protected:
    void internalOpen() override;
    void internalClose() override;
    int storageRowCount() const override { return int(m_rows.size()); }
    QVariant storageValue(int storageRow, int fieldIndex) const override;
    QVariantList storageValues(int storageRow) const override;
    int storageAppend(const QVariantList &values) override;
    void storageUpdate(int storageRow, const QVariantList &values, const QVariantList &oldValues) override;
    void prepareStorageRemove(int storageRow) override;
    void storageRemove(int storageRow) override;

private:
    OracleSession &requireSession() const;
    void takeColumns(const QList<ColumnInfo> &columns);
    QVariantList storedRow(DriverRow &&row) const;
    // The statement facts and rows a query keeps from the cursor it opened.
    void takeFirstPage(std::shared_ptr<DriverCursor> cursor, QList<DriverRow> &rows, bool exhausted);
    int readRows(int maxRows);
    RowWriteBack writeBack() const;
    SqlCommand filtered(const SqlCommand &command) const;
    // Writes one row behind a savepoint; an existing row's lock (`rowLock`) is taken first, without
    // waiting, so that a row another session holds fails at once and stays in its edit state.
    void writeRow(SqlCommand &statement, SqlCommand *rowLock = nullptr);
    void requireUpdatable() const;
    void openGivenCursor();
    // Reads up to `firstPage` rows a page at a time; true when the cursor had no more.
    bool readFirstPage(DriverCursor &cursor, int firstPage, QList<DriverRow> &rows) const;

    // Hands the cursor to the session to free (a query may outlive its session).
    void release(std::shared_ptr<DriverCursor> &cursor) noexcept;

    QPointer<OracleSession> m_session;
    SqlCommand m_command;
    int m_fetchRows = 25;
    bool m_fetchAll = false;
    bool m_uniDirectional = false;
    bool m_describeOnly = false;
    FieldTextForm m_textForm;
    FieldTextConversion m_textConversion;
    bool m_updatable = false;
    QString m_updatingTable;
    QString m_keyFields;
    QString m_serverFilter;
    std::vector<BindValue> m_serverFilterBinds;

    // The open query.
    std::shared_ptr<DriverCursor> m_cursor;
    std::shared_ptr<DriverCursor> m_givenCursor;
    ConnectionLostCause m_openCause = clOpen;
    bool m_exhausted = true;
    QList<ColumnInfo> m_columns;
    QString m_rowSourceTable; // the one table the rows come from, when known
    int m_rowIdField = -1;
    // Rows in storage order. Mutable: a LOB value is replaced by its content when first read.
    mutable std::vector<QVariantList> m_rows;
    qint64 m_rowsRead = 0;
    int m_sqlFunctionCode = 0;
    qint64 m_rowsProcessed = 0;
    std::optional<OracleError> m_warning;
};
