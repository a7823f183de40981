/*
 * Edits the log that a master table keeps for its materialized views, as one form whose state
 * converts both ways to an MViewLogDef. LoadData reads an existing log in a background task,
 * showLog puts it into the widgets, and formDef turns the widgets back into a definition. The
 * definition last read stays in m_loaded, and a change script is the difference between it and
 * formDef. Until m_loaded is filled there is nothing to compare, so the form counts as unchanged.
 * A new log skips the reading and is written as a full CREATE script.
 */
#include "editors/mview/TFrmEditorMViewLog.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlScript.h"
#include "editors/framework/EditorWidgets.h"
#include "editors/dialogs/TFrmSelectColumns.h"
#include "platform/editor/SyntaxEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <memory>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The box is returned without a parent; the layout it is added to gives it one, and with it an
// owner.
QCheckBox *logBox(const QString &caption, const QString &name)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

QLineEdit *logEdit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

} // namespace

// The owner lambda is handed over before the constructor body has made CBOwner, so it yields an
// empty string while that pointer is null. Later calls read the box afresh and follow its current
// text.
TFrmEditorMViewLog::TFrmEditorMViewLog(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, true)
    , m_tables([this] { return CBOwner ? CBOwner->currentText() : QString(); })
{
    setWindowTitle(QStringLiteral("Materialized View Log"));
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel_MatViewLog"));
    auto *layout = new QVBoxLayout(panel);
    auto *head = new QFormLayout;
    CBOwner = new QComboBox;
    CBOwner->setObjectName(QStringLiteral("CBOwner"));
    // Being editable matters beyond typing: setCurrentText on an editable box accepts an owner
    // that is not in the list, while a fixed list would ignore it.
    CBOwner->setEditable(true);
    ETableName = logEdit(QStringLiteral("ETableName"));
    EMVLTableName = logEdit(QStringLiteral("EMVLTableName"));
    EMVLTableName->setReadOnly(true);
    head->addRow(QStringLiteral("Owner:"), CBOwner);
    head->addRow(QStringLiteral("Table name:"), ETableName);
    head->addRow(QStringLiteral("Materialized view log table name:"), EMVLTableName);
    // The rows of the form layout get panel as their parent only here, when the layout joins one
    // already installed on it.
    layout->addLayout(head);
    CBCache = logBox(QStringLiteral("Cache"), QStringLiteral("CBCache"));
    CBEnableRowMovement = logBox(QStringLiteral("Enable Row Movement"), QStringLiteral("CBEnableRowMovement"));
    CBLogging = logBox(QStringLiteral("Logging"), QStringLiteral("CBLogging"));
    CBLogging->setChecked(true);
    for (QCheckBox *box : {CBCache, CBEnableRowMovement, CBLogging})
        layout->addWidget(box);
    auto *newValues = new QGroupBox;
    newValues->setObjectName(QStringLiteral("GBNewValues"));
    auto *newValuesLayout = new QHBoxLayout(newValues);
    CBNewValues = logBox(QStringLiteral("New Values"), QStringLiteral("CBNewValues"));
    RBIncluding = new QRadioButton(QStringLiteral("Including"));
    RBIncluding->setObjectName(QStringLiteral("RBIncluding"));
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // formDef needs to read RBIncluding alone.
    RBIncluding->setChecked(true);
    RBExcluding = new QRadioButton(QStringLiteral("Excluding"));
    RBExcluding->setObjectName(QStringLiteral("RBExcluding"));
    newValuesLayout->addWidget(CBNewValues);
    newValuesLayout->addWidget(RBIncluding);
    newValuesLayout->addWidget(RBExcluding);
    layout->addWidget(newValues);
    auto *parallel = new QGroupBox;
    parallel->setObjectName(QStringLiteral("GBParallel"));
    auto *parallelLayout = new QHBoxLayout(parallel);
    CBParallel = logBox(QStringLiteral("Parallel"), QStringLiteral("CBParallel"));
    EDegree = logEdit(QStringLiteral("EDegree"));
    EInstances = logEdit(QStringLiteral("EInstances"));
    parallelLayout->addWidget(CBParallel);
    parallelLayout->addWidget(new QLabel(QStringLiteral("Degree")));
    parallelLayout->addWidget(EDegree);
    parallelLayout->addWidget(new QLabel(QStringLiteral("Instances")));
    parallelLayout->addWidget(EInstances);
    layout->addWidget(parallel);
    auto *with = new QGroupBox(QStringLiteral("With"));
    with->setObjectName(QStringLiteral("GBWith"));
    auto *withLayout = new QVBoxLayout(with);
    CBRowid = logBox(QStringLiteral("Rowid"), QStringLiteral("CBRowid"));
    CBPrimaryKey = logBox(QStringLiteral("Primary Key"), QStringLiteral("CBPrimaryKey"));
    CBObjectID = logBox(QStringLiteral("Object ID"), QStringLiteral("CBObjectID"));
    CBSequence = logBox(QStringLiteral("Sequence"), QStringLiteral("CBSequence"));
    for (QCheckBox *box : {CBRowid, CBPrimaryKey, CBObjectID, CBSequence})
        withLayout->addWidget(box);
    auto *columnsRow = new QHBoxLayout;
    EColumns = logEdit(QStringLiteral("EColumns"));
    auto *pick = new QToolButton;
    pick->setObjectName(QStringLiteral("BColumns"));
    pick->setText(QStringLiteral("..."));
    connect(pick, &QToolButton::clicked, this, &TFrmEditorMViewLog::pickColumns);
    columnsRow->addWidget(new QLabel(QStringLiteral("Columns")));
    columnsRow->addWidget(EColumns, 1);
    columnsRow->addWidget(pick);
    withLayout->addLayout(columnsRow);
    layout->addWidget(with);
    layout->addStretch(1);
    // Including and Excluding can be chosen only while New Values is checked. Disabling them keeps
    // their state, so the choice returns when the box is checked again.
    const auto newValuesRule = [this] {
        RBIncluding->setEnabled(CBNewValues->isChecked());
        RBExcluding->setEnabled(CBNewValues->isChecked());
    };
    connect(CBNewValues, &QCheckBox::toggled, this, newValuesRule);
    // The signal fires only on a change, so the rule is run once by hand to start with both
    // buttons disabled, matching the unchecked box.
    newValuesRule();
    setUIObjectControl(panel);
}

TFrmEditorMViewLog::~TFrmEditorMViewLog() = default;

// Fills the owner list first, then either locks the identity of an existing log and reads it in a
// task, or finishes at once for a new one.
void TFrmEditorMViewLog::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    m_context = DdlContext::current();
    fillOwnerListWithPublic(*CBOwner);
    if (!defaultOwner().isEmpty())
        CBOwner->setCurrentText(defaultOwner());
    // On a reload the earlier definition must go first, or the form would be compared with
    // outdated values while the task runs or after it fails.
    m_loaded.reset();
    if (!bNewObject) {
        lockOwnerBox(*CBOwner);
        lockNameEdit(*ETableName, ObjectName);
        lockNameEdit(*EMVLTableName, ObjectName);
        // Shared between the two lambdas, which both outlive this call: the task sets it and the
        // completion handler reads it.
        auto found = std::make_shared<bool>(false);
        // Names, link and context are captured by value, so the task does not depend on members
        // that the form may change meanwhile.
        startLoad(
            [this, found, owner = ObjectOwnerLD, name = ObjectNameLD, link = ObjectDBLink, context = m_context](AsyncTask &task) {
                const std::optional<MViewLogDef> log = LoadMViewLogDef(editorSession(), owner, name, link);
                *found = log.has_value();
                // Leaving here keeps found false, which makes the completion handler report a
                // missing object.
                if (!log)
                    return;
                // Widgets and m_loaded are touched through invoke rather than directly from the
                // task; the lambda carries its own copy of the log.
                task.invoke([this, log] {
                    m_loaded = log;
                    showLog(*log);
                });
                // The columns belong to the master table, whose name is known only from the log
                // just read, so this reading has to come second.
                TableSource source;
                source.session = &editorSession();
                source.owner = log->owner;
                source.name = log->master;
                source.dbLink = link;
                TableDef columns;
                columns.columns = LoadTableColumns(source, context);
                task.invoke([this, columns] { m_tables.show(columns, TableEditorTables::Part::Columns); });
            },
            [this, found](const AsyncTask::Outcome &outcome) {
                // Failure is tested first, because an error during the reading also leaves found
                // false and would otherwise pass for a missing log.
                if (outcome.failed())
                    showAsyncError(outcome, false);
                else if (!*found)
                    objectNotFound(QStringLiteral("MV Log"), ObjectName);
            });
        return;
    }
    finishLoadWithoutReading();
}

void TFrmEditorMViewLog::showEvent(QShowEvent *event)
{
    TFrmTemplateObjectEditor::showEvent(event);
    // A new log is named by its master table: that comes first.
    if (bNewObject)
        ETableName->setFocus();
}

// Replaces the provisional name that LoadData put into both name edits with the master and log
// table names. Setting CBNewValues also enables or disables the radio buttons through its toggled
// signal.
void TFrmEditorMViewLog::showLog(const MViewLogDef &log)
{
    CBOwner->setCurrentText(log.owner);
    ETableName->setText(log.master);
    EMVLTableName->setText(log.logTable);
    (log.including ? RBIncluding : RBExcluding)->setChecked(true);
    CBNewValues->setChecked(log.newValues);
    CBRowid->setChecked(log.rowid);
    CBPrimaryKey->setChecked(log.primaryKey);
    CBObjectID->setChecked(log.objectId);
    CBSequence->setChecked(log.sequence);
    EDegree->setText(log.degree);
    EInstances->setText(log.instances);
    CBParallel->setChecked(log.parallel);
    CBLogging->setChecked(log.logging);
    CBCache->setChecked(log.cache);
    CBEnableRowMovement->setChecked(log.rowMovement);
    EColumns->setText(log.columns);
}

MViewLogDef TFrmEditorMViewLog::formDef() const
{
    // Starting from the loaded definition keeps what the form does not write back, such as
    // logTable; a new log starts from the defaults.
    MViewLogDef log = m_loaded.value_or(MViewLogDef{});
    log.owner = AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText().trimmed());
    log.master = AnsiUpperCaseForObjNameIgnoreCase(ETableName->text().trimmed());
    log.cache = CBCache->isChecked();
    log.rowMovement = CBEnableRowMovement->isChecked();
    log.logging = CBLogging->isChecked();
    log.newValues = CBNewValues->isChecked();
    log.including = RBIncluding->isChecked();
    log.parallel = CBParallel->isChecked();
    log.degree = EDegree->text();
    log.instances = EInstances->text();
    log.rowid = CBRowid->isChecked();
    log.primaryKey = CBPrimaryKey->isChecked();
    log.objectId = CBObjectID->isChecked();
    log.sequence = CBSequence->isChecked();
    log.columns = EColumns->text();
    return log;
}

// Takes the object's identity from the form. The name is that of the master table, not of the log
// table, and both parts are set before the full name is built.
void TFrmEditorMViewLog::DisableFormControls()
{
    ObjectOwner = GetEngNameIgnoreCase(CBOwner->currentText().trimmed());
    ObjectName = GetEngNameIgnoreCase(ETableName->text().trimmed());
    InitFullObjectName();
}

// Only an existing log that has been read is checked; a new one has no earlier state to conflict
// with.
void TFrmEditorMViewLog::CheckBeforeGenerateSQL()
{
    if (m_loaded && !bNewObject)
        if (const QString problem = MViewLogChangeProblem(*m_loaded, formDef()); !problem.isEmpty())
            ShowError(problem);
}

// Besides answering, this writes the change script into SMSQLWin, which GenerateSQL relies on. It
// throws when an edit cannot be expressed as a change, so callers must expect an exception as well
// as a result.
bool TFrmEditorMViewLog::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (!m_loaded || bNewObject)
        return false;
    const MViewLogDef edited = formDef();
    // An item taken away cannot be written, but it is a change: closing asks about it.
    if (const QString problem = MViewLogChangeProblem(*m_loaded, edited); !problem.isEmpty())
        throw Error(problem);
    const QString script = RenderDdl(MViewLogChangeScript(*m_loaded, edited, m_context), m_context);
    SMSQLWin->setText(script);
    // A script of blanks or line breaks alone counts as no change.
    return !script.trimmed().isEmpty();
}

// When IsChangedForm returns true, the change script is already in the window and must not be
// overwritten. An unchanged log falls through and shows the CREATE script for its present state.
void TFrmEditorMViewLog::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    if (!bNewObject && IsChangedForm())
        return;
    SMSQLWin->setText(RenderDdl(CreateMViewLogScript(formDef(), m_context), m_context));
}

void TFrmEditorMViewLog::pickColumns()
{
    if (EColumns->isReadOnly())
        return;
    // Passes the current text in and receives the selection back; the edit is updated only when
    // the dialog returns true.
    QString chosen = EColumns->text();
    if (ShowFrmSelectColumns(m_tables.MT_Columns, chosen, scKeys, this))
        EColumns->setText(chosen);
}
