#pragma once

#include "core/services/CodeAssistServices.h"
#include "shell/mdichild/TFrmMDIChild.h"
#include "tools/erdiagram/ErDictionary.h"
#include "tools/erdiagram/RelationLineGeometry.h"

#include <QIcon>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QPushButton;
class QScrollArea;
class TFrmERDiagramObj;
class ErDiagramPaintBox;

// One relation line: a foreign key whose both tables are shown.
struct TLineERDiag
{
    QPointer<TFrmERDiagramObj> FromPoint;
    QPointer<TFrmERDiagramObj> ToPoint;
    int FromColumnPosition = 0;
    int ToColumnPosition = 0;
    QString KeyName;
    QSize LabelSize; // of KeyName in the diagram's font, measured once
};

// "ER-Diagram Window": tables, views and materialized views dragged from the object browser, each a small
// window listing its columns, and red lines for the foreign keys between them, with a crow's foot at the
// referencing end. Reads only the data dictionary, on the window session.
class TFrmErDiagram : public TFrmMDIChild
{
    Q_OBJECT

public:
    TFrmErDiagram();
    ~TFrmErDiagram() override;

    // Adds one object window per object not shown yet, cascading 20 pixels each from the top left, and
    // the lines of the keys between them and the objects already shown, both ways. One dictionary query
    // per kind; an error reaches the caller, the windows made before it stay.
    void InitTableData(const QList<ErObjectRef> &objects);
    // The browser nodes of a drop, tables, views and materialized views only, under the wait cursor.
    void DragDropOnERDiagram(const QList<ResolvedObject> &nodes);
    // Lets go of a closing object window and of every line that starts or ends at it.
    void DeleteObjectFromER(TFrmERDiagramObj &object);
    void ClearERDiagram();

    void SetShowColumns(bool value) { FShowColumns = value; }
    void SetShowKeys(bool value) { FShowKeys = value; }
    void SetShowIndexes(bool value) { FShowIndexes = value; }
    void SetShowRelations(bool value);
    void SetShowFKNames(bool value);
    bool ShowRelations() const { return FShowRelations; }
    bool ShowFKNames() const { return FShowFKNames; }

    const QList<TFrmERDiagramObj *> &objects() const { return FERDiagObjectList; }
    const QList<TLineERDiag> &lines() const { return FLinesERDiag; }
    TFrmERDiagramObj *findObject(const ErName &name) const { return m_objectByName.value(name); }
    // The object windows' close button, made once for all of them.
    const QIcon &closeButtonIcon() const { return m_closeButtonIcon; }
    // The strokes and label place of a line as painted now.
    RelationLineGeometry lineGeometry(const TLineERDiag &line) const;

    QWidget *PanelSwitches;
    QCheckBox *CBColumns;
    QCheckBox *CBKeys;
    QCheckBox *CBIndexes;
    QCheckBox *CBRelations;
    QCheckBox *CBFKNames;
    QComboBox *CBZoom;
    QPushButton *btnClear;
    QScrollArea *SBDiagram;
    // The drawing surface: the lines, under the object windows, which are its children.
    QWidget *PBErDiag;

private:
    friend class ErDiagramPaintBox;

    TFrmERDiagramObj *addObjectWindow(const ErObjectRef &object, QPoint position);
    void addRelations(const ErDictionaryRead &read);
    // The repaint handler of the object windows: repaints where the window's lines were and are now.
    void objectMoved(TFrmERDiagramObj &object, const QRect &oldGeometry);
    // What painting a line touches, its label included, where its windows are now or at the given places.
    QRegion lineDamage(const TLineERDiag &line) const;
    QRegion lineDamage(const TLineERDiag &line, const QRect &fromGeometry, const QRect &toGeometry) const;
    void paintLines(QPainter &painter, const QRegion &damaged) const;
    // Places every key name anew (PlaceRelationLabels) and repaints where a moved one was and is.
    void placeLabels();
    QRect labelBox(qsizetype line) const;
    void growCanvasTo(const QRect &geometry);

    QList<TFrmERDiagramObj *> FERDiagObjectList;
    QList<TLineERDiag> FLinesERDiag;
    QList<QPoint> m_labelPlaces; // the top left of each line's key name, by line
    QHash<ErName, TFrmERDiagramObj *> m_objectByName;
    QIcon m_closeButtonIcon;
    bool FShowColumns = true;
    bool FShowKeys = true;
    bool FShowRelations = true;
    bool FShowFKNames = true;
    bool FShowIndexes = true;
};

// Opens a new ER diagram window.
void ShowErDiagram();
