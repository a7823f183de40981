#pragma once

#include <QLineEdit>

class DataGrid;

// A grid's search panel: what is typed filters the grid's rows while typing, to those where a visible
// column holds the text (DataGrid::setSearchText); Escape clears it.
class GridSearchPanel : public QLineEdit
{
    Q_OBJECT

public:
    explicit GridSearchPanel(DataGrid &grid, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
