#pragma once

#include "objects/find/FoundRows.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QScrollArea>

class FindLinesQuery;
class TFrmFindDBObjExpndPanel;
class TFrmFindDatabaseObjects;

// The detail area of the search window's expanded row: one panel per hit line, in line order. The
// lines are read once when the row expands; a panel is made only when it scrolls into view, so a
// row with thousands of hits expands at once.
class FindDetailArea : public QScrollArea
{
    Q_OBJECT

public:
    FindDetailArea(TFrmFindDatabaseObjects &window, FindLinesQuery &lines, QWidget *parent);

    // Builds the area for a row; false (and the area empty) when the row has no hit lines or its
    // lines cannot be read, which is reported.
    bool showRow(const FoundRow &row, const QString &connectedUser, int linesPerHit);
    void clear();

    bool isShowingRow() const { return !m_hits.isEmpty(); }
    const FoundRow &row() const { return m_row; }
    int hitCount() const { return int(m_hits.size()); }
    // The height the area asks for under the grid.
    int detailHeight() const { return m_detailHeight; }
    // The panels made so far, by hit index.
    TFrmFindDBObjExpndPanel *panel(int hit) const { return m_panels.value(hit); }
    // Makes the panel of a hit now, as scrolling to it would.
    TFrmFindDBObjExpndPanel &ensurePanel(int hit);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildVisiblePanels();

    TFrmFindDatabaseObjects &m_window;
    FindLinesQuery &m_lines;
    QWidget *m_content = nullptr;
    FoundRow m_row;
    QList<int> m_hits;
    QMap<int, QString> m_sourceLines;
    QString m_view;
    int m_context = 0;
    int m_panelHeight = 0;
    int m_detailHeight = 0;
    QMap<int, TFrmFindDBObjExpndPanel *> m_panels;
};
