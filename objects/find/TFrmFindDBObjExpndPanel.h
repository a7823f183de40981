#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QFrame>
#include <QMap>

class FindLinesQuery;
class QLabel;
class QTimer;
class QToolButton;
class SyntaxEditor;
class TFrmFindDatabaseObjects;

// One hit line of a search row with a few source lines around it: "Go" (or a double click) opens the
// object at the hit, the two more-lines buttons widen the shown range by three lines up or down.
class TFrmFindDBObjExpndPanel : public QFrame
{
    Q_OBJECT

public:
    // `linesPerHit` is the preview preference; the panel is that many lines high.
    TFrmFindDBObjExpndPanel(TFrmFindDatabaseObjects &window, FindLinesQuery &lines, int linesPerHit, QWidget *parent);

    // Shows `text` with its first line numbered `first`.
    void setShownText(const QString &text, int first);
    QString shownText() const;
    int firstShownNumber() const { return GoLineTop; }

    void SBGoClick();
    void SBPlusLinesTopClick();
    void SBPlusLinesBottomClick();
    // The source text of lines AStartLine to AEndLine of the panel's object; the row's own text for
    // view hits.
    QString LoadAddLines(int AStartLine, int AEndLine);

    SyntaxEditor *SMSrcText = nullptr;
    QLabel *LabelNo = nullptr;
    QToolButton *SBGo = nullptr;
    QToolButton *SBPlusLinesTop = nullptr;
    QToolButton *SBPlusLinesBottom = nullptr;
    QTimer *Timer1 = nullptr;

    int AHeight = 0;
    int GoLine = 0;
    int GoLineTop = 0;
    int GoLineBottom = 0;
    // "all_source", "user_source" or "dba_source"; empty for view and materialized-view hits.
    QString AView;
    QString AObjectOwner;
    QString AObjectName;
    TObjectTypeWj AObjectType = wjUnknown;
    QString AObjectTypeStr;
    // The whole text of a view or materialized-view hit.
    QString ASource;

    static constexpr int iLinesCountForAdd = 3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isViewHit() const;
    bool sessionConnected() const;
    void numberLines();

    TFrmFindDatabaseObjects &m_window;
    FindLinesQuery &m_lines;
};
