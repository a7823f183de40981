#include "objects/ddlhistory/TFrmDDLHistory.h"

#include "core/controls/GridColumnLayout.h"
#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/CodeAssistServices.h"
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "objects/ddlhistory/DDLHistoryObjects.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/driver/OracleError.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kNotConnected = QStringLiteral("You haven't connected to database");
const QString kTriggersNotFound = QStringLiteral("Triggers not found");
const QString kStoreSection = QStringLiteral("FrmDDLHistory");
const QString kGridSection = QStringLiteral("FrmDDLHistory.DBGridDDLHistory");

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

QStringList fieldNames(const DataSet &dataSet)
{
    QStringList names;
    for (int index = 0; index < dataSet.fieldCount(); ++index)
        names.append(dataSet.field(index).name());
    return names;
}

} // namespace

TFrmDDLHistory::TFrmDDLHistory()
    : TFrmMDIChild(QStringLiteral("DDL History"), cftInSecondThread)
    , PCDDLHistory(new QTabWidget(this))
    , DBGridDDLHistory(new DataGrid(this))
{
    setObjectName(QStringLiteral("FrmDDLHistory"));
    sWindowCaptionFull = QStringLiteral("DDL History");
    sWindowCaptionShort = QStringLiteral("DDL History");
    SetPanelCaption(QString(), false);
    setMinimumSize(590, 430);

    PCDDLHistory->setObjectName(QStringLiteral("PCDDLHistory"));
    PCDDLHistory->addTab(createOptions(), QStringLiteral("Options"));
    PCDDLHistory->addTab(createJournal(), QStringLiteral("Journal"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PCDDLHistory);

    Q_DDLHistory.setSession(OraSession1);
    Q_DDLHistory.setSql(QStringLiteral("select * from &owner.ddl_history"));
    PCDDLHistory->setCurrentIndex(0);
    RBLevelDatabaseSchemaClick();
    fillUserLists();
    loadStoredProperties();
    connect(PCDDLHistory, &QTabWidget::currentChanged, this, &TFrmDDLHistory::PCDDLHistoryChange);
}

TFrmDDLHistory::~TFrmDDLHistory()
{
    saveStoredProperties();
}

QWidget *TFrmDDLHistory::createOptions()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TSOptions"));
    auto *rows = new QVBoxLayout(page);

    auto *level = new QHBoxLayout;
    level->addWidget(new QLabel(QStringLiteral("Level:"), page));
    RBLevelDatabase = new QRadioButton(QStringLiteral("Database"), page);
    RBLevelDatabase->setObjectName(QStringLiteral("RBLevelDatabase"));
    RBLevelDatabase->setChecked(true);
    RBLevelSchema = new QRadioButton(QStringLiteral("Schema"), page);
    RBLevelSchema->setObjectName(QStringLiteral("RBLevelSchema"));
    CBLevelSchemaUsersList = new QComboBox(page);
    CBLevelSchemaUsersList->setObjectName(QStringLiteral("CBLevelSchemaUsersList"));
    CBLevelSchemaUsersList->setMinimumWidth(160);
    QPushButton *showExisting = button(page, "bShowExistingTriggers", QStringLiteral("Show existing triggers"));
    for (QWidget *widget : std::initializer_list<QWidget *>{RBLevelDatabase, RBLevelSchema, CBLevelSchemaUsersList})
        level->addWidget(widget);
    level->addStretch(1);
    level->addWidget(showExisting);
    rows->addLayout(level);
    connect(RBLevelDatabase, &QRadioButton::clicked, this, &TFrmDDLHistory::RBLevelDatabaseSchemaClick);
    connect(RBLevelSchema, &QRadioButton::clicked, this, &TFrmDDLHistory::RBLevelDatabaseSchemaClick);
    connect(showExisting, &QPushButton::clicked, this, &TFrmDDLHistory::bShowExistingTriggersClick);

    auto *events = new QHBoxLayout;
    auto *eventsLabel = new QLabel(QStringLiteral("Events:"), page);
    eventsLabel->setAlignment(Qt::AlignTop);
    events->addWidget(eventsLabel);
    auto *boxes = new QGridLayout;
    for (int event = 0; event < kDDLHistoryEventCount; ++event) {
        const DDLHistoryEvent &e = DDLHistoryEvents().at(size_t(event));
        CBEvents.at(size_t(event)) = new QCheckBox(QString::fromLatin1(e.caption), page);
        CBEvents.at(size_t(event))->setObjectName(QString::fromLatin1(e.control));
        boxes->addWidget(CBEvents.at(size_t(event)), event / 7, event % 7);
    }
    events->addLayout(boxes, 1);
    rows->addLayout(events);

    auto *choice = new QHBoxLayout;
    const std::pair<QPushButton *, void (TFrmDDLHistory::*)()> choiceButtons[] = {
        {button(page, "btnAll", QStringLiteral("All")), &TFrmDDLHistory::btnAllClick},
        {button(page, "btnNone", QStringLiteral("None")), &TFrmDDLHistory::btnNoneClick},
        {button(page, "btnInvert", QStringLiteral("Invert")), &TFrmDDLHistory::btnInvertClick}};
    for (const auto &[widget, handler] : choiceButtons) {
        choice->addWidget(widget);
        connect(widget, &QPushButton::clicked, this, handler);
    }
    CBIgnoreSystemAndTemporaryOperations = new QCheckBox(QStringLiteral("Ignore system and temporary operations"), page);
    CBIgnoreSystemAndTemporaryOperations->setObjectName(QStringLiteral("CBIgnoreSystemAndTemporaryOperations"));
    CBIgnoreSystemAndTemporaryOperations->setChecked(true);
    auto *explain = new QToolButton(page);
    explain->setObjectName(QStringLiteral("bIgnoreSystemAndTemporaryOperations"));
    explain->setText(QStringLiteral("?"));
    connect(explain, &QToolButton::clicked, this, &TFrmDDLHistory::bIgnoreSystemAndTemporaryOperationsClick);
    choice->addSpacing(16);
    choice->addWidget(CBIgnoreSystemAndTemporaryOperations);
    choice->addWidget(explain);
    choice->addStretch(1);
    rows->addLayout(choice);

    UsersRow = new QWidget(page);
    UsersRow->setObjectName(QStringLiteral("UsersRow"));
    auto *users = new QHBoxLayout(UsersRow);
    users->setContentsMargins(0, 0, 0, 0);
    auto *usersLabel = new QLabel(QStringLiteral("Users for monitoring:"), UsersRow);
    usersLabel->setAlignment(Qt::AlignTop);
    users->addWidget(usersLabel);
    CheckListBoxUsersForMonitoring = new QListWidget(UsersRow);
    CheckListBoxUsersForMonitoring->setObjectName(QStringLiteral("CheckListBoxUsersForMonitoring"));
    users->addWidget(CheckListBoxUsersForMonitoring, 1);
    rows->addWidget(UsersRow, 1);
    rows->addStretch(0);

    auto *commands = new QHBoxLayout;
    auto *showSql = new QLabel(QStringLiteral("<a href=\"#\">Show SQL</a>"), page);
    showSql->setObjectName(QStringLiteral("LabelShowSQL"));
    connect(showSql, &QLabel::linkActivated, this, &TFrmDDLHistory::LabelShowSQLClick);
    commands->addWidget(showSql);
    commands->addStretch(1);
    const std::pair<QPushButton *, void (TFrmDDLHistory::*)()> commandButtons[] = {
        {button(page, "bCreateTrigger", QStringLiteral("Create Trigger && ddl_history Table")), &TFrmDDLHistory::bCreateTriggerClick},
        {button(page, "bDropTrigger", QStringLiteral("Drop Trigger")), &TFrmDDLHistory::bDropTriggerClick},
        {button(page, "bDropDDLHistoryTable", QStringLiteral("Drop ddl_history Table")), &TFrmDDLHistory::bDropDDLHistoryTableClick}};
    for (const auto &[widget, handler] : commandButtons) {
        commands->addWidget(widget);
        connect(widget, &QPushButton::clicked, this, handler);
    }
    rows->addLayout(commands);
    return page;
}

QWidget *TFrmDDLHistory::createJournal()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TSJournal"));
    auto *rows = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Owner ddl_history table"), page));
    CBDDLJournalOwner = new QComboBox(page);
    CBDDLJournalOwner->setObjectName(QStringLiteral("CBDDLJournalOwner"));
    CBDDLJournalOwner->setEditable(true);
    CBDDLJournalOwner->setMinimumWidth(160);
    top->addWidget(CBDDLJournalOwner);
    QPushButton *truncate = button(page, "Button1", QStringLiteral("Truncate table"));
    QPushButton *refresh = button(page, "bRefresh", QStringLiteral("Refresh"));
    top->addWidget(truncate);
    top->addWidget(refresh);
    top->addStretch(1);
    rows->addLayout(top);
    connect(truncate, &QPushButton::clicked, this, &TFrmDDLHistory::Button1Click);
    connect(refresh, &QPushButton::clicked, this, &TFrmDDLHistory::ShowDDLHistory);

    DBGridDDLHistory->setParent(page);
    DBGridDDLHistory->setObjectName(QStringLiteral("DBGridDDLHistory"));
    DBGridDDLHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridDDLHistory->setFilterRowVisible(true);
    DBGridDDLHistory->setDataSet(&Q_DDLHistory);
    connect(DBGridDDLHistory, &DataGrid::editButtonClicked, this, &TFrmDDLHistory::DBGridDDLHistoryColumns6EditButtonClick);
    rows->addWidget(DBGridDDLHistory, 1);
    return page;
}

void TFrmDDLHistory::LoadPreferences()
{
    TFrmMDIChild::LoadPreferences();
    LoadGridPreferences(*DBGridDDLHistory, Preferences());
    DBGridDDLHistory->setRowColors(DBGridDDLHistory->palette().color(QPalette::Base), QColor(236, 255, 217));
}

void TFrmDDLHistory::fillUserLists()
{
    const QStringList users = DM_SPR ? DM_SPR->UsersList : QStringList();
    const QString current = DM ? DM->User : QString();
    for (QComboBox *combo : {CBLevelSchemaUsersList, CBDDLJournalOwner}) {
        combo->clear();
        combo->addItems(users);
        combo->setCurrentText(current);
    }
    CheckListBoxUsersForMonitoring->clear();
    for (const QString &user : users) {
        auto *item = new QListWidgetItem(user, CheckListBoxUsersForMonitoring);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFrmDDLHistory::loadStoredProperties()
{
    try {
        const IniFile ini = IniFile::load(GetPropStorageFileName());
        const QString owner = ini.value(kStoreSection, QStringLiteral("CBDDLJournalOwner"));
        if (!owner.isEmpty())
            CBDDLJournalOwner->setCurrentText(owner);
    } catch (const Error &) {
        // An unreadable store leaves the current user.
    }
}

void TFrmDDLHistory::saveStoredProperties() const
{
    ChangePropStorage([this](IniFile &ini) {
        ini.setValue(kStoreSection, QStringLiteral("CBDDLJournalOwner"), CBDDLJournalOwner->currentText());
        // The layout is known only once the journal showed its columns.
        if (m_layoutApplied)
            SaveGridColumnLayout(*DBGridDDLHistory->horizontalHeader(), fieldNames(Q_DDLHistory), ini, kGridSection);
    });
}

DDLHistorySetup TFrmDDLHistory::setup() const
{
    DDLHistorySetup result;
    result.databaseLevel = RBLevelDatabase->isChecked();
    result.schema = CBLevelSchemaUsersList->currentText();
    result.currentUser = DM ? DM->User : QString();
    for (int event = 0; event < kDDLHistoryEventCount; ++event)
        result.events.at(size_t(event)) = CBEvents.at(size_t(event))->isChecked();
    for (int row = 0; row < CheckListBoxUsersForMonitoring->count(); ++row) {
        const QListWidgetItem *item = CheckListBoxUsersForMonitoring->item(row);
        if (item->checkState() == Qt::Checked)
            result.monitoredUsers.append(item->text());
    }
    result.ignoreSystemAndTemporaryOperations = CBIgnoreSystemAndTemporaryOperations->isChecked();
    result.createDisabled = GetOracleVersion() >= 11;
    return result;
}

QString TFrmDDLHistory::GetTriggersOwner() const
{
    return ::GetTriggersOwner(setup());
}

DDLHistoryObjects TFrmDDLHistory::objects() const
{
    const DDLHistorySetup options = setup();
    return DDLHistoryObjects(*OraSession1, DDLHistoryOwnerName(options), ::GetTriggersOwner(options));
}

QString TFrmDDLHistory::journalOwner() const
{
    const QString owner = CBDDLJournalOwner->currentText().trimmed();
    return AnsiUpperCaseForObjNameIgnoreCase(owner.isEmpty() && DM ? DM->User : owner);
}

bool TFrmDDLHistory::ready()
{
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowErrorMsg(kNotConnected);
        return false;
    }
    try {
        waitForBackgroundConnect();
    } catch (const SilentAbort &) {
        return false;
    }
    return true;
}

void TFrmDDLHistory::showText(const QString &text)
{
    QString shown = text;
    CodeAssist::get().ShowSQLTextEditor(shown, true, steUnknown, nullptr, QString());
}

QString TFrmDDLHistory::GenerateTriggersScript()
{
    const DDLHistorySetup options = setup();
    if (!NeedTriggerBefore(options) && !NeedTriggerAfter(options)) {
        ShowErrorMsg(QStringLiteral("Please choose events for trigger."));
        return {};
    }
    if (!ready())
        return {};
    bool tableExists = false;
    try {
        const WaitCursor wait;
        tableExists = objects().tableExists();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
        return {};
    }
    return ::GenerateTriggersScript(options, BuiltInTexts(), tableExists);
}

void TFrmDDLHistory::LabelShowSQLClick()
{
    const QString script = GenerateTriggersScript();
    if (!script.isEmpty())
        showText(script);
}

void TFrmDDLHistory::bCreateTriggerClick()
{
    const QString script = GenerateTriggersScript();
    if (script.isEmpty())
        return;
    const DDLHistorySetup options = setup();
    QStringList triggers;
    if (NeedTriggerBefore(options))
        triggers.append(kDDLHistoryTriggerBefore);
    if (NeedTriggerAfter(options))
        triggers.append(kDDLHistoryTriggerAfter);
    QString failures;
    try {
        const WaitCursor wait;
        failures = objects().createTriggers(script, triggers, options.createDisabled);
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
        return;
    }
    if (!failures.isEmpty()) {
        ShowErrorMsg(QStringLiteral("These triggers did not compile and were dropped:\r\n\r\n") + failures);
        return;
    }
    ShowInfoMsg(triggers.size() == 2 ? QStringLiteral("Triggers created") : QStringLiteral("Trigger created"));
}

void TFrmDDLHistory::bDropTriggerClick()
{
    if (!UserQ(QStringLiteral("Drop triggers trg_ddl_history_before and trg_ddl_history_after?")) || !ready())
        return;
    QStringList triggers;
    try {
        const WaitCursor wait;
        triggers = objects().existingTriggers();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
        return;
    }
    if (triggers.isEmpty()) {
        ShowInfoMsg(kTriggersNotFound);
        return;
    }
    try {
        const WaitCursor wait;
        for (const QString &name : std::as_const(triggers))
            ExecuteSQLCommandDM_Safe(QStringLiteral("drop trigger ") + objects().qualified(AnsiUpperCaseForObjName(name)));
    } catch (const SilentAbort &) {
        return;
    }
    ShowInfoMsg(triggers.size() == 1 ? QStringLiteral("Trigger dropped") : QStringLiteral("Triggers dropped"));
}

void TFrmDDLHistory::bDropDDLHistoryTableClick()
{
    if (!ready())
        return;
    DDLHistoryObjects history = objects();
    QStringList triggers;
    try {
        const WaitCursor wait;
        triggers = history.existingTriggers();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
        return;
    }
    // The triggers would turn invalid without their table and then fail every DDL in the database.
    QString question = QStringLiteral("Drop table ") + history.qualified(QStringLiteral("ddl_history"));
    if (!triggers.isEmpty()) {
        QStringList names;
        for (const QString &name : std::as_const(triggers))
            names.append(history.qualified(AnsiUpperCaseForObjName(name)));
        question += QStringLiteral(" and the triggers that write into it (") + names.join(QStringLiteral(", ")) + u')';
    }
    if (!UserQ(question + u'?'))
        return;
    try {
        const WaitCursor wait;
        history.dropTable(triggers);
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
    }
}

void TFrmDDLHistory::bShowExistingTriggersClick()
{
    if (!ready())
        return;
    const QString owner = DDLHistoryOwnerName(setup());
    const auto source = [this, &owner](const QString &name) {
        try {
            return GetObjectScriptText(QStringLiteral("TRIGGER"), owner, name, QString());
        } catch (const OracleError &) {
            return QString();
        }
    };
    QString text = source(kDDLHistoryTriggerBefore);
    if (!text.isEmpty())
        text += QStringLiteral("\r\n/\r\n\r\n");
    text += source(kDDLHistoryTriggerAfter);
    if (text.isEmpty())
        ShowInfoMsg(kTriggersNotFound);
    else
        showText(text);
}

void TFrmDDLHistory::RBLevelDatabaseSchemaClick()
{
    const bool database = RBLevelDatabase->isChecked();
    CBLevelSchemaUsersList->setVisible(!database);
    for (int event = 0; event < kDDLHistoryEventCount; ++event) {
        if (DDLHistoryEvents().at(size_t(event)).databaseOnly)
            CBEvents.at(size_t(event))->setVisible(database);
    }
    UsersRow->setVisible(database);
}

void TFrmDDLHistory::SetEventsCheckeds(const std::function<bool(bool)> &state)
{
    for (QCheckBox *box : CBEvents)
        box->setChecked(state(box->isChecked()));
}

void TFrmDDLHistory::btnAllClick()
{
    SetEventsCheckeds([](bool) { return true; });
}

void TFrmDDLHistory::btnNoneClick()
{
    SetEventsCheckeds([](bool) { return false; });
}

void TFrmDDLHistory::btnInvertClick()
{
    SetEventsCheckeds([](bool checked) { return !checked; });
}

void TFrmDDLHistory::bIgnoreSystemAndTemporaryOperationsClick()
{
    showText(BuiltInTexts().GetText(QStringLiteral("ddl_history_trigger_except_actions")));
}

void TFrmDDLHistory::PCDDLHistoryChange()
{
    if (PCDDLHistory->currentIndex() == 1 && !Q_DDLHistory.isActive())
        ShowDDLHistory();
}

void TFrmDDLHistory::labelJournalColumns()
{
    const std::pair<const char *, const char *> titles[] = {
        {"OBJECT_TYPE", "Object type"}, {"OWNER", "Owner"},       {"OBJECT_NAME", "Object name"},
        {"DDL_TYPE", "DDL Type"},       {"DDL_DATE", "DDL Date"}, {"DDL_SCRIPT", "DDL Script"},
        {"USER_NAME", "User name"},     {"OSUSER", "OSUser"},     {"PROGRAM", "Program"},
        {"COMP_NAME", "Computer name"}, {"COMP_IP", "Computer IP"}};
    for (const auto &[name, title] : titles) {
        if (Field *field = Q_DDLHistory.findField(QString::fromLatin1(name)))
            field->setDisplayLabel(QString::fromLatin1(title));
    }
    DBGridDDLHistory->clearEditButtons();
    if (const Field *script = Q_DDLHistory.findField(QStringLiteral("DDL_SCRIPT"))) {
        DBGridDDLHistory->setEditButton(script->index(), true);
        DBGridDDLHistory->setColumnSortable(script->index(), false);
    }
}

void TFrmDDLHistory::ShowDDLHistory()
{
    if (!ready())
        return;
    QString failure;
    {
        const WaitCursor wait;
        Q_DDLHistory.close();
        Q_DDLHistory.setMacro(QStringLiteral("owner"), journalOwner());
        try {
            Q_DDLHistory.open();
            labelJournalColumns();
            DBGridDDLHistory->fitColumns(0, DataGrid::MaxFitWidth);
            if (!m_layoutApplied) {
                LoadGridColumnLayout(*DBGridDDLHistory->horizontalHeader(), fieldNames(Q_DDLHistory),
                                     IniFile::load(GetPropStorageFileName()), kGridSection);
                m_layoutApplied = true;
            }
        } catch (const OracleError &error) {
            failure = error.message() + QStringLiteral("\r\n") + Q_DDLHistory.command().expanded().sql();
        } catch (const Error &) {
            // An unreadable store leaves the fitted layout.
            m_layoutApplied = true;
        }
    }
    if (!failure.isEmpty())
        ShowErrorMsg(failure);
}

void TFrmDDLHistory::Button1Click()
{
    const QString table = journalOwner() + QStringLiteral(".ddl_history");
    if (!UserQ(QStringLiteral("Truncate table ") + table + u'?')
        || !UserQ(QStringLiteral("Do you really want to truncate the table ") + table + u'?') || !ready())
        return;
    try {
        const WaitCursor wait;
        ExecuteSQLCommandDM(QStringLiteral("truncate table ") + table, OraSession1);
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
        return;
    }
    ShowDDLHistory();
    ShowInfoMsg(QStringLiteral("Table truncated"));
}

void TFrmDDLHistory::DBGridDDLHistoryColumns6EditButtonClick()
{
    const Field *script = Q_DDLHistory.findField(QStringLiteral("DDL_SCRIPT"));
    const QModelIndex current = DBGridDDLHistory->currentIndex();
    if (!script || !current.isValid())
        return;
    showText(Q_DDLHistory.valueAt(DBGridDDLHistory->dataModel().recordOfRow(current.row()), script->index()).toString());
}

TFrmDDLHistory *ShowDDLHistory()
{
    auto *window = new TFrmDDLHistory;
    window->ShowInMainWindow();
    return window;
}
