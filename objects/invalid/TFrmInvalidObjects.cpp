#include "objects/invalid/TFrmInvalidObjects.h"

#include "core/errors/SilentAbort.h"
#include "core/images/ProgramImages.h"
#include "core/mail/SendEMail.h"
#include "core/messages/Messages.h"
#include "core/objects/ObjectKinds.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "objects/browser/TFrmObjects.h"
#include "objects/invalid/InvalidObjectsList.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/DictionaryRows.h"
#include "objects/operations/ObjectChanges.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataGridDelegate.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mdichild/ObjectErrorsTable.h"
#include "shell/mdichild/SessionBusy.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProgressBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kNotConnected = QStringLiteral("You haven't connected to database");
const QString kListEmpty = QStringLiteral("Grid with invalid objects is empty");

bool mainSessionConnected()
{
    return DM && DM->OraSessionMain.isConnected();
}

// The list's cells: the picture column as its image, the state column as its colour, and the row
// of an object being compiled in silver.
class InvalidObjectsDelegate : public DataGridDelegate
{
public:
    InvalidObjectsDelegate(DataGrid &grid, const MemTable &table)
        : DataGridDelegate(grid)
        , m_image(table.fieldByName(QStringLiteral("Img")).index())
        , m_state(table.fieldByName(QStringLiteral("State")).index())
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        DataGridDelegate::initStyleOption(option, index);
        const int image = index.siblingAtColumn(m_image).data(Qt::EditRole).toInt();
        if (image == kCompilingImage)
            option->backgroundBrush = QColor(192, 192, 192);
        if (index.column() == m_image) {
            option->text.clear();
            option->icon = ProgramImages::objectImage(image);
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationAlignment = Qt::AlignCenter;
        } else if (index.column() == m_state) {
            const int state = index.data(Qt::EditRole).toInt();
            option->text.clear();
            option->backgroundBrush = state == iosInvalid ? QColor(Qt::red) : state == iosCompiled ? QColor(Qt::green)
                                                                                                    : QColor(Qt::white);
        }
    }

private:
    int m_image;
    int m_state;
};

} // namespace

TFrmInvalidObjects::TFrmInvalidObjects()
    : TFrmMDIChild(QStringLiteral("Invalid Objects"), cftInSecondThread)
    , CBUsersList(new QComboBox(this))
    , CBWithDebug(new QCheckBox(QStringLiteral("with Debug"), this))
    , DBGridInvObj(new DataGrid(this))
    , DBGrid_InvObjErr(new DataGrid(this))
    , ProgressBarInvObj(new QProgressBar(this))
    , PMInvalidObjects(new QMenu(this))
    , SplitterInvObjErr(new QSplitter(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("FrmInvalidObjects"));
    sWindowCaptionFull = QStringLiteral("Invalid Objects - ");
    sWindowCaptionShort = QStringLiteral("Inv Obj - ");
    SetPanelCaption(QString(), false);
    CreateInvalidObjectsTable(MT_InvObj);
    CreateObjectErrorsTable(MT_InvObjErr);

    auto *panel = new QWidget(this);
    auto *top = new QHBoxLayout(panel);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(new QLabel(QStringLiteral("Owner:"), panel));
    CBUsersList->setObjectName(QStringLiteral("CBUsersList"));
    CBUsersList->setMaxVisibleItems(25);
    CBUsersList->setMinimumWidth(180);
    top->addWidget(CBUsersList);
    createToolBar(*panel);
    top->addWidget(CBWithDebug);
    top->addStretch(1);
    CBWithDebug->setObjectName(QStringLiteral("CBWithDebug"));

    createGrids();
    createMenus();
    ProgressBarInvObj->setObjectName(QStringLiteral("ProgressBarInvObj"));
    ProgressBarInvObj->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(SplitterInvObjErr, 1);
    layout->addWidget(ProgressBarInvObj);

    SetCanExecute(true);
    HidesInvObjErrGrid();
    UpdateUsersListCB();
    connect(&m_recompile, &QFutureWatcherBase::finished, this, [this] { recompileFinished(m_recompile.result()); });
}

TFrmInvalidObjects::~TFrmInvalidObjects()
{
    // The worker compiles on this window's session and reports to its rows: it ends first.
    m_stop = true;
    m_recompile.disconnect(this);
    m_recompile.waitForFinished();
}

void TFrmInvalidObjects::createToolBar(QWidget &panel)
{
    auto *toolbar = new QToolBar(&panel);
    toolbar->setObjectName(QStringLiteral("ToolBarInvObj"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [toolbar](const char *name, const QString &caption) {
        QAction *action = toolbar->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    tbRefresh = add("tbRefresh", QStringLiteral("Refresh (F5)"));
    tbOpenObject = add("tbOpenObject", QStringLiteral("Open Object"));
    tbCompileSelected = add("tbCompileSelected", QStringLiteral("Compile Selected"));
    tbCompileAll = add("tbCompileAll", QStringLiteral("Compile All"));
    connect(tbRefresh, &QAction::triggered, this, &TFrmInvalidObjects::tbRefreshClick);
    connect(tbOpenObject, &QAction::triggered, this, [this] {
        if (!MT_InvObj.isEmpty())
            OpenInvObj1Click();
    });
    connect(tbCompileSelected, &QAction::triggered, this, [this] { CreateRecompileTread(true); });
    connect(tbCompileAll, &QAction::triggered, this, [this] { CreateRecompileTread(false); });
    panel.layout()->addWidget(toolbar);
}

void TFrmInvalidObjects::createGrids()
{
    const auto label = [](MemTable &table, const char *field, const QString &title, bool visible) {
        Field &column = table.fieldByName(QString::fromLatin1(field));
        column.setDisplayLabel(title);
        column.setVisible(visible);
        column.setReadOnly(true);
    };
    label(MT_InvObj, "OWNER", QStringLiteral("Owner"), false);
    label(MT_InvObj, "Img", QStringLiteral(" "), true);
    label(MT_InvObj, "State", QStringLiteral(" "), false);
    label(MT_InvObj, "OBJECT_NAME", QStringLiteral("Object name"), false);
    label(MT_InvObj, "FullObjName", QStringLiteral("Name"), true);
    label(MT_InvObj, "OBJECT_TYPE", QStringLiteral("Type"), true);
    label(MT_InvObj, "LAST_DDL_TIME", QStringLiteral("Compiled"), true);
    label(MT_InvObjErr, "ATTRIBUTE", QStringLiteral("Attribute"), true);
    label(MT_InvObjErr, "LINE", QStringLiteral("Line"), true);
    label(MT_InvObjErr, "POSITION", QStringLiteral("Position"), true);
    label(MT_InvObjErr, "TEXT", QStringLiteral("Text"), true);

    DBGridInvObj->setObjectName(QStringLiteral("DBGridInvObj"));
    DBGridInvObj->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridInvObj->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridInvObj->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridInvObj->setFilterRowVisible(true);
    DBGridInvObj->setDataSet(&MT_InvObj);
    DBGridInvObj->setItemDelegate(new InvalidObjectsDelegate(*DBGridInvObj, MT_InvObj));
    DBGridInvObj->setColumnSortable(MT_InvObj.fieldByName(QStringLiteral("Img")).index(), false);
    // Shown as picture, state, name, type, compile time; the owner and the bare name stay hidden.
    const std::pair<const char *, int> columns[] = {
        {"Img", 26}, {"State", 20}, {"FullObjName", 331}, {"OBJECT_TYPE", 148}, {"LAST_DDL_TIME", 170}};
    QHeaderView &header = *DBGridInvObj->horizontalHeader();
    for (int visual = 0; visual < int(std::size(columns)); ++visual) {
        const int column = MT_InvObj.fieldByName(QString::fromLatin1(columns[visual].first)).index();
        header.moveSection(header.visualIndex(column), visual);
        DBGridInvObj->setColumnWidth(column, columns[visual].second);
    }
    DBGridInvObj->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridInvObj->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmInvalidObjects::currentRowChanged);
    connect(DBGridInvObj->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFrmInvalidObjects::currentRowChanged);
    connect(DBGridInvObj, &QAbstractItemView::clicked, this, [this] {
        const int record = currentRecord();
        if (DBGrid_InvObjErr->isHidden() && record >= 0 && text(record, "State").toInt() != iosCompiled) {
            ShowInvObjErrGrid();
            GetErrorForInvObj();
        }
    });
    connect(DBGridInvObj, &QAbstractItemView::doubleClicked, this, [this] {
        if (!MT_InvObj.isEmpty())
            OpenInvObj1Click();
    });

    DBGrid_InvObjErr->setObjectName(QStringLiteral("DBGrid_InvObjErr"));
    DBGrid_InvObjErr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_InvObjErr->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_InvObjErr->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid_InvObjErr->setDataSet(&MT_InvObjErr);
    const std::pair<const char *, int> errorWidths[] = {{"ATTRIBUTE", 56}, {"LINE", 43}, {"POSITION", 56}, {"TEXT", 435}};
    for (const auto &[field, width] : errorWidths)
        DBGrid_InvObjErr->setColumnWidth(MT_InvObjErr.fieldByName(QString::fromLatin1(field)).index(), width);
    DBGrid_InvObjErr->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid_InvObjErr, &QAbstractItemView::doubleClicked, this, &TFrmInvalidObjects::GotoErrorLine1Click);

    SplitterInvObjErr->setObjectName(QStringLiteral("SplitterInvObjErr"));
    SplitterInvObjErr->addWidget(DBGridInvObj);
    SplitterInvObjErr->addWidget(DBGrid_InvObjErr);
    SplitterInvObjErr->setStretchFactor(0, 3);
    SplitterInvObjErr->setStretchFactor(1, 1);
}

void TFrmInvalidObjects::createMenus()
{
    PMInvalidObjects->setObjectName(QStringLiteral("PMInvalidObjects"));
    const auto add = [this](QMenu *menu, const QString &caption, int image, auto handler) {
        QAction *action = menu->addAction(caption);
        if (image >= 0)
            action->setIcon(ProgramImages::objectImage(image));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction *open = add(PMInvalidObjects, QStringLiteral("Open"), 128, [this] { OpenInvObj1Click(); });
    QAction *recompile = add(PMInvalidObjects, QStringLiteral("Recompile"), kCompilingImage, [this] { tbCompileSelected->trigger(); });
    PMInvalidObjects->addSeparator();
    QAction *drop = add(PMInvalidObjects, QStringLiteral("Drop"), 186, [this] { LocalDropObjs(false); });
    QAction *purge = add(PMInvalidObjects, QStringLiteral("Drop with purge"), 187, [this] { LocalDropObjs(true); });
    connect(PMInvalidObjects, &QMenu::aboutToShow, this, [this, open, recompile, drop, purge] {
        const bool rows = !MT_InvObj.isEmpty();
        for (QAction *action : {open, recompile, drop})
            action->setVisible(rows);
        const int record = currentRecord();
        purge->setVisible(record >= 0 && CheckMenuItem_DropWithPurge(GetObjectTypeFromText(text(record, "OBJECT_TYPE"))));
    });
    connect(DBGridInvObj, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PMInvalidObjects->popup(DBGridInvObj->viewport()->mapToGlobal(at)); });

    auto *errors = new QMenu(this);
    errors->setObjectName(QStringLiteral("PMInvObjErr"));
    add(errors, QStringLiteral("Copy All"), -1, [this] {
        DBGrid_InvObjErr->selectAll();
        DBGrid_InvObjErr->copy();
    });
    add(errors, QStringLiteral("Copy Selected"), -1, [this] { DBGrid_InvObjErr->copy(); });
    add(errors, QStringLiteral("E-Mail"), -1, [this] { EMail1Click(); });
    errors->addSeparator();
    add(errors, QStringLiteral("Go to Error Line"), -1, [this] { GotoErrorLine1Click(); });
    connect(DBGrid_InvObjErr, &QWidget::customContextMenuRequested, this,
            [this, errors](const QPoint &at) { errors->popup(DBGrid_InvObjErr->viewport()->mapToGlobal(at)); });
}

void TFrmInvalidObjects::LoadPreferences()
{
    TFrmMDIChild::LoadPreferences();
    for (DataGrid *grid : {DBGridInvObj, DBGrid_InvObjErr})
        LoadGridPreferences(*grid, Preferences());
}

void TFrmInvalidObjects::keyPressEvent(QKeyEvent *event)
{
    TFrmMDIChild::keyPressEvent(event);
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier)
        tbRefresh->trigger();
}

void TFrmInvalidObjects::UpdateUsersListCB()
{
    CBUsersList->clear();
    CBUsersList->addItems({kCurrentUserItem, kAllUsersItem});
    if (mainSessionConnected() && DM_SPR)
        CBUsersList->addItems(DM_SPR->UsersList);
    const int browserOwner = FrmObjects ? CBUsersList->findText(FrmObjects->CBUsersList->currentText()) : -1;
    CBUsersList->setCurrentIndex(std::max(browserOwner, 0));
}

void TFrmInvalidObjects::ExecuteSQL()
{
    if (CreateRecompileTread(false))
        SessionRestore::get().SaveBackupWindowsForRestoreBeforeExecute();
}

void TFrmInvalidObjects::BreakSQL()
{
    m_stop = true;
    TFrmMDIChild::BreakSQL();
}

void TFrmInvalidObjects::PrintPage()
{
    if (!DM_Dlg)
        return;
    DM_Dlg->PrintDBGridEh1.setGrid(DBGridInvObj);
    DM_Dlg->PrintDBGridEh1.print(DM_Dlg->printer());
}

int TFrmInvalidObjects::currentRecord() const
{
    return DBGridInvObj->currentRecord();
}

QList<int> TFrmInvalidObjects::chosenRecords() const
{
    return DBGridInvObj->chosenRecords();
}

QString TFrmInvalidObjects::text(int record, const char *field) const
{
    return MT_InvObj.valueAt(record, MT_InvObj.fieldByName(QString::fromLatin1(field)).index()).toString();
}

void TFrmInvalidObjects::tbRefreshClick()
{
    HidesInvObjErrGrid();
    MT_InvObj.emptyTable();
    MT_InvObjErr.emptyTable();
    SetPanelCaption(QString(), false);
    if (!mainSessionConnected()) {
        ShowErrorMsg(kNotConnected);
        return;
    }
    try {
        waitForBackgroundConnect();
    } catch (const SilentAbort &) {
        return;
    }
    const InvalidObjectsQuery query = InvalidObjectsQueryFor(CBUsersList->currentText(), DM->User);
    DictionaryRows rows;
    // A large dictionary reads for long: on a worker, with Break.
    try {
        OracleSession &session = DM->OraSessionMain;
        RunWithBreak(session, windowTitle(), QStringLiteral("Reading the invalid objects..."),
                     [&] { rows = ReadRows(session, query.sql, query.names, query.values); });
    } catch (const SilentAbort &) {
        return; // the session was busy, and that was said
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
        return;
    }
    {
        const QSignalBlocker quiet(DBGridInvObj->selectionModel());
        for (qsizetype row = 0; row < rows.rows.size(); ++row) {
            const QString owner = rows.text(row, QStringLiteral("OWNER"));
            const QString name = rows.text(row, QStringLiteral("OBJECT_NAME"));
            const QString type = rows.text(row, QStringLiteral("OBJECT_TYPE"));
            MT_InvObj.appendRow(QVariantList{owner, name, type, rows.value(row, QStringLiteral("LAST_DDL_TIME")),
                                             QString(owner + u'.' + name), int(iosInvalid),
                                             GetObjectDefImageIndex(GetObjectTypeFromText(type), oswjInvalid)});
        }
    }
    if (!MT_InvObj.isEmpty())
        DBGridInvObj->setCurrentIndex(DBGridInvObj->model()->index(0, MT_InvObj.fieldByName(QStringLiteral("FullObjName")).index()));
    SetPanelCaption(QString::number(MT_InvObj.recordCount()), false);
}

void TFrmInvalidObjects::currentRowChanged()
{
    if (DBGridInvObj->selectionModel()->selectedRows().size() >= 2) {
        HidesInvObjErrGrid();
        return;
    }
    if (currentRecord() < 0)
        return;
    ShowInvObjErrGrid();
    GetErrorForInvObj();
}

void TFrmInvalidObjects::ShowInvObjErrGrid()
{
    DBGrid_InvObjErr->show();
}

void TFrmInvalidObjects::HidesInvObjErrGrid()
{
    DBGrid_InvObjErr->hide();
}

void TFrmInvalidObjects::GetErrorForInvObj()
{
    const int record = currentRecord();
    if (record < 0 || !DM)
        return;
    const WaitCursor wait;
    try {
        // While the worker compiles on the window session, errors are read on the main session.
        GetErrors(MT_InvObjErr, QString(), text(record, "OBJECT_TYPE"), text(record, "OWNER"),
                  text(record, "OBJECT_NAME"), m_recompiling ? &DM->OraSessionMain : OraSession1);
    } catch (const SilentAbort &) {
        // The failure was shown.
    }
}

bool TFrmInvalidObjects::CreateRecompileTread(bool OnlySelected)
{
    if (MT_InvObj.isEmpty()) {
        ShowErrorMsg(kListEmpty);
        return false;
    }
    if (!mainSessionConnected()) {
        ShowErrorMsg(kNotConnected);
        return false;
    }
    if (!CanExecute() || m_recompiling) {
        ShowErrorMsg(QStringLiteral("Recompile already executing."));
        return false;
    }
    try {
        waitForBackgroundConnect();
    } catch (const SilentAbort &) {
        return false;
    }
    AbortWhenSessionBusy(OraSession1);
    SetCanExecute(false);
    SetCanBreak(true);
    CBWithDebug->setEnabled(false);
    HidesInvObjErrGrid();

    QList<int> records;
    if (OnlySelected) {
        records = chosenRecords();
    } else {
        for (int record = 0; record < MT_InvObj.recordCount(); ++record)
            records.append(record);
    }
    m_items.clear();
    for (const int record : records)
        m_items.append({text(record, "OBJECT_TYPE"), text(record, "OWNER"), text(record, "OBJECT_NAME"),
                        text(record, "State").toInt(), text(record, "Img").toInt()});

    m_stop = false;
    m_recompiling = true;
    m_compiledCount = 0;
    ProgressBarInvObj->setRange(0, int(m_items.size()));
    ProgressBarInvObj->setValue(0);
    ProgressBarInvObj->show();
    const int total = int(m_items.size());
    auto recompiler = std::make_shared<InvalidObjectsRecompiler>(*OraSession1, m_items, CBWithDebug->isChecked());
    InvalidObjectsRecompiler::Events events;
    events.compiling = [this](int index) {
        QMetaObject::invokeMethod(this, [this, index] {
            const RecompileItem &item = m_items.at(index);
            setRowValues(item, item.state, kCompilingImage);
        }, Qt::QueuedConnection);
    };
    events.done = [this, total](int index, bool compiled) {
        QMetaObject::invokeMethod(this, [this, index, compiled, total] {
            const RecompileItem &item = m_items.at(index);
            if (compiled) {
                ++m_compiledCount;
                setRowValues(item, iosCompiled, GetObjectDefImageIndex(GetObjectTypeFromText(item.type), oswjNormal));
                if (item.state != iosCompiled)
                    ObjectBrowser::get().RefreshObjectState(GetObjectTypeFromText(item.type), item.owner, item.name, false);
            } else {
                setRowValues(item, item.state, item.image);
            }
            recompileStep(index, total);
        }, Qt::QueuedConnection);
    };
    // The watcher reports after the row events the worker posted before it ended.
    // The session is this window's until the last compile has ended: other windows answer at once.
    auto running = std::make_shared<SessionRunScope>(OraSession1, windowTitle());
    m_recompile.setFuture(runOnWorker([recompiler, events, running, this] { return recompiler->run(m_stop, events); }));
    return true;
}

std::optional<int> TFrmInvalidObjects::recordOf(const RecompileItem &item) const
{
    for (int record = 0; record < MT_InvObj.recordCount(); ++record) {
        if (text(record, "OBJECT_TYPE") == item.type && text(record, "OWNER") == item.owner
            && text(record, "OBJECT_NAME") == item.name)
            return record;
    }
    return std::nullopt;
}

void TFrmInvalidObjects::setRowValues(const RecompileItem &item, int state, int image)
{
    const std::optional<int> record = recordOf(item);
    if (!record)
        return;
    const int current = MT_InvObj.recNo();
    const QSignalBlocker quiet(DBGridInvObj->selectionModel());
    MT_InvObj.setRecNo(*record + 1);
    MT_InvObj.edit();
    MT_InvObj.fieldByName(QStringLiteral("State")).setValue(state);
    MT_InvObj.fieldByName(QStringLiteral("Img")).setValue(image);
    MT_InvObj.post();
    if (current > 0)
        MT_InvObj.setRecNo(current);
}

void TFrmInvalidObjects::recompileStep(int index, int total)
{
    ProgressBarInvObj->setValue(ProgressBarInvObj->value() + 1);
    QString caption = QString::number(index + 1) + QStringLiteral(" / ") + QString::number(total);
    if (total != MT_InvObj.recordCount())
        caption += QStringLiteral(" / ") + QString::number(MT_InvObj.recordCount());
    SetPanelCaption(caption, false);
}

void TFrmInvalidObjects::recompileFinished(const QString &err)
{
    m_recompiling = false;
    SetCanExecute(true);
    SetCanBreak(false);
    CBWithDebug->setEnabled(true);
    ProgressBarInvObj->hide();
    // Each row shows its outcome by its state and picture; the caption sums them up, and the
    // current row's errors come back as they now stand.
    SetPanelCaption(QStringLiteral("%1 of %2 compiled").arg(m_compiledCount).arg(m_items.size()), false);
    currentRowChanged();
    if (!err.isEmpty())
        ShowErrorMsg(err);
}

void TFrmInvalidObjects::OpenInvObj1Click()
{
    if (!mainSessionConnected()) {
        ShowErrorMsg(kNotConnected);
        return;
    }
    for (const int record : chosenRecords())
        ObjectOps::get().GlobOpenObjectEditor(GetObjectTypeFromText(text(record, "OBJECT_TYPE")), text(record, "OWNER"),
                                              text(record, "OBJECT_NAME"), QString(), QString(), false);
}

void TFrmInvalidObjects::LocalDropObjs(bool WithPurge)
{
    if (!mainSessionConnected()) {
        ShowErrorMsg(kNotConnected);
        return;
    }
    if (!CheckDropObjPermission() || currentRecord() < 0)
        return;
    const QString purge = WithPurge ? QStringLiteral(" with purge") : QString();
    const auto describe = [this](int record) -> QString {
        const QString owner = text(record, "OWNER");
        return text(record, "OBJECT_TYPE").toLower() + u' ' + (owner.isEmpty() ? QString() : owner + u'.')
            + text(record, "OBJECT_NAME");
    };
    const QModelIndexList selected = DBGridInvObj->selectionModel()->selectedRows();
    const QList<int> records = chosenRecords();
    QString question;
    if (!selected.isEmpty()) {
        question = QStringLiteral("Drop next objects") + purge + u'?';
        for (const int record : records)
            question += QStringLiteral("\r\n") + describe(record);
    } else {
        question = QStringLiteral("Drop ") + describe(records.first()) + purge + u'?';
    }
    if (!UserQ(question))
        return;
    QList<TObjectTypeWj> droppedTypes;
    for (const int record : records) {
        const TObjectTypeWj type = GetObjectTypeFromText(text(record, "OBJECT_TYPE"));
        try {
            if (DropObject(type, text(record, "OWNER"), text(record, "OBJECT_NAME"), QString(), WithPurge)
                && !droppedTypes.contains(type))
                droppedTypes.append(type);
        } catch (const SilentAbort &) {
            break;
        }
    }
    if (droppedTypes.isEmpty())
        return;
    if (!selected.isEmpty()) {
        tbRefresh->trigger();
    } else {
        MT_InvObj.setRecNo(records.first() + 1);
        MT_InvObj.deleteRecord();
    }
    for (const TObjectTypeWj type : droppedTypes)
        ObjectBrowser::get().RefreshObjectType(type);
}

bool TFrmInvalidObjects::checkListAndErrors(bool needErrors)
{
    if (MT_InvObj.isEmpty()) {
        ShowErrorMsg(kListEmpty);
        return false;
    }
    if (needErrors && MT_InvObjErr.isEmpty()) {
        ShowErrorMsg(QStringLiteral("Grid with errors is empty"));
        return false;
    }
    return true;
}

void TFrmInvalidObjects::EMail1Click()
{
    const int record = currentRecord();
    if (!checkListAndErrors(true) || record < 0)
        return;
    SendEMail(InvalidObjectErrorsMail(text(record, "OBJECT_TYPE"), text(record, "OWNER"), text(record, "OBJECT_NAME"),
                                      MT_InvObjErr, Preferences().text(QStringLiteral("ProductWebAddress"))));
}

void TFrmInvalidObjects::GotoErrorLine1Click()
{
    const int record = currentRecord();
    if (!checkListAndErrors(true) || record < 0)
        return;
    const QModelIndex current = DBGrid_InvObjErr->currentIndex();
    const int errorRow = current.isValid() ? DBGrid_InvObjErr->dataModel().recordOfRow(current.row()) : 0;
    const int line = MT_InvObjErr.valueAt(errorRow, MT_InvObjErr.fieldByName(QStringLiteral("LINE")).index()).toInt();
    ObjectOps::get().OpenScriptEditor(GetObjectTypeFromText(text(record, "OBJECT_TYPE")), text(record, "OWNER"),
                                      text(record, "OBJECT_NAME"), QString(), QString(), false, false, line, false);
}

TFrmInvalidObjects *ShowInvalidObjects()
{
    auto *window = new TFrmInvalidObjects;
    window->ShowInMainWindow();
    // Behind a run on the main session the list is read when the run has ended.
    SessionRuns::instance().whenFree(&DM->OraSessionMain, window, [window] { window->tbRefreshClick(); });
    return window;
}
