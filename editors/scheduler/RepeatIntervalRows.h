#pragma once

#include "core/sqltext/RepeatInterval.h"

#include <QStringList>
#include <optional>

class DataSet;
class RecordView;

// The repeat-interval rows the scheduler editors share: the ten clauses as fields of the editor's
// one-record table ("Frequency" ... "BySecond"), their labels, the frequency list, and the number-list
// pickers behind the "..." buttons of the numeric BY rows.
namespace RepeatIntervalRows {

// The ten fields, in row order.
QStringList fieldNames();
// Adds the ten fields to a closed table.
void addFields(DataSet &table);

// The picker of a field: its range and whether the numbers have leading zeros; none for a row
// without one.
struct PickerRange
{
    int start;
    int finish;
    bool leadingZero;
};
std::optional<PickerRange> pickerRange(const QString &field);

// Labels, the frequency list, the interval's spin box (from 0 on, when asked) and the "..." buttons
// on a view over the table; a picker confirmed writes its list into the record.
void setUp(RecordView &view, DataSet &table, bool intervalSpin);

RepeatIntervalFields read(const DataSet &table);
// Writes the fields into the record, which must be in edit state.
void write(DataSet &table, const RepeatIntervalFields &fields);

} // namespace RepeatIntervalRows
