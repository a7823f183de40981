/*
 * Shows one scheduler schedule as a single editable record and turns that record back into DDL
 * lines. LoadData() clears the record, reads the schedule in an asynchronous task and keeps the
 * definition it read in m_loaded, while formDef() rebuilds a definition from what the grid holds
 * now. changeLines() compares the two and createLines() uses the form alone. Neither gets the name
 * from formDef(): both pass FullObjectName(), and the Name row becomes the object's identity
 * through takeIdentity().
 */
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Schedules.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/RecordValues.h"
#include "editors/scheduler/RepeatIntervalRows.h"
#include "editors/scheduler/SchedulerPanels.h"
#include "platform/data/MemTable.h"
#include "platform/grid/RecordView.h"


namespace {

const char *const kOwnFields[][2] = {{"ScheduleOwnName", "Name"}, {"COMMENTS", "Comments"}, {"START_DATE", "Start date"},
                                      {"END_DATE", "End date"}};

} // namespace

TFrmEditorDBMS_Scheduler_Schedules::TFrmEditorDBMS_Scheduler_Schedules(const QString &caption, bool owned)
    : SchedulerObjectEditor(caption, owned)
    , MT_Schedule(new MemTable(this))
    , DBVertGridSchedule(new RecordView)
{
    MT_Schedule->setObjectName(QStringLiteral("MT_Schedule"));
    const std::pair<const char *, int> texts[] = {{"OWNER", 30}, {"SCHEDULE_NAME", 30}, {"SCHEDULE_TYPE", 12}, {"REPEAT_INTERVAL", 4000},
                                                  {"COMMENTS", 240}};
    for (const auto &[name, size] : texts)
        MT_Schedule->addField({QLatin1StringView(name), FieldKind::String, size});
    MT_Schedule->addField({QStringLiteral("START_DATE"), FieldKind::DateTime});
    MT_Schedule->addField({QStringLiteral("END_DATE"), FieldKind::DateTime});
    // 61 equals the 30 + 30 characters of OWNER and SCHEDULE_NAME plus one between them, as this
    // field holds both names joined.
    MT_Schedule->addField({QStringLiteral("ScheduleOwnName"), FieldKind::String, 61});
    RepeatIntervalRows::addFields(*MT_Schedule);
    // The labels are looked up by field name, so this has to follow the addField() calls for these
    // four fields.
    for (const auto &[name, label] : kOwnFields)
        MT_Schedule->fieldByName(QLatin1StringView(name)).setDisplayLabel(QLatin1StringView(label));
    MT_Schedule->open();
    SchedulerPanels::setUpRecordGrid(*DBVertGridSchedule, QStringLiteral("DBVertGridSchedule"), *MT_Schedule, 132);
    // OWNER, SCHEDULE_NAME, SCHEDULE_TYPE and REPEAT_INTERVAL are filled on load but stand in no
    // category; the user edits the joined name and the clause rows instead.
    DBVertGridSchedule->setCategories({{QStringLiteral("Basic info"), {QStringLiteral("ScheduleOwnName"), QStringLiteral("COMMENTS")}},
                                       {QStringLiteral("Schedule info"),
                                        QStringList{QStringLiteral("START_DATE"), QStringLiteral("END_DATE")} + RepeatIntervalRows::fieldNames()}});
    RepeatIntervalRows::setUp(*DBVertGridSchedule, *MT_Schedule, true);
    setUIObjectControl(SchedulerPanels::splitPanel(QStringLiteral("PanelDBMS_Scheduler_Schedule"), *DBVertGridSchedule, nullptr));
}

void TFrmEditorDBMS_Scheduler_Schedules::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    // Without a baseline changeLines() returns an empty list, so a load that fails or finds
    // nothing can't be compared with the schedule shown before.
    m_loaded.reset();
    RecordValues::renew(*MT_Schedule);
    // A new schedule is named in its Name row; an existing one keeps its name.
    MT_Schedule->fieldByName(QStringLiteral("ScheduleOwnName")).setReadOnly(!bNewObject);
    if (bNewObject) {
        finishLoadWithoutReading();
        return;
    }
    // Both callbacks share these two values: the first fills them, the second takes them over. The
    // owner and name are captured by value, so the read keeps the ones it was started with.
    auto read = std::make_shared<std::optional<ScheduleRecord>>();
    auto allView = std::make_shared<bool>(m_allView);
    startLoad([this, read, allView, owner = ObjectOwnerLD, name = ObjectNameLD](AsyncTask &) {
            *read = ReadSchedule(editorSession(), owner, name, *allView);
        },
        [this, read, allView](const AsyncTask::Outcome &outcome) {
            // Stored before the failure check, so the choice of view is kept for the next load
            // even when this one failed.
            m_allView = *allView;
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            // Nothing was found: the name becomes editable again, and m_loaded stays empty.
            if (!*read) {
                objectNotFound(QStringLiteral("DBMS_Scheduler.Schedule"), ObjectName);
                MT_Schedule->fieldByName(QStringLiteral("ScheduleOwnName")).setReadOnly(false);
                return;
            }
            const ScheduleRecord &record = **read;
            m_loaded = record.def;
            MemTable &t = *MT_Schedule;
            t.edit();
            RecordValues::set(t, "OWNER", record.owner);
            RecordValues::set(t, "SCHEDULE_NAME", record.name);
            RecordValues::set(t, "SCHEDULE_TYPE", record.type);
            RecordValues::set(t, "REPEAT_INTERVAL", record.def.timing.repeatInterval);
            RecordValues::set(t, "COMMENTS", record.def.comments);
            RecordValues::set(t, "START_DATE", RecordValues::dateValue(record.def.timing.startDate));
            RecordValues::set(t, "END_DATE", RecordValues::dateValue(record.def.timing.endDate));
            RecordValues::set(t, "ScheduleOwnName", GetEngName2(record.owner, record.name));
            RepeatIntervalRows::write(t, record.def.timing.fields);
            t.post();
        });
}

ScheduleDef TFrmEditorDBMS_Scheduler_Schedules::formDef() const
{
    const MemTable &t = *MT_Schedule;
    ScheduleDef def;
    def.timing.startDate = RecordValues::date(t, "START_DATE");
    def.timing.endDate = RecordValues::date(t, "END_DATE");
    // The interval text is carried over from the baseline and not read from the form; edits of the
    // clause rows travel in timing.fields. If the user changes one clause of a loaded interval,
    // repeatInterval is equal on both sides of the comparison and only the fields differ.
    def.timing.repeatInterval = m_loaded ? m_loaded->timing.repeatInterval : QString();
    def.timing.fields = RepeatIntervalRows::read(t);
    def.comments = RecordValues::text(t, "COMMENTS");
    return def;
}

void TFrmEditorDBMS_Scheduler_Schedules::takeIdentity()
{
    takeTypedIdentity(RecordValues::text(*MT_Schedule, "ScheduleOwnName"));
}

void TFrmEditorDBMS_Scheduler_Schedules::CheckBeforeGenerateSQL()
{
    // Checks the same row that takeIdentity() takes the name from, so the two must go on reading
    // the same field.
    requireTypedName(RecordValues::text(*MT_Schedule, "ScheduleOwnName"), QStringLiteral("schedule"));
}

QStringList TFrmEditorDBMS_Scheduler_Schedules::changeLines() const
{
    // The list is empty for a new schedule and also while an existing one has not been loaded
    // successfully.
    return m_loaded ? ScheduleChanges(*m_loaded, formDef(), FullObjectName()) : QStringList();
}

QStringList TFrmEditorDBMS_Scheduler_Schedules::createLines() const
{
    return ScheduleCreate(formDef(), FullObjectName());
}
