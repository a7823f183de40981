#include "editors/misc/TFrmEditorQueue.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/services/ObjectServices.h"
#include "editors/ddl/DdlContext.h"
#include "editors/framework/EditorRead.h"
#include "editors/framework/EditorWidgets.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/editor/SyntaxEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QComboBox *unitBox(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->addItems({QStringLiteral("seconds"), QStringLiteral("minutes"), QStringLiteral("hours"), QStringLiteral("days")});
    return box;
}

// "Enabled" / "Disabled" as a group of two radio buttons.
QGroupBox *enabledGroup(const QString &caption, const char *name, QRadioButton *&enabled, QRadioButton *&disabled)
{
    auto *group = new QGroupBox(caption);
    group->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(group);
    enabled = new QRadioButton(QStringLiteral("Enabled"));
    enabled->setObjectName(QString::fromLatin1(name) + QStringLiteral("Enabled"));
    disabled = new QRadioButton(QStringLiteral("Disabled"));
    disabled->setObjectName(QString::fromLatin1(name) + QStringLiteral("Disabled"));
    enabled->setChecked(true);
    layout->addWidget(enabled);
    layout->addWidget(disabled);
    return group;
}

void showTime(QLineEdit &edit, QComboBox &unit, qint64 seconds)
{
    const TimeInUnit time = SecondsInUnit(seconds);
    edit.setText(QString::number(time.number));
    unit.setCurrentIndex(time.unit);
}

qint64 typedSeconds(const QLineEdit &edit, const QComboBox &unit)
{
    return UnitSeconds({edit.text().toLongLong(), unit.currentIndex()});
}

} // namespace

TFrmEditorQueue::TFrmEditorQueue(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, !owned)
    , m_queueTablesRead(new EditorRead(this))
{
    setWindowTitle(QStringLiteral("Editor Queue"));
    setMinimumSize(600, 190);
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorQueue::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelQueue"));
    auto *form = new QFormLayout(panel);
    EName = new QLineEdit;
    EName->setObjectName(QStringLiteral("EName"));
    CBOwner = new QComboBox;
    CBOwner->setObjectName(QStringLiteral("CBOwner"));
    CBOwner->setEditable(true);
    CBTableName = new QComboBox;
    CBTableName->setObjectName(QStringLiteral("CBTableName"));
    CBTableName->setEditable(true);
    btnCreateQueueTable = new QPushButton(QStringLiteral("Create..."));
    btnCreateQueueTable->setObjectName(QStringLiteral("btnCreateQueueTable"));
    auto *table = new QHBoxLayout;
    table->addWidget(CBTableName, 1);
    table->addWidget(btnCreateQueueTable);
    CBQueueType = new QComboBox;
    CBQueueType->setObjectName(QStringLiteral("CBQueueType"));
    CBQueueType->addItems({QStringLiteral("Normal"), QStringLiteral("Exception")});
    EComment = new QLineEdit;
    EComment->setObjectName(QStringLiteral("EComment"));
    EMaxRetries = digitsEdit("EMaxRetries");
    EDelayRetries = digitsEdit("EDelayRetries");
    CBDelayRetries = unitBox("CBDelayRetries");
    auto *retries = new QGroupBox(QStringLiteral("Retries"));
    auto *retriesForm = new QFormLayout(retries);
    auto *delay = new QHBoxLayout;
    delay->addWidget(EDelayRetries);
    delay->addWidget(CBDelayRetries);
    retriesForm->addRow(QStringLiteral("Max"), EMaxRetries);
    retriesForm->addRow(QStringLiteral("Delay"), delay);
    ERetentionTime = digitsEdit("ERetentionTime");
    CBRetentionTime = unitBox("CBRetentionTime");
    CBForever = new QCheckBox(QStringLiteral("Forever"));
    CBForever->setObjectName(QStringLiteral("CBForever"));
    auto *retention = new QHBoxLayout;
    retention->addWidget(ERetentionTime);
    retention->addWidget(CBRetentionTime);
    retention->addWidget(CBForever);
    auto *flags = new QHBoxLayout;
    flags->addWidget(enabledGroup(QStringLiteral("Enqueue"), "RGEnqueue", RBEnqueueEnabled, RBEnqueueDisabled));
    flags->addWidget(enabledGroup(QStringLiteral("Dequeue"), "RGDequeue", RBDequeueEnabled, RBDequeueDisabled));
    form->addRow(QStringLiteral("Queue name"), EName);
    form->addRow(QStringLiteral("Owner"), CBOwner);
    form->addRow(QStringLiteral("Table name"), table);
    form->addRow(QStringLiteral("Queue type"), CBQueueType);
    form->addRow(QStringLiteral("Comment"), EComment);
    form->addRow(retries);
    form->addRow(QStringLiteral("Retention time"), retention);
    form->addRow(flags);
    connect(CBForever, &QCheckBox::toggled, this, &TFrmEditorQueue::CBForeverClick);
    // The queue table made there is listed when the table box next gets the focus.
    connect(btnCreateQueueTable, &QPushButton::clicked, this, [this] {
        m_queueTables.clear();
        ObjectOps::get().OpenObjectEditor(wjQueue_Table, CBOwner->currentText().trimmed(), {}, {}, true, false, {});
    });
    CBTableName->installEventFilter(this);
    connect(CBOwner, &QComboBox::currentTextChanged, this, [this](const QString &owner) {
        if (bNewObject)
            listQueueTables(owner);
    });
    return panel;
}

void TFrmEditorQueue::CBForeverClick()
{
    const bool forever = CBForever->isChecked();
    ERetentionTime->setEnabled(!forever);
    CBRetentionTime->setEnabled(!forever);
    if (forever)
        greyOut(*ERetentionTime);
    else
        ERetentionTime->setPalette(QPalette());
}

bool TFrmEditorQueue::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CBTableName && event->type() == QEvent::FocusIn && bNewObject)
        listQueueTables(CBOwner->currentText());
    return TFrmTemplateObjectEditor::eventFilter(watched, event);
}

void TFrmEditorQueue::listQueueTables(const QString &owner)
{
    const QString typed = owner.trimmed();
    if (typed.isEmpty() || !isOwned()) {
        m_queueTablesRead->drop();
        return;
    }
    if (const auto listed = m_queueTables.constFind(typed); listed != m_queueTables.cend()) {
        m_queueTablesRead->drop();
        replaceItemsKeepingText(*CBTableName, *listed);
        return;
    }
    m_queueTablesRead->start(
        [session = editorSessionForRead(), bareOwner = DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(typed))] {
            return ReadRows(*session, QStringLiteral("select queue_table from sys.all_queue_tables where owner = :o order by 1"),
                            {QStringLiteral("o")}, {bareOwner});
        },
        [this, typed](const DictionaryRows &rows) {
            QStringList names;
            for (const QVariantList &row : rows.rows)
                names.append(AnsiUpperCaseForObjName(row.value(0).toString()));
            m_queueTables.insert(typed, names);
            replaceItemsKeepingText(*CBTableName, names);
        });
}

void TFrmEditorQueue::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    fillOwnerList(*CBOwner);
    CBOwner->setCurrentText(defaultOwner());
    m_loaded.reset();
    if (bNewObject) {
        listQueueTables(CBOwner->currentText());
        finishLoadWithoutReading();
        return;
    }
    lockOwnerBox(*CBOwner);
    lockNameEdit(*EName, ObjectName);
    for (QComboBox *box : {CBTableName, CBQueueType}) {
        greyOut(*box);
        box->setEnabled(false);
    }
    auto stored = std::make_shared<std::optional<QueueDef>>();
    startLoad([this, stored, owner = ObjectOwnerLD, name = ObjectNameLD](AsyncTask &) { *stored = ReadQueue(editorSession(), owner, name); },
              [this, stored](const AsyncTask::Outcome &outcome) {
                  if (outcome.failed()) {
                      showAsyncError(outcome, false);
                      return;
                  }
                  if (!*stored) {
                      objectNotFound(QStringLiteral("Queue"), ObjectName);
                      return;
                  }
                  m_loaded = *stored;
                  showDef(**stored);
              });
}

void TFrmEditorQueue::showDef(const QueueDef &def)
{
    EComment->setText(def.comment);
    CBTableName->setCurrentText(def.queueTable);
    CBQueueType->setCurrentIndex(def.exceptionQueue ? 1 : 0);
    RBEnqueueEnabled->setChecked(def.enqueue);
    RBEnqueueDisabled->setChecked(!def.enqueue);
    RBDequeueEnabled->setChecked(def.dequeue);
    RBDequeueDisabled->setChecked(!def.dequeue);
    EMaxRetries->setText(def.maxRetries);
    showTime(*EDelayRetries, *CBDelayRetries, def.retryDelay);
    showTime(*ERetentionTime, *CBRetentionTime, def.retention < 0 ? 0 : def.retention);
    CBForever->setChecked(def.retention < 0);
}

QueueDef TFrmEditorQueue::formDef() const
{
    QueueDef def;
    def.owner = AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText().trimmed());
    def.name = AnsiUpperCaseForObjNameIgnoreCase(EName->text().trimmed());
    def.queueTable = AnsiUpperCaseForObjNameIgnoreCase(CBTableName->currentText().trimmed());
    def.exceptionQueue = CBQueueType->currentIndex() == 1;
    def.comment = EComment->text();
    def.maxRetries = EMaxRetries->text();
    def.retryDelay = typedSeconds(*EDelayRetries, *CBDelayRetries);
    def.retention = CBForever->isChecked() ? -1 : typedSeconds(*ERetentionTime, *CBRetentionTime);
    def.enqueue = RBEnqueueEnabled->isChecked();
    def.dequeue = RBDequeueEnabled->isChecked();
    return def;
}

bool TFrmEditorQueue::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (!m_loaded)
        return false;
    const QString script = RenderDdl(QueueScript(m_loaded, formDef()), DdlContext::current());
    SMSQLWin->setText(script);
    return !script.trimmed().isEmpty();
}

void TFrmEditorQueue::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    const QueueDef def = formDef();
    ObjectOwner = def.owner;
    ObjectName = def.name;
    InitFullObjectName();
    if (!bNewObject && IsChangedForm())
        return;
    SMSQLWin->setText(RenderDdl(QueueScript(bNewObject ? std::nullopt : m_loaded, def), DdlContext::current()));
}
