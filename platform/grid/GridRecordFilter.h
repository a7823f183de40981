#pragma once

#include "platform/data/DataSet.h"

#include <QHash>
#include <QString>

// The filter of a grid's filter row: a record passes when, for every column with a text, the
// field's value meets the condition the text states (GridFilterCondition). No texts give no filter.
// With a search text, a record also passes only when one of `searchedFields` shows that text, in any case.
RecordFilter GridRecordFilter(const DataSet &dataSet, const QHash<int, QString> &textsByField,
                              const QString &searchText = {}, const QList<int> &searchedFields = {});
