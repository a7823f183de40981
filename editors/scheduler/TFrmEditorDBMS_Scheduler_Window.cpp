/*
 * Shows one scheduler window as an editable record, with the window groups it belongs to and its
 * log on two tabs, and turns the form into DDL lines. The constructor defines the fields before
 * buildPanel() looks them up by name to set up the grid. LoadData() resets the form, reads record,
 * groups and log in one asynchronous task and fills the controls when it ends. The definition read
 * is kept in m_loaded; changeLines() compares it with formDef(), which gathers the record and the
 * member list, and createLines() uses formDef() alone.
 */
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Window.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/RecordValues.h"
#include "editors/scheduler/RepeatIntervalRows.h"
#include "editors/scheduler/SchedulerMemberList.h"
#include "editors/scheduler/SchedulerPanels.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordView.h"

#include <QTabWidget>

namespace {

// The order matters: buildPanel() puts the first seven rows under "Basic info" and the rest under
// "Schedule info", so a row added or moved here may need the split there changed too.
const RecordValues::Row kWindowRows[] = {
    {"WINDOW_NAME", "Name", FieldKind::String, 128},
    {"ENABLED", "Enabled", FieldKind::String, 5},
    {"RESOURCE_PLAN", "Resource plan", FieldKind::String, 128},
    {"COMMENTS", "Comments", FieldKind::String, 240},
    {"ACTIVE", "Active", FieldKind::String, 5},
    {"WINDOW_PRIORITY", "Priority", FieldKind::String, 4},
    {"DURATION", "Duration (days hh:mm:ss)", FieldKind::String, 30},
    {"ScheduleOwnName", "Schedule", FieldKind::String, 261},
    {"START_DATE", "Start date", FieldKind::DateTime, 0},
    {"END_DATE", "End date", FieldKind::DateTime, 0},
};

// Column name in the log rows, then the label shown. This order is both the field order of
// MT_Details and the order in which showDetails() builds its values, so the two stay in step.
const char *const kDetailColumns[][2] = {{"LOG_ID", "Log ID"},
                                         {"LOG_DATE", "Log date"},
                                         {"REQ_START_DATE", "Requested start date"},
                                         {"ACTUAL_START_DATE", "Actual start date"},
                                         {"WINDOW_DURATION", "Window duration"},
                                         {"ACTUAL_DURATION", "Actual duration"},
                                         {"INSTANCE_ID", "Instance ID"},
                                         {"ADDITIONAL_INFO", "Additional info"}};

// The window's log as the details tab shows it.
void showDetails(MemTable &details, const DictionaryRows &rows)
{
    details.emptyTable();
    for (const QVariantList &row : rows.rows) {
        QVariantList values;
        // Values are picked by column name, not by position. If the rows came with LOG_DATE first
        // and LOG_ID second, the first value would be taken from position 1 and the second from
        // position 0. A column that is absent gives index -1, for which value() returns an empty
        // QVariant, so the cell stays empty and the later ones don't shift.
        for (const auto &[column, label] : kDetailColumns)
            values << row.value(rows.columns.indexOf(QLatin1StringView(column)));
        details.appendRow(values);
    }
    details.first();
}

} // namespace

TFrmEditorDBMS_Scheduler_Window::TFrmEditorDBMS_Scheduler_Window(const QString &caption, bool owned)
    : SchedulerObjectEditor(caption, owned)
    , MT_Window(new MemTable(this))
    , MT_Details(new MemTable(this))
    , DBVertGridWindow(new RecordView)
    , PCWindow(new QTabWidget)
    , m_groups(new SchedulerMemberList(QStringLiteral("Window_group_name"), QStringLiteral("Window group")))
    , DBGridEhDetails(new DataGrid)
{
    MT_Window->setObjectName(QStringLiteral("MT_Window"));
    RecordValues::addRows(*MT_Window, kWindowRows);
    RepeatIntervalRows::addFields(*MT_Window);
    // The active state is for display: LoadData() fills it from the record read, and formDef()
    // leaves it out, so it never counts as a change.
    MT_Window->fieldByName(QStringLiteral("ACTIVE")).setReadOnly(true);
    MT_Window->open();
    for (const auto &[column, label] : kDetailColumns) {
        // Log columns are all text fields, dates and numbers included, as the log is only shown
        // and never written back.
        MT_Details->addField({QLatin1StringView(column), FieldKind::String, 4000});
        MT_Details->fieldByName(QLatin1StringView(column)).setDisplayLabel(QLatin1StringView(label));
    }
    MT_Details->open();
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorDBMS_Scheduler_Window::buildPanel()
{
    SchedulerPanels::setUpRecordGrid(*DBVertGridWindow, QStringLiteral("DBVertGridWindow"), *MT_Window, 132);
    QStringList basic;
    for (const RecordValues::Row &row : kWindowRows)
        basic << QLatin1StringView(row.field);
    // The ten rows split at 7: positions 0 to 6, WINDOW_NAME to DURATION, are basic, and 7 to 9,
    // the schedule name and the two dates, belong to the schedule. The tail has to be taken before
    // the next line cuts the list down.
    const QStringList schedule = basic.mid(7);
    basic = basic.mid(0, 7);
    DBVertGridWindow->setCategories({{QStringLiteral("Basic info"), basic},
                                     {QStringLiteral("Schedule info"), schedule + RepeatIntervalRows::fieldNames()}});
    GridCellKinds &kinds = DBVertGridWindow->cellKinds();
    kinds.setCheckBox(MT_Window->fieldByName(QStringLiteral("ENABLED")).index(), CheckBoxValues::trueFalse());
    kinds.setCheckBox(MT_Window->fieldByName(QStringLiteral("ACTIVE")).index(), CheckBoxValues::trueFalse());
    kinds.setPickList(MT_Window->fieldByName(QStringLiteral("WINDOW_PRIORITY")).index(),
                      PickList{{QStringLiteral("Low"), QStringLiteral("Hight")}, {QStringLiteral("LOW"), QStringLiteral("HIGH")}});
    RepeatIntervalRows::setUp(*DBVertGridWindow, *MT_Window, false);

    m_groups->setObjectName(QStringLiteral("TSMemberOfWindowGroup"));
    DBGridEhDetails->setObjectName(QStringLiteral("DBGridEhDetails"));
    DBGridEhDetails->setDataSet(MT_Details);
    DBGridEhDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEhDetails->setFilterRowVisible(true);
    PCWindow->setObjectName(QStringLiteral("PCWindow"));
    // addTab() makes the tab widget the parent of both pages, so they are deleted with it.
    PCWindow->addTab(m_groups, QStringLiteral("Member of window group"));
    PCWindow->addTab(DBGridEhDetails, QStringLiteral("Details"));
    return SchedulerPanels::splitPanel(QStringLiteral("PanelDBMS_Scheduler_Window"), *DBVertGridWindow, PCWindow);
}

void TFrmEditorDBMS_Scheduler_Window::LoadPreferences()
{
    TFrmTemplateObjectEditor::LoadPreferences();
    LoadGridPreferences(*DBGridEhDetails, Preferences());
}

void TFrmEditorDBMS_Scheduler_Window::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    // Dropped before the read starts: if the read fails or finds no window, changeLines() has
    // nothing to compare and returns an empty list.
    m_loaded.reset();
    RecordValues::renew(*MT_Window);
    // The name of an existing window is locked, as the change calls address the window by
    // FullObjectName() and not by the text in this row.
    MT_Window->fieldByName(QStringLiteral("WINDOW_NAME")).setReadOnly(!bNewObject);
    PCWindow->setCurrentIndex(0);
    struct Read
    {
        std::optional<WindowRecord> window;
        QList<SchedulerMember> groups;
        DictionaryRows details;
    };
    // Shared by both callbacks, so the results outlive the read and are still there when the form
    // is filled. For a new window, or one that was not found, the optional stays empty.
    auto read = std::make_shared<Read>();
    startLoad([this, read, name = ObjectNameLD, isNew = bNewObject](AsyncTask &) {
            if (!isNew) {
                read->window = ReadWindow(editorSession(), name);
                read->details = ReadWindowDetails(editorSession(), name);
            }
            // A window that was found brings its groups in its definition. Otherwise the group
            // list is read on its own, which gives a new window a list to choose from.
            read->groups = read->window ? read->window->def.groups : ReadGroupsOfWindow(editorSession(), name);
        },
        [this, read, isNew = bNewObject](const AsyncTask::Outcome &outcome) {
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            // Groups and log are shown before the checks below, so they are refreshed for a new or
            // missing window too; for a new one the log is simply emptied.
            m_groups->showMembers(read->groups);
            showDetails(*MT_Details, read->details);
            if (isNew)
                return;
            // The window does not exist: the name is unlocked, and m_loaded stays empty, so no
            // change calls can come from this form.
            if (!read->window) {
                objectNotFound(QStringLiteral("DBMS_Scheduler.Window"), ObjectName);
                MT_Window->fieldByName(QStringLiteral("WINDOW_NAME")).setReadOnly(false);
                return;
            }
            const WindowDef &def = read->window->def;
            // The baseline is the definition as it was read, not as the form gives it back, so a
            // value that the form alters on its way through would count as a change.
            m_loaded = def;
            MemTable &t = *MT_Window;
            t.edit();
            RecordValues::set(t, "WINDOW_NAME", def.name);
            RecordValues::set(t, "ENABLED", def.enabled);
            RecordValues::set(t, "RESOURCE_PLAN", def.resourcePlan);
            RecordValues::set(t, "COMMENTS", def.comments);
            RecordValues::set(t, "ACTIVE", read->window->active);
            RecordValues::set(t, "WINDOW_PRIORITY", def.priority);
            RecordValues::set(t, "DURATION", def.duration);
            RecordValues::set(t, "ScheduleOwnName", def.scheduleName);
            RecordValues::set(t, "START_DATE", RecordValues::dateValue(def.timing.startDate));
            RecordValues::set(t, "END_DATE", RecordValues::dateValue(def.timing.endDate));
            RepeatIntervalRows::write(t, def.timing.fields);
            t.post();
            DBGridEhDetails->fitColumns(0, 450);
        });
}

WindowDef TFrmEditorDBMS_Scheduler_Window::formDef() const
{
    const MemTable &t = *MT_Window;
    WindowDef def;
    def.name = AnsiUpperCaseForObjNameIgnoreCase(RecordValues::text(t, "WINDOW_NAME").trimmed());
    def.resourcePlan = RecordValues::text(t, "RESOURCE_PLAN");
    def.scheduleName = RecordValues::text(t, "ScheduleOwnName").trimmed();
    def.timing.startDate = RecordValues::date(t, "START_DATE");
    def.timing.endDate = RecordValues::date(t, "END_DATE");
    // The original text goes through unchanged, because the interval is edited as clause rows; a
    // changed clause shows up in timing.fields alone. A new window has no baseline and passes an
    // empty string.
    def.timing.repeatInterval = m_loaded ? m_loaded->timing.repeatInterval : QString();
    def.timing.fields = RepeatIntervalRows::read(t);
    def.priority = RecordValues::text(t, "WINDOW_PRIORITY");
    def.duration = RecordValues::text(t, "DURATION");
    def.enabled = RecordValues::text(t, "ENABLED");
    def.comments = RecordValues::text(t, "COMMENTS");
    // Taken from the list control, not the record, so group changes are part of the same
    // comparison as the attributes.
    def.groups = m_groups->members();
    return def;
}

void TFrmEditorDBMS_Scheduler_Window::takeIdentity()
{
    // ObjectNameLD is derived from the ObjectName just set, so the order of the two lines matters.
    // The owner is left as it is.
    ObjectName = formDef().name;
    ObjectNameLD = DeleteKavichki(ObjectName);
}

QStringList TFrmEditorDBMS_Scheduler_Window::changeLines() const
{
    // Also empty when an existing window could not be read, not just for a new one.
    return m_loaded ? WindowChanges(*m_loaded, formDef(), FullObjectName()) : QStringList();
}

QStringList TFrmEditorDBMS_Scheduler_Window::createLines() const
{
    return WindowCreate(formDef(), FullObjectName());
}
