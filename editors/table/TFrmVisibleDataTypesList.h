#pragma once

#include "editors/table/VisibleDataTypes.h"
#include "shell/dialogs/TBaseForm.h"

class DataGrid;
class QAction;

// "Visible data types list": which data types the table editor's type list offers and in which
// order. The global form owns the settings folder's store for the whole run; OK saves the list,
// Cancel reloads the saved one.
class TFrmVisibleDataTypesList : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFrmVisibleDataTypesList(const QString &fileName, QWidget *parent = nullptr);

    VisibleDataTypes &store() { return m_store; }
    DataGrid &grid() const { return *DBGridEh1; }

    void accept() override;
    void reject() override;

private:
    void deleteCurrent();
    void updateRecordButtons();

    VisibleDataTypes m_store;
    DataGrid *DBGridEh1 = nullptr;
    QAction *tbPostRecord = nullptr;
    QAction *tbCancelRecord = nullptr;
};

// The global form; null before start-up made it and after it is gone.
TFrmVisibleDataTypesList *FrmVisibleDataTypesList();
// The data types the type list offers: the global form's, else the built-in ones.
QStringList VisibleTableDataTypes();
