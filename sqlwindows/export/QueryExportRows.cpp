#include "sqlwindows/export/QueryExportRows.h"

#include "platform/oracle/query/OracleQuery.h"

namespace {

QList<FieldKind> fieldKindsOf(const OracleQuery &query)
{
    QList<FieldKind> kinds;
    for (int field = 0; field < query.fieldCount(); ++field)
        kinds.append(query.field(field).kind());
    return kinds;
}

} // namespace

QueryExportRows::QueryExportRows(OracleQuery &query, const QStringList &fieldNames)
    : m_query(query)
    , m_page(fieldKindsOf(query))
{
    for (const QString &name : fieldNames)
        if (const Field *field = query.findField(name))
            m_columns.append(exportColumnOf(query, field->index()));
}

bool QueryExportRows::next()
{
    ++m_row;
    if (!m_paging) {
        if (m_row < m_query.recordCount())
            return true;
        m_paging = true;
    } else if (m_row < m_page.rowCount()) {
        return true;
    }
    m_page.clear();
    m_row = 0;
    return m_query.fetchInto(m_query.fetchRows(), m_page) > 0;
}

QVariant QueryExportRows::value(int column) const
{
    if (m_paging)
        return m_page.cell(m_row, m_columns.at(column).field).toVariant();
    return m_query.valueAt(m_row, m_columns.at(column).field);
}

FieldCell QueryExportRows::cell(int column) const
{
    if (m_paging)
        return m_page.cell(m_row, m_columns.at(column).field);
    return GridExportSource::cell(column);
}
