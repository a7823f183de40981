#include "editors/misc/TFrmEditorQueueTable.h"

#include "core/controls/GridHelpers.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/framework/EditorWidgets.h"
#include "editors/table/StorageEdits.h"
#include "editors/table/TriggerGridTools.h"
#include "editors/view/ObjectGridPage.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridCellKinds.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QStringList tablespaceNames(OracleSession &session)
{
    QStringList names;
    for (const QVariantList &row : ReadRows(session, TDM_SPR::TablespacesSql()).rows)
        names.append(row.value(0).toString());
    return names;
}

// The grids show what the dictionary holds; nothing of theirs is written.
void makeReadOnly(DataGrid &grid)
{
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        grid.setColumnReadOnly(column, true);
}

int queueTableField(const MemTable &table, const char *name)
{
    return table.fieldByName(QString::fromLatin1(name)).index();
}

} // namespace

TFrmEditorQueueTable::TFrmEditorQueueTable(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, !owned)
    , m_tables([this] { return CBOwner->currentText(); })
{
    setWindowTitle(QStringLiteral("Editor Queue Table"));
    setUIObjectControl(buildPanel());
    setQueryButtonVisible(true);
}

QWidget *TFrmEditorQueueTable::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    ETableName = new QLineEdit;
    ETableName->setObjectName(QStringLiteral("ETableName"));
    CBOwner = new QComboBox;
    CBOwner->setObjectName(QStringLiteral("CBOwner"));
    CBOwner->setEditable(true);
    ETableComment = new QLineEdit;
    ETableComment->setObjectName(QStringLiteral("ETableComment"));
    layout->addWidget(new QLabel(QStringLiteral("Table name:")));
    layout->addWidget(ETableName, 2);
    layout->addWidget(new QLabel(QStringLiteral("Owner:")));
    layout->addWidget(CBOwner, 1);
    layout->addWidget(new QLabel(QStringLiteral("Comment")));
    layout->addWidget(ETableComment, 3);
    return header;
}

QWidget *TFrmEditorQueueTable::buildQueuePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSQueue"));
    auto *form = new QFormLayout(page);
    CBPayloadType = new QComboBox;
    CBPayloadType->setObjectName(QStringLiteral("CBPayloadType"));
    CBPayloadType->setEditable(true);
    CBPayloadType->addItem(QStringLiteral("RAW"));
    ESortOrder = new QLineEdit;
    ESortOrder->setObjectName(QStringLiteral("ESortOrder"));
    CBMultiConsumers = new QCheckBox(QStringLiteral("Multiple consumers"));
    CBMultiConsumers->setObjectName(QStringLiteral("CBMultiConsumers"));
    CBMessageGrouping = new QComboBox;
    CBMessageGrouping->setObjectName(QStringLiteral("CBMessageGrouping"));
    CBMessageGrouping->addItems({QStringLiteral("NONE"), QStringLiteral("TRANSACTIONAL")});
    ECompatible = new QLineEdit;
    ECompatible->setObjectName(QStringLiteral("ECompatible"));
    EPrimaryInstance = digitsEdit("EPrimaryInstance");
    ESecondaryInstance = digitsEdit("ESecondaryInstance");
    form->addRow(QStringLiteral("Payload type"), CBPayloadType);
    form->addRow(QStringLiteral("Sort order"), ESortOrder);
    form->addRow(QString(), CBMultiConsumers);
    form->addRow(QStringLiteral("Message grouping"), CBMessageGrouping);
    form->addRow(QStringLiteral("Compatible"), ECompatible);
    form->addRow(QStringLiteral("Primary instance"), EPrimaryInstance);
    form->addRow(QStringLiteral("Secondary instance"), ESecondaryInstance);
    return page;
}

QWidget *TFrmEditorQueueTable::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelQueueTable"));
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(buildHeader());
    PCEditTable = new QTabWidget;
    PCEditTable->setObjectName(QStringLiteral("PCEditTable"));
    layout->addWidget(PCEditTable, 1);
    auto *attributes = new QWidget;
    attributes->setObjectName(QStringLiteral("TSAttributes"));
    auto *attributesLayout = new QVBoxLayout(attributes);
    GBStorage = new StorageEdits(true);
    attributesLayout->addWidget(GBStorage);
    attributesLayout->addStretch(1);
    PCEditTable->addTab(attributes, QStringLiteral("Attributes"));
    PCEditTable->addTab(buildQueuePage(), QStringLiteral("Queue"));
    buildGridPages();
    PCEditTable->setCurrentIndex(0);
    return panel;
}

void TFrmEditorQueueTable::buildGridPages()
{
    const auto addPage = [this](MemTable &table, const char *gridName, const QStringList &shown, const QString &caption) {
        ObjectGridPage made = MakeObjectGridPage(table, QString::fromLatin1(gridName), shown);
        made.bar->hide();
        makeReadOnly(*made.grid);
        m_grids.insert(&table, made.grid);
        PCEditTable->addTab(made.page, caption);
        return made.grid;
    };
    DataGrid *columns = addPage(m_tables.MT_Columns, "DBGridColumns",
                                {QStringLiteral("COLUMN_NAME=Name"), QStringLiteral("Type=Type"), QStringLiteral("NULLABLE=Nullable"),
                                 QStringLiteral("COMMENTS=Comments")},
                                QStringLiteral("Columns"));
    columns->setCheckBoxColumn(queueTableField(m_tables.MT_Columns, "NULLABLE"), CheckBoxValues::yN());
    columns->setFrozenColumns(1, 0);
    DataGrid *indexes = addPage(m_tables.MT_Indexes, "DBGridIndexes",
                                {QStringLiteral("OWNER=Owner"), QStringLiteral("INDEX_NAME=Name"), QStringLiteral("Type=Type"),
                                 QStringLiteral("COLUMNS=Columns"), QStringLiteral("COMPRESSION=Compress"),
                                 QStringLiteral("PREFIX_LENGTH=Prefix length"), QStringLiteral("StorageInfo=Storage")},
                                QStringLiteral("Indexes"));
    indexes->setLookupList(queueTableField(m_tables.MT_Indexes, "Type"), {&m_tables.MTIndexTypes, QStringLiteral("TYPE"), QStringLiteral("CAPTION")});
    indexes->setCheckBoxColumn(queueTableField(m_tables.MT_Indexes, "COMPRESSION"), CheckBoxValues::enabled());
    QStringList privilegeColumns{QStringLiteral("GRANTEE=Grantee")};
    for (const QString &privilege : TablePrivilege::names())
        privilegeColumns << privilege + u'=' + privilege;
    DataGrid *privileges = addPage(m_tables.MT_Privileges, "DBGridPrivileges", privilegeColumns, QStringLiteral("Privileges"));
    for (const QString &privilege : TablePrivilege::names())
        privileges->setPickList(queueTableField(m_tables.MT_Privileges, privilege.toLatin1().constData()),
                                {{QString(), QStringLiteral("Yes"), QStringLiteral("Grantable")},
                                 {QString(), QStringLiteral("YES"), QStringLiteral("GRANTABLE")}});
    DataGrid *triggers = addPage(m_tables.MT_Triggers, "DBGridTriggers",
                                 {QStringLiteral("OWNER=Owner"), QStringLiteral("TRIGGER_NAME=Name"), QStringLiteral("STATUS=Enabled"),
                                  QStringLiteral("TRIGGER_TYPE=Type"), QStringLiteral("TRIGGERING_EVENT=Event")},
                                 QStringLiteral("Triggers"));
    m_triggerTools = new TriggerGridTools(*triggers, m_tables.MT_Triggers, TriggerGridTools::Use::Viewing);
    m_triggerTools->groupByType(*static_cast<QBoxLayout *>(triggers->parentWidget()->layout()));
}

void TFrmEditorQueueTable::setGridsLoading(bool loading)
{
    for (DataGrid *grid : std::as_const(m_grids)) {
        if (grid == &gridOf(m_tables.MT_Triggers))
            m_triggerTools->setLoading(loading);
        else if (loading)
            StartLoadingEx(*grid, QStringLiteral("Loading..."));
        else
            EndLoadingEx(*grid);
    }
}

void TFrmEditorQueueTable::lockCreateSettings()
{
    lockOwnerBox(*CBOwner);
    lockNameEdit(*ETableName, ObjectName);
    GBStorage->setEnabled(false);
    for (QWidget *control : std::initializer_list<QWidget *>{CBPayloadType, ESortOrder, CBMultiConsumers, CBMessageGrouping, ECompatible})
        control->setEnabled(false);
}

void TFrmEditorQueueTable::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    fillOwnerList(*CBOwner);
    CBOwner->setCurrentText(defaultOwner());
    ETableName->setText(ObjectName);
    m_loaded.reset();
    const DdlContext context = DdlContext::current();
    if (bNewObject) {
        m_tables.show(TableDef{});
        GBStorage->show(TableAttributes{});
        if (isOwned())
            replaceItemsKeepingText(*GBStorage->CBTablespace, tablespaceNames(editorSession()));
        finishLoadWithoutReading();
        return;
    }
    setGridsLoading(true);
    TableSource source;
    source.session = source.columnSession = &editorSession();
    source.owner = ObjectOwner;
    source.name = ObjectName;
    source.dbLink = ObjectDBLink;
    source.withTriggers = isOwned();
    struct Read
    {
        std::optional<QueueTableDef> queueTable;
        TableDef table;
        QStringList tablespaces;
    };
    auto read = std::make_shared<Read>();
    startLoad(
        [read, source, context, owner = ObjectOwnerLD, name = ObjectNameLD, owned = isOwned()](AsyncTask &) {
            read->queueTable = ReadQueueTable(*source.session, owner, name);
            if (!read->queueTable)
                return;
            read->table = LoadTableDef(source, context);
            if (owned)
                read->tablespaces = tablespaceNames(*source.session);
        },
        [this, read](const AsyncTask::Outcome &outcome) {
            setGridsLoading(false);
            if (outcome.failed()) {
                showAsyncError(outcome, true);
                return;
            }
            if (!read->queueTable) {
                // Gone since it was listed: the form makes it anew.
                objectNotFound(QStringLiteral("Queue table"), ObjectName);
                return;
            }
            lockCreateSettings();
            replaceItemsKeepingText(*GBStorage->CBTablespace, read->tablespaces);
            showLoaded(*read->queueTable, read->table);
        });
}

void TFrmEditorQueueTable::showLoaded(const QueueTableDef &def, const TableDef &table)
{
    m_loaded = def;
    // The table's own comment where it has one, else the queue table's.
    if (!table.comment.isEmpty())
        m_loaded->comment = table.comment;
    ETableComment->setText(m_loaded->comment);
    if (CBPayloadType->findText(def.payloadType) < 0)
        CBPayloadType->addItem(def.payloadType);
    CBPayloadType->setCurrentText(def.payloadType);
    ESortOrder->setText(def.sortOrder);
    CBMultiConsumers->setChecked(def.multipleConsumers);
    CBMessageGrouping->setCurrentIndex(def.transactionalGrouping ? 1 : 0);
    ECompatible->setText(def.compatible);
    EPrimaryInstance->setText(def.primaryInstance);
    ESecondaryInstance->setText(def.secondaryInstance);
    GBStorage->show(table.attributes);
    m_tables.show(table);
    for (DataGrid *grid : std::as_const(m_grids)) {
        if (grid == &gridOf(m_tables.MT_Triggers))
            m_triggerTools->fitColumns(20, 450);
        else
            grid->fitColumns(20, 300);
    }
}

QueueTableDef TFrmEditorQueueTable::formDef() const
{
    QueueTableDef def;
    def.owner = AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText().trimmed());
    def.name = AnsiUpperCaseForObjNameIgnoreCase(ETableName->text().trimmed());
    def.comment = ETableComment->text();
    def.payloadType = CBPayloadType->currentText().trimmed();
    def.sortOrder = ESortOrder->text().trimmed();
    def.multipleConsumers = CBMultiConsumers->isChecked();
    def.transactionalGrouping = CBMessageGrouping->currentIndex() == 1;
    def.compatible = ECompatible->text().trimmed();
    def.primaryInstance = EPrimaryInstance->text();
    def.secondaryInstance = ESecondaryInstance->text();
    if (!m_loaded) {
        TableAttributes attributes;
        GBStorage->readInto(attributes);
        def.storageClause = StorageClauseText(attributes, DdlContext::current());
    }
    return def;
}

bool TFrmEditorQueueTable::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (!m_loaded)
        return false;
    const QString script = RenderDdl(QueueTableScript(m_loaded, formDef()), DdlContext::current());
    SMSQLWin->setText(script);
    return !script.trimmed().isEmpty();
}

void TFrmEditorQueueTable::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    const QueueTableDef def = formDef();
    ObjectOwner = def.owner;
    ObjectName = def.name;
    InitFullObjectName();
    if (!bNewObject && IsChangedForm())
        return;
    SMSQLWin->setText(RenderDdl(QueueTableScript(bNewObject ? std::nullopt : m_loaded, def), DdlContext::current()));
}
