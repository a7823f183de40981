/*
 * Shows a sequence in a form and generates its CREATE or ALTER script. LoadData reads the
 * definition on a worker and keeps it in m_loaded, showDef puts it into the fields and formDef
 * reads the fields back. IsChangedForm renders the difference between the two and leaves it in the
 * SQL window, which GenerateSQL relies on. One DdlContext, taken at load time, serves the reading
 * and all the scripts of that load.
 */
#include "editors/sequence/TFrmEditorSequence.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlScript.h"
#include "editors/framework/EditorWidgets.h"
#include "platform/editor/SyntaxEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// Digits, "E" and a leading minus sign, as a number is typed; the script checks the rest.
QLineEdit *numberEdit(const QString &name, const QString &allowed)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    // The line edit does not take ownership of its validator, so the validator gets the edit as
    // its parent and goes away with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), edit));
    return edit;
}

QLineEdit *numberEdit(const QString &name)
{
    return numberEdit(name, QStringLiteral("-?[0-9Ee]*"));
}

QCheckBox *checkBox(const QString &caption, const QString &name)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

} // namespace

TFrmEditorSequence::TFrmEditorSequence(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, true)
{
    setWindowTitle(QStringLiteral("Edit Sequence"));
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorSequence::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelSequence"));
    auto *form = new QFormLayout(panel);
    CBOwner = new QComboBox;
    CBOwner->setObjectName(QStringLiteral("CBOwner"));
    CBOwner->setEditable(true);
    EName = new QLineEdit;
    EName->setObjectName(QStringLiteral("EName"));
    EMinValue = numberEdit(QStringLiteral("EMinValue"));
    EMaxValue = numberEdit(QStringLiteral("EMaxValue"));
    CBNoMaxValue = checkBox(QStringLiteral("No Max Value"), QStringLiteral("CBNoMaxValue"));
    ENextNumber = numberEdit(QStringLiteral("ENextNumber"));
    EIncrementBy = numberEdit(QStringLiteral("EIncrementBy"));
    // Digits only, without the minus sign and the "E" of the other number fields.
    ECacheSize = numberEdit(QStringLiteral("ECacheSize"), QStringLiteral("[0-9]*"));
    CBCycle = checkBox(QStringLiteral("Cycle"), QStringLiteral("CBCycle"));
    CBOrder = checkBox(QStringLiteral("Order"), QStringLiteral("CBOrder"));
    CBSession = checkBox(QStringLiteral("Session"), QStringLiteral("CBSession"));
    form->addRow(QStringLiteral("Owner"), CBOwner);
    form->addRow(QStringLiteral("Name"), EName);
    form->addRow(QStringLiteral("Min value"), EMinValue);
    form->addRow(QStringLiteral("Max value"), EMaxValue);
    form->addRow(QString(), CBNoMaxValue);
    form->addRow(QStringLiteral("Next number"), ENextNumber);
    form->addRow(QStringLiteral("Increment by"), EIncrementBy);
    form->addRow(QStringLiteral("Cache size"), ECacheSize);
    form->addRow(QString(), CBCycle);
    form->addRow(QString(), CBOrder);
    form->addRow(QString(), CBSession);
    // The maximum keeps its text while disabled, so unticking brings it back; until then the
    // scripts give the flag precedence.
    connect(CBNoMaxValue, &QCheckBox::toggled, EMaxValue, [this](bool noMax) { EMaxValue->setEnabled(!noMax); });
    return panel;
}

void TFrmEditorSequence::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    fillOwnerList(*CBOwner);
    m_context = DdlContext::current();
    CBOwner->setCurrentText(defaultOwner());
    CBSession->setVisible(SequenceSessionShown(m_context));
    // Without a loaded definition IsChangedForm reports false, and GenerateSQL goes straight to
    // CREATE.
    if (bNewObject) {
        m_loaded.reset();
        finishLoadWithoutReading();
        return;
    }
    // Owner and name are fixed for an existing sequence, because the ALTER script has no clause
    // that renames or moves it.
    CBOwner->setEnabled(false);
    greyOut(*CBOwner);
    EName->setText(ObjectName);
    EName->setReadOnly(true);
    greyOut(*EName);
    // Until the read succeeds there is no baseline, so the form is not compared with a sequence
    // loaded earlier.
    m_loaded.reset();
    // Shared by both lambdas: the worker fills it and the completion step takes it over, so the
    // worker itself writes no member.
    auto read = std::make_shared<std::optional<SequenceDef>>();
    startLoad(
        [this, read, owner = ObjectOwner, name = ObjectName, context = m_context](AsyncTask &) {
            *read = ReadSequence(editorSession(), owner, name, context);
        },
        [this, read](const AsyncTask::Outcome &outcome) {
            // Has to come before the empty check: a failed read also leaves the result empty and
            // would be reported as a missing sequence.
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            if (!*read) {
                objectNotFound(QStringLiteral("Sequence"), ObjectName);
                return;
            }
            m_loaded = *read;
            showDef(**read);
        });
}

void TFrmEditorSequence::showDef(const SequenceDef &def)
{
    // The texts go in exactly as read, so an untouched field comes back equal from formDef and
    // produces no clause.
    EMinValue->setText(def.minValue);
    EMaxValue->setText(def.maxValue);
    ENextNumber->setText(def.lastNumber);
    EIncrementBy->setText(def.incrementBy);
    ECacheSize->setText(def.cacheSize);
    CBCycle->setChecked(def.cycle);
    CBOrder->setChecked(def.order);
    CBSession->setChecked(def.session);
}

SequenceDef TFrmEditorSequence::formDef() const
{
    SequenceDef def;
    // Only the owner and the name are normalised; the numbers stay as typed, because the
    // comparison works on texts.
    def.owner = AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText());
    def.name = AnsiUpperCaseForObjNameIgnoreCase(EName->text());
    def.minValue = EMinValue->text();
    def.maxValue = EMaxValue->text();
    def.noMaxValue = CBNoMaxValue->isChecked();
    def.lastNumber = ENextNumber->text();
    def.incrementBy = EIncrementBy->text();
    def.cacheSize = ECacheSize->text();
    def.cycle = CBCycle->isChecked();
    def.order = CBOrder->isChecked();
    def.session = CBSession->isChecked();
    return def;
}

bool TFrmEditorSequence::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (!m_loaded)
        return false;
    // The form has changed exactly when this script is not blank. The call also overwrites the SQL
    // window, and it raises when an edited next number is not an integer.
    const QString script = RenderDdl(SequenceAlterScript(*m_loaded, formDef(), m_context), m_context);
    SMSQLWin->setText(script);
    return !script.trimmed().isEmpty();
}

void TFrmEditorSequence::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    // Read once before ObjectOwner and ObjectName are overwritten; the full name is rebuilt only
    // after both are set.
    const SequenceDef def = formDef();
    ObjectOwner = def.owner;
    ObjectName = def.name;
    InitFullObjectName();
    // When this is true, IsChangedForm has already put the ALTER script into the SQL window. A new
    // or unchanged sequence falls through to the full CREATE.
    if (!bNewObject && IsChangedForm())
        return;
    SMSQLWin->setText(RenderDdl(SequenceCreateScript(def, m_context), m_context));
}
