#pragma once

#include "platform/data/MemTable.h"

#include <QDialog>
#include <QStringList>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// "Export To Table": the target table of an SQL export of a grid and, for the kinds that need them,
// its key fields (every visible column checked at first).
class TFrmExportToTable : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmExportToTable(QWidget *parent = nullptr);

    // Shows the key list, filled from the grid's columns sorted by name, or hides it.
    void VisibleKeyFields(bool AValue, const DataGrid *ADBGrid = nullptr);
    // OK: a table name is needed, and a key field when the list shows.
    void btnOKClick();

    QString TableName;
    QStringList KeyFields;

    QLineEdit *ETableName;
    QLabel *LabelSelectKeyColumns;
    QLineEdit *ESearch;
    DataGrid *DBGridEhVisColumns;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    MemTable MT_VisColumns;

private:
    void applySearch();
};
