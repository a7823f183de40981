#pragma once

#include "platform/data/MemTable.h"

#include <QFrame>

class DataGrid;
class QLineEdit;

// The drop-down list of a foreign-key column: the referenced table's rows (a copy in `MT_DS_DD`)
// in a read-only grid with a search line that filters while typing. Choosing a row (double click
// or Enter) writes its key into the result row, ready to be posted; Esc closes without change.
class TFrmDropDownFromGrid : public QFrame
{
    Q_OBJECT

public:
    explicit TFrmDropDownFromGrid(QWidget *owner);

    // Copies the structure and every row of `source`, fits the columns (at most 300 pixels) and
    // hides those that cannot be shown as text or are empty in every row.
    void LoadDataSet(DataSet &source);

    // The result row's data set and field to fill, and the key column of the list.
    DataSet *KeyDataSet = nullptr;
    QString KeyField;
    QString KeyFieldNameOnDS;

    // Shows the list at `globalPos` on the row holding the field's value (else the first row).
    void DropDown(const QPoint &globalPos);
    void SelectValue();

    MemTable &MT_DS_DD() { return m_rows; }
    DataGrid &DBGridEhDropDown() const { return *m_grid; }
    QLineEdit &searchPanel() const { return *m_search; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CustomDropDownFormEhInitForm();

    MemTable m_rows;
    DataGrid *m_grid;
    QLineEdit *m_search;
};
