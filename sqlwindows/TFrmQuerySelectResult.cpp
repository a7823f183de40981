#include "sqlwindows/TFrmQuerySelectResult.h"

#include "core/controls/GridHelpers.h"
#include "core/errors/ExceptionPolicy.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/ValueEditorServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridGrouping.h"
#include "platform/grid/RecordView.h"
#include "platform/grid/RecordViewModel.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/mdichild/TFrmMDIChild.h"
#include "core/messages/Messages.h"
#include "sqlwindows/ForeignKeyLookups.h"
#include "sqlwindows/RefreshDelays.h"
#include "sqlwindows/ResultColumnCommands.h"
#include "sqlwindows/ResultGridMenus.h"
#include "sqlwindows/ResultPlaceholders.h"
#include "sqlwindows/ResultRowViewMenu.h"
#include "sqlwindows/SessionRuns.h"
#include "sqlwindows/TFrmConfigRefreshGridDataSet.h"
#include "sqlwindows/TFrmDropDownFromGrid.h"
#include "sqlwindows/columns/TFrmFindColumn.h"
#include "sqlwindows/export/ResultGridExport.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int FitExtraWidth = 20;

// The log's Picture column shows the statement's state as a picture in place of its number.
class LogPictureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        item.text.clear();
        item.icon = picture(index.data().toInt());
        item.features |= QStyleOptionViewItem::HasDecoration;
        item.decorationAlignment = Qt::AlignCenter;
        QStyle *style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    }

private:
    static QIcon picture(int number)
    {
        switch (number) {
        case lpExecuting: return QApplication::style()->standardIcon(QStyle::SP_MediaPlay);
        case lpDone: return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
        case lpFailed: return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
        default: return {};
        }
    }
};

bool isLobLike(const QuerySelectResult &result, int field)
{
    const QList<ColumnInfo> &columns = result.pOraQuery->columns();
    return result.pOraQuery->isActive() && field < columns.size() && ResultPlaceholder(columns.at(field)).has_value();
}

// Fields a user edits in the field editor rather than in the cell.
bool wantsEditButton(const Field &field)
{
    switch (field.kind()) {
    case FieldKind::String:
    case FieldKind::FixedChar:
    case FieldKind::WideString:
    case FieldKind::Guid:
    case FieldKind::FixedWideChar: return field.size() >= 20;
    case FieldKind::VarBytes:
    case FieldKind::Blob:
    case FieldKind::Memo:
    case FieldKind::Graphic:
    case FieldKind::OraBlob:
    case FieldKind::OraClob:
    case FieldKind::WideMemo: return true;
    default: return false;
    }
}

} // namespace

TFrmQuerySelectResult::TFrmQuerySelectResult(QWidget *owner, TTypeQSelResWnd kind)
    : QWidget(owner)
    , m_refreshMenu(new QMenu(this))
    , m_toolbar(new QToolBar(this))
    , m_grid(new DataGrid(this))
    , m_grouping(new GridGrouping(*m_grid, this))
    , m_gridMenus(new ResultGridMenus(*m_grid, *m_grouping, m_result, this))
    , m_export(new ResultGridExport(*this))
{
    m_grid->setObjectName(QStringLiteral("DBGridSelectResult"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(&m_grouping->groupPanel());
    layout->addWidget(m_grid);
    layout->addWidget(&m_grouping->groupedRows());
    createToolbar();
    createLog();

    connect(&m_result, &QuerySelectResult::aboutToRun, this, [this] {
        clearDropDowns();
        m_grid->setDataSet(nullptr);
        if (m_rowView)
            m_rowView->setDataSet(nullptr);
    });
    connect(&m_result, &QuerySelectResult::rowsFetched, this, [this] {
        ShowTimerAndRows();
        UpdateFetchButtons();
    });
    connect(&m_result.SmartQuery, &DataSet::stateChanged, this, &TFrmQuerySelectResult::UpdateEditing);
    connect(&SessionRuns::instance(), &SessionRuns::runStarted, this, [this] {
        UpdateFetchButtons();
        UpdateEditing();
    });
    connect(&SessionRuns::instance(), &SessionRuns::runEnded, this, [this] {
        UpdateFetchButtons();
        UpdateEditing();
    });
    connect(m_grid, &DataGrid::editButtonClicked, this, [this](const QModelIndex &index) {
        DataSet &table = m_result.SmartQuery;
        if (TFrmDropDownFromGrid *list = dropDownOf(index.column())) {
            const int record = m_grid->dataModel().recordOfRow(index.row());
            if (record >= 0)
                runGuarded([&] {
                    table.setRecNo(record + 1);
                    return true;
                });
            const QRect cell = m_grid->visualRect(index);
            list->DropDown(m_grid->viewport()->mapToGlobal(cell.bottomLeft()));
            return;
        }
        const int record = m_grid->dataModel().recordOfRow(index.row());
        if (record >= 0)
            runGuarded([&] {
                OpenFieldEditor(record, index.column());
                return true;
            });
    });
    connect(m_grouping, &GridGrouping::changed, this, &TFrmQuerySelectResult::UpdateDataFace);
    connect(m_gridMenus, &ResultGridMenus::findColumnRequested, this, &TFrmQuerySelectResult::ShowFindColumnWnd);
    connect(m_gridMenus, &ResultGridMenus::rowsReread, this, [this] {
        UpdateFetchButtons();
        ShowTimerAndRows();
    });
    connect(&m_editing, &ResultEditing::rowWritten, this, [this] {
        if (FrmSQLWindow)
            FrmSQLWindow->SetCanCommitRollback(true);
    });
    connect(m_grid, &DataGrid::currentColumnChanged, this,
            [this](int column) { ShowColumnStatus(column, QueryColumnsInfo::TypeForm::Label); });
    m_timerRefresh.setObjectName(QStringLiteral("TimerRefresh"));
    connect(&m_timerRefresh, &QTimer::timeout, this, &TFrmQuerySelectResult::TimerRefreshTimer);
    connect(this, &TFrmQuerySelectResult::showText, this, [](QString text) {
        CodeAssist::get().ShowSQLTextEditor(text, true, steUnknown, nullptr, QString());
    });
    SetTypeQSelResWnd(kind);
    UpdateFetchButtons();
    UpdateEditing();
}

TFrmQuerySelectResult::~TFrmQuerySelectResult()
{
    FormClose();
}

QAction *TFrmQuerySelectResult::addTool(const QString &name, const QString &caption, const QString &icon)
{
    QAction *action = m_toolbar->addAction(QIcon::fromTheme(icon), caption);
    action->setObjectName(name);
    action->setToolTip(caption);
    return action;
}

QAction *TFrmQuerySelectResult::toolButton(const QString &name) const
{
    return m_toolbar->findChild<QAction *>(name);
}

void TFrmQuerySelectResult::createToolbar()
{
    m_toolbar->setObjectName(QStringLiteral("tbarSelectButtons"));
    m_toolbar->setIconSize(QSize(16, 16));
    DataSet &table = m_result.SmartQuery;
    const auto guarded = [](auto work) {
        return [work] { runGuarded([&work] { work(); return true; }); };
    };
    QAction *refresh = addTool(QStringLiteral("tbRefresh"), QStringLiteral("Refresh"), QStringLiteral("view-refresh"));
    connect(refresh, &QAction::triggered, this, guarded([this] { tbRefreshClick(); }));
    createRefreshMenu();
    refresh->setMenu(m_refreshMenu);
    if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(refresh)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(addTool(QStringLiteral("tbInsert"), QStringLiteral("Insert"), QStringLiteral("list-add")),
            &QAction::triggered, this, guarded([this] { tbInsertClick(); }));
    connect(addTool(QStringLiteral("tbDelete"), QStringLiteral("Delete"), QStringLiteral("list-remove")),
            &QAction::triggered, this, guarded([this] { tbDeleteClick(); }));
    connect(addTool(QStringLiteral("tbPost"), QStringLiteral("Post"), QStringLiteral("dialog-ok-apply")),
            &QAction::triggered, this, guarded([this] { tbPostClick(); }));
    connect(addTool(QStringLiteral("tbCancel"), QStringLiteral("Cancel"), QStringLiteral("dialog-cancel")),
            &QAction::triggered, this, guarded([this] { tbCancelClick(); }));
    connect(addTool(QStringLiteral("tbCopyRow"), QStringLiteral("Copy Row"), QStringLiteral("edit-copy")),
            &QAction::triggered, this, guarded([this] { tbCopyRowClick(); }));
    m_toolbar->addSeparator();
    connect(addTool(QStringLiteral("tbFetchNextPage"), QStringLiteral("Fetch next page"), QStringLiteral("go-down")),
            &QAction::triggered, this, &TFrmQuerySelectResult::tbFetchNextPageClick);
    connect(addTool(QStringLiteral("tbFetchAllRecords"), QStringLiteral("Fetch all records"), QStringLiteral("go-bottom")),
            &QAction::triggered, this, &TFrmQuerySelectResult::tbFetchAllRecordsClick);
    m_toolbar->addSeparator();
    QAction *transpose = addTool(QStringLiteral("tbTranspose"), QStringLiteral("Row as List"), QStringLiteral("view-list-details"));
    transpose->setCheckable(true);
    connect(transpose, &QAction::toggled, this, &TFrmQuerySelectResult::SetRowView);
    connect(addTool(QStringLiteral("tbFindColumn"), QStringLiteral("Find Column"), QStringLiteral("edit-find")),
            &QAction::triggered, this, &TFrmQuerySelectResult::ShowFindColumnWnd);
    connect(addTool(QStringLiteral("tbPreviousRecord"), QStringLiteral("Previous record"), QStringLiteral("go-previous")),
            &QAction::triggered, this, guarded([&table] {
                if (table.isActive() && !table.isEmpty())
                    table.prior();
            }));
    connect(addTool(QStringLiteral("tbNextRecord"), QStringLiteral("Next record"), QStringLiteral("go-next")),
            &QAction::triggered, this, guarded([&table] {
                if (table.isActive() && !table.isEmpty())
                    table.next();
            }));
    m_toolbar->addSeparator();
    QAction *exportTool = addTool(QStringLiteral("tbExport"), QStringLiteral("Export Query Result"), QStringLiteral("document-export"));
    exportTool->setMenu(m_export->createExportMenu(this, true));
    if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(exportTool)))
        button->setPopupMode(QToolButton::InstantPopup);
    connect(m_gridMenus, &ResultGridMenus::gridMenuBuilt, this, [this, guarded](QMenu &menu) {
        menu.addMenu(m_export->createExportMenu(this, false));
        connect(menu.addAction(QStringLiteral("Copy for IN clause")), &QAction::triggered, this,
                guarded([this] { m_export->CopyForINClause(); }));
    });
    m_toolbar->addSeparator();
    createLinksMenu(*addTool(QStringLiteral("tbLinks"), QStringLiteral("Links"), QStringLiteral("insert-link")));
    connect(addTool(QStringLiteral("tbSelectDropdownLists"), QStringLiteral("Select Dropdown Lists"),
                    QStringLiteral("view-list-text")),
            &QAction::triggered, this, guarded([this] { tbSelectDropdownListsClick(); }));
    QAction *sortByCaption = addTool(QStringLiteral("tbSortByTitleCaption"), QStringLiteral("Sort by title caption"),
                                     QStringLiteral("view-sort-ascending"));
    sortByCaption->setCheckable(true);
    sortByCaption->setVisible(false);
    connect(sortByCaption, &QAction::toggled, this, [this](bool on) {
        if (m_rowView)
            m_rowView->recordModel().setSortByCaption(on);
    });
}

RecordView &TFrmQuerySelectResult::rowView()
{
    if (m_rowView)
        return *m_rowView;
    m_rowView = new RecordView(this);
    m_rowView->setObjectName(QStringLiteral("DBVertGridSelectResult"));
    m_rowView->hide();
    auto *faces = static_cast<QVBoxLayout *>(layout());
    faces->insertWidget(faces->indexOf(&m_grouping->groupedRows()) + 1, m_rowView);
    LoadVertGridPreferences(m_rowView->table(), Preferences());
    m_rowView->recordModel().setSortByCaption(toolButton(QStringLiteral("tbSortByTitleCaption"))->isChecked());
    m_rowView->setDataSet(m_grid->dataSet());
    connect(m_rowView->table().selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                ShowColumnStatus(m_rowView->recordModel().fieldOfRow(current.row()), QueryColumnsInfo::TypeForm::Declared);
            });
    m_rowViewMenu = new ResultRowViewMenu(*m_rowView, [this] { return CanEdit(); }, this);
    connect(m_rowViewMenu, &ResultRowViewMenu::findColumnRequested, this, &TFrmQuerySelectResult::ShowFindColumnWnd);
    return *m_rowView;
}

bool TFrmQuerySelectResult::rowViewShown() const
{
    return m_rowView && !m_rowView->isHidden();
}

void TFrmQuerySelectResult::createLinksMenu(QAction &links)
{
    links.setVisible(false); // until a result shows, see UpdateSelectAttrib
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PMLinks"));
    menu->setToolTipsVisible(true);
    links.setMenu(menu);
    if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(&links)))
        button->setPopupMode(QToolButton::InstantPopup);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const OracleQuery &query = *m_result.pOraQuery;
        if (!query.session() || !query.session()->isConnected())
            return;
        for (const QString &table : TablesForLinks(*query.session(), query.sql())) {
            QAction *item = menu->addAction(QStringLiteral("for ") + table);
            item->setToolTip(table);
            item->setStatusTip(table);
            connect(item, &QAction::triggered, this, [table] { ObjectMenuOps::get().ShowLinksObjectsFor(table); });
        }
    });
}

void TFrmQuerySelectResult::createLog()
{
    const auto add = [this](const char *name, FieldKind kind, int size = 0) {
        m_log.addField({QString::fromLatin1(name), kind, size});
    };
    add("ID", FieldKind::Integer);
    add("Picture", FieldKind::Integer);
    add("Status", FieldKind::String, 99999);
    add("SQL", FieldKind::String, 99999);
    add("Time", FieldKind::String, 100);
    add("RowsProcessed", FieldKind::String, 4000);
    add("ScriptStartLine", FieldKind::Integer);
    add("ScriptEndLine", FieldKind::Integer);
    add("HaveError", FieldKind::Boolean);
    m_log.field(1).setDisplayLabel(QStringLiteral(" "));
    m_log.field(5).setDisplayLabel(QStringLiteral("Rows Processed"));
    for (int i = 0; i < m_log.fieldCount(); ++i)
        m_log.field(i).setReadOnly(true);
    for (const int hidden : {6, 7, 8})
        m_log.field(hidden).setVisible(false);
    m_log.open();
}

DataGrid &TFrmQuerySelectResult::logGrid()
{
    if (m_logGrid)
        return *m_logGrid;
    m_logGrid = new DataGrid(this);
    m_logGrid->setObjectName(QStringLiteral("DBGridDML"));
    m_logGrid->hide();
    layout()->addWidget(m_logGrid);
    loadLogGridPreferences(Preferences());
    m_logGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_logGrid->setItemDelegateForColumn(1, new LogPictureDelegate(m_logGrid));
    connect(m_logGrid, &DataGrid::editButtonClicked, this, &TFrmQuerySelectResult::logButtonClicked);
    connect(m_logGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (pProcLocateDMLRec && !m_log.isEmpty())
            pProcLocateDMLRec();
    });
    return *m_logGrid;
}

void TFrmQuerySelectResult::loadLogGridPreferences(const SettingsStore &settings)
{
    LoadGridPreferences(*m_logGrid, settings);
    const QColor base = m_grid->palette().color(QPalette::Base);
    m_logGrid->setRowColors(base, base);
}

bool TFrmQuerySelectResult::logGridShown() const
{
    return m_logGrid && !m_logGrid->isHidden();
}

void TFrmQuerySelectResult::logButtonClicked(const QModelIndex &index)
{
    const int status = 2, sql = 3, haveError = 8;
    if (index.column() == status && m_log.valueAt(index.row(), haveError).toBool())
        Q_EMIT showText(m_log.valueAt(index.row(), status).toString());
    else if (index.column() == sql)
        Q_EMIT showText(m_log.valueAt(index.row(), sql).toString());
}

void TFrmQuerySelectResult::OpenFieldEditor(int record, int field)
{
    OracleQuery &query = *m_result.pOraQuery;
    if (!query.isActive() && !query.sql().trimmed().isEmpty())
        ShowError(QStringLiteral("Please refresh query."));
    DataSet &table = m_result.SmartQuery;
    if (!table.isEditing() || table.recNo() != record + 1)
        table.setRecNo(record + 1);
    Field &target = table.field(field);
    if (!isLobLike(m_result, field)) {
        ShowValueEditorForField(target);
        return;
    }
    // The value itself is in the query: its row is made current there while the editor reads it.
    Field &source = query.fieldByName(target.name());
    const QString typeName = query.columns().value(source.index()).typeName;
    const int queryRecord = query.recNo();
    const auto restore = qScopeGuard([&query, queryRecord] {
        if (queryRecord > 0 && queryRecord <= query.recordCount())
            query.setRecNo(queryRecord);
    });
    const std::optional<int> row = m_result.queryRowOf(record);
    if (!row)
        ShowError(QStringLiteral("Please refresh query."));
    query.setRecNo(*row + 1);
    if (typeName.endsWith(QLatin1String("XMLTYPE"), Qt::CaseInsensitive)) {
        ValueEditors::get().ShowXMLEditor(source, target);
    } else if (target.kind() == FieldKind::Cursor) {
        ValueEditors::get().OpenDSCursorViewerForField(source, *query.session());
    } else if (m_result.isPlaceholder(target, target.value())) {
        ValueEditors::get().ShowValueEditorForFieldAndDataType(source, target, target.kind());
    } else {
        // The user already put a value of their own in the cell: that is the one to edit.
        ShowValueEditorForField(target);
    }
}

void TFrmQuerySelectResult::SetTypeQSelResWnd(TTypeQSelResWnd kind)
{
    if (kind == FTypeQSelResWnd)
        return;
    FTypeQSelResWnd = kind;
    if (kind != tqsrSelect) {
        m_grid->hide();
        if (m_rowView)
            m_rowView->hide();
        m_grouping->groupPanel().hide();
        m_grouping->groupedRows().hide();
        m_toolbar->hide();
        m_grid->setDataSet(nullptr);
        if (m_rowView)
            m_rowView->setDataSet(nullptr);
        m_log.emptyTable();
        DataGrid &log = logGrid();
        log.setDataSet(&m_log);
        const QList<std::pair<int, int>> widths{{0, 40}, {1, 26}, {2, 85}, {4, 80}, {5, 120}};
        for (const auto &[column, width] : widths)
            log.setColumnWidth(column, width);
        log.horizontalHeader()->moveSection(log.horizontalHeader()->visualIndex(3), 5);
        log.horizontalHeader()->setStretchLastSection(true);
        log.setEditButton(2, true);
        log.setEditButton(3, true);
        log.show();
    } else if (logGridShown()) {
        m_logGrid->hide();
        m_toolbar->show();
        SetRowView(toolButton(QStringLiteral("tbTranspose"))->isChecked());
        LoadPreferences();
    }
}

void TFrmQuerySelectResult::LoadPreferences()
{
    const SettingsStore &settings = Preferences();
    LoadGridPreferences(*m_grid, settings);
    if (m_rowView)
        LoadVertGridPreferences(m_rowView->table(), settings);
    const QColor base = m_grid->palette().color(QPalette::Base);
    if (settings.boolean(QStringLiteral("CBGridRowsColors")))
        m_grid->setRowColors(settings.color(QStringLiteral("PanelGridColor1")),
                             settings.color(QStringLiteral("PanelGridColor2")));
    else
        m_grid->setRowColors(base, base);
    if (m_logGrid)
        loadLogGridPreferences(settings);
    m_result.setHideRowIdColumn(settings.boolean(QStringLiteral("CBHideROWIDColumn")));
    const int recordsPerPage = settings.integer(QStringLiteral("SERecordsPerPage"));
    m_result.setPaging(recordsPerPage, settings.boolean(QStringLiteral("CBSQLWindowFetchAllRecords")));
    m_grid->setFetchSize(m_result.pOraQuery->fetchRows());
}

void TFrmQuerySelectResult::SetReadOnlyResult()
{
    m_readOnlyResult = true;
    m_result.pOraQuery->setUpdatable(false);
    UpdateEditing();
}

void TFrmQuerySelectResult::UpdateSelectAttrib()
{
    DataSet &table = m_result.SmartQuery;
    if (m_readOnlyResult)
        for (int i = 0; i < table.fieldCount(); ++i)
            table.field(i).setReadOnly(true);
    m_grid->setDataSet(&table);
    if (m_rowView)
        m_rowView->setDataSet(&table);
    m_grid->setFetchSize(m_result.pOraQuery->fetchRows());
    if (table.fieldCount() > 0)
        m_grid->fitColumns(FitExtraWidth, DataGrid::MaxFitWidth);
    UpdateFetchButtons();
    for (int i = 0; i < table.fieldCount(); ++i) {
        const Field &field = table.field(i);
        const bool lobLike = isLobLike(m_result, i);
        m_grid->setEditButton(i, lobLike || (!field.isReadOnly() && wantsEditButton(field)));
        m_grid->setColumnSortable(i, !lobLike && ColumnCanSort(field.kind()));
    }
    // The links window belongs to the object library; without it there is nothing to open.
    toolButton(QStringLiteral("tbLinks"))->setVisible(ObjectMenuOps::get().rules(wjTable).links);
    UpdateEditing();
}

void TFrmQuerySelectResult::InitQueryColumnsInfo()
{
    const OracleQuery &query = *m_result.pOraQuery;
    m_columnsInfo.Close();
    m_columnsInfoSql.clear();
    // Read on first use: a script's next statement need not wait for it, and the user's statement
    // stays the session's last one.
    if (Preferences().boolean(QStringLiteral("CBSQLWindowShowDictionaryInfoInResultGrid")) && query.isActive())
        m_columnsInfoSql = query.sql();
}

void TFrmQuerySelectResult::ShowColumnStatus(int field, QueryColumnsInfo::TypeForm form)
{
    const DataSet &table = m_result.SmartQuery;
    if (field < 0 || field >= table.fieldCount())
        return;
    if (!m_columnsInfoSql.isEmpty()) {
        // The session is not interrupted for a status text; the facts wait for the run to end.
        if (m_result.sessionBusy())
            return;
        OracleSession *session = m_result.pOraQuery->session();
        if (session && session->isConnected())
            m_columnsInfo.Open(*session, m_columnsInfoSql);
        m_columnsInfoSql.clear();
    }
    if (m_columnsInfo.IsOpen())
        SetStatusText(m_columnsInfo.ColumnStatus(table.field(field).name(), form));
}

void TFrmQuerySelectResult::SetStatusText(const QString &text)
{
    m_result.StatusBarText = text;
    if (FrmSQLWindow)
        FrmSQLWindow->SetStatusBarStatus(text);
}

void TFrmQuerySelectResult::ShowTimerAndRows()
{
    if (FrmSQLWindow)
        FrmSQLWindow->SetStatusBarTimer(m_result.ExecutionSeconds());
    SetStatusText(m_result.RowsSelectedText());
}

void TFrmQuerySelectResult::UpdateFetchButtons()
{
    const bool fetchingAll = FrmSQLWindow && FrmSQLWindow->FetchAllRecordsStarted;
    const bool enabled = m_result.CanFetchMore() && !fetchingAll;
    toolButton(QStringLiteral("tbFetchNextPage"))->setEnabled(enabled);
    toolButton(QStringLiteral("tbFetchAllRecords"))->setEnabled(enabled);
}

bool TFrmQuerySelectResult::CanEdit() const
{
    // Editing on a session a run is using would break the running statement; the table may also be
    // being filled on the worker then, so it is not looked at.
    return !m_result.sessionBusy() && m_result.SmartQuery.isActive() && !m_readOnlyResult;
}

void TFrmQuerySelectResult::UpdateEditing()
{
    const DataSet &table = m_result.SmartQuery;
    const bool idle = !m_result.sessionBusy();
    const bool usable = CanEdit();
    m_grid->setEditTriggers(usable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         | QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
    toolButton(QStringLiteral("tbRefresh"))->setEnabled(idle && !m_readOnlyResult);
    toolButton(QStringLiteral("tbInsert"))->setEnabled(usable && !table.isEditing());
    toolButton(QStringLiteral("tbDelete"))->setEnabled(usable && !table.isEmpty());
    toolButton(QStringLiteral("tbCopyRow"))->setEnabled(usable && !table.isEmpty());
    toolButton(QStringLiteral("tbSelectDropdownLists"))->setEnabled(usable);
    toolButton(QStringLiteral("tbLinks"))->setEnabled(idle && table.isActive() && !m_readOnlyResult);
    toolButton(QStringLiteral("tbPost"))->setEnabled(usable && table.isEditing());
    toolButton(QStringLiteral("tbCancel"))->setEnabled(usable && table.isEditing());
    toolButton(QStringLiteral("tbPreviousRecord"))->setEnabled(idle && table.isActive());
    toolButton(QStringLiteral("tbNextRecord"))->setEnabled(idle && table.isActive());
}

void TFrmQuerySelectResult::tbFetchNextPageClick()
{
    QAction *next = toolButton(QStringLiteral("tbFetchNextPage"));
    QAction *all = toolButton(QStringLiteral("tbFetchAllRecords"));
    if (!m_result.SmartQuery.isActive()) {
        next->setEnabled(false);
        all->setEnabled(false);
        return;
    }
    if (m_result.CanFetchMore()) {
        next->setEnabled(false);
        all->setEnabled(false);
        runGuarded([this] { return m_result.FetchNextPage() >= 0; });
    }
    UpdateFetchButtons();
    ShowTimerAndRows();
}

void TFrmQuerySelectResult::tbFetchAllRecordsClick()
{
    if (!m_result.SmartQuery.isActive() || !m_result.CanFetchMore() || !FrmSQLWindow) {
        UpdateFetchButtons();
        return;
    }
    const QPointer<TFrmMDIChild> host = FrmSQLWindow;
    const QPointer<TFrmQuerySelectResult> self(this);
    toolButton(QStringLiteral("tbFetchNextPage"))->setEnabled(false);
    toolButton(QStringLiteral("tbFetchAllRecords"))->setEnabled(false);
    host->StartFetchAllRecords();
    bool formStays = true;
    runGuarded([&] {
        formStays = m_result.FetchAllRecords(host, [this] { ShowTimerAndRows(); });
        return true;
    });
    // The host closing (or this form going) cleared the continue flag: nothing here may be touched.
    if (!self || !host || !formStays)
        return;
    host->FetchAllRecordsStarted = false;
    host->FetchAllRecordsContinue = false;
    host->SetCanBreak(false);
    host->SetCanExecute(true);
    UpdateFetchButtons();
    ShowTimerAndRows();
}

void TFrmQuerySelectResult::SetRowView(bool on)
{
    if (FTypeQSelResWnd != tqsrSelect && m_grid->isHidden() && !rowViewShown() && logGridShown())
        return;
    if (on || m_rowView)
        rowView().setVisible(on);
    UpdateDataFace();
    QAction *sortByCaption = toolButton(QStringLiteral("tbSortByTitleCaption"));
    sortByCaption->setVisible(on);
}

void TFrmQuerySelectResult::UpdateDataFace()
{
    if (FTypeQSelResWnd != tqsrSelect)
        return;
    const bool rowView = rowViewShown();
    m_grouping->groupPanel().setVisible(!rowView && m_grouping->isGroupingOn());
    m_grouping->groupedRows().setVisible(!rowView && m_grouping->isGrouped());
    m_grid->setVisible(!rowView && !m_grouping->isGrouped());
}

void TFrmQuerySelectResult::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_result.pOraQuery->isActive())
        UpdateFetchButtons();
}

void TFrmQuerySelectResult::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TFrmQuerySelectResult::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    StopTimerRefreshDS();
    if (FrmSQLWindow) {
        FrmSQLWindow->FetchAllRecordsStarted = false;
        FrmSQLWindow->FetchAllRecordsContinue = false;
    }
    m_grid->setDataSet(nullptr);
    if (m_rowView)
        m_rowView->setDataSet(nullptr);
    if (m_logGrid)
        m_logGrid->setDataSet(nullptr);
    m_result.CloseAll();
}

void TFrmQuerySelectResult::tbInsertClick()
{
    if (m_editing.CheckCommand(false))
        m_result.SmartQuery.insert();
}

void TFrmQuerySelectResult::tbDeleteClick()
{
    if (!m_editing.CheckCommand(true))
        return;
    DataSet &table = m_result.SmartQuery;
    QList<int> rows;
    if (!rowViewShown())
        for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
            rows.append(m_grid->dataModel().recordOfRow(index.row()));
    rows.removeAll(-1);
    if (rows.size() < 2) {
        table.deleteRecord();
        return;
    }
    // From the last to the first, so that the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : std::as_const(rows)) {
        table.setRecNo(row + 1);
        table.deleteRecord();
    }
    m_grid->clearSelection();
}

void TFrmQuerySelectResult::tbPostClick()
{
    if (m_editing.CheckCommand(false) && m_result.SmartQuery.isEditing())
        m_result.SmartQuery.post();
}

void TFrmQuerySelectResult::tbCancelClick()
{
    if (m_editing.CheckCommand(false))
        m_result.SmartQuery.cancel();
}

FieldValues TFrmQuerySelectResult::CopyRowValues() const
{
    const DataSet &table = m_result.SmartQuery;
    const QItemSelectionModel &selection = *m_grid->selectionModel();
    if (selection.selectedRows().size() > 1)
        ShowError(QStringLiteral("Please select only 1 row"));
    const QModelIndexList cells = selection.selectedIndexes();
    if (!selection.selectedColumns().isEmpty())
        return {}; // whole columns, or everything: nothing to take
    QList<int> columns;
    if (!cells.isEmpty() && selection.selectedRows().isEmpty()) {
        // A rectangle of cells: the columns from its left to its right edge, as shown.
        const QHeaderView &titles = *m_grid->horizontalHeader();
        int left = titles.count();
        int right = -1;
        for (const QModelIndex &cell : cells) {
            left = std::min(left, titles.visualIndex(cell.column()));
            right = std::max(right, titles.visualIndex(cell.column()));
        }
        for (int visual = left; visual <= right; ++visual)
            columns.append(titles.logicalIndex(visual));
    } else {
        for (int field = 0; field < table.fieldCount(); ++field)
            if (!m_grid->isColumnHidden(field))
                columns.append(field);
    }
    FieldValues values;
    for (const int field : std::as_const(columns))
        values.append({table.field(field).name(), table.value(field)});
    return values;
}

void TFrmQuerySelectResult::tbCopyRowClick()
{
    if (!m_editing.CheckCommand(true))
        return;
    const FieldValues values = CopyRowValues();
    m_grid->clearSelection();
    m_editing.InsertCopy(values);
}

void TFrmQuerySelectResult::tbRefreshClick()
{
    if (FrmSQLWindow) {
        FrmSQLWindow->SetStatusBarStatus({});
        FrmSQLWindow->SetStatusBarTimer(-1);
    }
    const OracleSession *session = m_result.pOraQuery->session();
    if (!session || !session->isConnected())
        ShowError(QStringLiteral("You haven't connected to database"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (m_result.SmartQuery.isActive() && m_result.pOraQuery->isActive()) {
        m_result.Refresh();
    } else {
        m_grid->setDataSet(nullptr);
        if (m_rowView)
            m_rowView->setDataSet(nullptr);
        m_result.CloseAll();
        m_result.SmartQuery.open();
        m_result.InitVisibleFields();
        UpdateSelectAttrib();
    }
    UpdateFetchButtons();
    ShowTimerAndRows();
}

void TFrmQuerySelectResult::createRefreshMenu()
{
    m_refreshMenu->setObjectName(QStringLiteral("PopupMenuRefresh"));
    QAction *start = m_refreshMenu->addAction(QStringLiteral("Start"));
    start->setObjectName(QStringLiteral("mStartStopAutoRefresh1"));
    start->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
    connect(start, &QAction::triggered, this, [this] {
        runGuarded([this] {
            mStartStopAutoRefreshClick();
            return true;
        });
    });
    QAction *config = m_refreshMenu->addAction(QStringLiteral("Config"));
    config->setObjectName(QStringLiteral("mConfigRefresh1"));
    connect(config, &QAction::triggered, this, [this] { TFrmConfigRefreshGridDataSet::Execute(this); });
    m_refreshMenu->addSeparator();
    connect(m_refreshMenu, &QMenu::aboutToShow, this, &TFrmQuerySelectResult::fillRefreshDelays);
}

void TFrmQuerySelectResult::fillRefreshDelays()
{
    for (QAction *action : m_refreshMenu->actions())
        if (action->data().toInt() > 0)
            delete action;
    auto *group = new QActionGroup(m_refreshMenu);
    const QList<int> delays = RefreshDelayChoices(RefreshDelayList());
    for (const int seconds : delays) {
        QString caption = QString::number(seconds);
        if (group->actions().isEmpty())
            caption += QStringLiteral(" (sec)");
        QAction *item = m_refreshMenu->addAction(caption);
        item->setData(seconds);
        item->setCheckable(true);
        item->setChecked(seconds == v_RefreshDelaySec);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, seconds] {
            v_RefreshDelaySec = seconds;
            if (m_timerRefresh.isActive())
                m_timerRefresh.start(v_RefreshDelaySec * 1000);
        });
    }
}

void TFrmQuerySelectResult::mStartStopAutoRefreshClick()
{
    QAction *startStop = m_refreshMenu->findChild<QAction *>(QStringLiteral("mStartStopAutoRefresh1"));
    if (QString(startStop->text()).remove(u'&') != QLatin1String("Start")) {
        StopTimerRefreshDS();
        return;
    }
    if (!m_result.SmartQuery.isActive() || !m_result.pOraQuery->isActive())
        ShowError(QStringLiteral("Query wasn't executed."));
    startStop->setText(QStringLiteral("Stop"));
    startStop->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-stop")));
    toolButton(QStringLiteral("tbRefresh"))->setIcon(QIcon::fromTheme(QStringLiteral("media-playlist-repeat")));
    m_timerRefresh.start(v_RefreshDelaySec * 1000);
}

void TFrmQuerySelectResult::StopTimerRefreshDS()
{
    m_timerRefresh.stop();
    QAction *startStop = m_refreshMenu->findChild<QAction *>(QStringLiteral("mStartStopAutoRefresh1"));
    startStop->setText(QStringLiteral("Start"));
    startStop->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
    toolButton(QStringLiteral("tbRefresh"))->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
}

void TFrmQuerySelectResult::TimerRefreshTimer()
{
    m_timerRefresh.stop();
    if (!m_result.SmartQuery.isActive() && !m_result.pOraQuery->isActive()) {
        StopTimerRefreshDS();
        return;
    }
    // A run on the session, or a row the user is editing, waits for the next tick: refreshing would
    // break the run or post the row behind the user's back.
    if (!m_result.sessionBusy() && !m_result.SmartQuery.isEditing()) {
        const bool refreshed = runGuarded([this] {
            m_result.Refresh();
            return true;
        });
        if (!refreshed) {
            StopTimerRefreshDS();
            return;
        }
        UpdateFetchButtons();
        ShowTimerAndRows();
    }
    m_timerRefresh.start(v_RefreshDelaySec * 1000);
}

void TFrmQuerySelectResult::clearDropDowns()
{
    for (TFrmDropDownFromGrid *list : std::as_const(m_dropDowns)) {
        delete list;
    }
    m_dropDowns.clear();
}

void TFrmQuerySelectResult::tbSelectDropdownListsClick()
{
    OracleQuery &query = *m_result.pOraQuery;
    if (!m_result.isQuery())
        ShowError(QStringLiteral("Statement is not \"select\""));
    if (query.writeTable().isEmpty())
        ShowError(QStringLiteral("Info about table not found"));
    OracleSession *session = query.session();
    if (!session || !session->isConnected())
        ShowError(QStringLiteral("You haven't connected to database"));
    const auto [owner, table] = LookupTableName(query.writeTable(), session->connectParams().userName);
    if (table == QLatin1String("DUAL"))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        QLookupCursor.close();
        QDropdownColumnInfo.close();
    });
    QDropdownColumnInfo.setSession(session);
    QDropdownColumnInfo.setFetchAll(true);
    QLookupCursor.setSession(session);
    QLookupCursor.setFetchRows(MaxLookupRows + 1);
    const QList<ForeignKeyLookup> keys = SingleColumnForeignKeys(QDropdownColumnInfo, owner, table);
    if (keys.isEmpty())
        ShowError(QStringLiteral("Simple foreign keys not found"));
    clearDropDowns();
    DataSet &rows = m_result.SmartQuery;
    for (const ForeignKeyLookup &key : keys) {
        const Field *field = rows.findField(key.column);
        if (!field)
            continue;
        QLookupCursor.close();
        QLookupCursor.setSql(LookupRowsStatement(key));
        try {
            QLookupCursor.open();
        } catch (const std::exception &) {
            continue; // a table that cannot be read leaves its column without a list
        }
        if (QLookupCursor.isEmpty() || QLookupCursor.recordCount() > MaxLookupRows)
            continue;
        auto *list = new TFrmDropDownFromGrid(this);
        list->LoadDataSet(QLookupCursor);
        list->KeyDataSet = &rows;
        list->KeyField = field->name();
        list->KeyFieldNameOnDS = key.refColumn;
        m_dropDowns.insert(field->index(), list);
        m_grid->setEditButton(field->index(), true);
    }
}

void TFrmQuerySelectResult::ShowFindColumnWnd()
{
    const QAbstractItemModel &columns = *m_grid->model();
    QStringList captions;
    for (int column = 0; column < columns.columnCount(); ++column)
        captions.append(columns.headerData(column, Qt::Horizontal).toString());
    if (const std::optional<QString> name = TFrmFindColumn::Execute(captions, this))
        FindColumn(*name);
}

void TFrmQuerySelectResult::FindColumn(const QString &name)
{
    const DataSet *table = m_grid->dataSet();
    const Field *field = table ? table->findField(name) : nullptr;
    const int index = field ? field->index() : -1;
    if (index >= 0 && rowViewShown()) {
        QTableView &lines = m_rowView->table();
        for (int row = 0; row < lines.model()->rowCount(); ++row) {
            if (m_rowView->recordModel().fieldOfRow(row) == index && !lines.isRowHidden(row)) {
                lines.setCurrentIndex(lines.model()->index(row, 0));
                lines.setFocus();
                return;
            }
        }
    } else if (index >= 0 && !m_grid->isColumnHidden(index)) {
        const int row = std::max(m_grid->currentIndex().row(), 0);
        m_grid->setCurrentIndex(m_grid->model()->index(row, index));
        m_grid->scrollTo(m_grid->currentIndex());
        m_grid->setFocus();
        return;
    }
    SetStatusText(QStringLiteral("Column \"%1\" not found.").arg(name));
}
