#include "sqlwindows/QueryResultPages.h"

#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

QIcon pageIcon(QueryResultPages::PageImage image)
{
    switch (image) {
    case QueryResultPages::PageImage::Query:
        return ProgramImages::standardImage(QStyle::SP_FileDialogDetailedView);
    case QueryResultPages::PageImage::Script:
        return ProgramImages::standardImage(QStyle::SP_FileIcon);
    case QueryResultPages::PageImage::Failed:
        return ProgramImages::standardImage(QStyle::SP_MessageBoxCritical);
    }
    return {};
}

// Holds the window's painting while pages go, so it is not repainted once per page.
class RedrawLock
{
public:
    explicit RedrawLock(QWidget &widget)
        : m_widget(widget.window())
        , m_wasEnabled(m_widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~RedrawLock() { m_widget->setUpdatesEnabled(m_wasEnabled); }
    RedrawLock(const RedrawLock &) = delete;
    RedrawLock &operator=(const RedrawLock &) = delete;

private:
    QWidget *m_widget;
    bool m_wasEnabled;
};

} // namespace

TTabSheetWj::TTabSheetWj(TTypeQSelResWnd kind, QWidget *parent)
    : QWidget(parent)
    , m_form(new TFrmQuerySelectResult(this, kind))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
}

QueryResultPages::QueryResultPages(QWidget *parent)
    : QTabWidget(parent)
    , m_popup(new QMenu(this))
{
    setObjectName(QStringLiteral("PCQueryResults"));
    setDocumentMode(true);
    m_popup->setObjectName(QStringLiteral("PopupMenuQueryResults"));
    const auto add = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = m_popup->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    add("miClosePage", QStringLiteral("Close Page"), [this] { ClosePage(); });
    add("miCloseAllPages", QStringLiteral("Close All Pages"), [this] { CloseAllPages(); });
    add("miCloseAllOtherPages", QStringLiteral("Close All Other Pages"), [this] { CloseAllOtherPages(); });
    add("miClosePagesWithError", QStringLiteral("Close Pages With Error"), [this] { ClosePagesWithError(true); });
    add("miClosePagesWithoutError", QStringLiteral("Close Pages Without Error"),
        [this] { ClosePagesWithError(false); });

    tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    tabBar()->installEventFilter(this);
    connect(tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int index = tabBar()->tabAt(pos);
        if (index < 0)
            return;
        if (index != currentIndex() && (!mayChangePage || mayChangePage()))
            setCurrentIndex(index);
        m_popup->popup(tabBar()->mapToGlobal(pos));
    });
}

bool QueryResultPages::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabBar() && event->type() == QEvent::MouseButtonPress && mayChangePage && !mayChangePage())
        return true;
    return QTabWidget::eventFilter(watched, event);
}

TTabSheetWj *QueryResultPages::addPage(std::unique_ptr<TTabSheetWj> page, const QString &objectName,
                                       const QString &caption, PageImage image)
{
    page->setObjectName(objectName);
    addTab(page.get(), pageIcon(image), caption);
    return page.release();
}

TTabSheetWj *QueryResultPages::pageAt(int index) const
{
    return qobject_cast<TTabSheetWj *>(widget(index));
}

TTabSheetWj *QueryResultPages::activePage() const
{
    return qobject_cast<TTabSheetWj *>(currentWidget());
}

void QueryResultPages::setPageImage(TTabSheetWj &page, PageImage image)
{
    setTabIcon(indexOf(&page), pageIcon(image));
}

bool QueryResultPages::refuseDuringRun() const
{
    if (!mayClosePages || mayClosePages())
        return false;
    ShowErrorMsg(QStringLiteral("You can't close page in execution statement time"));
    return true;
}

void QueryResultPages::freePages(const std::function<bool(const TTabSheetWj &)> &which)
{
    {
        const RedrawLock lock(*this);
        for (int i = count() - 1; i >= 0; --i) {
            TTabSheetWj *page = pageAt(i);
            if (!which(*page))
                continue;
            removeTab(i);
            delete page;
        }
    }
    update();
    if (count() == 0)
        Q_EMIT emptied();
}

void QueryResultPages::ClosePage()
{
    if (refuseDuringRun() || !activePage())
        return;
    const TTabSheetWj *active = activePage();
    freePages([active](const TTabSheetWj &page) { return &page == active; });
}

void QueryResultPages::CloseAllPages()
{
    if (!refuseDuringRun())
        FreeAllPages();
}

void QueryResultPages::CloseAllOtherPages()
{
    if (refuseDuringRun())
        return;
    const TTabSheetWj *active = activePage();
    freePages([active](const TTabSheetWj &page) { return &page != active; });
}

void QueryResultPages::ClosePagesWithError(bool withError)
{
    if (!refuseDuringRun())
        freePages([withError](const TTabSheetWj &page) { return page.bErr == withError; });
}

void QueryResultPages::FreeAllPages()
{
    freePages([](const TTabSheetWj &) { return true; });
}
