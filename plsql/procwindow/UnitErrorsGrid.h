#pragma once

#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"

// The compile errors of one part of a unit under its editor: a read-only grid over its own table
// (ATTRIBUTE, LINE, POSITION, TEXT), shown only while it has rows. A double click or a key press asks
// to jump to the current error.
class UnitErrorsGrid : public DataGrid
{
    Q_OBJECT

public:
    explicit UnitErrorsGrid(QWidget *parent = nullptr);

    MemTable &errors() { return m_errors; }
    const MemTable &errors() const { return m_errors; }
    // Shows the grid exactly while it has rows; a shown grid fits its Attribute column.
    void showWhenFilled();
    // Whether any row's attribute is "error", in any case.
    bool hasErrors() const;

Q_SIGNALS:
    void jumpRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    MemTable m_errors;
};
