#include "core/errors/SilentAbort.h"
#include "core/services/CmdWindowServices.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/ObjectServices.h"
#include "core/services/OracleHomeServices.h"
#include "core/services/SqlWindowServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"
#include "tests/tools/ExpStub.h"
#include "tools/export/ExportTablesList.h"
#include "tools/export/TExpWrapper.h"
#include "tools/export/TFrmExportTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// One Oracle home whose bin folder holds the stub.
class ExpStubHome : public NullOracleHomeServices
{
public:
    explicit ExpStubHome(QString path) : m_path(std::move(path)) {}
    QList<OracleHomeInfo> installedHomes() const override { return {{QStringLiteral("stub"), m_path, {}}}; }

private:
    QString m_path;
};

// Keeps the text the read-only text window was given.
class RecordingCodeAssist : public NullCodeAssistServices
{
public:
    bool ShowTextEditor(QString &text, int, bool readOnly) override
    {
        shown = text;
        shownReadOnly = readOnly;
        return false;
    }
    QString shown;
    bool shownReadOnly = false;
};

// What the grid's menu asked of the object operations and the windows, one line each.
struct GridMenuCalls
{
    QStringList calls;
};

class RecordingObjects : public NullObjectServices
{
public:
    explicit RecordingObjects(GridMenuCalls &log) : m_log(log) {}
    void OpenObjectEditor(TObjectTypeWj, const QString &owner, const QString &name, const QString &, bool,
                          bool readOnly, const QString &) override
    {
        m_log.calls.append(QStringLiteral("editor %1.%2%3").arg(owner, name, readOnly ? QStringLiteral(" ro") : QString()));
    }
    bool QueryObject(TObjectTypeWj, const QString &owner, const QString &name, bool readOnly, const QString &,
                     const QString &) override
    {
        m_log.calls.append(QStringLiteral("query %1.%2%3").arg(owner, name, readOnly ? QStringLiteral(" ro") : QString()));
        return true;
    }

private:
    GridMenuCalls &m_log;
};

class RecordingObjectMenu : public NullObjectMenuServices
{
public:
    QString GetDDLForObj(const ResolvedObject &object) override { return QStringLiteral("ddl %1;").arg(object.name); }
    QString Get_DBMS_Metadata(const QString &type, const QString &, const QString &name, bool xml) override
    {
        return QStringLiteral("%1 %2 %3").arg(xml ? QStringLiteral("xml") : QStringLiteral("ddl"), type, name);
    }
};

class RecordingCmdWindows : public NullCmdWindowServices
{
public:
    explicit RecordingCmdWindows(GridMenuCalls &log) : m_log(log) {}
    void NewCmdWindowWithText(const QString &text) override { m_log.calls.append(QStringLiteral("cmd: ") + text); }

private:
    GridMenuCalls &m_log;
};

class RecordingSqlWindows : public NullSqlWindowServices
{
public:
    explicit RecordingSqlWindows(GridMenuCalls &log) : m_log(log) {}
    void NewSQLWindowWithText(const QString &text, const QString &) override
    {
        m_log.calls.append(QStringLiteral("sql: ") + text);
    }

private:
    GridMenuCalls &m_log;
};

TEST(ExportTablesListTest, OwnerChoiceGivesTheBindAndTheExclusionsStand)
{
    struct Case
    {
        QString ownerText;
        std::optional<QString> owner;
    };
    const Case cases[] = {
        {QStringLiteral("<ALL USERS>"), std::nullopt},
        {QStringLiteral("<CURRENT USER>"), QStringLiteral("DEMO")},
        {QStringLiteral("scott"), QStringLiteral("SCOTT")},
        {QStringLiteral("Hr"), QStringLiteral("HR")},
    };
    for (const Case &c : cases) {
        const ExportTablesListQuery list = ExportTablesList(c.ownerText, QStringLiteral("DEMO"));
        EXPECT_EQ(list.owner, c.owner) << c.ownerText.toStdString();
        EXPECT_EQ(list.sql.contains(QLatin1String("t.owner = :owner")), c.owner.has_value());
        for (const char *exclusion : {"not like 'BIN$%'", "t.secondary = 'N'", "t.temporary = 'N'", "t.iot_name is null"})
            EXPECT_TRUE(list.sql.contains(QLatin1String(exclusion))) << exclusion;
    }
}

TEST(ExportTablesListTest, NlsLangFromParameterRows)
{
    using Rows = QList<NlsParameter>;
    const Rows full = {{QStringLiteral("NLS_LANGUAGE"), QStringLiteral("AMERICAN")},
                       {QStringLiteral("NLS_TERRITORY"), QStringLiteral("AMERICA")},
                       {QStringLiteral("NLS_CHARACTERSET"), QStringLiteral("AL32UTF8")}};
    struct Case
    {
        const char *name;
        Rows rows;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"all three", full, QStringLiteral("AMERICAN_AMERICA.AL32UTF8")},
        {"no character set", full.mid(0, 2), QStringLiteral("AMERICAN_AMERICA")},
        {"names in lower case",
         {{QStringLiteral("nls_language"), QStringLiteral("GERMAN")}, {QStringLiteral("nls_territory"), QStringLiteral("GERMANY")}},
         QStringLiteral("GERMAN_GERMANY")},
        {"null character set",
         {full[0], full[1], {QStringLiteral("NLS_CHARACTERSET"), QVariant()}},
         QStringLiteral("AMERICAN_AMERICA")},
        {"no territory", {full[0], full[2]}, std::nullopt},
        {"null language", {{QStringLiteral("NLS_LANGUAGE"), QVariant()}, full[1], full[2]}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NlsLangFromParameters(c.rows), c.expected) << c.name;
    ASSERT_EQ(NlsLangItems().size(), 45);
    EXPECT_EQ(NlsLangItems().first(), QStringLiteral("american_america.we8mswin1252"));
    EXPECT_EQ(NlsLangItems().last(), QStringLiteral("vietnamese_vietnam.vn8mswin1258"));
}

class ExportTablesWindowTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        qunsetenv("NLS_LANG");
        CodeAssist::install(std::make_unique<RecordingCodeAssist>());
    }

    void TearDown() override
    {
        window.reset();
        CodeAssist::install(nullptr);
        ObjectOps::install(nullptr);
        ObjectMenuOps::install(nullptr);
        CmdWindows::install(nullptr);
        SqlWindows::install(nullptr);
        InstalledOracleHomes::install(nullptr);
        Preferences().setText(QStringLiteral("CBOracleHome"), QString());
        DemoMainSession::TearDown();
    }

    void execute(const QString &sql)
    {
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(sql);
        query.execute();
    }

    TFrmExportTables &open(const QString &owner)
    {
        window = std::make_unique<TFrmExportTables>();
        window->UserForFind = owner;
        QSignalSpy loaded(window.get(), &TFrmExportTables::tablesListLoaded);
        window->resize(900, 700);
        window->show();
        EXPECT_TRUE(loaded.wait(20000));
        return *window;
    }

    void reload(const QString &owner)
    {
        QSignalSpy loaded(window.get(), &TFrmExportTables::tablesListLoaded);
        window->CBUsers->setCurrentText(owner);
        window->RefreshTablesList();
        EXPECT_TRUE(window->isListLoading());
        EXPECT_FALSE(window->DBGridExportTables->isEnabled()) << "the grid shows its loading state";
        EXPECT_TRUE(loaded.wait(20000));
    }

    QStringList listed(const char *field = "TABLE_NAME") const
    {
        QStringList names;
        const MemTable &table = window->MT_ExpTables;
        for (int r = 0; r < table.recordCount(); ++r)
            names.append(table.valueAt(r, table.fieldByName(QString::fromLatin1(field)).index()).toString());
        return names;
    }

    QString currentTable() const
    {
        const int record = window->DBGridExportTables->dataModel().recordOfRow(window->DBGridExportTables->currentIndex().row());
        return window->MT_ExpTables.valueAt(record, window->MT_ExpTables.fieldByName(QStringLiteral("TABLE_NAME")).index())
            .toString();
    }

    int rowOf(const QString &table) const { return int(listed().indexOf(table)); }

    std::unique_ptr<TFrmExportTables> window;
};

TEST_F(ExportTablesWindowTest, ListsTheOwnersTablesWithoutTemporaryOrRecycledOnes)
{
    execute(QStringLiteral("create global temporary table exp_gtt (id number)"));
    execute(QStringLiteral("create table \"BIN$abc==$0\" (id number)"));
    open(QStringLiteral("DEMO"));
    const QStringList demo = listed();
    EXPECT_TRUE(demo.contains(QStringLiteral("EMPLOYEES"))) << demo.join(',').toStdString();
    EXPECT_FALSE(demo.contains(QStringLiteral("EXP_GTT")));
    EXPECT_FALSE(demo.contains(QStringLiteral("BIN$abc==$0")));
    EXPECT_TRUE(window->bStartListLoaded);
    EXPECT_TRUE(window->DBGridExportTables->isEnabled());

    struct Case
    {
        QString owner;
        bool onlyDemo;
    };
    for (const Case &c : {Case{QStringLiteral("<CURRENT USER>"), true}, Case{QStringLiteral("demo"), true},
                          Case{QStringLiteral("<ALL USERS>"), false}}) {
        reload(c.owner);
        const QStringList owners = listed("OWNER");
        EXPECT_EQ(owners.count(QStringLiteral("DEMO")), demo.size()) << c.owner.toStdString();
        EXPECT_EQ(owners.size() == demo.size(), c.onlyDemo) << c.owner.toStdString();
    }
}

TEST_F(ExportTablesWindowTest, AFailedListReadIsShownAndTheGridLeavesItsLoadingState)
{
    open(QStringLiteral("DEMO"));
    stageError(QStringLiteral("from sys\\.all_tables"), 1013,
               QStringLiteral("ORA-01013: user requested cancel of current operation"));
    reload(QStringLiteral("DEMO"));
    EXPECT_TRUE(messages.last().contains(QLatin1String("ORA-01013"))) << messages.last().toStdString();
    EXPECT_TRUE(window->DBGridExportTables->isEnabled());
    EXPECT_TRUE(window->MT_ExpTables.isEmpty());
    reload(QStringLiteral("DEMO"));
    EXPECT_TRUE(listed().contains(QStringLiteral("EMPLOYEES")));
}

TEST_F(ExportTablesWindowTest, ClosingWhileTheListLoadsDoesNotWaitForTheWorker)
{
    open(QStringLiteral("DEMO"));
    ScriptedResponse slow;
    slow.pattern = QRegularExpression(QStringLiteral("from sys\\.all_tables"), QRegularExpression::CaseInsensitiveOption);
    slow.columns = {QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("COMMENTS")};
    slow.rows = {{QStringLiteral("DEMO"), QStringLiteral("LATE"), QVariant()}};
    slow.delayMs = 600000; // only the break below ends it
    slow.times = 1;
    database->responses().add(slow);
    window->RefreshTablesList();
    ASSERT_TRUE(window->isListLoading());
    QSignalSpy runEnded(&SessionRuns::instance(), &SessionRuns::runEnded);
    window.reset(); // returns at once: the read goes on without the window
    EXPECT_TRUE(SessionRuns::instance().isRunning(&dm->OraSessionMain));
    // Broken until it ends: a break before the read's call has begun would be lost.
    ASSERT_TRUE(GuiTest::waitFor([&] {
        dm->OraSessionMain.breakExec();
        return !runEnded.isEmpty();
    }, 20000));
    // The main session is free again once the read has ended.
    OracleQuery after(&dm->OraSessionMain);
    after.setSql(QStringLiteral("select 1 from dual"));
    after.open();
    EXPECT_EQ(after.recordCount(), 1);
}

TEST_F(ExportTablesWindowTest, LocatesTheOpenersTableAndRowMovesDropTheColumnChoice)
{
    window = std::make_unique<TFrmExportTables>();
    window->UserForFind = QStringLiteral("DEMO");
    QSignalSpy loaded(window.get(), &TFrmExportTables::tablesListLoaded);
    window->show();
    window->locateTable(QStringLiteral("employees"));
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(currentTable(), QStringLiteral("EMPLOYEES"));

    window->FSelectedFields = QStringLiteral("EMPLOYEE_ID");
    window->MT_DBF_Fields.appendRow({true, QStringLiteral("EMPLOYEE_ID"), QStringLiteral("EMPLOYEE_ID"), QVariant(),
                                     QStringLiteral("NUMBER"), 6, 0});
    DataGrid &grid = *window->DBGridExportTables;
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(window->FSelectedFields, QStringLiteral("*"));
    EXPECT_TRUE(window->MT_DBF_Fields.isEmpty());
}

TEST_F(ExportTablesWindowTest, GridMenuActsOnEachChosenTableAndGathersTheDdlInOneWindow)
{
    GridMenuCalls log;
    ObjectOps::install(std::make_unique<RecordingObjects>(log));
    ObjectMenuOps::install(std::make_unique<RecordingObjectMenu>());
    CmdWindows::install(std::make_unique<RecordingCmdWindows>(log));
    SqlWindows::install(std::make_unique<RecordingSqlWindows>(log));
    open(QStringLiteral("DEMO"));
    DataGrid &grid = *window->DBGridExportTables;
    for (const QString &table : {QStringLiteral("JOBS"), QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES")})
        grid.selectionModel()->select(grid.model()->index(rowOf(table), 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto item = [this](const QString &caption) -> QAction * {
        for (QAction *action : window->PMExportGrid->findChildren<QAction *>())
            if (action->text() == caption && action->menu() == nullptr)
                return action;
        return nullptr;
    };
    struct Case
    {
        QString item;
        QStringList calls;
    };
    const Case cases[] = {
        {QStringLiteral("Open"),
         {QStringLiteral("editor DEMO.DEPARTMENTS"), QStringLiteral("editor DEMO.EMPLOYEES"), QStringLiteral("editor DEMO.JOBS")}},
        {QStringLiteral("View data"),
         {QStringLiteral("query DEMO.DEPARTMENTS ro"), QStringLiteral("query DEMO.EMPLOYEES ro"),
          QStringLiteral("query DEMO.JOBS ro")}},
        {QStringLiteral("DDL"), {QStringLiteral("cmd: ddl DEPARTMENTS;ddl EMPLOYEES;ddl JOBS;")}},
        {QStringLiteral("XML"),
         {QStringLiteral("sql: xml TABLE DEPARTMENTS\r\nxml TABLE EMPLOYEES\r\nxml TABLE JOBS\r\n")}},
    };
    for (const Case &c : cases) {
        log.calls.clear();
        QAction *action = item(c.item);
        ASSERT_NE(action, nullptr) << c.item.toStdString();
        action->trigger();
        EXPECT_EQ(log.calls, c.calls) << c.item.toStdString();
    }

    const bool shownBefore = Preferences().boolean(QStringLiteral("CBShowReadOnlyMenuItems"));
    for (const bool readOnlyItems : {false, true}) {
        Preferences().setBoolean(QStringLiteral("CBShowReadOnlyMenuItems"), readOnlyItems);
        Q_EMIT window->PMExportGrid->aboutToShow();
        EXPECT_EQ(window->miView->isVisible(), readOnlyItems);
        EXPECT_EQ(window->miViewData->isVisible(), readOnlyItems);
    }
    Preferences().setBoolean(QStringLiteral("CBShowReadOnlyMenuItems"), shownBefore);
}

TEST_F(ExportTablesWindowTest, ExportDumpChecksItsInputsAndNamesTheChosenTablesInListOrder)
{
    open(QStringLiteral("DEMO"));
    window->EExpDumpOutputFile->setText(QStringLiteral("   "));
    EXPECT_THROW(window->btnExportDumpClick(), SilentAbort);
    EXPECT_EQ(messages.last(), QStringLiteral("Please choose file for save."));

    DataGrid &grid = *window->DBGridExportTables;
    const QList<int> rows = {rowOf(QStringLiteral("JOBS")), rowOf(QStringLiteral("DEPARTMENTS")),
                             rowOf(QStringLiteral("EMPLOYEES"))};
    for (int row : rows)
        grid.selectionModel()->select(grid.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const ExpParameters p = window->SetExportParam();
    EXPECT_EQ(p.Tables, QStringLiteral("DEPARTMENTS, EMPLOYEES, JOBS"));
    EXPECT_EQ(p.User, QStringLiteral("DEMO"));
    EXPECT_EQ(p.Buffer, 4);
    EXPECT_TRUE(p.Rows && !p.Compress && !p.Zip);
    EXPECT_EQ(p.NLSLang, QStringLiteral("american_america.we8mswin1252"));
    window->CBExpDumpSetNLSLang->setChecked(false);
    EXPECT_FALSE(window->CBExpDumpNLSLang->isEnabled());
    EXPECT_EQ(window->SetExportParam().NLSLang, QString());

    window->LabelTNSFileLinkClick();
    const auto &assist = static_cast<RecordingCodeAssist &>(CodeAssist::get());
    EXPECT_TRUE(assist.shownReadOnly);
    EXPECT_TRUE(assist.shown.contains(QStringLiteral("USERID=DEMO/********@Demo"))) << assist.shown.toStdString();

    reload(QStringLiteral("NOBODY"));
    EXPECT_THROW(window->btnExportDumpClick(), SilentAbort);
    EXPECT_EQ(messages.last(), QStringLiteral("Tables for export not found."));
}

TEST_F(ExportTablesWindowTest, ExportDumpRunsTheHomesExpAndClosingAsksWhileItRuns)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bin"))));
    InstalledOracleHomes::install(std::make_unique<ExpStubHome>(home.path()));
    Preferences().setText(QStringLiteral("CBOracleHome"), QStringLiteral("stub"));
    StubExp stub(0, QStringLiteral("sleep 1"));
    ASSERT_TRUE(QFile::copy(stub.program(), home.filePath(QStringLiteral("bin/exp"))));

    open(QStringLiteral("DEMO"));
    window->locateTable(QStringLiteral("EMPLOYEES"));
    window->EExpDumpOutputFile->setText(home.filePath(QStringLiteral("emp.dmp")));
    window->CBExpDumpZipFile->setChecked(true);
    QSignalSpy ended(window.get(), &TFrmExportTables::exportEnded);
    window->btnExportDumpClick();
    EXPECT_TRUE(window->isExporting());
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabExporting);
    EXPECT_TRUE(window->CanBreak());
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(window->PageControl->currentIndex(), 0);
    EXPECT_FALSE(window->PageControl->isTabVisible(window->PageControl->indexOf(window->TabExporting)));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Export finished!"))) << messages.last().toStdString();
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("emp.dmp.zip"))));
    EXPECT_EQ(stub.record("nls"), QStringLiteral("american_america.we8mswin1252"));

    // Closing while exp runs: No keeps the window and the run, Yes ends both.
    QFile::remove(home.filePath(QStringLiteral("bin/exp")));
    StubExp slow(0, QStringLiteral("sleep 30"));
    ASSERT_TRUE(QFile::copy(slow.program(), home.filePath(QStringLiteral("bin/exp"))));
    answer = mrYes; // overwrite the dump
    window->btnExportDumpClick();
    ASSERT_TRUE(GuiTest::waitFor([&slow] { return slow.ran(); }, 10000));
    answer = mrNo;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isExporting());
    answer = mrYes;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isExporting());
    EXPECT_EQ(leftParameterFiles(), QStringList());
}

TEST_F(ExportTablesWindowTest, NlsLangFromTheServersViewsAndFromTheClient)
{
    open(QStringLiteral("DEMO"));
    struct Case
    {
        QString view;
        QString expected;
    };
    for (const Case &c : {Case{kNlsDatabaseView.toString(), QStringLiteral("AMERICAN_AMERICA.AL32UTF8")},
                          Case{kNlsInstanceView.toString(), QStringLiteral("AMERICAN_AMERICA")},
                          Case{kNlsSessionView.toString(), QStringLiteral("AMERICAN_AMERICA")}}) {
        window->CBExpDumpNLSLang->setCurrentText(QStringLiteral("kept"));
        window->SetNlsLangFromServer(c.view);
        EXPECT_EQ(window->CBExpDumpNLSLang->currentText(), c.expected) << c.view.toStdString();
    }
    stage(QStringLiteral("FROM NLS_SESSION_PARAMETERS"), {QStringLiteral("PARAMETER"), QStringLiteral("VALUE")},
          {{QStringLiteral("NLS_LANGUAGE"), QStringLiteral("GERMAN")}});
    window->CBExpDumpNLSLang->setCurrentText(QStringLiteral("kept"));
    window->SetNlsLangFromServer(kNlsSessionView.toString());
    EXPECT_EQ(window->CBExpDumpNLSLang->currentText(), QStringLiteral("kept"));

    qputenv("NLS_LANG", "GERMAN_GERMANY.UTF8");
    window->SetNlsLangFromClient();
    EXPECT_EQ(window->CBExpDumpNLSLang->currentText(), QStringLiteral("GERMAN_GERMANY.UTF8"));
    qunsetenv("NLS_LANG");
    window->SetNlsLangFromClient();
    EXPECT_EQ(window->CBExpDumpNLSLang->currentText(), QString());
}

} // namespace
