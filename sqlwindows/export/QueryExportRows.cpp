#include "sqlwindows/export/QueryExportRows.h"

#include "platform/oracle/query/OracleQuery.h"

QueryExportRows::QueryExportRows(OracleQuery &query, const QStringList &fieldNames)
    : m_query(query)
{
    for (const QString &name : fieldNames)
        if (const Field *field = query.findField(name))
            m_columns.append(exportColumnOf(query, field->index()));
}

bool QueryExportRows::next()
{
    ++m_row;
    if (m_row < m_query.recordCount())
        return true;
    if (!m_query.canFetchMore())
        return false;
    // The last written row becomes current, so the next page drops the rows before it and that
    // row alone stays, first.
    const bool hadRows = m_query.recordCount() > 0;
    if (hadRows)
        m_query.setRecNo(m_query.recordCount());
    if (m_query.fetchMore(m_query.fetchRows()) == 0)
        return false;
    m_row = hadRows ? 1 : 0;
    return m_row < m_query.recordCount();
}

QVariant QueryExportRows::value(int column) const
{
    return m_query.valueAt(m_row, m_columns.at(column).field);
}
