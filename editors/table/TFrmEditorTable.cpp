/*
 * Shows a table's definition on tabs of grids and edits, and renders the difference between what
 * was loaded and what the form holds as DDL. LoadData reads a TableDef on a worker and showStep
 * puts it on the tabs in portions; the Header step keeps it in m_loaded as the baseline. formDef
 * reads the form back over a copy of that baseline, and IsChangedForm and GenerateSQL build the
 * alter or create script. gridPage registers each MemTable's grid in m_grids, where gridOf finds
 * it, so the pages must be built before a grid is asked for.
 */
#include "editors/table/TFrmEditorTable.h"

#include "core/controls/GridHelpers.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "core/text/QuantityTexts.h"
#include "editors/ddl/DdlScript.h"
#include "editors/ddl/TableAlterScript.h"
#include "editors/ddl/TableCreateScript.h"
#include "editors/dialogs/TFrmSelectColumns.h"
#include "editors/framework/EditorRead.h"
#include "editors/framework/EditorWidgets.h"
#include "editors/framework/GridOutputActions.h"
#include "editors/framework/PickListReads.h"
#include "editors/table/IndexGridTools.h"
#include "editors/table/TFrmVisibleDataTypesList.h"
#include "editors/table/TableAttributesPanel.h"
#include "editors/table/TableStatsPage.h"
#include "editors/table/TriggerGridTools.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/DictionaryRows.h"
#include "objects/operations/ObjectOpening.h"
#include "objects/operations/UObjectsOperations.h"
#include "platform/data/DataSetModel.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordView.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "sqlwindows/TFrmQuerySelectResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QCloseEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Marks the referencing cells of a key that is not a foreign key.
const QColor kNotForeignKeyColor(212, 208, 200);
constexpr int kFitRows = 100;
const QString kRTable = QStringLiteral("R_TABLE");
const QString kRefColumns = QStringLiteral("RefColumns");

// Turns a newline-separated text into list items and drops empty lines, so an empty text gives an
// empty list and not one blank item.
QStringList textItems(const QString &lines)
{
    return lines.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The order matters: buildPanel creates the grids, and setUpCellKinds, LoadTableDataTypes and
// showPreferredTabs then work on them. The callback given to m_tables reads the owner box at call
// time and yields an empty owner while the box does not exist.
TFrmEditorTable::TFrmEditorTable(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, false)
    , m_tables([this] { return CBOwner ? CBOwner->currentText() : QString(); })
    , m_referencedTablesRead(new EditorRead(this))
    , m_referencedColumnsRead(new EditorRead(this))
    , m_granteesRead(new EditorRead(this))
    , m_directoriesRead(new EditorRead(this))
{
    setWindowTitle(QStringLiteral("Edit Table"));
    setUIObjectControl(buildPanel());
    setQueryButtonVisible(true);
    setUpCellKinds();
    LoadTableDataTypes();
    if (TFrmVisibleDataTypesList *types = FrmVisibleDataTypesList())
        connect(&types->store(), &VisibleDataTypes::saved, this, &TFrmEditorTable::LoadTableDataTypes);
    showPreferredTabs();
}

TFrmEditorTable::~TFrmEditorTable() = default;

// The index of a field is also its logical column in the grid, so the result serves both valueAt
// and setValue on the table and the column calls of the grid.
int TFrmEditorTable::column(const MemTable &table, const char *field) const
{
    return table.fieldByName(QString::fromLatin1(field)).index();
}

// The table must have been through gridPage: an unknown one gives a null pointer that is
// dereferenced here.
DataGrid &TFrmEditorTable::gridOf(const MemTable &table) const
{
    return *m_grids.value(&table);
}

QWidget *TFrmEditorTable::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("PanelHeader"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    ETableName = new QLineEdit;
    ETableName->setObjectName(QStringLiteral("ETableName"));
    auto *nameMenu = new QToolButton;
    nameMenu->setObjectName(QStringLiteral("BTableNameMenu"));
    nameMenu->setText(QStringLiteral("..."));
    connect(nameMenu, &QToolButton::clicked, this, &TFrmEditorTable::openTableNameMenu);
    CBOwner = new QComboBox;
    CBOwner->setObjectName(QStringLiteral("CBOwner"));
    CBOwner->setEditable(true);
    ETableComment = new QLineEdit;
    ETableComment->setObjectName(QStringLiteral("ETableComment"));
    auto *commentEditor = new QToolButton;
    commentEditor->setText(QStringLiteral("..."));
    // The editor works on a copy of the text, which goes back into the edit only when the call
    // returns true.
    connect(commentEditor, &QToolButton::clicked, this, [this] {
        QString text = ETableComment->text();
        if (CodeAssist::get().ShowTextEditor(text, 430, false))
            ETableComment->setText(text);
    });
    layout->addWidget(new QLabel(QStringLiteral("Table name:")));
    layout->addWidget(ETableName, 2);
    layout->addWidget(nameMenu);
    layout->addWidget(new QLabel(QStringLiteral("Owner:")));
    layout->addWidget(CBOwner, 1);
    layout->addWidget(new QLabel(QStringLiteral("Comment")));
    layout->addWidget(ETableComment, 3);
    layout->addWidget(commentEditor);
    return header;
}

// Builds a page of a toolbar over a grid and registers the grid for its table. `shown` gives the
// visible fields with their captions and also their order; `buttons` gives object names and hints,
// and the object name decides what a button does.
QWidget *TFrmEditorTable::gridPage(MemTable &table, const QString &name, const QStringList &shown,
                                   const QList<std::pair<QString, QString>> &buttons)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new DataGrid;
    grid->setObjectName(name);
    m_grids.insert(&table, grid);
    auto *bar = new QToolBar;
    // Exact names are tested before the "Add" and "Del" patterns, because tbEditTableAddTrigger
    // would otherwise match "Add" and append a grid row. tbEditTableDelTrigger has no case of its
    // own and takes the general "Del" path. The trigger and index tools are created later, in
    // setUpCellKinds; the handlers read the members when clicked, so that is early enough.
    for (const auto &[buttonName, hint] : buttons) {
        QAction *action = bar->addAction(hint);
        action->setObjectName(buttonName);
        action->setToolTip(hint);
        if (buttonName == u"tbEditTableAddTrigger")
            connect(action, &QAction::triggered, this, [this] {
                // A trigger is created in its own window for the table named in the form, instead
                // of being typed into the grid.
                const ResolvedObject table = typedTable();
                OpenCreateTriggerWnd(table.owner, table.name);
            });
        else if (buttonName == u"tbEditTableOpenTrigger")
            connect(action, &QAction::triggered, this, [this] { m_triggerTools->openTrigger(); });
        else if (buttonName == u"tbEditTableShowIndexSize")
            connect(action, &QAction::triggered, this, [this] {
                // The loaded owner, as stored, decides and is bound: a typed one may differ in case or quotes.
                m_indexTools->showIndexSizes(DeleteKavichki(m_loaded.owner), ObjectDBLink);
            });
        else if (buttonName.contains(QStringLiteral("Add")))
            connect(action, &QAction::triggered, this, [this, &table] { addRow(table); });
        else if (buttonName.contains(QStringLiteral("Del"))) {
            connect(action, &QAction::triggered, this, [this, &table] { dropRows(table); });
            AddDeleteRowsKeys(*grid, *action);
        }
    }
    layout->addWidget(bar);
    layout->addWidget(grid);
    // Fields come as "FIELD=Caption"; the others have no column.
    QHash<QString, QString> captions;
    // "DATA_DEFAULT=Default / Expr." splits into the field DATA_DEFAULT and the caption "Default /
    // Expr."; the second call takes all that follows the first equals sign.
    for (const QString &item : shown)
        captions.insert(item.section(u'=', 0, 0), item.section(u'=', 1));
    for (int field = 0; field < table.fieldCount(); ++field) {
        Field &f = table.field(field);
        f.setVisible(captions.contains(f.name()));
        if (captions.contains(f.name()))
            f.setDisplayLabel(captions.value(f.name()));
    }
    grid->setDataSet(&table);
    // Fitting a column measures its first rows only: a table of a thousand columns fits at once.
    grid->horizontalHeader()->setResizeContentsPrecision(kFitRows);
    // Single cells are selectable, so the commands on "selected rows" have to work out the rows
    // from marked cells.
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid is captured along with the signal, so one editCell, cellEdited and showGridMenu
    // serve the grids of all pages and tell them apart by their table.
    connect(grid, &DataGrid::editButtonClicked, this, [this, grid](const QModelIndex &index) { editCell(*grid, index); });
    connect(grid, &DataGrid::cellEdited, this, [this, grid](const QModelIndex &index) { cellEdited(*grid, index); });
    connect(grid, &DataGrid::cellMenuRequested, this,
            [this, grid](int column, const QPoint &at) { showGridMenu(*grid, column, at); });
    // The columns order: as listed.
    for (int visual = 0; visual < shown.size(); ++visual) {
        // The visual position is looked up afresh for each field because earlier moves have
        // shifted the sections. Going left to right, a move into position n leaves positions 0 to
        // n - 1 as they are.
        const int logical = table.fieldByName(shown.at(visual).section(u'=', 0, 0)).index();
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(logical), visual);
    }
    return page;
}

// Creates the pages, adds them as tabs in display order and connects the tab change last. The
// grids come from gridPage, directly or through the partitions and external pages.
QWidget *TFrmEditorTable::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelTable"));
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(buildHeader());
    PCEditTable = new QTabWidget;
    PCEditTable->setObjectName(QStringLiteral("PCEditTable"));
    layout->addWidget(PCEditTable);

    m_attributes = new TableAttributesPanel;
    TSAttributes = m_attributes;
    TSExternal = buildExternalPage();
    TSColumns = gridPage(m_tables.MT_Columns, QStringLiteral("DBGridColumns"),
                         {QStringLiteral("COLUMN_NAME=Name"), QStringLiteral("VIRTUAL_COLUMN=Virtual"),
                          QStringLiteral("Type=Type"), QStringLiteral("NULLABLE=Nullable"),
                          QStringLiteral("DEFAULT_ON_NULL=On Null"), QStringLiteral("DATA_DEFAULT=Default / Expr."),
                          QStringLiteral("COMMENTS=Comments")},
                         {{QStringLiteral("tbEditTableAddColumn"), QStringLiteral("Add Column")},
                          {QStringLiteral("tbEditTableDelColumn"), QStringLiteral("Drop Column")}});
    TSKeys = gridPage(m_tables.MT_Keys, QStringLiteral("DBGridKeys"),
                      {QStringLiteral("CONSTRAINT_NAME=Name"), QStringLiteral("CONSTRAINT_TYPE=Type"),
                       QStringLiteral("COLUMNS=Columns"), QStringLiteral("STATUS=Enabled"),
                       QStringLiteral("R_TABLE=Referencing table"), QStringLiteral("RefColumns=Referencing columns"),
                       QStringLiteral("DELETE_RULE=On delete"), QStringLiteral("DEFERRABLE=Deferrable"),
                       QStringLiteral("DEFERRED=Deferred")},
                      {{QStringLiteral("tbEditTableAddKey"), QStringLiteral("Add Key")},
                       {QStringLiteral("tbEditTableDelKey"), QStringLiteral("Drop Key")}});
    TSChecks = gridPage(m_tables.MT_Checks, QStringLiteral("DBGridChecks"),
                        {QStringLiteral("CONSTRAINT_NAME=Name"), QStringLiteral("SEARCH_CONDITION=Condition"),
                         QStringLiteral("STATUS=Enabled"), QStringLiteral("DEFERRABLE=Deferrable"),
                         QStringLiteral("DEFERRED=Deferred")},
                        {{QStringLiteral("tbEditTableAddCheck"), QStringLiteral("Add Check")},
                         {QStringLiteral("tbEditTableDelCheck"), QStringLiteral("Drop Check")}});
    TSIndexes = gridPage(m_tables.MT_Indexes, QStringLiteral("DBGridIndexes"),
                         {QStringLiteral("OWNER=Owner"), QStringLiteral("INDEX_NAME=Name"), QStringLiteral("Type=Type"),
                          QStringLiteral("COLUMNS=Columns"), QStringLiteral("COMPRESSION=Compress"),
                          QStringLiteral("PREFIX_LENGTH=Prefix length"), QStringLiteral("PARTITIONED=Partitioned"),
                          QStringLiteral("StorageInfo=Storage")},
                         {{QStringLiteral("tbEditTableAddIndex"), QStringLiteral("Add Index")},
                          {QStringLiteral("tbEditTableDelIndex"), QStringLiteral("Drop Index")},
                          {QStringLiteral("tbEditTableShowIndexSize"), QStringLiteral("Show indexes size")}});
    // One column per privilege, with the privilege name as both field and caption, so the grid
    // follows TablePrivilege::names() without a list of its own.
    QStringList privilegeColumns{QStringLiteral("GRANTEE=Grantee")};
    for (const QString &privilege : TablePrivilege::names())
        privilegeColumns.append(privilege + u'=' + privilege);
    TSPrivileges = gridPage(m_tables.MT_Privileges, QStringLiteral("DBGridPrivileges"), privilegeColumns,
                            {{QStringLiteral("tbEditTableAddPrivilege"), QStringLiteral("New")},
                             {QStringLiteral("tbEditTableDelPrivilege"), QStringLiteral("Delete")}});
    TSPartitions = buildPartitionsPage();
    TSTriggers = gridPage(m_tables.MT_Triggers, QStringLiteral("DBGridTriggers"),
                          {QStringLiteral("OWNER=Owner"), QStringLiteral("TRIGGER_NAME=Name"),
                           QStringLiteral("STATUS=Enabled"), QStringLiteral("TRIGGER_TYPE=Type"),
                           QStringLiteral("TRIGGERING_EVENT=Event")},
                          {{QStringLiteral("tbEditTableAddTrigger"), QStringLiteral("Add Trigger")},
                           {QStringLiteral("tbEditTableDelTrigger"), QStringLiteral("Drop Trigger")},
                           {QStringLiteral("tbEditTableOpenTrigger"), QStringLiteral("Open Trigger")}});
    PCEditTable->addTab(TSAttributes, QStringLiteral("Attributes"));
    PCEditTable->addTab(TSExternal, QStringLiteral("External"));
    PCEditTable->addTab(TSColumns, QStringLiteral("Columns"));
    PCEditTable->addTab(TSKeys, QStringLiteral("Keys"));
    PCEditTable->addTab(TSChecks, QStringLiteral("Checks"));
    PCEditTable->addTab(TSIndexes, QStringLiteral("Indexes"));
    PCEditTable->addTab(TSPrivileges, QStringLiteral("Privileges"));
    PCEditTable->addTab(TSPartitions, QStringLiteral("Partitions"));
    PCEditTable->addTab(TSTriggers, QStringLiteral("Triggers"));
    TSStats = new TableStatsPage;
    PCEditTable->addTab(TSStats, QStringLiteral("Stats"));
    TSData = buildDataPage();
    PCEditTable->addTab(TSData, QStringLiteral("Data"));
    // Hidden until the External step of a load finds an external table.
    PCEditTable->setTabVisible(PCEditTable->indexOf(TSExternal), false);
    // Set before the handler below is connected, so choosing the first tab does not run it during
    // construction.
    PCEditTable->setCurrentWidget(TSColumns);
    connect(PCEditTable, &QTabWidget::currentChanged, this, [this] {
        // No other tab while the Data tab fetches all its rows.
        if (FetchAllRecordsStarted && PCEditTable->currentWidget() != TSData) {
            PCEditTable->setCurrentWidget(TSData);
            return;
        }
        // The statistics view is built when its tab is opened and not with the form.
        if (PCEditTable->currentWidget() == TSStats)
            TSStats->build();
        // The directory list is read only once this tab is looked at, as most of the form works
        // without it.
        if (PCEditTable->currentWidget() == TSExternal)
            LoadDirectories();
        // The editor's button row is hidden on the Data tab and comes back on the others.
        setButtonRowVisible(PCEditTable->currentWidget() != TSData);
        // Runs the query each time the Data tab becomes current, so the rows shown follow the
        // table name in the form at that moment.
        if (PCEditTable->currentWidget() == TSData)
            showData();
        // An index's "Partitioned" cell is shown only while the Partitions tab is. It is set again
        // on each tab change because the load can show or hide that tab.
        gridOf(m_tables.MT_Indexes).setFieldVisible(column(m_tables.MT_Indexes, "PARTITIONED"),
                                                   PCEditTable->isTabVisible(PCEditTable->indexOf(TSPartitions)));
    });
    return panel;
}

// Lays out the partition controls above two grids, partitions over subpartitions, in a splitter.
// The last call brings the controls in line with the still empty type.
QWidget *TFrmEditorTable::buildPartitionsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    CBPartitionsType = new QComboBox;
    CBPartitionsType->setObjectName(QStringLiteral("CBPartitionsType"));
    // followPartitionType and formDef compare these captions as text, so a changed spelling here
    // has to be changed there as well.
    CBPartitionsType->addItems({QString(), QStringLiteral("Range"), QStringLiteral("Hash"), QStringLiteral("List"),
                                QStringLiteral("Interval")});
    EPartitionsColumns = new QLineEdit;
    EPartitionsColumns->setObjectName(QStringLiteral("EPartitionsColumns"));
    CBPartitionInterval = new QComboBox;
    CBPartitionInterval->setObjectName(QStringLiteral("CBPartitionInterval"));
    CBPartitionInterval->setEditable(true);
    CBPartitionInterval->addItems({QStringLiteral("Interval '1' Year"), QStringLiteral("Interval '1' Month"),
                                   QStringLiteral("Interval '1' Day"), QStringLiteral("Interval '1' Hour"),
                                   QStringLiteral("Interval '1' Minute"), QStringLiteral("Interval '1' Second"),
                                   QStringLiteral("NumToYMInterval(1, 'Year')"),
                                   QStringLiteral("NumToYMInterval(1, 'Month')"),
                                   QStringLiteral("NumToDSInterval(1, 'Day')"),
                                   QStringLiteral("NumToDSInterval(1, 'Hour')"),
                                   QStringLiteral("NumToDSInterval(1, 'Minute')"),
                                   QStringLiteral("NumToDSInterval(1, 'Second')")});
    form->addRow(QStringLiteral("Type"), CBPartitionsType);
    form->addRow(QStringLiteral("Columns"), columnsEdit(EPartitionsColumns, BPartitionsColumns, scPartitions));
    form->addRow(QStringLiteral("Interval"), CBPartitionInterval);
    // Kept so that the label can be hidden together with its box.
    LPartitionInterval = form->labelForField(CBPartitionInterval);
    layout->addLayout(form);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(gridPage(m_tables.MT_Part, QStringLiteral("DBGridPartitions"),
                                 {QStringLiteral("PARTITION_NAME=Name"), QStringLiteral("HIGH_VALUE=Value less then"),
                                  QStringLiteral("Storage=Storage"), QStringLiteral("NUM_ROWS=Stat num rows")},
                                 {{QStringLiteral("tbEditTableAddPartition"), QStringLiteral("Add")},
                                  {QStringLiteral("tbEditTableDelPartition"), QStringLiteral("Del")}}));
    PanelSubpartitions = new QWidget;
    auto *sub = new QVBoxLayout(PanelSubpartitions);
    auto *subForm = new QFormLayout;
    CBSubpartitionsType = new QComboBox;
    CBSubpartitionsType->setObjectName(QStringLiteral("CBSubpartitionsType"));
    CBSubpartitionsType->addItems({QString(), QStringLiteral("Hash"), QStringLiteral("List")});
    ESubpartitionsColumns = new QLineEdit;
    ESubpartitionsColumns->setObjectName(QStringLiteral("ESubpartitionsColumns"));
    subForm->addRow(QStringLiteral("Subpartition type"), CBSubpartitionsType);
    subForm->addRow(QStringLiteral("Columns"), columnsEdit(ESubpartitionsColumns, BSubpartitionsColumns, scSubpartitions));
    sub->addLayout(subForm);
    sub->addWidget(gridPage(m_tables.MT_Subpart, QStringLiteral("DBGridSubpartitions"),
                            {QStringLiteral("PARTITION_NAME=Partition"), QStringLiteral("SUBPARTITION_NAME=Name"),
                             QStringLiteral("HIGH_VALUE=Values"), QStringLiteral("TABLESPACE_NAME=Tablespace"),
                             QStringLiteral("NUM_ROWS=Stat num rows")},
                            {{QStringLiteral("tbEditTableAddSubpartition"), QStringLiteral("Add")},
                             {QStringLiteral("tbEditTableDelSubpartition"), QStringLiteral("Del")}}));
    splitter->addWidget(PanelSubpartitions);
    layout->addWidget(splitter);
    // Both boxes lead to the same method, which sets the whole state afresh from the two texts and
    // does not care which one changed.
    connect(CBPartitionsType, &QComboBox::currentTextChanged, this, &TFrmEditorTable::followPartitionType);
    connect(CBSubpartitionsType, &QComboBox::currentTextChanged, this, &TFrmEditorTable::followPartitionType);
    // Needs the interval label, the subpartition panel and both grids, so it can run only at the
    // end.
    followPartitionType();
    return page;
}

// Puts a line edit and a "..." button in one row. `button` is a reference to the caller's member,
// which is assigned here, so that the load can hide the button later.
QLayout *TFrmEditorTable::columnsEdit(QLineEdit *edit, QToolButton *&button, TFrmSelectColumnsType kind)
{
    auto *row = new QHBoxLayout;
    button = new QToolButton;
    // The name comes from the edit's own: EPartitionsColumns gives BPartitionsColumns. The edit
    // must therefore have its object name before this call.
    button->setObjectName(edit->objectName().replace(0, 1, u'B'));
    button->setText(QStringLiteral("..."));
    connect(button, &QToolButton::clicked, this, [this, edit, kind] {
        QString chosen = edit->text();
        // Posts a column still being typed, so that the chooser offers it too.
        m_tables.MT_Columns.checkBrowseMode();
        if (ShowFrmSelectColumns(m_tables.MT_Columns, chosen, kind, this))
            edit->setText(chosen);
    });
    row->addWidget(edit);
    row->addWidget(button);
    return row;
}

QWidget *TFrmEditorTable::buildExternalPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    CBExternalType = new QComboBox;
    CBExternalType->setEditable(true);
    CBExternalType->addItem(QStringLiteral("ORACLE_LOADER"));
    CBExternalDefaultDirectory = new QComboBox;
    CBExternalDefaultDirectory->setObjectName(QStringLiteral("CBExternalDefaultDirectory"));
    CBExternalDefaultDirectory->setEditable(true);
    MemoExternalAccessParameters = new QPlainTextEdit;
    EditExternalRejectLimit = new QLineEdit;
    EditExternalRejectLimit->setObjectName(QStringLiteral("EditExternalRejectLimit"));
    CBExternalRejectLimitUnlimited = new QCheckBox(QStringLiteral("Unlimited"));
    CBExternalRejectLimitUnlimited->setObjectName(QStringLiteral("CBExternalRejectLimitUnlimited"));
    // A limit and "Unlimited" exclude each other.
    connect(CBExternalRejectLimitUnlimited, &QCheckBox::toggled, this, [this](bool unlimited) {
        if (unlimited)
            EditExternalRejectLimit->clear();
    });
    // textEdited fires for typing only, so the clear() above and the filling by showStep do not
    // reach this handler.
    connect(EditExternalRejectLimit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.isEmpty())
            CBExternalRejectLimitUnlimited->setChecked(false);
    });
    auto *rejectLimit = new QHBoxLayout;
    rejectLimit->addWidget(EditExternalRejectLimit);
    rejectLimit->addWidget(CBExternalRejectLimitUnlimited);
    CBExternalProjectColumn = new QComboBox;
    CBExternalProjectColumn->addItems({QString(), QStringLiteral("All"), QStringLiteral("Referenced")});
    form->addRow(QStringLiteral("Type"), CBExternalType);
    form->addRow(QStringLiteral("Default directory"), CBExternalDefaultDirectory);
    form->addRow(QStringLiteral("Access parameters"), MemoExternalAccessParameters);
    form->addRow(QStringLiteral("Reject limit"), rejectLimit);
    form->addRow(QStringLiteral("Project column"), CBExternalProjectColumn);
    layout->addLayout(form);
    // The locations grid goes through gridPage like the others; its button names end in "Add" and
    // "Del" and so get the general add and drop actions.
    layout->addWidget(gridPage(m_tables.MT_ExternalLoc, QStringLiteral("DBGridExternalTabLocations"),
                               {QStringLiteral("Directory_Name=Directory"), QStringLiteral("Location=Location")},
                               {{QStringLiteral("tbEditTableExternalLocationsAdd"), QStringLiteral("Add")},
                                {QStringLiteral("tbEditTableExternalLocationsDel"), QStringLiteral("Drop")}}));
    return page;
}

// Gives the grid cells their kinds: check boxes with their stored values, pick lists, buttons and
// locked cells. It runs once, after the pages exist, and also creates the index and trigger tools,
// which need their grids.
void TFrmEditorTable::setUpCellKinds()
{
    DataGrid &columns = gridOf(m_tables.MT_Columns);
    columns.setCheckBoxColumn(column(m_tables.MT_Columns, "VIRTUAL_COLUMN"), CheckBoxValues::yesNo());
    columns.setCheckBoxColumn(column(m_tables.MT_Columns, "NULLABLE"), CheckBoxValues::yN());
    columns.setCheckBoxColumn(column(m_tables.MT_Columns, "DEFAULT_ON_NULL"), CheckBoxValues::yesNo());
    columns.setEditButton(column(m_tables.MT_Columns, "DATA_DEFAULT"), true);
    columns.setEditButton(column(m_tables.MT_Columns, "COMMENTS"), true);

    // Keys and checks share these three fields and the values stored in them. In a pair written
    // out here the first value stands for a checked box and the second for an unchecked one.
    const auto constraintKinds = [this](const MemTable &table) {
        DataGrid &grid = gridOf(table);
        grid.setCheckBoxColumn(column(table, "STATUS"), CheckBoxValues::enabled());
        grid.setCheckBoxColumn(column(table, "DEFERRABLE"), {QStringLiteral("DEFERRABLE"), QStringLiteral("NOT DEFERRABLE")});
        grid.setCheckBoxColumn(column(table, "DEFERRED"), {QStringLiteral("DEFERRED"), QStringLiteral("IMMEDIATE")});
    };
    constraintKinds(m_tables.MT_Keys);
    constraintKinds(m_tables.MT_Checks);
    DataGrid &keys = gridOf(m_tables.MT_Keys);
    // The first list is what the user sees and the second what the table stores: "Foreign" is kept
    // as R, which the background colour below tests for.
    keys.setPickList(column(m_tables.MT_Keys, "CONSTRAINT_TYPE"),
                     {{QStringLiteral("Primary"), QStringLiteral("Foreign"), QStringLiteral("Unique")},
                      {QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("U")}});
    keys.setPickList(column(m_tables.MT_Keys, "DELETE_RULE"),
                     {{QStringLiteral("No action"), QStringLiteral("Cascade"), QStringLiteral("Set null")},
                      {QStringLiteral("NO ACTION"), QStringLiteral("CASCADE"), QStringLiteral("SET NULL")}});
    const int rTable = column(m_tables.MT_Keys, "R_TABLE");
    const int refColumns = column(m_tables.MT_Keys, "RefColumns");
    const int deleteRule = column(m_tables.MT_Keys, "DELETE_RULE");
    const int keyType = column(m_tables.MT_Keys, "CONSTRAINT_TYPE");
    // Asked per cell while the grid paints, so it reads the key's type from the table each time
    // and follows a change of type. An empty brush leaves the cell's normal background.
    keys.setCellBackground([this, rTable, refColumns, deleteRule, keyType](int record, int cell) {
        // The referencing cells do not apply to a key that is no foreign key.
        const bool referencing = cell == rTable || cell == refColumns || cell == deleteRule;
        if (!referencing || record < 0 || m_tables.MT_Keys.valueAt(record, keyType).toString() == u"R")
            return QBrush();
        return QBrush(kNotForeignKeyColor);
    });
    // The lists need a database read, so they are fetched only when the user enters the column.
    // The lists already held are not read again.
    connect(&keys, &DataGrid::currentColumnChanged, this, [this, rTable, refColumns](int cell) {
        if (cell == rTable)
            fillReferencedTables();
        else if (cell == refColumns)
            fillReferencedColumns();
    });
    // The referenced columns offered are the current key's: built again as the current row changes.
    connect(keys.selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, refColumns, &keys] {
        // Skipped unless the keys tab is in front and the cursor stands in the referenced columns,
        // since loading and posting move the current row as well.
        if (!isSqlMode() && PCEditTable->currentWidget() == TSKeys && keys.currentIndex().column() == refColumns) {
            // Emptied first, so that the previous key's columns are not on offer while the read
            // for this one is under way.
            keys.setPickList(refColumns, {});
            fillReferencedColumns();
        }
    });
    keys.setEditButton(column(m_tables.MT_Keys, "COLUMNS"), true);
    gridOf(m_tables.MT_Checks).setEditButton(column(m_tables.MT_Checks, "SEARCH_CONDITION"), true);

    DataGrid &indexes = gridOf(m_tables.MT_Indexes);
    // The choices come from the rows of MTIndexTypes: the index row keeps TYPE, the cell shows
    // CAPTION.
    indexes.setLookupList(column(m_tables.MT_Indexes, "Type"),
                          {&m_tables.MTIndexTypes, QStringLiteral("TYPE"), QStringLiteral("CAPTION")});
    indexes.setCheckBoxColumn(column(m_tables.MT_Indexes, "COMPRESSION"), CheckBoxValues::enabled());
    indexes.setEditButton(column(m_tables.MT_Indexes, "COLUMNS"), true);
    indexes.setCheckBoxColumn(column(m_tables.MT_Indexes, "PARTITIONED"), CheckBoxValues::yesNo());
    m_indexTools = new IndexGridTools(indexes, m_tables, *this);

    DataGrid &privileges = gridOf(m_tables.MT_Privileges);
    // Stored as YES or GRANTABLE, with an empty value for a privilege that is not granted.
    for (const QString &privilege : TablePrivilege::names())
        privileges.setPickList(m_tables.MT_Privileges.fieldByName(privilege).index(),
                               {{QString(), QStringLiteral("Yes"), QStringLiteral("Grantable")},
                                {QString(), QStringLiteral("YES"), QStringLiteral("GRANTABLE")}});

    DataGrid &partitions = gridOf(m_tables.MT_Part);
    // The storage summary changes only through the dialog behind its button, and the row count is
    // a statistic that cannot be typed.
    partitions.setColumnReadOnly(column(m_tables.MT_Part, "Storage"), true);
    partitions.setEditButton(column(m_tables.MT_Part, "Storage"), true);
    partitions.setColumnReadOnly(column(m_tables.MT_Part, "NUM_ROWS"), true);

    m_triggerTools = new TriggerGridTools(gridOf(m_tables.MT_Triggers), m_tables.MT_Triggers);

    // Their lists follow what changed elsewhere, so they are built as the grids get the focus.
    gridOf(m_tables.MT_Subpart).installEventFilter(this);
    gridOf(m_tables.MT_Privileges).installEventFilter(this);
}

// Refreshes a pick list just before the user can open it. The event is only watched: it goes on to
// the base class in any case, so the grid still gets its focus.
bool TFrmEditorTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == &gridOf(m_tables.MT_Subpart))
            fillSubpartitionPartitions();
        else if (watched == &gridOf(m_tables.MT_Privileges))
            fillGrantees();
    }
    return TFrmTemplateObjectEditor::eventFilter(watched, event);
}

// Rebuilt on each focus because partitions can be added, renamed or dropped in the grid above in
// the meantime.
void TFrmEditorTable::fillSubpartitionPartitions()
{
    MemTable &partitions = m_tables.MT_Part;
    // A partition still being typed is posted and so appears in the list.
    partitions.checkBrowseMode();
    const int name = column(partitions, "PARTITION_NAME");
    QStringList names;
    for (int row = 0; row < partitions.recordCount(); ++row)
        names.append(partitions.valueAt(row, name).toString());
    gridOf(m_tables.MT_Subpart).setPickList(column(m_tables.MT_Subpart, "PARTITION_NAME"), {names, {}});
}

// Fills the grantee list with users and roles, once per form and only for an editable grid on a
// live session. The isRunning test keeps a second focus from starting another read while the first
// is out.
void TFrmEditorTable::fillGrantees()
{
    DataGrid &privileges = gridOf(m_tables.MT_Privileges);
    if (privileges.editTriggers() == QAbstractItemView::NoEditTriggers || m_granteesFilled || m_granteesRead->isRunning() || !DM_SPR
        || !DM || !DM->OraSessionMain.isConnected())
        return;
    // The two queries are prepared here and run on the worker, which returns one joined list; the
    // completion alone touches the grid.
    m_granteesRead->start(
        [users = PickListReads::users(), roles = PickListReads::roles()]() -> QStringList {
            return PickListReads::firstColumn(users()) + PickListReads::firstColumn(roles());
        },
        [this](const QStringList &names) {
            QStringList grantees;
            for (const QString &name : names)
                grantees.append(AnsiLowerCaseForObjName(name));
            // Sorted after the conversion, so the order fits the names as displayed and users and
            // roles are mixed.
            grantees.sort();
            // An empty answer does not count as filled, so the next focus tries again.
            m_granteesFilled = !grantees.isEmpty();
            gridOf(m_tables.MT_Privileges).setPickList(column(m_tables.MT_Privileges, "GRANTEE"), {grantees, {}});
        });
}

// Serves both the default directory box and the directory cells of the locations grid from one
// read. A box that already has items means the list is there; after an empty answer the next visit
// to the tab reads again.
void TFrmEditorTable::LoadDirectories()
{
    if (CBExternalDefaultDirectory->count() > 0 || m_directoriesRead->isRunning() || !DM_SPR || !DM
        || !DM->OraSessionMain.isConnected())
        return;
    m_directoriesRead->start(PickListReads::directories(), [this](const DictionaryRows &rows) {
        const QStringList directories = PickListReads::firstColumn(rows);
        // Adding items to an empty combo box makes the first one current and would overwrite the
        // directory shown, so the text is saved and put back.
        const QString shown = CBExternalDefaultDirectory->currentText();
        CBExternalDefaultDirectory->addItems(directories);
        CBExternalDefaultDirectory->setCurrentText(shown);
        gridOf(m_tables.MT_ExternalLoc).setPickList(column(m_tables.MT_ExternalLoc, "Directory_Name"), {directories, {}});
    });
}

// Runs at construction and again each time the list of visible types is saved, so that an open
// editor offers the new choice.
void TFrmEditorTable::LoadTableDataTypes()
{
    gridOf(m_tables.MT_Columns).setPickList(column(m_tables.MT_Columns, "Type"), {VisibleTableDataTypes(), {}});
}

// The base class comes first; then the grids' look and the optional tabs follow the current
// settings.
void TFrmEditorTable::LoadPreferences()
{
    TFrmTemplateObjectEditor::LoadPreferences();
    for (const MemTable *table : {&m_tables.MT_Columns, &m_tables.MT_Keys, &m_tables.MT_Checks, &m_tables.MT_Indexes,
                                  &m_tables.MT_Privileges, &m_tables.MT_Triggers})
        LoadGridPreferences(gridOf(*table), Preferences());
    LoadVertGridPreferences(TSStats->recordView().table(), Preferences());
    showPreferredTabs();
}

// Only the Data, Privileges and Triggers tabs depend on settings. The visibility of the others
// follows the loaded table and is set in showStep.
void TFrmEditorTable::showPreferredTabs()
{
    PCEditTable->setTabVisible(PCEditTable->indexOf(TSData), Preferences().boolean(QStringLiteral("CBTableEditorData")));
    PCEditTable->setTabVisible(PCEditTable->indexOf(TSPrivileges),
                               Preferences().boolean(QStringLiteral("CBTableEditorPrivileges")));
    PCEditTable->setTabVisible(PCEditTable->indexOf(TSTriggers),
                               Preferences().boolean(QStringLiteral("CBTableEditorTriggers")));
}

// Derives the visible controls from the two type boxes alone, so it can be called at any time and
// in any order. For "Interval" the interval box appears and the subpartitions go; for "Range" it
// is the reverse; the other types show neither.
void TFrmEditorTable::followPartitionType()
{
    const QString type = CBPartitionsType->currentText();
    PanelSubpartitions->setVisible(type == u"Range");
    CBPartitionInterval->setVisible(type == u"Interval");
    LPartitionInterval->setVisible(type == u"Interval");
    DataGrid &partitions = gridOf(m_tables.MT_Part);
    const int highValue = column(m_tables.MT_Part, "HIGH_VALUE");
    // Hash partitions have no bounds, so the value column has nothing to hold.
    partitions.setFieldVisible(highValue, type != u"Hash");
    // List partitions enumerate values while the other types give an upper bound, so one field
    // carries two captions.
    m_tables.MT_Part.field(highValue).setDisplayLabel(type == u"List" ? QStringLiteral("Values")
                                                                      : QStringLiteral("Value less then"));
    gridOf(m_tables.MT_Subpart)
        .setFieldVisible(column(m_tables.MT_Subpart, "HIGH_VALUE"), CBSubpartitionsType->currentText() == u"List");
}

// The new row stays in insert state for the user to fill; it is posted by a later checkBrowseMode
// or postAll.
void TFrmEditorTable::addRow(MemTable &table)
{
    // Settles the row being edited first, so that its input is kept when the new row opens.
    table.checkBrowseMode();
    table.append();
    DataGrid &grid = gridOf(table);
    // For subpartitions and privileges, gaining the focus also fills their pick lists through
    // eventFilter.
    grid.setFocus();
}

// Triggers need a suitable selection before the general deletion may run; the other tables go
// straight to it.
void TFrmEditorTable::dropRows(MemTable &table)
{
    if (&table == &m_tables.MT_Triggers && !m_triggerTools->checkTriggerSelected())
        return;
    DeleteSelectedRecords(gridOf(table), table);
}

// Handles the "..." button of a cell. Storage cells open the dialog, COLUMNS cells the column
// chooser, and the remaining ones, such as a default, a comment or a check condition, a text
// editor whose result is posted at once.
void TFrmEditorTable::editCell(DataGrid &grid, const QModelIndex &index)
{
    // The cast holds because gridPage gives the grids MemTables only.
    MemTable &table = *static_cast<MemTable *>(grid.dataSet());
    const Field &field = table.field(index.column());
    // Indexes call their summary field StorageInfo and partitions Storage; both end in the same
    // dialog.
    if (field.name() == u"StorageInfo" || field.name() == u"Storage") {
        editStorage(table, PostedRecordOfRow(grid, table, index.row()));
        return;
    }
    if (field.name() == u"COLUMNS") {
        pickColumns(grid, index);
        return;
    }
    QString text = index.data(Qt::EditRole).toString();
    // A check condition gets the SQL editor with the table's columns at hand, and that editor is
    // told whether the grid is locked. The other fields get the plain text editor.
    const bool changed = &table == &m_tables.MT_Checks
                             ? CodeAssist::get().ShowSQLTextEditor(text, grid.editTriggers() == QAbstractItemView::NoEditTriggers,
                                                                   steChecks, &m_tables.MT_Columns, QString())
                             : CodeAssist::get().ShowTextEditor(text, 430, false);
    if (!changed)
        return;
    // The view row need not equal the record index, so it is translated; the + 1 is for the record
    // number, which starts at 1.
    table.setRecNo(grid.dataModel().recordOfRow(index.row()) + 1);
    table.edit();
    // Cleared text is stored as null, the same as an unset field, so it does not become an empty
    // string value.
    table.setValue(field.index(), text.isEmpty() ? QVariant() : QVariant(text));
    table.post();
}

// Lets the user choose a key's or an index's columns from the column grid and posts the result. A
// locked grid opens no chooser.
void TFrmEditorTable::pickColumns(DataGrid &grid, const QModelIndex &index)
{
    if (grid.editTriggers() == QAbstractItemView::NoEditTriggers)
        return;
    MemTable &table = *static_cast<MemTable *>(grid.dataSet());
    // The record is fixed before the chooser opens, because posting can turn a row in insert state
    // into a record. A negative result means there is nothing to edit.
    const int record = PostedRecordOfRow(grid, table, index.row());
    if (record < 0)
        return;
    table.checkBrowseMode();
    m_tables.MT_Columns.checkBrowseMode(); // a column still being typed is offered too
    table.setRecNo(record + 1);
    const int field = index.column();
    QString chosen = table.valueAt(record, field).toString();
    // The kind tells the chooser whether it serves a key or an index; a cancelled choice leaves
    // the row unedited.
    if (!ShowFrmSelectColumns(m_tables.MT_Columns, chosen, &table == &m_tables.MT_Keys ? scKeys : scIndexes, this))
        return;
    table.edit();
    table.setValue(field, chosen.isEmpty() ? QVariant() : QVariant(chosen));
    table.post();
}

// Indexes go through their tools, while partitions call EditRowStorage directly with `true`, which
// adds %Used and the partition names of the extent fields. Both ways renew the summary cell
// afterwards.
void TFrmEditorTable::editStorage(MemTable &table, int record)
{
    // Until the load has delivered the tablespace rows, this function finds no defaults, and
    // choosing a tablespace then leaves the sizes alone.
    const TablespaceDefaults defaults = TablespaceDefaultsOf(m_tablespaceRows);
    if (&table == &m_tables.MT_Indexes)
        m_indexTools->editStorage(record, m_attributes->tablespaces(), defaults);
    else if (EditRowStorage(table, record, true, m_attributes->tablespaces(), defaults, this))
        m_tables.refreshStorageSummary(table);
}

// Passes on cell changes that affect other cells of the same row: the two deferral fields and the
// referenced table. Nothing is done unless the row is in edit, since the follow-up writes into it.
void TFrmEditorTable::cellEdited(DataGrid &grid, const QModelIndex &index)
{
    DataSet &table = *grid.dataSet();
    const QString field = table.field(index.column()).name();
    if ((&table == &m_tables.MT_Keys || &table == &m_tables.MT_Checks)
        && (field == u"DEFERRABLE" || field == u"DEFERRED") && table.isEditing())
        TableEditorTables::coupleDeferral(table, field);
    if (&table == &m_tables.MT_Keys && field == kRTable && table.isEditing())
        m_tables.referencedTableChanged();
}

// Loads the tables a foreign key may refer to, once per form; a filled m_referencedTables ends
// later calls at once. A locked grid needs no list.
void TFrmEditorTable::fillReferencedTables()
{
    if (!m_referencedTables.isEmpty() || m_referencedTablesRead->isRunning() || !DM || !DM->OraSessionMain.isConnected()
        || !DM_SPR || gridOf(m_tables.MT_Keys).editTriggers() == QAbstractItemView::NoEditTriggers)
        return;
    // The user is captured when the read starts, so the names are judged against the login that
    // asked for them.
    m_referencedTablesRead->start(PickListReads::tablesForForeignKeys(), [this, user = DM->User](const DictionaryRows &rows) {
        for (const QVariantList &row : rows.rows) {
            const QString owner = row.value(0).toString();
            const QString name = AnsiLowerCaseForObjName(row.value(1).toString());
            // The user's own tables are offered by name alone and those of others as owner.name;
            // referencedTable reads both forms.
            m_referencedTables.append(owner == user ? name : AnsiLowerCaseForObjName(owner) + u'.' + name);
        }
        gridOf(m_tables.MT_Keys).setPickList(column(m_tables.MT_Keys, "R_TABLE"), {m_referencedTables, {}});
    });
}

// Splits the current key's referenced table into owner and name without quotes. `hr.jobs` gives hr
// and jobs, while `jobs` alone gets the logged-on user as owner; an empty cell gives an empty
// pair.
std::pair<QString, QString> TFrmEditorTable::referencedTable() const
{
    const MemTable &keys = m_tables.MT_Keys;
    const QString text = AnsiUpperCaseForObjNameWithDelimiter(
        keys.value(column(keys, "R_TABLE")).toString(), u'.', true);
    if (text.isEmpty())
        return {};
    // A dot inside quotes belongs to the name, so `"a.b"` is one name and not an owner with a
    // table.
    const qsizetype dot = firstDotOutsideQuotes(text);
    if (dot < 0)
        return {DM ? DM->User : QString(), DeleteKavichki(text)};
    return {DeleteKavichki(text.left(dot)), DeleteKavichki(text.mid(dot + 1))};
}

// Offers the column lists of the keys in the referenced table. They come from the row's
// RefColumnsMemory when it has them; otherwise they are read and showReferencedColumns stores them
// there.
void TFrmEditorTable::fillReferencedColumns()
{
    MemTable &keys = m_tables.MT_Keys;
    DataGrid &grid = gridOf(keys);
    // What a read for another key would still show is not this key's.
    m_referencedColumnsRead->drop();
    if (!DM || !DM->OraSessionMain.isConnected() || !DM_SPR || keys.isEmpty()
        || grid.editTriggers() == QAbstractItemView::NoEditTriggers)
        return;
    // The field holds one list per line, so `A, B` and `C` on two lines are two choices.
    const QStringList lists = textItems(keys.value(column(keys, "RefColumnsMemory")).toString());
    if (!lists.isEmpty()) {
        grid.setPickList(column(keys, "RefColumns"), {lists, {}});
        return;
    }
    const auto referenced = referencedTable();
    if (referenced.second.isEmpty())
        return;
    m_referencedColumnsRead->start(PickListReads::keyColumns(referenced.first, referenced.second),
                                   [this, referenced](const DictionaryRows &rows) {
                                       // The user may have moved to another key or typed another
                                       // table during the read; the answer is used only if the
                                       // current key still refers to the table asked for.
                                       if (referencedTable() == referenced)
                                           showReferencedColumns(rows);
                                   });
}

// Expects the rows of one constraint next to each other, in column order. The rows (K1, A), (K1,
// B), (K2, C) become the two items "A, B" and "C".
void TFrmEditorTable::showReferencedColumns(const DictionaryRows &rows)
{
    MemTable &keys = m_tables.MT_Keys;
    if (keys.isEmpty())
        return;
    // One item per key: its columns in order.
    QStringList lists;
    QString key;
    for (const QVariantList &row : rows.rows) {
        const QString constraint = row.value(0).toString();
        const QString columnName = GetEngName(row.value(1).toString());
        // The isEmpty test starts the first item even if its constraint name is empty and so
        // equals the initial `key`.
        if (constraint != key || lists.isEmpty())
            lists.append(columnName);
        else
            lists.last() += QStringLiteral(", ") + columnName;
        key = constraint;
    }
    // Keeping the lists in the row saves a read at the next visit; the row is left in edit
    // afterwards.
    keys.edit();
    keys.setValue(column(keys, "RefColumnsMemory"), lists.join(u'\n'));
    gridOf(keys).setPickList(column(keys, "RefColumns"), {lists, {}});
}

// Builds the popup for one grid: first the page's toolbar commands, then the extras of checks,
// keys, columns and indexes, and last the output actions. `cell` is the column clicked, and some
// entries appear only on the right one.
void TFrmEditorTable::showGridMenu(DataGrid &grid, int cell, const QPoint &at)
{
    // Each popup command presses its grid's toolbar button.
    static const QHash<QString, QString> popupCaptions{
        {QStringLiteral("tbEditTableAddColumn"), QStringLiteral("New Column")},
        {QStringLiteral("tbEditTableDelColumn"), QStringLiteral("Drop Column")},
        {QStringLiteral("tbEditTableAddKey"), QStringLiteral("New Key")},
        {QStringLiteral("tbEditTableDelKey"), QStringLiteral("Drop Key")},
        {QStringLiteral("tbEditTableAddCheck"), QStringLiteral("New Check")},
        {QStringLiteral("tbEditTableDelCheck"), QStringLiteral("Drop Check")},
        {QStringLiteral("tbEditTableAddIndex"), QStringLiteral("New Index")},
        {QStringLiteral("tbEditTableDelIndex"), QStringLiteral("Drop Index")},
        {QStringLiteral("tbEditTableAddPrivilege"), QStringLiteral("New")},
        {QStringLiteral("tbEditTableDelPrivilege"), QStringLiteral("Delete")},
        {QStringLiteral("tbEditTableAddPartition"), QStringLiteral("New Partition")},
        {QStringLiteral("tbEditTableDelPartition"), QStringLiteral("Drop Partition")},
        {QStringLiteral("tbEditTableAddSubpartition"), QStringLiteral("New Subpartition")},
        {QStringLiteral("tbEditTableDelSubpartition"), QStringLiteral("Drop Subpartition")},
        {QStringLiteral("tbEditTableAddTrigger"), QStringLiteral("New Trigger")},
        {QStringLiteral("tbEditTableDelTrigger"), QStringLiteral("Drop Trigger")},
        {QStringLiteral("tbEditTableOpenTrigger"), QStringLiteral("Open Trigger")},
    };
    QMenu menu;
    MemTable &table = *static_cast<MemTable *>(grid.dataSet());
    // The grid's parent is the page made by gridPage, which also holds the toolbar, so the search
    // finds the buttons of this grid.
    const QList<QAction *> buttons = grid.parentWidget()->findChildren<QAction *>();
    for (QAction *button : buttons) {
        // A button without a caption in the list above, such as the one for index sizes, gets no
        // menu entry.
        const QString caption = popupCaptions.value(button->objectName());
        if (!caption.isEmpty())
            menu.addAction(caption, button, &QAction::trigger)->setObjectName(u'm' + button->objectName().mid(2));
    }
    if (&table == &m_tables.MT_Checks)
        menu.addAction(QStringLiteral("Open Check Condition"), this, [this, &grid] {
            const int condition = column(m_tables.MT_Checks, "SEARCH_CONDITION");
            const QModelIndex current = grid.currentIndex();
            // A first row still being inserted leaves the table empty, so the insert state is
            // tested as well. Without a current cell the first row is opened.
            if (!m_tables.MT_Checks.isEmpty() || m_tables.MT_Checks.state() == DataSetState::Insert)
                editCell(grid, grid.model()->index(current.isValid() ? current.row() : 0, condition));
        })->setObjectName(QStringLiteral("mOpenCheckCondition"));
    // Offered only on the referenced table cell of a key that has one, as the commands need a
    // table to open.
    if (&table == &m_tables.MT_Keys && !table.isEmpty() && cell == column(table, "R_TABLE")
        && !table.value(cell).toString().isEmpty()) {
        // The pair is taken now and copied into the actions, so they act on the key the menu was
        // opened for.
        const auto [owner, name] = referencedTable();
        menu.addSeparator();
        menu.addAction(QStringLiteral("Open"), this, [owner, name] {
            ObjectOps::get().OpenObjectEditor(wjTable, owner, name, {}, false, false, {});
        })->setObjectName(QStringLiteral("mKeysOpen"));
        menu.addAction(QStringLiteral("Query data"), this, [owner, name] {
            ObjectOps::get().QueryObject(wjTable, owner, name, false, {}, {});
        })->setObjectName(QStringLiteral("mKeysQueryData"));
    }
    if (&table == &m_tables.MT_Columns && cell == column(table, "Type")) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Setup"), this, [] {
            // Its OK saves the list, and every open editor reloads its type list from it.
            if (TFrmVisibleDataTypesList *types = FrmVisibleDataTypesList())
                types->exec();
        })->setObjectName(QStringLiteral("mColumnTypesSetup"));
    }
    if (&table == &m_tables.MT_Indexes) {
        menu.addSeparator();
        m_indexTools->addMaintenanceActions(menu);
    }
    menu.addSeparator();
    AddGridOutputActions(menu, grid, this);
    menu.exec(at);
}

// The page starts with a stretch and a status bar only; showData puts the result grid above them
// when the tab is first opened. The layout has to stay a vertical box, as showData casts to it.
QWidget *TFrmEditorTable::buildDataPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    StatusBarSQLWindow = new QStatusBar;
    StatusBarSQLWindow->setObjectName(QStringLiteral("StatusBarSQLWindow"));
    StatusBarSQLWindow->setSizeGripEnabled(false);
    for (const int width : {50, 60, 120, 50}) {
        auto *panel = new QLabel;
        panel->setMinimumWidth(width);
        // The fourth panel takes the spare width. The setters below address the panels by
        // position: 2 is the run time, 3 the status text.
        StatusBarSQLWindow->addWidget(panel, m_statusPanels.size() == 3 ? 1 : 0);
        m_statusPanels.append(panel);
    }
    layout->addStretch();
    layout->addWidget(StatusBarSQLWindow);
    return page;
}

// Creates the result view on the first visit and reruns the query on each one. The query runs on
// the editor's own session, and the view is tied to this window through FrmSQLWindow.
void TFrmEditorTable::showData()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The guard gives the cursor back on the error return as well as at the end.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Lets the tab and the cursor be painted before the query holds up the window.
    QApplication::processEvents();
    if (!FrmData) {
        FrmData = new TFrmQuerySelectResult(TSData, tqsrSelect);
        FrmData->setObjectName(QStringLiteral("FrmData"));
        FrmData->FrmSQLWindow = this;
        FrmData->LoadPreferences();
        FrmData->ShowExtHorzScrollBar();
        // The session's commit mode stays as the user set it: edits light Commit and Rollback.
        FrmData->result().setSession(&editorSession());
        // Position 0 with stretch 1 places the view above the status bar and gives it the free
        // height.
        static_cast<QVBoxLayout *>(TSData->layout())->insertWidget(0, FrmData, 1);
    }
    QuerySelectResult &result = FrmData->result();
    // The names as the edits show them (written forms: a quoted table is read as it is stored).
    const QString owner = CBOwner->currentText().trimmed();
    // For owner hr and table jobs the text is `select t.*, t.rowid from hr.jobs t`. The alias is
    // needed because Oracle takes a bare * beside another column only when it is qualified.
    // ObjectDBLink is appended as it stands, so it must bring its own @.
    result.PrepareRun(QStringLiteral("select t.*, t.rowid from ") + (owner.isEmpty() ? QString() : owner + u'.')
                      + ETableName->text().trimmed() + ObjectDBLink + QStringLiteral(" t"));
    try {
        result.SmartQuery.open();
    } catch (const std::exception &error) {
        // After a failed open there are no fields to set up, so the rest is skipped; the view
        // itself stays for the next try.
        ShowErrorMsg(QString::fromUtf8(error.what()));
        return;
    }
    result.InitVisibleFields();
    FrmData->UpdateSelectAttrib();
    FrmData->InitQueryColumnsInfo();
}

// Text that is already shown is not set again, which spares the label needless updates during
// frequent calls.
void TFrmEditorTable::SetStatusBarStatus(const QString &msg)
{
    if (m_statusPanels.at(3)->text() != msg)
        m_statusPanels.at(3)->setText(msg);
}

void TFrmEditorTable::SetStatusBarTimer(double execTimeInSec)
{
    const QString text = SecondsToStr(execTimeInSec);
    if (m_statusPanels.at(2)->text() != text)
        m_statusPanels.at(2)->setText(text);
}

// After the base class has broken the statement, the flag also ends a fetch of all rows, which
// would otherwise go on to the next portion.
void TFrmEditorTable::BreakSQL()
{
    TFrmTemplateObjectEditor::BreakSQL();
    FetchAllRecordsContinue = false;
    SetCanExecute(false);
    SetCanBreak(false);
}

void TFrmEditorTable::closeEvent(QCloseEvent *event)
{
    // A fetch of all rows ends before the window goes.
    FetchAllRecordsContinue = false;
    TFrmTemplateObjectEditor::closeEvent(event);
}

// The table as named in the form at this moment, with names brought to their stored form and
// without quotes. It can differ from m_loaded while a new table is being typed.
ResolvedObject TFrmEditorTable::typedTable() const
{
    return {wjTable, DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText().trimmed())),
            DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(ETableName->text().trimmed())), {}, {}};
}

// Asks first and checks the permission only after a yes. The object browser is refreshed only if
// the drop went through.
void TFrmEditorTable::dropTypedTable(bool purge)
{
    const ResolvedObject table = typedTable();
    const QString question = QStringLiteral("Drop table ") + GetFullVariantObjName(table.owner, table.name)
                             + (purge ? QStringLiteral(" with purge?") : QStringLiteral("?"));
    if (!UserQ(question) || !CheckDropObjPermission())
        return;
    if (ObjectMenuOps::get().DropObject(table, purge))
        ObjectBrowser::get().RefreshObjectType(wjTable);
}

// Offers the object commands for the table named in the form and shows them at the mouse position.
void TFrmEditorTable::openTableNameMenu()
{
    QMenu menu;
    ObjectMenuServices &operations = ObjectMenuOps::get();
    // The actions get this copy, except the two drops, which read the names again when they run.
    const ResolvedObject table = typedTable();
    menu.addAction(QStringLiteral("Links"), this,
                   [&operations, table] { operations.ShowLinksObjectsFor(table.owner + u'.' + table.name); });
    menu.addAction(QStringLiteral("Query Data"), this, [table] {
        ObjectOps::get().QueryObject(wjTable, table.owner, table.name, false, {}, {});
    });
    menu.addAction(QStringLiteral("Rename"), this, [this, &operations, table] {
        // An empty result means no rename took place, and the form then keeps its name.
        if (const std::optional<QString> renamed = operations.RenameObject(table))
            tableRenamed(*renamed);
    });
    menu.addAction(QStringLiteral("Create synonym"), this,
                   [&operations, table] { operations.CreateNewSynonymForObject(table); });
    menu.addAction(QStringLiteral("Copy object"), this, [&operations, table] { operations.CopyObject(table, false); });
    menu.addAction(QStringLiteral("Copy with data"), this, [&operations, table] { operations.CopyObject(table, true); });
    menu.addAction(QStringLiteral("Drop"), this, [this] { dropTypedTable(false); });
    if (CheckMenuItem_DropWithPurge(wjTable))
        menu.addAction(QStringLiteral("Drop with purge"), this, [this] { dropTypedTable(true); });
    menu.exec(QCursor::pos());
}

// Prepares the form, then either shows an empty table or starts the read. The read runs on a
// worker and hands its results to the form step by step; the completion ends the loading marks,
// deals with a failure or a missing table and locks the name.
void TFrmEditorTable::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    m_context = DdlContext::current();
    showPreferredTabs();
    // Clearing the box loses its text, so the owner shown is kept for the case that no default
    // owner is set.
    const QString shownOwner = CBOwner->currentText();
    CBOwner->clear();
    if (DM_SPR)
        CBOwner->addItems(textItems(DM_SPR->UsersListWithPublic()));
    CBOwner->setCurrentText(defaultOwner().isEmpty() ? shownOwner : defaultOwner());
    ETableName->setText(ObjectName);
    // Oracle has virtual columns since version 11 and DEFAULT ON NULL since 12; for older servers
    // the two columns are hidden.
    gridOf(m_tables.MT_Columns).setFieldVisible(column(m_tables.MT_Columns, "VIRTUAL_COLUMN"),
                                               m_context.serverMajorVersion >= 11);
    gridOf(m_tables.MT_Columns).setFieldVisible(column(m_tables.MT_Columns, "DEFAULT_ON_NULL"),
                                               m_context.serverMajorVersion >= 12);
    HideColumnsForNewTable();
    // There is nothing to read for a new table, so the load is closed at once and no grid shows as
    // loading.
    if (bNewObject) {
        showNewTable();
        finishLoadWithoutReading();
        return;
    }
    TableSource source;
    source.session = &DM->OraSessionMain;
    // The columns have a session of their own in the source: the editor's, while the rest is read
    // on the main one.
    source.columnSession = &editorSession();
    source.owner = ObjectOwner;
    source.name = ObjectName;
    source.dbLink = ObjectDBLink;
    source.withTriggers = true;
    // Written by the body, read by the completion after it.
    auto read = std::make_shared<std::shared_ptr<const TableDef>>();
    // Each grid shows it is loading until its step arrives.
    for (MemTable *table : loadedTables())
        StartLoadingEx(gridOf(*table), QStringLiteral("Loading..."));
    // The context is copied into the worker's lambda, so a later change of m_context does not
    // reach a read already running. Code that touches widgets goes through task.invoke.
    startLoad(
        [this, source, read, context = m_context](AsyncTask &task) {
            *read = std::make_shared<const TableDef>(LoadTableDef(source, context));
            // Each queued step holds its own shared pointer, so the definition lives until the
            // last step has used it.
            const std::shared_ptr<const TableDef> def = *read;
            // A step a grid, so that the window paints between them.
            for (const LoadStep step : {LoadStep::Header, LoadStep::External, LoadStep::KeysAndChecks, LoadStep::Indexes})
                task.invoke([this, def, step] { showStep(*def, step); });
            // The tablespaces are read between the steps, so their names are in the lists before
            // TableInfo puts the attributes on the form.
            const DictionaryRows tablespaces = ReadRows(*source.session, TDM_SPR::TablespacesSql());
            const QStringList names = TablespaceNamesOf(tablespaces);
            task.invoke([this, names, tablespaces] {
                m_attributes->setTablespaces(names);
                gridOf(m_tables.MT_Subpart).setPickList(column(m_tables.MT_Subpart, "TABLESPACE_NAME"), {names, {}});
                m_tablespaceRows = tablespaces;
            });
            for (const LoadStep step : {LoadStep::TableInfo, LoadStep::Privileges})
                task.invoke([this, def, step] { showStep(*def, step); });
        },
        [this, read](const AsyncTask::Outcome &outcome) {
            // Covers all grids on every outcome, so that none is left in its loading state after
            // an error.
            for (MemTable *table : loadedTables())
                EndLoadingEx(gridOf(*table));
            if (outcome.failed()) {
                showAsyncError(outcome, true);
                return;
            }
            if (!(*read)->exists) {
                // Gone since it was listed: the form makes it anew.
                objectNotFound(QStringLiteral("Table"), ObjectName);
                HideColumnsForNewTable();
                showNewTable();
                return;
            }
            // The last step runs here, where it is known that the table exists.
            showStep(**read, LoadStep::Triggers);
            // The table is renamed through its name menu: a typed name or owner would make a copy.
            lockOwnerBox(*CBOwner);
            lockNameEdit(*ETableName, ObjectName);
        });
}

// An empty definition becomes the baseline and is shown through the same steps as a loaded one. As
// showDef gets m_loaded itself, the assignment in the Header step assigns it to itself and changes
// nothing.
void TFrmEditorTable::showNewTable()
{
    m_loaded = TableDef{};
    showDef(m_loaded);
    PCEditTable->setTabVisible(PCEditTable->indexOf(TSPartitions), true);
}

// For a new table only the edit changes, since there is no loaded object to follow.
void TFrmEditorTable::tableRenamed(const QString &name)
{
    ETableName->setText(name);
    if (bNewObject)
        return;
    // The loaded table is the renamed one: the form's changes stay changes of it.
    m_loaded.name = AnsiUpperCaseForObjNameIgnoreCase(name);
    // The full name and the caption are built from ObjectName, so it has to be set before them.
    ObjectName = GetEngNameIgnoreCase(name);
    InitFullObjectName();
    SetPanelCaption(ObjectEditorCaption(ft, ObjectOwner, ObjectName, ObjectDBLink, false, bReanOnly), false);
}

void TFrmEditorTable::fitColumnsGrid()
{
    DataGrid &columns = gridOf(m_tables.MT_Columns);
    columns.fitColumns(20, 300);
    // A type picked or typed into a new row shows whole, however few rows there are to fit to.
    const int type = column(m_tables.MT_Columns, "Type");
    // Only widens: a column already fitted to something longer keeps its width.
    columns.setColumnWidth(type, std::max(columns.columnWidth(type),
                                          columns.fontMetrics().horizontalAdvance(QStringLiteral("VARCHAR2(4000 CHAR)")) + 40));
}

void TFrmEditorTable::HideColumnsForNewTable()
{
    // A new table has no row counts to show.
    gridOf(m_tables.MT_Part).setFieldVisible(column(m_tables.MT_Part, "NUM_ROWS"), !bNewObject);
    gridOf(m_tables.MT_Subpart).setFieldVisible(column(m_tables.MT_Subpart, "NUM_ROWS"), !bNewObject);
}

// Runs all steps at once, without a worker. Header has to be first, because the External step uses
// the m_externalTable set there.
void TFrmEditorTable::showDef(const TableDef &def)
{
    for (const LoadStep step : {LoadStep::Header, LoadStep::External, LoadStep::KeysAndChecks, LoadStep::Indexes,
                                LoadStep::TableInfo, LoadStep::Privileges, LoadStep::Triggers})
        showStep(def, step);
}

// Puts one portion of the definition on the form and then ends the loading state of the grids it
// filled. During a load the steps arrive one by one; showDef runs them in a row.
void TFrmEditorTable::showStep(const TableDef &def, LoadStep step)
{
    using Part = TableEditorTables::Part;
    switch (step) {
    case LoadStep::Header:
        // From here on the definition is the baseline that formDef copies and the change script
        // compares with.
        m_loaded = def;
        m_externalTable = def.externalTable;
        TSStats->setTable(def.tableInfo, ObjectDBLink);
        PCEditTable->setTabVisible(PCEditTable->indexOf(TSStats), def.exists);
        ETableComment->setText(def.comment);
        m_tables.show(def, Part::Columns);
        fitColumnsGrid();
        break;
    case LoadStep::External:
        CBExternalType->setCurrentText(def.external.type);
        CBExternalDefaultDirectory->setCurrentText(def.external.defaultDirectory);
        MemoExternalAccessParameters->setPlainText(def.external.accessParameters);
        // The box goes first because checking it clears the limit; with "Unlimited" set the limit
        // edit stays empty.
        CBExternalRejectLimitUnlimited->setChecked(def.external.rejectUnlimited);
        EditExternalRejectLimit->setText(def.external.rejectUnlimited ? QString() : def.external.rejectLimit);
        CBExternalProjectColumn->setCurrentText(def.external.projectColumn);
        m_tables.show(def, Part::Locations);
        PCEditTable->setTabVisible(PCEditTable->indexOf(TSExternal), m_externalTable);
        // An external table has no keys, checks or indexes to edit here, so these tabs and the
        // External tab replace each other.
        for (QWidget *tab : {TSKeys, TSChecks, TSIndexes})
            PCEditTable->setTabVisible(PCEditTable->indexOf(tab), !m_externalTable);
        break;
    case LoadStep::KeysAndChecks:
        m_tables.show(def, Part::KeysAndChecks);
        gridOf(m_tables.MT_Keys).fitColumns(20, 300);
        gridOf(m_tables.MT_Checks).fitColumns(20, 800);
        break;
    case LoadStep::Indexes:
        m_tables.show(def, Part::Indexes);
        gridOf(m_tables.MT_Indexes).fitColumns(20, 300);
        break;
    case LoadStep::TableInfo: {
        m_attributes->show(def.attributes);
        // The organization can be chosen only while the table is still to be created.
        m_attributes->setOrganizationEnabled(!def.exists);
        // Setting the type fires followPartitionType, which arranges the page to suit. The box is
        // not editable, so the text must match one of its items to take effect.
        CBPartitionsType->setCurrentText(def.partitioning.type);
        EPartitionsColumns->setText(def.partitioning.columns);
        CBPartitionInterval->setCurrentText(def.partitioning.interval);
        CBSubpartitionsType->setCurrentText(def.partitioning.subType);
        ESubpartitionsColumns->setText(def.partitioning.subColumns);
        // The partitioning type and columns are open for a new table only; the interval box is not
        // in this list and stays editable.
        for (QWidget *partitioning : std::initializer_list<QWidget *>{CBPartitionsType, EPartitionsColumns,
                                                                      CBSubpartitionsType, ESubpartitionsColumns})
            partitioning->setEnabled(!def.exists);
        // The key columns of an existing table are fixed: no picker for them.
        BPartitionsColumns->setVisible(!def.exists);
        BSubpartitionsColumns->setVisible(!def.exists);
        const bool partitioned = !def.partitioning.type.isEmpty();
        // An existing table shows the tab only if it is partitioned; a new one always has it, so
        // that partitions can be defined.
        PCEditTable->setTabVisible(PCEditTable->indexOf(TSPartitions), partitioned || !def.exists);
        m_tables.show(def, Part::Partitions);
        break;
    }
    case LoadStep::Privileges: m_tables.show(def, Part::Privileges); break;
    case LoadStep::Triggers: m_tables.show(def, Part::Triggers); break;
    }
    // Done per step, so a grid becomes usable as soon as its rows are there.
    for (MemTable *table : loadedTables(step))
        EndLoadingEx(gridOf(*table));
}

// Maps load steps to the grids they fill; without a step it returns all nine tables. KeysAndChecks
// and TableInfo fill two each. A table added to a step in showStep needs its entry here, or its
// loading mark lasts until the whole load ends.
QList<MemTable *> TFrmEditorTable::loadedTables(std::optional<LoadStep> step)
{
    const std::pair<LoadStep, MemTable *> steps[] = {
        {LoadStep::Header, &m_tables.MT_Columns},       {LoadStep::External, &m_tables.MT_ExternalLoc},
        {LoadStep::KeysAndChecks, &m_tables.MT_Keys},   {LoadStep::KeysAndChecks, &m_tables.MT_Checks},
        {LoadStep::Indexes, &m_tables.MT_Indexes},      {LoadStep::TableInfo, &m_tables.MT_Part},
        {LoadStep::TableInfo, &m_tables.MT_Subpart},    {LoadStep::Privileges, &m_tables.MT_Privileges},
        {LoadStep::Triggers, &m_tables.MT_Triggers},
    };
    QList<MemTable *> tables;
    for (const auto &[at, table] : steps)
        if (!step || *step == at)
            tables.append(table);
    return tables;
}

// The definition as the form has it now. Calling it has a side effect: rows still in edit are
// posted, which is why the method is not const.
TableDef TFrmEditorTable::formDef()
{
    // Starting from the baseline carries over what the form does not show, so such parts do not
    // turn up as changes.
    TableDef def = m_loaded;
    def.owner = AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText().trimmed());
    def.name = AnsiUpperCaseForObjNameIgnoreCase(ETableName->text().trimmed());
    def.comment = ETableComment->text();
    def.attributes = m_attributes->read();
    def.partitioning.type = CBPartitionsType->currentText();
    def.partitioning.columns = EPartitionsColumns->text().trimmed();
    // The hidden interval box keeps its text under other types, so it is taken only for
    // "Interval".
    def.partitioning.interval = def.partitioning.type == u"Interval" ? CBPartitionInterval->currentText() : QString();
    def.partitioning.subType = CBSubpartitionsType->currentText();
    def.partitioning.subColumns = ESubpartitionsColumns->text().trimmed();
    def.external.type = CBExternalType->currentText();
    def.external.defaultDirectory = CBExternalDefaultDirectory->currentText();
    def.external.accessParameters = MemoExternalAccessParameters->toPlainText();
    def.external.rejectUnlimited = CBExternalRejectLimitUnlimited->isChecked();
    def.external.rejectLimit = EditExternalRejectLimit->text().trimmed();
    def.external.projectColumn = CBExternalProjectColumn->currentText();
    // Must come before readInto, or the last cell typed would be missing from the result.
    m_tables.postAll();
    m_tables.readInto(m_loaded, def);
    return def;
}

// Posts open rows and takes owner and name from the form as the object's identity; the full name
// is built from these two and therefore comes last.
void TFrmEditorTable::DisableFormControls()
{
    m_tables.postAll();
    ObjectOwner = GetEngNameIgnoreCase(CBOwner->currentText().trimmed());
    ObjectName = GetEngNameIgnoreCase(ETableName->text().trimmed());
    InitFullObjectName();
}

// Empty because DisableFormControls above disables no control, so there is nothing to undo.
void TFrmEditorTable::EnableFormControls() {}

// Tests the name for new and existing tables alike, and the changes only where there is a loaded
// table to compare with.
void TFrmEditorTable::CheckBeforeGenerateSQL()
{
    const TableDef edited = formDef();
    if (const QString problem = TableNameProblem(edited); !problem.isEmpty())
        ShowError(problem);
    if (bNewObject)
        return;
    if (const QString problem = TableChangeProblem(m_loaded, edited); !problem.isEmpty())
        ShowError(problem);
}

// Decides by the script: the form counts as changed when the alter script from baseline to form is
// not blank. An edit that leads to no DDL is therefore no change. As a side effect the script is
// written into SMSQLWin, which GenerateSQL relies on.
bool TFrmEditorTable::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    // A new table, or one that was not found, has no baseline to alter.
    if (bNewObject || !m_loaded.exists)
        return false;
    const QString script = RenderDdl(AlterTableScript(m_loaded, formDef(), m_context), m_context);
    SMSQLWin->setText(script);
    return !script.trimmed().isEmpty();
}

// A changed existing table gets the alter script, which IsChangedForm has already put into the
// editor. A new table, and an existing one without changes, gets the full create script.
void TFrmEditorTable::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    if (!bNewObject && IsChangedForm())
        return;
    SMSQLWin->setText(RenderDdl(CreateTableScript(formDef(), m_context), m_context));
}

void TFrmEditorTable::LocateOpenObject(const QString &ADopInfo)
{
    // The item is found in the loaded tables.
    whenLoaded([this, ADopInfo] { locateLoaded(ADopInfo); });
}

// Opens the tab of the found item and moves to its row. The tab is switched even when the record
// was not found, so the user at least lands on the right page.
void TFrmEditorTable::locateLoaded(const QString &ADopInfo)
{
    const TableEditorTables::Located located = m_tables.locate(ADopInfo);
    const std::pair<TableEditorTables::Located::Tab, std::pair<QWidget *, MemTable *>> pages[] = {
        {TableEditorTables::Located::Columns, {TSColumns, &m_tables.MT_Columns}},
        {TableEditorTables::Located::Keys, {TSKeys, &m_tables.MT_Keys}},
        {TableEditorTables::Located::Checks, {TSChecks, &m_tables.MT_Checks}},
        {TableEditorTables::Located::Indexes, {TSIndexes, &m_tables.MT_Indexes}},
    };
    for (const auto &[tab, page] : pages) {
        if (tab != located.tab)
            continue;
        PCEditTable->setCurrentWidget(page.first);
        if (located.record < 0)
            return;
        DataGrid &grid = gridOf(*page.second);
        // The grid's row can differ from the record index, so it is translated; the table itself
        // is addressed by record number below.
        const QModelIndex cell = grid.model()->index(grid.dataModel().rowOfRecord(located.record), 1);
        grid.setCurrentIndex(cell);
        grid.selectRow(cell.row());
        // Brings the data set to the same record, so that commands working on the current record
        // agree with the selected row.
        page.second->setRecNo(located.record + 1);
    }
}
