#include "tools/sessions/TFrmSessions.h"

#include "core/controls/GridColumnLayout.h"
#include "core/controls/GridHelpers.h"
#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FieldValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridGrouping.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/mdichild/SessionBusy.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "sqlwindows/columns/TFrmFindColumn.h"
#include "sqlwindows/columns/TFrmVisibleColumns.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <utility>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kCollapsedPanel = 26;
constexpr int kDetailSettleMs = 150;
// The widest a detail column opens, so that one long SQL text leaves the others in view.
constexpr int kDetailColumnMaxWidth = 900;
const QString kSessionsSection = QStringLiteral("FrmSessions");
const QString kSessionsGridSection = QStringLiteral("FrmSessions.DBGridSesseions");
const QString kSessionBusy = QStringLiteral("Session is busy");

QStringList sessionFieldNames(const DataSet &table)
{
    QStringList names;
    for (int field = 0; field < table.fieldCount(); ++field)
        names.append(table.field(field).name());
    return names;
}

} // namespace

TFrmSessions::TFrmSessions()
    : TFrmMDIChild(QStringLiteral("Sessions"), cftInSecondThread)
    , DBGridSesseions(new DataGrid(this))
    , PCSessionInfo(new QTabWidget(this))
    , SplitterSessions(new QSplitter(Qt::Vertical, this))
    , SESessionsSec(new QSpinBox(this))
    , CBSessionsRefresh(new QCheckBox(QStringLiteral("Refresh"), this))
    , PM_Sessions(new QMenu(this))
    , PMGroupBy(new QMenu(this))
{
    setObjectName(QStringLiteral("FrmSessions"));
    OraQuery1.setFieldTextForm({false, false, true});

    DBGridSesseions->setObjectName(QStringLiteral("DBGridSesseions"));
    DBGridSesseions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridSesseions->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridSesseions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridSesseions->setFilterRowVisible(true);
    DBGridSesseions->setDataSet(&MT_Sessions);
    DBGridSesseions->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grouping = new GridGrouping(*DBGridSesseions, this);

    auto *list = new QWidget(this);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(&m_grouping->groupPanel());
    listLayout->addWidget(DBGridSesseions, 1);
    listLayout->addWidget(&m_grouping->groupedRows(), 1);
    const auto showGrouping = [this] {
        m_grouping->groupPanel().setVisible(m_grouping->isGroupingOn());
        m_grouping->groupedRows().setVisible(m_grouping->isGrouped());
        DBGridSesseions->setVisible(!m_grouping->isGrouped());
    };
    connect(m_grouping, &GridGrouping::changed, this, showGrouping);
    showGrouping();

    createDetailPanel();
    SplitterSessions->setObjectName(QStringLiteral("SplitterSessions"));
    SplitterSessions->setChildrenCollapsible(false);
    SplitterSessions->addWidget(list);
    SplitterSessions->addWidget(PCSessionInfo);
    SplitterSessions->setStretchFactor(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createToolBar());
    layout->addWidget(SplitterSessions, 1);
    m_status = AddStatusPanel(*CreateWindowStatusBar(), 200, 1);
    createMenus();

    m_detailDelay.setSingleShot(true);
    m_detailDelay.setInterval(kDetailSettleMs);
    connect(&m_detailDelay, &QTimer::timeout, this, &TFrmSessions::loadDetail);
    connect(DBGridSesseions, &DataGrid::currentRecordChanged, this, &TFrmSessions::currentRowMoved);
    // A title click re-sorts first; the row then current gets its details.
    connect(DBGridSesseions->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmSessions::currentRowMoved,
            Qt::QueuedConnection);
    connect(&TimerRefresh, &QTimer::timeout, this, [this] { requestRefresh(Request::Tick); });
    SessionRuns::instance().onRunEnded(this, [this](const OracleSession *session) { runEnded(session); });

    loadStoredProperties();
    layOutPanel();
    LoadPreferences();
}

TFrmSessions::~TFrmSessions()
{
    saveStoredProperties();
}

QWidget *TFrmSessions::createToolBar()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    auto *toolbar = new QToolBar(panel);
    toolbar->setObjectName(QStringLiteral("ToolBarSessions"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [this, toolbar](const char *name, const QString &caption, const QString &hint, auto handler) {
        QAction *action = toolbar->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    tbRefresh = add("tbRefresh", QStringLiteral("Refresh"), QStringLiteral("Refresh (F5)"),
                    [this] { requestRefresh(Request::User); });
    tbKill = add("tbKill", QStringLiteral("Kill"), QStringLiteral("Kill Sessions"), &TFrmSessions::tbKillClick);
    add("tbVisibleColumns", QStringLiteral("Columns"), QStringLiteral("Visible Columns"),
        [this] { ShowSelectVisibleColumnsDlg(*DBGridSesseions); });
    QAction *groupBy = add("tbGroupBy", QStringLiteral("Group by"), QStringLiteral("Group by"), [] {});
    groupBy->setMenu(PMGroupBy);
    if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(groupBy)))
        button->setPopupMode(QToolButton::InstantPopup);
    add("tbTurn", QStringLiteral("Turn"), QStringLiteral("Turn"), &TFrmSessions::tbTurnClick);
    add("tbColumnSearch", QStringLiteral("Col Search"), QStringLiteral("Column search"),
        &TFrmSessions::tbColumnSearchClick);
    row->addWidget(toolbar);

    row->addWidget(new QLabel(QStringLiteral("Refresh (sec)"), panel));
    SESessionsSec->setObjectName(QStringLiteral("SESessionsSec"));
    SESessionsSec->setRange(1, 99999);
    SESessionsSec->setSingleStep(5);
    SESessionsSec->setValue(120);
    row->addWidget(SESessionsSec);
    CBSessionsRefresh->setObjectName(QStringLiteral("CBSessionsRefresh"));
    row->addWidget(CBSessionsRefresh);
    row->addStretch(1);
    connect(SESessionsSec, &QSpinBox::valueChanged, this, [this] { TimerRefresh.setInterval(SESessionsSec->value() * 1000); });
    connect(CBSessionsRefresh, &QCheckBox::clicked, this, &TFrmSessions::restartTimer);
    return panel;
}

void TFrmSessions::createDetailPanel()
{
    PCSessionInfo->setObjectName(QStringLiteral("PCSessionInfo"));
    // Collapsed on "Hide", the panel is no more than its tab strip, whatever its grids would ask.
    PCSessionInfo->setMinimumSize(kCollapsedPanel, kCollapsedPanel);
    PCSessionInfo->addTab(new QWidget(PCSessionInfo), QString::fromLatin1(DetailQueryFor(SessionDetail::Hide).caption));
    for (int tab = 1; tab < kSessionDetailCount; ++tab) {
        const SessionDetailQuery &spec = DetailQueryFor(SessionDetail(tab));
        auto query = std::make_unique<OracleQuery>();
        query->setSql(spec.sql);
        query->setFetchAll(true);
        if (spec.rawAsHex)
            query->setFieldTextForm({false, false, true});
        auto *grid = new DataGrid(PCSessionInfo);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setDataSet(query.get());
        PCSessionInfo->addTab(grid, QString::fromLatin1(spec.caption));
        m_detailGrids[size_t(tab)] = grid;
        m_details[size_t(tab)] = std::move(query);
    }
    PCSessionInfo->setCurrentIndex(0);
    connect(PCSessionInfo, &QTabWidget::tabBarClicked, this, &TFrmSessions::leaveHide);
    connect(PCSessionInfo, &QTabWidget::currentChanged, this, &TFrmSessions::PCSessionInfoChange);
}

void TFrmSessions::createMenus()
{
    PM_Sessions->setObjectName(QStringLiteral("PM_Sessions"));
    QAction *refresh = PM_Sessions->addAction(QStringLiteral("Refresh"));
    connect(refresh, &QAction::triggered, this, [this] { requestRefresh(Request::User); });
    Kill1 = PM_Sessions->addAction(QStringLiteral("Kill"));
    connect(Kill1, &QAction::triggered, this, &TFrmSessions::tbKillClick);
    auto *traceOn = new QMenu(QStringLiteral("Trace On"), PM_Sessions);
    const std::pair<int, const char *> levels[] = {
        {1, "1 - Standard SQL_TRACE functionality"},
        {4, "4 - As level 1 plus tracing of bind variables"},
        {8, "8 - As level 1 plus wait events"},
        {12, "12 - As level 1 plus bind variables and wait events"}};
    for (const auto &[level, caption] : levels)
        connect(traceOn->addAction(QString::fromLatin1(caption)), &QAction::triggered, this,
                [this, level] { SetTraceLvl(level); });
    TraceOn = PM_Sessions->addMenu(traceOn);
    TraceOff = PM_Sessions->addAction(QStringLiteral("Trace Off"));
    connect(TraceOff, &QAction::triggered, this, [this] { SetTraceLvl(0); });
    connect(PM_Sessions, &QMenu::aboutToShow, this, [this] {
        Kill1->setEnabled(hasSessions());
        const bool single = DBGridSesseions->selectedRecords().size() < 2;
        TraceOn->setVisible(single);
        TraceOff->setVisible(single);
    });
    connect(DBGridSesseions, &DataGrid::cellMenuRequested, this,
            [this](int, const QPoint &at) { PM_Sessions->popup(at); });

    PMGroupBy->setObjectName(QStringLiteral("PMGroupBy"));
    auto *choices = new QActionGroup(PMGroupBy);
    const std::pair<const char *, const char *> fields[] = {
        {"(none)", ""},       {"Program", "PROGRAM"}, {"User", "USER#"},       {"Status", "STATUS"}, {"Server", "SERVER"},
        {"Type", "TYPE"},     {"Terminal", "TERMINAL"}, {"OS User", "OSUSER"}, {"Machine", "MACHINE"}};
    for (const auto &[caption, field] : fields) {
        QAction *item = PMGroupBy->addAction(QString::fromLatin1(caption));
        item->setCheckable(true);
        item->setChecked(!*field);
        choices->addAction(item);
        connect(item, &QAction::triggered, this, [this, name = QString::fromLatin1(field)] { GroupByField(name); });
    }
}

void TFrmSessions::PrintPage()
{
    if (!DM_Dlg)
        return;
    DM_Dlg->PrintDBGridEh1.setGrid(DBGridSesseions);
    DM_Dlg->PrintDBGridEh1.print(DM_Dlg->printer());
}

void TFrmSessions::LoadPreferences()
{
    TFrmMDIChild::LoadPreferences();
    LoadGridPreferences(*DBGridSesseions, Preferences());
    for (DataGrid *grid : m_detailGrids)
        if (grid)
            LoadGridPreferences(*grid, Preferences());
}

void TFrmSessions::keyPressEvent(QKeyEvent *event)
{
    TFrmMDIChild::keyPressEvent(event);
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier)
        requestRefresh(Request::User);
}

OracleSession &TFrmSessions::detailSession() const
{
    return sessionMode() == TSessionMode::Dual ? DM->OraSessionDual : DM->OraSessionMain;
}

bool TFrmSessions::deferWhileBusy(const OracleSession &session, bool &pending)
{
    if (!SessionRuns::instance().isRunning(&session))
        return false;
    pending = true;
    showStatus(kSessionBusy);
    return true;
}

void TFrmSessions::runEnded(const OracleSession *)
{
    if (m_refreshPending) {
        m_refreshPending = false;
        requestRefresh(Request::User);
    }
    if (m_detailPending) {
        m_detailPending = false;
        loadDetail();
    }
}

void TFrmSessions::showStatus(const QString &text)
{
    m_busyText = text;
    m_status->setText(text);
}

void TFrmSessions::requestRefresh(Request request)
{
    if (m_refreshing)
        return;
    if (SessionRuns::instance().isRunning(windowSession())) {
        if (request == Request::User)
            deferWhileBusy(*windowSession(), m_refreshPending);
        return;
    }
    m_refreshing = true;
    try {
        refresh();
    } catch (const SilentAbort &) {
        // Said already.
    }
    m_refreshing = false;
}

void TFrmSessions::tbRefreshClick()
{
    requestRefresh(Request::User);
}

void TFrmSessions::refresh()
{
    waitForBackgroundConnect();
    const int current = DBGridSesseions->currentRecord();
    const qint64 keptSid = current >= 0 ? integerAt(current, "SID") : -10000;
    showStatus({});
    if (MT_Sessions.isActive())
        MT_Sessions.emptyTable();
    QApplication::processEvents();
    CheckMainSessionConn_Abort();
    OraQuery1.close();
    OraQuery1.setSql(kSessionsSql);
    OraQuery1.setFetchAll(true);
    try {
        OraQuery1.open();
    } catch (const OracleError &error) {
        OraQuery1.close();
        loadDetail();
        ShowErrorMsg(SessionsQueryErrorText(error.message()));
        return;
    }
    {
        const QSignalBlocker quiet(DBGridSesseions);
        takeStructure(OraQuery1);
        MT_Sessions.loadFromDataSet(OraQuery1);
        OraQuery1.close();
        int kept = 0;
        const Field *sid = MT_Sessions.findField(QStringLiteral("SID"));
        for (int record = 0; sid && record < MT_Sessions.recordCount(); ++record) {
            if (MT_Sessions.valueAt(record, sid->index()).toLongLong() == keptSid) {
                kept = record;
                break;
            }
        }
        if (hasSessions())
            DBGridSesseions->setCurrentRecord(kept);
    }
    loadDetail();
}

void TFrmSessions::takeStructure(const DataSet &query)
{
    QList<FieldDef> wanted;
    QSet<QString> listed;
    for (const SessionColumn &column : SessionColumns()) {
        const QString name = QString::fromLatin1(column.field);
        const Field *field = query.findField(name);
        wanted.append(field ? field->def() : FieldDef{name, FieldKind::String, 1});
        listed.insert(name);
    }
    // The server's other columns come along, hidden.
    for (const FieldDef &def : query.fieldDefs())
        if (!listed.contains(def.name.toUpper()))
            wanted.append(def);
    const QList<FieldDef> have = MT_Sessions.fieldDefs();
    const bool same = std::equal(wanted.begin(), wanted.end(), have.begin(), have.end(),
                                 [](const FieldDef &a, const FieldDef &b) { return a.name == b.name && a.kind == b.kind; });
    if (same)
        return;
    DBGridSesseions->setDataSet(nullptr);
    MT_Sessions.close();
    MT_Sessions.clearFields();
    for (const FieldDef &def : wanted)
        MT_Sessions.addField(def);
    MT_Sessions.open();
    DBGridSesseions->setDataSet(&MT_Sessions);
    applyDefaultLayout();
}

void TFrmSessions::applyDefaultLayout()
{
    QHeaderView &header = *DBGridSesseions->horizontalHeader();
    const QList<SessionColumn> &columns = SessionColumns();
    for (int column = 0; column < MT_Sessions.fieldCount(); ++column)
        DBGridSesseions->setColumnHidden(column, column >= columns.size() || !columns[column].shown);
    try {
        LoadGridColumnLayout(header, sessionFieldNames(MT_Sessions), IniFile::load(GetPropStorageFileName()),
                             kSessionsGridSection);
    } catch (const Error &) {
        // An unreadable store leaves the default layout.
    }
    m_layoutStored = true;
}

bool TFrmSessions::hasSessions() const
{
    return MT_Sessions.isActive() && !MT_Sessions.isEmpty();
}

qint64 TFrmSessions::integerAt(int record, const char *field) const
{
    const Field *column = MT_Sessions.findField(QString::fromLatin1(field));
    return column ? qRound64(MT_Sessions.valueAt(record, column->index()).toDouble()) : 0;
}

void TFrmSessions::currentRowMoved()
{
    if (PCSessionInfo->currentIndex() != int(SessionDetail::Hide))
        m_detailDelay.start();
}

void TFrmSessions::PCSessionInfoChange()
{
    m_detailDelay.stop();
    loadDetail();
}

void TFrmSessions::loadDetail()
{
    const auto tab = SessionDetail(PCSessionInfo->currentIndex());
    const int record = DBGridSesseions->currentRecord();
    layOutPanel();
    if (!hasSessions() || record < 0) {
        for (const auto &query : m_details)
            if (query)
                query->close();
        return;
    }
    if (tab == SessionDetail::Hide)
        return;
    OracleSession &session = detailSession();
    if (deferWhileBusy(session, m_detailPending))
        return;
    showStatus({});
    OracleQuery &query = detailQuery(tab);
    query.close();
    query.setSession(&session);
    for (const SessionDetailQuery::Bind &bind : DetailQueryFor(tab).binds) {
        const Field *field = MT_Sessions.findField(QString::fromLatin1(bind.field));
        const QVariant value = field ? MT_Sessions.valueAt(record, field->index()) : QVariant();
        BindValue &param = query.paramByName(QString::fromLatin1(bind.name));
        param.type = bind.asText ? OracleType::String : OracleType::Float;
        // A RAW (an address) binds as its hexadecimal text, whatever form the list holds it in.
        const QString text = value.typeId() == QMetaType::QByteArray ? displayText(FieldKind::VarBytes, value) : value.toString();
        param.value = bind.asText ? QVariant(text) : QVariant(value.toDouble());
    }
    QApplication::processEvents();
    const WaitCursor busy;
    try {
        query.open();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message() + QStringLiteral("\n\n") + query.sql());
        return;
    }
    // Each column as wide as its contents, as the list's are.
    OptimizeAllColsWidthPlus(*m_detailGrids[size_t(tab)], query, kDetailColumnMaxWidth);
}

void TFrmSessions::showEvent(QShowEvent *event)
{
    TFrmMDIChild::showEvent(event);
    // The splitter shares out its size only once it has one.
    if (!std::exchange(m_shown, true))
        layOutPanel();
}

void TFrmSessions::layOutPanel()
{
    const bool hidden = PCSessionInfo->currentIndex() == int(SessionDetail::Hide);
    SplitterSessions->setOrientation(m_dockedRight ? Qt::Horizontal : Qt::Vertical);
    PCSessionInfo->setTabPosition(hidden && m_dockedRight ? QTabWidget::West : QTabWidget::North);
    if (hidden)
        setPanelExtent(kCollapsedPanel);
}

void TFrmSessions::leaveHide(int index)
{
    if (PCSessionInfo->currentIndex() == int(SessionDetail::Hide) && index != int(SessionDetail::Hide)) {
        PCSessionInfo->setTabPosition(QTabWidget::North);
        setPanelExtent((m_dockedRight ? width() : height()) / 2);
    }
}

void TFrmSessions::setPanelExtent(int extent)
{
    const int total = m_dockedRight ? SplitterSessions->width() : SplitterSessions->height();
    SplitterSessions->setSizes({std::max(total - extent, 1), extent});
}

void TFrmSessions::tbTurnClick()
{
    m_dockedRight = !m_dockedRight;
    layOutPanel();
    if (PCSessionInfo->currentIndex() != int(SessionDetail::Hide))
        setPanelExtent((m_dockedRight ? width() : height()) / 2);
}

void TFrmSessions::GroupByField(const QString &field)
{
    m_grouping->setGroupingOn(false);
    m_grouping->resetLevels();
    const Field *column = field.isEmpty() ? nullptr : MT_Sessions.findField(field);
    if (!column)
        return;
    m_grouping->addLevel(column->index());
    m_grouping->setGroupingOn(true);
}

void TFrmSessions::tbColumnSearchClick()
{
    QStringList captions;
    const QHeaderView &header = *DBGridSesseions->horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        if (!header.isSectionHidden(column))
            captions.append(DBGridSesseions->model()->headerData(column, Qt::Horizontal).toString());
    }
    const std::optional<QString> name = TFrmFindColumn::Execute(captions, this);
    if (!name)
        return;
    const Field *field = MT_Sessions.findField(*name);
    if (!field) {
        ShowErrorMsg(QStringLiteral("Column \"%1\" not found.").arg(*name));
        return;
    }
    const int row = std::max(DBGridSesseions->currentIndex().row(), 0);
    DBGridSesseions->setCurrentIndex(DBGridSesseions->model()->index(row, field->index()));
    DBGridSesseions->setFocus();
}

void TFrmSessions::tbKillClick()
{
    if (!hasSessions())
        return;
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowErrorMsg(QStringLiteral("You haven't connected to database"));
        return;
    }
    // Refused at once while a run holds the session, rather than waiting for it.
    AbortWhenSessionBusy(windowSession());
    const QList<int> records = DBGridSesseions->chosenRecords();
    if (records.isEmpty()) {
        // A group's caption row or a row the filter hides: asking about "the selected session" would mislead.
        ShowInfoMsg(QStringLiteral("No session is chosen."));
        return;
    }
    if (!UserQ(KillQuestion(int(records.size()))))
        return;
    const int current = DBGridSesseions->currentRecord();
    for (const int record : records) {
        const QString statement = KillStatement(integerAt(record, "SID"), integerAt(record, "SERIAL#"));
        try {
            ExecuteSQLCommand(statement);
        } catch (const OracleError &error) {
            if (ShowErrorDlg(statement + QStringLiteral("\n\n") + error.message()) == mrCancel)
                return;
        }
    }
    tbRefreshClick();
    if (current >= 0 && current < MT_Sessions.recordCount())
        DBGridSesseions->setCurrentRecord(current);
}

void TFrmSessions::SetTraceLvl(int level)
{
    const int record = DBGridSesseions->currentRecord();
    if (!hasSessions() || record < 0)
        return;
    try {
        CheckMainSessionConn_Abort();
        AbortWhenSessionBusy(&DM->OraSessionMain);
    } catch (const SilentAbort &) {
        return;
    }
    OracleQuery trace(&DM->OraSessionMain);
    trace.setSql(TraceBlock(integerAt(record, "SID"), integerAt(record, "SERIAL#"), level));
    try {
        trace.execute();
    } catch (const OracleError &error) {
        ShowErrorMsg(TraceErrorText(error.message()));
        return;
    }
    ShowInfoMsg(TraceDoneText(level));
}

void TFrmSessions::restartTimer()
{
    TimerRefresh.setInterval(SESessionsSec->value() * 1000);
    if (CBSessionsRefresh->isChecked())
        TimerRefresh.start();
    else
        TimerRefresh.stop();
}

void TFrmSessions::loadStoredProperties()
{
    try {
        const IniFile ini = IniFile::load(GetPropStorageFileName());
        m_dockedRight = ini.value(kSessionsSection, QStringLiteral("PCSessionInfo.Align")) == QLatin1String("Right");
        bool secondsRead = false;
        const int seconds = ini.value(kSessionsSection, QStringLiteral("SESessionsSec.Value")).toInt(&secondsRead);
        if (secondsRead)
            SESessionsSec->setValue(seconds);
        CBSessionsRefresh->setChecked(ini.value(kSessionsSection, QStringLiteral("CBSessionsRefresh.Checked")) == QLatin1String("1"));
    } catch (const Error &) {
        // An unreadable store leaves the defaults.
    }
    restartTimer();
}

void TFrmSessions::saveStoredProperties() const
{
    ChangePropStorage([this](IniFile &ini) {
        ini.setValue(kSessionsSection, QStringLiteral("PCSessionInfo.Align"),
                     m_dockedRight ? QStringLiteral("Right") : QStringLiteral("Bottom"));
        ini.setValue(kSessionsSection, QStringLiteral("SESessionsSec.Value"), QString::number(SESessionsSec->value()));
        ini.setValue(kSessionsSection, QStringLiteral("CBSessionsRefresh.Checked"),
                     CBSessionsRefresh->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        // The columns are known only once a refresh gave them.
        if (m_layoutStored)
            SaveGridColumnLayout(*DBGridSesseions->horizontalHeader(), sessionFieldNames(MT_Sessions), ini,
                                 kSessionsGridSection);
    });
}

TFrmSessions *ShowSessions()
{
    auto *window = new TFrmSessions;
    window->ShowInMainWindow();
    QApplication::processEvents();
    StartLoadingEx(*window->DBGridSesseions, QStringLiteral("Loading..."));
    window->tbRefreshClick();
    EndLoadingEx(*window->DBGridSesseions);
    if (window->hasSessions())
        OptimizeAllColsWidthPlus(*window->DBGridSesseions, window->MT_Sessions, 450);
    return window;
}
