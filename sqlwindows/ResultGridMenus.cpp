#include "sqlwindows/ResultGridMenus.h"

#include "core/errors/ExceptionPolicy.h"
#include "core/messages/Messages.h"
#include "platform/data/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridGrouping.h"
#include "sqlwindows/QuerySelectResult.h"
#include "sqlwindows/ResultColumnCommands.h"
#include "sqlwindows/ResultPlaceholders.h"
#include "sqlwindows/ResultServerFilter.h"
#include "sqlwindows/columns/TFrmVisibleColumns.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>

namespace {

// Server filtering waits for the user to pause typing, so that each key does not run the query.
constexpr int serverFilterDelayMs = 600;

QAction *addItem(QMenu &menu, const QString &caption, QObject *context, std::function<void()> work)
{
    QAction *action = menu.addAction(caption);
    QObject::connect(action, &QAction::triggered, context, [work = std::move(work)] {
        runGuarded([&work] {
            work();
            return true;
        });
    });
    return action;
}

} // namespace

ResultGridMenus::ResultGridMenus(DataGrid &grid, GridGrouping &grouping, QuerySelectResult *result, QWidget *parent)
    : QObject(parent)
    , m_grid(grid)
    , m_grouping(grouping)
    , m_result(result)
    , m_menuParent(parent)
{
    m_serverFilterDelay.setSingleShot(true);
    m_serverFilterDelay.setInterval(serverFilterDelayMs);
    connect(&m_serverFilterDelay, &QTimer::timeout, this, [this] {
        runGuarded([this] {
            ApplyServerFilter();
            return true;
        });
    });
    m_grid.setFilterLocal(false);
    connect(&m_grid, &DataGrid::filterTextsChanged, this, [this] {
        if (m_filterMode == TGridFilterMode::Server)
            m_serverFilterDelay.start();
    });
    m_grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_grid, &DataGrid::cellMenuRequested, this, [this](int column, const QPoint &at) {
        m_popupColumn = column;
        PopupMenuQGrid().popup(at);
    });
    m_grid.horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_grid, &DataGrid::titleMenuRequested, this, [this](int column, const QPoint &at) {
        PrepareTitleMenu(column);
        PopupMenuTitle().popup(at);
    });
}

QMenu &ResultGridMenus::PopupMenuQGrid()
{
    if (!m_gridMenu)
        createGridMenu();
    return *m_gridMenu;
}

QMenu &ResultGridMenus::PopupMenuTitle()
{
    if (!m_titleMenu)
        createTitleMenu();
    return *m_titleMenu;
}

void ResultGridMenus::createGridMenu()
{
    m_gridMenu = new QMenu(m_menuParent);
    m_gridMenu->setObjectName(QStringLiteral("PopupMenuQGrid"));
    addItem(*m_gridMenu, QStringLiteral("Copy"), this, [this] { m_grid.copy(); });
    addItem(*m_gridMenu, QStringLiteral("Cut"), this, [this] { m_grid.cut(); });
    addItem(*m_gridMenu, QStringLiteral("Paste"), this, [this] { m_grid.paste(); });
    addItem(*m_gridMenu, QStringLiteral("Find column in grid"), this, [this] { Q_EMIT findColumnRequested(); });
    QMenu *filter = m_gridMenu->addMenu(QStringLiteral("Filter"));
    auto *modes = new QActionGroup(filter);
    const QList<std::pair<QString, TGridFilterMode>> items{
        {QStringLiteral("None"), TGridFilterMode::None},
        {QStringLiteral("On server (with sql)"), TGridFilterMode::Server},
        {QStringLiteral("Local (only for fetched records)"), TGridFilterMode::Local},
    };
    for (const auto &[caption, mode] : items) {
        if (mode == TGridFilterMode::Server && !m_result)
            continue;
        QAction *item = addItem(*filter, caption, this, [this, mode] { SetFilterMode(mode); });
        item->setCheckable(true);
        item->setChecked(mode == m_filterMode);
        item->setData(int(mode));
        modes->addAction(item);
    }
    QAction *groupPanel = m_gridMenu->addAction(QStringLiteral("Group panel"));
    groupPanel->setCheckable(true);
    groupPanel->setChecked(m_grouping.isGroupingOn());
    connect(groupPanel, &QAction::toggled, &m_grouping, &GridGrouping::setGroupingOn);
    connect(&m_grouping, &GridGrouping::changed, groupPanel, [this, groupPanel] { groupPanel->setChecked(m_grouping.isGroupingOn()); });
    addItem(*m_gridMenu, QStringLiteral("Copy column name"), this,
            [this] { CopyColumnsNamesToClipboard(true, false, false); });
    QMenu *columns = m_gridMenu->addMenu(QStringLiteral("Columns"));
    createFrozenColumnsMenu(*columns->addMenu(QStringLiteral("Frozen columns")));
    addItem(*columns, QStringLiteral("Visible columns..."), this, [this] { ShowSelectVisibleColumnsDlg(m_grid); });
    QMenu *names = columns->addMenu(QStringLiteral("Copy columns names"));
    struct NamesItem
    {
        const char *caption;
        bool selected, withComma, inColumn;
    };
    static constexpr NamesItem namesItems[] = {
        {"All with comma (in column)", false, true, true}, {"All with comma (row)", false, true, false},
        {"All (in column)", false, false, true},           {"All (in row)", false, false, false},
        {"Selected with comma (in column)", true, true, true}, {"Selected with comma (row)", true, true, false},
        {"Selected (in column)", true, false, true},        {"Selected (in row)", true, false, false},
    };
    for (const NamesItem &item : namesItems)
        addItem(*names, QString::fromLatin1(item.caption), this,
                [this, item] { CopyColumnsNamesToClipboard(item.selected, item.withComma, item.inColumn); });
    QAction *footer = m_gridMenu->addAction(QStringLiteral("ExtHorzScrollBar"));
    footer->setCheckable(true);
    footer->setChecked(m_grid.isFooterVisible());
    connect(footer, &QAction::toggled, &m_grid, &DataGrid::setFooterVisible);
    Q_EMIT gridMenuBuilt(*m_gridMenu);
}

void ResultGridMenus::createFrozenColumnsMenu(QMenu &frozen)
{
    QAction *clear = addItem(frozen, QStringLiteral("Clear"), this, [this] { m_grid.setFrozenColumns(0, 0); });
    QMenu *sides[] = {frozen.addMenu(QStringLiteral("at left")), frozen.addMenu(QStringLiteral("at right"))};
    QAction *clearSide[2];
    for (const bool left : {true, false}) {
        QMenu &side = *sides[left ? 0 : 1];
        const auto freeze = [this, left](int count) {
            m_grid.setFrozenColumns(left ? count : m_grid.frozenLeft(), left ? m_grid.frozenRight() : count);
        };
        clearSide[left ? 0 : 1] = addItem(side, QStringLiteral("Clear"), this, [freeze] { freeze(0); });
        addItem(side, QStringLiteral("Up to selected"), this, [this, left, freeze] {
            if (const int count = ColumnsUpToCurrent(left); count > 0)
                freeze(count);
        });
        for (const QString &caption : {QStringLiteral("&1"), QStringLiteral("&2"), QStringLiteral("&3"), QStringLiteral("&4")})
            addItem(side, caption, this, [freeze, caption] { freeze(QString(caption).remove(u'&').toInt()); });
    }
    connect(&frozen, &QMenu::aboutToShow, this, [this, clear, clearSide] {
        clear->setVisible(m_grid.frozenLeft() > 0 || m_grid.frozenRight() > 0);
        clearSide[0]->setVisible(m_grid.frozenLeft() > 0);
        clearSide[1]->setVisible(m_grid.frozenRight() > 0);
    });
}

int ResultGridMenus::ColumnsUpToCurrent(bool left) const
{
    const QHeaderView &titles = *m_grid.horizontalHeader();
    const int current = m_grid.currentIndex().column();
    if (current < 0 || titles.isSectionHidden(current))
        return 0;
    const int at = titles.visualIndex(current);
    int count = 0;
    for (int visual = 0; visual < titles.count(); ++visual)
        if (!titles.isSectionHidden(titles.logicalIndex(visual)) && (left ? visual <= at : visual >= at))
            ++count;
    return count;
}

void ResultGridMenus::createTitleMenu()
{
    m_titleMenu = new QMenu(m_menuParent);
    m_titleMenu->setObjectName(QStringLiteral("PopupMenuTitle"));
    addItem(*m_titleMenu, QStringLiteral("Copy selected columns headings"), this, [this] {
        QStringList names;
        const QList<int> columns = selectedColumns().isEmpty() ? QList<int>{m_popupColumn} : selectedColumns();
        for (const int column : columns)
            if (column >= 0)
                names.append(m_grid.dataSet()->field(column).name());
        QApplication::clipboard()->setText(ColumnNamesText(names, true, false));
    });
    m_sortMenu = m_titleMenu->addMenu(QStringLiteral("Sort"));
    auto *orders = new QActionGroup(m_sortMenu);
    int order = 0;
    for (const QString &caption : {QStringLiteral("None"), QStringLiteral("Asc"), QStringLiteral("Desc")}) {
        QAction *item = addItem(*m_sortMenu, caption, this, [this, order] { Sort(order); });
        item->setCheckable(true);
        orders->addAction(item);
        ++order;
    }
    addItem(*m_titleMenu, QStringLiteral("Hide selected columns"), this, [this] {
        QList<int> columns = selectedColumns().isEmpty() ? QList<int>{m_popupColumn} : selectedColumns();
        std::sort(columns.begin(), columns.end(), std::greater<>());
        for (const int column : std::as_const(columns))
            if (column >= 0)
                m_grid.setFieldVisible(column, false);
    });
    addItem(*m_titleMenu, QStringLiteral("Hide columns where all values are null"), this,
            [this] { HideColumnsByContent(false); });
    addItem(*m_titleMenu, QStringLiteral("Hide columns where all values are the same"), this,
            [this] { HideColumnsByContent(true); });
    m_showColumnMenu = m_titleMenu->addMenu(QStringLiteral("Show column"));
    m_titleMenu->addSeparator();
    addItem(*m_titleMenu, QStringLiteral("Group by this column"), this, [this] { m_grouping.addLevel(m_popupColumn); });
    m_resetGrouping = addItem(*m_titleMenu, QStringLiteral("Reset Grouping"), this, [this] { m_grouping.resetLevels(); });
}

QList<int> ResultGridMenus::selectedColumns() const
{
    QList<int> columns;
    for (const QModelIndex &index : m_grid.selectionModel()->selectedColumns())
        columns.append(index.column());
    std::sort(columns.begin(), columns.end());
    return columns;
}

void ResultGridMenus::SetFilterMode(TGridFilterMode mode)
{
    if (mode == TGridFilterMode::None) {
        m_grid.setFilterRowVisible(false); // clears the texts
        m_grid.setFilterLocal(false);
        m_filterMode = TGridFilterMode::None;
        ApplyServerFilter();
        return;
    }
    m_filterMode = mode;
    m_grid.setFilterLocal(mode == TGridFilterMode::Local);
    m_grid.setFilterRowVisible(true);
    if (mode == TGridFilterMode::Server)
        ApplyServerFilter();
}

void ResultGridMenus::ApplyServerFilter()
{
    m_serverFilterDelay.stop();
    DataSet *table = m_grid.dataSet();
    if (!m_result || !table || !table->isActive() || !m_result->pOraQuery->isActive())
        return;
    const QHash<int, QString> texts = m_filterMode == TGridFilterMode::Server ? m_grid.filterTexts() : QHash<int, QString>{};
    const ResultServerFilter filter = ResultServerFilter::build(*table, m_result->pOraQuery->columns(), texts);
    if (filter.sameAs(m_result->pOraQuery->serverFilter(), m_result->pOraQuery->serverFilterBinds()))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    m_result->ApplyServerFilter(filter.condition, filter.binds);
    Q_EMIT rowsReread();
}

void ResultGridMenus::CopyColumnsNamesToClipboard(bool selected, bool withComma, bool inColumn)
{
    const DataSet *table = m_grid.dataSet();
    if (!table)
        return;
    QStringList names;
    if (!selected) {
        for (int visual = 0; visual < m_grid.horizontalHeader()->count(); ++visual)
            if (const int column = m_grid.horizontalHeader()->logicalIndex(visual); m_grid.isColumnOffered(column))
                names.append(table->field(column).name());
    } else if (const QList<int> columns = selectedColumns(); !columns.isEmpty()) {
        for (const int column : columns)
            names.append(table->field(column).name());
    } else {
        if (m_popupColumn >= 0)
            QApplication::clipboard()->setText(table->field(m_popupColumn).name());
        return;
    }
    QApplication::clipboard()->setText(ColumnNamesText(names, withComma, inColumn));
}

void ResultGridMenus::PrepareTitleMenu(int column)
{
    PopupMenuTitle(); // built before its items are set
    m_popupColumn = column;
    const QList<DataGridHeader::SortColumn> &sorted = m_grid.titleHeader().sortColumns();
    const auto marker = std::find_if(sorted.begin(), sorted.end(),
                                     [column](const DataGridHeader::SortColumn &c) { return c.logicalIndex == column; });
    const int order = marker == sorted.end() ? 0 : (marker->descending ? 2 : 1);
    m_sortMenu->setEnabled(column >= 0 && m_grid.isColumnSortable(column));
    m_sortMenu->actions().at(order)->setChecked(true);

    m_showColumnMenu->clear();
    const DataSet *table = m_grid.dataSet();
    for (int field = 0; table && field < table->fieldCount(); ++field) {
        if (!m_grid.isColumnHidden(field) || !m_grid.isColumnOffered(field))
            continue;
        addItem(*m_showColumnMenu, table->field(field).name(), this, [this, field] { m_grid.setFieldVisible(field, true); });
    }
    m_showColumnMenu->setEnabled(!m_showColumnMenu->isEmpty());
    m_resetGrouping->setEnabled(!m_grouping.levels().isEmpty());
}

void ResultGridMenus::Sort(int order)
{
    if (m_popupColumn < 0)
        return;
    if (order == 0)
        m_grid.clearSort();
    else
        m_grid.sortOnly(m_popupColumn, order == 2);
}

void ResultGridMenus::HideColumnsByContent(bool sameValues)
{
    if (!m_grid.dataSet())
        return;
    DataSet &table = *m_grid.dataSet();
    if (m_result && m_result->CanFetchMore() && UserQ(QStringLiteral("Fetch all data?"))) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        while (m_result->CanFetchMore())
            m_result->FetchNextPage();
    }
    if (!table.isActive() || table.isEmpty())
        ShowError(QStringLiteral("Dataset is empty."));
    if (sameValues && table.recordCount() == 1)
        ShowError(QStringLiteral("This function is not available for 1 record."));
    QList<int> candidates;
    const QList<ColumnInfo> noColumns;
    const QList<ColumnInfo> &columns = m_result ? m_result->pOraQuery->columns() : noColumns;
    for (int field = 0; field < table.fieldCount(); ++field)
        if (!m_grid.isColumnHidden(field) && !(field < columns.size() && ResultPlaceholder(columns.at(field))))
            candidates.append(field);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    for (const int field : sameValues ? ColumnsAllSame(table, candidates) : ColumnsAllNull(table, candidates))
        m_grid.setFieldVisible(field, false);
}
