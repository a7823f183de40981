/*
 * Edits a scheduler job class as one record of fields plus a grid of EXECUTE grants. LoadData
 * clears the form, reads the dictionary in the first function given to startLoad and fills the
 * form in the second; the two pass their results through one shared struct. formDef turns the form
 * into a definition, and the one taken right after a load is kept as the baseline that changeLines
 * compares with the current form, while createLines uses the current form alone. The owner is put
 * back to SYS after a load and after a typed name is taken.
 */
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Job_class.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/DictionaryGrid.h"
#include "editors/scheduler/RecordValues.h"
#include "editors/scheduler/SchedulerPanels.h"
#include "platform/data/MemTable.h"
#include "platform/grid/RecordView.h"

#include <QTabWidget>

namespace {

const QString kClassOwner = QStringLiteral("SYS");

// The field names double as dictionary column names, because the load copies each field from the
// column of the same name. A row added here also needs a place in formDef before its value can
// reach the written calls.
const RecordValues::Row kJobClassRows[] = {
    {"JOB_CLASS_NAME", "Name", FieldKind::String, 30},
    {"RESOURCE_CONSUMER_GROUP", "Resource consumer group", FieldKind::String, 30},
    {"SERVICE", "Service", FieldKind::String, 64},
    {"LOGGING_LEVEL", "Logging level", FieldKind::String, 11},
    {"LOG_HISTORY", "Log history (days)", FieldKind::Integer, 0},
    {"COMMENTS", "Comments", FieldKind::String, 240},
};

// The shown texts and the stored values pair up by position, so both lists must keep the same
// length and order: the third text, "Failed runs", stands for FAILED RUNS.
const PickList kLoggingLevels{{QStringLiteral("Off"), QStringLiteral("Runs"), QStringLiteral("Failed runs"), QStringLiteral("Full")},
                              {QStringLiteral("OFF"), QStringLiteral("RUNS"), QStringLiteral("FAILED RUNS"), QStringLiteral("FULL")}};

} // namespace

TFrmEditorDBMS_Scheduler_Job_class::TFrmEditorDBMS_Scheduler_Job_class(const QString &caption, bool owned)
    : SchedulerObjectEditor(caption, owned)
    , MT_JobClass(new MemTable(this))
    , DBVertGridJobClass(new RecordView)
    , m_privileges(new PrivilegesGrid({QStringLiteral("EXECUTE")}))
{
    MT_JobClass->setObjectName(QStringLiteral("MT_JobClass"));
    RecordValues::addRows(*MT_JobClass, kJobClassRows);
    MT_JobClass->open();
    SchedulerPanels::setUpRecordGrid(*DBVertGridJobClass, QStringLiteral("DBVertGridJobClass"), *MT_JobClass, 170);
    // Cell kinds are set by field index and the index is looked up by name, so the fields have to
    // be added before this point.
    DBVertGridJobClass->cellKinds().setPickList(MT_JobClass->fieldByName(QStringLiteral("LOGGING_LEVEL")).index(), kLoggingLevels);
    // The spin box takes no value below 0.
    DBVertGridJobClass->setSpinField(MT_JobClass->fieldByName(QStringLiteral("LOG_HISTORY")).index(), 0);
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PCJobClass"));
    tabs->addTab(m_privileges, QStringLiteral("Privileges"));
    setUIObjectControl(SchedulerPanels::splitPanel(QStringLiteral("PanelDBMS_Scheduler_JobClass"), *DBVertGridJobClass, tabs));
}

void TFrmEditorDBMS_Scheduler_Job_class::LoadPreferences()
{
    TFrmTemplateObjectEditor::LoadPreferences();
    LoadGridPreferences(m_privileges->grid(), Preferences());
}

void TFrmEditorDBMS_Scheduler_Job_class::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    // SYS replaces the owner after the base load and before InitFullObjectName, so that it is the
    // owner in place when the full name is set up.
    ObjectOwner = kClassOwner;
    ObjectOwnerLD = kClassOwner;
    InitFullObjectName();
    // With the baseline dropped first, a load that fails or finds nothing leaves none, and
    // changeLines then returns no calls instead of comparing with the previous class.
    m_loaded.reset();
    RecordValues::renew(*MT_JobClass);
    MT_JobClass->fieldByName(QStringLiteral("JOB_CLASS_NAME")).setReadOnly(!bNewObject);
    m_privileges->showGranted({});
    struct Read
    {
        QStringList consumerGroups;
        DictionaryRows jobClass;
        DictionaryRows privileges;
    };
    auto read = std::make_shared<Read>();
    startLoad([this, read, name = ObjectNameLD, isNew = bNewObject](AsyncTask &) {
            OracleSession &session = editorSession();
            try {
                for (const QVariantList &row : ReadRows(session, QStringLiteral("select\r\n   consumer_group\r\nfrom\r\n"
                                                                                "   sys.dba_rsrc_consumer_groups")).rows)
                    read->consumerGroups << row.value(0).toString();
                read->consumerGroups.sort();
            } catch (const std::exception &) {
                // Without the grant on the view the list stays empty.
            }
            // A new class still runs the read, because its resource consumer group is picked from
            // the list above; just the reads of an existing class are skipped.
            if (isNew)
                return;
            // These reads stand outside the try block: unlike a refused consumer group list, their
            // failure is not swallowed here.
            read->jobClass = ReadSchedulerRow(session, QStringLiteral("job_classes"), QStringLiteral("job_class_name"), {}, name);
            read->privileges = ReadObjectPrivileges(session, kClassOwner, name);
        },
        [this, read, isNew = bNewObject](const AsyncTask::Outcome &outcome) {
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            DBVertGridJobClass->cellKinds().setPickList(MT_JobClass->fieldByName(QStringLiteral("RESOURCE_CONSUMER_GROUP")).index(),
                                                        PickList{read->consumerGroups, {}});
            if (isNew)
                return;
            if (read->jobClass.isEmpty()) {
                objectNotFound(QStringLiteral("DBMS_Scheduler.Job class"), ObjectName);
                MT_JobClass->fieldByName(QStringLiteral("JOB_CLASS_NAME")).setReadOnly(false);
                return;
            }
            MemTable &t = *MT_JobClass;
            t.edit();
            for (const RecordValues::Row &row : kJobClassRows)
                RecordValues::set(t, row.field, read->jobClass.value(0, QLatin1StringView(row.field)));
            t.post();
            // The baseline is read back from the posted form, not from the dictionary rows, so
            // both sides of a later comparison have gone through the same fields and the same name
            // handling.
            m_loaded = formDef();
            m_privileges->showGranted(read->privileges);
        });
}

QString TFrmEditorDBMS_Scheduler_Job_class::formName() const
{
    return AnsiUpperCaseForObjNameIgnoreCase(RecordValues::text(*MT_JobClass, "JOB_CLASS_NAME").trimmed());
}

JobClassDef TFrmEditorDBMS_Scheduler_Job_class::formDef() const
{
    const MemTable &t = *MT_JobClass;
    // The values fill JobClassDef by position, so their order has to follow the order of its
    // members.
    return {formName(),
            RecordValues::text(t, "RESOURCE_CONSUMER_GROUP"),
            RecordValues::text(t, "SERVICE"),
            RecordValues::text(t, "LOGGING_LEVEL"),
            RecordValues::text(t, "LOG_HISTORY"),
            RecordValues::text(t, "COMMENTS")};
}

void TFrmEditorDBMS_Scheduler_Job_class::CheckBeforeGenerateSQL()
{
    requireTypedName(formName(), QStringLiteral("job class"));
}

void TFrmEditorDBMS_Scheduler_Job_class::takeIdentity()
{
    // Classes belong to SYS, whatever owner the name was typed with.
    takeTypedIdentity(formName());
    ObjectOwner = kClassOwner;
    ObjectOwnerLD = kClassOwner;
}

QStringList TFrmEditorDBMS_Scheduler_Job_class::changeLines() const
{
    return m_loaded ? JobClassChanges(*m_loaded, formDef(), FullObjectName()) : QStringList();
}

QStringList TFrmEditorDBMS_Scheduler_Job_class::createLines() const
{
    return JobClassCreate(formDef(), FullObjectName());
}

DdlBlock TFrmEditorDBMS_Scheduler_Job_class::grantChanges() const
{
    // The target is built from ObjectName and not from the form's text, so a newly typed name
    // counts here once it has become the object's identity.
    return m_privileges->grantChanges(kClassOwner + u'.' + ObjectName);
}
