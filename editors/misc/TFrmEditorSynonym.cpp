/*
 * Builds the synonym form, fills it from the data dictionary and turns its boxes into one DDL
 * script. LoadData prepares the owner and link lists, then either stops for a new synonym or
 * starts a load that reads the stored one and, for a target without a link, its object type; the
 * completion puts the results into the boxes. The type label doubles as the store of the target's
 * type, which the Open and Query links read back. The list of target objects is read separately
 * when its box gains focus, and LastSelectedUser keeps the same owner from being read twice in a
 * row.
 */
#include "editors/misc/TFrmEditorSynonym.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/ObjectServices.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/SynonymScript.h"
#include "editors/framework/EditorRead.h"
#include "editors/framework/EditorWidgets.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// An editable box whose list is only a help: NoInsert keeps text confirmed with Enter out of the
// list, so a typed name never becomes an entry.
QComboBox *freeTextBox(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

TFrmEditorSynonym::TFrmEditorSynonym(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, !owned)
    , m_objectsRead(new EditorRead(this))
{
    setWindowTitle(QStringLiteral("Edit Synonym"));
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorSynonym::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelSynonym"));
    auto *layout = new QVBoxLayout(panel);
    auto *synonym = new QGroupBox(QStringLiteral("Synonym"));
    synonym->setObjectName(QStringLiteral("GBSynonym"));
    auto *synonymForm = new QFormLayout(synonym);
    CBOwner = freeTextBox("CBOwner");
    EName = new QLineEdit;
    EName->setObjectName(QStringLiteral("EName"));
    CBPublic = new QCheckBox;
    CBPublic->setObjectName(QStringLiteral("CBPublic"));
    synonymForm->addRow(QStringLiteral("Owner"), CBOwner);
    synonymForm->addRow(QStringLiteral("Name"), EName);
    synonymForm->addRow(QStringLiteral("Public"), CBPublic);

    auto *translation = new QGroupBox(QStringLiteral("Translation"));
    translation->setObjectName(QStringLiteral("GBTranslation"));
    auto *translationForm = new QFormLayout(translation);
    CBObjectOwner = freeTextBox("CBObjectOwner");
    CBObjectName = freeTextBox("CBObjectName");
    // An owner may have a hundred thousand objects: one model reset lists them.
    CBObjectName->setModel(new QStringListModel(CBObjectName));
    // The list is filled on focus and not on a change of the owner, so typing an owner letter by
    // letter starts no reads.
    CBObjectName->installEventFilter(this);
    CBDatabaseLink = freeTextBox("CBDatabaseLink");
    LabelObjectTypeLabel = new QLabel(QStringLiteral("Object type"));
    LabelObjectTypeLabel->setObjectName(QStringLiteral("LabelObjectTypeLabel"));
    LabelObjectTypeLabel->hide();
    LabelObjectType = new QLabel;
    LabelObjectType->setObjectName(QStringLiteral("LabelObjectType"));
    LabelObjectType->hide();
    LabelOpen = linkLabel(QStringLiteral("Open"), "LabelOpen");
    LabelOpen->hide();
    LabelQuery = linkLabel(QStringLiteral("Query"), "LabelQuery");
    LabelQuery->hide();
    auto *type = new QHBoxLayout;
    type->addWidget(LabelObjectType);
    type->addStretch();
    type->addWidget(LabelOpen);
    type->addWidget(LabelQuery);
    translationForm->addRow(QStringLiteral("Object owner"), CBObjectOwner);
    translationForm->addRow(QStringLiteral("Object name"), CBObjectName);
    translationForm->addRow(QStringLiteral("Database link"), CBDatabaseLink);
    translationForm->addRow(LabelObjectTypeLabel, type);
    layout->addWidget(synonym);
    layout->addWidget(translation);
    layout->addStretch();

    // The owner box and the check box mirror each other. This side follows each change of the
    // text, typed or set by LoadData; the other listens to clicked, which setChecked does not
    // emit, so the two cannot call each other in a loop. The owner "public" ticks the box, since
    // case is ignored, and unticking the box by hand empties the owner.
    connect(CBOwner, &QComboBox::currentTextChanged, this, [this](const QString &owner) {
        CBPublic->setChecked(owner.compare(QLatin1StringView("PUBLIC"), Qt::CaseInsensitive) == 0);
    });
    connect(CBPublic, &QCheckBox::clicked, this, [this](bool checked) {
        CBOwner->setCurrentText(checked ? QStringLiteral("PUBLIC") : QString());
    });
    connect(LabelOpen, &QLabel::linkActivated, this, [this] {
        ObjectOps::get().GlobOpenObjectEditor(targetType(), CBObjectOwner->currentText(), CBObjectName->currentText(), {},
                                              CBDatabaseLink->currentText(), false);
    });
    connect(LabelQuery, &QLabel::linkActivated, this, [this] {
        ObjectOps::get().QueryObject(targetType(), CBObjectOwner->currentText(), CBObjectName->currentText(), false, {},
                                     CBDatabaseLink->currentText());
    });
    return panel;
}

// Starts the list read on focus but still passes the event on, so the box handles its focus as
// usual.
bool TFrmEditorSynonym::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CBObjectName && event->type() == QEvent::FocusIn)
        CBObjectNameEnter();
    return TFrmTemplateObjectEditor::eventFilter(watched, event);
}

// Parses the type back out of the label, so the result means something only after showTargetType
// has set the text.
TObjectTypeWj TFrmEditorSynonym::targetType() const
{
    return GetObjectTypeFromText(LabelObjectType->text());
}

void TFrmEditorSynonym::LoadUsers()
{
    // Without a user list both boxes stay as they are and can still be typed into.
    if (!DM_SPR || DM_SPR->UsersList.isEmpty())
        return;
    replaceItemsKeepingText(*CBOwner, DM_SPR->UsersList);
    replaceItemsKeepingText(*CBObjectOwner, DM_SPR->UsersList);
}

void TFrmEditorSynonym::SetTargetObject(const QString &owner, const QString &name)
{
    CBObjectOwner->setCurrentText(owner);
    CBObjectName->setCurrentText(name);
}

void TFrmEditorSynonym::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    CBDatabaseLink->clear();
    LoadUsers();
    CBOwner->setCurrentText(defaultOwner());
    if (DM_SPR) {
        DM_SPR->LoadDBLinksList();
        replaceItemsKeepingText(*CBDatabaseLink, DM_SPR->DBLinksList);
    }
    // A new synonym has nothing to read: the owner stays at the default, and the target owner and
    // name keep what SetTargetObject may have put there.
    if (bNewObject) {
        finishLoadWithoutReading();
        return;
    }
    CBOwner->setCurrentText(ObjectOwner);
    lockOwnerBox(*CBOwner);
    lockNameEdit(*EName, ObjectName);
    CBPublic->setEnabled(false);
    // Both results are shared pointers because the two lambdas may outlive this call: the worker
    // writes them and the completion reads them.
    auto stored = std::make_shared<std::optional<SynonymDef>>();
    auto targetType = std::make_shared<QString>();
    startLoad(
        [this, stored, targetType, owner = ObjectOwnerLD, name = ObjectNameLD, user = DM->User, link = ObjectDBLink](AsyncTask &) {
            *stored = ReadSynonym(editorSession(), owner, name, user, link);
            // The target's type, when it is reached without a link.
            if (*stored && (*stored)->dbLink.isEmpty())
                *targetType = readObjectType(DeleteKavichki(AnsiUpperCaseForObjName((*stored)->targetOwner)),
                                             DeleteKavichki(AnsiUpperCaseForObjName((*stored)->targetName)));
        },
        [this, stored, targetType](const AsyncTask::Outcome &outcome) {
            if (outcome.failed()) {
                showAsyncError(outcome, false);
                return;
            }
            // This tests the optional, not the pointer. A synonym that is not found is reported,
            // and then the three target boxes are emptied.
            if (!*stored) {
                objectNotFound(QStringLiteral("Synonym"), ObjectName);
            }
            CBObjectOwner->setCurrentText(*stored ? AnsiUpperCaseForObjName((*stored)->targetOwner) : QString());
            CBObjectName->setCurrentText(*stored ? AnsiUpperCaseForObjName((*stored)->targetName) : QString());
            CBDatabaseLink->setCurrentText(*stored ? (*stored)->dbLink : QString());
            showTargetType(*targetType);
        });
}

// Asks the dictionary of the connected database, which is why the load skips it for a target
// behind a link. The names are bound and must match exactly, so they have to come in as stored,
// without quotes.
QString TFrmEditorSynonym::readObjectType(const QString &owner, const QString &name) const
{
    const DictionaryRows rows =
        ReadRows(editorSession(), QStringLiteral("select object_type from sys.all_objects where owner = :o and object_name = :n"),
                 {QStringLiteral("o"), QStringLiteral("n")}, {owner, name});
    return rows.isEmpty() ? QString() : rows.rows.first().value(0).toString();
}

void TFrmEditorSynonym::showTargetType(const QString &type)
{
    // With no type, as for a target behind a link, the labels stay as they were, which is hidden
    // after buildPanel.
    if (type.isEmpty())
        return;
    // The text goes in before the two menu checks below, because targetType() reads it from this
    // label.
    LabelObjectType->setText(type);
    LabelObjectType->show();
    LabelObjectTypeLabel->show();
    LabelOpen->setVisible(CheckMenuItem_Open(targetType()));
    LabelQuery->setVisible(CheckMenuItem_Query(targetType()));
}

void TFrmEditorSynonym::CBObjectNameEnter()
{
    const QString owner = CBObjectOwner->currentText();
    // LastSelectedUser starts empty, so an empty owner box reads nothing on the first visit. SCOTT
    // followed by scott counts as the same owner.
    if (owner.compare(LastSelectedUser, Qt::CaseInsensitive) == 0)
        return;
    // Remembered before the read has finished, so a second focus in the meantime does not start
    // another one.
    LastSelectedUser = owner;
    m_objectsRead->start(
        [session = editorSessionForRead(), sql = DM->TS.GetText(QStringLiteral("GetObjectsForSynonym")),
         bareOwner = DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(owner.trimmed()))] {
            return ReadRows(*session, sql, {QStringLiteral("o")}, {bareOwner});
        },
        [this](const DictionaryRows &rows) {
            QStringList names;
            names.reserve(rows.rows.size());
            for (const QVariantList &row : rows.rows)
                names << AnsiUpperCaseForObjName(row.value(0).toString());
            // A new string list resets the model, which can change the box's text, so what the
            // user typed is saved and put back. The cast relies on buildPanel having given the box
            // a QStringListModel.
            const QString shown = CBObjectName->currentText();
            static_cast<QStringListModel *>(CBObjectName->model())->setStringList(names);
            CBObjectName->setCurrentText(shown);
        },
        [this](const QString &message) {
            LastSelectedUser.clear(); // read again at the next visit
            ShowErrorMsg(message);
        });
}

void TFrmEditorSynonym::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    ObjectOwner = AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText());
    ObjectName = AnsiUpperCaseForObjNameIgnoreCase(EName->text());
    // Takes no arguments, so the owner and name members must hold the typed names before it runs.
    InitFullObjectName();
    const SynonymDef def{ObjectOwner, ObjectName, AnsiUpperCaseForObjNameIgnoreCase(CBObjectOwner->currentText()),
                         AnsiUpperCaseForObjNameIgnoreCase(CBObjectName->currentText()), CBDatabaseLink->currentText()};
    SMSQLWin->setText(RenderDdl(SynonymScript(def), DdlContext::current()));
}
