#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Job.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/CodeAssistServices.h"
#include "core/settings/SettingsStore.h"
#include "editors/scheduler/DictionaryGrid.h"
#include "editors/scheduler/JobLogPage.h"
#include "editors/scheduler/RecordValues.h"
#include "editors/scheduler/RepeatIntervalRows.h"
#include "editors/scheduler/SchedulerPanels.h"
#include "editors/scheduler/UnwrittenEdits.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordView.h"

#include <QApplication>
#include <QTabWidget>

namespace {

const RecordValues::Row kJobRows[] = {
    {"JOB_NAME", "Name", FieldKind::String, 30},
    {"ENABLED", "Enabled", FieldKind::String, 5},
    {"COMMENTS", "Comments", FieldKind::String, 240},
    {"JOB_CLASS", "Job class", FieldKind::String, 30},
    {"ProgramOwnName", "Program", FieldKind::String, 100},
    {"JOB_TYPE", "Type", FieldKind::String, 16},
    {"JOB_ACTION", "Action", FieldKind::String, 4000000},
    {"ScheduleOwnName", "Schedule", FieldKind::String, 100},
    {"START_DATE", "Start date", FieldKind::DateTime, 0},
    {"END_DATE", "End date", FieldKind::DateTime, 0},
    {"AUTO_DROP", "Auto drop", FieldKind::String, 5},
    {"OWNER", nullptr, FieldKind::String, 30},
    {"PROGRAM_OWNER", nullptr, FieldKind::String, 4000},
    {"PROGRAM_NAME", nullptr, FieldKind::String, 4000},
    {"SCHEDULE_OWNER", nullptr, FieldKind::String, 4000},
    {"SCHEDULE_NAME", nullptr, FieldKind::String, 4000},
    {"REPEAT_INTERVAL", nullptr, FieldKind::String, 4000},
};

const PickList kJobTypes{{QStringLiteral("PL/SQL Block"), QStringLiteral("Stored procedure"), QStringLiteral("Executable")},
                         {QStringLiteral("PLSQL_BLOCK"), QStringLiteral("STORED_PROCEDURE"), QStringLiteral("EXECUTABLE")}};

const char *const kEvents[] = {"JOB_STARTED",  "JOB_SUCCEEDED", "JOB_FAILED",          "JOB_BROKEN",        "JOB_COMPLETED",
                               "JOB_STOPPED",  "JOB_SCH_LIM_REACHED", "JOB_DISABLED", "JOB_CHAIN_STALLED", "JOB_OVER_MAX_DUR"};

const JobLogPage::Columns kRunDetailColumns{{"LOG_ID", "Log ID"},
                                            {"LOG_DATE", "Log date"},
                                            {"STATUS", "Status"},
                                            {"ERROR#", "Error"},
                                            {"REQ_START_DATE", "Requested start date"},
                                            {"ACTUAL_START_DATE", "Actual start date"},
                                            {"RUN_DURATION", "Run duration"},
                                            {"INSTANCE_ID", "Instance ID"},
                                            {"SESSION_ID", "Session ID"},
                                            {"SLAVE_PID", "Slave PID"},
                                            {"CPU_USED", "CPU Used"},
                                            {"ADDITIONAL_INFO", "Additional info"}};

const JobLogPage::Columns kLogColumns{{"LOG_ID", "Log ID"},       {"LOG_DATE", "Log date"},   {"JOB_CLASS", "Job class"},
                                      {"OPERATION", "Operation"}, {"STATUS", "Status"},       {"USER_NAME", "User name"},
                                      {"CLIENT_ID", "Client ID"}, {"GLOBAL_UID", "Global UID"}, {"ADDITIONAL_INFO", "Additional Info"}};

QStringList fieldsOf(int first, int count)
{
    QStringList names;
    for (int i = first; i < first + count; ++i)
        names << QLatin1StringView(kJobRows[i].field);
    return names;
}

// An owner.name reference of the job's row; empty without a name.
QString referenceOf(const DictionaryRows &job, const char *prefix)
{
    const QString name = job.text(0, QLatin1StringView(prefix) + QStringLiteral("_NAME"));
    return name.isEmpty() ? QString() : job.text(0, QLatin1StringView(prefix) + QStringLiteral("_OWNER")) + u'.' + name;
}

} // namespace

TFrmEditorDBMS_Scheduler_Job::TFrmEditorDBMS_Scheduler_Job(const QString &caption, bool owned)
    : SchedulerObjectEditor(caption, owned)
    , MT_Job(new MemTable(this))
    , DBVertGridJob(new RecordView)
    , PCJob(new QTabWidget)
    , m_arguments(new DictionaryGrid(QStringLiteral("MT_Arguments"), QStringLiteral("DBGridEhArguments"),
                                     {{"ARGUMENT_NAME", "Name", 30},
                                      {"ARGUMENT_POSITION", nullptr, 10},
                                      {"ARGUMENT_TYPE", "Data type", 61},
                                      {"VALUE", "Value", 4000},
                                      {"OUT_ARGUMENT", nullptr, 5}}))
    , m_privileges(new PrivilegesGrid({QStringLiteral("EXECUTE"), QStringLiteral("ALTER")}))
    , m_notifications(new DictionaryGrid(QStringLiteral("MT_EmailNotif"), QStringLiteral("DBGridEhMailNotif"),
                                         {{"RECIPIENT", "Recipient", 4000},
                                          {"SENDER", "Sender", 4000},
                                          {"SUBJECT", "Subject", 4000},
                                          {"BODY", "Body", 4000},
                                          {"FILTER_CONDITION", "Filter", 4000},
                                          {"EVENT", "Event", 19}}))
    , m_notificationEdits(new EditWatch(this))
    , m_runDetails(new JobLogPage(editorSession(), QStringLiteral("job_run_details"), kRunDetailColumns, QStringLiteral("SBRefreshRDet"),
                                  QStringLiteral("ERDetLogId"), QStringLiteral("DBGridEhRunDetails")))
    , m_log(new JobLogPage(editorSession(), QStringLiteral("job_log"), kLogColumns, QStringLiteral("sbRefreshLog"),
                           QStringLiteral("ELogLogID"), QStringLiteral("DBGridEhLog")))
{
    MT_Job->setObjectName(QStringLiteral("MT_Job"));
    RecordValues::addRows(*MT_Job, kJobRows);
    RepeatIntervalRows::addFields(*MT_Job);
    MT_Job->setHandler(DataSetEvent::NewRecord, [](DataSet &job) { RecordValues::set(job, "ENABLED", QStringLiteral("TRUE")); });
    MT_Job->setHandler(DataSetEvent::AfterPost, [this](DataSet &) { programChosen(); });
    MT_Job->open();
    m_notificationEdits->watch(m_notifications->table());
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorDBMS_Scheduler_Job::buildPanel()
{
    SchedulerPanels::setUpRecordGrid(*DBVertGridJob, QStringLiteral("DBVertGridJob"), *MT_Job, 132);
    DBVertGridJob->setCategories({{QStringLiteral("Basic info"), fieldsOf(0, 4)},
                                  {QStringLiteral("Program info"), fieldsOf(4, 3)},
                                  {QStringLiteral("Schedule info"), fieldsOf(7, 3) + RepeatIntervalRows::fieldNames()},
                                  {QString(), fieldsOf(10, 1)}});
    GridCellKinds &kinds = DBVertGridJob->cellKinds();
    for (const char *flag : {"ENABLED", "AUTO_DROP"})
        kinds.setCheckBox(MT_Job->fieldByName(QLatin1StringView(flag)).index(), CheckBoxValues::trueFalse());
    kinds.setPickList(MT_Job->fieldByName(QStringLiteral("JOB_TYPE")).index(), kJobTypes);
    RepeatIntervalRows::setUp(*DBVertGridJob, *MT_Job, true);
    const int action = MT_Job->fieldByName(QStringLiteral("JOB_ACTION")).index();
    QSet<int> buttons{action};
    for (int field = 0; field < MT_Job->fieldCount(); ++field)
        if (DBVertGridJob->hasEditButton(field))
            buttons.insert(field);
    DBVertGridJob->setEditButtonFields(buttons);
    connect(DBVertGridJob, &RecordView::editButtonClicked, this, [this, action](int field) {
        if (field == action)
            editAction();
    });

    m_arguments->grid().setEditTriggers(QAbstractItemView::AllEditTriggers);
    DataGrid &notifications = m_notifications->grid();
    QStringList events;
    for (const char *event : kEvents)
        events << QLatin1StringView(event);
    notifications.setPickList(m_notifications->fieldOf("EVENT"), PickList{events, {}});
    notifications.setEditButton(m_notifications->fieldOf("SUBJECT"), true);
    notifications.setEditButton(m_notifications->fieldOf("BODY"), true);
    notifications.setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(&notifications, &DataGrid::editButtonClicked, this, &TFrmEditorDBMS_Scheduler_Job::editNotificationText);
    for (JobLogPage *page : {m_runDetails, m_log})
        connect(page, &JobLogPage::refreshRequested, this, [this, page] { refreshLog(*page); });

    PCJob->setObjectName(QStringLiteral("PCJob"));
    PCJob->addTab(m_arguments, QStringLiteral("Arguments"));
    PCJob->addTab(m_privileges, QStringLiteral("Privileges"));
    PCJob->addTab(m_notifications, QStringLiteral("Email notifications"));
    PCJob->addTab(m_runDetails, QStringLiteral("Run details"));
    PCJob->addTab(m_log, QStringLiteral("Log"));
    connect(PCJob, &QTabWidget::currentChanged, this, &TFrmEditorDBMS_Scheduler_Job::PCJobChange);
    return SchedulerPanels::splitPanel(QStringLiteral("PanelDBMS_Scheduler_Job"), *DBVertGridJob, PCJob);
}

void TFrmEditorDBMS_Scheduler_Job::LoadPreferences()
{
    TFrmTemplateObjectEditor::LoadPreferences();
    LoadGridPreferences(m_arguments->grid(), Preferences());
    LoadGridPreferences(m_runDetails->grid(), Preferences());
    LoadGridPreferences(m_log->grid(), Preferences());
}

void TFrmEditorDBMS_Scheduler_Job::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    m_readTabs.clear();
    m_program.clear();
    m_loaded.reset();
    RecordValues::renew(*MT_Job);
    MT_Job->fieldByName(QStringLiteral("JOB_NAME")).setReadOnly(!bNewObject);
    for (DictionaryGrid *tab : {m_arguments, m_notifications})
        tab->showRows({}, false);
    m_privileges->showGranted({});
    m_notificationEdits->reset();
    m_runDetails->clear();
    m_log->clear();
    struct Read
    {
        QList<SchedulerProgram> programs;
        QStringList classes;
        QStringList schedules;
        DictionaryRows job;
        DictionaryRows arguments;
        bool allSchedules = false;
    };
    auto read = std::make_shared<Read>();
    read->allSchedules = m_allSchedules;
    startLoad([this, read, owner = ObjectOwnerLD, name = ObjectNameLD, isNew = bNewObject](AsyncTask &) {
            OracleSession &session = editorSession();
            read->programs = ReadSchedulerPrograms(session);
            read->classes = ReadJobClassNames(session);
            read->schedules = ReadScheduleNames(session, read->allSchedules);
            if (isNew)
                return;
            read->job = ReadSchedulerRow(session, QStringLiteral("jobs"), QStringLiteral("job_name"), owner, name);
            read->arguments = ReadSchedulerArguments(session, QStringLiteral("job"), owner, name);
        },
        [this, read, isNew = bNewObject](const AsyncTask::Outcome &outcome) {
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            m_allSchedules = read->allSchedules;
            m_programs = read->programs;
            QStringList programs;
            for (const SchedulerProgram &program : m_programs)
                programs << program.name;
            GridCellKinds &kinds = DBVertGridJob->cellKinds();
            kinds.setPickList(MT_Job->fieldByName(QStringLiteral("ProgramOwnName")).index(), PickList{programs, {}});
            kinds.setPickList(MT_Job->fieldByName(QStringLiteral("JOB_CLASS")).index(), PickList{read->classes, {}});
            kinds.setPickList(MT_Job->fieldByName(QStringLiteral("ScheduleOwnName")).index(), PickList{read->schedules, {}});
            if (isNew)
                return;
            const DictionaryRows &job = read->job;
            if (job.isEmpty()) {
                objectNotFound(QStringLiteral("DBMS_Scheduler.Job"), ObjectName);
                MT_Job->fieldByName(QStringLiteral("JOB_NAME")).setReadOnly(false);
                return;
            }
            MemTable &t = *MT_Job;
            t.disableControls();
            t.edit();
            for (int field = 0; field < t.fieldCount(); ++field)
                if (const qsizetype column = job.columns.indexOf(t.field(field).name()); column >= 0)
                    t.setValue(field, job.rows.first().value(column));
            m_program = referenceOf(job, "PROGRAM");
            RecordValues::set(t, "ProgramOwnName", m_program);
            RecordValues::set(t, "ScheduleOwnName", referenceOf(job, "SCHEDULE"));
            RepeatIntervalFields fields;
            ParseRepeatIntervalString(job.text(0, QStringLiteral("REPEAT_INTERVAL")), fields);
            RepeatIntervalRows::write(t, fields);
            t.post();
            t.enableControls();
            UpdateProgramParam(m_program);
            m_arguments->showRows(read->arguments);
            m_loaded = formDef();
            // The tab shown is read as on its first display.
            PCJobChange(PCJob->currentIndex());
        });
}

void TFrmEditorDBMS_Scheduler_Job::UpdateProgramParam(const QString &program)
{
    for (const SchedulerProgram &known : std::as_const(m_programs)) {
        if (known.name != program)
            continue;
        MT_Job->edit();
        RecordValues::set(*MT_Job, "JOB_TYPE", known.type);
        RecordValues::set(*MT_Job, "JOB_ACTION", known.action);
        MT_Job->post();
        return;
    }
}

void TFrmEditorDBMS_Scheduler_Job::programChosen()
{
    if (!isLoadComplete() || MT_Job->recordCount() == 0)
        return;
    const QString program = RecordValues::text(*MT_Job, "ProgramOwnName");
    if (program == m_program)
        return;
    m_program = program;
    UpdateProgramParam(program);
}

void TFrmEditorDBMS_Scheduler_Job::PCJobChange(int tab)
{
    QWidget *page = PCJob->widget(tab);
    if (!page || ObjectNameLD.isEmpty() || bNewObject || m_readTabs.contains(page))
        return;
    m_readTabs.insert(page);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (page == m_privileges) {
        m_privileges->showGranted(ReadObjectPrivileges(editorSession(), ObjectOwnerLD, ObjectNameLD));
    } else if (page == m_notifications) {
        m_notifications->showRows(ReadRows(editorSession(),
                                           QStringLiteral("select\r\n  *\r\nfrom\r\n  sys.all_scheduler_notifications\r\nwhere\r\n"
                                                          "  owner = :o\r\n  and job_name = :n\r\norder by recipient"),
                                           {QStringLiteral("o"), QStringLiteral("n")}, {ObjectOwnerLD, ObjectNameLD}),
                                  false);
        m_notificationEdits->reset();
    } else if (page == m_runDetails || page == m_log) {
        static_cast<JobLogPage *>(page)->read(ObjectOwnerLD, ObjectNameLD);
    }
}

void TFrmEditorDBMS_Scheduler_Job::refreshLog(JobLogPage &page)
{
    if (ObjectNameLD.isEmpty() || bNewObject) {
        ShowErrorMsg(QStringLiteral("Job not created."));
        return;
    }
    page.read(ObjectOwnerLD, ObjectNameLD);
    m_readTabs.insert(&page);
}

void TFrmEditorDBMS_Scheduler_Job::editAction()
{
    QString text = RecordValues::text(*MT_Job, "JOB_ACTION");
    if (!CodeAssist::get().ShowSQLTextEditor(text, false, steUnknown, nullptr, QString()))
        return;
    MT_Job->edit();
    RecordValues::set(*MT_Job, "JOB_ACTION", text);
    MT_Job->post();
}

void TFrmEditorDBMS_Scheduler_Job::editNotificationText(const QModelIndex &index)
{
    MemTable &table = m_notifications->table();
    if (table.recordCount() == 0)
        return;
    const int field = index.column();
    QString text = table.value(field).toString();
    if (!CodeAssist::get().ShowTextEditor(text, 430, false))
        return;
    table.edit();
    table.setValue(field, text);
    table.post();
}

QString TFrmEditorDBMS_Scheduler_Job::formName() const
{
    return RecordValues::text(*MT_Job, "JOB_NAME").trimmed();
}

JobDef TFrmEditorDBMS_Scheduler_Job::formDef() const
{
    const MemTable &t = *MT_Job;
    JobDef def;
    def.program = RecordValues::text(t, "ProgramOwnName").trimmed();
    def.type = RecordValues::text(t, "JOB_TYPE");
    def.action = RecordValues::text(t, "JOB_ACTION");
    def.schedule = RecordValues::text(t, "ScheduleOwnName").trimmed();
    def.timing.startDate = RecordValues::date(t, "START_DATE");
    def.timing.endDate = RecordValues::date(t, "END_DATE");
    def.timing.repeatInterval = RecordValues::text(t, "REPEAT_INTERVAL");
    def.timing.fields = RepeatIntervalRows::read(t);
    def.jobClass = RecordValues::text(t, "JOB_CLASS");
    def.enabled = RecordValues::text(t, "ENABLED");
    def.autoDrop = RecordValues::text(t, "AUTO_DROP");
    def.comments = RecordValues::text(t, "COMMENTS");
    const MemTable &arguments = m_arguments->table();
    const int position = m_arguments->fieldOf("ARGUMENT_POSITION");
    const int value = m_arguments->fieldOf("VALUE");
    // A row typed in has no position of its own: its place in the list is its position.
    for (int row = 0; row < arguments.storedRowCount(); ++row) {
        const int at = arguments.storedValueAt(row, position).toInt();
        def.arguments << JobArgumentValue{at > 0 ? at : row + 1, arguments.storedValueAt(row, value).toString()};
    }
    return def;
}

void TFrmEditorDBMS_Scheduler_Job::CheckBeforeGenerateSQL()
{
    requireTypedName(formName(), QStringLiteral("job"));
}

void TFrmEditorDBMS_Scheduler_Job::takeIdentity()
{
    takeTypedIdentity(AnsiUpperCaseForObjNameIgnoreCase(formName()));
}

QStringList TFrmEditorDBMS_Scheduler_Job::changeLines() const
{
    return m_loaded ? JobChanges(*m_loaded, formDef(), FullObjectName()) : QStringList();
}

QStringList TFrmEditorDBMS_Scheduler_Job::createLines() const
{
    return JobCreate(formDef(), FullObjectName());
}

DdlBlock TFrmEditorDBMS_Scheduler_Job::grantChanges() const
{
    return m_privileges->grantChanges(ObjectOwner + u'.' + ObjectName);
}

QString TFrmEditorDBMS_Scheduler_Job::unwrittenEdits() const
{
    return m_notificationEdits->edited() ? QStringLiteral("e-mail notifications") : QString();
}
