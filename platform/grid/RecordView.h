#pragma once

#include <QSet>
#include <QWidget>

class DataSet;
class QLineEdit;
class QTableView;
class RecordViewModel;

// The row view: the current record of a data set, one line per field, with a search panel that
// keeps only the fields whose label holds the typed text.
class RecordView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DataColumnWidth = 200;

    explicit RecordView(QWidget *parent = nullptr);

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

Q_SIGNALS:
    void editButtonClicked(int field);

private:
    void applySearch();

    RecordViewModel *m_model;
    QLineEdit *m_search;
    QTableView *m_table;
    QSet<int> m_editButtons;
};
