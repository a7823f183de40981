#include "platform/oracle/driver/NestedRows.h"

NestedRowsCursor::NestedRowsCursor(NestedRows rows)
    : m_rows(std::move(rows))
{
}

ArrayExecuteResult NestedRowsCursor::executeArray(const std::vector<ArrayBind> &)
{
    throw OracleError::fromCode(1002, QStringLiteral("fetch out of sequence"));
}

int NestedRowsCursor::fetch(int maxRows, QList<DriverRow> &rows)
{
    const qsizetype count = std::min<qsizetype>(maxRows, m_rows.rows.size() - m_next);
    rows.append(m_rows.rows.mid(m_next, count));
    m_next += count;
    return int(count);
}
