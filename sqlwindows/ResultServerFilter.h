#pragma once

#include "platform/oracle/driver/BindValue.h"

#include <QHash>
#include <QString>
#include <vector>

class DataSet;
struct ColumnInfo;

// The condition a result's server filter adds to its statement, from the texts of the grid's filter
// row (see GridFilterCondition): one test per filtered column, joined by AND. Values are bind
// variables, never part of the text; column names are quoted unless plain.
struct ResultServerFilter
{
    QString condition; // empty: no filter
    std::vector<BindValue> binds;

    // `texts` by field index of `table`; `columns` the query's select list in the same order.
    static ResultServerFilter build(const DataSet &table, const QList<ColumnInfo> &columns,
                                    const QHash<int, QString> &texts);

    bool sameAs(const QString &otherCondition, const std::vector<BindValue> &otherBinds) const;
};
