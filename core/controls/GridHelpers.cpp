#include "core/controls/GridHelpers.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QString kLoadingCaption = QStringLiteral("LoadingCaption");
constexpr int kFitRows = 300;
constexpr int kFitAllColumns = 256;

// Fits the columns `nextColumn` names until it has none left, widening each, with the grid repainting
// once. It sees each fitted width before naming the next column.
void fitColumns(QTableView &grid, DataSet &dataSet, int addWidth, int maxWidth,
                const std::function<std::optional<int>()> &nextColumn)
{
    HandlersDetached noScroll(dataSet, {DataSetEvent::AfterScroll});
    ControlsDisabled quiet(dataSet);
    QHeaderView &header = *grid.horizontalHeader();
    const int precision = header.resizeContentsPrecision();
    header.setResizeContentsPrecision(kFitRows);
    grid.setUpdatesEnabled(false);
    while (const std::optional<int> column = nextColumn()) {
        grid.resizeColumnToContents(*column);
        grid.setColumnWidth(*column, std::min(grid.columnWidth(*column) + addWidth, maxWidth));
    }
    grid.setUpdatesEnabled(true);
    header.setResizeContentsPrecision(precision);
}

void fitColumns(QTableView &grid, DataSet &dataSet, const QList<int> &columns, int addWidth, int maxWidth)
{
    qsizetype next = 0;
    fitColumns(grid, dataSet, addWidth, maxWidth, [&]() -> std::optional<int> {
        if (next == columns.size())
            return std::nullopt;
        return columns[next++];
    });
}

} // namespace

void StartLoadingEx(QTableView &grid, const QString &ALabel)
{
    auto *caption = grid.findChild<QLabel *>(kLoadingCaption, Qt::FindDirectChildrenOnly);
    if (!caption) {
        caption = new QLabel(&grid);
        caption->setObjectName(kLoadingCaption);
        caption->setAlignment(Qt::AlignCenter);
        caption->setAutoFillBackground(true);
    }
    caption->setText(ALabel);
    caption->setGeometry(grid.rect());
    caption->show();
    caption->raise();
    grid.setEnabled(false);
}

void EndLoadingEx(QTableView &grid)
{
    grid.setEnabled(true);
    delete grid.findChild<QLabel *>(kLoadingCaption, Qt::FindDirectChildrenOnly);
}

bool IsLoading(const QTableView &grid)
{
    return grid.findChild<QLabel *>(kLoadingCaption, Qt::FindDirectChildrenOnly) != nullptr;
}

QList<int> ChosenRecords(const DataGrid &grid, const DataSet &dataSet)
{
    QList<int> records = grid.chosenRecords();
    // The record being inserted is in no list of the grid's: it counts when its row is picked.
    const int newRow = grid.dataModel().newRecordRow();
    if (newRow >= 0 && (records.isEmpty() || grid.selectionModel()->rowIntersectsSelection(newRow)))
        records << -1;
    if (records.isEmpty() && dataSet.recNo() > 0)
        records << dataSet.recNo() - 1;
    std::sort(records.begin(), records.end(), std::greater<>());
    return records;
}

int PostedRecordOfRow(const QTableView &grid, DataSet &dataSet, int row)
{
    const auto *model = qobject_cast<const DataSetModel *>(grid.model());
    const int record = model ? model->recordOfRow(row) : row;
    if (record >= 0)
        return record;
    dataSet.checkBrowseMode();
    return dataSet.recNo() - 1;
}

bool DeleteSelectedRecords(DataGrid &grid, DataSet &dataSet)
{
    if (!dataSet.isActive())
        return false;
    const QList<int> records = ChosenRecords(grid, dataSet);
    if (records.isEmpty() || !UserQ(QStringLiteral("Do you really want to delete selected record(s)?")))
        return false;
    // The record being inserted goes by cancelling it; a pending edit of a row is dropped with it.
    if (dataSet.isEditing())
        dataSet.cancel();
    // From the bottom up, so that the rows still to delete keep their numbers.
    for (const int record : records) {
        if (record < 0 || record >= dataSet.recordCount())
            continue;
        dataSet.setRecNo(record + 1);
        dataSet.deleteRecord();
    }
    return true;
}

void AddDeleteRowsKeys(DataGrid &grid, QAction &deleteRows)
{
    deleteRows.setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    deleteRows.setShortcutContext(Qt::WidgetShortcut);
    grid.addAction(&deleteRows);
}

void OptimizeAllColsWidthPlus(QTableView &grid, DataSet &dataSet, int AMaxWidth)
{
    // Only columns the data set still has: a header can lag behind fields just removed.
    const QHeaderView &header = *grid.horizontalHeader();
    const int count = std::min(header.count(), dataSet.fieldCount());
    if (count <= kFitAllColumns) {
        QList<int> columns;
        for (int column = 0; column < count; ++column)
            columns << column;
        fitColumns(grid, dataSet, columns, 20, AMaxWidth);
        return;
    }
    // Fitting reads rows for every column: a very wide grid fits the columns from the first one in view
    // until fitted columns fill the view.
    const int viewWidth = grid.viewport()->width();
    int visual = std::max(header.visualIndexAt(0), 0);
    int filled = 0;
    std::optional<int> fitted;
    fitColumns(grid, dataSet, 20, AMaxWidth, [&]() -> std::optional<int> {
        if (fitted)
            filled += grid.columnWidth(*fitted);
        fitted.reset();
        for (; visual < header.count() && filled < viewWidth; ++visual) {
            const int column = header.logicalIndex(visual);
            if (column < count && !header.isSectionHidden(column)) {
                ++visual;
                fitted = column;
                break;
            }
        }
        return fitted;
    });
}

void OptimizeColsWidth(QTableView &grid, DataSet &dataSet, const QStringList &FieldNames, int AddWidth, int AMaxWidth)
{
    QList<int> columns;
    for (const QString &name : FieldNames) {
        const Field *field = dataSet.findField(name);
        if (!field || field->index() >= grid.horizontalHeader()->count())
            throw Error(QStringLiteral("The grid has no column for the field \"%1\"").arg(name));
        columns << field->index();
    }
    fitColumns(grid, dataSet, columns, AddWidth, AMaxWidth);
}
