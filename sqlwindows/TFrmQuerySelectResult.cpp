#include "sqlwindows/TFrmQuerySelectResult.h"

#include "core/controls/GridHelpers.h"
#include "core/errors/ExceptionPolicy.h"
#include "core/images/ProgramImages.h"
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
#include "platform/oracle/session/SessionRuns.h"
#include "sqlwindows/ForeignKeyLookups.h"
#include "sqlwindows/RefreshDelays.h"
#include "sqlwindows/ResultColumnCommands.h"
#include "sqlwindows/ResultDataFace.h"
#include "sqlwindows/ResultGridMenus.h"
#include "sqlwindows/ResultPlaceholders.h"
#include "sqlwindows/ResultRowViewMenu.h"
#include "sqlwindows/GridRowCommands.h"
#include "sqlwindows/SecondCellClick.h"
#include "sqlwindows/TFrmConfigRefreshGridDataSet.h"
#include "sqlwindows/TFrmDropDownFromGrid.h"
#include "sqlwindows/columns/TFrmFindColumn.h"
#include "sqlwindows/export/ResultGridExport.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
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
        case lpExecuting: return ProgramImages::standardImage(QStyle::SP_MediaPlay);
        case lpDone: return ProgramImages::standardImage(QStyle::SP_DialogApplyButton);
        case lpFailed: return ProgramImages::standardImage(QStyle::SP_MessageBoxCritical);
        default: return {};
        }
    }
};

bool isLobLike(const QuerySelectResult &result, int field)
{
    const QList<ColumnInfo> &columns = result.pOraQuery->columns();
    return result.pOraQuery->isActive() && field < columns.size() && ResultPlaceholder(columns.at(field)).has_value();
}

} // namespace

TFrmQuerySelectResult::TFrmQuerySelectResult(QWidget *owner, TTypeQSelResWnd kind)
    : QWidget(owner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createLog();

    connect(&m_result, &QuerySelectResult::aboutToRun, this, [this] {
        clearDropDowns();
        detachRows();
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
    SessionRuns::instance().onRunEnded(this, [this](const OracleSession *) {
        UpdateFetchButtons();
        UpdateEditing();
    });
    connect(&m_editing, &ResultEditing::rowWritten, this, [this] {
        if (FrmSQLWindow)
            FrmSQLWindow->SetCanCommitRollback(true);
    });
    m_timerRefresh.setObjectName(QStringLiteral("TimerRefresh"));
    connect(&m_timerRefresh, &QTimer::timeout, this, &TFrmQuerySelectResult::TimerRefreshTimer);
    connect(this, &TFrmQuerySelectResult::showText, this, [](QString text) {
        CodeAssist::get().ShowSQLTextEditor(text, true, steUnknown, nullptr, QString());
    });
    SetTypeQSelResWnd(kind);
}

void TFrmQuerySelectResult::ShowExtHorzScrollBar()
{
    DBGridSelectResult().setFooterVisible(true);
}

TFrmQuerySelectResult::~TFrmQuerySelectResult()
{
    FormClose();
}

ResultDataFace &TFrmQuerySelectResult::dataFace()
{
    if (m_face)
        return *m_face;
    m_face = std::make_unique<ResultDataFace>(*this, m_result);
    createToolbar();
    connectDataFace();
    loadDataFacePreferences(Preferences());
    if (FTypeQSelResWnd == tqsrSelect) {
        m_face->toolbar().show();
        UpdateDataFace();
    } else {
        m_face->hide();
    }
    UpdateFetchButtons();
    UpdateEditing();
    return *m_face;
}

DataGrid &TFrmQuerySelectResult::DBGridSelectResult()
{
    return dataFace().grid();
}

GridGrouping &TFrmQuerySelectResult::grouping()
{
    return dataFace().grouping();
}

ResultGridMenus &TFrmQuerySelectResult::gridMenus()
{
    return dataFace().gridMenus();
}

ResultGridExport &TFrmQuerySelectResult::gridExport()
{
    return dataFace().gridExport();
}

QMenu &TFrmQuerySelectResult::PopupMenuRefresh()
{
    return dataFace().refreshMenu();
}

QToolBar &TFrmQuerySelectResult::tbarSelectButtons()
{
    return dataFace().toolbar();
}

QAction *TFrmQuerySelectResult::toolButton(const QString &name)
{
    return dataFace().toolButton(name);
}

void TFrmQuerySelectResult::connectDataFace()
{
    DataGrid &grid = m_face->grid();
    connect(&grid, &DataGrid::editButtonClicked, this, [this, &grid](const QModelIndex &index) {
        DataSet &table = m_result.SmartQuery;
        if (TFrmDropDownFromGrid *list = dropDownOf(index.column())) {
            const int record = grid.dataModel().recordOfRow(index.row());
            if (record >= 0)
                runGuarded([&] {
                    table.setRecNo(record + 1);
                    return true;
                });
            const QRect cell = grid.visualRect(index);
            list->DropDown(grid.viewport()->mapToGlobal(cell.bottomLeft()));
            return;
        }
        const int record = grid.dataModel().recordOfRow(index.row());
        if (record >= 0)
            runGuarded([&] {
                OpenFieldEditor(record, index.column());
                return true;
            });
    });
    connect(&grid, &QAbstractItemView::clicked, this, [this, &grid](const QModelIndex &index) {
        cellClicked(index.column(), grid.dataModel().recordOfRow(index.row()));
    });
    connect(&grid, &DataGrid::currentColumnChanged, this,
            [this](int column) { ShowColumnStatus(column, QueryColumnsInfo::TypeForm::Label); });
    connect(&m_face->grouping(), &GridGrouping::changed, this, &TFrmQuerySelectResult::UpdateDataFace);
    ResultGridMenus &menus = m_face->gridMenus();
    connect(&menus, &ResultGridMenus::findColumnRequested, this, &TFrmQuerySelectResult::ShowFindColumnWnd);
    connect(&menus, &ResultGridMenus::rowsReread, this, [this] {
        UpdateFetchButtons();
        ShowTimerAndRows();
    });
}

void TFrmQuerySelectResult::createToolbar()
{
    ResultDataFace &face = *m_face;
    QToolBar &toolbar = face.toolbar();
    DataSet &table = m_result.SmartQuery;
    const auto guarded = [](auto work) {
        return [work] { runGuarded([&work] { work(); return true; }); };
    };
    QAction *refresh = face.addTool(QStringLiteral("tbRefresh"), QStringLiteral("Refresh"), QStringLiteral("view-refresh"));
    connect(refresh, &QAction::triggered, this, guarded([this] { tbRefreshClick(); }));
    createRefreshMenu();
    refresh->setMenu(&face.refreshMenu());
    if (auto *button = qobject_cast<QToolButton *>(toolbar.widgetForAction(refresh)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(face.addTool(QStringLiteral("tbInsert"), QStringLiteral("Insert"), QStringLiteral("list-add")),
            &QAction::triggered, this, guarded([this] { tbInsertClick(); }));
    connect(face.addTool(QStringLiteral("tbDelete"), QStringLiteral("Delete"), QStringLiteral("list-remove")),
            &QAction::triggered, this, guarded([this] { tbDeleteClick(); }));
    // The grid's own delete key asks first; plain Delete stays free for the cells.
    auto *deleteKey = new QAction(&face.grid());
    deleteKey->setObjectName(QStringLiteral("actGridDeleteKey"));
    deleteKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    face.grid().addAction(deleteKey);
    connect(deleteKey, &QAction::triggered, this, guarded([this] { deleteRowsByKey(); }));
    connect(face.addTool(QStringLiteral("tbPost"), QStringLiteral("Post"), QStringLiteral("dialog-ok-apply")),
            &QAction::triggered, this, guarded([this] { tbPostClick(); }));
    connect(face.addTool(QStringLiteral("tbCancel"), QStringLiteral("Cancel"), QStringLiteral("dialog-cancel")),
            &QAction::triggered, this, guarded([this] { tbCancelClick(); }));
    connect(face.addTool(QStringLiteral("tbCopyRow"), QStringLiteral("Copy Row"), QStringLiteral("edit-copy")),
            &QAction::triggered, this, guarded([this] { tbCopyRowClick(); }));
    toolbar.addSeparator();
    connect(face.addTool(QStringLiteral("tbFetchNextPage"), QStringLiteral("Fetch next page"), QStringLiteral("go-down")),
            &QAction::triggered, this, &TFrmQuerySelectResult::tbFetchNextPageClick);
    connect(face.addTool(QStringLiteral("tbFetchAllRecords"), QStringLiteral("Fetch all records"), QStringLiteral("go-bottom")),
            &QAction::triggered, this, &TFrmQuerySelectResult::tbFetchAllRecordsClick);
    toolbar.addSeparator();
    QAction *transpose = face.addTool(QStringLiteral("tbTranspose"), QStringLiteral("Row as List"), QStringLiteral("view-list-details"));
    transpose->setCheckable(true);
    connect(transpose, &QAction::toggled, this, &TFrmQuerySelectResult::SetRowView);
    connect(face.addTool(QStringLiteral("tbFindColumn"), QStringLiteral("Find Column"), QStringLiteral("edit-find")),
            &QAction::triggered, this, &TFrmQuerySelectResult::ShowFindColumnWnd);
    connect(face.addTool(QStringLiteral("tbPreviousRecord"), QStringLiteral("Previous record"), QStringLiteral("go-previous")),
            &QAction::triggered, this, guarded([&table] {
                if (table.isActive() && !table.isEmpty())
                    table.prior();
            }));
    connect(face.addTool(QStringLiteral("tbNextRecord"), QStringLiteral("Next record"), QStringLiteral("go-next")),
            &QAction::triggered, this, guarded([&table] {
                if (table.isActive() && !table.isEmpty())
                    table.next();
            }));
    toolbar.addSeparator();
    QAction *exportTool = face.addTool(QStringLiteral("tbExport"), QStringLiteral("Export Query Result"), QStringLiteral("document-export"));
    ResultGridExport &exporter = face.gridExport();
    exportTool->setMenu(exporter.createExportMenu(this, true));
    if (auto *button = qobject_cast<QToolButton *>(toolbar.widgetForAction(exportTool)))
        button->setPopupMode(QToolButton::InstantPopup);
    connect(&face.gridMenus(), &ResultGridMenus::gridMenuBuilt, this, [this, guarded, &exporter](QMenu &menu) {
        menu.addMenu(exporter.createExportMenu(this, false));
        connect(menu.addAction(QStringLiteral("Copy for IN clause")), &QAction::triggered, this,
                guarded([&exporter] { exporter.CopyForINClause(); }));
    });
    toolbar.addSeparator();
    createLinksMenu(*face.addTool(QStringLiteral("tbLinks"), QStringLiteral("Links"), QStringLiteral("insert-link")));
    connect(face.addTool(QStringLiteral("tbSelectDropdownLists"), QStringLiteral("Select Dropdown Lists"),
                    QStringLiteral("view-list-text")),
            &QAction::triggered, this, guarded([this] { tbSelectDropdownListsClick(); }));
    QAction *sortByCaption = face.addTool(QStringLiteral("tbSortByTitleCaption"), QStringLiteral("Sort by title caption"),
                                     QStringLiteral("view-sort-ascending"));
    sortByCaption->setCheckable(true);
    sortByCaption->setVisible(false);
    connect(sortByCaption, &QAction::toggled, this, [this](bool on) {
        if (m_rowView)
            m_rowView->recordModel().setSortByCaption(on);
    });
    createToolbarPopup(face.toolbar());
}

RecordView &TFrmQuerySelectResult::rowView()
{
    if (m_rowView)
        return *m_rowView;
    m_rowView = new RecordView(this);
    m_rowView->setObjectName(QStringLiteral("DBVertGridSelectResult"));
    m_rowView->hide();
    const ResultDataFace &face = dataFace();
    auto *faces = static_cast<QVBoxLayout *>(layout());
    faces->insertWidget(faces->indexOf(&face.grouping().groupedRows()) + 1, m_rowView);
    LoadVertGridPreferences(m_rowView->table(), Preferences());
    m_rowView->recordModel().setSortByCaption(face.toolButton(QStringLiteral("tbSortByTitleCaption"))->isChecked());
    m_rowView->setDataSet(face.grid().dataSet());
    connect(m_rowView->table().selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                ShowColumnStatus(m_rowView->recordModel().fieldOfRow(current.row()), QueryColumnsInfo::TypeForm::Declared);
            });
    syncRowViewEditButtons();
    connect(&m_rowView->table(), &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        cellClicked(m_rowView->recordModel().fieldOfRow(index.row()), m_result.SmartQuery.recNo() - 1);
    });
    connect(m_rowView, &RecordView::editButtonClicked, this, [this](int field) {
        if (const int record = m_result.SmartQuery.recNo() - 1; record >= 0)
            runGuarded([&] {
                OpenFieldEditor(record, field);
                return true;
            });
    });
    m_rowViewMenu = new ResultRowViewMenu(*m_rowView, [this] { return CanEdit(); }, this);
    connect(m_rowViewMenu, &ResultRowViewMenu::findColumnRequested, this, &TFrmQuerySelectResult::ShowFindColumnWnd);
    return *m_rowView;
}

bool TFrmQuerySelectResult::rowViewShown() const
{
    return m_rowView && !m_rowView->isHidden();
}

void TFrmQuerySelectResult::createToolbarPopup(QToolBar &toolbar)
{
    // "Close" is the host's: the SQL window closes the result's page.
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenuToolBar"));
    connect(popup->addAction(QStringLiteral("Close")), &QAction::triggered, this, [this] {
        if (pProcClosePage)
            pProcClosePage();
    });
    toolbar.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&toolbar, &QWidget::customContextMenuRequested, this, [this, popup, &toolbar](const QPoint &at) {
        if (FrmSQLWindow && pProcClosePage)
            popup->popup(toolbar.mapToGlobal(at));
    });
}

void TFrmQuerySelectResult::createLinksMenu(QAction &links)
{
    links.setVisible(false); // until a result shows, see UpdateSelectAttrib
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PMLinks"));
    menu->setToolTipsVisible(true);
    links.setMenu(menu);
    if (auto *button = qobject_cast<QToolButton *>(m_face->toolbar().widgetForAction(&links)))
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
    const QColor base = m_logGrid->palette().color(QPalette::Base);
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

void TFrmQuerySelectResult::syncRowViewEditButtons()
{
    const DataGrid &grid = dataFace().grid();
    QSet<int> fields;
    for (int i = 0; i < m_result.SmartQuery.fieldCount(); ++i)
        if (grid.hasEditButton(i))
            fields.insert(i);
    m_rowView->setEditButtonFields(fields);
}

void TFrmQuerySelectResult::cellClicked(int field, int record)
{
    if (field < 0 || record < 0 || !SecondCellClick::instance().take(field, record))
        return;
    if (!dataFace().grid().hasEditButton(field) && !FieldOpensOnSecondClick(m_result.SmartQuery.field(field)))
        return;
    runGuarded([&] {
        OpenFieldEditor(record, field);
        return true;
    });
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
    } else if (source.kind() == FieldKind::Cursor || source.kind() == FieldKind::DataSet) {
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
        detachRows();
        if (m_face)
            m_face->hide();
        if (m_rowView)
            m_rowView->hide();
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
        dataFace().toolbar().show();
        SetRowView(toolButton(QStringLiteral("tbTranspose"))->isChecked());
        LoadPreferences();
    }
}

void TFrmQuerySelectResult::LoadPreferences()
{
    const SettingsStore &settings = Preferences();
    if (m_logGrid)
        loadLogGridPreferences(settings);
    m_result.setHideRowIdColumn(settings.boolean(QStringLiteral("CBHideROWIDColumn")));
    const int recordsPerPage = settings.integer(QStringLiteral("SERecordsPerPage"));
    m_result.setPaging(recordsPerPage, settings.boolean(QStringLiteral("CBSQLWindowFetchAllRecords")));
    // A face made later reads them when it is made.
    if (m_face)
        loadDataFacePreferences(settings);
}

void TFrmQuerySelectResult::loadDataFacePreferences(const SettingsStore &settings)
{
    DataGrid &grid = m_face->grid();
    LoadGridPreferences(grid, settings);
    if (m_rowView)
        LoadVertGridPreferences(m_rowView->table(), settings);
    const QColor base = grid.palette().color(QPalette::Base);
    if (settings.boolean(QStringLiteral("CBGridRowsColors")))
        grid.setRowColors(settings.color(QStringLiteral("PanelGridColor1")),
                          settings.color(QStringLiteral("PanelGridColor2")));
    else
        grid.setRowColors(base, base);
    grid.setFetchSize(m_result.pOraQuery->fetchRows());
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
    DataGrid &grid = dataFace().grid();
    grid.setDataSet(&table);
    if (m_rowView)
        m_rowView->setDataSet(&table);
    grid.setFetchSize(m_result.pOraQuery->fetchRows());
    if (table.fieldCount() > 0)
        grid.fitColumns(FitExtraWidth, DataGrid::MaxFitWidth);
    UpdateFetchButtons();
    for (int i = 0; i < table.fieldCount(); ++i) {
        const Field &field = table.field(i);
        const bool lobLike = isLobLike(m_result, i);
        grid.setEditButton(i, lobLike || (!field.isReadOnly() && FieldWantsEditButton(field)));
        grid.setColumnSortable(i, !lobLike && ColumnCanSort(field.kind()));
    }
    if (m_rowView)
        syncRowViewEditButtons();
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
    if (!m_face)
        return;
    const bool fetchingAll = FrmSQLWindow && FrmSQLWindow->FetchAllRecordsStarted;
    const bool enabled = m_result.CanFetchMore() && !fetchingAll;
    m_face->toolButton(QStringLiteral("tbFetchNextPage"))->setEnabled(enabled);
    m_face->toolButton(QStringLiteral("tbFetchAllRecords"))->setEnabled(enabled);
}

bool TFrmQuerySelectResult::CanEdit() const
{
    // Editing on a session a run is using would break the running statement; the table may also be
    // being filled on the worker then, so it is not looked at.
    return !m_result.sessionBusy() && m_result.SmartQuery.isActive() && !m_readOnlyResult;
}

void TFrmQuerySelectResult::UpdateEditing()
{
    if (!m_face)
        return;
    const DataSet &table = m_result.SmartQuery;
    const bool idle = !m_result.sessionBusy();
    const bool usable = CanEdit();
    const ResultDataFace &face = *m_face;
    face.grid().setEditTriggers(usable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
    face.toolButton(QStringLiteral("tbRefresh"))->setEnabled(idle && !m_readOnlyResult);
    face.toolButton(QStringLiteral("tbInsert"))->setEnabled(usable && !table.isEditing());
    face.toolButton(QStringLiteral("tbDelete"))->setEnabled(usable && !table.isEmpty());
    face.toolButton(QStringLiteral("tbCopyRow"))->setEnabled(usable && !table.isEmpty());
    face.toolButton(QStringLiteral("tbSelectDropdownLists"))->setEnabled(usable);
    face.toolButton(QStringLiteral("tbLinks"))->setEnabled(idle && table.isActive() && !m_readOnlyResult);
    face.toolButton(QStringLiteral("tbPost"))->setEnabled(usable && table.isEditing());
    face.toolButton(QStringLiteral("tbCancel"))->setEnabled(usable && table.isEditing());
    face.toolButton(QStringLiteral("tbPreviousRecord"))->setEnabled(idle && table.isActive());
    face.toolButton(QStringLiteral("tbNextRecord"))->setEnabled(idle && table.isActive());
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
    host->EndFetchAllRecords();
    UpdateFetchButtons();
    ShowTimerAndRows();
}

void TFrmQuerySelectResult::SetRowView(bool on)
{
    if (FTypeQSelResWnd != tqsrSelect && logGridShown())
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
    const ResultDataFace &face = dataFace();
    const GridGrouping &grouping = face.grouping();
    const bool rowView = rowViewShown();
    grouping.groupPanel().setVisible(!rowView && grouping.isGroupingOn());
    grouping.groupedRows().setVisible(!rowView && grouping.isGrouped());
    face.grid().setVisible(!rowView && !grouping.isGrouped());
}

void TFrmQuerySelectResult::showEvent(QShowEvent *event)
{
    // Made here rather than with the form, so that the host's preferences are read by it once.
    if (FTypeQSelResWnd == tqsrSelect)
        dataFace();
    QWidget::showEvent(event);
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
    detachRows();
    if (m_logGrid)
        m_logGrid->setDataSet(nullptr);
    m_result.CloseAll();
}

void TFrmQuerySelectResult::detachRows()
{
    if (m_face)
        m_face->grid().setDataSet(nullptr);
    if (m_rowView)
        m_rowView->setDataSet(nullptr);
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
    DeleteSelectedRows(DBGridSelectResult(), m_result.SmartQuery, !rowViewShown());
}

void TFrmQuerySelectResult::deleteRowsByKey()
{
    if (!m_face->toolButton(QStringLiteral("tbDelete"))->isEnabled()
        || !UserQ(QStringLiteral("Do you really want to delete selected record(s)?")))
        return;
    tbDeleteClick();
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

void TFrmQuerySelectResult::tbCopyRowClick()
{
    if (!m_editing.CheckCommand(true))
        return;
    const FieldValues values = CopyRowValues(DBGridSelectResult(), m_result.SmartQuery);
    DBGridSelectResult().clearSelection();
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
        detachRows();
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
    QMenu &menu = m_face->refreshMenu();
    menu.setObjectName(QStringLiteral("PopupMenuRefresh"));
    QAction *start = menu.addAction(QStringLiteral("Start"));
    start->setObjectName(QStringLiteral("mStartStopAutoRefresh1"));
    start->setIcon(ProgramImages::themeImage(QStringLiteral("media-playback-start")));
    connect(start, &QAction::triggered, this, [this] {
        runGuarded([this] {
            mStartStopAutoRefreshClick();
            return true;
        });
    });
    QAction *config = menu.addAction(QStringLiteral("Config"));
    config->setObjectName(QStringLiteral("mConfigRefresh1"));
    connect(config, &QAction::triggered, this, [this] { TFrmConfigRefreshGridDataSet::Execute(this); });
    menu.addSeparator();
    connect(&menu, &QMenu::aboutToShow, this, &TFrmQuerySelectResult::fillRefreshDelays);
}

void TFrmQuerySelectResult::fillRefreshDelays()
{
    QMenu &menu = m_face->refreshMenu();
    if (!m_delayItems)
        m_delayItems = new QActionGroup(&menu);
    qDeleteAll(m_delayItems->actions());
    QActionGroup *group = m_delayItems;
    const QList<int> delays = RefreshDelayChoices(RefreshDelayList());
    for (const int seconds : delays) {
        QString caption = QString::number(seconds);
        if (group->actions().isEmpty())
            caption += QStringLiteral(" (sec)");
        QAction *item = menu.addAction(caption);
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
    QAction *startStop = PopupMenuRefresh().findChild<QAction *>(QStringLiteral("mStartStopAutoRefresh1"));
    if (QString(startStop->text()).remove(u'&') != QLatin1String("Start")) {
        StopTimerRefreshDS();
        return;
    }
    if (!m_result.SmartQuery.isActive() || !m_result.pOraQuery->isActive())
        ShowError(QStringLiteral("Query wasn't executed."));
    startStop->setText(QStringLiteral("Stop"));
    startStop->setIcon(ProgramImages::themeImage(QStringLiteral("media-playback-stop")));
    toolButton(QStringLiteral("tbRefresh"))->setIcon(ProgramImages::themeImage(QStringLiteral("media-playlist-repeat")));
    m_timerRefresh.start(v_RefreshDelaySec * 1000);
}

void TFrmQuerySelectResult::StopTimerRefreshDS()
{
    m_timerRefresh.stop();
    if (!m_face)
        return; // nothing shows the timer's state
    QAction *startStop = m_face->refreshMenu().findChild<QAction *>(QStringLiteral("mStartStopAutoRefresh1"));
    startStop->setText(QStringLiteral("Start"));
    startStop->setIcon(ProgramImages::themeImage(QStringLiteral("media-playback-start")));
    toolButton(QStringLiteral("tbRefresh"))->setIcon(ProgramImages::themeImage(QStringLiteral("view-refresh")));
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
        DBGridSelectResult().setEditButton(field->index(), true);
    }
}

void TFrmQuerySelectResult::ShowFindColumnWnd()
{
    const DataGrid &grid = DBGridSelectResult();
    const QAbstractItemModel &columns = *grid.model();
    QStringList captions;
    for (int column = 0; column < columns.columnCount(); ++column)
        if (grid.isColumnOffered(column))
            captions.append(columns.headerData(column, Qt::Horizontal).toString());
    if (const std::optional<QString> name = TFrmFindColumn::Execute(captions, this))
        FindColumn(*name);
}

void TFrmQuerySelectResult::FindColumn(const QString &name)
{
    DataGrid &grid = DBGridSelectResult();
    const DataSet *table = grid.dataSet();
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
    } else if (index >= 0 && !grid.isColumnHidden(index)) {
        const int row = std::max(grid.currentIndex().row(), 0);
        grid.setCurrentIndex(grid.model()->index(row, index));
        grid.scrollTo(grid.currentIndex());
        grid.setFocus();
        return;
    }
    SetStatusText(QStringLiteral("Column \"%1\" not found.").arg(name));
}
