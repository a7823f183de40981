/*
 * Shows a materialized view on tabbed pages and writes either the statements that change it or the
 * one that creates it. LoadData reads the stored definition in stages on a worker and keeps it in
 * m_loaded; showDef puts it into the widgets and formDef reads them back into the same kind of
 * structure. The change check, the generated script and the closing question all rest on comparing
 * m_loaded with formDef, so a field has to survive that round trip unchanged. The indexes travel
 * apart from the rest, through the memory tables behind the grid.
 */
#include "editors/mview/TFrmEditorMView.h"

#include "core/controls/GridHelpers.h"
#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ExplainPlanServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/ObjectServices.h"
#include "editors/ddl/DdlScript.h"
#include "editors/framework/EditorWidgets.h"
#include "editors/framework/GridOutputActions.h"
#include "editors/ddl/MViewScript.h"
#include "editors/ddl/ViewScript.h"
#include "editors/dialogs/TFrmSelectColumns.h"
#include "editors/mview/DigitKeysOnly.h"
#include "editors/table/IndexGridTools.h"
#include "editors/table/StorageParameters.h"
#include "editors/view/ObjectDataPage.h"
#include "editors/view/ObjectGridPage.h"
#include "objects/operations/ObjectDdl.h"
#include "platform/data/DataSetModel.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The name under which ValidateQuery marks the place of an error and later clears it; both calls
// must use the same one.
const QString kQueryErrorStyle = QStringLiteral("StyleSQLTextError");

QCheckBox *mviewBox(const QString &caption, const QString &name)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

// Starts with "Default" as its single entry. The box has to be editable, because showDef sets
// stored numbers that are not in the list, and setCurrentText accepts such text only in an
// editable box.
QComboBox *numberBox(const QString &name, DigitKeysOnly &digits)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(true);
    box->addItem(QStringLiteral("Default"));
    box->lineEdit()->installEventFilter(&digits);
    return box;
}

} // namespace

// The callback handed to m_tables is made before buildHeader creates the owner box, hence its null
// test. It reads the box at the time of the call, so it follows later edits of the owner.
TFrmEditorMView::TFrmEditorMView(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, true)
    , m_tables([this] { return CBOwner ? CBOwner->currentText() : QString(); })
{
    setWindowTitle(QStringLiteral("MView Editor"));
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelMatView"));
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(buildHeader());
    PCMatView = new QTabWidget;
    PCMatView->setObjectName(QStringLiteral("PCMatView"));
    layout->addWidget(PCMatView, 1);
    PCMatView->addTab(buildBasicInfo(), QStringLiteral("Basic Info"));
    PCMatView->addTab(buildRefreshInfo(), QStringLiteral("Refresh Info"));
    PCMatView->addTab(buildAttributes(), QStringLiteral("Attributes"));
    PCMatView->addTab(buildIndexes(), QStringLiteral("Indexes"));
    TSQuery = buildQuery();
    PCMatView->addTab(TSQuery, QStringLiteral("Query"));
    TSData = new ObjectDataPage(*this, editorSession());
    PCMatView->addTab(TSData, QStringLiteral("Data"));
    // Connected only after all pages are added: adding the first tab already emits currentChanged,
    // and the handler compares with TSQuery and TSData, which must be set by then.
    connect(PCMatView, &QTabWidget::currentChanged, this, [this] {
        // While all records are being fetched the user is sent back to the data page. Setting the
        // page emits the signal again, and that nested call does the rest of the work, so this one
        // returns.
        if (FetchAllRecordsStarted && PCMatView->currentWidget() != TSData) {
            PCMatView->setCurrentWidget(TSData);
            return;
        }
        // The button row is hidden on the data page and shown on the others.
        setButtonRowVisible(PCMatView->currentWidget() != TSData);
        if (PCMatView->currentWidget() == TSQuery)
            SMQuery->setFocus();
        else if (PCMatView->currentWidget() == TSData)
            // The written names, so that a quoted name is read as it is stored.
            TSData->showQuery(QStringLiteral("select t.*, t.rowid from ") + FullObjectName() + QStringLiteral(" t"));
    });
    setUIObjectControl(panel);
    DateTimePickerStartWith->setDate(QDate::currentDate());
    // Has to wait until every page is built, since it touches widgets of both the basic and the
    // refresh page. It sets the initial enabled states, for which no signal has fired yet.
    applyRules();
}

TFrmEditorMView::~TFrmEditorMView() = default;

QWidget *TFrmEditorMView::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("PanelHeader"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    ETableName = new QLineEdit;
    ETableName->setObjectName(QStringLiteral("ETableName"));
    ETableName->setMaxLength(257);
    auto *nameMenu = new QToolButton;
    nameMenu->setObjectName(QStringLiteral("BMViewNameMenu"));
    nameMenu->setText(QStringLiteral("..."));
    connect(nameMenu, &QToolButton::clicked, this, &TFrmEditorMView::openNameMenu);
    CBOwner = new QComboBox;
    CBOwner->setObjectName(QStringLiteral("CBOwner"));
    CBOwner->setEditable(true);
    EMViewComment = new QLineEdit;
    EMViewComment->setObjectName(QStringLiteral("EMViewComment"));
    auto *commentEditor = new QToolButton;
    commentEditor->setText(QStringLiteral("..."));
    connect(commentEditor, &QToolButton::clicked, this, [this] {
        // The dialog works on a copy of the comment, which goes back into the box only when the
        // dialog returns true.
        QString text = EMViewComment->text();
        if (CodeAssist::get().ShowTextEditor(text, 430, false))
            EMViewComment->setText(text);
    });
    auto *openTableButton = new QToolButton;
    openTableButton->setObjectName(QStringLiteral("SpeedButton1"));
    openTableButton->setText(QStringLiteral("Open table"));
    connect(openTableButton, &QToolButton::clicked, this, &TFrmEditorMView::openTable);
    layout->addWidget(new QLabel(QStringLiteral("MView name:")));
    layout->addWidget(ETableName, 2);
    layout->addWidget(nameMenu);
    layout->addWidget(new QLabel(QStringLiteral("Owner:")));
    layout->addWidget(CBOwner, 1);
    layout->addWidget(new QLabel(QStringLiteral("Comment")));
    layout->addWidget(EMViewComment, 3);
    layout->addWidget(commentEditor);
    layout->addWidget(openTableButton);
    return header;
}

QWidget *TFrmEditorMView::buildBasicInfo()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSBasicInfo"));
    // One filter serves both number boxes and belongs to the page, so it lives as long as they do.
    auto *digits = new DigitKeysOnly(page);
    auto *grid = new QGridLayout(page);
    CBBuildDeferred = mviewBox(QStringLiteral("Build Deferred"), QStringLiteral("CBBuildDeferred"));
    CBOnPrebuildTable = mviewBox(QStringLiteral("On Prebuild Table"), QStringLiteral("CBOnPrebuildTable"));
    CBWithReducedPrecision = mviewBox(QStringLiteral("With Reduced Precision"), QStringLiteral("CBWithReducedPrecision"));
    CBEnableQueryRewrite = mviewBox(QStringLiteral("Enable Query Rewrite"), QStringLiteral("CBEnableQueryRewrite"));
    CBForUpdate = mviewBox(QStringLiteral("For Update"), QStringLiteral("CBForUpdate"));
    CBParallel = mviewBox(QStringLiteral("Parallel"), QStringLiteral("CBParallel"));
    CBParallelDegree = numberBox(QStringLiteral("CBParallelDegree"), *digits);
    CBParallelInstances = numberBox(QStringLiteral("CBParallelInstances"), *digits);
    CBCompress = mviewBox(QStringLiteral("Compress"), QStringLiteral("CBCompress"));
    CBCompressList = new QComboBox;
    CBCompressList->setObjectName(QStringLiteral("CBCompressList"));
    // The single space stands for no chosen kind. formDef trims it to an empty string and showDef
    // turns an empty string back into the space, so an untouched box gives back the value that was
    // loaded.
    CBCompressList->addItems({QStringLiteral(" "), QStringLiteral("Basic"), QStringLiteral("OLTP"), QStringLiteral("Archive High"),
                              QStringLiteral("Archive Low"), QStringLiteral("Query High"), QStringLiteral("Query Low")});
    CBCache = mviewBox(QStringLiteral("Cache"), QStringLiteral("CBCache"));
    CBLogging = mviewBox(QStringLiteral("Logging"), QStringLiteral("CBLogging"));
    CBEnableRowMovement = mviewBox(QStringLiteral("Enable Row Movement"), QStringLiteral("CBEnableRowMovement"));
    CBUsingIndex = mviewBox(QStringLiteral("Using Index"), QStringLiteral("CBUsingIndex"));
    grid->addWidget(CBBuildDeferred, 0, 0);
    grid->addWidget(CBOnPrebuildTable, 1, 0);
    grid->addWidget(CBWithReducedPrecision, 2, 0);
    grid->addWidget(CBEnableQueryRewrite, 0, 1);
    grid->addWidget(CBForUpdate, 1, 1);
    grid->addWidget(CBParallel, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Degree:")), 2, 2);
    grid->addWidget(CBParallelDegree, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Instances:")), 2, 4);
    grid->addWidget(CBParallelInstances, 2, 5);
    grid->addWidget(CBCompress, 3, 1);
    grid->addWidget(CBCompressList, 3, 2, 1, 2);
    grid->addWidget(CBCache, 4, 1);
    grid->addWidget(CBLogging, 5, 1);
    grid->addWidget(CBEnableRowMovement, 6, 1);
    grid->addWidget(CBUsingIndex, 7, 1);
    PanelLastRefresh = new QWidget;
    PanelLastRefresh->setObjectName(QStringLiteral("PanelLastRefresh"));
    auto *lastRefresh = new QFormLayout(PanelLastRefresh);
    EditLastRefreshDate = new QLineEdit;
    EditLastRefreshDate->setObjectName(QStringLiteral("EditLastRefreshDate"));
    EditLastRefreshDate->setEnabled(false);
    EditLastRefreshErrors = new QLineEdit;
    EditLastRefreshErrors->setObjectName(QStringLiteral("EditLastRefreshErrors"));
    EditLastRefreshErrors->setEnabled(false);
    lastRefresh->addRow(new QLabel(QStringLiteral("Last Refresh")));
    lastRefresh->addRow(QStringLiteral("Date"), EditLastRefreshDate);
    lastRefresh->addRow(QStringLiteral("Errors"), EditLastRefreshErrors);
    grid->addWidget(PanelLastRefresh, 8, 0, 1, 6);
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(6, 1);
    // Build Deferred and On Prebuild Table exclude each other, though both may be off. The
    // handlers listen to clicked, which only the user's action emits, so showDef can set the two
    // boxes in turn without one clearing the other.
    connect(CBBuildDeferred, &QCheckBox::clicked, this, [this] {
        CBOnPrebuildTable->setChecked(false);
        applyRules();
    });
    connect(CBOnPrebuildTable, &QCheckBox::clicked, this, [this] {
        CBBuildDeferred->setChecked(false);
        applyRules();
    });
    for (QCheckBox *box : {CBParallel, CBCompress})
        connect(box, &QCheckBox::toggled, this, &TFrmEditorMView::applyRules);
    // Also needed besides the clicked handlers, because showDef changes this box in code and With
    // Reduced Precision depends on it.
    connect(CBOnPrebuildTable, &QCheckBox::toggled, this, &TFrmEditorMView::applyRules);
    return page;
}

// Lays out the refresh options and ties together those that exclude or need each other. The radio
// buttons need no code for that: they share the page as their parent, and Qt then keeps just one
// of them checked.
QWidget *TFrmEditorMView::buildRefreshInfo()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSRefreshInfo"));
    auto *grid = new QGridLayout(page);
    CBRefreshMode = new QComboBox;
    CBRefreshMode->setObjectName(QStringLiteral("CBRefreshMode"));
    CBRefreshMode->addItems({QStringLiteral("Complete"), QStringLiteral("Fast"), QStringLiteral("Force"), QStringLiteral("Newer")});
    // Index 3 is "Newer", the start value for a new view. showDef finds the entry by its text, so
    // the wording of the entries must match what the loaded definition uses.
    CBRefreshMode->setCurrentIndex(3);
    CBOnCommit = mviewBox(QStringLiteral("On Commit"), QStringLiteral("CBOnCommit"));
    CBOnDemand = mviewBox(QStringLiteral("On Demand"), QStringLiteral("CBOnDemand"));
    CBRefreshInfoWith = mviewBox(QStringLiteral("With"), QStringLiteral("CBRefreshInfoWith"));
    RBRowid = new QRadioButton(QStringLiteral("Rowid"));
    RBRowid->setObjectName(QStringLiteral("RBRowid"));
    RBPrimaryKey = new QRadioButton(QStringLiteral("Primary Key"));
    RBPrimaryKey->setObjectName(QStringLiteral("RBPrimaryKey"));
    RBPrimaryKey->setChecked(true);
    CBUsingTrustedConstraints = mviewBox(QStringLiteral("Using Trusted Constraints"), QStringLiteral("CBUsingTrustedConstraints"));
    CBStartWithDate = mviewBox(QStringLiteral("Start With"), QStringLiteral("CBStartWithDate"));
    DateTimePickerStartWith = new QDateEdit;
    DateTimePickerStartWith->setObjectName(QStringLiteral("DateTimePickerStartWith"));
    DateTimePickerStartWith->setCalendarPopup(true);
    DateTimePickerStartWith->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    CBStartWithTime = mviewBox(QStringLiteral("Time"), QStringLiteral("CBStartWithTime"));
    DateTimePickerStartWithTime = new QTimeEdit;
    DateTimePickerStartWithTime->setObjectName(QStringLiteral("DateTimePickerStartWithTime"));
    DateTimePickerStartWithTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    CBRefreshInfoNext = mviewBox(QStringLiteral("Next"), QStringLiteral("CBRefreshInfoNext"));
    MemoRefreshInfoNext = new QPlainTextEdit;
    MemoRefreshInfoNext->setObjectName(QStringLiteral("MemoRefreshInfoNext"));
    grid->addWidget(new QLabel(QStringLiteral("Refresh Mode")), 0, 0);
    grid->addWidget(CBRefreshMode, 0, 1);
    grid->addWidget(CBOnCommit, 1, 0);
    grid->addWidget(CBOnDemand, 2, 0);
    grid->addWidget(CBRefreshInfoWith, 3, 0);
    grid->addWidget(RBRowid, 3, 1);
    grid->addWidget(RBPrimaryKey, 3, 2);
    grid->addWidget(CBUsingTrustedConstraints, 4, 0, 1, 2);
    grid->addWidget(CBStartWithDate, 5, 0);
    grid->addWidget(DateTimePickerStartWith, 5, 1);
    grid->addWidget(CBStartWithTime, 5, 2);
    grid->addWidget(DateTimePickerStartWithTime, 5, 3);
    grid->addWidget(CBRefreshInfoNext, 6, 0);
    grid->addWidget(MemoRefreshInfoNext, 6, 1, 1, 3);
    grid->setRowStretch(7, 1);
    // As with the build options, clicked keeps showDef from setting off the exclusion. Clicking
    // either box clears the other, and both may end up off.
    connect(CBOnCommit, &QCheckBox::clicked, this, [this] { CBOnDemand->setChecked(false); });
    connect(CBOnDemand, &QCheckBox::clicked, this, [this] { CBOnCommit->setChecked(false); });
    // Turning the date off drops the time with it. If the time was already off, its box emits
    // nothing, so applyRules is called here as well and not left to the time box's own signal.
    connect(CBStartWithDate, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            CBStartWithTime->setChecked(false);
        applyRules();
    });
    for (QCheckBox *box : {CBRefreshInfoWith, CBStartWithTime, CBRefreshInfoNext})
        connect(box, &QCheckBox::toggled, this, &TFrmEditorMView::applyRules);
    return page;
}

QWidget *TFrmEditorMView::buildAttributes()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSAttributes"));
    auto *digits = new DigitKeysOnly(page);
    auto *form = new QFormLayout(page);
    CBIncludePhysicalAttributesToScript =
        mviewBox(QStringLiteral("Include Physical Attributes to Script"), QStringLiteral("CBIncludePhysicalAttributesToScript"));
    // Checked from the start and not touched by showDef, so a load leaves it as the user set it.
    // Its state travels to the script as physicalAttributes.
    CBIncludePhysicalAttributesToScript->setChecked(true);
    CBPercentFree = numberBox(QStringLiteral("CBPercentFree"), *digits);
    CBPercentUsed = numberBox(QStringLiteral("CBPercentUsed"), *digits);
    CBInitialTrans = numberBox(QStringLiteral("CBInitialTrans"), *digits);
    CBMaxTrans = numberBox(QStringLiteral("CBMaxTrans"), *digits);
    CBAttributesTablespace = new QComboBox;
    CBAttributesTablespace->setObjectName(QStringLiteral("CBAttributesTablespace"));
    CBAttributesTablespace->setEditable(true);
    form->addRow(CBIncludePhysicalAttributesToScript);
    form->addRow(QStringLiteral("Percent Free"), CBPercentFree);
    form->addRow(QStringLiteral("Percent Used"), CBPercentUsed);
    form->addRow(QStringLiteral("Initial Trans"), CBInitialTrans);
    form->addRow(QStringLiteral("Max Trans"), CBMaxTrans);
    form->addRow(QStringLiteral("Tablespace"), CBAttributesTablespace);
    return page;
}

// Builds the index page from field=title pairs over MT_Indexes. The grid's columns are addressed
// by field index throughout, so indexCellButton and pickIndexColumns can compare and store with
// the same number.
QWidget *TFrmEditorMView::buildIndexes()
{
    ObjectGridPage indexes = MakeObjectGridPage(
        m_tables.MT_Indexes, QStringLiteral("DBGridIndexes"),
        {QStringLiteral("OWNER=Owner"), QStringLiteral("INDEX_NAME=Name"), QStringLiteral("INDEX_SIZE_ALT=Size"),
         QStringLiteral("Type=Type"), QStringLiteral("COLUMNS=Columns"), QStringLiteral("COMPRESSION=Compress"),
         QStringLiteral("PREFIX_LENGTH=Prefix length"), QStringLiteral("PARTITIONED=Partitioned"),
         QStringLiteral("StorageInfo=Storage")});
    indexes.page->setObjectName(QStringLiteral("TSIndexes"));
    indexes.bar->setObjectName(QStringLiteral("tbarIndexes"));
    DBGridIndexes = indexes.grid;
    const MemTable &table = m_tables.MT_Indexes;
    // Two parallel lists, captions and stored values: entry n of one belongs to entry n of the
    // other, so Unique goes with UNIQUE. A new kind has to be added to both at the same position.
    DBGridIndexes->setPickList(table.fieldByName(QStringLiteral("Type")).index(),
                               {{QStringLiteral("Normal"), QStringLiteral("Unique"), QStringLiteral("Bitmap")},
                                {QStringLiteral("NORMAL"), QStringLiteral("UNIQUE"), QStringLiteral("BITMAP")}});
    DBGridIndexes->setCheckBoxColumn(table.fieldByName(QStringLiteral("COMPRESSION")).index(), CheckBoxValues::enabled());
    DBGridIndexes->setCheckBoxColumn(table.fieldByName(QStringLiteral("PARTITIONED")).index(), CheckBoxValues::yesNo());
    DBGridIndexes->setEditButton(table.fieldByName(QStringLiteral("COLUMNS")).index(), true);
    m_indexTools = new IndexGridTools(*DBGridIndexes, m_tables, *this);
    connect(DBGridIndexes, &DataGrid::editButtonClicked, this, &TFrmEditorMView::indexCellButton);
    m_addIndex = indexes.bar->addAction(QStringLiteral("Add Index"));
    m_addIndex->setObjectName(QStringLiteral("tbAddIndex"));
    // The table is brought back to browse mode before the append, so a row still being edited is
    // dealt with first. The new index exists only in MT_Indexes until a script is made from it.
    connect(m_addIndex, &QAction::triggered, this, [this] {
        m_tables.MT_Indexes.checkBrowseMode();
        m_tables.MT_Indexes.append();
        DBGridIndexes->setFocus();
    });
    m_dropIndex = indexes.bar->addAction(QStringLiteral("Drop Index"));
    m_dropIndex->setObjectName(QStringLiteral("tbDropIndex"));
    connect(m_dropIndex, &QAction::triggered, this, &TFrmEditorMView::dropIndexes);
    QAction *sizes = indexes.bar->addAction(QStringLiteral("Show indexes size"));
    sizes->setObjectName(QStringLiteral("tbEditTableShowIndexSize"));
    // The loaded owner, as stored, decides and is bound: a typed one may differ in case or quotes.
    connect(sizes, &QAction::triggered, this,
            [this] { m_indexTools->showIndexSizes(DeleteKavichki(m_loaded.owner), ObjectDBLink); });
    DBGridIndexes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridIndexes, &DataGrid::cellMenuRequested, this, [this](int, const QPoint &at) { showIndexMenu(at); });
    return indexes.page;
}

// The first two entries trigger the toolbar's own actions, so menu and toolbar cannot drift apart.
// The menu lives on the stack, which works because exec returns only after it has closed.
void TFrmEditorMView::showIndexMenu(const QPoint &at)
{
    QMenu menu;
    menu.setObjectName(QStringLiteral("PM_Indexes"));
    menu.addAction(QStringLiteral("New Index"), m_addIndex, &QAction::trigger)->setObjectName(QStringLiteral("mNewIndex"));
    menu.addAction(QStringLiteral("Drop Index"), m_dropIndex, &QAction::trigger)->setObjectName(QStringLiteral("mDropIndex"));
    menu.addSeparator();
    m_indexTools->addMaintenanceActions(menu);
    menu.addSeparator();
    AddGridOutputActions(menu, *DBGridIndexes, this);
    menu.exec(at);
}

QWidget *TFrmEditorMView::buildQuery()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSQuery"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("tbarPrevNextSQL"));
    QAction *validate = bar->addAction(QStringLiteral("Validate Query"));
    validate->setObjectName(QStringLiteral("tbValidate"));
    connect(validate, &QAction::triggered, this, &TFrmEditorMView::ValidateQuery);
    QAction *explain = bar->addAction(QStringLiteral("Explain Plan Query"));
    explain->setObjectName(QStringLiteral("tbExplPlanWnd"));
    // Passes on the text as it stands in the editor at the time of the click, saved or not.
    connect(explain, &QAction::triggered, this, [this] { ExplainPlans::get().NewExplainPlanWndFromStr(SMQuery->text(), QString()); });
    SMQuery = new SyntaxEditor;
    SMQuery->setObjectName(QStringLiteral("SMQuery"));
    InitSynMemoEvents(*SMQuery, true);
    layout->addWidget(bar);
    layout->addWidget(SMQuery, 1);
    return page;
}

// Sets the enabled state of each dependent widget from the boxes as they are now. It keeps no
// state, so any handler may call it at any time and in any order. Disabling does not clear a
// value: a degree of 4 stays in its box when Parallel is switched off and is there again when it
// is switched on.
void TFrmEditorMView::applyRules()
{
    CBWithReducedPrecision->setEnabled(CBOnPrebuildTable->isChecked());
    CBParallelDegree->setEnabled(CBParallel->isChecked());
    CBParallelInstances->setEnabled(CBParallel->isChecked());
    // Needs both tests: showDef can disable the Compress box while it is checked, and the list
    // must then be disabled too.
    CBCompressList->setEnabled(CBCompress->isEnabled() && CBCompress->isChecked());
    RBRowid->setEnabled(CBRefreshInfoWith->isChecked());
    RBPrimaryKey->setEnabled(CBRefreshInfoWith->isChecked());
    DateTimePickerStartWith->setEnabled(CBStartWithDate->isChecked());
    DateTimePickerStartWithTime->setEnabled(CBStartWithTime->isChecked());
    MemoRefreshInfoNext->setEnabled(CBRefreshInfoNext->isChecked());
}

// The query editor counts as active only on the Query page outside SQL mode; in all other cases it
// is the script window.
QsciScintilla *TFrmEditorMView::GetActiveSynMemo() const
{
    if (!isSqlMode() && PCMatView->currentWidget() == TSQuery)
        return SMQuery;
    return SMSQLWin;
}

void TFrmEditorMView::BreakSQL()
{
    TFrmTemplateObjectEditor::BreakSQL();
    FetchAllRecordsContinue = false;
    SetCanExecute(false);
    SetCanBreak(false);
}

// The memory tables work on a TableDef, so the view's indexes are wrapped in one, with its owner
// and name. The same wrapping is used to show the indexes and to read them back, which keeps both
// sides comparable.
TableDef TFrmEditorMView::indexLists(const MViewDef &def) const
{
    TableDef lists;
    lists.owner = def.owner;
    lists.name = def.name;
    lists.indexes = def.indexes;
    return lists;
}

void TFrmEditorMView::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    // Taken once per load and kept, so the reads and the scripts later built from them work with
    // the same context.
    m_context = DdlContext::current();
    PanelLastRefresh->setVisible(!bNewObject);
    fillOwnerListWithPublic(*CBOwner);
    if (!defaultOwner().isEmpty())
        CBOwner->setCurrentText(defaultOwner());
    ETableName->setText(ObjectName);
    // Empties the grid before a reload, so that indexes of an earlier load are not shown while the
    // new ones are being read.
    m_loaded.indexes.clear();
    m_tables.show(indexLists(m_loaded), TableEditorTables::Part::Indexes);
    if (bNewObject) {
        // With nothing stored, the form's own start values become the base for later comparisons.
        m_loaded = formDef();
        finishLoadWithoutReading();
        return;
    }
    StartLoadingEx(*DBGridIndexes, QStringLiteral("Loading..."));
    TableSource source;
    source.session = &editorSession();
    source.owner = ObjectOwner;
    source.name = ObjectName;
    source.dbLink = ObjectDBLink;
    // Set by the body, read by the completion after it.
    auto found = std::make_shared<bool>(false);
    // The worker reads in four steps and hands over each result through task.invoke, so the form
    // fills before the slower lists arrive. Source, names and context are captured by value,
    // because this call may return before the worker is done. An exception in a later step leaves
    // the earlier results on the form and reaches the completion as a failed outcome.
    startLoad(
        [this, source, found, context = m_context, owner = ObjectOwnerLD, name = ObjectNameLD](AsyncTask &task) {
            std::optional<MViewDef> read = LoadMViewDef(source, context);
            *found = read.has_value();
            // No definition means no view, so the other reads are skipped and the completion
            // reports it.
            if (!read)
                return;
            task.invoke([this, def = *read] { showDef(def); });
            // The column list its CREATE script may name.
            const QString fields = ReadViewFields(*source.session, owner, name, source.dbLink);
            task.invoke([this, fields] { m_viewFields = fields; });
            // Each tablespace's defaults, for the index storage dialog.
            const DictionaryRows tablespaces = ReadRows(*source.session, TDM_SPR::TablespacesSql());
            task.invoke([this, tablespaces] { m_tablespaceRows = tablespaces; });
            const QList<TableIndex> indexes = LoadTableIndexes(source, context);
            task.invoke([this, indexes] {
                // Must come after the showDef call above, which replaces m_loaded as a whole and
                // would wipe these indexes. It also precedes the show below, which takes the list
                // from m_loaded.
                m_loaded.indexes = indexes;
                m_tables.show(indexLists(m_loaded), TableEditorTables::Part::Indexes);
                DBGridIndexes->fitColumns(20, 300);
                EndLoadingEx(*DBGridIndexes);
            });
        },
        [this, found](const AsyncTask::Outcome &outcome) {
            // Repeated here for the cases in which the worker never got to its own call: a failed
            // read or a view that was not found.
            EndLoadingEx(*DBGridIndexes);
            if (outcome.failed()) {
                showAsyncError(outcome, true);
                return;
            }
            if (!*found) {
                // Gone since it was listed: the form makes it anew.
                objectNotFound(QStringLiteral("Materialized view"), ObjectName);
                PanelLastRefresh->setVisible(false);
                m_loaded = formDef();
            }
        });
}

// Copies the definition into the widgets and makes it the base for comparison. Checking a box in
// code emits toggled but not clicked, so the enabling rules run while the handlers that clear an
// opposite box stay quiet. Each field set here should be read back by formDef in the same form, or
// an untouched view would look changed.
void TFrmEditorMView::showDef(const MViewDef &def)
{
    m_loaded = def;
    EditLastRefreshDate->setText(def.lastRefresh);
    EditLastRefreshErrors->setText(def.lastRefreshErrors);
    CBBuildDeferred->setChecked(def.buildDeferred);
    CBOnPrebuildTable->setChecked(def.onPrebuiltTable);
    CBWithReducedPrecision->setChecked(def.withReducedPrecision);
    CBForUpdate->setChecked(def.forUpdate);
    CBEnableQueryRewrite->setChecked(def.enableQueryRewrite);
    // An unknown mode gives index -1, which leaves the box without a choice, and formDef then
    // reads an empty mode.
    CBRefreshMode->setCurrentIndex(CBRefreshMode->findText(def.refreshMode));
    CBOnCommit->setChecked(def.onCommit);
    CBOnDemand->setChecked(def.onDemand);
    CBRefreshInfoWith->setChecked(def.refreshWith);
    (def.withRowid ? RBRowid : RBPrimaryKey)->setChecked(true);
    // The date box comes before the time box, because switching it off clears the time.
    CBStartWithDate->setChecked(def.startWith);
    CBStartWithTime->setChecked(def.startTime);
    // Without a start date the pickers keep what they show, which is today's date unless it was
    // changed.
    if (def.startWith) {
        DateTimePickerStartWith->setDate(def.startDate);
        DateTimePickerStartWithTime->setTime(def.startTimeOfDay);
    }
    MemoRefreshInfoNext->setPlainText(def.nextText);
    CBRefreshInfoNext->setChecked(def.next);
    SMQuery->setText(def.query);
    CBParallel->setChecked(def.parallel);
    CBParallelDegree->setCurrentText(def.degree);
    CBParallelInstances->setCurrentText(def.instances);
    CBCompress->setEnabled(def.compressEnabled);
    CBCompress->setChecked(def.compress);
    // This box is not editable, so an empty text would match no entry and leave the old choice
    // standing; the space entry is selected instead.
    CBCompressList->setCurrentText(def.compressFor.isEmpty() ? QStringLiteral(" ") : def.compressFor);
    CBCache->setChecked(def.cache);
    CBLogging->setChecked(def.logging);
    CBEnableRowMovement->setChecked(def.rowMovement);
    CBPercentFree->setCurrentText(def.pctFree);
    CBPercentUsed->setCurrentText(def.pctUsed);
    CBInitialTrans->setCurrentText(def.iniTrans);
    CBMaxTrans->setCurrentText(def.maxTrans);
    CBAttributesTablespace->setCurrentText(def.tablespace);
    EMViewComment->setText(def.comment);
    // Called once more at the end because enabling or disabling Compress emits no toggled signal.
    // If a reload changes only that, no handler would update the compress list.
    applyRules();
}

// Starts from a copy of m_loaded, so what the form cannot edit, such as the last refresh date,
// carries over and shows no difference. It is not a pure read: it also posts the row being edited
// in the grid.
MViewDef TFrmEditorMView::formDef()
{
    MViewDef def = m_loaded;
    def.owner = AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText().trimmed());
    def.name = AnsiUpperCaseForObjNameIgnoreCase(ETableName->text().trimmed());
    def.buildDeferred = CBBuildDeferred->isChecked();
    def.onPrebuiltTable = CBOnPrebuildTable->isChecked();
    def.withReducedPrecision = CBWithReducedPrecision->isChecked();
    def.enableQueryRewrite = CBEnableQueryRewrite->isChecked();
    def.forUpdate = CBForUpdate->isChecked();
    def.parallel = CBParallel->isChecked();
    def.degree = CBParallelDegree->currentText();
    def.instances = CBParallelInstances->currentText();
    def.compressEnabled = CBCompress->isEnabled();
    def.compress = CBCompress->isChecked();
    // Undoes the space entry: " " becomes "", the value showDef started from.
    def.compressFor = CBCompressList->currentText().trimmed();
    def.cache = CBCache->isChecked();
    def.logging = CBLogging->isChecked();
    def.rowMovement = CBEnableRowMovement->isChecked();
    def.usingIndex = CBUsingIndex->isChecked();
    def.refreshMode = CBRefreshMode->currentText();
    def.onCommit = CBOnCommit->isChecked();
    def.onDemand = CBOnDemand->isChecked();
    def.refreshWith = CBRefreshInfoWith->isChecked();
    def.withRowid = RBRowid->isChecked();
    def.usingTrustedConstraints = CBUsingTrustedConstraints->isChecked();
    def.startWith = CBStartWithDate->isChecked() && CBStartWithDate->isEnabled();
    def.startDate = DateTimePickerStartWith->date();
    def.startTime = CBStartWithTime->isChecked();
    def.startTimeOfDay = DateTimePickerStartWithTime->time();
    def.next = CBRefreshInfoNext->isChecked() && CBRefreshInfoNext->isEnabled();
    def.nextText = MemoRefreshInfoNext->toPlainText();
    def.physicalAttributes = CBIncludePhysicalAttributesToScript->isChecked();
    def.pctFree = CBPercentFree->currentText();
    def.pctUsed = CBPercentUsed->currentText();
    def.iniTrans = CBInitialTrans->currentText();
    def.maxTrans = CBMaxTrans->currentText();
    def.tablespace = CBAttributesTablespace->currentText();
    def.query = SMQuery->text();
    def.comment = EMViewComment->text();
    // Posting comes before reading, or an index row still being edited would be missing from the
    // result.
    m_tables.postAll();
    const TableDef loaded = indexLists(m_loaded);
    // Begins as a copy of the loaded lists, and readInto brings in what the grid now holds. Both
    // arguments are built from m_loaded, so a changed owner or name in the boxes does not enter
    // into this comparison.
    TableDef edited = loaded;
    m_tables.readInto(loaded, edited);
    def.indexes = edited.indexes;
    return def;
}

void TFrmEditorMView::showEvent(QShowEvent *event)
{
    // The base class goes first, so that its own handling of the event cannot take the focus away
    // from the name box afterwards.
    TFrmTemplateObjectEditor::showEvent(event);
    // A new one is named first.
    if (bNewObject)
        ETableName->setFocus();
}

// Posts pending grid edits and takes the typed owner and name over into the object's own fields.
// InitFullObjectName takes no arguments, so it has to follow them; the data page builds its query
// from the full name.
void TFrmEditorMView::DisableFormControls()
{
    m_tables.postAll();
    ObjectOwner = GetEngNameIgnoreCase(CBOwner->currentText().trimmed());
    ObjectName = GetEngNameIgnoreCase(ETableName->text().trimmed());
    InitFullObjectName();
}

// Stops at a change that cannot be scripted. An empty problem text means there is none, and a new
// view is not checked because it has no stored definition to differ from.
void TFrmEditorMView::CheckBeforeGenerateSQL()
{
    if (bNewObject)
        return;
    if (const QString problem = MViewChangeProblem(m_loaded, formDef()); !problem.isEmpty())
        ShowError(problem);
}

// Decides by building the change script: the form counts as changed when that script is not blank.
// As a side effect the script replaces the text of SMSQLWin, even when it is blank, and
// GenerateSQL relies on this. A new view answers false before any of that.
bool TFrmEditorMView::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (bNewObject)
        return false;
    // Read once, so the check and the script below judge the same state of the form.
    const MViewDef edited = formDef();
    // A change no statement can make (a new query, say) is still a change: closing asks about it.
    if (const QString problem = MViewChangeProblem(m_loaded, edited); !problem.isEmpty())
        throw Error(problem);
    const QString script = RenderDdl(MViewChangeScript(m_loaded, edited, m_context), m_context);
    SMSQLWin->setText(script);
    return !script.trimmed().isEmpty();
}

// Three outcomes: an existing view with changes gets its change script, an existing one without
// changes gets its full CREATE, and a new one gets a CREATE without a column list.
void TFrmEditorMView::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    // Returns with nothing more to do, because IsChangedForm has already put the change script
    // into the window. A change that cannot be scripted leaves here as an exception.
    if (!bNewObject && IsChangedForm())
        return;
    // The condition is the whole "new or not wanted" part, since || binds tighter than ?:. For an
    // existing view with the column list wanted both halves are false, and m_viewFields is used.
    const QString columns = bNewObject || !ViewFieldsWanted() ? QString() : m_viewFields;
    SMSQLWin->setText(RenderDdl(CreateMVScript(formDef(), columns, m_context), m_context));
}

// Has the server parse and describe the query without running it, so no rows are fetched. An
// Oracle error is shown with its position in the editor; exceptions of other kinds pass on to the
// caller.
void TFrmEditorMView::ValidateQuery()
{
    const QString query = QueryForCreate(SMQuery->text());
    if (query.trimmed().isEmpty()) {
        ShowErrorMsg(QStringLiteral("Query is empty."));
        return;
    }
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowErrorMsg(QStringLiteral("Not logged on"));
        return;
    }
    // Clears the mark of an earlier run before the new one starts, so a corrected query does not
    // stay marked.
    SMQuery->clearRangeStyle(kQueryErrorStyle);
    try {
        RunWithBreak(editorSession(), windowTitle(), QStringLiteral("Validating the query..."), [session = &editorSession(), query] {
            OracleQuery parse(session);
            parse.setSql(query);
            parse.setDescribeOnly(true);
            parse.open();
            parse.close();
        });
    } catch (const OracleError &error) {
        // A break by the user says nothing about the query, so no position is marked and the
        // message comes without the query error heading.
        if (error.isCancelled()) {
            ShowErrorMsg(error.message());
            return;
        }
        // A negative offset means the error has no position. Otherwise a single character is
        // marked: an offset of 14 styles the range 14 to 15, and the caret goes to 14.
        if (error.offset() >= 0) {
            SMQuery->applyRangeStyle(kQueryErrorStyle, error.offset(), error.offset() + 1);
            SMQuery->setCaretOffset(error.offset());
        }
        ShowErrorMsg(QStringLiteral("Error in query:\r\n\r\n") + error.message());
        return;
    }
    // Reached only when nothing was thrown, since both paths through the handler return.
    ShowInfoMsg(QStringLiteral("Query parsed OK."));
}

// Tells the two button columns apart by their field index in MT_Indexes; a click in any other
// column does nothing.
void TFrmEditorMView::indexCellButton(const QModelIndex &index)
{
    const MemTable &table = m_tables.MT_Indexes;
    if (index.column() == table.fieldByName(QStringLiteral("StorageInfo")).index())
        m_indexTools->editStorage(PostedRecordOfRow(*DBGridIndexes, m_tables.MT_Indexes, index.row()),
                                  TablespaceNamesOf(m_tablespaceRows), TablespaceDefaultsOf(m_tablespaceRows));
    else if (index.column() == table.fieldByName(QStringLiteral("COLUMNS")).index())
        pickIndexColumns(index);
}

// Lets the user choose the columns of one index from those of the view. The record number is fixed
// at the start, so the choice goes back to the row whose button was clicked; a negative number
// means there is no such record.
void TFrmEditorMView::pickIndexColumns(const QModelIndex &index)
{
    MemTable &table = m_tables.MT_Indexes;
    const int record = PostedRecordOfRow(*DBGridIndexes, table, index.row());
    if (record < 0)
        return;
    table.checkBrowseMode();
    // The column list is read at the first use and then kept in MT_Columns. The flag is set only
    // after the list is shown there, so a read that throws is tried again at the next click.
    if (!m_columnsRead) {
        TableSource source;
        source.session = &editorSession();
        source.owner = GetEngNameIgnoreCase(CBOwner->currentText().trimmed());
        source.name = GetEngNameIgnoreCase(ETableName->text().trimmed());
        source.dbLink = ObjectDBLink;
        TableDef columns;
        // The lambda fills columns by reference, so the call has to finish before these locals go
        // out of scope.
        RunWithBreak(editorSession(), windowTitle(), QStringLiteral("Reading the columns..."),
                     [&columns, &source, context = m_context] { columns.columns = LoadTableColumns(source, context); });
        m_tables.show(columns, TableEditorTables::Part::Columns);
        m_columnsRead = true;
    }
    // Record numbers count from 1 here while record counts from 0, so record 0 becomes number 1.
    table.setRecNo(record + 1);
    QString chosen = table.valueAt(record, index.column()).toString();
    // The dialog receives the present columns in chosen and changes that string; when it returns
    // false the row is left as it was.
    if (!ShowFrmSelectColumns(m_tables.MT_Columns, chosen, scIndexes, this))
        return;
    table.edit();
    // An empty choice is stored as a null value and not as an empty string.
    table.setValue(index.column(), chosen.isEmpty() ? QVariant() : QVariant(chosen));
    table.post();
}

// Takes the selected rows out of the memory table. formDef then returns a list without them, and
// the comparison with m_loaded is what shows them as removed.
void TFrmEditorMView::dropIndexes()
{
    DeleteSelectedRecords(*DBGridIndexes, m_tables.MT_Indexes);
}

void TFrmEditorMView::openNameMenu()
{
    QMenu menu;
    menu.addAction(QStringLiteral("Open Table"), this, &TFrmEditorMView::openTable);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Drop"), this, &TFrmEditorMView::dropMView);
    menu.exec(QCursor::pos());
}

// Opens the table that has the same owner and name as the view, taken from the boxes and stripped
// of quotes.
void TFrmEditorMView::openTable()
{
    ObjectOps::get().OpenObjectEditor(wjTable, DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText().trimmed())),
                                      DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(ETableName->text().trimmed())), {}, false,
                                      false, {});
}

void TFrmEditorMView::dropMView()
{
    const ResolvedObject view{wjMaterialized_View, DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(CBOwner->currentText().trimmed())),
                              DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(ETableName->text().trimmed())), {}, {}};
    // The permission check comes second, so it runs only after the user has said yes; a no at
    // either point leaves the view alone.
    if (!UserQ(QStringLiteral("Drop table ") + GetFullVariantObjName(view.owner, view.name) + u'?') || !CheckDropObjPermission())
        return;
    // The browser's list is refreshed only when the drop reports success.
    if (ObjectMenuOps::get().DropObject(view, false))
        ObjectBrowser::get().RefreshObjectType(wjMaterialized_View);
}
