#pragma once

#include "sqlwindows/binds/StatementBindValues.h"

#include <QDialog>

class DataGrid;
class QGroupBox;
class QSplitter;
class SqlCommand;

// The modal dialog "Bind params": asks for the values of a statement's bind parameters and
// substitution macros before it runs and hands them to the statement. One dialog serves the whole
// run; the values given are offered again, per name, in the Value column's drop-down list.
//
// The steps are apart so that they run without exec(): Prepare fills and arranges the dialog,
// OKClick checks the values (as the OK button does), and the values are bound afterwards.
class TFrmBindVariables : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmBindVariables(QWidget *parent = nullptr);
    ~TFrmBindVariables() override;

    StatementBindValues &values() { return m_values; }

    // The modal result: 1 when the values were bound or the statement asks for none, else the
    // dialog's result (2 when cancelled) and nothing is bound.
    int BindVariables(SqlCommand &command);

    // Fills the tables from the command and shows the groups it needs; false when it needs none.
    bool Prepare(const SqlCommand &command);
    // Checks the values; on a failure shows the error with its row current and returns false,
    // else the dialog is accepted.
    bool OKClick();
    void ClearAllClick();
    void LoadPreferences();

    QGroupBox *GBParameters = nullptr;
    QGroupBox *GBMacros = nullptr;
    DataGrid *DBGridParameters = nullptr;
    DataGrid *DBGridMacros = nullptr;
    QSplitter *SplitterParamMacros = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    DataGrid *createGrid(MemTable &table, StatementBindValues::MemVariableType type, QGroupBox &group);
    void focusValueColumn();

    StatementBindValues m_values;
};
