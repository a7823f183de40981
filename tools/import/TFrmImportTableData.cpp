/*
 * Drives an import of a text, DBF or Access file into an Oracle table from one window. Choosing a
 * source fills a data set and MT_Fields, whose rows map source fields to destination columns;
 * choosing a destination table reads its columns and maps them. From these and the option controls
 * the window builds the scripts and either shows them or hands them to an ImportRunner on a
 * worker. Access reads and import runs share setRunning, which locks the controls, and BreakSQL,
 * which stops them. A non-null m_accessRead or m_runner marks work in progress.
 */
#include "tools/import/TFrmImportTableData.h"

#include "core/controls/GridHelpers.h"
#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectServices.h"
#include "core/sqltext/DdlText.h"
#include "platform/data/DataError.h"
#include "platform/dbf/DbfTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "core/services/TextEncodingServices.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/mdichild/SessionBusy.h"
#include "platform/tasks/AsyncTask.h"
#include "tools/import/AccessTables.h"
#include "tools/import/ImportDictionary.h"
#include "tools/import/ImportFieldMapping.h"
#include "tools/import/ImportRunner.h"
#include "tools/import/ImportSource.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Kept in upper case because GetTableOwner compares it with the upper-cased text of the owner
// list. With a lower-case letter here the match would fail, and the text itself would be taken for
// an owner.
const QString importCurrentUser = QStringLiteral("<CURRENT USER>");
constexpr int importFitWidth = 450;
constexpr int importGridHeight = 220;
// Positions in DBGridFileFields, used for its edit button, its length column and its pick list, so
// they must follow the order of the grid's columns.
const int functionColumn = 3;
const int lengthColumn = 2;
const int destinationColumn = 1;

QLabel *panelTitle(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Mid);
    return title;
}

// Adding the content to the layout also moves it under the new panel, whatever parent it was made
// with. createFileDataPanel relies on this to take the table list out of the splitter.
QWidget *titledPanel(const QString &title, QWidget *content, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(panelTitle(title, panel));
    layout->addWidget(content);
    return panel;
}

QComboBox *fixedList(const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    return box;
}

// The values go in by position, so they must follow the order in which the constructor adds the
// popup fields: name, type, comment.
void appendPopupRow(MemTable &popup, const QString &name, const QString &type, const QString &comment)
{
    popup.append();
    popup.setValue(0, name);
    popup.setValue(1, type);
    popup.setValue(2, comment);
    popup.post();
}

// The list position is the enum value: "None", "Disable" and "Enable" from createSwitchGroup give
// 0, 1 and 2. Reordering the items would change what the scripts do without a compile error.
ImportSwitch switchOf(const QComboBox *box)
{
    return ImportSwitch(box->currentIndex());
}

} // namespace

TFrmImportTableData::TFrmImportTableData()
    : TFrmMDIChild(QStringLiteral("Import Text Data"), cftImmediately)
    , m_run(new QFutureWatcher<ImportRunResult>(this))
{
    setObjectName(QStringLiteral("FrmImportTableData"));
    sWindowCaptionFull = QStringLiteral("Import Text Data");
    // The field tables are defined before the panels are made, because a grid is attached to
    // MT_Fields while its panel is being built.
    defineImportFields(MT_Fields);
    MT_Fields.fieldByName(QStringLiteral("FieldNameSource")).setDisplayLabel(QStringLiteral("Field Name|Source"));
    MT_Fields.fieldByName(QStringLiteral("FieldNameDestination")).setDisplayLabel(QStringLiteral("Field Name|Destination"));
    MT_PopupData.addField({QStringLiteral("Name"), FieldKind::String, 200});
    MT_PopupData.addField({QStringLiteral("Type"), FieldKind::String, 200});
    MT_PopupData.addField({QStringLiteral("Comment"), FieldKind::String, 4000});
    MT_PopupData.open();

    ToolBarImportTableData = new QToolBar(this);
    ToolBarImportTableData->setObjectName(QStringLiteral("ToolBarImportTableData"));
    ToolBarImportTableData->addAction(QStringLiteral("Open"), this, &TFrmImportTableData::ESelectedFileEditButtons0Click);
    for (const char *caption : {"New", "Open definition", "Save definition"})
        ToolBarImportTableData->addAction(QString::fromLatin1(caption));
    ToolBarImportTableData->hide();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    // The braces are evaluated from left to right, so this is the order of creation as well as the
    // order from top to bottom. setRunning walks the same list to lock the window.
    m_panels = {createSourcePanel(),   createFileDataPanel(), createTextPanel(),
                createSettingsPanel(), createPreviewPanel(),  createDestinationPanel()};
    for (QWidget *panel : std::as_const(m_panels))
        column->addWidget(panel);
    column->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBarImportTableData);
    layout->addWidget(scroll, 1);

    // Connected once the panels have their starting values, so that filling the lists and choosing
    // the defaults does not start a parse.
    connectTextOptions();
    connect(m_run, &QFutureWatcher<ImportRunResult>::finished, this, &TFrmImportTableData::runFinished);
    UpdateUsersListCB();
    // Leaves only the panel for choosing the file on show; the others appear once a source is
    // chosen.
    CloseAllSources();
}

namespace {

// An import whose window closed mid-run: broken, it ends on its own, keeping what it reads and
// writes, the window's own session and the mark that the session is busy until it has.
class LeftImport : public QObject
{
public:
    LeftImport(const QFuture<ImportRunResult> &run, std::shared_ptr<OracleSession> session,
               std::unique_ptr<ImportSource> source, std::unique_ptr<ImportInsert> insert,
               std::unique_ptr<ImportRunner> runner, std::unique_ptr<SessionRunScope> running)
        : m_session(std::move(session))
        , m_source(std::move(source))
        , m_insert(std::move(insert))
        , m_runner(std::move(runner))
        , m_running(std::move(running))
    {
        // Connected before the future is set, so the end of a run that finished in the meantime is
        // still reported. The object has no parent; this deletion is what releases the session
        // share and everything else it holds.
        connect(&m_watcher, &QFutureWatcherBase::finished, this, &QObject::deleteLater);
        m_watcher.setFuture(run);
    }

private:
    // Members are destroyed from the last to the first: the runner goes before the insert and the
    // source it works with, and the busy mark goes before the session. Keep this order when adding
    // a member.
    std::shared_ptr<OracleSession> m_session;
    std::unique_ptr<ImportSource> m_source;
    std::unique_ptr<ImportInsert> m_insert;
    std::unique_ptr<ImportRunner> m_runner;
    std::unique_ptr<SessionRunScope> m_running;
    QFutureWatcher<ImportRunResult> m_watcher;
};

} // namespace

TFrmImportTableData::~TFrmImportTableData()
{
    // The flag has to be raised before the wait below, since the reading worker checks it at each
    // progress report. The worker also writes into m_accessReading through a plain pointer, so
    // neither the table nor the flag may go away earlier.
    m_accessStop = true;
    m_accessRead.reset(); // waits for a read stopped
    if (m_runner)
        leaveRun();
}

// Hands a running import over to a LeftImport, so that the window can go without waiting for it.
// Moving m_runner leaves it null, which keeps the destructor from doing this again after
// closeEvent and makes runFinished ignore the end of the run.
void TFrmImportTableData::leaveRun()
{
    m_runner->breakRun();
    new LeftImport(m_run->future(), ownSessionShare(), std::move(m_runSource), std::move(m_runInsert),
                   std::move(m_runner), std::move(m_sessionRun));
    // The widgets are still there even when the destructor calls this, since child widgets are
    // deleted only later, by a base class destructor.
    setRunning(false);
}

QWidget *TFrmImportTableData::createSourcePanel()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    RBCSVTXT = new QRadioButton(QStringLiteral("CSV/TXT"), box);
    RBDBF = new QRadioButton(QStringLiteral("DBF"), box);
    RBMDB = new QRadioButton(QStringLiteral("MS Access *.mdb, *.accdb"), box);
    RBCSVTXT->setChecked(true);
    ESelectedFile = new QLineEdit(box);
    ESelectedFile->setObjectName(QStringLiteral("ESelectedFile"));
    ESelectedFile->setPlaceholderText(QStringLiteral("Select file ..."));
    // A typed or pasted name opens when Enter is pressed or the field is left.
    connect(ESelectedFile, &QLineEdit::editingFinished, this, [this] {
        // Enter and leaving the field both end the editing, so the same name can arrive twice;
        // comparing it with m_sourceFile opens the file once. The name is remembered even when
        // opening fails, so leaving the field does not repeat the error, while the button can open
        // the same name again.
        const QString typed = ESelectedFile->text().trimmed();
        if (!typed.isEmpty() && typed != m_sourceFile)
            ChangeSourceFileName(typed);
    });
    auto *choose = new QToolButton(box);
    choose->setObjectName(QStringLiteral("ESelectedFileButton"));
    choose->setText(QStringLiteral("..."));
    connect(choose, &QToolButton::clicked, this, &TFrmImportTableData::ESelectedFileEditButtons0Click);
    for (QWidget *widget : {static_cast<QWidget *>(RBCSVTXT), static_cast<QWidget *>(RBDBF),
                            static_cast<QWidget *>(RBMDB)})
        row->addWidget(widget);
    row->addWidget(ESelectedFile, 1);
    row->addWidget(choose);
    return titledPanel(QStringLiteral("  Select Source File"), box, this);
}

QWidget *TFrmImportTableData::createFileDataPanel()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    LBTables = new QListWidget(splitter);
    LBTables->setObjectName(QStringLiteral("LBTables"));
    PanelTables = titledPanel(QStringLiteral("  Tables"), LBTables, splitter);
    DBGridData = new DataGrid(splitter);
    DBGridData->setObjectName(QStringLiteral("DBGridData"));
    DBGridData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // These two calls fix the order whatever was added to the splitter before: tables at position
    // 0, data at position 1, which is the part that stretches.
    splitter->addWidget(PanelTables);
    splitter->addWidget(DBGridData);
    splitter->setStretchFactor(1, 1);
    splitter->setMinimumHeight(importGridHeight);
    // Row changes by keyboard arrive here as well as clicks, so LBTablesClick itself sorts out
    // those that need no read.
    connect(LBTables, &QListWidget::currentRowChanged, this, &TFrmImportTableData::LBTablesClick);
    PanelGridFileData = titledPanel(QStringLiteral("  File Data"), splitter, this);
    return PanelGridFileData;
}

QWidget *TFrmImportTableData::createTextPanel()
{
    SynMemo1 = new QPlainTextEdit(this);
    SynMemo1->setObjectName(QStringLiteral("SynMemo1"));
    SynMemo1->setReadOnly(true);
    SynMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    SynMemo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SynMemo1->setMinimumHeight(importGridHeight);
    PanelTextFileData = titledPanel(QStringLiteral("  Text File Data"), SynMemo1, this);
    return PanelTextFileData;
}

QWidget *TFrmImportTableData::createSettingsPanel()
{
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);

    PanelTXTSettingsControls = new QWidget(body);
    auto *controls = new QGridLayout(PanelTXTSettingsControls);
    controls->setContentsMargins(0, 0, 0, 0);
    RBDelimiter = new QRadioButton(QStringLiteral("Delimiter"), PanelTXTSettingsControls);
    RBFixedWidth = new QRadioButton(QStringLiteral("Fixed width"), PanelTXTSettingsControls);
    RBDelimiter->setChecked(true);
    // The order matters: guessTextSettings returns positions in this list and in the quote list,
    // and delimiterOfChoice is given the position too. Both lists are editable, so a text that is
    // not among the items has to be expected as well.
    CBDelimiter = fixedList({QStringLiteral("Tab"), QStringLiteral("Semicolon (;)"), QStringLiteral("Comma (,)"),
                             QStringLiteral("Space")},
                            PanelTXTSettingsControls);
    CBDelimiter->setEditable(true);
    CBDelimiter->setCurrentIndex(1);
    CBQuote = fixedList({QStringLiteral("None"), QStringLiteral("\""), QStringLiteral("'")}, PanelTXTSettingsControls);
    CBQuote->setEditable(true);
    CBQuote->setCurrentIndex(1);
    CBComment = fixedList({QStringLiteral("#"), QStringLiteral("!"), QStringLiteral("rem")}, PanelTXTSettingsControls);
    CBComment->setEditable(true);
    // No item is preselected; the items are suggestions, and textOptions passes on the text as it
    // stands.
    CBComment->setCurrentIndex(-1);
    CBComment->setEditText({});
    // textOptions casts the position to TrimSpaces, so the items must keep the order of that enum.
    CBTrimSpaces = fixedList({QStringLiteral("No"), QStringLiteral("Right"), QStringLiteral("Left"), QStringLiteral("Both")},
                             PanelTXTSettingsControls);
    CBNameInHeader = new QCheckBox(QStringLiteral("Name in header"), PanelTXTSettingsControls);
    CBNameInHeader->setChecked(true);
    CBSkipEmptyLines = new QCheckBox(QStringLiteral("Skip empty lines"), PanelTXTSettingsControls);
    EStartImportLines = new QLineEdit(QStringLiteral("1"), PanelTXTSettingsControls);
    EEndImportLines = new QLineEdit(PanelTXTSettingsControls);
    for (QLineEdit *edit : {EStartImportLines, EEndImportLines}) {
        // The upper limit fits an int, so toInt in textOptions cannot overflow.
        edit->setValidator(new QIntValidator(0, 999999999, edit));
        edit->setMaximumWidth(90);
    }
    auto *lines = new QHBoxLayout;
    lines->addWidget(EStartImportLines);
    lines->addWidget(new QLabel(QStringLiteral(".."), PanelTXTSettingsControls));
    lines->addWidget(EEndImportLines);
    lines->addStretch(1);
    controls->addWidget(RBDelimiter, 0, 0);
    controls->addWidget(CBDelimiter, 0, 1);
    controls->addWidget(RBFixedWidth, 1, 0);
    controls->addWidget(new QLabel(QStringLiteral("Quote character"), PanelTXTSettingsControls), 0, 2);
    controls->addWidget(CBQuote, 0, 3);
    controls->addWidget(new QLabel(QStringLiteral("Comment line"), PanelTXTSettingsControls), 1, 2);
    controls->addWidget(CBComment, 1, 3);
    controls->addWidget(new QLabel(QStringLiteral("Trim spaces"), PanelTXTSettingsControls), 2, 2);
    controls->addWidget(CBTrimSpaces, 2, 3);
    controls->addWidget(CBNameInHeader, 0, 4);
    controls->addWidget(CBSkipEmptyLines, 1, 4);
    controls->addWidget(new QLabel(QStringLiteral("Import lines"), PanelTXTSettingsControls), 2, 0);
    controls->addLayout(lines, 2, 1);
    controls->setColumnStretch(5, 1);
    layout->addWidget(PanelTXTSettingsControls);

    auto *nullGroup = new QGroupBox(QStringLiteral("If the word NULL is found in a string field "), body);
    auto *nullRow = new QHBoxLayout(nullGroup);
    RBTreatItAsAnEmptyField = new QRadioButton(QStringLiteral("Treat it as an empty field"), nullGroup);
    RBTreatItAsTheWordNULL = new QRadioButton(QStringLiteral("Treat it as the word NULL"), nullGroup);
    RBTreatItAsAnEmptyField->setChecked(true);
    nullRow->addWidget(RBTreatItAsAnEmptyField);
    nullRow->addWidget(RBTreatItAsTheWordNULL);
    nullRow->addStretch(1);
    auto *tooLarge = new QGroupBox(QStringLiteral("If data is too large for a string field"), body);
    auto *tooLargeRow = new QHBoxLayout(tooLarge);
    tooLargeRow->addWidget(new QRadioButton(QStringLiteral("Prompt/Abort"), tooLarge));
    tooLargeRow->addWidget(new QRadioButton(QStringLiteral("Trim"), tooLarge));
    tooLarge->hide();
    auto *groups = new QHBoxLayout;
    groups->addWidget(nullGroup);
    groups->addWidget(tooLarge);
    groups->addStretch(1);
    layout->addLayout(groups);

    auto *filterRow = new QHBoxLayout;
    EFilter = new QLineEdit(body);
    EFilter->setObjectName(QStringLiteral("EFilter"));
    EFilter->setPlaceholderText(QStringLiteral("Example: NAME LIKE 'A%' AND (SALARY > 1000 OR COMM IS NULL)"));
    bApply = new QPushButton(QStringLiteral("Apply"), body);
    // The filter takes effect through this button and not while it is being typed, when the
    // expression would often be incomplete.
    connect(bApply, &QPushButton::clicked, this, &TFrmImportTableData::bApplyClick);
    filterRow->addWidget(new QLabel(QStringLiteral("Filter"), body));
    filterRow->addWidget(EFilter, 1);
    filterRow->addWidget(bApply);
    layout->addLayout(filterRow);

    auto *tools = new QToolBar(body);
    tools->setObjectName(QStringLiteral("ToolBarFields"));
    tools->addAction(QStringLiteral("Refresh"), this, &TFrmImportTableData::tbRefreshClick);
    tools->addAction(QStringLiteral("Add Field"), this, &TFrmImportTableData::tbAddFieldClick);
    tools->addAction(QStringLiteral("Del Field"), this, &TFrmImportTableData::tbDelFieldClick);
    tools->addAction(QStringLiteral("Apply Field"), this, &TFrmImportTableData::tbApplyFieldClick);
    layout->addWidget(tools);
    DBGridFileFields = new DataGrid(body);
    DBGridFileFields->setObjectName(QStringLiteral("DBGridFileFields"));
    DBGridFileFields->setDataSet(&MT_Fields);
    DBGridFileFields->setEditButton(functionColumn, true);
    DBGridFileFields->setMinimumHeight(importGridHeight);
    connect(DBGridFileFields, &DataGrid::editButtonClicked, this, [this](const QModelIndex &index) {
        if (index.column() != functionColumn)
            return;
        // Grid rows count from 0 and records from 1, so a click in row 4 selects record 5. This
        // must come before the handler, which works on the current record.
        MT_Fields.setRecNo(index.row() + 1);
        DBGridFileFieldsColumns3EditButtonClick();
    });
    // The lengths in the field grid are the widths of a fixed-width parse, so leaving that column
    // parses again. The lambda keeps the last column between calls: a move from 2 to 3 parses, one
    // from 1 to 3 does not.
    connect(DBGridFileFields, &DataGrid::currentColumnChanged, this, [this, previous = -1](int column) mutable {
        if (previous == lengthColumn && column != lengthColumn && RBFixedWidth->isChecked())
            DoChangeParseTextData();
        previous = column;
    });
    layout->addWidget(DBGridFileFields);
    PanelTXTSettings = titledPanel(QStringLiteral("  Settings"), body, this);
    return PanelTXTSettings;
}

QWidget *TFrmImportTableData::createPreviewPanel()
{
    DBGridParams = new DataGrid(this);
    DBGridParams->setObjectName(QStringLiteral("DBGridParams"));
    // MT_Temp is also what sourceDataSet returns for a text file, so the rows shown here are the
    // very rows an import reads.
    DBGridParams->setDataSet(&MT_Temp);
    DBGridParams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridParams->setMinimumHeight(importGridHeight);
    PanelResultPreview = titledPanel(QStringLiteral("  Result Preview"), DBGridParams, this);
    return PanelResultPreview;
}

QLineEdit *TFrmImportTableData::createScriptFileEdit()
{
    // Made with the window as parent; createSwitchGroup then moves it into its group. The field
    // holds just the path, and the file is not opened here.
    auto *edit = new QLineEdit(this);
    edit->setPlaceholderText(QStringLiteral("Select file ..."));
    QAction *choose = edit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(choose, &QAction::triggered, this, [this, edit] {
        const QString name = QFileDialog::getOpenFileName(this, {}, edit->text());
        if (!name.isEmpty())
            edit->setText(name);
    });
    return edit;
}

// The pointers come in by reference, so one method fills both the initializing and the finalizing
// members. The rows are checks 0, constraints 1, triggers 2 and script 3; createDestinationPanel
// counts on this when it inserts a row.
QGroupBox *TFrmImportTableData::createSwitchGroup(const QString &title, QComboBox *&checks, QComboBox *&constraints,
                                                  QComboBox *&triggers, QLineEdit *&script)
{
    auto *group = new QGroupBox(title, this);
    auto *form = new QFormLayout(group);
    const QStringList actions{QStringLiteral("None"), QStringLiteral("Disable"), QStringLiteral("Enable")};
    checks = fixedList(actions, group);
    constraints = fixedList(actions, group);
    triggers = fixedList(actions, group);
    form->addRow(QStringLiteral("Checks"), checks);
    form->addRow(QStringLiteral("Constraints"), constraints);
    form->addRow(QStringLiteral("Triggers"), triggers);
    script = createScriptFileEdit();
    script->setParent(group);
    form->addRow(QStringLiteral("Script"), script);
    return group;
}

QWidget *TFrmImportTableData::createDestinationPanel()
{
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tableRow = new QHBoxLayout;
    CBUsersList = new QComboBox(body);
    CBUsersList->setObjectName(QStringLiteral("CBUsersList"));
    CBUsersList->setEditable(true);
    CBObjectName = new QComboBox(body);
    CBObjectName->setObjectName(QStringLiteral("CBObjectName"));
    CBObjectName->setEditable(true);
    CBObjectName->setMinimumWidth(250);
    // Focus on an editable combo box goes to its line edit, so both are watched. eventFilter loads
    // the table list at that moment, not when the window opens.
    CBObjectName->installEventFilter(this);
    CBObjectName->lineEdit()->installEventFilter(this);
    // The mapping follows the table chosen, typed or picked, without a Refresh.
    connect(CBObjectName, &QComboBox::activated, this, &TFrmImportTableData::destinationTableChosen);
    connect(CBObjectName->lineEdit(), &QLineEdit::editingFinished, this, &TFrmImportTableData::destinationTableChosen);
    connect(CBUsersList, &QComboBox::activated, this, &TFrmImportTableData::destinationTableChosen);
    tableRow->addWidget(new QLabel(QStringLiteral("Owner"), body));
    tableRow->addWidget(CBUsersList);
    tableRow->addWidget(new QLabel(QStringLiteral("Table"), body));
    tableRow->addWidget(CBObjectName);
    for (const auto &[caption, slot] :
         {std::pair{"Create", &TFrmImportTableData::btnCreateTableClick}, std::pair{"Open", &TFrmImportTableData::btnOpenTableClick},
          std::pair{"Query", &TFrmImportTableData::btnQueryTableClick}}) {
        auto *button = new QPushButton(QString::fromLatin1(caption), body);
        connect(button, &QPushButton::clicked, this, slot);
        tableRow->addWidget(button);
        m_runLocked << button;
    }
    tableRow->addStretch(1);
    layout->addLayout(tableRow);

    auto *groups = new QHBoxLayout;
    QGroupBox *init = createSwitchGroup(QStringLiteral("Initializing"), CBInitChecks, CBInitConstraints, CBInitTriggers,
                                        EInitializingScript);
    // scriptOptions casts the position to ImportRecords, so the items must keep the order of that
    // enum. Inserting at 3 puts the row between the triggers and the script.
    CBInitRecords = fixedList({QStringLiteral("None"), QStringLiteral("Delete"), QStringLiteral("Truncate")}, init);
    static_cast<QFormLayout *>(init->layout())->insertRow(3, QStringLiteral("Records"), CBInitRecords);
    QGroupBox *fin = createSwitchGroup(QStringLiteral("Finalizing"), CBFinChecks, CBFinConstraints, CBFinTriggers,
                                       EFinalizingScript);
    SECommitEveryRecords = new QSpinBox(fin);
    SECommitEveryRecords->setRange(1, 999999999);
    SECommitEveryRecords->setSingleStep(10000);
    SECommitEveryRecords->setValue(10000);
    SECommitEveryRecords->setSuffix(QStringLiteral(" records"));
    CBCommitOnlyOnCompletion = new QCheckBox(QStringLiteral("Commit only on completion"), fin);
    static_cast<QFormLayout *>(fin->layout())->addRow(QStringLiteral("Commit every"), SECommitEveryRecords);
    static_cast<QFormLayout *>(fin->layout())->addRow(CBCommitOnlyOnCompletion);

    auto *array = new QGroupBox(QStringLiteral("Use Array DML"), body);
    auto *arrayForm = new QFormLayout(array);
    CBUseArrayDML = new QCheckBox(QStringLiteral("Use Array DML"), array);
    CBUseArrayDML->setChecked(true);
    SEDMLArraySize = new QSpinBox(array);
    SEDMLArraySize->setRange(1, 9999999);
    SEDMLArraySize->setSingleStep(100);
    SEDMLArraySize->setValue(5000);
    connect(CBUseArrayDML, &QCheckBox::toggled, SEDMLArraySize, &QSpinBox::setEnabled);
    arrayForm->addRow(CBUseArrayDML);
    arrayForm->addRow(QStringLiteral("Array Size"), SEDMLArraySize);
    CBBreakOnFirstError = new QCheckBox(QStringLiteral("Break on first error"), array);
    CBBreakOnFirstError->setChecked(true);
    arrayForm->addRow(CBBreakOnFirstError);
    auto *importMode = new QGroupBox(QStringLiteral("Import Mode"), body);
    auto *modeRow = new QVBoxLayout(importMode);
    for (const char *mode : {"Insert", "Update", "Merge", "Delete"})
        modeRow->addWidget(new QRadioButton(QString::fromLatin1(mode), importMode));
    importMode->hide();

    auto *run = new QVBoxLayout;
    btnExecute = new QPushButton(QStringLiteral("Execute"), body);
    btnShowSQL = new QPushButton(QStringLiteral("Show SQL"), body);
    btnBreak = new QPushButton(QStringLiteral("Break"), body);
    btnBreak->setEnabled(false);
    LabelRows = new QLabel(body);
    LabelRows->setObjectName(QStringLiteral("LabelRows"));
    connect(btnExecute, &QPushButton::clicked, this, &TFrmImportTableData::btnExecuteClick);
    connect(btnShowSQL, &QPushButton::clicked, this, &TFrmImportTableData::btnShowSQLClick);
    connect(btnBreak, &QPushButton::clicked, this, &TFrmImportTableData::BreakSQL);
    for (QWidget *widget : {static_cast<QWidget *>(btnExecute), static_cast<QWidget *>(btnShowSQL),
                            static_cast<QWidget *>(btnBreak), static_cast<QWidget *>(LabelRows)})
        run->addWidget(widget);
    run->addStretch(1);
    // PanelDestination stays enabled during a run, because a disabled parent would also disable
    // the Break button inside it. Its controls are therefore locked one by one through this list,
    // and the Break button and the row label stay out of it. A new control that affects a run
    // belongs here.
    m_runLocked << CBUsersList << CBObjectName << init << fin << array << btnExecute << btnShowSQL;
    groups->addWidget(init);
    groups->addWidget(fin);
    groups->addWidget(array);
    groups->addWidget(importMode);
    groups->addLayout(run);
    groups->addStretch(1);
    layout->addLayout(groups);
    PanelDestination = titledPanel(QStringLiteral("  Destination Table"), body, this);
    return PanelDestination;
}

void TFrmImportTableData::connectTextOptions()
{
    // The combo boxes use currentTextChanged to catch typed text as well, so they also react to
    // changes made by code. Check boxes and radio buttons use clicked, which setChecked does not
    // cause.
    const auto parse = [this] { DoChangeParseTextData(); };
    for (QComboBox *box : {CBDelimiter, CBQuote, CBComment, CBTrimSpaces})
        connect(box, &QComboBox::currentTextChanged, this, parse);
    for (QCheckBox *box : {CBNameInHeader, CBSkipEmptyLines})
        connect(box, &QCheckBox::clicked, this, parse);
    for (QLineEdit *edit : {EStartImportLines, EEndImportLines})
        connect(edit, &QLineEdit::editingFinished, this, parse);
    for (QRadioButton *button : {RBTreatItAsAnEmptyField, RBTreatItAsTheWordNULL})
        connect(button, &QRadioButton::clicked, this, parse);
    for (QRadioButton *button : {RBDelimiter, RBFixedWidth}) {
        connect(button, &QRadioButton::clicked, this, [this] {
            updateLengthColumn();
            CBDelimiter->setEnabled(RBDelimiter->isChecked());
            DoChangeParseTextData();
        });
    }
}

void TFrmImportTableData::BreakSQL()
{
    // Raised even when no Access read is going on; LBTablesClick lowers it again before each read.
    // The controls are not unlocked here: that is left to accessTableRead and runFinished, once
    // the work has really ended.
    m_accessStop = true;
    if (m_runner)
        m_runner->breakRun();
}

void TFrmImportTableData::closeEvent(QCloseEvent *event)
{
    if (m_runner) {
        if (!UserQ(QStringLiteral("The import is running. Break it?"))) {
            event->ignore();
            return;
        }
        // The window closes at once; the broken run ends on its own.
        leaveRun();
    }
    TFrmMDIChild::closeEvent(event);
}

// Panels.

void TFrmImportTableData::arrangePanels(bool fileData, bool tables, bool text, bool textControls, bool preview)
{
    // The settings and the destination go with any source on show, the delimiter controls with
    // text alone. FImpFileType must be set before this call, because updateLengthColumn reads it
    // at the end.
    SynMemo1->clear();
    PanelGridFileData->setVisible(fileData);
    PanelTables->setVisible(tables);
    PanelTextFileData->setVisible(text);
    PanelTXTSettings->setVisible(fileData || text);
    PanelTXTSettingsControls->setVisible(textControls);
    PanelResultPreview->setVisible(preview);
    PanelDestination->setVisible(fileData || text);
    updateLengthColumn();
}

void TFrmImportTableData::CloseAllSources()
{
    arrangePanels(false, false, false, false, false);
}

void TFrmImportTableData::ShowSourceForTXT()
{
    arrangePanels(false, false, true, true, true);
}

// ChangeSourceFileName calls this twice: first with m_dbf still null, so that the panels fit the
// file type even if the opening fails, and then again to attach the opened table.
void TFrmImportTableData::ShowSourceForDBF()
{
    arrangePanels(true, false, false, false, false);
    DBGridData->setDataSet(m_dbf.get());
}

// m_access is null here, as resetSources has just run, so the grid stays empty until
// accessTableRead attaches the table it was given.
void TFrmImportTableData::ShowSourceForMDB()
{
    arrangePanels(true, true, false, false, false);
    DBGridData->setDataSet(m_access.get());
}

// The lengths count only for a text file read by fixed widths, so the column is hidden otherwise.
// This has to be called after a change of the source type or of the reading mode.
void TFrmImportTableData::updateLengthColumn()
{
    DBGridFileFields->setFieldVisible(lengthColumn, FImpFileType == iftTxtCsv && RBFixedWidth->isChecked());
}

// Choosing the source.

void TFrmImportTableData::ESelectedFileEditButtons0Click()
{
    const QString filter = RBCSVTXT->isChecked() ? QStringLiteral("CSV/TXT (*.csv *.txt)")
                           : RBDBF->isChecked()  ? QStringLiteral("DBF (*.dbf)")
                                                 : QStringLiteral("MS Access (*.mdb *.accdb)");
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Select file"), {}, filter);
    if (!name.isEmpty())
        ChangeSourceFileName(name);
}

// Brings the window back to the state without a file. The grid lets go of its data set first,
// since it would otherwise point to a table destroyed in the next lines. The rows of MT_Fields
// must go too: the parsers append fields only while it is empty, so the old file's fields would
// stay.
void TFrmImportTableData::resetSources()
{
    DBGridData->setDataSet(nullptr);
    m_dbf.reset();
    m_mdb.reset();
    m_accessTable.clear();
    m_access.reset();
    // With m_mdb already null, any row change reported by clearing the list is ignored by
    // LBTablesClick.
    LBTables->clear();
    SynMemo1->clear();
    FileText.clear();
    // MT_Temp outlives the file, so its filter has to be removed explicitly; the DBF and Access
    // tables are destroyed together with theirs.
    MT_Temp.setFilter({});
    MT_Fields.emptyTable();
    FImpFileType = iftUnknown;
}

// Replaces AccessTables::openFile for files opened from now on; an empty function brings it back.
void TFrmImportTableData::setAccessOpener(std::function<std::shared_ptr<AccessTables>(const QString &fileName)> opener)
{
    m_accessOpener = std::move(opener);
}

void TFrmImportTableData::ChangeSourceFileName(const QString &fileName)
{
    // A read still under way would deliver its table into the window after the new file was
    // opened, so a new file is refused until accessTableRead has cleared m_accessRead. This relies
    // on ShowError not returning.
    if (m_accessRead)
        ShowError(QStringLiteral("An Access table is being read: wait for it, or break it."));
    ESelectedFile->setText(fileName);
    m_sourceFile = fileName;
    resetSources();
    if (RBCSVTXT->isChecked()) {
        FImpFileType = iftTxtCsv;
        ShowSourceForTXT();
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot open file \"") + fileName + QStringLiteral("\": ") + file.errorString());
        FileText = DecodeTextFileBytes(file.readAll());
        SynMemo1->setPlainText(FileText);
        // Handles pending events, so that the text can be painted before the guess and the parse,
        // which may take a while for a large file.
        QCoreApplication::processEvents();
        AnalyseCSSSetControls();
        DoChangeParseTextData();
    } else if (RBDBF->isChecked()) {
        FImpFileType = iftDbf;
        ShowSourceForDBF();
        try {
            m_dbf = std::make_unique<DbfTable>(fileName, TextEncoding::get().LegacyCodePage());
            m_dbf->open();
            // The record number is the table's own: neither shown nor imported.
            m_dbf->fieldByName(DbfTable::recordFieldName()).setInternal();
        } catch (const DataError &error) {
            // A table that failed to open is dropped, so sourceDataSet returns null for it. The
            // grid was attached while m_dbf was still null, so it keeps no pointer to the dropped
            // table.
            m_dbf.reset();
            throw Error(error.message());
        }
        ShowSourceForDBF();
        DoChangeParseDBFData();
    } else {
        FImpFileType = iftMdbAccdb;
        ShowSourceForMDB();
        try {
            // Only the table names are taken here; rows are read when a table is chosen. m_mdb is
            // shared because a read on the worker keeps its own share of it.
            m_mdb = m_accessOpener ? m_accessOpener(fileName) : AccessTables::openFile(fileName);
        } catch (const DataError &error) {
            throw Error(error.message());
        }
        LBTables->addItems(m_mdb->tableNames());
    }
}

void TFrmImportTableData::AnalyseCSSSetControls()
{
    // Without a guess the controls stay as the user left them.
    const std::optional<TextSettingsGuess> guess = guessTextSettings(FileText);
    if (!guess)
        return;
    // Both lists are silenced because each change would start a parse of its own; the caller
    // parses once afterwards, with all settings in place.
    const QSignalBlocker delimiter(CBDelimiter);
    const QSignalBlocker quote(CBQuote);
    CBDelimiter->setCurrentIndex(guess->delimiterItem);
    CBQuote->setCurrentIndex(guess->quoteItem);
    CBNameInHeader->setChecked(guess->nameInHeader);
}

TextImportOptions TFrmImportTableData::textOptions() const
{
    TextImportOptions options;
    options.fixedWidth = RBFixedWidth->isChecked();
    if (!options.fixedWidth) {
        // The position is looked up from the text, because an editable list can keep its old index
        // while something else is typed. "Semicolon (;)" gives 1, whereas a typed "|" gives -1 and
        // is told by its text. In fixed-width mode delimiter and quote keep their defaults.
        const int delimiterItem = CBDelimiter->findText(CBDelimiter->currentText());
        options.delimiter = delimiterOfChoice(delimiterItem, CBDelimiter->currentText());
        options.quote = quoteOfChoice(CBQuote->findText(CBQuote->currentText()), CBQuote->currentText());
    }
    options.comment = CBComment->currentText();
    options.trim = TrimSpaces(CBTrimSpaces->currentIndex());
    options.nameInHeader = CBNameInHeader->isChecked();
    options.skipEmptyLines = CBSkipEmptyLines->isChecked();
    options.startLine = EStartImportLines->text().isEmpty() ? 1 : EStartImportLines->text().toInt();
    if (!EEndImportLines->text().isEmpty())
        options.endLine = EEndImportLines->text().toInt();
    options.nullWordAsEmpty = RBTreatItAsAnEmptyField->isChecked();
    return options;
}

void TFrmImportTableData::DoChangeParseTextData()
{
    // The option signals can arrive whatever the source is, but only a text file is parsed from
    // them.
    if (FImpFileType != iftTxtCsv)
        return;
    // Paired with EndLoadingEx in finishTextParse, which is why that method is called on both ways
    // out.
    StartLoadingEx(*DBGridParams, QStringLiteral("Loading..."));
    // The grids are fitted also when the parse fails; not from a destructor, so that a failing fit
    // reports itself instead of ending the program.
    try {
        parseTextIntoPreview();
    } catch (...) {
        finishTextParse();
        throw;
    }
    finishTextParse();
}

void TFrmImportTableData::parseTextIntoPreview()
{
    // The columns may differ from those of the last parse, so the preview is closed and its fields
    // are removed. checkBrowseMode ends an edit still open in the field table, so that a length
    // just typed is among the widths read below.
    MT_Temp.close();
    MT_Temp.clearFields();
    MT_Fields.checkBrowseMode();
    TextImportOptions options;
    try {
        options = textOptions();
    } catch (const Error &error) {
        // ShowError must not return here, as the parse would otherwise go on with default options.
        ShowError(error.message());
    }
    const ParsedText parsed = parseTextData(FileText, options, fixedWidthsOf(MT_Fields), MT_Temp);
    if (parsed.columns.isEmpty())
        return;
    // Only an empty field table is filled, so mappings and functions entered by the user survive a
    // change of the parse options. The old rows also remain when the new parse yields other
    // columns; Refresh rebuilds them.
    if (MT_Fields.isEmpty())
        appendImportFields(MT_Fields, parsed.columns);
    DoChangeDestinationFields();
}

void TFrmImportTableData::finishTextParse()
{
    OptimizeAllColsWidthPlus(*DBGridParams, MT_Temp, importFitWidth);
    OptimizeAllColsWidthPlus(*DBGridFileFields, MT_Fields, importFitWidth);
    // After a failed parse the preview table may still be closed, and then there is no first row
    // to go to.
    if (MT_Temp.isActive())
        MT_Temp.first();
    MT_Fields.first();
    EndLoadingEx(*DBGridParams);
}

void TFrmImportTableData::DoChangeParseDBFData()
{
    const ControlsDisabled disabled(MT_Fields);
    // Taking the names through DataSetImportSource leaves out the record number, which
    // ChangeSourceFileName has marked as internal.
    if (MT_Fields.isEmpty())
        appendImportFields(MT_Fields, DataSetImportSource(*m_dbf).fieldNames());
    DoChangeDestinationFields();
    OptimizeAllColsWidthPlus(*DBGridData, *m_dbf, importFitWidth);
    MT_Fields.first();
}

void TFrmImportTableData::LBTablesClick()
{
    QListWidgetItem *item = LBTables->currentItem();
    // There is nothing to do without a table or for the one already shown. A second read may not
    // start beside a running one, since both would use m_accessReading and m_accessStop.
    if (!item || !m_mdb || item->text() == m_accessTable || m_accessRead)
        return;
    DBGridData->setDataSet(nullptr);
    m_accessTable.clear();
    m_access.reset();
    // The worker fills a table of its own, which becomes m_access only after success. Until then
    // sourceDataSet returns null, because m_accessTable is empty.
    m_accessReading = std::make_unique<MemTable>();
    // An earlier break may have left the flag up, which would end this read at its first progress
    // report.
    m_accessStop = false;
    setRunning(true);
    LabelRows->setText(QStringLiteral("Reading..."));
    const QString name = item->text();
    // The worker gets its own share of the opened file, a copy of the name and a guarded pointer
    // to the label. The target and the flag are plain pointers to what the window owns, which
    // works because the destructor waits for the read before its members go.
    const std::shared_ptr<AccessTables> tables = m_mdb;
    MemTable *target = m_accessReading.get();
    std::atomic_bool *stop = &m_accessStop;
    const QPointer<QLabel> label = LabelRows;
    m_accessRead = std::make_unique<AsyncTask>();
    m_accessRead->start(
        [tables, name, target, stop, label](AsyncTask &task) {
            // Progress goes through the task, as widgets may be touched from the GUI thread only.
            // Returning false asks the read to stop.
            tables->readTable(name, *target, [&task, stop, label](qint64 rows) {
                task.invoke([label, rows] {
                    if (label)
                        label->setText(QStringLiteral("%1 row(s) read").arg(rows));
                });
                return !stop->load();
            });
        },
        [this, name](const AsyncTask::Outcome &outcome) { accessTableRead(name, outcome.errorMessage); });
}

void TFrmImportTableData::accessTableRead(const QString &name, const QString &failure)
{
    // Deleting the task directly would destroy it while it is still calling this method. The
    // pointer is null from here on, so a new file or table is accepted again.
    m_accessRead.release()->deleteLater(); // this is its completion
    std::unique_ptr<MemTable> table = std::move(m_accessReading);
    setRunning(false);
    if (!failure.isEmpty()) {
        LabelRows->clear();
        // A failure that follows a break by the user needs no message. The table, perhaps partly
        // filled, is dropped on return.
        if (!m_accessStop)
            ShowErrorMsg(failure);
        return;
    }
    m_access = std::move(table);
    m_accessTable = name;
    LabelRows->setText(QStringLiteral("%1 row(s) read").arg(m_access->recordCount()));
    DBGridData->setDataSet(m_access.get());
    OptimizeAllColsWidthPlus(*DBGridData, *m_access, importFitWidth);
    // The new table may have other columns, so the field rows are rebuilt and not kept.
    tbRefreshClick();
}

DataSet *TFrmImportTableData::sourceDataSet()
{
    // Null means that there is nothing to read yet, as for an Access file without a table chosen.
    // A text file gives MT_Temp even while that is closed, so callers check isActive as well.
    switch (FImpFileType) {
    case iftTxtCsv: return &MT_Temp;
    case iftDbf: return m_dbf.get();
    case iftMdbAccdb: return m_accessTable.isEmpty() ? nullptr : m_access.get();
    default: return nullptr;
    }
}

std::unique_ptr<ImportSource> TFrmImportTableData::importSource()
{
    // The source returned refers to the data set without owning it, so the tables must not be
    // reset while it is in use; during a run setRunning disables the source panels. ShowError must
    // not return here, as dataSet is dereferenced at the end.
    if (FImpFileType == iftUnknown)
        ShowError(QStringLiteral("Unknown file type"));
    DataSet *dataSet = sourceDataSet();
    if (!dataSet || !dataSet->isActive())
        ShowError(QStringLiteral("Please choose the table to import from."));
    return std::make_unique<DataSetImportSource>(*dataSet);
}

void TFrmImportTableData::tbRefreshClick()
{
    if (FImpFileType == iftUnknown)
        ShowError(QStringLiteral("Unknown file type"));
    // Unlike a parse, this throws away the rows with their mappings, functions and lengths and
    // starts again from the source. With no open source the table is left empty.
    MT_Fields.emptyTable();
    if (DataSet *dataSet = sourceDataSet(); dataSet && dataSet->isActive())
        appendImportFields(MT_Fields, DataSetImportSource(*dataSet).fieldNames());
    DoChangeDestinationFields();
    MT_Fields.first();
}

void TFrmImportTableData::tbAddFieldClick()
{
    // An open edit is ended first. The new row is posted at once, so it exists before anything is
    // typed into it.
    MT_Fields.checkBrowseMode();
    MT_Fields.append();
    MT_Fields.post();
}

void TFrmImportTableData::tbDelFieldClick()
{
    // The record number is 0 when there is no current row to delete.
    if (MT_Fields.recNo() > 0)
        MT_Fields.deleteRecord();
}

void TFrmImportTableData::tbApplyFieldClick()
{
    // Ending the edit is all that applying means here; scripts and runs read MT_Fields when they
    // are made.
    MT_Fields.checkBrowseMode();
}

void TFrmImportTableData::bApplyClick()
{
    if (FImpFileType == iftUnknown)
        return;
    DataSet *dataSet = sourceDataSet();
    if (!dataSet || !dataSet->isActive()) {
        ShowErrorMsg(QStringLiteral("Please choose table before set filter."));
        return;
    }
    try {
        // The filter goes to the data set itself, so the grid and the import see the same rows,
        // and the temporary source can be dropped right after.
        DataSetImportSource(*dataSet).setFilter(EFilter->text());
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
    }
}

// Destination.

QString TFrmImportTableData::GetTableOwner() const
{
    // The entry for the current user is replaced by DM->User, provided DM is there. The result is
    // trimmed and upper-cased, the way Oracle stores unquoted names: " scott" gives "SCOTT".
    const QString text = CBUsersList->currentText();
    return (text.toUpper() == importCurrentUser && DM ? DM->User : text).trimmed().toUpper();
}

QString TFrmImportTableData::GetTableName() const
{
    return CBObjectName->currentText().trimmed().toUpper();
}

QString TFrmImportTableData::tableSqlName() const
{
    return GetFullVariantObjName(GetTableOwner(), GetTableName());
}

void TFrmImportTableData::UpdateUsersListCB()
{
    CBUsersList->clear();
    CBUsersList->addItem(importCurrentUser);
    // Without a connection the list offers the current user alone; other names can still be typed.
    if (DM && DM->OraSessionMain.isConnected() && DM_SPR)
        CBUsersList->addItems(DM_SPR->UsersList);
    CBUsersList->setCurrentIndex(0);
}

void TFrmImportTableData::CBObjectNameEnter()
{
    // The list is kept as long as the owner text stays the same, so the dictionary is not asked at
    // each focus. LastSelectedUser is set at the very end, which lets a failed query be tried
    // again.
    if (CBUsersList->currentText().compare(LastSelectedUser, Qt::CaseInsensitive) == 0)
        return;
    // Behind another window's run on the shared session the list is read when the field is entered again.
    if (!SessionRuns::instance().holder(OraSession1).isEmpty())
        return;
    const WaitCursor wait;
    const QString tables = SelectSQLTextFull(QStringLiteral("select table_name from sys.all_tables where owner=:o"),
                                             {QStringLiteral("o")}, {GetTableOwner()}, QStringLiteral("\n"));
    // Filling an emptied combo box selects its first item, so the typed text is saved before and
    // put back after. Otherwise merely entering the field would change the destination table.
    const QString typed = CBObjectName->currentText();
    CBObjectName->clear();
    CBObjectName->addItems(tables.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    CBObjectName->setEditText(typed);
    LastSelectedUser = CBUsersList->currentText();
}

bool TFrmImportTableData::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on in any case, so the focus change itself goes on as usual.
    if ((watched == CBObjectName || watched == CBObjectName->lineEdit()) && event->type() == QEvent::FocusIn)
        CBObjectNameEnter();
    return TFrmMDIChild::eventFilter(watched, event);
}

void TFrmImportTableData::destinationTableChosen()
{
    // Leaving the field, picking a name and changing the owner all end here, often without a new
    // table. m_mappedTable is set only after the columns were read, so a table whose read failed
    // is tried again the next time.
    if (tableSqlName() != m_mappedTable)
        DoChangeDestinationFields();
}

// The columns are read first, and only then are m_mappedTable, the field rows and the pick list
// set, so a failed read changes nothing. Refresh and the parsers call this directly, without the
// comparison in destinationTableChosen, because their field rows may be new and need mapping even
// for the same table.
void TFrmImportTableData::DoChangeDestinationFields()
{
    // A run of another window on the shared session: the mapping is made when the table is chosen again.
    if (!MT_Fields.isActive() || GetTableName().isEmpty() || !DM || !SessionRuns::instance().holder(OraSession1).isEmpty())
        return;
    try {
        m_columns = ImportDictionary::columns(*OraSession1, DM->TS, GetTableOwner(), GetTableName());
    } catch (const OracleError &) {
        return; // the mapping stays as it was
    }
    m_mappedTable = tableSqlName();
    const ControlsDisabled disabled(MT_Fields);
    // mapAutomatically works on the field rows and also returns the items offered in the
    // destination column.
    DBGridFileFields->setPickList(destinationColumn, PickList{mapAutomatically(MT_Fields, m_columns), {}});
}

void TFrmImportTableData::DBGridFileFieldsColumns3EditButtonClick()
{
    MT_PopupData.emptyTable();
    for (const DestinationColumn &column : std::as_const(m_columns)) {
        // A null precision or scale must reach the type label as empty text; a null number
        // converted directly could turn into "0".
        const auto text = [](const QVariant &value) { return value.isNull() ? QString() : value.toString(); };
        appendPopupRow(MT_PopupData, column.name.toLower(),
                       GetFieldTypeLabel(column.dataType, text(column.precision), text(column.scale),
                                         text(column.charColDeclLength), text(column.dataLength), column.charUsed,
                                         text(column.charLength))
                           .toLower(),
                       column.comment);
    }
    // Source fields follow the destination columns and are skipped when the name is there already,
    // whatever its case: beside a column EMPNO, a source field "EmpNo" adds no second row.
    for (const ImportFieldRow &row : importFieldRows(MT_Fields)) {
        if (!MT_PopupData.findRow(QStringLiteral("Name"), {row.source.toLower()}, LocateOption::CaseInsensitive))
            appendPopupRow(MT_PopupData, row.source.toLower(), {}, QStringLiteral("field from source file"));
    }
    if (MT_Fields.recNo() == 0)
        return;
    // The editor works on a copy of the function and tells by its result whether to keep it; on
    // false the row stays untouched.
    const int function = MT_Fields.fieldByName(QStringLiteral("Function")).index();
    QString text = MT_Fields.value(function).toString();
    if (!CodeAssist::get().ShowSQLTextEditor(text, false, steChecks, &MT_PopupData,
                                             QStringLiteral("Example: to_date(Field0, 'YYYY-MM-DD')")))
        return;
    // An edit already open on this row is continued, and the post stores it together with the
    // function.
    if (!MT_Fields.isEditing())
        MT_Fields.edit();
    MT_Fields.setValue(function, text);
    MT_Fields.post();
}

void TFrmImportTableData::btnCreateTableClick()
{
    ObjectOps::get().OpenObjectEditor(wjTable, {}, {}, {}, true, false, {});
}

void TFrmImportTableData::btnOpenTableClick()
{
    ObjectOps::get().OpenObjectEditor(wjTable, GetTableOwner(), GetTableName(), {}, false, false, {});
}

void TFrmImportTableData::btnQueryTableClick()
{
    ObjectOps::get().QueryObject(wjTable, GetTableOwner(), GetTableName(), false, {}, {});
}

// Scripts.

ImportScriptOptions TFrmImportTableData::scriptOptions() const
{
    // Takes a fresh picture of the controls on each call; the casts rely on the item order of the
    // lists. The array size and the break on first error are not part of it and go into the run
    // request directly.
    ImportScriptOptions options;
    options.table = tableSqlName();
    options.initializing = {switchOf(CBInitChecks), switchOf(CBInitConstraints), switchOf(CBInitTriggers)};
    options.finalizing = {switchOf(CBFinChecks), switchOf(CBFinConstraints), switchOf(CBFinTriggers)};
    options.records = ImportRecords(CBInitRecords->currentIndex());
    options.initializingScriptFile = EInitializingScript->text();
    options.finalizingScriptFile = EFinalizingScript->text();
    options.commitEvery = SECommitEveryRecords->value();
    options.commitOnlyOnCompletion = CBCommitOnlyOnCompletion->isChecked();
    options.arrayDml = CBUseArrayDML->isChecked();
    return options;
}

QString TFrmImportTableData::GetSQLInitialization()
{
    const ImportScriptOptions options = scriptOptions();
    // The dictionary is asked only for the lists that the chosen options need. Without DM no
    // lookup is made and both lists stay empty.
    const bool readConstraints = DM && needsConstraintList(options);
    const bool readTriggers = DM && needsTriggerList(options);
    QList<ImportConstraint> constraints;
    QList<ImportTrigger> triggers;
    if (readConstraints || readTriggers) {
        // On a worker with Break: the dictionary may be slow, and the main session may be held by
        // another run, which refuses the lookups at once.
        OracleSession &session = DM->OraSessionMain;
        // Read before the worker starts, since widgets belong to the GUI thread. The work captures
        // by reference, so RunWithBreak must not return before it has ended.
        const QString owner = GetTableOwner();
        const QString table = GetTableName();
        try {
            RunWithBreak(session, windowTitle(), QStringLiteral("Reading the table's constraints and triggers..."),
                         [&] {
                             if (readConstraints)
                                 constraints = ImportDictionary::constraints(session, DM->TS, owner, table);
                             if (readTriggers)
                                 triggers = ImportDictionary::triggers(session, DM->TS, owner, table);
                         });
        } catch (const OracleError &error) {
            ShowError(error.message());
        }
    }
    // Replaced even when nothing was read, so that the finalizing script cannot pick up the lists
    // of an earlier table.
    FStrLists = importStatementLists(constraints, triggers);
    // The leading :: picks the free function; without it the name would mean this member.
    return ::GetSQLInitialization(options, FStrLists);
}

QString TFrmImportTableData::GetSqlText()
{
    MT_Fields.checkBrowseMode();
    if (MT_Fields.isEmpty())
        ShowError(QStringLiteral("Update the fields."));
    const std::unique_ptr<ImportSource> source = importSource();
    // Declared after the source it is built on, so that it is destroyed first.
    const ImportInsert insert(importFieldRows(MT_Fields), *source, tableSqlName());
    const ImportScriptOptions options = scriptOptions();
    // In array mode the text is the single array statement; otherwise the script is made for
    // rowCount rows, which are the filtered ones.
    if (options.arrayDml)
        return insert.arrayStatement() + QLatin1Char('\n');
    return importScriptText(insert, source->rowCount(), options);
}

QString TFrmImportTableData::GetSQLFinalylization() const
{
    // Meaningful only after GetSQLInitialization has filled FStrLists for the same table and
    // options.
    return ::GetSQLFinalylization(scriptOptions(), FStrLists);
}

void TFrmImportTableData::btnShowSQLClick()
{
    QString text;
    // In turn: the finalizing script reads the lists the initializing one fills.
    const QString initializing = GetSQLInitialization();
    {
        // The enclosing block ends the wait cursor before the editor opens.
        const WaitCursor wait;
        const QString import = GetSqlText();
        const QString finalizing = GetSQLFinalylization();
        text = initializing + u'\n' + import + u'\n' + finalizing;
    }
    // The editor gets a local text, so changes made there do not reach the import.
    CodeAssist::get().ShowSQLTextEditor(text, false, steUnknown, nullptr, {});
}

// Switches the window between idle and busy for both Access reads and imports. The source panels
// are disabled as a whole, so the user cannot replace the data set being read; in the destination
// panel only the controls in m_runLocked are.
void TFrmImportTableData::setRunning(bool running)
{
    for (QWidget *panel : std::as_const(m_panels)) {
        if (panel != PanelDestination)
            panel->setEnabled(!running);
    }
    for (QWidget *control : std::as_const(m_runLocked))
        control->setEnabled(!running);
    btnBreak->setEnabled(running);
    SetExecutonStatus(running ? etExecuting : etNoExecute);
    SetCanBreak(running);
}

void TFrmImportTableData::btnExecuteClick()
{
    // A second start is refused, as overwriting m_runner would destroy the runner that the worker
    // is using.
    if (m_runner)
        return;
    if (!OraSession1->isConnected()) {
        ShowErrorMsg(QStringLiteral("You haven't connected to database"));
        return;
    }
    // Checked before anything is built, because the session can be in use by a run of another
    // window.
    AbortWhenSessionBusy(OraSession1);
    MT_Fields.checkBrowseMode();
    if (MT_Fields.isEmpty())
        ShowError(QStringLiteral("Update the fields."));
    if (GetTableName().isEmpty()) {
        CBObjectName->setFocus();
        ShowError(QStringLiteral("Choose the table to import into."));
    }
    ImportRunRequest request;
    request.options = scriptOptions();
    request.arraySize = SEDMLArraySize->value();
    request.breakOnFirstError = CBBreakOnFirstError->isChecked();
    request.initializingScript = GetSQLInitialization();
    request.finalizingScript = GetSQLFinalylization();
    // Each object is built on those before it: the insert uses the source, the runner uses both.
    // They are members because the run outlives this method; runFinished or a LeftImport releases
    // them.
    m_runSource = importSource();
    m_runInsert = std::make_unique<ImportInsert>(importFieldRows(MT_Fields), *m_runSource, tableSqlName());
    m_runner = std::make_unique<ImportRunner>(*OraSession1, *m_runInsert, *m_runSource, request);
    // Marks the session as in use until runFinished resets it, so that windows which ask
    // SessionRuns for a holder keep away.
    m_sessionRun = std::make_unique<SessionRunScope>(OraSession1, windowTitle());
    LabelRows->setText(QStringLiteral("0 row(s)"));
    setRunning(true);
    const QPointer<QLabel> label = LabelRows;
    // The plain pointer stays valid for the worker, since m_runner is released only after the run
    // has finished or is handed on alive to a LeftImport.
    ImportRunner *runner = m_runner.get();
    m_run->setFuture(runOnWorker([runner, label] {
        return runner->run([label](qint64 rows) {
            // Row counts come from the worker, so the label is set by a queued call that runs in
            // the label's own thread.
            QMetaObject::invokeMethod(
                label, [label, rows] {
                    if (label)
                        label->setText(QString::number(rows) + QStringLiteral(" row(s)"));
                },
                Qt::QueuedConnection);
        });
    }));
}

void TFrmImportTableData::runFinished()
{
    // Null when leaveRun has handed the run over; its objects then belong to the LeftImport.
    if (!m_runner)
        return;
    const ImportRunResult result = m_run->result();
    // Released in the reverse order of creation and before any message, so that the session is
    // free and the window idle while a box waits for an answer.
    m_sessionRun.reset();
    m_runner.reset();
    m_runInsert.reset();
    m_runSource.reset();
    setRunning(false);
    LabelRows->setText(QString::number(result.rows) + QStringLiteral(" row(s)") +
                       (result.broken ? QStringLiteral(", broken") : QString()));
    // The outcomes are checked in order of weight: a failure is shown with its text, a break needs
    // no box as the label already says so, and only a run that reached its end is judged by its
    // errors.
    if (result.failure) {
        ShowErrorMsg(*result.failure);
        return;
    }
    if (result.broken)
        return;
    if (result.errors == 0) {
        ShowInfoMsg(QStringLiteral("Successfully complete!"));
        return;
    }
    if (UserQ(QStringLiteral("Statements: ") + QString::number(result.statements) + QLatin1Char('\n') +
              QStringLiteral("Errors: ") + QString::number(result.errors) + QStringLiteral("\n\nShow log?"))) {
        // A copy, as the editor takes a variable it may change, while the result is const.
        QString log = result.log;
        CodeAssist::get().ShowSQLTextEditor(log, false, steUnknown, nullptr, {});
    }
}

void ShowImportTableData()
{
    // Each call opens another window, and no pointer to it is kept here.
    auto *window = new TFrmImportTableData;
    window->ShowInMainWindow();
}
