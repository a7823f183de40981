#include "editors/scheduler/SchedulerPanels.h"

#include "platform/grid/RecordView.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace SchedulerPanels {

void setUpRecordGrid(RecordView &grid, const QString &name, DataSet &record, int labelWidth)
{
    grid.setObjectName(name);
    grid.setDataSet(&record);
    grid.setLabelWidth(labelWidth);
    grid.setEditable(true);
}

QWidget *splitPanel(const QString &name, RecordView &grid, QWidget *right)
{
    auto *panel = new QWidget;
    panel->setObjectName(name);
    auto *splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(&grid);
    if (right) {
        splitter->addWidget(right);
        splitter->setStretchFactor(1, 1);
        // The grid's values stay readable beside a wide page.
        splitter->setSizes({420, 700});
    }
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    return panel;
}

} // namespace SchedulerPanels
