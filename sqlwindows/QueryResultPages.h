#pragma once

#include "sqlwindows/TFrmQuerySelectResult.h"

#include <QIcon>
#include <QTabWidget>
#include <functional>
#include <memory>

class QMenu;

// A page of the SQL window's result tabs: the result form of one query, or the statement log of a
// run of non-queries, with the lines of its first statement and whether a statement of it failed.
class TTabSheetWj : public QWidget
{
    Q_OBJECT

public:
    TTabSheetWj(TTypeQSelResWnd kind, QWidget *parent = nullptr);

    TFrmQuerySelectResult &form() const { return *m_form; }
    bool isScriptLog() const { return m_form->TypeQSelResWnd() == tqsrOther; }

    bool bErr = false;
    int StartScriptLine = 0;
    int EndScriptLine = 0;

private:
    TFrmQuerySelectResult *m_form;
};

// The SQL window's result tabs (`PCQueryResults`) and their popup menu. Pages are freed with the
// window's redraw held; the commands are refused while a run is under way.
class QueryResultPages : public QTabWidget
{
    Q_OBJECT

public:
    enum class PageImage { Query, Script, Failed };

    explicit QueryResultPages(QWidget *parent = nullptr);

    // Asked before a command closes pages: false refuses it (a run is under way).
    std::function<bool()> mayClosePages;
    // Asked before the user switches pages: false keeps the active one (rows are being fetched).
    std::function<bool()> mayChangePage;

    // Takes a page built apart (a run builds the next one while its worker is busy).
    TTabSheetWj *addPage(std::unique_ptr<TTabSheetWj> page, const QString &objectName, const QString &caption,
                         PageImage image);
    TTabSheetWj *pageAt(int index) const;
    TTabSheetWj *activePage() const;
    void setPageImage(TTabSheetWj &page, PageImage image);

    // The popup commands; each but ClosePages refuses during a run.
    void ClosePage();
    void CloseAllPages();
    void CloseAllOtherPages();
    void ClosePagesWithError(bool withError);
    // Frees every page without asking (the run's own clearing).
    void FreeAllPages();

    QMenu &PopupMenuQueryResults() const { return *m_popup; }

Q_SIGNALS:
    // The last page went: the result area has nothing to show.
    void emptied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool refuseDuringRun() const;
    void freePages(const std::function<bool(const TTabSheetWj &)> &which);

    QMenu *m_popup;
};
