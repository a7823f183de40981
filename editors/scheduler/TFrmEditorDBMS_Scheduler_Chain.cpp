#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Chain.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/DictionaryGrid.h"
#include "editors/scheduler/RecordValues.h"
#include "editors/scheduler/SchedulerPanels.h"
#include "editors/scheduler/UnwrittenEdits.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordView.h"
#include "shell/datamodules/TDM.h"

#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const RecordValues::Row kChainRows[] = {
    {"CHAIN_NAME", "Name", FieldKind::String, 30},
    {"ENABLED", "Enabled", FieldKind::String, 5},
    {"Rule_OwnName", "Rule set name", FieldKind::String, 70},
    {"EVALUATION_INTERVAL", "Evaluation interval", FieldKind::String, 200},
    {"COMMENTS", "Comments", FieldKind::String, 4000},
    {"OWNER", nullptr, FieldKind::String, 30},
    {"RULE_SET_OWNER", nullptr, FieldKind::String, 30},
    {"RULE_SET_NAME", nullptr, FieldKind::String, 30},
};

const char *const kStepFlags[] = {"SKIP", "PAUSE", "PAUSE_BEFORE", "RESTART_ON_RECOVERY", "RESTART_ON_FAILURE"};

// A step's reference to another scheduler object as owner.name; empty without one.
QString referenceOf(const DictionaryRows &rows, qsizetype row, const char *prefix)
{
    const QString owner = rows.text(row, QLatin1StringView(prefix) + QStringLiteral("_OWNER"));
    const QString name = rows.text(row, QLatin1StringView(prefix) + QStringLiteral("_NAME"));
    return name.isEmpty() ? QString() : GetEngName2(owner, name);
}

// The steps with their program, event schedule and event queue as one name each.
DictionaryRows withReferences(DictionaryRows steps)
{
    const std::pair<const char *, const char *> references[] = {
        {"ProgramOwnName", "PROGRAM"}, {"EventScheduleOwnName", "EVENT_SCHEDULE"}, {"EventQueueOwnName", "EVENT_QUEUE"}};
    for (const auto &[column, prefix] : references)
        steps.columns << QLatin1StringView(column);
    for (qsizetype row = 0; row < steps.rows.size(); ++row)
        for (const auto &[column, prefix] : references)
            steps.rows[row] << referenceOf(steps, row, prefix);
    return steps;
}

} // namespace

TFrmEditorDBMS_Scheduler_Chain::TFrmEditorDBMS_Scheduler_Chain(const QString &caption, bool owned)
    : SchedulerObjectEditor(caption, owned)
    , MT_Chain(new MemTable(this))
    , DBVertGridChain(new RecordView)
    , PCJob(new QTabWidget)
    , m_steps(new DictionaryGrid(QStringLiteral("MT_Steps"), QStringLiteral("DBGridEhSteps"),
                                 {{"STEP_NAME", "Step Name", 30},
                                  {"STEP_TYPE", "Step Type", 14},
                                  {"ProgramOwnName", "Program", 100},
                                  {"EventScheduleOwnName", "Event Schedule", 100},
                                  {"EventQueueOwnName", "Event Queue", 100},
                                  {"EVENT_QUEUE_AGENT", "Event Queue Agent", 30},
                                  {"EVENT_CONDITION", "Event Condition", 4000},
                                  {"DESTINATION", nullptr, 128},
                                  {"SKIP", "Skip", 5},
                                  {"PAUSE", "Pause", 5},
                                  {"PAUSE_BEFORE", nullptr, 5},
                                  {"RESTART_ON_RECOVERY", "Restart On Recovery", 5},
                                  {"RESTART_ON_FAILURE", nullptr, 5}}))
    , m_rules(new DictionaryGrid(QStringLiteral("MT_Rules"), QStringLiteral("DBGridEhRules"),
                                 {{"RULE_NAME", "Name", 30}, {"CONDITION", "Condition", 4000}, {"ACTION", "Action", 4000},
                                  {"COMMENTS", "Comments", 4000}}))
    , m_privileges(new PrivilegesGrid({QStringLiteral("EXECUTE"), QStringLiteral("ALTER")}))
    , m_edits(new EditWatch(this))
{
    MT_Chain->setObjectName(QStringLiteral("MT_Chain"));
    RecordValues::addRows(*MT_Chain, kChainRows);
    MT_Chain->setHandler(DataSetEvent::NewRecord, [](DataSet &chain) { RecordValues::set(chain, "ENABLED", QStringLiteral("TRUE")); });
    MT_Chain->open();
    m_edits->watch(m_steps->table());
    m_edits->watch(m_privileges->table());
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorDBMS_Scheduler_Chain::buildPanel()
{
    SchedulerPanels::setUpRecordGrid(*DBVertGridChain, QStringLiteral("DBVertGridChain"), *MT_Chain, 132);
    DBVertGridChain->cellKinds().setCheckBox(MT_Chain->fieldByName(QStringLiteral("ENABLED")).index(), CheckBoxValues::trueFalse());

    DataGrid &steps = m_steps->grid();
    for (const char *flag : kStepFlags)
        steps.setCheckBoxColumn(m_steps->fieldOf(flag), CheckBoxValues::trueFalse());
    steps.setEditTriggers(QAbstractItemView::AllEditTriggers);
    DataGrid &rules = m_rules->grid();
    rules.setEditTriggers(QAbstractItemView::NoEditTriggers);
    rules.horizontalHeader()->setMinimumSectionSize(100);

    PCJob->setObjectName(QStringLiteral("PCJob"));
    PCJob->addTab(m_steps, QStringLiteral("Steps"));
    PCJob->addTab(m_rules, QStringLiteral("Rules"));
    PCJob->addTab(m_privileges, QStringLiteral("Privileges"));

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("SplitterChain"));
    splitter->addWidget(DBVertGridChain);
    splitter->addWidget(PCJob);
    splitter->setStretchFactor(1, 1);
    DBVertGridChain->setMinimumHeight(70);
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelDBMS_Scheduler_Chain"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    return panel;
}

void TFrmEditorDBMS_Scheduler_Chain::LoadPreferences()
{
    TFrmTemplateObjectEditor::LoadPreferences();
    for (DictionaryGrid *tab : {m_steps, m_rules, m_privileges})
        LoadGridPreferences(tab->grid(), Preferences());
}

void TFrmEditorDBMS_Scheduler_Chain::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    m_loaded.reset();
    RecordValues::renew(*MT_Chain);
    for (DictionaryGrid *tab : {m_steps, m_rules, m_privileges})
        tab->showRows({}, false);
    m_edits->reset();
    // A new chain is named in its Name row; an existing one keeps its name.
    MT_Chain->fieldByName(QStringLiteral("CHAIN_NAME")).setReadOnly(!bNewObject);
    if (bNewObject) {
        finishLoadWithoutReading();
        return;
    }
    auto read = std::make_shared<std::optional<ChainRecord>>();
    startLoad([this, read, owner = ObjectOwnerLD, name = ObjectNameLD, user = DM ? DM->User : QString()](AsyncTask &) {
            *read = ReadChain(editorSession(), owner, name, user, true);
        },
        [this, read](const AsyncTask::Outcome &outcome) {
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            if (!*read) {
                objectNotFound(QStringLiteral("DBMS_Scheduler.Chain"), ObjectNameLD);
                MT_Chain->fieldByName(QStringLiteral("CHAIN_NAME")).setReadOnly(false);
                return;
            }
            const ChainRecord &record = **read;
            m_loaded = record.def;
            MemTable &t = *MT_Chain;
            t.edit();
            RecordValues::set(t, "OWNER", ObjectOwnerLD);
            RecordValues::set(t, "CHAIN_NAME", GetEngName2(ObjectOwnerLD, ObjectNameLD));
            RecordValues::set(t, "ENABLED", record.def.enabled);
            RecordValues::set(t, "Rule_OwnName", record.def.ruleSet);
            RecordValues::set(t, "EVALUATION_INTERVAL", record.def.evaluationInterval);
            RecordValues::set(t, "COMMENTS", record.def.comments);
            t.post();
            m_rules->showRows(record.rules);
            m_privileges->showRows(record.privileges);
            m_steps->showRows(withReferences(record.steps));
            m_edits->reset();
        });
}

ChainDef TFrmEditorDBMS_Scheduler_Chain::formDef() const
{
    const MemTable &t = *MT_Chain;
    return {RecordValues::text(t, "Rule_OwnName").trimmed(), RecordValues::text(t, "EVALUATION_INTERVAL").trimmed(),
            RecordValues::text(t, "COMMENTS"), RecordValues::text(t, "ENABLED")};
}

void TFrmEditorDBMS_Scheduler_Chain::CheckBeforeGenerateSQL()
{
    requireTypedName(RecordValues::text(*MT_Chain, "CHAIN_NAME"), QStringLiteral("chain"));
}

void TFrmEditorDBMS_Scheduler_Chain::takeIdentity()
{
    takeTypedIdentity(RecordValues::text(*MT_Chain, "CHAIN_NAME"));
}

QStringList TFrmEditorDBMS_Scheduler_Chain::changeLines() const
{
    return m_loaded ? ChainChanges(*m_loaded, formDef(), FullObjectName()) : QStringList();
}

QStringList TFrmEditorDBMS_Scheduler_Chain::createLines() const
{
    return ChainCreate(formDef(), FullObjectName());
}

QString TFrmEditorDBMS_Scheduler_Chain::unwrittenEdits() const
{
    return m_edits->edited() ? QStringLiteral("chain steps and privileges") : QString();
}
