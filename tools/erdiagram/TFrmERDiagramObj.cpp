/*
 * Draws and runs one table or view window of an ER diagram, with its own painted title bar, close
 * button, size grip and context menu. SetColumns fills MT_Table, records which row each column
 * stands in, and sizes the window to the result. Mouse presses on the title bar or the grip become
 * a drag kind that dragTo turns into move() or resize(), and the events these cause reach the
 * diagram through geometryChanged. Hide and the close button share one way out: close(), then
 * closeEvent, which detaches the window from the diagram before its deletion is queued.
 */
#include "tools/erdiagram/TFrmERDiagramObj.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/ObjectServices.h"
#include "shell/connections/ProtectionLevels.h"
#include "tools/erdiagram/ErColumnGrid.h"
#include "tools/erdiagram/TFrmErDiagram.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kFrameWidth = 1;
constexpr int kGripSize = 10;
constexpr int kScrollBarHeight = 18;
constexpr int kEmptyClientHeight = 30;

} // namespace

// m_grid takes MT_Table and DBGridTable here, so both must stay declared ahead of it in the class:
// members are built in declaration order, whatever the order of this list.
TFrmERDiagramObj::TFrmERDiagramObj(const ErObjectRef &object, TFrmErDiagram *diagram, QWidget *parent)
    : QFrame(parent)
    , FOwner(object.object.owner)
    , FName(object.object.name)
    , FObjTypeIg(object.type)
    , FFrmOwner(diagram)
    , DBGridTable(new QScrollArea(this))
    , PopupMenu(new QMenu(this))
    , m_grid(new ErColumnGrid(MT_Table, DBGridTable))
    , m_grip(new QWidget(this))
{
    setObjectName(QStringLiteral("FrmERDiagramObj"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kFrameWidth);
    setAutoFillBackground(true);
    // SetColumns appends its values by position, so a change in the order of these fields must be
    // made there too.
    for (const FieldDef &def : {FieldDef{QStringLiteral("Key"), FieldKind::String, 2},
                                FieldDef{QStringLiteral("Column"), FieldKind::String, 30},
                                FieldDef{QStringLiteral("Datatype"), FieldKind::String, 30},
                                FieldDef{QStringLiteral("Nullable"), FieldKind::Boolean, 0},
                                FieldDef{QStringLiteral("Comment"), FieldKind::String, 4000},
                                FieldDef{QStringLiteral("Index"), FieldKind::Integer, 0}})
        MT_Table.addField(def);
    MT_Table.open();

    DBGridTable->setFrameShape(QFrame::NoFrame);
    DBGridTable->setBackgroundRole(QPalette::Base);
    DBGridTable->setWidget(m_grid);

    auto *layout = new QVBoxLayout(this);
    // The title bar is painted here, not made of widgets: a diagram holds hundreds of these windows.
    layout->setContentsMargins(kFrameWidth, kFrameWidth + TitleHeight, kFrameWidth, kFrameWidth);
    layout->setSpacing(0);
    layout->addWidget(DBGridTable);

    m_grip->setCursor(Qt::SizeFDiagCursor);
    m_grip->resize(kGripSize, kGripSize);
    m_grip->installEventFilter(this);
    createMenu();
    resize(DesignedClientWidth + 2 * kFrameWidth, DesignedClientHeight + TitleHeight + 2 * kFrameWidth);
}

void TFrmERDiagramObj::createMenu()
{
    PopupMenu->addAction(QStringLiteral("Query"), this, &TFrmERDiagramObj::QueryClick);
    PopupMenu->addAction(QStringLiteral("Edit"), this, &TFrmERDiagramObj::EditClick);
    PopupMenu->addAction(QStringLiteral("Links"), this, &TFrmERDiagramObj::LinksClick);
    PopupMenu->addAction(QStringLiteral("Drop"), this, [this] { DropClick(false); });
    QAction *purge = PopupMenu->addAction(QStringLiteral("Drop with purge"), this, [this] { DropClick(true); });
    PopupMenu->addSeparator();
    PopupMenu->addAction(QStringLiteral("Hide"), this, &TFrmERDiagramObj::HideClick);
    connect(PopupMenu, &QMenu::aboutToShow, this,
            [this, purge] { purge->setVisible(ObjectMenuOps::get().rules(FObjTypeIg).dropWithPurge); });
    // The position in the signal is relative to the widget that was clicked, so each of the three
    // maps its own to the screen. The viewport is included for the area the grid doesn't cover.
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_grid), DBGridTable->viewport()}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget](const QPoint &pos) { PopupMenu->popup(widget->mapToGlobal(pos)); });
    }
}

QString TFrmERDiagramObj::caption() const
{
    return FOwner + u'.' + FName;
}

void TFrmERDiagramObj::SetColumns(const QList<ErColumnRow> &columns, const QSet<QString> &primaryKey)
{
    MT_Table.emptyTable();
    m_rowOfColumn.clear();
    bool anyComment = false;
    for (const ErColumnRow &column : columns) {
        MT_Table.appendRow({primaryKey.contains(column.column) ? QStringLiteral("PK") : QString(), column.column,
                            column.datatype, column.nullable, column.comment, QVariant()});
        // The size is read before the insert, so the first column gets 1 and the third gets 3.
        // This equals the row number as long as no column name repeats.
        m_rowOfColumn.insert(column.column, int(m_rowOfColumn.size()) + 1);
        anyComment = anyComment || !column.comment.isEmpty();
    }
    MT_Table.first();
    // The grid is fitted first because sizeToColumns measures its width.
    m_grid->fitToRows(anyComment);
    sizeToColumns();
}

bool TFrmERDiagramObj::commentShown() const
{
    return m_grid->commentShown();
}

// Width is capped at the designed 275, and a wider grid gets 18 more pixels of height for the
// horizontal scroll bar. Columns 400 wide give a client of 275 x 253 and a window of 277 x 280; an
// object without columns gets a client height of 30 and a window height of 57.
void TFrmERDiagramObj::sizeToColumns()
{
    const int columnsWidth = m_grid->columnsWidth();
    const int clientWidth = std::min(columnsWidth, DesignedClientWidth);
    int clientHeight = DesignedClientHeight;
    if (MT_Table.isEmpty())
        clientHeight = kEmptyClientHeight;
    else if (columnsWidth > clientWidth)
        clientHeight += kScrollBarHeight;
    resize(clientWidth + 2 * kFrameWidth, clientHeight + TitleHeight + 2 * kFrameWidth);
}

int TFrmERDiagramObj::ColumnPosition(const QString &column) const
{
    return m_rowOfColumn.value(column);
}

void TFrmERDiagramObj::QueryClick()
{
    ObjectOps::get().QueryObject(FObjTypeIg, FOwner, FName, false, {}, {});
}

void TFrmERDiagramObj::EditClick()
{
    ObjectOps::get().GlobOpenObjectEditor(FObjTypeIg, FOwner, FName, {}, {}, false);
}

void TFrmERDiagramObj::LinksClick()
{
    ObjectMenuOps::get().ShowLinksObjectsFor(caption());
}

void TFrmERDiagramObj::DropClick(bool purge)
{
    const QString question = QStringLiteral("Drop ") + GetObjectTypeAsTextLower(FObjTypeIg) + u' '
                             + GetFullVariantObjName(FOwner, FName)
                             + (purge ? QStringLiteral(" with purge?") : QStringLiteral("?"));
    // The permission check runs only after the user has said yes.
    if (!UserQ(question) || !CheckDropObjPermission())
        return;
    ResolvedObject object;
    object.type = FObjTypeIg;
    object.owner = FOwner;
    object.name = FName;
    if (ObjectMenuOps::get().DropObject(object, purge))
        ObjectBrowser::get().RefreshObjectType(FObjTypeIg);
}

void TFrmERDiagramObj::HideClick()
{
    close();
}

// The diagram drops its lines and pointers to this window while the window still exists, since it
// needs the geometry to repaint where the lines were.
void TFrmERDiagramObj::closeEvent(QCloseEvent *event)
{
    QFrame::closeEvent(event);
    if (FFrmOwner)
        FFrmOwner->DeleteObjectFromER(*this);
    // Released once the close handling that called here has finished.
    deleteLater();
}

// An empty caption text makes the next paintEvent elide and lay it out again with the new font.
void TFrmERDiagramObj::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_caption = QStaticText();
}

void TFrmERDiagramObj::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    geometryChanged(QRect(event->oldPos(), size()));
}

void TFrmERDiagramObj::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The grip is outside the layout, so it is put back into the corner by hand and raised above
    // the list.
    m_grip->move(width() - kGripSize, height() - kGripSize);
    m_grip->raise();
    geometryChanged(QRect(pos(), event->oldSize()));
}

// Changes made while the window is hidden, such as its first sizing and placing, aren't reported;
// whoever makes them must update the diagram itself.
void TFrmERDiagramObj::geometryChanged(const QRect &oldGeometry)
{
    if (FFrmOwner && isVisible() && FrmERDiagramObjOnMove)
        FrmERDiagramObjOnMove(*this, oldGeometry);
}

QRect TFrmERDiagramObj::titleRect() const
{
    return QRect(kFrameWidth, kFrameWidth, width() - 2 * kFrameWidth, TitleHeight);
}

// In a window 277 wide the title spans x 1 to 275, so the button starts at 253, is 21 pixels
// square and ends 2 pixels short of the title's right edge.
QRect TFrmERDiagramObj::closeButtonRect() const
{
    const QRect title = titleRect();
    return QRect(title.right() - TitleHeight + 3, title.top() + 2, TitleHeight - 4, TitleHeight - 4);
}

QRect TFrmERDiagramObj::captionRect() const
{
    return titleRect().adjusted(4, 0, -TitleHeight, 0);
}

void TFrmERDiagramObj::paintEvent(QPaintEvent *)
{
    // The frame and the title by hand: the style's frame, text layout and icon, asked again for each of the
    // windows a dragged one passes over, would make the drag stutter.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, hence the
    // shrink to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(titleRect(), palette().color(QPalette::Mid));
    const QRect text = captionRect();
    // The elided text depends on the width, so a resize brings a new layout while a plain move
    // reuses the old one.
    if (m_caption.text().isEmpty() || m_caption.textWidth() != text.width()) {
        m_caption.setText(fontMetrics().elidedText(caption(), Qt::ElideRight, text.width()));
        m_caption.setTextWidth(text.width());
    }
    painter.drawStaticText(text.left(), text.top() + (text.height() - fontMetrics().height()) / 2, m_caption);
    if (FFrmOwner)
        FFrmOwner->closeButtonIcon().paint(&painter, closeButtonRect());
}

// The offset stays fixed for the whole drag, so rounding can't add up. Sizing a 277 x 262 window
// from screen point (800, 600) stores (-523, -338); with the pointer at (820, 590) dragTo gets 297
// x 252.
void TFrmERDiagramObj::startDrag(DragKind kind, const QPoint &global)
{
    raise();
    m_drag = kind;
    m_dragOffset = kind == DragKind::Size ? QPoint(width(), height()) - global : global - pos();
}

void TFrmERDiagramObj::dragTo(const QPoint &global)
{
    if (m_drag == DragKind::Size) {
        const QPoint size = global + m_dragOffset;
        // The lower limits keep at least the title bar, 60 wide and 27 high, so the window can
        // still be grabbed. A move stops at 0 on the left and top, where the canvas begins.
        resize(std::max(size.x(), 60), std::max(size.y(), TitleHeight + 2 * kFrameWidth));
    } else if (m_drag == DragKind::Move) {
        const QPoint topLeft = global - m_dragOffset;
        move(std::max(topLeft.x(), 0), std::max(topLeft.y(), 0));
    }
}

void TFrmERDiagramObj::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !titleRect().contains(event->position().toPoint()))
        return QFrame::mousePressEvent(event);
    startDrag(closeButtonRect().contains(event->position().toPoint()) ? DragKind::Close : DragKind::Move,
              event->globalPosition().toPoint());
}

void TFrmERDiagramObj::mouseMoveEvent(QMouseEvent *event)
{
    dragTo(event->globalPosition().toPoint());
}

void TFrmERDiagramObj::mouseReleaseEvent(QMouseEvent *event)
{
    // Closing needs both press and release on the button; letting go elsewhere cancels it. The
    // drag kind is read before it is reset.
    const bool closing = m_drag == DragKind::Close && closeButtonRect().contains(event->position().toPoint());
    m_drag = DragKind::None;
    if (closing)
        HideClick();
}

bool TFrmERDiagramObj::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_grip)
        return QFrame::eventFilter(watched, event);
    // Only the three mouse cases read through this pointer; other events of the grip pass on
    // untouched.
    auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton)
            startDrag(DragKind::Size, mouse->globalPosition().toPoint());
        return true;
    case QEvent::MouseMove: dragTo(mouse->globalPosition().toPoint()); return true;
    case QEvent::MouseButtonRelease: m_drag = DragKind::None; return true;
    default: return false;
    }
}
