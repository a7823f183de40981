#pragma once

#include "platform/data/MemTable.h"
#include "shell/dialogs/TBaseForm.h"

class DataGrid;
class QRadioButton;

// Whether a column is in a chosen column list: the name as a whole word, without regard to case.
bool FieldInSelection(const QString &fieldName, const QString &fields);

// "Fields Selection": which columns of one table the CSV and XML exports write. The choice is a
// text that can stand in a select list: "*" for all columns, else the chosen names joined with ", ".
class TFrmFieldsSelection : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFrmFieldsSelection(QWidget *parent = nullptr);

    // Reads the table's columns on the main session, checked as `fields` chooses them (all for an
    // empty choice or "*"). A failed read is shown and ends the action.
    void load(const QString &fields, const QString &owner, const QString &table);
    // The choice as OK gives it: "*" for "All Fields", else the checked names in the grid's order,
    // empty when none is checked (which OK refuses).
    QString chosenFields() const;

    QRadioButton *RBAllFields;
    QRadioButton *RBSelectedFields;
    DataGrid *DBGridFieldsSelection;
    MemTable MT_Fields;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void enableGrid();
    // OK: refused with a message while no field is checked.
    void acceptChoice();
};

// Shows the dialog for the table; true on OK, with AFields replaced by the new choice. Cancel leaves
// AFields as it was.
bool ShowFrmFieldsSelection(QString &AFields, const QString &ATableOwner, const QString &ATableName);
