/*
 * Shows the model's entries and lets the user reorder them with plain mouse events instead of Qt's
 * drag and drop. A left press remembers the entry, moving outside it changes the cursor, and the
 * release asks the model for the target row and moves the entry there.
 */
#include "shell/windowlist/WindowListView.h"

#include "shell/windowlist/WindowListDelegate.h"
#include "shell/windowlist/WindowListModel.h"

#include <QMouseEvent>

WindowListView::WindowListView(WindowListModel *model, QWidget *parent)
    : QListView(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("WindowListView"));
    setModel(model);
    setItemDelegate(new WindowListDelegate(this));
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setDragEnabled(false);
    setUniformItemSizes(true);
    setFrameShape(NoFrame);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void WindowListView::mousePressEvent(QMouseEvent *event)
{
    // A persistent index follows its entry if rows change while the button is held, and turns
    // invalid if the entry goes. Any other button cancels the drag.
    m_dragged = event->button() == Qt::LeftButton ? QPersistentModelIndex(indexAt(event->position().toPoint()))
                                                  : QPersistentModelIndex();
    QListView::mousePressEvent(event);
}

void WindowListView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragged.isValid() && (event->buttons() & Qt::LeftButton)) {
        if (visualRect(m_dragged).contains(event->position().toPoint()))
            viewport()->unsetCursor();
        else
            viewport()->setCursor(Qt::DragMoveCursor);
    }
    QListView::mouseMoveEvent(event);
}

void WindowListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPersistentModelIndex dragged = m_dragged;
    // The drag is ended before the base class runs, because its clicked signal may lead to slots
    // that change the list; the local copy is checked afterwards.
    m_dragged = QPersistentModelIndex();
    viewport()->unsetCursor();
    QListView::mouseReleaseEvent(event);
    if (!dragged.isValid())
        return;
    const QRect entry = visualRect(dragged);
    const int offset = event->position().toPoint().y() - entry.top();
    // A plain click also gets here: an offset inside the entry yields its own row, which
    // moveEntry() ignores. Only the vertical position counts.
    m_model->moveEntry(dragged.row(),
                       WindowListModel::dropRow(m_model->rowCount(), dragged.row(), offset, entry.height()));
}
