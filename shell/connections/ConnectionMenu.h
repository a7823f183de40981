#pragma once

#include <QMenu>

class ConnectionController;

// The drop-down of the toolbar's "Connection" button: every stored connection, rebuilt each time it
// opens, the one in use checked; choosing one connects with it.
class ConnectionMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ConnectionMenu(ConnectionController &controller, QWidget *parent = nullptr);

private:
    void DropDowmMenuConnPopup();

    ConnectionController &m_controller;
};
