/*
 * Shows a DataSet as a table through DataSetModel and turns the user's sorting, filtering, editing
 * and clipboard actions into calls on the two. Grid rows and data set records are numbered apart,
 * so code that needs a record goes through recordOfRow() or rowOfRecord(), while a column number
 * is also the field's index. Sort and filter settings are gathered here and handed to the data set
 * by applySort() and applyFilter(); the model's signals then bring the view up to date. The frozen
 * sides are separate views and have to be synced after changes of layout, sorting or visibility.
 */
#include "platform/grid/DataGrid.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGridDelegate.h"
#include "platform/grid/FrozenColumnsView.h"
#include "platform/grid/GridGrouping.h"
#include "platform/grid/GridRecordFilter.h"
#include "platform/grid/GridSelectionText.h"
#include "platform/grid/RowNumberHeader.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <utility>

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DataSetModel(this))
    , m_header(new DataGridHeader(this))
    , m_footer(new QLabel(this))
{
    setHorizontalHeader(m_header);
    setVerticalHeader(new RowNumberHeader(this));
    setModel(m_model);
    setItemDelegate(new DataGridDelegate(*this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // NoEditTriggers in place of these is what cut(), paste() and isCellEditable() take as a grid
    // that may not be changed.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Pixels, so that a column can be scrolled exactly clear of the frozen sides.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setContentsMargins(4, 0, 8, 0);
    // The footer shares the line of the horizontal scroll bar. The bar is therefore kept on, since
    // the footer would disappear together with it.
    addScrollBarWidget(m_footer, Qt::AlignLeft);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        sortByColumn(column, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    connect(m_header, &DataGridHeader::filterTextChanged, this, &DataGrid::applyFilter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_header, &DataGridHeader::placeFilterEditors);
    // The columns after a reset may belong to other fields, so which ones are hidden is read from
    // the fields again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyFieldVisibility();
        updateFooter();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::updateFooter);
    // followRowCount calls rowCountChanged itself when it is needed. Left connected, the view's
    // slot would run for each batch as well and undo the saving.
    disconnect(verticalHeader(), SIGNAL(sectionCountChanged(int, int)), this, SLOT(rowCountChanged(int, int)));
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, &DataGrid::followRowCount);
    // This signal comes before the count changes: with 100 rows, first == 100 means that rows are
    // added at the end. followRowCount uses the flag once the header reports its new count.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first) { m_appending = first == m_model->rowCount(); });
    connect(m_model, &DataSetModel::newRecordShown, this, [this](int row) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        setCurrentIndex(m_model->index(row, column));
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::updateFooter);
    // A scroll area reports this position in viewport coordinates, hence the mapping from the
    // viewport. The column is -1 beside the last one.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        Q_EMIT cellMenuRequested(columnAt(pos.x()), viewport()->mapToGlobal(pos));
    });
    connect(m_header, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        Q_EMIT titleMenuRequested(m_header->logicalIndexAt(pos), m_header->mapToGlobal(pos));
    });
    updateFooter();
    connect(m_header, &QHeaderView::sectionResized, this, &DataGrid::syncFrozenColumns);
}

DataGrid::~DataGrid() = default;

void DataGrid::followRowCount(int oldCount, int newCount)
{
    // Rows added after the last one, below the shown ones, change the scroll bar, not the cells in
    // view: the view's own handling would lay out and repaint every shown cell for each batch of a
    // long fetch. Rows inserted before others move rows in view.
    const bool appended = std::exchange(m_appending, false);
    // With rows of 20 pixels and a viewport of 400, scrolled to the top, the last of 100 old rows
    // ends at 2000, so new rows are out of sight and the short way is enough. The last of 10 ends
    // at 200, so new rows appear in view and need the full handling. An empty grid gives -1 and
    // takes the full way too.
    const int lastOld = oldCount - 1;
    if (appended && newCount > oldCount && lastOld >= 0
        && rowViewportPosition(lastOld) + rowHeight(lastOld) >= viewport()->height()) {
        updateGeometries();
        return;
    }
    rowCountChanged(oldCount, newCount);
}

void DataGrid::setDataSet(DataSet *dataSet)
{
    if (dataSet == m_model->dataSet())
        return;
    // Sort columns, filter texts, unsortable columns and edit buttons are kept by column number,
    // which means another field in the new data set. They go before the model switches, because
    // its reset already runs code that reads the columns.
    m_sort.clear();
    m_header->setSortColumns({});
    m_header->clearFilterTexts();
    m_unsortable.clear();
    m_editButtons.clear();
    m_model->setDataSet(dataSet);
}

DataSet *DataGrid::dataSet() const
{
    return m_model->dataSet();
}

void DataGrid::setGrouping(GridGrouping *grouping)
{
    m_grouping = grouping;
}

// While this is true, the current row and the selected rows come from m_grouping and not from this
// view's own selection.
bool DataGrid::showsGrouped() const
{
    return m_grouping && m_grouping->isGrouped();
}

int DataGrid::currentRecord() const
{
    // Gives -1 when there is no current row; callers test for that.
    const int row = showsGrouped() ? m_grouping->currentGridRow() : currentIndex().row();
    return row >= 0 ? m_model->recordOfRow(row) : -1;
}

QList<int> DataGrid::selectedRecords() const
{
    QList<int> rows;
    if (showsGrouped()) {
        rows = m_grouping->selectedGridRows();
    } else {
        // A row appears once for each of its selected cells; the duplicates go below.
        for (const QModelIndex &cell : selectionModel()->selectedIndexes())
            rows.append(cell.row());
    }
    QList<int> records;
    for (const int row : std::as_const(rows))
        if (const int record = m_model->recordOfRow(row); record >= 0)
            records.append(record);
    // std::unique drops neighbouring duplicates only, so the sort has to come first: 4, 2, 2
    // becomes 2, 2, 4 and then 2, 4. Callers get the records in ascending order.
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    return records;
}

QList<int> DataGrid::chosenRecords() const
{
    QList<int> records = selectedRecords();
    if (records.isEmpty() && currentRecord() >= 0)
        records.append(currentRecord());
    return records;
}

void DataGrid::setCurrentRecord(int record)
{
    // A negative record, or one whose row lies past the rows the model has now, leaves the current
    // cell where it is.
    const int row = m_model->rowOfRecord(record);
    if (record < 0 || row >= m_model->rowCount())
        return;
    if (showsGrouped()) {
        m_grouping->setCurrentGridRow(row);
        return;
    }
    // Keeps the current column, so that moving to a record does not jump sideways.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_model->index(row, column));
}

void DataGrid::setFetchSize(int rows)
{
    m_model->setFetchSize(rows);
}

void DataGrid::setRowColors(const QColor &odd, const QColor &even)
{
    m_oddColor = odd;
    m_evenColor = even;
    viewport()->update();
}

// Just the refused columns are stored, so a column is sortable until told otherwise. A sort
// already in effect is not changed.
void DataGrid::setColumnSortable(int column, bool sortable)
{
    if (sortable)
        m_unsortable.remove(column);
    else
        m_unsortable.insert(column);
}

// Starting unsorted, a click on A sorts by A, a second click turns it to descending, and Ctrl with
// a click on B gives A descending, then B. A plain click on B now leaves B alone, and descending,
// because it was already in the list. The order of m_sort is the order of significance.
void DataGrid::sortByColumn(int column, bool add)
{
    if (!dataSet() || !isColumnSortable(column))
        return;
    const auto found = std::find_if(m_sort.begin(), m_sort.end(),
                                    [column](const DataGridHeader::SortColumn &c) { return c.logicalIndex == column; });
    if (found != m_sort.end()) {
        found->descending = !found->descending;
        if (!add)
            m_sort = {*found};
    } else {
        if (!add)
            m_sort.clear();
        m_sort.append({column, false});
    }
    applySort();
}

void DataGrid::sortOnly(int column, bool descending)
{
    if (!dataSet() || !isColumnSortable(column))
        return;
    m_sort = {{column, descending}};
    applySort();
}

void DataGrid::clearSort()
{
    m_sort.clear();
    applySort();
}

// The header gets its marks even without an active data set; the data set is told only when it is
// active.
void DataGrid::applySort()
{
    m_header->setSortColumns(m_sort);
    syncFrozenColumns();
    DataSet *data = dataSet();
    if (!data || !data->isActive())
        return;
    // NAME descending followed by ID ascending becomes "NAME DESC;ID". With no sort columns the
    // order is empty.
    QStringList order;
    for (const DataGridHeader::SortColumn &column : std::as_const(m_sort))
        order.append(data->field(column.logicalIndex).name()
                     + (column.descending ? QStringLiteral(" DESC") : QString()));
    data->setIndexFieldNames(order.join(QLatin1Char(';')));
}

void DataGrid::setFilterRowVisible(bool visible)
{
    m_header->setFilterRowVisible(visible);
    updateGeometries(); // the title row's height changed
    syncFrozenColumns();
    // Texts the user can no longer see must not go on filtering, so they are cleared and the
    // filter is applied again.
    if (!visible) {
        m_header->clearFilterTexts();
        applyFilter();
    }
}

void DataGrid::setFilterText(int column, const QString &text)
{
    if (QLineEdit *editor = m_header->filterEditor(column))
        editor->setText(text);
}

// Columns without a text are left out, so an empty hash means that no column is filtered.
QHash<int, QString> DataGrid::filterTexts() const
{
    QHash<int, QString> texts;
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (const QString text = m_header->filterText(column); !text.isEmpty())
            texts.insert(column, text);
    return texts;
}

void DataGrid::setFilterLocal(bool local)
{
    if (local == m_filterLocal)
        return;
    m_filterLocal = local;
    // The local filter has to be taken off here: with local filtering switched off, applyFilter()
    // just emits a signal and would leave it in force.
    if (DataSet *data = dataSet(); data && data->isActive() && data->isFiltered())
        data->setFilter({});
    applyFilter();
}

void DataGrid::applyFilter()
{
    DataSet *data = dataSet();
    if (!data || !data->isActive())
        return;
    if (m_filterLocal) {
        // A column may be hidden by its field or in the view alone; either keeps it out of the
        // list given to the filter.
        QList<int> shown;
        for (int column = 0; column < data->fieldCount(); ++column) {
            if (data->field(column).isVisible() && !isColumnHidden(column))
                shown.append(column);
        }
        data->setFilter(GridRecordFilter(*data, filterTexts(), m_searchText, shown));
    } else {
        // The data set is not touched here; filtering is up to whoever receives the signal.
        Q_EMIT filterTextsChanged();
    }
}

void DataGrid::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    applyFilter();
}

void DataGrid::setFieldVisible(int column, bool visible)
{
    if (DataSet *data = dataSet(); data && column >= 0 && column < data->fieldCount()) {
        // The field holds the setting and the column follows it, so the choice is still there when
        // a model reset derives the hidden columns again.
        data->field(column).setVisible(visible);
        applyFieldVisibility();
    }
}

bool DataGrid::isColumnOffered(int column) const
{
    const DataSet *data = dataSet();
    return data && column >= 0 && column < data->fieldCount() && !data->field(column).isInternal();
}

void DataGrid::applyFieldVisibility()
{
    const DataSet *data = dataSet();
    // Without a data set no column is hidden. The filter editors and frozen sides are placed
    // afterwards, since they depend on which columns show.
    for (int column = 0; column < m_model->columnCount(); ++column)
        setColumnHidden(column, data && !data->field(column).isVisible());
    m_header->placeFilterEditors();
    syncFrozenColumns();
}

// The ownsEditor() test, made in commitData() too, keeps this view from acting on an editor that
// is not its own. Cancelling is limited to an unmodified record: leaving a second cell unchanged
// must not throw away a change made in the first.
void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!FrozenColumnsView::ownsEditor(*this, editor))
        return;
    QTableView::closeEditor(editor, hint);
    // An editor left without a change leaves its record as it found it; a new record without a
    // change goes again.
    if (DataSet *data = dataSet(); hint == QAbstractItemDelegate::RevertModelCache && data && data->isEditing()
        && !data->isModified())
        data->cancel();
}

void DataGrid::commitData(QWidget *editor)
{
    if (!FrozenColumnsView::ownsEditor(*this, editor))
        return;
    try {
        QTableView::commitData(editor);
    } catch (...) {
        // A refused value leaves the cell as it was, not the editor over it with the value refused.
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        // Closing the editor only tidies the view; the exception goes on so that the refusal can
        // still be reported.
        throw;
    }
}

// Three sides must agree: the grid as a whole, the column and the model's flags for the cell.
bool DataGrid::isCellEditable(const QModelIndex &index) const
{
    return editTriggers() != NoEditTriggers && !isColumnReadOnly(index.column()) && (index.flags() & Qt::ItemIsEditable);
}

// A check-box cell may be editable and still open no editor, as its value is toggled in place.
bool DataGrid::opensCellEditor(const QModelIndex &index) const
{
    return isCellEditable(index) && !m_cellKinds.checkBox(index.column());
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // AllEditTriggers is what Qt passes when a program calls edit(index), so such a call counts
    // whatever triggers are set.
    const bool triggered = trigger == AllEditTriggers || (editTriggers() & trigger);
    DataSet *data = dataSet();
    if (triggered && state() != EditingState && data && data->isActive() && opensCellEditor(index)) {
        // The data set edits its current record, so it is moved to this row first and put into
        // edit state before the editor opens. Records count from 0 and recNo from 1: record 4 is
        // recNo 5.
        if (const int record = m_model->recordOfRow(index.row()); record >= 0) {
            data->setRecNo(record + 1);
            data->edit();
        }
    }
    return QTableView::edit(index, trigger, event);
}

void DataGrid::setFrozenColumns(int left, int right)
{
    // The sides are views of their own: a grid (of the many a script makes) that never freezes a
    // column goes without them.
    if (!m_frozenLeft) {
        if (left <= 0 && right <= 0)
            return;
        // Both sides are made together, so a test of m_frozenLeft elsewhere stands for both. Once
        // made they stay, even when both counts return to 0.
        m_frozenLeft = new FrozenColumnsView(*this, FrozenColumnsView::Left);
        m_frozenRight = new FrozenColumnsView(*this, FrozenColumnsView::Right);
    }
    m_frozenLeft->setCount(left);
    m_frozenRight->setCount(right);
}

int DataGrid::frozenLeft() const
{
    return m_frozenLeft ? m_frozenLeft->count() : 0;
}

int DataGrid::frozenRight() const
{
    return m_frozenRight ? m_frozenRight->count() : 0;
}

bool DataGrid::isFrozenColumn(int column) const
{
    return m_frozenLeft && (m_frozenLeft->isFrozen(column) || m_frozenRight->isFrozen(column));
}

void DataGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || !m_frozenLeft || !isFrozenColumn(index.column())) {
        QTableView::scrollTo(index, hint);
        // The base class takes a cell lying under a frozen side for visible, so its scrolling is
        // corrected afterwards.
        if (index.isValid() && m_frozenLeft)
            revealBesideFrozen(index.column());
        return;
    }
    // A frozen column is always in view: only the rows scroll to it.
    const int across = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    // Undoes the sideways move the base class may have made towards the column's place in the
    // scrolled area.
    horizontalScrollBar()->setValue(across);
}

void DataGrid::revealBesideFrozen(int column)
{
    // The frozen sides lie over the grid's own cells: a scrolling column under one moves clear of it.
    const int left = m_frozenLeft->coveredWidth();
    const int right = viewport()->width() - m_frozenRight->coveredWidth();
    const int x = columnViewportPosition(column);
    QScrollBar &bar = *horizontalScrollBar();
    // With 100 pixels covered on the left and a right limit of 420, a column at 60 moves the bar
    // back by 40, and one from 400 to 450 moves it on by 30. A column wider than the space between
    // the sides is not aligned to the right, as that would push its beginning under the left side.
    if (x < left)
        bar.setValue(bar.value() - (left - x));
    else if (x + columnWidth(column) > right && columnWidth(column) <= right - left)
        bar.setValue(bar.value() + x + columnWidth(column) - right);
}

void DataGrid::syncFrozenColumns()
{
    if (!m_frozenLeft)
        return; // no column was ever frozen
    m_frozenLeft->sync();
    m_frozenRight->sync();
}

void DataGrid::setEditButton(int column, bool on)
{
    if (on)
        m_editButtons.insert(column);
    else
        m_editButtons.remove(column);
    viewport()->update();
}

void DataGrid::clearEditButtons()
{
    m_editButtons.clear();
    viewport()->update();
}

void DataGrid::setCheckBoxColumn(int column, const CheckBoxValues &values)
{
    m_cellKinds.setCheckBox(column, values);
    viewport()->update();
}

void DataGrid::setPickList(int column, const PickList &list)
{
    m_cellKinds.setPickList(column, list);
    viewport()->update();
}

void DataGrid::setLookupList(int column, const LookupList &lookup)
{
    m_cellKinds.setLookupList(column, lookup);
    viewport()->update();
}

void DataGrid::setCellText(int column, GridCellKinds::CellText text)
{
    m_cellKinds.setCellText(column, std::move(text));
    viewport()->update();
}

void DataGrid::setColumnReadOnly(int column, bool readOnly)
{
    m_cellKinds.setReadOnly(column, readOnly);
}

void DataGrid::setCellBackground(GridCellKinds::CellBackground hook)
{
    m_cellKinds.setCellBackground(std::move(hook));
    viewport()->update();
}

int DataGrid::sizeHintForColumn(int column) const
{
    int hint = QTableView::sizeHintForColumn(column);
    // The 16 by 16 rectangle is a sample cell; just the button's width is taken from it.
    if (hasEditButton(column))
        hint += DataGridDelegate::editButtonRect(QRect(0, 0, 16, 16)).width();
    // If the cells need 90 pixels and the title 120, the result is 120, or MaxFitWidth when that
    // is less.
    return std::min(std::max(hint, m_header->sectionSizeHint(column)), MaxFitWidth);
}

void DataGrid::fitColumns(int extra, int maxWidth)
{
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (!isColumnHidden(column))
            setColumnWidth(column, std::min(sizeHintForColumn(column) + extra, maxWidth));
}

QString DataGrid::selectionText() const
{
    return GridSelectionText(*m_model, selectionModel()->selectedIndexes());
}

void DataGrid::copy() const
{
    // Without a selection the current cell alone is copied; without a current cell the clipboard
    // keeps its content.
    if (selectionModel()->hasSelection())
        QApplication::clipboard()->setText(selectionText());
    else if (currentIndex().isValid())
        QApplication::clipboard()->setText(m_model->data(currentIndex()).toString());
}

void DataGrid::cut()
{
    // Copying comes first because the cells are emptied below, and ahead of the test so that a
    // grid that may not be changed still copies.
    copy();
    if (editTriggers() == NoEditTriggers)
        return;
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append(currentIndex());
    std::sort(cells.begin(), cells.end()); // row by row: each row is posted once
    // Cells of read-only columns have been copied with the rest but keep their values.
    for (const QModelIndex &cell : std::as_const(cells))
        if (!isColumnReadOnly(cell.column()))
            m_model->setData(cell, QVariant(), Qt::EditRole);
}

void DataGrid::paste()
{
    const QModelIndex start = currentIndex();
    if (!start.isValid() || editTriggers() == NoEditTriggers)
        return;
    const QList<QStringList> lines = GridCellsOfText(QApplication::clipboard()->text());
    // The target columns follow the order on screen, not the field order, and leave out hidden
    // ones: with C, A, B shown and the current cell in A, the text fills A and B.
    QList<int> columns;
    for (int visual = m_header->visualIndex(start.column()); visual < m_header->count(); ++visual)
        if (const int column = m_header->logicalIndex(visual); !isColumnHidden(column))
            columns.append(column);
    // Lines beyond the last row and cells beyond the last shown column are dropped; pasting adds
    // no rows.
    for (int line = 0; line < lines.size() && start.row() + line < m_model->rowCount(); ++line) {
        const QStringList &cells = lines.at(line);
        for (int cell = 0; cell < cells.size() && cell < columns.size(); ++cell) {
            // The cell's text is used up even though it is not stored, so that the ones after it
            // stay in their own columns.
            if (isColumnReadOnly(columns.at(cell)))
                continue;
            // An empty text is stored as null.
            const QString &text = cells.at(cell);
            m_model->setData(m_model->index(start.row() + line, columns.at(cell)),
                             text.isEmpty() ? QVariant() : QVariant(text), Qt::EditRole);
        }
    }
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool DataGrid::isFooterVisible() const
{
    return !m_footer->isHidden();
}

QString DataGrid::footerText() const
{
    const QString count = QString::number(m_model->rowCount());
    QString aggregate;
    QModelIndexList shownCells = selectionModel()->selectedIndexes();
    // Selecting a row also selects its cells in hidden columns, which would spoil both the
    // comparison below and the aggregate.
    shownCells.removeIf([this](const QModelIndex &cell) { return isColumnHidden(cell.column()); });
    const qsizetype wholeRows = selectionModel()->selectedRows().size();
    int shownColumns = 0;
    for (int column = 0; column < m_model->columnCount(); ++column)
        shownColumns += isColumnHidden(column) ? 0 : 1;
    // With 5 columns shown, 3 whole rows are 15 cells and give "Count = 3" after the row count.
    // One more cell elsewhere makes 16, so the cells are aggregated instead.
    if (selectionBehavior() == SelectRows || (wholeRows > 0 && shownCells.size() == wholeRows * shownColumns)) {
        // Whole rows: what is listed is counted, not their cells.
        if (wholeRows >= 2)
            aggregate = QStringLiteral("Count = ") + QString::number(wholeRows);
    } else {
        aggregate = GridSelectionAggregate(*m_model, shownCells);
    }
    return aggregate.isEmpty() ? count : count + QStringLiteral("   ") + aggregate;
}

void DataGrid::updateFooter()
{
    m_footer->setText(footerText());
}

// Has to run before the base class handles the press, which makes the pressed cell current;
// afterwards the two could no longer be told apart.
void DataGrid::notePress(const QMouseEvent &event)
{
    const QModelIndex pressed = indexAt(event.position().toPoint());
    m_pressedOnCurrent = pressed.isValid() && pressed == currentIndex();
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    notePress(*event);
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    notePress(*event);
    QTableView::mouseDoubleClickEvent(event);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Copying works in all states, while cut and paste are left to the base class as long as an
    // editor is open.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (state() != EditingState && event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (state() != EditingState && event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        // The modifiers must match exactly, so a plain space or one with Ctrl and Shift together
        // goes on to the base class.
        if (event->modifiers() == Qt::ControlModifier) {
            selectColumn(currentIndex().column());
            return;
        }
        if (event->modifiers() == Qt::ShiftModifier) {
            selectRow(currentIndex().row());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    syncFrozenColumns();
}

// followRowCount's short way ends here too, which is how the frozen sides learn of appended rows.
void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    syncFrozenColumns();
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Leaving the record being inserted posts it, as moving to another record does.
    const int record = current.isValid() ? m_model->recordOfRow(current.row()) : -1;
    // The data set is moved only when it is not on this record already, so a move that began in
    // the data set is not sent back to it. The signals follow below, when the data set has arrived
    // at the record.
    if (DataSet *data = dataSet(); data && data->isActive() && record >= 0 && record + 1 != data->recNo())
        data->setRecNo(record + 1);
    else if (data && record >= 0 && data->state() == DataSetState::Insert)
        data->post();
    if (current.column() != previous.column())
        Q_EMIT currentColumnChanged(current.column());
    // In grouped display the current record is the grouping's, so a change of this view's row says
    // nothing about it.
    if (current.row() != previous.row() && !showsGrouped())
        Q_EMIT currentRecordChanged(currentRecord());
}

void DataGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    updateFooter();
}

bool DataGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    const QRect cell = visualRect(index);
    // A text counts as cut when it has several lines or is wider than the room inside the margins:
    // a cell of 100 pixels with margins of 2 has room for 96.
    const bool cut = text.contains(QLatin1Char('\n'))
                     || viewport()->fontMetrics().horizontalAdvance(text) > cell.width() - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
    // A tooltip supplied by the model goes before the full text, and the base class shows it.
    if (!cut || !index.data(Qt::ToolTipRole).isNull())
        return QTableView::viewportEvent(event);
    // Passing the cell's rectangle makes the tip disappear when the mouse leaves the cell.
    QToolTip::showText(help->globalPos(), text, viewport(), cell);
    return true;
}
