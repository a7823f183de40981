#pragma once

#include "platform/grid/export/GridExportSource.h"

#include <QStringList>

class OracleQuery;

// Every row of an open query, read as the export goes: the rows the query holds, then the rest a
// page at a time straight from its cursor, typed, each page dropped when the next comes, so a
// result of any size passes without being held. The columns are the query's fields of the given
// names, in that order (names it lacks are left out).
class QueryExportRows : public GridExportSource
{
public:
    QueryExportRows(OracleQuery &query, const QStringList &fieldNames);

    const QList<GridExportColumn> &columns() const override { return m_columns; }
    bool next() override;
    QVariant value(int column) const override;
    FieldCell cell(int column) const override;

private:
    OracleQuery &m_query;
    QList<GridExportColumn> m_columns;
    RowPage m_page;
    bool m_paging = false; // past the rows the query holds
    int m_row = -1;
};
