#include "editors/view/TFrmEditorView.h"

#include "core/controls/GridHelpers.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/ObjectServices.h"
#include "editors/ddl/DdlScript.h"
#include "editors/ddl/ViewScript.h"
#include "editors/framework/EditorRead.h"
#include "editors/framework/EditorWidgets.h"
#include "editors/table/TriggerGridTools.h"
#include "editors/view/ObjectDataPage.h"
#include "editors/view/ObjectGridPage.h"
#include "editors/view/ViewEditorSetting.h"
#include "objects/operations/UObjectsOperations.h"
#include "platform/data/DataSetModel.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridGrouping.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/mdichild/ObjectErrorsTable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kNewViewQuery = QStringLiteral("select\r\n  *\r\nfrom\r\n  ");

int fieldIndex(const MemTable &table, const char *field)
{
    return table.fieldByName(QString::fromLatin1(field)).index();
}

QAction *barAction(QToolBar &bar, const QString &name, const QString &caption)
{
    QAction *action = bar.addAction(caption);
    action->setObjectName(name);
    action->setToolTip(caption);
    return action;
}

} // namespace

TFrmEditorView::TFrmEditorView(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, true)
    , m_tables([this] { return CBOwner ? CBOwner->currentText() : QString(); })
    , m_errorsRead(new EditorRead(this))
{
    setWindowTitle(QStringLiteral("Edit view"));
    CreateObjectErrorsTable(MT_Err);
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelView"));
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(buildHeader());
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("SplitterErr"));
    PCEditView = new QTabWidget;
    PCEditView->setObjectName(QStringLiteral("PCEditView"));
    splitter->addWidget(PCEditView);
    DBGridErr1 = new DataGrid;
    DBGridErr1->setObjectName(QStringLiteral("DBGridErr1"));
    DBGridErr1->setDataSet(&MT_Err);
    DBGridErr1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridErr1->hide();
    splitter->addWidget(DBGridErr1);
    splitter->setStretchFactor(0, 4);
    layout->addWidget(splitter, 1);
    TSQuery = buildQueryPage();
    PCEditView->addTab(TSQuery, QStringLiteral("Query"));
    buildGridPages();
    TSData = new ObjectDataPage(*this, editorSession());
    PCEditView->addTab(TSData, QStringLiteral("Data"));
    connect(PCEditView, &QTabWidget::currentChanged, this, [this] {
        // No other tab while the Data tab fetches all its rows.
        if (FetchAllRecordsStarted && PCEditView->currentWidget() != TSData) {
            PCEditView->setCurrentWidget(TSData);
            return;
        }
        setButtonRowVisible(PCEditView->currentWidget() != TSData);
        if (PCEditView->currentWidget() == TSQuery)
            SMQuery->setFocus();
        else if (PCEditView->currentWidget() == TSData)
            showData();
    });
    setUIObjectControl(panel);
}

TFrmEditorView::~TFrmEditorView() = default;

QWidget *TFrmEditorView::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("PanelHeader"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    EViewName = new QLineEdit;
    EViewName->setObjectName(QStringLiteral("EViewName"));
    EViewName->setMaxLength(257);
    auto *nameMenu = new QToolButton;
    nameMenu->setObjectName(QStringLiteral("BViewNameMenu"));
    nameMenu->setText(QStringLiteral("..."));
    connect(nameMenu, &QToolButton::clicked, this, &TFrmEditorView::openNameMenu);
    CBOwner = new QComboBox;
    CBOwner->setObjectName(QStringLiteral("CBOwner"));
    CBOwner->setEditable(true);
    EViewComment = new QLineEdit;
    EViewComment->setObjectName(QStringLiteral("EViewComment"));
    layout->addWidget(new QLabel(QStringLiteral("View name:")));
    layout->addWidget(EViewName, 2);
    layout->addWidget(nameMenu);
    layout->addWidget(new QLabel(QStringLiteral("Owner:")));
    layout->addWidget(CBOwner, 1);
    layout->addWidget(new QLabel(QStringLiteral("Comment")));
    layout->addWidget(EViewComment, 3);
    connect(EViewName, &QLineEdit::textChanged, this, &TFrmEditorView::LoadViewHead);
    return header;
}

QWidget *TFrmEditorView::buildQueryPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSQuery"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("PanelViewHead"));
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    CBAddFieldsListIntoViewScript = new QCheckBox(QStringLiteral(" Add fields list into View script"));
    CBAddFieldsListIntoViewScript->setObjectName(QStringLiteral("CBAddFieldsListIntoViewScript"));
    CBForce = new QCheckBox(QStringLiteral(" Force"));
    CBForce->setObjectName(QStringLiteral("CBForce"));
    stripLayout->addWidget(CBAddFieldsListIntoViewScript);
    stripLayout->addWidget(CBForce);
    stripLayout->addStretch(1);
    layout->addWidget(strip);
    SMQueryHead = new SyntaxEditor;
    SMQueryHead->setObjectName(QStringLiteral("SMQueryHead"));
    SMQueryHead->setMarginWidth(0, 0);
    SMQueryHead->setMarginWidth(1, 0);
    SMQuery = new SyntaxEditor;
    SMQuery->setObjectName(QStringLiteral("SMQuery"));
    InitSynMemoEvents(*SMQueryHead, true);
    InitSynMemoEvents(*SMQuery, true);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(SMQueryHead);
    splitter->addWidget(SMQuery);
    splitter->setStretchFactor(1, 4);
    splitter->setSizes({60, 400});
    SMQueryHead->setMinimumHeight(50);
    SMQuery->setMinimumHeight(50);
    layout->addWidget(splitter, 1);
    connect(CBForce, &QCheckBox::toggled, this, &TFrmEditorView::LoadViewHead);
    // A click is the user's: the state is kept for the next editor at once. Loading sets the box
    // without a click, so it writes nothing back.
    connect(CBAddFieldsListIntoViewScript, &QCheckBox::clicked, this, [this](bool on) {
        SaveViewColumnListSetting(on);
        LoadViewHead();
    });
    return page;
}

void TFrmEditorView::buildGridPages()
{
    ObjectGridPage columns = MakeObjectGridPage(m_tables.MT_Columns, QStringLiteral("DBGridColumns"),
                                                {QStringLiteral("COLUMN_NAME=Name"), QStringLiteral("Type=Type"),
                                                 QStringLiteral("NULLABLE=Nullable"), QStringLiteral("COMMENTS=Comments")});
    columns.bar->hide();
    for (int field = 0; field < m_tables.MT_Columns.fieldCount(); ++field)
        columns.grid->setColumnReadOnly(field, field != fieldIndex(m_tables.MT_Columns, "COMMENTS"));
    columns.grid->setCheckBoxColumn(fieldIndex(m_tables.MT_Columns, "NULLABLE"), CheckBoxValues::yN());
    columns.grid->setFrozenColumns(1, 0);
    m_grids.insert(&m_tables.MT_Columns, columns.grid);
    PCEditView->addTab(columns.page, QStringLiteral("Columns"));

    // View constraints are declarative and not edited here.
    ObjectGridPage keys = MakeObjectGridPage(m_tables.MT_Keys, QStringLiteral("DBGridKeys"),
                                             {QStringLiteral("CONSTRAINT_NAME=Name"), QStringLiteral("CONSTRAINT_TYPE=Type"),
                                              QStringLiteral("COLUMNS=Columns"), QStringLiteral("STATUS=Enabled"),
                                              QStringLiteral("RELY=Rely")});
    keys.bar->hide();
    keys.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int field = 0; field < m_tables.MT_Keys.fieldCount(); ++field)
        keys.grid->setColumnReadOnly(field, true);
    keys.grid->setPickList(fieldIndex(m_tables.MT_Keys, "CONSTRAINT_TYPE"),
                           {{QStringLiteral("Primary"), QStringLiteral("Foreign"), QStringLiteral("Unique")},
                            {QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("U")}});
    keys.grid->setCheckBoxColumn(fieldIndex(m_tables.MT_Keys, "STATUS"), CheckBoxValues::enabled());
    m_grids.insert(&m_tables.MT_Keys, keys.grid);
    PCEditView->addTab(keys.page, QStringLiteral("Keys"));

    QStringList privilegeColumns{QStringLiteral("GRANTEE=Grantee")};
    for (const QString &privilege : TablePrivilege::names()) {
        if (privilege != u"Index")
            privilegeColumns << privilege + u'=' + privilege;
    }
    ObjectGridPage privileges = MakeObjectGridPage(m_tables.MT_Privileges, QStringLiteral("DBGridPrivileges"), privilegeColumns);
    for (const QString &privilege : TablePrivilege::names())
        privileges.grid->setPickList(m_tables.MT_Privileges.fieldByName(privilege).index(),
                                     {{QString(), QStringLiteral("Yes"), QStringLiteral("Grantable")},
                                      {QString(), QStringLiteral("YES"), QStringLiteral("GRANTABLE")}});
    connect(barAction(*privileges.bar, QStringLiteral("tbEditTableAddPrivilege"), QStringLiteral("Add privilege")),
            &QAction::triggered, this, [this] {
                m_tables.MT_Privileges.checkBrowseMode();
                m_tables.MT_Privileges.append();
                gridOf(m_tables.MT_Privileges).setFocus();
            });
    connect(barAction(*privileges.bar, QStringLiteral("tbEditTableDelPrivilege"), QStringLiteral("Delete privilege")),
            &QAction::triggered, this,
            [this] { DeleteSelectedRecords(gridOf(m_tables.MT_Privileges), m_tables.MT_Privileges); });
    m_grids.insert(&m_tables.MT_Privileges, privileges.grid);
    PCEditView->addTab(privileges.page, QStringLiteral("Privileges"));

    ObjectGridPage triggers = MakeObjectGridPage(m_tables.MT_Triggers, QStringLiteral("DBGridTriggers"),
                                                 {QStringLiteral("OWNER=Owner"), QStringLiteral("TRIGGER_NAME=Name"),
                                                  QStringLiteral("STATUS=Enabled"), QStringLiteral("TRIGGER_TYPE=Type"),
                                                  QStringLiteral("TRIGGERING_EVENT=Event")});
    m_triggerTools = new TriggerGridTools(*triggers.grid, m_tables.MT_Triggers);
    m_triggerTools->groupByType(*static_cast<QBoxLayout *>(triggers.page->layout()));
    connect(barAction(*triggers.bar, QStringLiteral("tbAddTrigger"), QStringLiteral("Add Trigger")), &QAction::triggered, this,
            [this] {
                const ResolvedObject view = typedView();
                OpenCreateTriggerWnd(view.owner, view.name);
            });
    connect(barAction(*triggers.bar, QStringLiteral("tbDropTrigger"), QStringLiteral("Drop Trigger")), &QAction::triggered, this,
            [this] {
                if (m_triggerTools->checkTriggerSelected())
                    DeleteSelectedRecords(gridOf(m_tables.MT_Triggers), m_tables.MT_Triggers);
            });
    connect(barAction(*triggers.bar, QStringLiteral("tbOpenTrigger"), QStringLiteral("Open Trigger")), &QAction::triggered,
            m_triggerTools, &TriggerGridTools::openTrigger);
    m_grids.insert(&m_tables.MT_Triggers, triggers.grid);
    PCEditView->addTab(triggers.page, QStringLiteral("Triggers"));
}

void TFrmEditorView::LoadPreferences()
{
    TFrmTemplateObjectEditor::LoadPreferences();
    for (const MemTable *table : {&m_tables.MT_Columns, &m_tables.MT_Keys, &m_tables.MT_Privileges, &m_tables.MT_Triggers})
        LoadGridPreferences(gridOf(*table), Preferences());
    LoadGridPreferences(m_triggerTools->grouping()->groupedRows(), Preferences());
}

QsciScintilla *TFrmEditorView::GetActiveSynMemo() const
{
    if (!isSqlMode() && PCEditView->currentWidget() == TSQuery)
        return SMQuery;
    return SMSQLWin;
}

void TFrmEditorView::BreakSQL()
{
    TFrmTemplateObjectEditor::BreakSQL();
    FetchAllRecordsContinue = false;
    SetCanExecute(false);
    SetCanBreak(false);
}

void TFrmEditorView::closeEvent(QCloseEvent *event)
{
    // A fetch of all rows ends before the window goes.
    FetchAllRecordsContinue = false;
    TFrmTemplateObjectEditor::closeEvent(event);
}

void TFrmEditorView::LoadViewHead()
{
    ViewHeadParts parts;
    parts.owner = CBOwner->currentText().trimmed();
    parts.name = EViewName->text().trimmed();
    parts.force = CBForce->isChecked();
    parts.columnList = CBAddFieldsListIntoViewScript->isChecked();
    const int name = fieldIndex(m_tables.MT_Columns, "COLUMN_NAME");
    for (int record = 0; record < m_tables.MT_Columns.recordCount(); ++record)
        parts.columns << m_tables.MT_Columns.valueAt(record, name).toString();
    parts.typeText = m_loaded.typeText;
    parts.oidText = m_loaded.oidText;
    SMQueryHead->setText(ViewHead(parts, m_context));
}

void TFrmEditorView::setGridLoading(const MemTable &table, bool loading)
{
    if (&table == &m_tables.MT_Triggers)
        m_triggerTools->setLoading(loading);
    else if (loading)
        StartLoadingEx(gridOf(table), QStringLiteral("Loading..."));
    else
        EndLoadingEx(gridOf(table));
}

TableDef TFrmEditorView::gridLists(const ViewDef &def) const
{
    TableDef lists;
    lists.owner = def.owner;
    lists.name = def.name;
    lists.columns = def.columns;
    lists.keys = def.keys;
    lists.privileges = def.privileges;
    lists.triggers = def.triggers;
    return lists;
}

void TFrmEditorView::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    m_context = DdlContext::current();
    using Part = TableEditorTables::Part;
    for (const MemTable *table : {&m_tables.MT_Keys, &m_tables.MT_Privileges, &m_tables.MT_Triggers})
        setGridLoading(*table, !bNewObject);
    fillOwnerListWithPublic(*CBOwner);
    CBOwner->setCurrentText(defaultOwner());
    {
        const QSignalBlocker blockName(EViewName);
        EViewName->setText(ObjectName);
    }
    CBAddFieldsListIntoViewScript->setChecked(ViewColumnListSetting());
    m_loaded = ViewDef{};
    m_loaded.owner = ObjectOwner;
    m_loaded.name = ObjectName;
    if (bNewObject) {
        showNewView();
        finishLoadWithoutReading();
        return;
    }
    setGridLoading(m_tables.MT_Columns, true);
    TableSource source;
    source.session = &editorSession();
    source.owner = ObjectOwner;
    source.name = ObjectName;
    source.dbLink = ObjectDBLink;
    source.withTriggers = isOwned();
    // Written by the body, read by the completion after it.
    auto def = std::make_shared<ViewDef>();
    startLoad(
        [this, source, def, context = m_context, readErrors = errorsRead()](AsyncTask &task) {
            // Each part shows as it comes, so that the window paints between them.
            LoadViewText(source, context, *def);
            if (!def->exists)
                return;
            task.invoke([this, def] { showText(*def); });
            try {
                task.invoke([this, errors = readErrors()] { showErrors(errors); });
            } catch (const std::exception &error) {
                // The list stays empty; the rest of the view still loads.
                task.invoke([message = QString::fromUtf8(error.what())] { ShowErrorMsg(message); });
            }
            def->comment = LoadTableComment(source, context);
            task.invoke([this, comment = def->comment] {
                m_loaded.comment = comment;
                EViewComment->setText(comment);
            });
            def->keys = LoadTableKeys(source, context);
            task.invoke([this, def] {
                m_loaded.keys = def->keys;
                m_tables.show(gridLists(m_loaded), Part::KeysAndChecks);
                gridOf(m_tables.MT_Keys).fitColumns(20, 300);
                setGridLoading(m_tables.MT_Keys, false);
            });
            def->privileges = LoadTablePrivileges(source, context);
            task.invoke([this, def] {
                m_loaded.privileges = def->privileges;
                m_tables.show(gridLists(m_loaded), Part::Privileges);
                gridOf(m_tables.MT_Privileges).fitColumns(20, 300);
                setGridLoading(m_tables.MT_Privileges, false);
            });
            if (source.withTriggers) {
                def->triggers = LoadTableTriggers(source, context);
                task.invoke([this, def] { m_loaded.triggers = def->triggers; });
            }
        },
        [this, def](const AsyncTask::Outcome &outcome) {
            if (outcome.failed()) {
                showAsyncError(outcome, true);
                return;
            }
            if (!def->exists) {
                // Gone since it was listed: the form makes it anew, under its name.
                objectNotFound(QStringLiteral("View"), ObjectName);
                for (const MemTable *table : {&m_tables.MT_Columns, &m_tables.MT_Keys, &m_tables.MT_Privileges,
                                              &m_tables.MT_Triggers})
                    setGridLoading(*table, false);
                showNewView();
                LoadViewHead();
                m_loaded.head = SMQueryHead->text();
                return;
            }
            if (isOwned()) {
                m_tables.show(gridLists(m_loaded), TableEditorTables::Part::Triggers);
                m_triggerTools->fitColumns(20, 450);
                setGridLoading(m_tables.MT_Triggers, false);
            }
        });
}

void TFrmEditorView::showNewView()
{
    using Part = TableEditorTables::Part;
    const TableDef lists = gridLists(m_loaded);
    for (const Part part : {Part::Columns, Part::KeysAndChecks, Part::Privileges, Part::Triggers})
        m_tables.show(lists, part);
    SMQueryHead->setText(QStringLiteral("CREATE OR REPLACE VIEW NewViewName AS"));
    SMQuery->setText(kNewViewQuery);
    m_loaded.head = SMQueryHead->text();
    m_loaded.query = SMQuery->text();
    EViewComment->clear();
    showErrors({});
}

void TFrmEditorView::showText(const ViewDef &def)
{
    m_loaded.columns = def.columns;
    m_loaded.typeText = def.typeText;
    m_loaded.oidText = def.oidText;
    m_tables.show(gridLists(m_loaded), TableEditorTables::Part::Columns);
    gridOf(m_tables.MT_Columns).fitColumns(20, 300);
    setGridLoading(m_tables.MT_Columns, false);
    SMQuery->setText(def.query);
    LoadViewHead();
    m_loaded.head = SMQueryHead->text();
    m_loaded.query = SMQuery->text();
}

void TFrmEditorView::ShowError1()
{
    showErrors({});
    if (ObjectName.isEmpty())
        return;
    m_errorsRead->start(errorsRead(), [this](const DictionaryRows &rows) { showErrors(rows); });
}

std::function<DictionaryRows()> TFrmEditorView::errorsRead() const
{
    // Bound as stored: a quoted name finds its errors.
    return [session = editorSessionForRead(), query = ObjectErrorsQueryOf(QStringLiteral("VIEW"), ObjectOwnerLD, ObjectNameLD)] {
        return ReadRows(*session, query.sql, query.names, query.values);
    };
}

void TFrmEditorView::showErrors(const DictionaryRows &rows)
{
    MT_Err.emptyTable();
    for (qsizetype row = 0; row < rows.rows.size(); ++row)
        MT_Err.appendRow({rows.text(row, QStringLiteral("ATTRIBUTE")).toLower(), rows.value(row, QStringLiteral("LINE")),
                          rows.value(row, QStringLiteral("POSITION")), rows.value(row, QStringLiteral("TEXT"))});
    MT_Err.first();
    DBGridErr1->setVisible(MT_Err.recordCount() > 0);
    if (MT_Err.recordCount() > 0)
        DBGridErr1->fitColumns(3, 300);
}

void TFrmEditorView::ErrorApplyScenario()
{
    TFrmTemplateObjectEditor::ErrorApplyScenario();
    ShowError1();
}

void TFrmEditorView::showEvent(QShowEvent *event)
{
    TFrmTemplateObjectEditor::showEvent(event);
    // A new one is named first.
    if (bNewObject)
        EViewName->setFocus();
}

void TFrmEditorView::DisableFormControls()
{
    m_tables.postAll();
    ObjectOwner = GetEngNameIgnoreCase(CBOwner->currentText().trimmed());
    ObjectName = GetEngNameIgnoreCase(EViewName->text().trimmed());
    InitFullObjectName();
}

ViewDef TFrmEditorView::formDef()
{
    ViewDef def = m_loaded;
    def.owner = AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText().trimmed());
    def.name = AnsiUpperCaseForObjNameIgnoreCase(EViewName->text().trimmed());
    def.head = SMQueryHead->text();
    def.query = SMQuery->text();
    def.comment = EViewComment->text();
    m_tables.postAll();
    const TableDef loadedLists = gridLists(m_loaded);
    TableDef edited = loadedLists;
    m_tables.readInto(loadedLists, edited);
    def.columns = edited.columns;
    def.keys = edited.keys;
    def.privileges = edited.privileges;
    def.triggers = edited.triggers;
    return def;
}

bool TFrmEditorView::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (bNewObject)
        return false;
    const QString script = RenderDdl(ViewChangeScript(m_loaded, formDef(), isOwned(), m_context), m_context);
    SMSQLWin->setText(script);
    return !script.trimmed().isEmpty();
}

void TFrmEditorView::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    if (!bNewObject && IsChangedForm())
        return;
    SMSQLWin->setText(RenderDdl(CreateViewScript(formDef(), m_context), m_context));
}

ResolvedObject TFrmEditorView::typedView() const
{
    return {wjView, DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText().trimmed())),
            DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(EViewName->text().trimmed())), {}, {}};
}

void TFrmEditorView::openNameMenu()
{
    QMenu menu;
    ObjectMenuServices &operations = ObjectMenuOps::get();
    const ResolvedObject view = typedView();
    menu.addAction(QStringLiteral("Query Data"), this,
                   [view] { ObjectOps::get().QueryObject(wjView, view.owner, view.name, false, {}, {}); });
    menu.addAction(QStringLiteral("Rename"), this, [this, &operations, view] {
        if (const std::optional<QString> renamed = operations.RenameObject(view))
            EViewName->setText(*renamed);
    });
    menu.addAction(QStringLiteral("Create synonym"), this, [&operations, view] { operations.CreateNewSynonymForObject(view); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Drop"), this, &TFrmEditorView::dropView);
    menu.exec(QCursor::pos());
}

void TFrmEditorView::dropView()
{
    const ResolvedObject view = typedView();
    if (!UserQ(QStringLiteral("Drop view ") + GetFullVariantObjName(view.owner, view.name) + u'?') || !CheckDropObjPermission())
        return;
    if (ObjectMenuOps::get().DropObject(view, false))
        ObjectBrowser::get().RefreshObjectType(wjView);
}

void TFrmEditorView::showData()
{
    // The query as edited, not the stored view.
    TSData->showQuery(QueryForCreate(SMQuery->text()));
}
