/*
 * Passes each change of the typed text straight to the grid, so emptying the line by any means
 * also ends the search.
 */
#include "platform/grid/GridSearchPanel.h"

#include "platform/grid/DataGrid.h"

#include <QKeyEvent>

GridSearchPanel::GridSearchPanel(DataGrid &grid, QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("SearchPanel"));
    setPlaceholderText(QStringLiteral("Search..."));
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textChanged, &grid, &DataGrid::setSearchText);
}

void GridSearchPanel::keyPressEvent(QKeyEvent *event)
{
    // In an empty panel Escape goes on to the base class.
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
