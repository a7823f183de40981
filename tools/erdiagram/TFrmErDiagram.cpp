/*
 * Shows database objects dropped from the browser as small windows on a scrollable canvas and
 * paints the foreign key lines between them. A drop is filtered, waits for the session, and
 * reaches InitTableData, which reads the dictionary once, creates and places the windows, and then
 * adds the relations. Two pairs of containers must change together: FERDiagObjectList with
 * m_objectByName, and FLinesERDiag with m_labelPlaces, which share an index. After a window moves,
 * is resized or goes away, the old and new line areas are marked for repaint and the labels are
 * placed again; paintLines then draws only what the damaged region touches.
 */
#include "tools/erdiagram/TFrmErDiagram.h"

#include "core/objects/ObjectKinds.h"
#include "core/messages/Messages.h"
#include "core/services/CodeAssistServices.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/connections/WaitCursor.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "tools/erdiagram/ErWindowPlacement.h"
#include "tools/erdiagram/TFrmERDiagramObj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Room between dropped windows: a line's stubs and its name fit between two neighbours.
constexpr QSize kWindowGap(150, 50);
constexpr int kLinePenWidth = 2;
constexpr int kCanvasMargin = 40;

// Decides what a drop may add; nodes of other kinds are left out without a message.
bool erDiagramKind(TObjectTypeWj type)
{
    switch (type) {
    case wjTable:
    case wjIndOrgTable:
    case wjPartitionedTable:
    case wjPartitionedIndOrgTable:
    case wjTemporaryTable:
    case wjExternalTable:
    case wjView:
    case wjMaterialized_View: return true;
    default: return false;
    }
}

} // namespace

// The diagram's drawing surface: the relation lines under the object windows, which are its children.
// Takes drags of the object browser's nodes.
class ErDiagramPaintBox : public QWidget
{
public:
    ErDiagramPaintBox(TFrmErDiagram &diagram, QWidget *parent)
        : QWidget(parent)
        , m_diagram(diagram)
    {
        setObjectName(QStringLiteral("PBErDiag"));
        setAcceptDrops(true);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // The exact region is passed on, not its bounding rectangle, so lines between two distant
        // damaged spots can be skipped.
        m_diagram.paintLines(painter, event->region());
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Qt sends no drop to a widget that hasn't accepted the drag, so foreign drags end here.
        if (ObjectBrowserPanel::get().isObjectDrag(*event->mimeData()))
            event->acceptProposedAction();
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (ObjectBrowserPanel::get().isObjectDrag(*event->mimeData()))
            event->acceptProposedAction();
    }

    void dropEvent(QDropEvent *event) override
    {
        ObjectBrowserPanelServices &browser = ObjectBrowserPanel::get();
        if (!browser.isObjectDrag(*event->mimeData()))
            return;
        event->acceptProposedAction();
        m_diagram.DragDropOnERDiagram(browser.draggedObjects(*event->mimeData()));
    }

private:
    TFrmErDiagram &m_diagram;
};

TFrmErDiagram::TFrmErDiagram()
    : TFrmMDIChild(QStringLiteral("ER-Diagram Window"), cftInSecondThread)
    , PanelSwitches(new QWidget(this))
    , CBColumns(new QCheckBox(QStringLiteral("Columns"), PanelSwitches))
    , CBKeys(new QCheckBox(QStringLiteral("Keys"), PanelSwitches))
    , CBIndexes(new QCheckBox(QStringLiteral("Indexes"), PanelSwitches))
    , CBRelations(new QCheckBox(QStringLiteral("Relations"), PanelSwitches))
    , CBFKNames(new QCheckBox(QStringLiteral("FK names"), PanelSwitches))
    , CBZoom(new QComboBox(PanelSwitches))
    , btnClear(new QPushButton(QStringLiteral("Clear"), PanelSwitches))
    , SBDiagram(new QScrollArea(this))
    , PBErDiag(new ErDiagramPaintBox(*this, SBDiagram))
    , m_closeButtonIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton))
{
    setObjectName(QStringLiteral("FrmErDiagram"));
    setWindowTitle(QStringLiteral("ER-Diagram Window"));
    // The boxes are checked before their signals are connected, so no setter runs; the flags in
    // the class start as true to match.
    for (QCheckBox *box : {CBColumns, CBKeys, CBIndexes, CBRelations, CBFKNames})
        box->setChecked(true);
    // Offered by the design, without effect yet.
    CBZoom->addItems({QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("100"), QStringLiteral("90"),
                      QStringLiteral("80"), QStringLiteral("75"), QStringLiteral("70"), QStringLiteral("60"),
                      QStringLiteral("50"), QStringLiteral("40"), QStringLiteral("30"), QStringLiteral("25"),
                      QStringLiteral("10")});
    CBZoom->setCurrentText(QStringLiteral("100"));
    auto *zoomLabel = new QLabel(QStringLiteral("Zoom %"), PanelSwitches);
    // An explicit hide() keeps these hidden when the panel is shown, and the layout reserves no
    // room for them.
    for (QWidget *inert : {static_cast<QWidget *>(CBColumns), static_cast<QWidget *>(CBKeys),
                           static_cast<QWidget *>(CBIndexes), static_cast<QWidget *>(CBZoom),
                           static_cast<QWidget *>(zoomLabel)})
        inert->hide();

    auto *switches = new QHBoxLayout(PanelSwitches);
    switches->setContentsMargins(4, 2, 4, 2);
    for (QWidget *widget : {static_cast<QWidget *>(CBColumns), static_cast<QWidget *>(CBKeys),
                            static_cast<QWidget *>(CBIndexes), static_cast<QWidget *>(CBRelations),
                            static_cast<QWidget *>(CBFKNames), static_cast<QWidget *>(zoomLabel),
                            static_cast<QWidget *>(CBZoom), static_cast<QWidget *>(btnClear)})
        switches->addWidget(widget);
    switches->addStretch(1);

    SBDiagram->setObjectName(QStringLiteral("SBDiagram"));
    // The canvas fills the viewport at least, and its minimum size, raised by growCanvasTo, is
    // what makes the scroll bars appear.
    SBDiagram->setWidgetResizable(true);
    SBDiagram->setWidget(PBErDiag);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelSwitches);
    layout->addWidget(SBDiagram, 1);

    connect(CBColumns, &QCheckBox::toggled, this, &TFrmErDiagram::SetShowColumns);
    connect(CBKeys, &QCheckBox::toggled, this, &TFrmErDiagram::SetShowKeys);
    connect(CBIndexes, &QCheckBox::toggled, this, &TFrmErDiagram::SetShowIndexes);
    connect(CBRelations, &QCheckBox::toggled, this, &TFrmErDiagram::SetShowRelations);
    connect(CBFKNames, &QCheckBox::toggled, this, &TFrmErDiagram::SetShowFKNames);
    connect(btnClear, &QPushButton::clicked, this, &TFrmErDiagram::ClearERDiagram);
}

TFrmErDiagram::~TFrmErDiagram()
{
    // The object windows go with the paint box; they must not call back into a diagram half gone.
    for (TFrmERDiagramObj *object : std::as_const(FERDiagObjectList))
        object->FrmERDiagramObjOnMove = {};
}

void TFrmErDiagram::SetShowRelations(bool value)
{
    if (FShowRelations == value)
        return;
    FShowRelations = value;
    PBErDiag->update();
}

// Labels are placed whether or not they are shown, so m_labelPlaces is current and a repaint is
// enough to bring them back.
void TFrmErDiagram::SetShowFKNames(bool value)
{
    if (FShowFKNames == value)
        return;
    FShowFKNames = value;
    PBErDiag->update();
}

void TFrmErDiagram::DragDropOnERDiagram(const QList<ResolvedObject> &nodes)
{
    // This list is captured by value below, because the work may run after this method has
    // returned.
    QList<ErObjectRef> objects;
    for (const ResolvedObject &node : nodes) {
        if (erDiagramKind(node.type))
            objects.append({node.type, {node.owner, node.name}});
    }
    // Behind a run on the window's session the tables come when it has ended.
    SessionRuns::instance().whenFree(OraSession1, this, [this, objects] {
        const WaitCursor waitCursor;
        // Possibly called where that run ends, which takes no exception.
        try {
            InitTableData(objects);
        } catch (const OracleError &error) {
            ShowErrorMsg(error.message());
        }
    });
}

void TFrmErDiagram::InitTableData(const QList<ErObjectRef> &objects)
{
    QList<ErObjectRef> added;
    QList<ErName> names;
    QSet<ErName> seen;
    // Objects are told apart by owner and name, not by type. One that is already shown, or that
    // comes twice in the same drop, is passed over.
    for (const ErObjectRef &object : objects) {
        if (m_objectByName.contains(object.object) || seen.contains(object.object))
            continue;
        seen.insert(object.object);
        added.append(object);
        names.append(object.object);
    }
    if (added.isEmpty())
        return;
    waitForBackgroundConnect();
    // All reading is done before the first window is made, so an error raised here leaves the
    // diagram as it was.
    const ErDictionaryRead read = ReadErDictionary(*OraSession1, names);
    const QHash<ErName, QSet<QString>> primaryKeys = ErPrimaryKeyColumns(read);
    // Each window goes where it covers none already shown, with room between them for the lines and
    // their names: the next free place to the right, then below, scrolled into view.
    for (const ErObjectRef &object : std::as_const(added)) {
        // Collected before the new window joins the list; otherwise it would count itself, still
        // at the top left, as an obstacle.
        QList<QRect> taken;
        for (const TFrmERDiagramObj *shown : std::as_const(FERDiagObjectList))
            taken.append(shown->geometry());
        TFrmERDiagramObj *window = addObjectWindow(object, QPoint());
        // The columns come before the placing because they set the window's size, which the search
        // for a free place needs.
        window->SetColumns(read.columns.value(object.object), primaryKeys.value(object.object));
        window->move(FreeWindowPlace(window->size(), taken, SBDiagram->viewport()->width(), kWindowGap));
        window->show();
        // The window was placed while hidden, so its move handler didn't run and the canvas has to
        // be grown here, before scrolling to the window.
        growCanvasTo(window->geometry());
        SBDiagram->ensureWidgetVisible(window);
    }
    // Lines wait until every new window exists and has its columns, since both ends and their row
    // positions are looked up there.
    addRelations(read);
}

// The canvas is the parent, so the windows scroll with it and cover the lines painted on it.
TFrmERDiagramObj *TFrmErDiagram::addObjectWindow(const ErObjectRef &object, QPoint position)
{
    auto *window = new TFrmERDiagramObj(object, this, PBErDiag);
    window->move(position);
    window->FrmERDiagramObjOnMove = [this](TFrmERDiagramObj &moved, const QRect &oldGeometry) {
        objectMoved(moved, oldGeometry);
    };
    FERDiagObjectList.append(window);
    m_objectByName.insert(window->name(), window);
    return window;
}

void TFrmErDiagram::addRelations(const ErDictionaryRead &read)
{
    // The names of earlier windows are included, so a new table is also linked to those already on
    // the diagram. Both ends of a relation are used without a null check, which relies on
    // ErRelations keeping to this set.
    const QList<ErName> shownNames = m_objectByName.keys();
    const qsizetype before = FLinesERDiag.size();
    for (const ErRelation &relation : ErRelations(read, QSet<ErName>(shownNames.cbegin(), shownNames.cend()))) {
        TFrmERDiagramObj *from = m_objectByName.value(relation.from);
        TFrmERDiagramObj *to = m_objectByName.value(relation.to);
        // The same two windows in the same direction with the same key name make one line. Column
        // positions aren't compared, so those of the first relation stay.
        const bool known = std::any_of(FLinesERDiag.cbegin(), FLinesERDiag.cend(), [&](const TLineERDiag &line) {
            return line.FromPoint == from && line.ToPoint == to && line.KeyName == relation.keyName;
        });
        if (known)
            continue;
        FLinesERDiag.append({from, to, from->ColumnPosition(relation.fromColumn), to->ColumnPosition(relation.toColumn),
                             relation.keyName, PBErDiag->fontMetrics().size(Qt::TextSingleLine, relation.keyName)});
    }
    // New lines run anywhere across the diagram: one repaint of what shows, not hundreds of pieces.
    if (FLinesERDiag.size() > before) {
        placeLabels();
        PBErDiag->update();
    }
}

void TFrmErDiagram::DeleteObjectFromER(TFrmERDiagramObj &object)
{
    // Running from the end keeps the indexes still to be visited valid after a removal.
    for (qsizetype i = FLinesERDiag.size() - 1; i >= 0; --i) {
        const TLineERDiag &line = FLinesERDiag[i];
        if (line.FromPoint == &object || line.ToPoint == &object) {
            // Both areas are marked before the removal, as they are worked out from the entries
            // about to go. The label has its own box because it may stand away from its line.
            PBErDiag->update(lineDamage(line));
            PBErDiag->update(labelBox(i));
            FLinesERDiag.removeAt(i);
            m_labelPlaces.removeAt(i);
        }
    }
    FERDiagObjectList.removeOne(&object);
    m_objectByName.remove(object.name());
    object.FrmERDiagramObjOnMove = {};
    // The labels left may move into the room that the window and its lines gave up.
    placeLabels();
}

// The lines go first, so nothing painted later refers to a window on its way out. The windows are
// hidden rather than closed, which avoids a closeEvent and a DeleteObjectFromER call for each.
// Resetting the minimum size lets the canvas shrink back to the viewport.
void TFrmErDiagram::ClearERDiagram()
{
    FLinesERDiag.clear();
    m_labelPlaces.clear();
    const QList<TFrmERDiagramObj *> objects = std::exchange(FERDiagObjectList, {});
    m_objectByName.clear();
    for (TFrmERDiagramObj *object : objects) {
        object->FrmERDiagramObjOnMove = {};
        object->hide();
        object->deleteLater();
    }
    PBErDiag->setMinimumSize(0, 0);
    PBErDiag->update();
}

RelationLineGeometry TFrmErDiagram::lineGeometry(const TLineERDiag &line) const
{
    RelationLineGeometry geometry = RelationLine(line.FromPoint->geometry(), line.FromColumnPosition, line.ToPoint->geometry(),
                                                 line.ToColumnPosition, line.LabelSize);
    // The index comes from the address of the line, so the argument must be the list's own
    // element; for a copy the stored label place isn't found. A line without a stored place keeps
    // the one RelationLine worked out.
    if (const qsizetype index = &line - FLinesERDiag.constData(); index >= 0 && index < m_labelPlaces.size())
        geometry.labelTopLeft = m_labelPlaces.at(index);
    return geometry;
}

// Grown by the pen width on each side: an 80 x 15 label at (100, 50) gives a box at (98, 48) of 84
// x 19. A line not placed yet gives a null rectangle, which update() ignores and no region
// intersects.
QRect TFrmErDiagram::labelBox(qsizetype line) const
{
    if (line >= m_labelPlaces.size())
        return {};
    return QRect(m_labelPlaces.at(line), FLinesERDiag.at(line).LabelSize).adjusted(-kLinePenWidth, -kLinePenWidth, kLinePenWidth, kLinePenWidth);
}

void TFrmErDiagram::placeLabels()
{
    QList<RelationLabel> labels;
    labels.reserve(FLinesERDiag.size());
    for (const TLineERDiag &line : std::as_const(FLinesERDiag)) {
        const QLine segment = line.FromPoint && line.ToPoint
            ? RelationLine(line.FromPoint->geometry(), line.FromColumnPosition, line.ToPoint->geometry(), line.ToColumnPosition,
                           line.LabelSize)
                  .segment
            : QLine();
        // A line without a name or without both windows still gets an entry, with an empty size or
        // segment, so the results keep the index of their lines.
        labels.append({segment, line.KeyName.isEmpty() ? QSize() : line.LabelSize});
    }
    QList<QRect> windows;
    for (const TFrmERDiagramObj *window : std::as_const(FERDiagObjectList))
        windows.append(window->geometry());
    const QList<QPoint> places = PlaceRelationLabels(labels, windows);
    // Only labels that changed place cause a repaint, once for the old box and once for the new.
    // The list grows here but isn't shortened; whoever removes a line must remove its place too.
    for (qsizetype i = 0; i < places.size(); ++i) {
        if (i < m_labelPlaces.size() && m_labelPlaces.at(i) == places.at(i))
            continue;
        PBErDiag->update(labelBox(i));
        if (i < m_labelPlaces.size())
            m_labelPlaces[i] = places.at(i);
        else
            m_labelPlaces.append(places.at(i));
        PBErDiag->update(labelBox(i));
    }
}

QRegion TFrmErDiagram::lineDamage(const TLineERDiag &line) const
{
    return lineDamage(line, line.FromPoint->geometry(), line.ToPoint->geometry());
}

// Takes the geometries as arguments so that the area of a line can be worked out for a place its
// window has already left. The stored label place isn't considered here; labelBox covers that.
QRegion TFrmErDiagram::lineDamage(const TLineERDiag &line, const QRect &fromGeometry, const QRect &toGeometry) const
{
    return RelationLineDamage(RelationLine(fromGeometry, line.FromColumnPosition, toGeometry, line.ToColumnPosition, line.LabelSize),
                              line.LabelSize, kLinePenWidth);
}

void TFrmErDiagram::objectMoved(TFrmERDiagramObj &object, const QRect &oldGeometry)
{
    for (const TLineERDiag &line : std::as_const(FLinesERDiag)) {
        if (line.FromPoint != &object && line.ToPoint != &object)
            continue;
        // The window already has its new geometry, so its former one has to come from the
        // argument. For a key from a table to itself both ends are replaced.
        const QRect from = line.FromPoint == &object ? oldGeometry : line.FromPoint->geometry();
        const QRect to = line.ToPoint == &object ? oldGeometry : line.ToPoint->geometry();
        PBErDiag->update(lineDamage(line, from, to));
        PBErDiag->update(lineDamage(line));
    }
    // All labels are placed again, not just those of this window's lines, as the window may now
    // cover others.
    placeLabels();
    growCanvasTo(object.geometry());
}

// The minimum size only grows here, in each direction on its own. A 277 x 262 window at (300, 200)
// ends at (576, 461) and needs 616 x 501; a minimum of 700 x 400 then becomes 700 x 501.
void TFrmErDiagram::growCanvasTo(const QRect &geometry)
{
    const QSize needed(geometry.right() + kCanvasMargin, geometry.bottom() + kCanvasMargin);
    if (needed.width() > PBErDiag->minimumWidth() || needed.height() > PBErDiag->minimumHeight())
        PBErDiag->setMinimumSize(PBErDiag->minimumSize().expandedTo(needed));
}

void TFrmErDiagram::paintLines(QPainter &painter, const QRegion &damaged) const
{
    if (!FShowRelations)
        return;
    painter.setPen(QPen(Qt::red, kLinePenWidth));
    // drawText expects the baseline, while the stored places are top left corners: with an ascent
    // of 12, a label at y 50 is drawn at y 62.
    const int ascent = painter.fontMetrics().ascent();
    for (qsizetype i = 0; i < FLinesERDiag.size(); ++i) {
        const TLineERDiag &line = FLinesERDiag.at(i);
        if (!line.FromPoint || !line.ToPoint)
            continue;
        // One line of text from the label's top left, without the layout of a boxed text; a label
        // placed clear of the others may stand beyond its line's reach.
        if (FShowFKNames && !line.KeyName.isEmpty() && damaged.intersects(labelBox(i)))
            painter.drawText(m_labelPlaces.at(i) + QPoint(0, ascent), line.KeyName);
        // The reach is compared with the damage first, so the strokes are worked out only for
        // lines that may show. It is widened by the pen width because the strokes are thicker than
        // their coordinates.
        const QRect reach = RelationLineReach(line.FromPoint->geometry(), line.ToPoint->geometry(), line.LabelSize);
        if (damaged.intersects(reach.adjusted(-kLinePenWidth, -kLinePenWidth, kLinePenWidth, kLinePenWidth)))
            painter.drawLines(lineGeometry(line).strokes);
    }
}

// Each call builds another diagram; an open one isn't looked up or reused.
void ShowErDiagram()
{
    auto *window = new TFrmErDiagram;
    window->ShowInMainWindow();
}
