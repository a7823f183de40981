/*
 * Edits a scheduler program as one record of attributes, a grid of its arguments and a grid of
 * EXECUTE and ALTER grants. For an existing program LoadData reads all three from the dictionary
 * before it touches the filled form, then keeps the result of formDef as the baseline; a new
 * program skips the read and has no baseline. changeLines compares the baseline with the current
 * form, createLines uses the current form alone, and unwrittenEdits names metadata arguments that
 * differ from the baseline. The argument grid's choice of data types follows the kind of argument
 * in the current row.
 */
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Program.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/DictionaryGrid.h"
#include "editors/scheduler/RecordValues.h"
#include "editors/scheduler/SchedulerPanels.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordView.h"

#include <QTabWidget>
#include <algorithm>

namespace {

// ProgramOwnName is the one field that is no dictionary column: the load joins it from OWNER and
// PROGRAM_NAME. The rows without a caption are filled by the load too, but formDef does not read
// them, so they take no part in the written calls.
const RecordValues::Row kProgramRows[] = {
    {"ProgramOwnName", "Name", FieldKind::String, 100},
    {"ENABLED", "Enabled", FieldKind::String, 5},
    {"PROGRAM_TYPE", "Type", FieldKind::String, 16},
    {"PROGRAM_ACTION", "Action", FieldKind::String, 4000},
    {"COMMENTS", "Comments", FieldKind::String, 240},
    {"OWNER", nullptr, FieldKind::String, 30},
    {"PROGRAM_NAME", nullptr, FieldKind::String, 30},
    {"DETACHED", nullptr, FieldKind::String, 5},
    {"PRIORITY", nullptr, FieldKind::Integer, 0},
    {"WEIGHT", nullptr, FieldKind::Integer, 0},
    {"MAX_RUNS", nullptr, FieldKind::Integer, 0},
    {"MAX_FAILURES", nullptr, FieldKind::Integer, 0},
    {"NLS_ENV", nullptr, FieldKind::String, 4000},
};

const PickList kProgramTypes{{QStringLiteral("PL/SQL Block"), QStringLiteral("Stored procedure"), QStringLiteral("Executable")},
                             {QStringLiteral("PLSQL_BLOCK"), QStringLiteral("STORED_PROCEDURE"), QStringLiteral("EXECUTABLE")}};

// These texts are both what the grid shows and what the ArgumentKind field holds. dataTypesOf and
// formDef compare with them, so the pick list has to offer these same constants.
const QString kNormal = QStringLiteral("Normal");
const QString kMetadata = QStringLiteral("Metadata");

// The arguments as the grid shows them: a metadata argument by its attribute, any other by its
// data type.
DictionaryRows argumentRows(DictionaryRows rows)
{
    // The two new columns go at the end, and each row gets its two values in the same order, so
    // the existing column indexes stay valid. A row with METADATA_ATTRIBUTE JOB_NAME becomes
    // Metadata with data type JOB_NAME; one with no attribute and ARGUMENT_TYPE NUMBER becomes
    // Normal with NUMBER.
    rows.columns << QStringLiteral("ArgumentKind") << QStringLiteral("DataType");
    for (QVariantList &row : rows.rows) {
        const QString metadata = row.value(rows.columns.indexOf(QStringLiteral("METADATA_ATTRIBUTE"))).toString();
        const QString type = row.value(rows.columns.indexOf(QStringLiteral("ARGUMENT_TYPE"))).toString();
        row << (metadata.isEmpty() ? kNormal : kMetadata) << (metadata.isEmpty() ? type : metadata);
    }
    return rows;
}

} // namespace

TFrmEditorDBMS_Scheduler_Program::TFrmEditorDBMS_Scheduler_Program(const QString &caption, bool owned)
    : SchedulerObjectEditor(caption, owned)
    , MT_Program(new MemTable(this))
    , DBVertGridProgram(new RecordView)
    , m_arguments(new DictionaryGrid(QStringLiteral("MT_Arguments"), QStringLiteral("DBGridEhArguments"),
                                     {{"ARGUMENT_NAME", "Name", 30},
                                      {"ArgumentKind", "Argument type", 61},
                                      {"DataType", "Data type", 30},
                                      {"DEFAULT_VALUE", "Default", 4000},
                                      {"ARGUMENT_POSITION", nullptr, 10},
                                      {"OUT_ARGUMENT", nullptr, 5}}))
    , m_privileges(new PrivilegesGrid({QStringLiteral("EXECUTE"), QStringLiteral("ALTER")}))
{
    MT_Program->setObjectName(QStringLiteral("MT_Program"));
    RecordValues::addRows(*MT_Program, kProgramRows);
    // A new record starts as enabled. The handler is set before the table opens, so no record can
    // begin without it.
    MT_Program->setHandler(DataSetEvent::NewRecord, [](DataSet &program) { RecordValues::set(program, "ENABLED", QStringLiteral("TRUE")); });
    MT_Program->open();
    SchedulerPanels::setUpRecordGrid(*DBVertGridProgram, QStringLiteral("DBVertGridProgram"), *MT_Program, 132);
    GridCellKinds &kinds = DBVertGridProgram->cellKinds();
    kinds.setCheckBox(MT_Program->fieldByName(QStringLiteral("ENABLED")).index(), CheckBoxValues::trueFalse());
    kinds.setPickList(MT_Program->fieldByName(QStringLiteral("PROGRAM_TYPE")).index(), kProgramTypes);

    DataGrid &arguments = m_arguments->grid();
    arguments.setPickList(m_arguments->fieldOf("ArgumentKind"), PickList{{kNormal, kMetadata}, {}});
    arguments.setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The data type list belongs to the whole column, not to a row, so it has to be renewed both
    // when the kind is edited and, through the connection below, when another row becomes current.
    connect(&arguments, &DataGrid::cellEdited, this, [this](const QModelIndex &index) {
        if (index.column() == m_arguments->fieldOf("ArgumentKind"))
            offerDataTypes();
    });
    connect(&m_arguments->table(), &DataSet::currentRowChanged, this, &TFrmEditorDBMS_Scheduler_Program::offerDataTypes);
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PCProgram"));
    tabs->addTab(m_arguments, QStringLiteral("Arguments"));
    tabs->addTab(m_privileges, QStringLiteral("Privileges"));
    setUIObjectControl(SchedulerPanels::splitPanel(QStringLiteral("PanelDBMS_Scheduler_Program"), *DBVertGridProgram, tabs));
}

QStringList TFrmEditorDBMS_Scheduler_Program::dataTypesOf(const QString &argumentType)
{
    if (argumentType == kNormal)
        return {QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("DATE"), QStringLiteral("NUMBER")};
    if (argumentType == kMetadata)
        return {QStringLiteral("JOB_NAME"), QStringLiteral("JOB_OWNER"), QStringLiteral("JOB_START"), QStringLiteral("WINDOW_START"),
                QStringLiteral("WINDOW_END")};
    // Any other text, such as the empty kind of a row not yet filled in, offers no data types.
    return {};
}

void TFrmEditorDBMS_Scheduler_Program::offerDataTypes()
{
    const MemTable &table = m_arguments->table();
    // Without rows there is no current record to take a kind from, so the kind is empty and the
    // list of data types becomes empty too.
    const QString kind = table.recordCount() == 0 ? QString() : table.value(m_arguments->fieldOf("ArgumentKind")).toString();
    m_arguments->grid().setPickList(m_arguments->fieldOf("DataType"), PickList{dataTypesOf(kind), {}});
}

void TFrmEditorDBMS_Scheduler_Program::LoadPreferences()
{
    TFrmTemplateObjectEditor::LoadPreferences();
    LoadGridPreferences(m_arguments->grid(), Preferences());
}

void TFrmEditorDBMS_Scheduler_Program::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    m_loaded.reset();
    RecordValues::renew(*MT_Program);
    MT_Program->fieldByName(QStringLiteral("ProgramOwnName")).setReadOnly(!bNewObject);
    m_arguments->showRows({}, false);
    m_privileges->showGranted({});
    // Nothing of a new program comes from the dictionary, so the load ends here, with the form
    // cleared and no baseline.
    if (bNewObject) {
        finishLoadWithoutReading();
        return;
    }
    struct Read
    {
        DictionaryRows program;
        DictionaryRows arguments;
        DictionaryRows privileges;
    };
    // Both functions below hold this struct, so it lives until the later of them is gone, even if
    // LoadData has returned by then. Owner and name are copied as well, so the read keeps to the
    // object it was started for.
    auto read = std::make_shared<Read>();
    startLoad([this, read, owner = ObjectOwnerLD, name = ObjectNameLD](AsyncTask &) {
            OracleSession &session = editorSession();
            read->program = ReadSchedulerRow(session, QStringLiteral("programs"), QStringLiteral("program_name"), owner, name);
            read->arguments = ReadSchedulerArguments(session, QStringLiteral("program"), owner, name);
            read->privileges = ReadObjectPrivileges(session, owner, name);
        },
        [this, read](const AsyncTask::Outcome &outcome) {
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            if (read->program.isEmpty()) {
                objectNotFound(QStringLiteral("DBMS_Scheduler.Program"), ObjectNameLD);
                // The name was locked above for an existing program; when none is found it is
                // opened again, so that another can be typed.
                MT_Program->fieldByName(QStringLiteral("ProgramOwnName")).setReadOnly(false);
                return;
            }
            MemTable &t = *MT_Program;
            t.edit();
            // The comparison is by text, not by pointer. ProgramOwnName is left out because the
            // dictionary row has no such column.
            for (const RecordValues::Row &row : kProgramRows)
                if (row.field != std::string_view("ProgramOwnName"))
                    RecordValues::set(t, row.field, read->program.value(0, QLatin1StringView(row.field)));
            // Owner HR and program NIGHTLY give HR.NIGHTLY; if no program name was read, the field
            // is left as it is instead of showing an owner and a dot.
            const QString name = read->program.text(0, QStringLiteral("PROGRAM_NAME"));
            if (!name.isEmpty())
                RecordValues::set(t, "ProgramOwnName", QString(read->program.text(0, QStringLiteral("OWNER")) + u'.' + name));
            t.post();
            m_arguments->showRows(argumentRows(read->arguments));
            m_privileges->showGranted(read->privileges);
            // The baseline has to come last, since formDef also reads the argument table. Taken
            // before showRows, it would hold no arguments, and every loaded one would later look
            // like a change.
            m_loaded = formDef();
        });
}

QString TFrmEditorDBMS_Scheduler_Program::formName() const
{
    return RecordValues::text(*MT_Program, "ProgramOwnName").trimmed();
}

ProgramDef TFrmEditorDBMS_Scheduler_Program::formDef() const
{
    const MemTable &t = *MT_Program;
    // The program's name is not part of the definition; it goes separately to ProgramChanges and
    // ProgramCreate as the full object name.
    ProgramDef def{RecordValues::text(t, "PROGRAM_TYPE"), RecordValues::text(t, "PROGRAM_ACTION"), RecordValues::text(t, "ENABLED"),
                   RecordValues::text(t, "COMMENTS"), {}};
    // An argument's position is its row's: the stored rows are the program's arguments in order,
    // whatever the grid's sort and filter show.
    const MemTable &arguments = m_arguments->table();
    const auto text = [this, &arguments](int row, const char *field) { return arguments.storedValueAt(row, m_arguments->fieldOf(field)).toString(); };
    // Positions count from 1 and come from the row, not from the ARGUMENT_POSITION field. With the
    // first of three rows removed, the other two become positions 1 and 2. For a metadata argument
    // the DataType text is its attribute, and the last member tells the two kinds apart.
    for (int row = 0; row < arguments.storedRowCount(); ++row)
        def.arguments << ProgramArgument{row + 1, AnsiUpperCaseForObjNameIgnoreCase(text(row, "ARGUMENT_NAME").trimmed()), text(row, "DataType"),
                                         text(row, "DEFAULT_VALUE"), text(row, "ArgumentKind") == kMetadata};
    return def;
}

void TFrmEditorDBMS_Scheduler_Program::CheckBeforeGenerateSQL()
{
    // formName trims the text, so a name of blanks alone reaches the check as an empty one.
    requireTypedName(formName(), QStringLiteral("program"));
}

void TFrmEditorDBMS_Scheduler_Program::takeIdentity()
{
    takeTypedIdentity(formName());
}

QStringList TFrmEditorDBMS_Scheduler_Program::changeLines() const
{
    return m_loaded ? ProgramChanges(*m_loaded, formDef(), FullObjectName()) : QStringList();
}

QStringList TFrmEditorDBMS_Scheduler_Program::createLines() const
{
    return ProgramCreate(formDef(), FullObjectName());
}

DdlBlock TFrmEditorDBMS_Scheduler_Program::grantChanges() const
{
    return m_privileges->grantChanges(ObjectOwner + u'.' + ObjectName);
}

QString TFrmEditorDBMS_Scheduler_Program::unwrittenEdits() const
{
    // Without a baseline the list is empty, so any metadata argument on the form is reported, as
    // for a new program.
    const QList<ProgramArgument> loaded = m_loaded ? m_loaded->arguments : QList<ProgramArgument>();
    for (const ProgramArgument &argument : formDef().arguments) {
        if (!argument.metadata)
            continue;
        // A metadata argument counts as unchanged when position, name and attribute all match a
        // loaded one. If the row before it is removed, it moves from position 2 to 1, finds no
        // match and is reported. The first mismatch ends the search, since the answer is the same
        // text for one or several.
        const auto was = std::find_if(loaded.cbegin(), loaded.cend(), [&argument](const ProgramArgument &a) {
            return a.position == argument.position && a.metadata && a.name == argument.name && a.dataType == argument.dataType;
        });
        if (was == loaded.cend())
            return QStringLiteral("metadata arguments");
    }
    return {};
}
