#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "objects/find/FoundRows.h"
#include "objects/operations/ObjectTools.h"

#include <QObject>
#include <QSet>

class QMenu;
class TFrmFindDatabaseObjects;

// The names of the result menu's items that show for the current row's kind and the selected rows'
// kinds. "Compare" needs the outside compare of two DDL texts with a merge result, which the
// program does not have, so it never shows.
QSet<QString> VisibleFindResultItems(TObjectTypeWj current, bool readOnlyItems);

// What "Open" hands the editor besides the object: the table of a column, comment or index, and
// "X_" with the table for a constraint.
QString GetDopInfo(TObjectTypeWj type, const QString &parent);

// The result grid's popup menu `PMFindDatabaseObjects` and its handlers: open, view, query, DDL,
// DBMS_METADATA, drop, recompile and hiding rows. An action takes the selected rows when more than
// one is selected, else the current row.
class FindResultActions : public QObject
{
    Q_OBJECT

public:
    explicit FindResultActions(TFrmFindDatabaseObjects &window);

    QMenu &menu() const { return *PMFindDatabaseObjects; }
    // Sets the items' visibility for the current row; false for an empty result (no menu then).
    bool PMFindDatabaseObjectsPopup();

    void OpenFDbObj1Click();
    void ViewFDbObj1Click();
    void QueryData(bool readOnly);
    void DDLFDbObj1Click();
    // Only with exactly two rows of comparable kinds selected.
    void CompareFDbObj1Click();
    void Show_dbms_metadata_DDL(bool AXML);
    void Drop(bool withPurge);
    void RecompileFDbObj1Click();
    void Hidefromset1Click();

private:
    struct ActedRow
    {
        int row;
        FoundRow data;
        TObjectTypeWj type;
    };
    // The selected rows in selection order when more than one is selected, else the current row.
    QList<ActedRow> actedRows(bool selectionOnlyWhenSeveral = true) const;
    ActedRow acted(int row) const;
    // The two selected rows when they can be compared; else empty.
    QList<ComparedObject> comparedRows() const;
    bool isEmpty() const;
    void removeRows(QList<int> rows);

    TFrmFindDatabaseObjects &m_window;
    QMenu *PMFindDatabaseObjects;
};
