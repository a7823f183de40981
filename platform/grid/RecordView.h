#pragma once

#include "platform/grid/GridCellKinds.h"
#include "platform/grid/RecordViewModel.h"

#include <QHash>
#include <QSet>
#include <QWidget>

class DataSet;
class QLineEdit;
class QTableView;

// The row view: the current record of a data set, one line per field, with a search panel that
// keeps only the fields whose label holds the typed text. As an editor's vertical grid it shows its
// fields in titled categories (a click on a title folds or unfolds it), edits them in place by their
// cell kinds (check boxes, lists, a date-and-time editor for date fields, a spin box where asked),
// clears an editable value with Delete, and shows "..." buttons.
class RecordView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DataColumnWidth = 200;

    explicit RecordView(QWidget *parent = nullptr);
    ~RecordView() override;

    void setDataSet(DataSet *dataSet);
    QTableView &table() const { return *m_table; }
    RecordViewModel &recordModel() const { return *m_model; }
    QLineEdit &searchPanel() const { return *m_search; }
    // The fields (by data-set index) whose lines are shown now.
    QList<int> shownFields() const;
    // The field of the current line; -1 when there is none.
    int currentField() const;
    // The values of the selected lines (or the current one), one a line, for the clipboard.
    QString selectionText() const;
    // The fields (by data-set index) whose lines show the "..." edit button.
    void setEditButtonFields(const QSet<int> &fields);
    bool hasEditButton(int field) const { return m_editButtons.contains(field); }

    // Categories shown expanded; the lines of other fields are not shown.
    void setCategories(const QList<RecordViewCategory> &categories);
    void setCategoryExpanded(int category, bool expanded);
    bool isCategoryExpanded(int category) const { return !m_folded.contains(category); }
    // The width of the labels' column.
    void setLabelWidth(int width);
    // Values edited in place, by the cell kinds (keyed by field index).
    void setEditable(bool editable);
    GridCellKinds &cellKinds() { return m_kinds; }
    const GridCellKinds &cellKinds() const { return m_kinds; }
    // A whole-number field edited with up and down buttons from `minimum` on.
    void setSpinField(int field, int minimum);
    std::optional<int> spinMinimum(int field) const;
    // The line of a field, by data-set index.
    QModelIndex indexOfField(int field) const;

Q_SIGNALS:
    void editButtonClicked(int field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySearch();

    RecordViewModel *m_model;
    QLineEdit *m_search;
    QTableView *m_table;
    QSet<int> m_editButtons;
    QSet<int> m_folded;
    GridCellKinds m_kinds;
    QHash<int, int> m_spinMinimums;
};
