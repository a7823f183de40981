#pragma once

#include "platform/data/MemTable.h"
#include "tools/erdiagram/ErDictionary.h"

#include <QFrame>
#include <QStaticText>
#include <functional>

class QMenu;
class ErColumnGrid;
class QScrollArea;
class TFrmErDiagram;

// One object of the diagram: a framed child of the diagram's area with a title bar (caption owner.name,
// a close button, dragged to move), a corner grip to size it, and a read-only list of the object's
// columns. Moving or sizing it calls the diagram's repaint handler with where it stood before.
class TFrmERDiagramObj : public QFrame
{
    Q_OBJECT

public:
    static constexpr int DesignedClientWidth = 275;
    static constexpr int DesignedClientHeight = 235;
    static constexpr int TitleHeight = 25;

    using MoveHandler = std::function<void(TFrmERDiagramObj &object, const QRect &oldGeometry)>;

    TFrmERDiagramObj(const ErObjectRef &object, TFrmErDiagram *diagram, QWidget *parent);

    // Puts the columns into MT_Table in their order, marks the primary-key columns with "PK", shows the
    // comment column only when a column has one, and sizes the window to its columns.
    void SetColumns(const QList<ErColumnRow> &columns, const QSet<QString> &primaryKey);
    // The 1-based row of the column in the list; 0 when the object has no such column.
    int ColumnPosition(const QString &column) const;
    ErName name() const { return {FOwner, FName}; }
    bool commentShown() const;
    QString caption() const;

    const QString FOwner;
    const QString FName;
    const TObjectTypeWj FObjTypeIg;
    TFrmErDiagram *const FFrmOwner;
    MoveHandler FrmERDiagramObjOnMove;

    MemTable MT_Table;
    // The column list, scrolled when it is wider or longer than the window.
    QScrollArea *DBGridTable;
    QMenu *PopupMenu;

    void QueryClick();
    void EditClick();
    void LinksClick();
    void DropClick(bool purge);
    // "Hide" and the close button: the diagram lets go of the window and its lines.
    void HideClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The corner grip's mouse: sizes the window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a press on the title bar or the grip started.
    enum class DragKind { None, Move, Size, Close };

    QRect titleRect() const;
    QRect captionRect() const;
    QRect closeButtonRect() const;
    void startDrag(DragKind kind, const QPoint &global);
    void dragTo(const QPoint &global);
    void createMenu();
    void sizeToColumns();
    void geometryChanged(const QRect &oldGeometry);

    ErColumnGrid *m_grid;
    QWidget *m_grip;
    DragKind m_drag = DragKind::None;
    QPoint m_dragOffset;
    QHash<QString, int> m_rowOfColumn;
    // The caption as the title bar shows it, laid out once for the title's width.
    QStaticText m_caption;
};
