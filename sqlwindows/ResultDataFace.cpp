#include "sqlwindows/ResultDataFace.h"

#include "core/images/ProgramImages.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridGrouping.h"
#include "sqlwindows/ResultGridMenus.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/export/QueryResultExportHost.h"
#include "sqlwindows/export/ResultGridExport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

ResultDataFace::ResultDataFace(TFrmQuerySelectResult &form, QuerySelectResult &result)
    : m_toolbar(new QToolBar(&form))
    , m_grid(new DataGrid(&form))
    , m_grouping(new GridGrouping(*m_grid, &form))
    , m_gridMenus(new ResultGridMenus(*m_grid, *m_grouping, &result, &form))
    , m_exportHost(std::make_unique<QueryResultExportHost>(form))
    , m_export(new ResultGridExport(*m_exportHost, &form))
    , m_refreshMenu(new QMenu(&form))
{
    m_toolbar->setObjectName(QStringLiteral("tbarSelectButtons"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_grid->setObjectName(QStringLiteral("DBGridSelectResult"));
    // The record count beside the scroll bar shows where a window asks for it (ShowExtHorzScrollBar).
    m_grid->setFooterVisible(false);
    auto &faces = static_cast<QVBoxLayout &>(*form.layout());
    int at = 0;
    for (QWidget *widget : {static_cast<QWidget *>(m_toolbar), static_cast<QWidget *>(&m_grouping->groupPanel()),
                            static_cast<QWidget *>(m_grid), static_cast<QWidget *>(&m_grouping->groupedRows())})
        faces.insertWidget(at++, widget);
}

ResultDataFace::~ResultDataFace() = default;

QAction *ResultDataFace::addTool(const QString &name, const QString &caption, const QString &icon)
{
    QAction *action = m_toolbar->addAction(ProgramImages::themeImage(icon), caption);
    action->setObjectName(name);
    action->setToolTip(caption);
    return action;
}

QAction *ResultDataFace::toolButton(const QString &name) const
{
    return m_toolbar->findChild<QAction *>(name);
}

void ResultDataFace::hide()
{
    m_toolbar->hide();
    m_grid->hide();
    m_grouping->groupPanel().hide();
    m_grouping->groupedRows().hide();
}
