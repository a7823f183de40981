#pragma once

#include "platform/grid/DataGridHeader.h"
#include "platform/grid/GridCellKinds.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTableView>

class DataSet;
class DataSetModel;
class FrozenColumnsView;
class GridGrouping;
class QLabel;

// The one grid every window shows data sets in: a table view over a DataSetModel that reads the
// data set in place (no copy of the rows) and fetches more as it scrolls.
//
// Row numbers in the indicator column; odd and even rows in their own colours; title clicks sort
// the rows locally (Ctrl adds a column to the order; each click on a sorted column turns it round);
// the filter row below the titles filters locally; cells, rows (indicator) and columns (Ctrl+Space)
// are selected and Ctrl+C copies them as text; a double click on a title border fits the column to
// its content, at most MaxFitWidth pixels; the panel beside the horizontal scroll bar shows the
// record count and the aggregate of the selection; fields that are not visible have no column;
// columns may carry an edit button ("...") that reports clicks.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    static constexpr int MaxFitWidth = 450;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    using QTableView::edit;

    // Null unbinds the grid.
    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const;
    DataSetModel &dataModel() const { return *m_model; }
    DataGridHeader &titleHeader() const { return *m_header; }

    // The rows an action reaches. A filter, a sort or a grouping is a view: these are the data set's
    // rows (0-based, as valueAt and recNo - 1 count them) the user sees picked, in the grouped tree
    // while it takes the grid's place, else in the grid. The record being inserted is -1 and is in
    // no list. A whole list is read from the data set's stored rows, which no filter hides.
    int currentRecord() const;
    // Ascending, each once: the rows of the selected cells or whole rows.
    QList<int> selectedRecords() const;
    // The selected records, else the current one.
    QList<int> chosenRecords() const;
    // Makes `record` current where the user sees it, in the grid or the grouped tree.
    void setCurrentRecord(int record);
    // The grouping whose tree takes the grid's place while it groups (set by GridGrouping).
    void setGrouping(GridGrouping *grouping);
    // The grouped tree shows in the grid's place.
    bool showsGrouped() const;

    void setFetchSize(int rows);
    void setRowColors(const QColor &odd, const QColor &even);
    QColor rowColor(int row) const { return row % 2 == 0 ? m_oddColor : m_evenColor; }

    // Sorting by titles; false takes the title buttons away from a column (sorting by it is refused).
    void setColumnSortable(int column, bool sortable);
    bool isColumnSortable(int column) const { return !m_unsortable.contains(column); }
    // A column that lists of columns may offer: any but an internal field's.
    bool isColumnOffered(int column) const;
    // Makes `column` the only sort column, or adds it (`add`); a sorted column turns round.
    void sortByColumn(int column, bool add);
    // Sorts by `column` alone, in the given direction.
    void sortOnly(int column, bool descending);
    void clearSort();

    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return m_header->isFilterRowVisible(); }
    void setFilterText(int column, const QString &text);
    // The filter row's texts by column, those not empty.
    QHash<int, QString> filterTexts() const;
    // Local (the default): the filter row filters the data set's rows. Otherwise its texts are only
    // reported (filterTextsChanged), for an owner that filters elsewhere, on a server say.
    void setFilterLocal(bool local);
    bool isFilterLocal() const { return m_filterLocal; }
    // The search panel's text: with the filter row's texts, a row shows only when one of its visible
    // columns holds the text. Like the filter row, a view: the data set keeps every row.
    void setSearchText(const QString &text);
    QString searchText() const { return m_searchText; }

    // Columns that stay in place while the grid scrolls sideways: that many of the first and of the
    // last visible columns.
    void setFrozenColumns(int left, int right);
    int frozenLeft() const;
    int frozenRight() const;
    bool isFrozenColumn(int column) const;
    // A frozen column only scrolls the rows; a scrolling one ends up clear of the frozen sides.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Shows or hides the column of a field (the field's visibility, which the row view follows too).
    void setFieldVisible(int column, bool visible);

    // Columns that show an edit button in every cell.
    void setEditButton(int column, bool on);
    bool hasEditButton(int column) const { return m_editButtons.contains(column); }
    void clearEditButtons();

    // Cell kinds (see GridCellKinds): check boxes over two values, drop-down lists shown as their
    // items and stored as their keys, lookups over a memory table, formatted texts, read-only columns (no editor,
    // nothing cut or pasted) and a hook that colours cells.
    void setCheckBoxColumn(int column, const CheckBoxValues &values);
    void setPickList(int column, const PickList &list);
    void setLookupList(int column, const LookupList &lookup);
    void setCellText(int column, GridCellKinds::CellText text);
    void setColumnReadOnly(int column, bool readOnly);
    bool isColumnReadOnly(int column) const { return m_cellKinds.isReadOnly(column); }
    void setCellBackground(GridCellKinds::CellBackground hook);
    const GridCellKinds &cellKinds() const { return m_cellKinds; }
    // Whether the user may change the cell (editing on, column and field writable), and whether
    // that takes a cell editor (not a check box, which toggles in place).
    bool isCellEditable(const QModelIndex &index) const;
    bool opensCellEditor(const QModelIndex &index) const;
    // Whether the mouse button last pressed went down on the cell that was current then: in a grid
    // that selects rows, the first click on a row chooses it and ticks no check box.
    bool pressedOnCurrentCell() const { return m_pressedOnCurrent; }

    // Fits every visible column to its content plus `extra` pixels, at most `maxWidth`.
    void fitColumns(int extra, int maxWidth = MaxFitWidth);

    // The selected cells as text (see GridSelectionText); also put on the clipboard by copy().
    QString selectionText() const;
    void copy() const;
    // Copies the selected cells (or the current one) and empties those that may be edited.
    void cut();
    // The clipboard's cells into the rows and shown columns from the current cell on, one line a
    // row; read-only fields keep their values. Rows are posted as the paste moves past them, the
    // last stays in edit for the user to post. Neither changes anything while editing is off.
    void paste();
    // The panel beside the horizontal scroll bar (record count and selection aggregate).
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    // What the panel beside the scroll bar says.
    QString footerText() const;

Q_SIGNALS:
    void editButtonClicked(const QModelIndex &index);
    // The user changed a cell's value through its editor, check box or list.
    void cellEdited(const QModelIndex &index);
    void filterTextsChanged();
    // The user picked another row, in the grid or in the grouped tree (-1: none).
    void currentRecordChanged(int record);
    // The current column changed (the old column is no longer current).
    void currentColumnChanged(int column);
    // A context menu is asked for over a cell or a title of `column` (-1: none), in the grid or in its
    // frozen columns; only while the grid (for cells) or its title row has the custom menu policy.
    void cellMenuRequested(int column, const QPoint &globalPos);
    void titleMenuRequested(int column, const QPoint &globalPos);

protected:
    int sizeHintForColumn(int column) const override;
    // The frozen sides share the delegate: an editor one of them opened is theirs to end.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;
    // A cell editor edits its record: the record's edit starts before the editor opens, so a data
    // set that refuses it says why and no editor shows a value that will never be taken.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    // A cell whose text its column cuts shows the whole text as its tool tip.
    bool viewportEvent(QEvent *event) override;

private:
    void notePress(const QMouseEvent &event);
    void applySort();
    void applyFilter();
    void applyFieldVisibility();
    void updateFooter();
    void followRowCount(int oldCount, int newCount);
    void syncFrozenColumns();
    void revealBesideFrozen(int column);

    DataSetModel *m_model;
    DataGridHeader *m_header;
    QLabel *m_footer;
    QPointer<GridGrouping> m_grouping;
    FrozenColumnsView *m_frozenLeft = nullptr;
    FrozenColumnsView *m_frozenRight = nullptr;
    QColor m_oddColor = Qt::white;
    QColor m_evenColor = Qt::white;
    QSet<int> m_unsortable;
    QSet<int> m_editButtons;
    GridCellKinds m_cellKinds;
    QList<DataGridHeader::SortColumn> m_sort;
    bool m_filterLocal = true;
    QString m_searchText;
    bool m_appending = false; // the rows being inserted come after the last
    bool m_pressedOnCurrent = false;
};
