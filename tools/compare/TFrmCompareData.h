#pragma once

#include "shell/mdichild/TFrmMDIChild.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class SyntaxEditor;

// One side of the data compare: where the rows come from.
struct CompareDataSource
{
    QWidget *panel = nullptr;
    QComboBox *connection = nullptr;
    QComboBox *objectType = nullptr;
    QLineEdit *objectOwner = nullptr;
    QLineEdit *objectName = nullptr;
    SyntaxEditor *whereClause = nullptr;
};

// "Compare Data": a wizard that gathers two tables, views or materialized views to compare the rows of,
// side by side, with a where clause each. The comparison itself is not offered yet.
class TFrmCompareData : public TFrmMDIChild
{
    Q_OBJECT

public:
    TFrmCompareData();

    // The middle column's second and fifth ">": the left object type, the left where clause to the right.
    void btnCopyObjectTypeClick();
    void btnCopyWhereClauseClick();

    QTabWidget *PCMain;
    CompareDataSource Left;
    CompareDataSource Right;
    QWidget *PanelMiddle;
    QList<QPushButton *> MiddleButtons;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createSourcesPage();
    CompareDataSource createSource(QWidget *parent, const QString &name);
    QWidget *createStepPage(const QList<QPushButton *> &buttons);
    QPushButton *pageButton(const QString &caption, int page);
    // Each panel half the tab's width less half the middle column's.
    void arrangeSources(QWidget &page);

    QWidget *m_sourcesPage;
};

// Opens a new data compare window.
void ShowCompareData();
