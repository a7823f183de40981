#pragma once

#include "platform/grid/export/GridExportSource.h"

#include <QStringList>

class OracleQuery;

// Every row of an open one-directional query, read page by page as the export goes: rows already
// written are dropped when the next page comes, so a result of any size passes without being held.
// The columns are the query's fields of the given names, in that order (names it lacks are left out).
class QueryExportRows : public GridExportSource
{
public:
    QueryExportRows(OracleQuery &query, const QStringList &fieldNames);

    const QList<GridExportColumn> &columns() const override { return m_columns; }
    bool next() override;
    QVariant value(int column) const override;

private:
    OracleQuery &m_query;
    QList<GridExportColumn> m_columns;
    int m_row = -1;
};
