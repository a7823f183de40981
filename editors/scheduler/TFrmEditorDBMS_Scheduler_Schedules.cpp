#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Schedules.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/RepeatIntervalRows.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/RecordView.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace {

const char *const kOwnFields[][2] = {{"ScheduleOwnName", "Name"}, {"COMMENTS", "Comments"}, {"START_DATE", "Start date"},
                                      {"END_DATE", "End date"}};

QVariant dateValue(const std::optional<QDateTime> &date)
{
    return date ? QVariant(*date) : QVariant();
}

std::optional<QDateTime> dateOfField(const DataSet &table, const char *name)
{
    const QVariant value = table.value(table.fieldByName(QLatin1StringView(name)).index());
    return value.isNull() ? std::nullopt : std::optional<QDateTime>(value.toDateTime());
}

} // namespace

TFrmEditorDBMS_Scheduler_Schedules::TFrmEditorDBMS_Scheduler_Schedules(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, false)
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
    MT_Schedule->addField({QStringLiteral("ScheduleOwnName"), FieldKind::String, 61});
    RepeatIntervalRows::addFields(*MT_Schedule);
    for (const auto &[name, label] : kOwnFields)
        MT_Schedule->fieldByName(QLatin1StringView(name)).setDisplayLabel(QLatin1StringView(label));
    MT_Schedule->open();
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorDBMS_Scheduler_Schedules::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelDBMS_Scheduler_Schedule"));
    DBVertGridSchedule->setObjectName(QStringLiteral("DBVertGridSchedule"));
    DBVertGridSchedule->setDataSet(MT_Schedule);
    DBVertGridSchedule->setLabelWidth(132);
    DBVertGridSchedule->setEditable(true);
    DBVertGridSchedule->setCategories({{QStringLiteral("Basic info"), {QStringLiteral("ScheduleOwnName"), QStringLiteral("COMMENTS")}},
                                       {QStringLiteral("Schedule info"),
                                        QStringList{QStringLiteral("START_DATE"), QStringLiteral("END_DATE")} + RepeatIntervalRows::fieldNames()}});
    RepeatIntervalRows::setUp(*DBVertGridSchedule, *MT_Schedule, true);
    auto *splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(DBVertGridSchedule);
    splitter->addWidget(new QWidget);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    return panel;
}

void TFrmEditorDBMS_Scheduler_Schedules::resetRecord()
{
    MT_Schedule->emptyTable();
    MT_Schedule->append();
    MT_Schedule->post();
}

void TFrmEditorDBMS_Scheduler_Schedules::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    m_loaded.reset();
    resetRecord();
    // A new schedule is named in its Name row; an existing one keeps its name.
    MT_Schedule->fieldByName(QStringLiteral("ScheduleOwnName")).setReadOnly(!bNewObject);
    if (bNewObject) {
        finishLoadWithoutReading();
        return;
    }
    auto read = std::make_shared<std::optional<ScheduleRecord>>();
    auto allView = std::make_shared<bool>(m_allView);
    startLoad([this, read, allView, owner = ObjectOwnerLD, name = ObjectNameLD](AsyncTask &) {
            *read = ReadSchedule(editorSession(), owner, name, *allView);
        },
        [this, read, allView](const AsyncTask::Outcome &outcome) {
            m_allView = *allView;
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            if (!*read) {
                bNewObject = true;
                MT_Schedule->fieldByName(QStringLiteral("ScheduleOwnName")).setReadOnly(false);
                ShowInfoMsg(QStringLiteral("DBMS_Scheduler.Schedule ") + ObjectName + QStringLiteral(" not found in database"));
                return;
            }
            const ScheduleRecord &record = **read;
            m_loaded = record.def;
            MemTable &t = *MT_Schedule;
            const auto set = [&t](const char *name, const QVariant &value) {
                t.setValue(t.fieldByName(QLatin1StringView(name)).index(), value);
            };
            t.edit();
            set("OWNER", record.owner);
            set("SCHEDULE_NAME", record.name);
            set("SCHEDULE_TYPE", record.type);
            set("REPEAT_INTERVAL", record.def.timing.repeatInterval);
            set("COMMENTS", record.def.comments);
            set("START_DATE", dateValue(record.def.timing.startDate));
            set("END_DATE", dateValue(record.def.timing.endDate));
            set("ScheduleOwnName", GetEngName2(record.owner, record.name));
            RepeatIntervalRows::write(t, record.def.timing.fields);
            t.post();
        });
}

ScheduleDef TFrmEditorDBMS_Scheduler_Schedules::formDef() const
{
    const MemTable &t = *MT_Schedule;
    ScheduleDef def;
    def.timing.startDate = dateOfField(t, "START_DATE");
    def.timing.endDate = dateOfField(t, "END_DATE");
    def.timing.repeatInterval = m_loaded ? m_loaded->timing.repeatInterval : QString();
    def.timing.fields = RepeatIntervalRows::read(t);
    def.comments = t.value(t.fieldByName(QStringLiteral("COMMENTS")).index()).toString();
    return def;
}

void TFrmEditorDBMS_Scheduler_Schedules::takeNameOfNewSchedule()
{
    const QString typed = MT_Schedule->value(MT_Schedule->fieldByName(QStringLiteral("ScheduleOwnName")).index()).toString().trimmed();
    if (!typed.isEmpty())
        GetObjOwnAndName(typed, ObjectOwner, ObjectName);
    ObjectOwnerLD = DeleteKavichki(ObjectOwner);
    ObjectNameLD = DeleteKavichki(ObjectName);
}

void TFrmEditorDBMS_Scheduler_Schedules::CheckBeforeGenerateSQL()
{
    if (bNewObject && MT_Schedule->value(MT_Schedule->fieldByName(QStringLiteral("ScheduleOwnName")).index()).toString().trimmed().isEmpty())
        ShowError(QStringLiteral("The name of the schedule must be specified!"));
}

bool TFrmEditorDBMS_Scheduler_Schedules::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (bNewObject || !m_loaded)
        return false;
    InitFullObjectName();
    const QStringList changes = ScheduleChanges(*m_loaded, formDef(), FullObjectName());
    if (changes.isEmpty())
        return false;
    SMSQLWin->setText(RenderDdl(SchedulerBlock(changes, {}), DdlContext::current()));
    return true;
}

void TFrmEditorDBMS_Scheduler_Schedules::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    if (bNewObject)
        takeNameOfNewSchedule();
    InitFullObjectName();
    const ScheduleDef edited = formDef();
    const QStringList changes = !bNewObject && m_loaded ? ScheduleChanges(*m_loaded, edited, FullObjectName()) : QStringList();
    SMSQLWin->setText(RenderDdl(SchedulerBlock(changes, ScheduleCreate(edited, FullObjectName())), DdlContext::current()));
}
