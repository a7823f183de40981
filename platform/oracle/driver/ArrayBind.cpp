/*
 * Runs a statement with array binds one row at a time. executeRowByRow checks that the arrays have
 * equal length, cuts out one set of plain binds per row with arrayRow, and hands it to the
 * caller's function, adding up the row counts and collecting the errors.
 */
#include "platform/oracle/driver/ArrayBind.h"

int arrayRowCount(const std::vector<ArrayBind> &binds)
{
    // No binds means no rows, so executeRowByRow then runs nothing.
    if (binds.empty())
        return 0;
    const qsizetype rows = binds.front().values.size();
    for (const ArrayBind &bind : binds) {
        if (bind.values.size() != rows)
            throw OracleError(0, QStringLiteral("The array binds differ in length: :%1 has %2 values, :%3 has %4.")
                                     .arg(binds.front().name)
                                     .arg(rows)
                                     .arg(bind.name)
                                     .arg(bind.values.size()));
    }
    return int(rows);
}

// The row is zero-based and must be below arrayRowCount, which also ensures that every bind has a
// value there.
std::vector<BindValue> arrayRow(const std::vector<ArrayBind> &binds, int row)
{
    std::vector<BindValue> values;
    values.reserve(binds.size());
    for (const ArrayBind &bind : binds) {
        BindValue value;
        value.name = bind.name;
        value.type = bind.type;
        value.value = bind.values.at(row);
        values.push_back(std::move(value));
    }
    return values;
}

OracleError notArrayDmlError()
{
    return OracleError(0, QStringLiteral("Only INSERT, UPDATE, DELETE and MERGE statements run with array binds."));
}

ArrayExecuteResult executeRowByRow(const std::vector<ArrayBind> &binds,
                                   const std::function<qint64(std::vector<BindValue> &row)> &runRow)
{
    ArrayExecuteResult result;
    const int rows = arrayRowCount(binds);
    for (int row = 0; row < rows; ++row) {
        std::vector<BindValue> values = arrayRow(binds, row);
        try {
            result.rowsProcessed += runRow(values);
        } catch (const OracleError &error) {
            // A lost connection or a cancel ends the whole run, and the partial result is dropped.
            // Other errors are kept with their zero-based row: if the second of three rows fails,
            // the errors hold row 1 and rowsProcessed counts the other two runs.
            if (error.isConnectionLoss() || error.isCancelled())
                throw;
            result.errors.push_back({row, error});
        }
    }
    return result;
}
