#pragma once

#include <QObject>

class DataGrid;
class MemTable;
class QMenu;
class TFrmLinksForObject;

// The pop-up menu of both links grids. Every command works on the current row of the grid that has
// the focus: open or query the linked table, drop, truncate or empty it, enable or disable the key,
// open the table's own links, copy its name. Commands that change the database change only that row.
class LinksGridMenu : public QObject
{
    Q_OBJECT

public:
    explicit LinksGridMenu(TFrmLinksForObject &form);

    QMenu *PMTOFromLinksObj;

private:
    void updateItems();
    // The current row's owner and table; "Dataset is empty." ends the command for an empty grid.
    MemTable &currentRow() const;
    QString field(const char *name) const;

    void openTable(bool readOnly);
    void queryTable(bool readOnly);
    void drop(bool purge);
    void deleteAllRecords();
    void truncate();
    void setConstraintState(bool enable);
    void copyTableName();

    TFrmLinksForObject &m_form;
};
