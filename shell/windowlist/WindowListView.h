#pragma once

#include <QListView>
#include <QPersistentModelIndex>

class WindowListModel;

// The entries of the window list. A click activates the entry's window; dragging an entry with the
// left button and releasing it over another entry moves it to that entry's place.
class WindowListView : public QListView
{
    Q_OBJECT

public:
    explicit WindowListView(WindowListModel *model, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    WindowListModel *m_model;
    QPersistentModelIndex m_dragged;
};
