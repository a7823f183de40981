#pragma once

#include "platform/data/DataSet.h"

#include <QHash>
#include <QString>

// The filter of a grid's filter row: a record passes when, for every column with a text, the
// field's value meets the condition the text states (GridFilterCondition). No texts give no filter.
RecordFilter GridRecordFilter(const DataSet &dataSet, const QHash<int, QString> &textsByField);
