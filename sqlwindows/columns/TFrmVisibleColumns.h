#pragma once

#include "shell/dialogs/TBaseForm.h"

#include <QHash>

class DataGrid;
class QCheckBox;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// "Select Visible Columns": one line per column caption with a check for its visibility, sorted by
// caption; the search panel keeps the lines whose caption holds the typed text and "Choose all"
// checks or clears the lines shown.
class TFrmVisibleColumns : public TBaseForm
{
    Q_OBJECT

public:
    struct Column
    {
        QString caption;
        bool visible;
    };

    TFrmVisibleColumns(const QList<Column> &columns, QWidget *parent);

    QStandardItemModel &MT_VisColumns() const { return *m_columns; }
    QLineEdit &searchPanel() const { return *m_search; }
    QCheckBox &CBChooseAll() const { return *m_chooseAll; }
    QTableView &grid() const { return *m_grid; }
    // Each caption's visibility as checked now.
    QHash<QString, bool> choices() const;

private:
    QStandardItemModel *m_columns;
    QSortFilterProxyModel *m_shown;
    QLineEdit *m_search;
    QCheckBox *m_chooseAll;
    QTableView *m_grid;
};

// Lets the user choose the grid's visible columns; on OK every column whose caption has a line
// takes its check and true is returned, otherwise nothing changes.
bool ShowSelectVisibleColumnsDlg(DataGrid &grid);
