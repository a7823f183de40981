#pragma once

#include <QFrame>

class DataSetModel;
class MemTable;
class QTableView;
class QToolButton;

// The completion drop-down's panel: the list of offered names (`DBGridDropDownList` over the
// window's `MT_PopupData`) and a bottom bar with the context-search toggle, the close button and a
// size grip. It knows nothing of editors: the controller fills, places and hides it.
class PanelDropDownList : public QFrame
{
    Q_OBJECT

public:
    PanelDropDownList(MemTable &MT_PopupData, QWidget &window);

    QTableView &DBGridDropDownList() const { return *m_grid; }
    QToolButton &btnContextSearch() const { return *m_contextSearch; }
    // Shows the rows again after the table was refilled or refiltered; the first row is current.
    void reloadRows();
    // The data-set row of the grid's current row; -1 when there is none.
    int currentRecord() const;
    int rowCount() const;

    // Shows the Type and Comment columns when one of the first 301 rows has a value for them.
    void RefreshCodeAssistentVisibleColumns();
    // Fits the columns to their texts (up to 500 rows) and the panel's width to the columns.
    void ReCalcPanelDropDownListWidth();

Q_SIGNALS:
    // Enter, Space or a double-click on a row.
    void itemChosen();
    // Esc in the list.
    void closeRequested();
    // Backspace in the list: the editor takes the focus and the key.
    void backToEditor();
    void contextSearchToggled();
    // The list lost the focus to something outside the panel.
    void focusLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int columnWidth(int column, int rows) const;

    MemTable &m_table;
    DataSetModel *m_model;
    QTableView *m_grid;
    QToolButton *m_contextSearch;
};
