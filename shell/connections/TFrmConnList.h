#pragma once

#include <QDockWidget>
#include <memory>

class ConnectionController;
class ConnectionsGridModel;
class MemTable;
class QLineEdit;
class QTableView;

// "Connections": the stored connections one line each ("user@database"), the one in use marked,
// filtered by a search text; a double click connects. Docks left or right of the main window.
class TFrmConnList : public QDockWidget
{
    Q_OBJECT

public:
    explicit TFrmConnList(ConnectionController &controller, QWidget *parent = nullptr);
    ~TFrmConnList() override;

    // Reloads the list from the connection manager's table while the window is visible.
    void UpdateConnListFromDS();
    // Connects with the line at `row` of the list.
    void connectRow(int row);

    MemTable &MT_Connections() const { return *m_table; }
    QLineEdit *ESearch;
    QTableView *DBGridConnList;

protected:
    void showEvent(QShowEvent *event) override;

private:
    ConnectionController &m_controller;
    std::unique_ptr<MemTable> m_table;
    ConnectionsGridModel *m_model;
};

extern TFrmConnList *FrmConnList;
