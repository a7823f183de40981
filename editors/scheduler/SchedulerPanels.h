#pragma once

#include <QString>

class DataSet;
class QWidget;
class RecordView;

// The layout the scheduler editors share: a vertical grid over the object's one record, edited in
// place, on the left of a splitter with the editor's pages beside it.
namespace SchedulerPanels {

void setUpRecordGrid(RecordView &grid, const QString &name, DataSet &record, int labelWidth);
// The editing panel: the grid on the left of a splitter, `right` (if any) beside it.
QWidget *splitPanel(const QString &name, RecordView &grid, QWidget *right);

} // namespace SchedulerPanels
