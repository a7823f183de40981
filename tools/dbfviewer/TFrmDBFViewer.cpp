#include "tools/dbfviewer/TFrmDBFViewer.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/errors/ExceptionPolicy.h"
#include "core/images/ProgramImages.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/TextEncodingServices.h"
#include "core/services/ValueEditorServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DataSetModel.h"
#include "platform/dbf/DbfTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridGrouping.h"
#include "platform/grid/RecordView.h"
#include "platform/grid/RecordViewModel.h"
#include "sqlwindows/GridRowCommands.h"
#include "sqlwindows/ResultGridMenus.h"
#include "sqlwindows/SecondCellClick.h"
#include "sqlwindows/export/ResultGridExport.h"
#include "tools/dbfviewer/DbfFieldStatus.h"
#include "tools/dbfviewer/TFrmExportToTable.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int ViewerFitExtraWidth = 20;

// Milliseconds of a clock that only goes forward, for the second-click rule.
qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

TFrmDBFViewer::TFrmDBFViewer()
    : TFrmMDIChildWithScript(QStringLiteral("DBF Viewer"), cftNone, true, TWindowSession::Main)
    , DBGridSelectResult(new DataGrid(this))
    , DBVertGridSelectResult(new RecordView(this))
    , tbarSelectButtons(new QToolBar(this))
    , CBOEM(new QCheckBox(QStringLiteral("DOS (OEM)"), this))
    , m_grouping(new GridGrouping(*DBGridSelectResult, this))
    , m_gridMenus(new ResultGridMenus(*DBGridSelectResult, *m_grouping, nullptr, this))
    , m_export(new ResultGridExport(*this, this))
{
    setObjectName(QStringLiteral("FrmDBFViewer"));
    DBGridSelectResult->setObjectName(QStringLiteral("DBGridSelectResult"));
    DBVertGridSelectResult->setObjectName(QStringLiteral("DBVertGridSelectResult"));
    DBVertGridSelectResult->hide();
    DBVertGridSelectResult->setEditable(true);
    tbarSelectButtons->setObjectName(QStringLiteral("tbarSelectButtons"));
    tbarSelectButtons->setIconSize(QSize(16, 16));
    CBOEM->setObjectName(QStringLiteral("CBOEM"));
    createToolbar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbarSelectButtons);
    layout->addWidget(&m_grouping->groupPanel());
    layout->addWidget(DBGridSelectResult, 1);
    layout->addWidget(&m_grouping->groupedRows(), 1);
    layout->addWidget(DBVertGridSelectResult, 1);
    QStatusBar *status = CreateWindowStatusBar();
    StatusPanelFile = AddStatusPanel(*status, 220);
    StatusPanelRows = AddStatusPanel(*status, 120);
    StatusPanelField = AddStatusPanel(*status, 50, 1);
    StatusPanelFile->setObjectName(QStringLiteral("StatusPanelFile"));
    StatusPanelRows->setObjectName(QStringLiteral("StatusPanelRows"));
    StatusPanelField->setObjectName(QStringLiteral("StatusPanelField"));

    m_gridMenus->SetFilterMode(TGridFilterMode::Local);
    connect(m_gridMenus, &ResultGridMenus::gridMenuBuilt, this,
            [this](QMenu &menu) { menu.addMenu(m_export->createExportMenu(this, false)); });
    SmartQuery.setFetchAllOnOpen(true);
    connect(&SmartQuery, &DataSet::stateChanged, this, [this](DataSetState state) {
        const bool editing = state == DataSetState::Edit || state == DataSetState::Insert;
        m_post->setEnabled(editing);
        m_cancel->setEnabled(editing);
        if (state == DataSetState::Inactive)
            SetStatusBarStatus({});
    });
    connect(DBGridSelectResult, &DataGrid::currentColumnChanged, this, &TFrmDBFViewer::showFieldStatus);
    connect(DBVertGridSelectResult->table().selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showFieldStatus(DBVertGridSelectResult->recordModel().fieldOfRow(current.row())); });
    connect(DBGridSelectResult, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        cellClicked(index.column(), DBGridSelectResult->dataModel().recordOfRow(index.row()), monotonicMs());
    });
    connect(&DBVertGridSelectResult->table(), &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        cellClicked(DBVertGridSelectResult->recordModel().fieldOfRow(index.row()), SmartQuery.recNo() - 1, monotonicMs());
    });
    connect(DBGridSelectResult, &DataGrid::editButtonClicked, this, [this](const QModelIndex &index) {
        openFieldEditor(index.column(), DBGridSelectResult->dataModel().recordOfRow(index.row()));
    });
    connect(DBVertGridSelectResult, &RecordView::editButtonClicked, this,
            [this](int field) { openFieldEditor(field, SmartQuery.recNo() - 1); });
}

TFrmDBFViewer::~TFrmDBFViewer()
{
    // The views go before the table they show.
    DBGridSelectResult->setDataSet(nullptr);
    DBVertGridSelectResult->setDataSet(nullptr);
    SmartQuery.close();
}

QAction *TFrmDBFViewer::addTool(const QString &name, const QString &caption, const QString &icon)
{
    QAction *action = tbarSelectButtons->addAction(ProgramImages::themeImage(icon), caption);
    action->setObjectName(name);
    action->setToolTip(caption);
    return action;
}

void TFrmDBFViewer::createToolbar()
{
    const auto guarded = [this](auto work) {
        return [work] {
            runGuarded([&] {
                work();
                return true;
            });
        };
    };
    connect(addTool(QStringLiteral("tbInsert"), QStringLiteral("Insert"), QStringLiteral("list-add")), &QAction::triggered,
            this, guarded([this] { tbInsertClick(); }));
    connect(addTool(QStringLiteral("tbDelete"), QStringLiteral("Delete"), QStringLiteral("list-remove")), &QAction::triggered,
            this, guarded([this] { tbDeleteClick(); }));
    m_post = addTool(QStringLiteral("tbPost"), QStringLiteral("Post"), QStringLiteral("dialog-ok-apply"));
    connect(m_post, &QAction::triggered, this, guarded([this] { tbPostClick(); }));
    m_cancel = addTool(QStringLiteral("tbCancel"), QStringLiteral("Cancel"), QStringLiteral("dialog-cancel"));
    connect(m_cancel, &QAction::triggered, this, guarded([this] { tbCancelClick(); }));
    m_post->setEnabled(false);
    m_cancel->setEnabled(false);
    connect(addTool(QStringLiteral("tbCopyRow"), QStringLiteral("Copy Row"), QStringLiteral("edit-copy")), &QAction::triggered,
            this, guarded([this] { tbCopyRowClick(); }));
    m_transpose = addTool(QStringLiteral("tbTranspose"), QStringLiteral("Row as List"), QStringLiteral("view-list-details"));
    m_transpose->setCheckable(true);
    connect(m_transpose, &QAction::toggled, this, &TFrmDBFViewer::tbTransposeClick);
    tbarSelectButtons->addSeparator();
    connect(addTool(QStringLiteral("tbPreviousRecord"), QStringLiteral("Previous record"), QStringLiteral("go-previous")),
            &QAction::triggered, this, guarded([this] {
                if (SmartQuery.isActive() && !SmartQuery.isEmpty())
                    SmartQuery.prior();
            }));
    connect(addTool(QStringLiteral("tbNextRecord"), QStringLiteral("Next record"), QStringLiteral("go-next")),
            &QAction::triggered, this, guarded([this] {
                if (SmartQuery.isActive() && !SmartQuery.isEmpty())
                    SmartQuery.next();
            }));
    tbarSelectButtons->addSeparator();
    QAction *exportTool = addTool(QStringLiteral("tbExport"), QStringLiteral("Export"), QStringLiteral("document-export"));
    exportTool->setMenu(m_export->createExportMenu(this, true));
    if (auto *button = qobject_cast<QToolButton *>(tbarSelectButtons->widgetForAction(exportTool)))
        button->setPopupMode(QToolButton::InstantPopup);
    tbarSelectButtons->addSeparator();
    tbarSelectButtons->addWidget(CBOEM);
    connect(CBOEM, &QCheckBox::clicked, this, guarded([this] { CBOEMClick(); }));
}

void TFrmDBFViewer::LoadPreferences()
{
    TFrmMDIChildWithScript::LoadPreferences();
    const SettingsStore &settings = Preferences();
    LoadGridPreferences(*DBGridSelectResult, settings);
    LoadVertGridPreferences(DBVertGridSelectResult->table(), settings);
    const QColor base = DBGridSelectResult->palette().color(QPalette::Base);
    if (settings.boolean(QStringLiteral("CBGridRowsColors")))
        DBGridSelectResult->setRowColors(settings.color(QStringLiteral("PanelGridColor1")),
                                         settings.color(QStringLiteral("PanelGridColor2")));
    else
        DBGridSelectResult->setRowColors(base, base);
}

void TFrmDBFViewer::SetStatusBarStatus(const QString &msg)
{
    if (StatusPanelField->text() == msg)
        return;
    TFrmMDIChildWithScript::SetStatusBarStatus(msg);
    StatusPanelField->setText(msg);
}

void TFrmDBFViewer::LoadFromFile(const QString &FileName)
{
    DBGridSelectResult->setDataSet(nullptr);
    DBVertGridSelectResult->setDataSet(nullptr);
    SmartQuery.close();
    SmartQuery.clearFields();
    SmartQuery.setDataDriver(nullptr);
    m_dbf = std::make_unique<DbfTable>(FileName, TextEncoding::get().LegacyCodePage());
    m_dbf->setOem(CBOEM->isChecked());
    // The window's own writes are no change by another program.
    for (const auto signal : {&DataSet::rowChanged, &DataSet::rowRemoved})
        connect(m_dbf.get(), signal, this, [this] { FileInfo().FalseChanged(); });
    connect(m_dbf.get(), &DataSet::rowsInserted, this, [this] { FileInfo().FalseChanged(); });
    SmartQuery.setDataDriver(DbfTableDriver(*m_dbf));
    FileInfo().SetFileName(FileName);
    SetPanelCaption(FileName, true);
    show();
    SetNeedSave(false);
    // A file that cannot be opened leaves the window empty; the error has been shown.
    if (!runGuarded([this] {
            openRows();
            return true;
        }))
        return;
    DBGridSelectResult->fitColumns(ViewerFitExtraWidth, DataGrid::MaxFitWidth);
}

void TFrmDBFViewer::openRows()
{
    TMemTableEhHelper::OpenSafe(SmartQuery);
    SmartQueryAfterOpen();
}

void TFrmDBFViewer::SmartQueryAfterOpen()
{
    SmartQuery.fieldByName(DbfTable::recordFieldName()).setInternal();
    DBGridSelectResult->setDataSet(&SmartQuery);
    DBVertGridSelectResult->setDataSet(&SmartQuery);
    CBOEM->setChecked(m_dbf->isOem());
    CBOEM->setEnabled(!m_dbf->fileNamesCodePage());
    StatusPanelFile->setText(QFileInfo(m_dbf->fileName()).fileName());
    QString rows = QStringLiteral("%1 row(s)").arg(m_dbf->recordCount());
    if (m_dbf->deletedCount() > 0)
        rows += QStringLiteral(", %1 deleted").arg(m_dbf->deletedCount());
    if (m_dbf->unreadableCount() > 0)
        rows += QStringLiteral(", %1 value(s) not readable, shown as NULL").arg(m_dbf->unreadableCount());
    StatusPanelRows->setText(rows);
    updateEditButtons();
}

void TFrmDBFViewer::updateEditButtons()
{
    QSet<int> fields;
    for (int i = 0; i < SmartQuery.fieldCount(); ++i) {
        const bool button = FieldWantsEditButton(SmartQuery.field(i));
        DBGridSelectResult->setEditButton(i, button);
        if (button)
            fields.insert(i);
    }
    DBVertGridSelectResult->setEditButtonFields(fields);
}

void TFrmDBFViewer::showFieldStatus(int field)
{
    if (!m_dbf || !m_dbf->isActive() || field < 0 || field >= SmartQuery.fieldCount()) {
        SetStatusBarStatus({});
        return;
    }
    const Field &shown = SmartQuery.field(field);
    SetStatusBarStatus(DbfFieldStatusText(m_dbf->dbfField(shown.name()), shown.def().required));
}

void TFrmDBFViewer::cellClicked(int field, int record, qint64 atMs)
{
    if (field < 0 || record < 0 || !SecondCellClick::instance().take(field, record, atMs))
        return;
    if (!DBGridSelectResult->hasEditButton(field) && !FieldOpensOnSecondClick(SmartQuery.field(field)))
        return;
    openFieldEditor(field, record);
}

void TFrmDBFViewer::openFieldEditor(int field, int record)
{
    if (record < 0 || !SmartQuery.isActive())
        return;
    runGuarded([&] {
        if (!SmartQuery.isEditing() || SmartQuery.recNo() != record + 1)
            SmartQuery.setRecNo(record + 1);
        ShowValueEditorForField(SmartQuery.field(field));
        return true;
    });
}

bool TFrmDBFViewer::rowAsList() const
{
    return m_transpose->isChecked();
}

void TFrmDBFViewer::tbInsertClick()
{
    if (SmartQuery.isActive())
        SmartQuery.insert();
}

void TFrmDBFViewer::tbDeleteClick()
{
    if (SmartQuery.isActive() && !SmartQuery.isEmpty())
        DeleteSelectedRows(*DBGridSelectResult, SmartQuery, !rowAsList());
}

void TFrmDBFViewer::tbPostClick()
{
    if (SmartQuery.isActive())
        TMemTableEhHelper::PostIfEdit(SmartQuery);
}

void TFrmDBFViewer::tbCancelClick()
{
    if (SmartQuery.isActive())
        TMemTableEhHelper::CancelIfEdit(SmartQuery);
}

void TFrmDBFViewer::tbCopyRowClick()
{
    if (!SmartQuery.isActive() || SmartQuery.isEmpty() || rowAsList())
        return;
    const FieldValues values = CopyRowValues(*DBGridSelectResult, SmartQuery);
    DBGridSelectResult->clearSelection();
    SmartQuery.insert();
    for (const auto &[name, value] : values) {
        Field *target = SmartQuery.findField(name);
        if (target && !value.isNull() && !target->isReadOnly())
            target->setValue(value);
    }
}

void TFrmDBFViewer::tbTransposeClick(bool asList)
{
    DBVertGridSelectResult->setVisible(asList);
    DBGridSelectResult->setVisible(!asList);
    if (asList)
        DBVertGridSelectResult->table().resizeColumnToContents(0);
}

void TFrmDBFViewer::CBOEMClick()
{
    if (!m_dbf)
        return;
    m_dbf->setOem(CBOEM->isChecked());
    // The rows read so far were decoded in the other page.
    TMemTableEhHelper::PostIfEdit(SmartQuery);
    DBGridSelectResult->setDataSet(nullptr);
    DBVertGridSelectResult->setDataSet(nullptr);
    SmartQuery.close();
    openRows();
}

bool TFrmDBFViewer::completeExport(GridExportOptions &options)
{
    if (!isSqlExportType(options.kind))
        return true;
    TFrmExportToTable dialog(this);
    const bool keyed = isKeyedSqlExportType(options.kind);
    dialog.VisibleKeyFields(keyed, DBGridSelectResult);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options.tableName = dialog.TableName;
    QStringList keys;
    for (const QString &key : std::as_const(dialog.KeyFields))
        if (SmartQuery.findField(key))
            keys.append(key);
    options.uniqueColumns = keyed ? keys.join(QStringLiteral(", ")) : QString();
    return true;
}
