/*
 * Lets the user pick a main connection, other connections and options, then compares their schemas
 * on a worker and lists the differences. btnCompareClick checks the input, obtains the logons,
 * builds a SchemaCompareRun over the window's two sessions and starts it in an AsyncTask;
 * showProgress and compareEnded bring its reports and result back into the window. The worker
 * fills the run's own table, and compareEnded copies the rows to the grid's. The run refers to
 * both sessions, so it has to go before them; if the window closes during a compare, LeftCompare
 * takes all three until the task is deleted.
 */
#include "tools/compare/TFrmCompareSchemas.h"

#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/services/ObjectServices.h"
#include "platform/data/DataSetModel.h"
#include "platform/tasks/AsyncTask.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/ErrorText.h"
#include "shell/connections/TFrmConnections.h"
#include "tools/compare/ConnForCompare.h"
#include "tools/compare/SchemaCompareRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Tab indexes of PCMain: the order has to match the addTab calls in the constructor, as the page
// buttons pass these values straight to setCurrentIndex.
enum SchemasPage { pgSources, pgOptions, pgObjectSet, pgDifferences };

// The boxes of "Object Types to Compare" in the order they are laid out. The comment boxes name the kind
// of object whose comments they stand for.
const char *const kObjectTypeCaptions[] = {
    "Triggers", "Packages", "Types", "Procedures", "Column Comments (Tables)", "Column Comments (Views)",
    "Column Comments (MViews)", "Partitions", "Materialized View Logs", "Materialized Views", "Queue Tables",
    "Clustered Tables", "Comments (Tables)", "Comments (Views)", "Comments (MViews)", "Java Source", "Indexes", "Functions", "Directories", "UK Constraints", "Dimensions",
    "Check Constraints", "Constraints", "Sequences", "Queues", "Scheduler Programs", "FK Constraints", "Tables",
    "Scheduler Jobs", "Column Prec/Scale", "Views", "Outlines", "PK Constraints", "Contexts", "Scheduler Schedules",
    "DB Links", "Policy Groups", "Policies", "Grants", "Clusters", "Libraries", "Refresh Groups", "Synonyms"};

// The type words each box adds to the compared types, in the order of the list.
const std::pair<const char *, QStringList> kTypeWords[] = {
    {"Clusters", {QStringLiteral("CLUSTER")}},
    {"Contexts", {QStringLiteral("CONTEXT")}},
    {"Directories", {QStringLiteral("DIRECTORY")}},
    {"Functions", {QStringLiteral("FUNCTION")}},
    {"Java Source", {QStringLiteral("JAVA SOURCE")}},
    {"Libraries", {QStringLiteral("LIBRARY")}},
    {"Materialized Views", {QStringLiteral("MATERIALIZED VIEW")}},
    {"Packages", {QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE BODY")}},
    {"Procedures", {QStringLiteral("PROCEDURE")}},
    {"Queues", {QStringLiteral("QUEUE")}},
    {"Scheduler Jobs", {QStringLiteral("JOB")}},
    {"Scheduler Programs", {QStringLiteral("PROGRAM")}},
    {"Scheduler Schedules", {QStringLiteral("SCHEDULE")}},
    {"Sequences", {QStringLiteral("SEQUENCE")}},
    {"Synonyms", {QStringLiteral("SYNONYM")}},
    {"Tables", {QStringLiteral("TABLE")}},
    {"Triggers", {QStringLiteral("TRIGGER")}},
    {"Types", {QStringLiteral("TYPE"), QStringLiteral("TYPE BODY")}},
    {"Views", {QStringLiteral("VIEW")}},
};

QCheckBox *checkedBox(const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setChecked(true);
    return box;
}

// The model is a child of the grid because setModel does not take ownership. It reads from the
// given table, so the table has to exist for as long as the grid shows it.
QTableView *compareGrid(MemTable &table, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    auto *model = new DataSetModel(grid);
    model->setDataSet(&table);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return grid;
}

QString schemaName(const QString &text)
{
    return AnsiUpperCaseForObjNameIgnoreCase(DeleteKavichki(text.trimmed()));
}

// A blank schema stands for the user's own. The owner is used in queries, where labels the side in
// the differences list, and connectionText names the user that logs on: for user scott with schema
// HR, where starts with HR and connectionText with scott.
CompareSide compareSide(const ConnectionRecord &record, ConnectParams logon, const QString &schema)
{
    CompareSide side;
    side.logon = std::move(logon);
    side.owner = schemaName(schema.trimmed().isEmpty() ? record.userName : schema);
    side.where = side.owner + u'@' + record.databaseString();
    side.connectionText = record.userName + u'@' + record.databaseString();
    return side;
}

std::optional<ConnectParams> logonThroughController(const ConnectionRecord &record)
{
    ConnectionController *controller = ConnectionController::instance();
    // ShowError has to leave by an exception here, as the controller is used right after without
    // another test.
    if (!controller)
        ShowError(QStringLiteral("You haven't connected to database"));
    return controller->storedLogonParams(record);
}

bool chooseInConnectionManager()
{
    FrmConnections->SetChooseType(ctChoose);
    // Puts the shared connection window back into connect mode on every way out, an exception from
    // exec() included; the next user of the window would otherwise find it in choose mode.
    const auto connectMode = qScopeGuard([] { FrmConnections->SetChooseType(ctConnect); });
    return FrmConnections->exec() == QDialog::Accepted;
}

} // namespace

// Delegates to the constructor that takes the connection table, the logon and the chooser as
// arguments, passing the application's own for all three. By the time the body runs the signals
// are connected, so selecting the current connection also fills the schema box.
TFrmCompareSchemas::TFrmCompareSchemas()
    : TFrmCompareSchemas(FrmConnections->connections(), logonThroughController, chooseInConnectionManager)
{
    if (const ConnectionController *controller = ConnectionController::instance())
        selectMainConnection(controller->CurrentDBConnectionID());
}

namespace {

// What a compare still running needs once its window has closed: the run and its sessions, which go
// with the run's task when its worker has ended (a logon may wait for a network timeout).
class LeftCompare : public QObject
{
public:
    // Being a child of the task, the object is destroyed with it, so nobody has to keep a pointer
    // to it.
    LeftCompare(AsyncTask *task, std::unique_ptr<SchemaCompareRun> run, std::unique_ptr<OracleSession> session1,
                std::unique_ptr<OracleSession> session2)
        : QObject(task)
        , m_session1(std::move(session1))
        , m_session2(std::move(session2))
        , m_run(std::move(run))
    {
    }
    // The run goes first, since it holds references to both sessions. Its worker has ended by now,
    // as the task is deleted from its completion handler.
    ~LeftCompare() override
    {
        m_run.reset();
        m_session1->disconnectAside();
        m_session2->disconnectAside();
    }

private:
    std::unique_ptr<OracleSession> m_session1;
    std::unique_ptr<OracleSession> m_session2;
    std::unique_ptr<SchemaCompareRun> m_run;
};

} // namespace

TFrmCompareSchemas::~TFrmCompareSchemas()
{
    // Both objects were given a session pointer, so they are reset before the sessions are moved
    // away or destroyed.
    m_mainRun.reset();
    m_otherRun.reset();
    // The window closes at once: a compare still running is broken and left to end on its own.
    if (m_task) {
        // Stopping comes before the moves below, which leave m_run empty. The released task is
        // then freed by the completion handler set in btnCompareClick, which finds the window gone
        // and deletes the task, and with it the LeftCompare.
        m_run->stop();
        new LeftCompare(m_task.release(), std::move(m_run), std::move(m_session1), std::move(m_session2));
        return;
    }
    m_session1->disconnectAside();
    m_session2->disconnectAside();
}

TFrmCompareSchemas::TFrmCompareSchemas(ConnectionsTable &connections, StoredLogon logon, ChooseConnection choose)
    : TFrmMDIChild(QStringLiteral("Compare Schemas"), cftNone)
    , PCMain(new QTabWidget(this))
    , PCOptions(new QTabWidget(this))
    , CBMainConnection(new QComboBox(this))
    , CBMainConnectionSchema(new QComboBox(this))
    , btnChooseMainConnection(new QPushButton(QStringLiteral("..."), this))
    , DBGridConnForCompare(compareGrid(MT_ConnForCompare, this))
    , btnAddScheme(new QPushButton(QStringLiteral("Add scheme for compare"), this))
    , btnDeleteScheme(new QPushButton(QStringLiteral("Delete"), this))
    , btnCompare(new QPushButton(QStringLiteral("Compare"), this))
    , btnBreak(new QPushButton(QStringLiteral("Break"), this))
    , LabelProgress(new QLabel(this))
    , DBGridDifferences(compareGrid(MT_Differences, this))
    , CBGroupByObjectType(new QCheckBox(QStringLiteral("Group by Object Type"), this))
    , SEDifferentReaches(new QSpinBox(this))
    , CBExcludeWhitespace(checkedBox(QStringLiteral("Exclude whitespace"), this))
    , CBCaseSensitive(checkedBox(QStringLiteral("Case sensitive"), this))
    , m_connections(connections)
    , m_logon(std::move(logon))
    , m_choose(std::move(choose))
    , m_session1(std::make_unique<OracleSession>())
    , m_session2(std::make_unique<OracleSession>())
{
    setObjectName(QStringLiteral("FrmCompareSchemas"));
    setWindowTitle(QStringLiteral("Compare Schemas"));
    // The fields must exist before the columns are set up: the column numbers are taken from them.
    ConnForCompare::CreateTable(MT_ConnForCompare);
    // Just the Conn and SelectedSchema columns stay visible. Among the hidden ones are the logon
    // values that RecordAt reads back.
    for (const char *hidden : {"ID", "username", "password", "PasswordKeyCheck", "database", "mode", "type",
                               "savepassword", "ConnType", "RowColor", "Host", "Port", "ServiceName", "SnOrSID",
                               "DBAndDirect"})
        DBGridConnForCompare->setColumnHidden(MT_ConnForCompare.fieldByName(QString::fromLatin1(hidden)).index(), true);
    // The caption is derived from other fields, so it is not for editing; the schema beside it can
    // be changed and is read when a compare starts.
    MT_ConnForCompare.fieldByName(QStringLiteral("Conn")).setReadOnly(true);
    MT_ConnForCompare.fieldByName(QStringLiteral("Conn")).setDisplayLabel(QStringLiteral("Connection"));
    MT_ConnForCompare.fieldByName(QStringLiteral("SelectedSchema")).setDisplayLabel(QStringLiteral("Schema"));
    CompareDifferences::CreateTable(MT_Differences);
    for (const auto &[field, label] : {std::pair{CompareDifferences::ObjectType, "Object Type"},
                                       std::pair{CompareDifferences::ObjectName, "Object Name"}})
        MT_Differences.field(field).setDisplayLabel(QString::fromLatin1(label));
    DBGridDifferences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Hidden but still filled: DifferencesDoubleClick reads both texts from the table.
    DBGridDifferences->setColumnHidden(CompareDifferences::Text1, true);
    DBGridDifferences->setColumnHidden(CompareDifferences::Text2, true);

    PCMain->addTab(createSourcesPage(), QStringLiteral("Select Data Sources"));
    PCMain->addTab(createOptionsPage(), QStringLiteral("Options"));
    PCMain->addTab(new QWidget(this), QStringLiteral("Object Set"));
    PCMain->addTab(createDifferencesPage(), QStringLiteral("Differences"));
    PCMain->setCurrentIndex(pgSources);
    PCOptions->setCurrentIndex(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PCMain);

    FillMainConnections();
    connect(CBMainConnection, &QComboBox::currentIndexChanged, this, &TFrmCompareSchemas::CBMainConnectionChange);
    connect(btnChooseMainConnection, &QPushButton::clicked, this, &TFrmCompareSchemas::btnChooseMainConnectionClick);
    connect(btnAddScheme, &QPushButton::clicked, this, &TFrmCompareSchemas::btnAddSchemeClick);
    connect(btnDeleteScheme, &QPushButton::clicked, this, &TFrmCompareSchemas::btnDeleteSchemeClick);
    connect(btnCompare, &QPushButton::clicked, this, &TFrmCompareSchemas::btnCompareClick);
    connect(btnBreak, &QPushButton::clicked, this, &TFrmCompareSchemas::BreakSQL);
    connect(DBGridDifferences, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { DifferencesDoubleClick(index.row()); });
    connect(&m_connections, &ConnectionsTable::changed, this, &TFrmCompareSchemas::FillMainConnections);
}

QPushButton *TFrmCompareSchemas::pageButton(const QString &caption, int page)
{
    auto *button = new QPushButton(caption, this);
    connect(button, &QPushButton::clicked, this, [this, page] { PCMain->setCurrentIndex(page); });
    return button;
}

QWidget *TFrmCompareSchemas::createSourcesPage()
{
    auto *page = new QWidget(this);
    auto *main = new QGridLayout;
    main->addWidget(new QLabel(QStringLiteral("Main Connection:"), page), 0, 0);
    CBMainConnection->setObjectName(QStringLiteral("CBMainConnection"));
    CBMainConnection->setMaxVisibleItems(10);
    CBMainConnection->setMinimumWidth(260);
    main->addWidget(CBMainConnection, 0, 1);
    main->addWidget(btnChooseMainConnection, 0, 2);
    main->addWidget(new QLabel(QStringLiteral("Schema:"), page), 1, 0);
    CBMainConnectionSchema->setObjectName(QStringLiteral("CBMainConnectionSchema"));
    CBMainConnectionSchema->setEditable(true);
    main->addWidget(CBMainConnectionSchema, 1, 1);
    main->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAddScheme);
    buttons->addWidget(btnDeleteScheme);
    buttons->addStretch(1);
    buttons->addWidget(new QPushButton(QStringLiteral("Load template"), page));
    buttons->addWidget(new QPushButton(QStringLiteral("Save template"), page));
    buttons->addWidget(pageButton(QStringLiteral("Next  >"), pgOptions));

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(main);
    layout->addWidget(new QLabel(QStringLiteral("Connections for compare:"), page));
    DBGridConnForCompare->setObjectName(QStringLiteral("DBGridConnForCompare"));
    layout->addWidget(DBGridConnForCompare, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget *TFrmCompareSchemas::createObjectTypesPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    constexpr int rows = 11;
    int index = 0;
    for (const char *caption : kObjectTypeCaptions) {
        const QString text = QString::fromLatin1(caption);
        QCheckBox *box = checkedBox(text, page);
        // The caption is the key by which GetObjForCompareString finds a box, so it has to match
        // kTypeWords letter for letter. If a caption came twice, the first box would count.
        if (!ObjectTypeBoxes.contains(text))
            ObjectTypeBoxes.insert(text, box);
        // The grid is filled column by column, 11 boxes high: box 23, Sequences, lands in row 1 of
        // column 2, all counted from 0.
        grid->addWidget(box, index % rows, index / rows);
        ++index;
    }
    return page;
}

QWidget *TFrmCompareSchemas::createSpecificOptionsPage()
{
    auto *page = new QWidget(this);
    // The layout moves the boxes into the group, so CBExcludeWhitespace and CBCaseSensitive,
    // created as children of the window, end up here while the members keep pointing to them.
    const auto group = [page](const QString &title, const QList<QWidget *> &boxes) {
        auto *box = new QGroupBox(title, page);
        auto *layout = new QVBoxLayout(box);
        for (QWidget *widget : boxes)
            layout->addWidget(widget);
        return box;
    };
    auto *layout = new QGridLayout(page);
    layout->addWidget(group(QStringLiteral("PL/SQL Objects and View Source"),
                            {CBExcludeWhitespace, checkedBox(QStringLiteral("Exclude comments"), page), CBCaseSensitive,
                             checkedBox(QStringLiteral("Format before comparison"), page)}),
                      0, 0);
    // In a check box caption && shows as one ampersand; a single & would turn the character after
    // it into a shortcut.
    layout->addWidget(group(QStringLiteral("Sequences"),
                            {checkedBox(QStringLiteral("Compare current value"), page),
                             checkedBox(QStringLiteral("Drop && Create to sync"), page),
                             checkedBox(QStringLiteral("Compare max value"), page),
                             checkedBox(QStringLiteral("Compare min value"), page)}),
                      0, 1);
    layout->addWidget(group(QStringLiteral("Tables"),
                            {checkedBox(QStringLiteral("Compare row count (select count(*))"), page),
                             checkedBox(QStringLiteral("Compare column order"), page),
                             checkedBox(QStringLiteral("Compare analyzed state"), page),
                             checkedBox(QStringLiteral("Compare row count (NUM_ROWS)"), page)}),
                      1, 0);
    layout->addWidget(group(QStringLiteral("Misc"), {checkedBox(QStringLiteral("Compare object status"), page),
                                                     checkedBox(QStringLiteral("Compare column scale, precision && length"), page)}),
                      1, 1);
    return page;
}

QWidget *TFrmCompareSchemas::createMiscOptionsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    SEDifferentReaches->setObjectName(QStringLiteral("SEDifferentReaches"));
    // The lowest value is 1 because a limit of 0 would end the compare before its first object.
    SEDifferentReaches->setRange(1, 999999999);
    SEDifferentReaches->setValue(1000);
    layout->addWidget(new QLabel(QStringLiteral("Stop when # differences reaches..."), page));
    layout->addWidget(SEDifferentReaches);
    layout->addStretch(1);
    return page;
}

QWidget *TFrmCompareSchemas::createOptionsPage()
{
    auto *page = new QWidget(this);
    PCOptions->addTab(createObjectTypesPage(), QStringLiteral("Object Types to Compare"));
    PCOptions->addTab(createSpecificOptionsPage(), QStringLiteral("Object Types Specific Options"));
    PCOptions->addTab(new QWidget(page), QStringLiteral("Storage Options"));
    PCOptions->addTab(createMiscOptionsPage(), QStringLiteral("Misc Options"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("Load template"), page));
    buttons->addWidget(new QPushButton(QStringLiteral("Save template"), page));
    buttons->addStretch(1);
    buttons->addWidget(pageButton(QStringLiteral("<  Back"), pgSources));
    buttons->addWidget(pageButton(QStringLiteral("Next  >"), pgDifferences));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(PCOptions, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget *TFrmCompareSchemas::createDifferencesPage()
{
    auto *page = new QWidget(this);
    auto *tools = new QToolBar(page);
    for (const char *name : {"Expand", "Collapse", "Script", "Sync"})
        tools->addAction(QString::fromLatin1(name));
    auto *top = new QHBoxLayout;
    top->addWidget(btnCompare);
    btnBreak->setObjectName(QStringLiteral("btnBreak"));
    btnBreak->setEnabled(false);
    top->addWidget(btnBreak);
    top->addWidget(pageButton(QStringLiteral("<  Back"), pgOptions));
    top->addWidget(new QPushButton(QStringLiteral("Save object set to file"), page));
    top->addWidget(new QPushButton(QStringLiteral("Load object set from file"), page));
    top->addStretch(1);
    auto *bar = new QHBoxLayout;
    bar->addWidget(tools);
    bar->addWidget(CBGroupByObjectType);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(bar);
    DBGridDifferences->setObjectName(QStringLiteral("DBGridDifferences"));
    layout->addWidget(DBGridDifferences, 1);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    layout->addWidget(LabelProgress);
    return page;
}

void TFrmCompareSchemas::LoadPreferences()
{
    TFrmMDIChild::LoadPreferences();
    LoadGridPreferences(*DBGridConnForCompare, Preferences());
    LoadGridPreferences(*DBGridDifferences, Preferences());
}

// Rebuilds the list and selects the same connection again by its id, since its position may have
// changed. If it is no longer there, findData gives -1 and nothing is selected, which
// btnCompareClick then reports.
void TFrmCompareSchemas::FillMainConnections()
{
    const QVariant chosen = CBMainConnection->currentData();
    // Without the blocker, clearing and refilling would run CBMainConnectionChange and overwrite a
    // schema the user has typed.
    const QSignalBlocker quiet(CBMainConnection);
    CBMainConnection->clear();
    for (const ConnectionRecord &record : m_connections.records())
        CBMainConnection->addItem(record.listText(), record.id);
    // Needed even when nothing was chosen: adding the first item to an empty box selects it by
    // itself.
    CBMainConnection->setCurrentIndex(chosen.isValid() ? CBMainConnection->findData(chosen) : -1);
}

void TFrmCompareSchemas::selectMainConnection(int id)
{
    // An unknown id gives -1 and clears the choice. When the index does not change no signal is
    // sent, so choosing the connection already selected keeps the typed schema.
    CBMainConnection->setCurrentIndex(CBMainConnection->findData(id));
}

// Looks the chosen id up in the connection table at the time of the call, and so returns its
// present values. Empty when nothing is chosen or the connection has been removed.
std::optional<ConnectionRecord> TFrmCompareSchemas::mainConnection() const
{
    const QVariant id = CBMainConnection->currentData();
    if (!id.isValid())
        return std::nullopt;
    for (const ConnectionRecord &record : m_connections.records()) {
        if (record.id == id.toInt())
            return record;
    }
    return std::nullopt;
}

void TFrmCompareSchemas::CBMainConnectionChange()
{
    CBMainConnectionSchema->clear();
    if (const std::optional<ConnectionRecord> record = mainConnection()) {
        // Oracle stores unquoted names in upper case, so the user name is proposed that way; the
        // box is editable for any other schema.
        CBMainConnectionSchema->addItem(record->userName.toUpper());
        CBMainConnectionSchema->setCurrentIndex(0);
    }
}

void TFrmCompareSchemas::btnChooseMainConnectionClick()
{
    if (!m_choose())
        return;
    // Relies on the chooser leaving the picked connection as the table's current record.
    selectMainConnection(m_connections.current().id);
}

void TFrmCompareSchemas::btnAddSchemeClick()
{
    if (!m_choose())
        return;
    if (!ConnForCompare::Add(MT_ConnForCompare, m_connections.current()))
        ShowError(QStringLiteral("This connection already added"));
    MT_ConnForCompare.last();
}

void TFrmCompareSchemas::btnDeleteSchemeClick()
{
    if (MT_ConnForCompare.isEmpty() || !UserQ(QStringLiteral("Delete selected connection?")))
        return;
    const QModelIndex current = DBGridConnForCompare->currentIndex();
    // Grid rows count from 0 and record numbers from 1, so row 2 is record 3. Without a current
    // cell the table's own record is taken.
    MT_ConnForCompare.setRecNo(current.isValid() ? current.row() + 1 : MT_ConnForCompare.recNo());
    MT_ConnForCompare.deleteRecord();
}

// Lists the types of the ticked boxes, quoted and separated by commas, for the in list of the
// object query. With just Packages and Views ticked it gives 'PACKAGE','PACKAGE BODY','VIEW'. With
// nothing ticked it is empty, and the compare then ends without looking at an object.
QString TFrmCompareSchemas::GetObjForCompareString() const
{
    QStringList words;
    for (const auto &[caption, typeWords] : kTypeWords) {
        const QCheckBox *box = ObjectTypeBoxes.value(QString::fromLatin1(caption));
        if (box && box->isChecked()) {
            for (const QString &word : typeWords)
                words.append(u'\'' + word + u'\'');
        }
    }
    return words.join(u',');
}

void TFrmCompareSchemas::btnCompareClick()
{
    // One compare at a time: a second would reuse the two sessions and replace m_run while the
    // worker still uses them.
    if (isComparing())
        return;
    MT_ConnForCompare.checkBrowseMode();
    // These checks rely on ShowError throwing: the code after them goes on as if they had passed,
    // and main is dereferenced without another test.
    if (CBMainConnection->currentIndex() < 0)
        ShowError(QStringLiteral("Select main connection"));
    if (CBMainConnectionSchema->currentText().trimmed().isEmpty())
        ShowError(QStringLiteral("Select main connection schema"));
    if (MT_ConnForCompare.isEmpty())
        ShowError(QStringLiteral("Select connections for compare"));
    const std::optional<ConnectionRecord> main = mainConnection();
    if (!main)
        ShowError(QStringLiteral("Select main connection"));

    // Passwords are asked for here, before the worker logs on; a connection without one is left out.
    std::optional<ConnectParams> mainLogon = m_logon(*main);
    // Giving up here leaves the differences of the last compare on screen, as the table is emptied
    // further down.
    if (!mainLogon)
        return;
    std::vector<CompareSide> others;
    for (int row = 0; row < MT_ConnForCompare.recordCount(); ++row) {
        const ConnectionRecord record = ConnForCompare::RecordAt(MT_ConnForCompare, row);
        if (std::optional<ConnectParams> logon = m_logon(record))
            others.push_back(compareSide(record, std::move(*logon), ConnForCompare::SelectedSchemaAt(MT_ConnForCompare, row)));
    }
    MT_Differences.emptyTable();
    // The run takes the sides, types and options by value, so later changes in the window do not
    // reach the worker. The sessions are passed by reference and must outlive it.
    m_run = std::make_unique<SchemaCompareRun>(
        *m_session1, *m_session2, compareSide(*main, std::move(*mainLogon), CBMainConnectionSchema->currentText()),
        std::move(others), GetObjForCompareString(),
        CompareTextOptions{CBExcludeWhitespace->isChecked(), CBCaseSensitive->isChecked(), SEDifferentReaches->value()});
    m_mainRun.emplace(m_session1.get(), windowTitle());
    m_otherRun.emplace(m_session2.get(), windowTitle());
    setComparing(true);
    LabelProgress->setText(QStringLiteral("Connecting..."));
    m_task = std::make_unique<AsyncTask>();
    AsyncTask *task = m_task.get();
    // The worker gets the bare pointer, not the member: when the window closes, m_run is moved to
    // a LeftCompare, but the run itself stays at the same address.
    SchemaCompareRun *run = m_run.get();
    // Tells the handlers below whether the window still exists; it becomes null when the window is
    // destroyed.
    const QPointer<TFrmCompareSchemas> self(this);
    m_task->start(
        [run, self](AsyncTask &task) {
            run->run([&task, self](const QString &where, const QString &type, const QString &name, int done, int total) {
                // The strings are copied into the call, so it does not depend on the worker's own,
                // and self is tested when the call is carried out, not when it is made.
                task.invoke([self, where, type, name, done, total] {
                    if (self)
                        self->showProgress(where, type, name, done, total);
                });
            });
        },
        [self, task](const AsyncTask::Outcome &) {
            if (self)
                self->compareEnded();
            else
                task->deleteLater(); // the window closed: the task took what the run needed
        });
}

void TFrmCompareSchemas::BreakSQL()
{
    // m_run is set for a compare and moved out in compareEnded, so outside a compare this does
    // nothing. The stop is a request: the window stays in its comparing state until the worker
    // ends and compareEnded runs.
    if (m_run)
        m_run->stop();
}

void TFrmCompareSchemas::setComparing(bool comparing)
{
    btnCompare->setEnabled(!comparing);
    btnBreak->setEnabled(comparing);
    SetExecutonStatus(comparing ? etExecuting : etNoExecute);
    SetCanBreak(comparing);
}

void TFrmCompareSchemas::showProgress(const QString &where, const QString &type, const QString &name, int done, int total)
{
    // A report that comes in after Break or after the end is dropped, so it does not overwrite the
    // closing text. done counts from 0, so 4 of 120 is shown as 5 of 120.
    if (m_run && !m_run->stopped())
        LabelProgress->setText(QStringLiteral("Comparing with %1: %2 %3 (%4 of %5)")
                                   .arg(where, type, name, QString::number(done + 1), QString::number(total)));
}

void TFrmCompareSchemas::compareEnded()
{
    // Emptying m_run first makes late progress reports fall away, while the local pointer keeps
    // the results until the end of the method.
    const std::unique_ptr<SchemaCompareRun> run = std::move(m_run);
    m_task.release()->deleteLater(); // this is its completion
    m_mainRun.reset();
    m_otherRun.reset();
    setComparing(false);
    MemTable &found = run->differences();
    // Rows found before a break or an error are shown as well.
    MT_Differences.appendRowsOf(found, 0, found.recordCount());
    MT_Differences.first();
    const int count = found.recordCount();
    if (run->stopped())
        LabelProgress->setText(QStringLiteral("Execution was cancelled by user"));
    else
        LabelProgress->setText(count == 0 ? QStringLiteral("No differences found.")
                                          : QStringLiteral("%1 difference(s) found.").arg(count));
    for (const QString &error : run->errors())
        ShowErrorMsg(error);
    if (!run->stopped() && run->errors().isEmpty() && count == 0)
        ShowInfoMsg(QStringLiteral("No differences found."));
}

void TFrmCompareSchemas::DifferencesDoubleClick(int row)
{
    if (row < 0 || row >= MT_Differences.recordCount())
        return;
    const QVariant text1 = MT_Differences.valueAt(row, CompareDifferences::Text1);
    const QVariant text2 = MT_Differences.valueAt(row, CompareDifferences::Text2);
    // Objects found on one side have no texts, so there is nothing to merge. A row with one text,
    // left when reading the second failed, opens with the other side empty.
    if (text1.isNull() && text2.isNull())
        return;
    const QString name = MT_Differences.valueAt(row, CompareDifferences::ObjectName).toString();
    ObjectOps::get().ShowMergeWindow2(name + QStringLiteral(" (1)"), name + QStringLiteral(" (2)"), text1.toString(),
                                      text2.toString(), {});
}

// The default constructor takes the connection list from FrmConnections, so that window has to
// exist before this is called.
void ShowCompareSchemas()
{
    auto *window = new TFrmCompareSchemas;
    window->ShowInMainWindow();
}
