/*
 * Shows the stored profiler runs in a combo box and the chosen run's rows in a grid, and lets the
 * user refresh, delete and rename runs. A refresh goes from refreshRuns through whenMayRead and
 * startRead to showRuns, which picks a run and hands over to loadRunData for its rows. Each read
 * fills a private result on a worker, which touches neither m_data nor the widgets. The run list
 * is shared between pages, and its refreshed signal refills each page's combo box. m_reads counts
 * reads that wait or run, while m_dataRequest marks the latest data request so that older results
 * are dropped.
 */
#include "plsql/profiler/TFrameProfiler.h"

#include "core/controls/GridColumnLayout.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/preferences/TFrmPreferences.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/session/SessionRuns.h"
#include "plsql/debug/TDMTestWGeneral.h"
#include "plsql/profiler/ProfilerBarDelegate.h"
#include "plsql/profiler/ProfilerRunList.h"
#include "plsql/profiler/ProfilerSchema.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TUseDBAViews.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Loading and saving the column layout both use this section name; with another name the layouts
// already stored would no longer be found.
const QString kColumnsSection = QStringLiteral("FrmTestWindow.DBGridProfiler");

// Runs a user's command; a failure is shown and the page goes on.
bool runShowingFailure(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
        // False tells the caller to stop, so a failed delete or rename is not followed by a reread
        // of the list.
        return false;
    }
}

// The names come in field order, which is also the order of the header's logical sections, so name
// 3 belongs to section 3 even after the user has moved columns.
QStringList profilerFieldNames(const DataSet &data)
{
    QStringList names;
    for (int field = 0; field < data.fieldCount(); ++field)
        names.append(data.field(field).name());
    return names;
}

} // namespace

// The order matters: createPanel makes the combo box that fillRunList fills, and createGrid makes
// the grid and bar delegate that LoadPreferences changes. Another page may already have read the
// list, so fillRunList is called once here instead of waiting for the next refreshed signal.
TFrameProfiler::TFrameProfiler(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TSProfiler"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(createPanel());
    createGrid();
    layout->addWidget(DBGridProfiler, 1);
    connect(&runs(), &ProfilerRunList::refreshed, this, &TFrameProfiler::fillRunList);
    fillRunList();
    LoadPreferences();
}

// The destructor's body is the right place for the save, because the base class deletes the child
// widgets, and with them the grid header, only afterwards.
TFrameProfiler::~TFrameProfiler()
{
    saveColumnLayout();
}

QWidget *TFrameProfiler::createPanel()
{
    SBExecuteWithProfiler = new QToolButton;
    SBExecuteWithProfiler->setObjectName(QStringLiteral("SBExecuteWithProfiler"));
    SBExecuteWithProfiler->setText(QStringLiteral("Execute with profiler"));
    SBExecuteWithProfiler->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(SBExecuteWithProfiler, &QToolButton::clicked, this, [this] {
        // The handler is looked up at each click, so it may be set after construction; without one
        // the click does nothing.
        if (m_execute)
            m_execute();
    });
    CBProfileTestsList = new QComboBox;
    CBProfileTestsList->setObjectName(QStringLiteral("CBProfileTestsList"));
    CBProfileTestsList->setMinimumContentsLength(40);
    CBProfileTestsList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The activated signal comes from the user's own choice and not from setCurrentIndex, so
    // filling the box or selecting a run in code starts no data read.
    connect(CBProfileTestsList, &QComboBox::activated, this, &TFrameProfiler::CBProfileTestsListChange);
    auto *toolbar = new QToolBar;
    toolbar->setObjectName(QStringLiteral("ToolBarProfiler"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The object name is what action() searches for, the caption is what the user sees. A null
    // handler leaves the tool unconnected, so the caller can hide it or connect a function of its
    // own.
    const auto addTool = [this, toolbar](const char *name, const QString &caption, void (TFrameProfiler::*handler)()) {
        QAction *tool = toolbar->addAction(caption);
        tool->setObjectName(QLatin1String(name));
        if (handler)
            connect(tool, &QAction::triggered, this, handler);
        return tool;
    };
    addTool("tbRefreshProfilerTest", QStringLiteral("Refresh"), &TFrameProfiler::tbRefreshProfilerTestClick);
    addTool("tbDeleteProfilerTest", QStringLiteral("Delete"), &TFrameProfiler::tbDeleteProfilerTestClick);
    addTool("tbRenameProfilerTest", QStringLiteral("Rename"), &TFrameProfiler::tbRenameProfilerTestClick);
    addTool("tbChartProfilerTest", QStringLiteral("Chart"), nullptr)->setVisible(false);
    QAction *preferences = addTool("tbPreferences", QStringLiteral("Preferences"), nullptr);
    connect(preferences, &QAction::triggered, this, [] {
        if (FrmPreferences)
            FrmPreferences->ShowStartWithPanel(QStringLiteral("PanelWindowsTestWindow"));
    });

    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelProfiler"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(SBExecuteWithProfiler);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Test:")));
    row->addWidget(CBProfileTestsList, 1);
    row->addWidget(toolbar);
    return panel;
}

void TFrameProfiler::createGrid()
{
    DBGridProfiler = new DataGrid;
    DBGridProfiler->setObjectName(QStringLiteral("DBGridProfiler"));
    DBGridProfiler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridProfiler->setFilterRowVisible(true);
    DataSet &table = m_data.table();
    const QStringList titles{QStringLiteral("Unit type"), QStringLiteral("Unit owner"), QStringLiteral("Unit name"),
                             QStringLiteral("Line"), QStringLiteral("Total time"), QStringLiteral("Occurrences"),
                             QStringLiteral("Min time"), QStringLiteral("Max time"), QStringLiteral("Text")};
    // The titles follow the field order, and value() gives an empty caption for a field beyond the
    // list.
    for (int field = 0; field < table.fieldCount(); ++field)
        table.field(field).setDisplayLabel(titles.value(field));
    table.field(ProfilerRunData::UnitType).setVisible(false);
    table.field(ProfilerRunData::UnitOwner).setVisible(false);
    DBGridProfiler->setDataSet(&table);
    for (int column = 0; column < table.fieldCount(); ++column)
        DBGridProfiler->setColumnReadOnly(column, true);
    // The delegate gets a function instead of a number, so the largest time can be asked for again
    // after m_data has received another run.
    m_bar = new ProfilerBarDelegate(*DBGridProfiler, [this] { return m_data.maxTotalTime(); });
    DBGridProfiler->setItemDelegateForColumn(ProfilerRunData::TotalTime, m_bar);
    DBGridProfiler->setColumnWidth(ProfilerRunData::UnitName, 170);
    DBGridProfiler->setColumnWidth(ProfilerRunData::TotalTime, 140);
    DBGridProfiler->setColumnWidth(ProfilerRunData::Text, 420);
    DBGridProfiler->horizontalHeader()->setSectionsMovable(true);
    DBGridProfiler->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridProfiler, &DataGrid::titleMenuRequested, this,
            [this](int, const QPoint &globalPos) { showColumnsMenu(globalPos); });
    // Comes last, so that a stored layout overrides the widths and hidden columns set above as
    // defaults.
    loadColumnLayout();
}

void TFrameProfiler::showColumnsMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    DataSet &table = m_data.table();
    // Counted before the items are made, because their enabled state depends on the total. With 2
    // columns shown every item is enabled; with 1, the checked item is disabled while the others
    // can still be switched on.
    int shown = 0;
    for (int field = 0; field < table.fieldCount(); ++field)
        shown += table.field(field).isVisible() ? 1 : 0;
    for (int field = 0; field < table.fieldCount(); ++field) {
        QAction *item = menu.addAction(table.field(field).displayLabel());
        item->setCheckable(true);
        item->setChecked(table.field(field).isVisible());
        // The last shown column stays.
        item->setEnabled(!item->isChecked() || shown > 1);
        // Connected after setChecked, so the initial tick does not call setFieldVisible.
        connect(item, &QAction::toggled, this, [this, field](bool on) { DBGridProfiler->setFieldVisible(field, on); });
    }
    menu.exec(globalPos);
}

// The header receives the stored layout first, then its hidden sections are copied to the fields.
// The copy also runs after a failed load and then takes over the header's present state.
void TFrameProfiler::loadColumnLayout()
{
    DataSet &table = m_data.table();
    QHeaderView &header = *DBGridProfiler->horizontalHeader();
    try {
        LoadGridColumnLayout(header, profilerFieldNames(table), IniFile::load(GetPropStorageFileName()), kColumnsSection);
    } catch (const Error &) {
        // An unreadable store leaves the default layout.
    }
    // The grid shows fields by their visibility: the stored choice becomes theirs.
    for (int field = 0; field < table.fieldCount(); ++field)
        DBGridProfiler->setFieldVisible(field, !header.isSectionHidden(field));
}

void TFrameProfiler::saveColumnLayout() const
{
    ChangePropStorage([this](IniFile &ini) {
        SaveGridColumnLayout(*DBGridProfiler->horizontalHeader(), profilerFieldNames(m_data.table()), ini, kColumnsSection);
    });
}

void TFrameProfiler::LoadPreferences()
{
    LoadGridPreferences(*DBGridProfiler, Preferences());
    m_bar->setBarColor(Preferences().color(QStringLiteral("PanelProfilerGraphicalTimeDisplayColor")));
    // Repaints at once, so bars already on screen take the new colour.
    DBGridProfiler->viewport()->update();
}

ProfilerRunList &TFrameProfiler::runs()
{
    return EnsureDMTestWGeneral().ProfilerTestsList;
}

OracleSession &TFrameProfiler::mainSession() const
{
    return DM->OraSessionMain;
}

QAction &TFrameProfiler::action(const char *name) const
{
    // The search covers all descendants, so it reaches the tools that belong to the toolbar. An
    // unknown name throws, because the caller gets a reference and could not test for null.
    auto *found = findChild<QAction *>(QLatin1String(name));
    if (!found)
        throw Error(QStringLiteral("No profiler action %1").arg(QLatin1String(name)));
    return *found;
}

void TFrameProfiler::pageShown()
{
    // A read that still waits or runs counts too, so showing the page again meanwhile does not ask
    // for a second one.
    if (!runs().isOpened() && !isReading())
        refreshRuns(Asker::Page, std::nullopt, true);
}

void TFrameProfiler::clearData()
{
    ++m_dataRequest; // a read under way shows nothing now
    m_data.clear();
}

bool TFrameProfiler::Check_ProfilerSchema()
{
    // The session is tested first, so behind another run the user sees the busy message and the
    // schema check is not started.
    return mainSessionFreeForUser() && ProfilerSchema::Check_ProfilerSchema(mainSession());
}

std::optional<qint64> TFrameProfiler::selectedRunId() const
{
    // With nothing selected currentData gives an invalid value, which becomes nullopt. Validity is
    // tested rather than the number, so an ID of 0 would still count as a run.
    const QVariant id = CBProfileTestsList->currentData();
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

void TFrameProfiler::fillRunList()
{
    // Taken before clear, which loses the selection.
    const std::optional<qint64> selected = selectedRunId();
    const QSignalBlocker quiet(CBProfileTestsList);
    CBProfileTestsList->clear();
    for (const ProfilerRunList::Run &run : runs().runs())
        CBProfileTestsList->addItem(run.comment, run.id);
    // QComboBox selects the first item added to an empty box by itself, so this call is needed
    // even for nullopt, to return to no selection.
    selectRun(selected);
}

void TFrameProfiler::selectRun(std::optional<qint64> runId)
{
    const QSignalBlocker quiet(CBProfileTestsList);
    // findData gives -1 for an ID that is not listed, so a run that has gone ends like nullopt,
    // with nothing selected.
    const int index = runId ? CBProfileTestsList->findData(*runId) : -1;
    CBProfileTestsList->setCurrentIndex(index);
}

bool TFrameProfiler::mainSessionFreeForUser() const
{
    const SessionRuns &sessionRuns = SessionRuns::instance();
    if (!sessionRuns.isRunning(&mainSession()))
        return true;
    ShowErrorMsg(sessionRuns.busyText(&mainSession()));
    return false;
}

void TFrameProfiler::whenMayRead(Asker asker, std::function<void()> read)
{
    // A user's read starts at once or is dropped after the busy message; it is not kept for later,
    // and m_reads stays as it was.
    if (asker == Asker::User) {
        if (mainSessionFreeForUser())
            read();
        return;
    }
    ++m_reads; // a wait for the session counts as reading
    SessionRuns::instance().whenFree(&mainSession(), this, [this, read = std::move(read)] {
        // The wait's own count is given back before read runs, since startRead adds another: from
        // idle, m_reads goes 1, 0, 1 and back to 0 at the end.
        --m_reads;
        read();
    });
}

void TFrameProfiler::startRead(std::function<void(OracleSession &)> read, std::function<void(const AsyncTask::Outcome &)> show)
{
    ++m_reads;
    // Not the page's child: a page closed meanwhile goes at once, the task once its read has ended.
    auto *task = new AsyncTask;
    const QPointer<TFrameProfiler> page(this);
    // The session's address is taken here, on the calling thread, so the worker does not reach
    // through the page.
    task->start(
        [session = &mainSession(), read = std::move(read)](AsyncTask &) { read(*session); },
        [task, page, show = std::move(show)](const AsyncTask::Outcome &outcome) {
            task->deleteLater();
            if (!page)
                return;
            // Lowered before show is called, so a new read started by show is counted on its own.
            --page->m_reads;
            show(outcome);
        });
}

void TFrameProfiler::Refresh_ProfilerTestsList(bool changeInfo)
{
    refreshRuns(Asker::Page, std::nullopt, changeInfo);
}

void TFrameProfiler::refreshRuns(Asker asker, std::optional<qint64> keep, bool load, bool schemaChecked)
{
    whenMayRead(asker, [this, keep, load, schemaChecked] {
        // The worker fills this vector and the completion reads it after the worker has ended.
        // Both functions share it, so it lives as long as either needs it.
        auto read = std::make_shared<std::vector<ProfilerRunList::Run>>();
        startRead([read](OracleSession &session) { *read = ProfilerRunList::read(session); },
                  [this, read, keep, load, schemaChecked](const AsyncTask::Outcome &outcome) {
                      if (!outcome.failed()) {
                          showRuns(std::move(*read), keep, load);
                      } else if (schemaChecked) {
                          ShowErrorMsg(outcome.errorMessage);
                      } else if (Check_ProfilerSchema()) {
                          // schemaChecked is now true, so a second failure shows its message
                          // instead of checking the schema again. One refresh therefore makes at
                          // most two reads.
                          refreshRuns(Asker::User, keep, load, true);
                      }
                  });
    });
}

void TFrameProfiler::showRuns(std::vector<ProfilerRunList::Run> read, std::optional<qint64> keep, bool load)
{
    ProfilerRunList &list = runs();
    // Has to come before findData: the combo box is refilled on the list's refreshed signal and
    // must hold the new runs when keep is looked up.
    list.setRuns(std::move(read));
    // With runs 12, 11 and 9, keep 11 selects 11, while keep 10 falls back to the first run, 12.
    // An empty list gives nullopt, and loadRunData then just clears the grid.
    if (!keep || CBProfileTestsList->findData(*keep) < 0)
        keep = list.runs().empty() ? std::nullopt : std::optional<qint64>(list.runs().front().id);
    selectRun(keep);
    if (load)
        loadRunData(Asker::Page);
}

void TFrameProfiler::CBProfileTestsListChange()
{
    loadRunData(Asker::User);
}

void TFrameProfiler::loadRunData(Asker asker)
{
    // clearData raises m_dataRequest before request copies it. If it becomes 5 here and another
    // choice makes it 6, this load sees that 5 is no longer current and stops, either before its
    // read starts or before its rows are shown.
    clearData();
    const std::optional<qint64> runId = selectedRunId();
    if (!runId)
        return;
    const int request = m_dataRequest;
    whenMayRead(asker, [this, runId, request] {
        if (request != m_dataRequest)
            return; // another run was chosen meanwhile
        // The options are collected after the wait for the session and before the worker starts,
        // so they are up to date and the worker gets plain values.
        ProfilerDataOptions options;
        options.showZeroOccurrences = Preferences().boolean(QStringLiteral("CBProfilerShow0Occurrences"));
        options.timeUnits = Preferences().integer(QStringLiteral("RGProfilerTimeUnits"));
        options.tryDbaSource = UseDBAViews.GetDBA_Source_available();
        auto loaded = std::make_shared<ProfilerRunData>();
        startRead([loaded, runId, options](OracleSession &session) { loaded->load(session, *runId, options); },
                  [this, loaded, request](const AsyncTask::Outcome &outcome) {
                      if (request != m_dataRequest)
                          return;
                      if (outcome.failed()) {
                          ShowErrorMsg(outcome.errorMessage);
                          return;
                      }
                      m_data.showRowsOf(*loaded);
                      // The first row is selected in the UnitName column because the unit type and
                      // owner columns are hidden by default.
                      if (!m_data.table().isEmpty())
                          DBGridProfiler->setCurrentIndex(DBGridProfiler->model()->index(0, ProfilerRunData::UnitName));
                  });
    });
}

void TFrameProfiler::tbRefreshProfilerTestClick()
{
    refreshRuns(Asker::User, selectedRunId(), true);
}

void TFrameProfiler::tbDeleteProfilerTestClick()
{
    const std::optional<qint64> runId = selectedRunId();
    if (!runId)
        return;
    // The session is tested before the question, so the user is not asked about a delete that
    // would be refused.
    if (!mainSessionFreeForUser() || !UserQ(QStringLiteral("Delete \"%1\"?").arg(CBProfileTestsList->currentText())))
        return;
    if (!runShowingFailure([&] { DeleteProfilerRun(mainSession(), *runId); }))
        return;
    // The deleted run's rows go at once instead of staying until the reread has ended.
    clearData();
    refreshRuns(Asker::Page, std::nullopt, true);
}

void TFrameProfiler::tbRenameProfilerTestClick()
{
    const std::optional<qint64> runId = selectedRunId();
    if (!runId || !mainSessionFreeForUser())
        return;
    const QString current = CBProfileTestsList->currentText();
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("RenameProfilerRun"));
    dialog.setWindowTitle(QStringLiteral("Rename Test Script"));
    dialog.setLabelText(QStringLiteral("Enter new name for Test Script:"));
    dialog.setTextValue(current);
    // Wide enough for its title and for the whole default name (a comment with date, time and user).
    const QFontMetrics metrics(dialog.font());
    // A name 300 pixels wide asks for 360, which the minimum of 420 overrides if the other two
    // widths are smaller. A name of 1000 pixels asks for 1060 and is cut to 900 below.
    const int width = std::max({dialog.sizeHint().width(), metrics.horizontalAdvance(current) + 60,
                                metrics.horizontalAdvance(dialog.windowTitle()) + 160, 420});
    dialog.resize(std::min(width, 900), dialog.sizeHint().height());
    // An unchanged name is treated like Cancel, which spares a database call and a reread.
    if (dialog.exec() != QDialog::Accepted || dialog.textValue() == current)
        return;
    const QString name = dialog.textValue();
    if (!runShowingFailure([&] { RenameProfilerRun(mainSession(), *runId, name); }))
        return;
    // The last argument is false because a new name leaves the run's rows as they are: the list is
    // read again and the grid keeps its contents.
    refreshRuns(Asker::Page, runId, false);
}
