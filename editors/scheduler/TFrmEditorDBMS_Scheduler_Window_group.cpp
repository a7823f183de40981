/*
 * Shows one window group as a four-field record with a list of its member windows and turns the
 * form into DDL lines. LoadData() fixes the owner to SYS, puts a default record in place and then
 * reads the group and its windows in an asynchronous task. The definition read stays in m_loaded
 * as the baseline that changeLines() compares with formDef(). The fields are mostly addressed by
 * position, so the order of kGroupRows binds the constructor, buildPanel() and LoadData()
 * together.
 */
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Window_group.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/RecordValues.h"
#include "editors/scheduler/SchedulerMemberList.h"
#include "editors/scheduler/SchedulerPanels.h"
#include "platform/data/MemTable.h"
#include "platform/grid/RecordView.h"

#include <QTabWidget>

namespace {

// Field name and label, in field order: 0 name, 1 enabled, 2 comments, 3 next start date. The
// setValue(), field() and setCheckBox() calls below rely on these positions.
const char *const kGroupRows[][2] = {{"WINDOW_GROUP_NAME", "Name"}, {"ENABLED", "Enabled"}, {"COMMENTS", "Comments"},
                                     {"NEXT_START_DATE", "Next start date"}};

} // namespace

TFrmEditorDBMS_Scheduler_Window_group::TFrmEditorDBMS_Scheduler_Window_group(const QString &caption, bool owned)
    : SchedulerObjectEditor(caption, owned)
    , MT_WindowGroup(new MemTable(this))
    , DBVertGridWindowGroup(new RecordView)
    , m_windows(new SchedulerMemberList(QStringLiteral("Window_name"), QStringLiteral("Window")))
{
    MT_WindowGroup->setObjectName(QStringLiteral("MT_WindowGroup"));
    // Runs parallel to kGroupRows: COMMENTS at position 2 gets 500 characters. A new row needs a
    // size here and a higher loop bound.
    const int sizes[] = {128, 5, 500, 64};
    for (int i = 0; i < 4; ++i) {
        MT_WindowGroup->addField({QLatin1StringView(kGroupRows[i][0]), FieldKind::String, sizes[i]});
        MT_WindowGroup->field(i).setDisplayLabel(QLatin1StringView(kGroupRows[i][1]));
    }
    // Display only: the value comes from the record read, and formDef() does not include it.
    MT_WindowGroup->fieldByName(QStringLiteral("NEXT_START_DATE")).setReadOnly(true);
    MT_WindowGroup->open();
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorDBMS_Scheduler_Window_group::buildPanel()
{
    SchedulerPanels::setUpRecordGrid(*DBVertGridWindowGroup, QStringLiteral("DBVertGridWindowGroup"), *MT_WindowGroup, 107);
    DBVertGridWindowGroup->cellKinds().setCheckBox(1, CheckBoxValues::trueFalse());
    auto *pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("PCWindowGroup"));
    m_windows->setObjectName(QStringLiteral("TSMemberWindows"));
    pages->addTab(m_windows, QStringLiteral("Member windows"));
    return SchedulerPanels::splitPanel(QStringLiteral("PanelDBMS_Scheduler_Window_Group"), *DBVertGridWindowGroup, pages);
}

void TFrmEditorDBMS_Scheduler_Window_group::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    // Set after the base class has loaded and before InitFullObjectName(), so that the full name
    // used in the DDL lines is built with SYS as the owner.
    ObjectOwner = QStringLiteral("SYS");
    ObjectOwnerLD = ObjectOwner;
    InitFullObjectName();
    m_loaded.reset();
    MT_WindowGroup->emptyTable();
    MT_WindowGroup->append();
    // A new group starts out enabled; for an existing one this is overwritten once the read
    // succeeds.
    MT_WindowGroup->setValue(1, QStringLiteral("TRUE"));
    MT_WindowGroup->post();
    MT_WindowGroup->field(0).setReadOnly(!bNewObject);
    struct Read
    {
        std::optional<WindowGroupRecord> group;
        QList<SchedulerMember> windows;
    };
    auto read = std::make_shared<Read>();
    startLoad([this, read, name = ObjectNameLD, isNew = bNewObject](AsyncTask &) {
            if (!isNew)
                read->group = ReadWindowGroup(editorSession(), name);
            // A group that was found already holds its windows. For a new or missing group the
            // list is read separately, so there are still windows to show.
            read->windows = read->group ? read->group->def.windows : ReadWindowsOfGroup(editorSession(), name);
        },
        [this, read, isNew = bNewObject](const AsyncTask::Outcome &outcome) {
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            m_windows->showMembers(read->windows);
            if (isNew)
                return;
            // With no group found the name is unlocked and m_loaded stays empty, which leaves
            // changeLines() without output.
            if (!read->group) {
                objectNotFound(QStringLiteral("DBMS_Scheduler.Window_Group"), ObjectName);
                MT_WindowGroup->field(0).setReadOnly(false);
                return;
            }
            const WindowGroupDef &def = read->group->def;
            m_loaded = def;
            // The values go into the record appended above, so the table still holds exactly one
            // row.
            MT_WindowGroup->edit();
            MT_WindowGroup->setValue(0, def.name);
            MT_WindowGroup->setValue(1, def.enabled);
            MT_WindowGroup->setValue(2, def.comments);
            MT_WindowGroup->setValue(3, read->group->nextStartDate);
            MT_WindowGroup->post();
        });
}

QString TFrmEditorDBMS_Scheduler_Window_group::formName() const
{
    return AnsiUpperCaseForObjNameIgnoreCase(RecordValues::text(*MT_WindowGroup, "WINDOW_GROUP_NAME").trimmed());
}

WindowGroupDef TFrmEditorDBMS_Scheduler_Window_group::formDef() const
{
    WindowGroupDef def;
    def.name = formName();
    def.enabled = RecordValues::text(*MT_WindowGroup, "ENABLED");
    def.comments = RecordValues::text(*MT_WindowGroup, "COMMENTS");
    def.windows = m_windows->members();
    return def;
}

void TFrmEditorDBMS_Scheduler_Window_group::CheckBeforeGenerateSQL()
{
    // formName() trims first, so a name made of blanks counts as missing.
    if (formName().isEmpty())
        ShowError(QStringLiteral("The name of the window group must be specified!"));
}

void TFrmEditorDBMS_Scheduler_Window_group::takeIdentity()
{
    // Uses formName() and not formDef(), which would also collect the member list. ObjectNameLD is
    // derived from the new ObjectName and so has to come second.
    ObjectName = formName();
    ObjectNameLD = DeleteKavichki(ObjectName);
}

QStringList TFrmEditorDBMS_Scheduler_Window_group::changeLines() const
{
    // No baseline, for a new group or after a failed read, means no change lines.
    return m_loaded ? WindowGroupChanges(*m_loaded, formDef(), FullObjectName()) : QStringList();
}

QStringList TFrmEditorDBMS_Scheduler_Window_group::createLines() const
{
    return WindowGroupCreate(formDef(), FullObjectName());
}
