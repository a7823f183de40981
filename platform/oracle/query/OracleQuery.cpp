/*
 * Runs a SQL command or reads a given cursor, keeps the fetched rows in memory for the DataSet
 * base class, and writes single-row changes back to the server. internalOpen() takes the columns
 * first and the first page after them, because storing a row needs the fields and the text
 * conversion; later pages come through readRows() or go straight to a sink through fetchInto().
 * m_cursor and m_exhausted together tell whether more rows can be fetched. Inserts, updates and
 * deletes reach the server through writeRow(), and the stored rows are changed only after it
 * succeeds.
 */
#include "platform/oracle/query/OracleQuery.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/FieldValue.h"
#include "platform/data/RowSink.h"
#include "platform/oracle/driver/DriverLob.h"
#include "platform/oracle/query/QueryFields.h"
#include "platform/oracle/query/RowWriteBack.h"
#include "platform/oracle/query/SingleTableSelect.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/StatementRun.h"

#include <QScopeGuard>
#include <limits>

namespace {

// The page size used when all rows are wanted; a larger m_fetchRows takes precedence in fetchAll()
// and fetchAllInto(), but not on opening.
constexpr int fetchAllPage = 1000;
const QString rowWriteSavepoint = QStringLiteral("TESMORA_ROW_WRITE");

// Compares name, kind and size in order; lists of different length are never equal.
bool sameFields(const QList<FieldDef> &a, const QList<FieldDef> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FieldDef &x, const FieldDef &y) {
        return x.name == y.name && x.kind == y.kind && x.size == y.size;
    });
}

bool sameTable(const QString &a, const QString &b)
{
    // Quotes and case are ignored, so "Emp" in quotes and EMP count as the same table.
    const auto plain = [](QString name) { return name.remove(QLatin1Char('"')).toUpper(); };
    return plain(a) == plain(b);
}

void refuseNonQuery(const DriverCursor &cursor)
{
    // Opening may be repeated after a lost connection; a statement that changes data must not be.
    if (!cursor.isQuery())
        throw OracleError(0, QStringLiteral("The statement does not return rows; execute it instead of opening it"));
}

} // namespace

OracleQuery::OracleQuery(OracleSession *session, QObject *parent)
    : DataSet(parent)
    , m_session(session)
{
}

OracleQuery::~OracleQuery()
{
    // The base class cannot reach internalClose() any more.
    release(m_cursor);
    release(m_givenCursor);
}

OracleSession *OracleQuery::session() const
{
    return m_session;
}

// The cursor is handed back through the session when there is one. The reset leaves the pointer
// empty in either case, so a second call has no cursor left to give back.
void OracleQuery::release(std::shared_ptr<DriverCursor> &cursor) noexcept
{
    if (m_session)
        m_session->releaseCursor(std::move(cursor));
    cursor.reset();
}

void OracleQuery::setSession(OracleSession *session)
{
    if (session == m_session)
        return;
    // Closing comes before the switch because release() hands the cursor to m_session, which must
    // still be the session it was opened on.
    close();
    m_session = session;
}

void OracleQuery::setSql(const QString &sql)
{
    // Setting the same text again leaves the data set open.
    if (sql != m_command.sql())
        close();
    m_command.setSql(sql);
}

void OracleQuery::setUpdatingTable(const QString &table)
{
    const QString trimmed = table.trimmed();
    if (!trimmed.isEmpty()) {
        // The name is checked by parsing it as the table of a plain select. Both the table and its
        // qualifier must equal the whole text, so a name followed by a where clause is refused. An
        // empty name skips the check and clears the setting.
        const auto parsed = SingleTableSelect::parse(QString(QStringLiteral("select * from ") + trimmed));
        if (!parsed || parsed->table != trimmed || parsed->qualifier != trimmed)
            throw OracleError(0, QStringLiteral("'%1' is not a table name").arg(table));
    }
    m_updatingTable = trimmed;
}

OracleSession &OracleQuery::requireSession() const
{
    if (!m_session)
        throw OracleError(0, QStringLiteral("The query has no session"));
    return *m_session;
}

qint64 OracleQuery::rowsProcessed() const
{
    return m_rowsProcessed;
}

void OracleQuery::breakExec()
{
    requireSession().breakExec();
}

namespace {

// Thrown at a prepared statement that turns out to be a query, which execute() opens instead.
struct PreparedQuery
{
};

} // namespace

// Closes the data set, then prepares the command once. A query is left unexecuted here and goes to
// open(); for other statements the function code, row count and warning are taken from the cursor.
void OracleQuery::execute()
{
    close();
    m_warning.reset();
    // The one prepare tells a query from a statement to execute.
    const std::unique_ptr<DriverCursor> cursor = requireSession().call(
        clExecute, [this](DriverConnection &connection) -> std::unique_ptr<DriverCursor> {
            try {
                return runCommand(connection, m_command, ExecuteMode::Normal, [](const DriverCursor &prepared) {
                    if (prepared.isQuery())
                        throw PreparedQuery();
                });
            } catch (const PreparedQuery &) {
                // Caught inside the call, so the session sees a normal return and not an error.
                // The null cursor is the sign to open instead.
                return nullptr;
            }
        });
    if (!cursor) {
        open();
        return;
    }
    m_sqlFunctionCode = cursor->sqlFunctionCode();
    m_rowsProcessed = cursor->rowsProcessed();
    m_warning = cursor->warning();
}

// Reopens the data set and goes back to the same record number, not to the same row: rows added or
// removed before it shift what is found there.
void OracleQuery::refresh()
{
    if (!isActive()) {
        open();
        return;
    }
    checkBrowseMode();
    const int current = recNo();
    m_openCause = clRefresh;
    // The cause goes back to clOpen even when close() or open() throws.
    const auto restoreCause = qScopeGuard([this] { m_openCause = clOpen; });
    close();
    open();
    // With a fetch size of 100 and record 250 current, opening reads 100 rows and two more fetches
    // reach 300.
    while (current > recordCount() && canFetchMore())
        fetchMore(m_fetchRows);
    // If only 180 rows are left, record 250 becomes 180.
    if (current > 1 && !isEmpty())
        setRecNo(std::min(current, recordCount()));
}

// While a given cursor is set, opening reads from it and the SQL command is not run.
void OracleQuery::setCursor(std::shared_ptr<DriverCursor> cursor)
{
    close();
    m_givenCursor = std::move(cursor);
}

// Returns true when no rows are left to fetch or none were wanted. Rows are appended to `rows`
// page by page, so a fetch of everything does not need one huge page.
bool OracleQuery::readFirstPage(DriverCursor &cursor, int firstPage, QList<DriverRow> &rows) const
{
    if (firstPage <= 0)
        return true;
    for (int wanted = firstPage; wanted > 0;) {
        const int page = std::min(wanted, m_fetchAll ? fetchAllPage : m_fetchRows);
        const int read = cursor.fetch(page, rows);
        wanted -= read;
        // A short page marks the end: 2300 rows in pages of 1000 come as 1000, 1000 and 300. If
        // the last page wanted is exactly full, the end is not known yet and the next fetch finds
        // it.
        if (read < page)
            return true;
    }
    return false;
}

void OracleQuery::openGivenCursor()
{
    const int firstPage = m_fetchAll ? std::numeric_limits<int>::max() : m_fetchRows;
    QList<DriverRow> rows;
    const bool exhausted = requireSession().call(m_openCause, [&](DriverConnection &) {
        return readFirstPage(*m_givenCursor, firstPage, rows);
    });
    takeColumns(m_givenCursor->columns());
    // A given cursor has no statement text to parse, so there is neither a ROWID field nor a
    // source table.
    m_rowIdField = -1;
    m_rowSourceTable.clear();
    takeFirstPage(m_givenCursor, rows, exhausted);
}

void OracleQuery::internalOpen()
{
    m_warning.reset();
    if (m_givenCursor) {
        openGivenCursor();
        return;
    }
    OracleSession &session = requireSession();
    const std::optional<SingleTableSelect> source = SingleTableSelect::parse(m_command.sql());
    // Write-back through a ROWID needs a select on one table, an updatable data set, a real open
    // and, if an updating table is named, the same table.
    const bool writesBack = source && isUpdatable() && !m_describeOnly
        && (m_updatingTable.isEmpty() || sameTable(source->table, m_updatingTable));
    // A ROWID the statement selects itself serves; a second one would show beside it.
    const bool addRowId = writesBack && !source->listsRowId;
    const ExecuteMode mode = m_describeOnly ? ExecuteMode::DescribeOnly : ExecuteMode::Normal;
    // Describing alone asks for no rows; readFirstPage() then returns at once and reports the end.
    const int firstPage = m_describeOnly ? 0 : (m_fetchAll ? std::numeric_limits<int>::max() : m_fetchRows);

    QList<DriverRow> rows;
    bool exhausted = true;
    const auto run = [&](const SqlCommand &statement) {
        // The filter is wrapped around the statement after any ROWID was added, so the outer
        // "select *" carries the ROWID along.
        SqlCommand command = filtered(statement);
        return session.call(m_openCause, [&](DriverConnection &connection) {
            std::unique_ptr<DriverCursor> cursor = runCommand(connection, command, mode, refuseNonQuery);
            // The call may be repeated after a lost connection, and the whole lambda runs again
            // for the statement without ROWID. Rows of an earlier attempt must not remain in the
            // list.
            rows.clear();
            exhausted = readFirstPage(*cursor, firstPage, rows);
            return cursor;
        });
    };

    std::unique_ptr<DriverCursor> cursor;
    bool hasRowId = false;
    if (addRowId) {
        SqlCommand withRowIdCommand = m_command;
        withRowIdCommand.setSql(withRowId(m_command.sql(), *source));
        try {
            cursor = run(withRowIdCommand);
            hasRowId = true;
        } catch (const OracleError &error) {
            // A view without ROWIDs, say: the rows are then found by the key fields.
            if (error.isConnectionLoss() || error.isCancelled())
                throw;
        }
    }
    if (!cursor)
        cursor = run(m_command);

    takeColumns(cursor->columns());
    // The added ROWID is taken to be the last column of the select list, and it is hidden since
    // the statement did not ask for it.
    m_rowIdField = hasRowId ? fieldCount() - 1 : -1;
    if (hasRowId)
        field(m_rowIdField).setVisible(false);
    else if (const Field *selected = addRowId || !writesBack ? nullptr : findField(QLatin1String(RowIdField)))
        m_rowIdField = selected->index();
    // The ROWID identifies the row to write, so it must not be edited.
    if (m_rowIdField >= 0)
        field(m_rowIdField).setReadOnly(true);
    m_rowSourceTable = source ? source->table : QString();
    m_warning = cursor->warning();
    takeFirstPage(std::move(cursor), rows, exhausted);
}

// Expects takeColumns() to have run for this cursor, since storedRow() uses the fields and the
// text conversion. The cursor is kept so that later pages can be fetched from it.
void OracleQuery::takeFirstPage(std::shared_ptr<DriverCursor> cursor, QList<DriverRow> &rows, bool exhausted)
{
    m_sqlFunctionCode = cursor->sqlFunctionCode();
    m_rowsProcessed = cursor->rowsProcessed();
    m_rows.clear();
    m_rows.reserve(size_t(rows.size()));
    for (DriverRow &row : rows)
        m_rows.push_back(storedRow(std::move(row)));
    m_exhausted = exhausted;
    m_cursor = std::move(cursor);
}

// Only stored here; it takes effect when the command is next opened. Binds given with an empty
// condition are dropped, as no placeholder would use them.
void OracleQuery::setServerFilter(const QString &condition, std::vector<BindValue> binds)
{
    m_serverFilter = condition.trimmed();
    m_serverFilterBinds = m_serverFilter.isEmpty() ? std::vector<BindValue>{} : std::move(binds);
}

SqlCommand OracleQuery::filtered(const SqlCommand &command) const
{
    if (m_serverFilter.isEmpty())
        return command;
    SqlCommand result = command;
    // The line breaks matter: without the second one, a statement ending in a "--" comment would
    // swallow the closing parenthesis and the condition.
    result.setSql(QStringLiteral("select * from (\n") + command.sql() + QStringLiteral("\n) where ") + m_serverFilter);
    for (const BindValue &bind : m_serverFilterBinds)
        result.paramByName(bind.name) = bind;
    return result;
}

void OracleQuery::takeColumns(const QList<ColumnInfo> &columns)
{
    m_columns = columns;
    m_textConversion = FieldTextConversion(columns, m_textForm);
    const QList<FieldDef> defs = fieldDefsOf(columns, m_textForm);
    // With unchanged fields the existing field objects stay in place. The columns and the
    // conversion above are renewed even so, because they can differ while name, kind and size
    // agree.
    if (sameFields(defs, fieldDefs()))
        return;
    // A sort order that still names existing fields survives the new select list.
    const QString sortOrder = indexFieldNames();
    clearFields();
    for (const FieldDef &def : defs)
        addField(def);
    const QStringList sortFields = sortOrder.split(u';', Qt::SkipEmptyParts);
    const bool sortStillFits = std::all_of(sortFields.begin(), sortFields.end(), [this](const QString &part) {
        // Only the first word of each part is the field name: "NAME DESC" looks for NAME. One
        // missing field drops the whole sort order.
        return findField(part.simplified().section(u' ', 0, 0)) != nullptr;
    });
    if (sortStillFits)
        setIndexFieldNames(sortOrder);
}

QVariantList OracleQuery::storedRow(DriverRow &&row) const
{
    // Values are read through const access first: a row still shared with the driver's buffer is
    // copied only when one of its values really changes.
    for (int i = 0; i < row.size(); ++i) {
        const QVariant &value = std::as_const(row).at(i);
        // A column that becomes text is finished here; the coercion below is for the columns
        // without a text change.
        if (m_textConversion.changes(i)) {
            row[i] = m_textConversion.fieldValue(i, value);
            continue;
        }
        if (fetchedValueConverts(field(i).kind(), value))
            row[i] = coerceFieldValue(field(i).kind(), value);
    }
    return std::move(row);
}

void OracleQuery::internalClose()
{
    release(m_cursor);
    m_rows.clear();
    // clear() alone would keep the vector's memory reserved after a large result.
    m_rows.shrink_to_fit();
    m_exhausted = true;
}

bool OracleQuery::canFetchMore() const
{
    return isActive() && m_cursor && !m_exhausted;
}

// The fetch size is the lower limit: asking for 10 rows with a fetch size of 100 reads up to 100.
int OracleQuery::fetchMore(int maxRows)
{
    if (!canFetchMore())
        return 0;
    return readRows(std::max(maxRows, m_fetchRows));
}

void OracleQuery::fetchAll()
{
    while (canFetchMore())
        readRows(std::max(m_fetchRows, fetchAllPage));
}

// Passes on the rows from the current one to the end and returns their number. Rows already stored
// are sent first, then the rest goes from the cursor to the sink without being stored.
qint64 OracleQuery::fetchAllInto(RowSink &sink)
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed data set"));
    checkBrowseMode();
    qint64 passed = 0;
    // With record 3 current, the loop starts at index 2; the lower limit of 0 covers a record
    // number of 0.
    for (int row = std::max(recNo() - 1, 0); row < recordCount(); ++row, ++passed) {
        for (int field = 0; field < fieldCount(); ++field)
            sink.putValue(field, valueAt(row, field));
        sink.endRow();
    }
    // The stored rows have been passed on, and the data set stays open without them. The reset
    // tells the base class that its row positions no longer hold.
    m_rows.clear();
    storageReset();
    const int page = std::max(m_fetchRows, fetchAllPage);
    while (canFetchMore())
        passed += fetchInto(page, sink);
    return passed;
}

int OracleQuery::fetchInto(int maxRows, RowSink &sink)
{
    if (!canFetchMore())
        return 0;
    ConvertingRowSink convertingSink(m_textConversion, sink);
    // Without any text change the driver writes straight to the caller's sink and saves the extra
    // step for each value.
    RowSink &target = m_textConversion.changesAny() ? convertingSink : sink;
    const int read = requireSession().call(clUnknown, [&](DriverConnection &) { return m_cursor->fetchInto(maxRows, target); });
    m_exhausted = read < maxRows;
    m_rowsProcessed = m_cursor->rowsProcessed();
    return read;
}

int OracleQuery::readRows(int maxRows)
{
    QList<DriverRow> rows;
    const int read = requireSession().call(clUnknown, [&](DriverConnection &) { return m_cursor->fetch(maxRows, rows); });
    m_exhausted = read < maxRows;
    m_rowsProcessed = m_cursor->rowsProcessed();
    // Returning before the drop below keeps the rows and the position as they are when the end is
    // reached.
    if (read == 0)
        return 0;

    // One-directional: the rows before the current one are dropped, the current one stays first.
    const size_t dropped = m_uniDirectional ? size_t(std::max(recNo() - 1, 0)) : 0;
    // With record 51 of 100 current, 50 rows go and the current one moves to index 0.
    if (dropped > 0)
        m_rows.erase(m_rows.begin(), m_rows.begin() + qsizetype(std::min(dropped, m_rows.size())));
    const int first = storageRowCount();
    for (DriverRow &row : rows)
        m_rows.push_back(storedRow(std::move(row)));
    // Dropping rows shifts every stored index, so the base class has to start afresh; a plain
    // append only needs the range of new rows.
    if (dropped > 0)
        storageReset();
    else
        storageRowsAppended(first, read);
    return read;
}

// A LOB is read from the server when its value is first asked for. The content then replaces the
// reference in the stored row, so later calls need no round trip.
QVariant OracleQuery::storageValue(int storageRow, int fieldIndex) const
{
    QVariant &value = m_rows[size_t(storageRow)][fieldIndex];
    if (value.userType() == qMetaTypeId<LobRef>()) {
        const LobRef lob = value.value<LobRef>();
        const bool text = valueClassOf(field(fieldIndex).kind()) == ValueClass::Text;
        value = requireSession().call(clUnknown, [&](DriverConnection &) {
            return text ? QVariant(lob->readText()) : QVariant(lob->readBytes());
        });
    }
    return value;
}

// The stored list itself, shared rather than copied value by value; its LOBs are read first.
QVariantList OracleQuery::storageValues(int storageRow) const
{
    // This refers to the same list that storageValue() changes, so the list returned below holds
    // the LOB contents.
    const QVariantList &values = m_rows[size_t(storageRow)];
    for (int field = 0; field < values.size(); ++field) {
        if (values.at(field).userType() == qMetaTypeId<LobRef>())
            storageValue(storageRow, field);
    }
    return values;
}

void OracleQuery::requireUpdatable() const
{
    if (!isUpdatable())
        throw DataError(QStringLiteral("The data set is read-only"));
}

// Built anew for each write from the current columns, ROWID field and key fields. Key names are
// separated by semicolons, and blanks around them are ignored.
RowWriteBack OracleQuery::writeBack() const
{
    const QString &table = writeTable();
    if (table.isEmpty())
        throw OracleError(0, QStringLiteral("The query reads more than one table; name the table to write to"));
    QList<int> keys;
    for (const QString &name : m_keyFields.split(u';', Qt::SkipEmptyParts))
        keys.append(fieldByName(name.trimmed()).index());
    return RowWriteBack(table, m_columns, m_rowIdField, keys);
}

// Runs a change that must hit exactly one row and undoes it otherwise. Under auto-commit it has a
// transaction of its own, ended by commit or rollback; without it, a savepoint protects the
// earlier work of the open transaction.
void OracleQuery::writeRow(SqlCommand &statement, SqlCommand *rowLock)
{
    OracleSession &session = requireSession();
    const bool autoCommit = session.autoCommit();
    session.call(clApply, [&](DriverConnection &connection) {
        // The change must be undone when it does not hit exactly one row, so it runs in a
        // transaction of its own even under auto-commit.
        if (autoCommit)
            connection.setAutoCommit(false);
        // Runs when the lambda is left, so after the commit or rollback and also when an exception
        // passes through.
        const auto restoreAutoCommit = qScopeGuard([&] {
            if (autoCommit) {
                try {
                    connection.setAutoCommit(true);
                } catch (const OracleError &) {
                    // A lost connection: the next logon sets it again.
                }
            }
        });
        if (!autoCommit)
            runPlainStatement(connection, QStringLiteral("savepoint ") + rowWriteSavepoint);
        // The lock comes first, so that no other session can change the row between the lock and
        // the change.
        if (rowLock)
            runCommand(connection, *rowLock);
        const qint64 affected = runCommand(connection, statement)->rowsProcessed();
        if (affected != 1) {
            // A rollback to the savepoint undoes this change only; a full rollback would also
            // discard what the user has not yet committed.
            if (autoCommit)
                connection.rollback();
            else
                runPlainStatement(connection, QStringLiteral("rollback to savepoint ") + rowWriteSavepoint);
            const QString table = writeBack().table();
            throw OracleError(0, affected == 0
                                     ? QStringLiteral("The row was not found in %1; another session may have changed or "
                                                      "deleted it. Nothing was written.").arg(table)
                                     : QStringLiteral("The change would affect %1 rows of %2 instead of one. Nothing was "
                                                      "written.").arg(affected).arg(table));
        }
        if (autoCommit)
            connection.commit();
    });
}

void OracleQuery::writeInsert(const QVariantList &values)
{
    requireUpdatable();
    SqlCommand statement = writeBack().insert(values);
    writeRow(statement);
}

void OracleQuery::writeUpdate(const QVariantList &values, const QVariantList &oldValues)
{
    requireUpdatable();
    const RowWriteBack rowWriteBack = writeBack();
    // When there is no statement to run, neither a lock nor a savepoint reaches the server.
    if (std::optional<SqlCommand> statement = rowWriteBack.update(values, oldValues)) {
        SqlCommand rowLock = rowWriteBack.lock(oldValues);
        writeRow(*statement, &rowLock);
    }
}

void OracleQuery::writeDelete(const QVariantList &oldValues)
{
    requireUpdatable();
    const RowWriteBack rowWriteBack = writeBack();
    SqlCommand statement = rowWriteBack.remove(oldValues);
    SqlCommand rowLock = rowWriteBack.lock(oldValues);
    writeRow(statement, &rowLock);
}

int OracleQuery::storageAppend(const QVariantList &values)
{
    // The server goes first: if the insert throws, no row is added to the stored ones.
    writeInsert(values);
    m_rows.push_back(values);
    return storageRowCount() - 1;
}

void OracleQuery::storageUpdate(int storageRow, const QVariantList &values, const QVariantList &oldValues)
{
    // As with an insert, a failed update leaves the stored row with its old values.
    writeUpdate(values, oldValues);
    m_rows[size_t(storageRow)] = values;
}

// Deletes the row on the server while it is still stored, since its values are needed to find it.
// storageRemove() then only drops the local copy.
void OracleQuery::prepareStorageRemove(int storageRow)
{
    writeDelete(m_rows[size_t(storageRow)]);
}

void OracleQuery::storageRemove(int storageRow)
{
    // The rows behind this one move down by one index.
    m_rows.erase(m_rows.begin() + storageRow);
}
