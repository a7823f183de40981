/*
 * Checks the DBA scripts from their XML file to the menu and the SQL window. A template file is
 * copied to the user's file once, the file is loaded into a table of scripts, and the visible rows
 * become menu items that call back with their row's ID. The Config dialog edits the same table and
 * saves it to the file, from which the menu is then rebuilt. Simple fixtures test the menu and the
 * reordering on their own, a Demo session runs the template's scripts, and the last fixture builds
 * the program with its services to follow an edit right through to the menu.
 */
#include "core/data/TMemTableEhHelper.h"
#include "core/messages/Messages.h"
#include "core/preferences/SettingsTableRows.h"
#include "core/preferences/TDM_Pref.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/SqlWindowServices.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/StartupSequence.h"
#include "shell/app/StoreServices.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/ProgramConnections.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "sqlwindows/SqlWindowsRegistration.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/TFrmSQLWindow.h"
#include "tests/core/settings/FolderLocations.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"
#include "tools/DbaToolsRegistration.h"
#include "tools/dbascripts/DbaScriptsFiles.h"
#include "tools/dbascripts/DbaScriptsMenu.h"
#include "tools/dbascripts/ScriptOrder.h"
#include "tools/dbascripts/TFrmConfigScripts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A Qt resource, which is read-only, so the user's copy has to be made writable.
const QString kTemplate = QStringLiteral(":/templates/DBAScripts.xml");
// In the order the menu must show them right after the template is copied.
const QStringList kTemplateNames = {QStringLiteral("Sessions"),        QStringLiteral("Locked objects"),
                                    QStringLiteral("Long operations"), QStringLiteral("Invalid objects"),
                                    QStringLiteral("Tablespace usage"), QStringLiteral("Top SQL")};

// Script items are told from the fixed ones by the prefix of their object name, so a fixed item's
// caption never gets in.
QStringList scriptItemCaptions(const QMenu &menu)
{
    QStringList captions;
    for (const QAction *action : menu.actions())
        if (action->objectName().startsWith(QLatin1StringView(kDbaScriptItemPrefix)))
            captions << action->text();
    return captions;
}

// Names in the order of SettingsTableRows::scripts, which is the shown order and not the order of
// adding.
QStringList scriptNames(const DataSet &scripts)
{
    QStringList names;
    for (const ScriptRow &row : SettingsTableRows::scripts(scripts))
        names << row.name;
    return names;
}

// The scripts table of a settings module kept in a temporary folder, and a DBA menu with fixed items.
class DbaScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        Messages::install([this](const MessageRequest &request) {
            messages << request.text;
            return int(mrOk);
        });
        // Three fixed items that must survive each rebuild, behind the script items.
        for (const char *fixed : {"Config...", "DDL History", "AWR Report"})
            menu.addAction(QString::fromLatin1(fixed));
    }
    void TearDown() override { Messages::install({}); }

    void update(const DbaScriptsFiles &files)
    {
        UpdateDBAMenu(menu, pref, files, [this](int id) { clicked << id; });
    }

    // No ID is given here; a test that needs it reads it back from the table.
    void addScript(const QString &name, int npp, bool visible = true)
    {
        MemTable &scripts = *pref.MT_Scripts;
        scripts.append();
        scripts.fieldByName(QStringLiteral("Name")).setValue(name);
        scripts.fieldByName(QStringLiteral("Npp")).setValue(npp);
        scripts.fieldByName(QStringLiteral("Visible")).setValue(visible);
        scripts.post();
    }

    QTemporaryDir dir;
    // The order of these members matters: the locations need the folder's path, and the settings
    // module is built from the locations.
    FolderLocations locations{dir.path()};
    TDM_Pref pref{locations};
    QMenu menu;
    QStringList messages;
    QList<int> clicked;
};

TEST_F(DbaScriptsTest, TheMenuTakesTheTemplateOnceThenTheUsersVisibleScriptsBeforeTheFixedItems)
{
    // The folders "settings" and "Templates" do not exist yet, so the first copy has to create
    // them.
    const DbaScriptsFiles files{dir.filePath(QStringLiteral("settings/Templates/DBAScripts.xml")), kTemplate};

    // Neither file: no entries, nothing written.
    update({files.user, dir.filePath(QStringLiteral("missing.xml"))});
    EXPECT_TRUE(scriptItemCaptions(menu).isEmpty());
    EXPECT_FALSE(QFile::exists(files.user));
    EXPECT_EQ(pref.MT_Scripts->recordCount(), 0);

    // The first call copies the template (into folders made for it); entries stand first, in Npp order.
    update(files);
    ASSERT_TRUE(QFile::exists(files.user));
    // A plain copy of a resource keeps its read-only permission, and a later save to it would
    // fail.
    EXPECT_TRUE(QFileInfo(files.user).isWritable());
    EXPECT_EQ(scriptItemCaptions(menu), kTemplateNames);
    // With six scripts in front, the first fixed item is at index 6 and the menu has nine items.
    EXPECT_EQ(menu.actions().at(kTemplateNames.size())->text(), QStringLiteral("Config..."));
    EXPECT_EQ(menu.actions().size(), kTemplateNames.size() + 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // The user's own file is never overwritten by the template: a hidden row has no entry, the rows
    // follow Npp, and calling again gives no second set.
    MemTable &scripts = *pref.MT_Scripts;
    // Empties the table, so the file saved below holds only these three rows. They are added out
    // of order: the numbers 5, 1 (hidden) and 2 must give First, then Second.
    TMemTableEhHelper::CloseAndCreateDataSet(scripts);
    addScript(QStringLiteral("Second"), 5);
    addScript(QStringLiteral("Hidden"), 1, false);
    addScript(QStringLiteral("First"), 2);
    TMemTableEhHelper::SaveToXMLFile(scripts, files.user);
    // A second call must remove the items of the first before it adds its own; otherwise the menu
    // would have seven items instead of five.
    for (int call = 0; call < 2; ++call) {
        update(files);
        EXPECT_EQ(scriptItemCaptions(menu), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
        EXPECT_EQ(menu.actions().size(), 2 + 3);
        // The hidden row is still in the table and only lacks a menu item. The table is left on
        // its first row.
        EXPECT_EQ(scripts.recordCount(), 3);
        EXPECT_EQ(scripts.recNo(), 1);
    }
    // An entry calls back with its row's ID, which it also carries.
    QAction *first = menu.actions().at(0);
    // trigger() acts as a click and runs the callback, which puts the ID into clicked.
    first->trigger();
    const std::optional<int> firstRow = scripts.findRow(QStringLiteral("Name"), {QStringLiteral("First")});
    ASSERT_TRUE(firstRow);
    const int firstId = scripts.valueAt(*firstRow, scripts.fieldByName(QStringLiteral("ID")).index()).toInt();
    EXPECT_EQ(clicked, QList<int>{firstId});
    EXPECT_EQ(first->data().toInt(), firstId);
    EXPECT_TRUE(first->objectName().startsWith(QStringLiteral("NDBA___item")));
    // The prefix has 11 characters and is followed by 32 more.
    EXPECT_EQ(first->objectName().size(), 11 + 32);

    // A damaged file is reported; the entries follow what the table holds.
    QFile damaged(files.user);
    // Opening for writing cuts off the good contents, and what is written is XML that ends with
    // its elements still open.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<memtableeh><fields>");
    damaged.close();
    update(files);
    EXPECT_EQ(messages.size(), 1);
    // The failed load does not empty the table, so the rows of the last good load still make the
    // menu.
    EXPECT_EQ(scriptItemCaptions(menu), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
}

TEST_F(DbaScriptsTest, UpAndDownRenumberTheRowsAndSwapWithTheNeighbour)
{
    // One move: the numbers stored for A, B and C, the row to move, the direction, and the order
    // and numbers expected afterwards.
    struct Case
    {
        const char *name;
        QList<int> npp;  // of A, B, C as stored
        int current;     // 0-based row in shown order
        int step;
        QStringList order;
        QList<int> nppAfter;
    };
    // The numbers after any move that took place, whatever they were before.
    const QList<int> renumbered = {0, 1, 2};
    // With 0, 0, 0 a plain swap of numbers would change nothing, so the rows are numbered by
    // position first: 0, 1, 2, and moving the first down gives B, A, C. From 0, 2, 5 the result is
    // also 0, 1, 2. At either end there is no neighbour, and then even the gaps stay as they were.
    const Case cases[] = {
        {"repeated numbers, down", {0, 0, 0}, 0, +1, {"B", "A", "C"}, renumbered},
        {"repeated numbers, up", {0, 0, 0}, 2, -1, {"A", "C", "B"}, renumbered},
        {"gaps, up", {0, 2, 5}, 1, -1, {"B", "A", "C"}, renumbered},
        {"gaps, down", {0, 2, 5}, 1, +1, {"A", "C", "B"}, renumbered},
        {"first row up stays", {0, 2, 5}, 0, -1, {"A", "B", "C"}, {0, 2, 5}},
        {"last row down stays", {0, 2, 5}, 2, +1, {"A", "B", "C"}, {0, 2, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemTable &scripts = *pref.MT_Scripts;
        TMemTableEhHelper::CloseAndCreateDataSet(scripts);
        const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        for (int i = 0; i < 3; ++i)
            addScript(names[i], c.npp[i]);
        // Rows with equal numbers must keep the order in which they were added, or the expected
        // orders would mean nothing.
        ASSERT_EQ(scriptNames(scripts), names);
        // Record numbers count from 1, while the case gives the row from 0.
        scripts.setRecNo(c.current + 1);
        const QString moved = scripts.fieldByName(QStringLiteral("Name")).asString();
        MoveScript(scripts, c.step);
        EXPECT_EQ(scriptNames(scripts), c.order);
        // The moved script stays current, so pressing the button again moves the same one further.
        EXPECT_EQ(scripts.fieldByName(QStringLiteral("Name")).asString(), moved);
        QList<int> npps;
        for (const ScriptRow &row : SettingsTableRows::scripts(scripts))
            npps << row.npp;
        EXPECT_EQ(npps, c.nppAfter);
    }
}

// The menu's template scripts on a Demo database: every one runs.
class DbaTemplateOnDemoTest : public DemoMainSession
{
};

TEST_F(DbaTemplateOnDemoTest, EveryTemplateScriptRunsAndInvalidObjectsListsTheDemosInvalidUnits)
{
    MemTable scripts;
    // The fields have to be defined before the table is opened, and it has to be open before the
    // file is loaded into it.
    SettingsTableRows::defineScriptFields(scripts);
    scripts.open();
    TMemTableEhHelper::LoadFromXMLFile(scripts, kTemplate);
    const QList<ScriptRow> rows = SettingsTableRows::scripts(scripts);
    ASSERT_EQ(rows.size(), kTemplateNames.size());
    for (const ScriptRow &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_TRUE(row.visible);
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(row.script);
        // Reads each result to its end, so an error in a late row shows up too and recordCount()
        // covers all rows.
        query.setFetchAll(true);
        try {
            query.open();
        } catch (const std::exception &error) {
            // The failure is noted and the loop goes on, so one broken script does not hide the
            // others; the trace above adds its name.
            ADD_FAILURE() << error.what();
            continue;
        }
        // The other scripts only have to run. This one must also find two units that are invalid
        // in the Demo database.
        if (row.name == QStringLiteral("Invalid objects")) {
            QStringList names;
            for (int r = 0; r < query.recordCount(); ++r)
                names << query.valueAt(r, query.fieldByName(QStringLiteral("OBJECT_NAME")).index()).toString();
            EXPECT_TRUE(names.contains(QStringLiteral("ARCHIVE_OLD_EMPLOYEES"))) << names.join(u',').toStdString();
            EXPECT_TRUE(names.contains(QStringLiteral("RETIRED_PROJECT_NAMES"))) << names.join(u',').toStdString();
        }
        query.close();
    }
}

// Records the search commands the script editor's keys ask for.
class SearchRecorder : public NullCodeAssistServices
{
public:
    void ReCreateSearchWindow(QWidget *, QsciScintilla *editor) override { calls << QStringLiteral("search") + name(editor); }
    void FindNextF3(QWidget *, QsciScintilla *editor) override { calls << QStringLiteral("next") + name(editor); }
    QStringList calls;

private:
    // Starts with a blank, so a recorded call reads "search DBSyntaxMemo1" and shows which editor
    // asked.
    static QString name(const QsciScintilla *editor) { return u' ' + editor->objectName(); }
};

// The program as the composition root builds it, logged on to Demo, with the DBA tools registered.
class DbaScriptsProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests of one program share the configuration folder. Removing the scripts' folder
        // makes this test start from the template and not from what an earlier one saved.
        QDir(QFileInfo(GetDBAScriptsFile()).absolutePath()).removeRecursively();
        Messages::install([this](const MessageRequest &request) {
            messages << request.text;
            return answer;
        });
        registerStoreServices();
        registerSqlWindows();
        registerDbaTools();
        connections = std::make_unique<ProgramConnections>(host);
        Connections::install(std::make_unique<ProgramConnectionServices>(*connections));
        MainSessions::install(std::make_unique<ProgramMainSessions>());
        globals = std::make_unique<AppGlobals>();
        StartupSequence::registerShellGlobals(*globals);
        connections->registerGlobals(*globals);
        // The "nologon" argument goes with the explicit connect below, where the test opens the
        // current stored connection itself. A message during startup counts as a failure.
        StartupSequence(*globals).run({QStringLiteral("nologon")},
                                      [](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        ASSERT_TRUE(connections->controller().connectStored(connections->controller().connections().current().id));
    }

    void TearDown() override
    {
        // The globals go first, while the services are still installed. The connection services
        // refer to the connections object, so they are removed before it is freed.
        globals.reset();
        MainSessions::install(nullptr);
        Connections::install(nullptr);
        connections.reset();
        DbaTools::install(nullptr);
        SqlWindows::install(nullptr);
        Messages::install({});
        // The registry outlives the test, so the driver must not be left in it for the next one.
        DriverRegistry::unregisterDriver(QStringLiteral("emulator"));
    }

    QMenu &dbaMenu() const { return *FrmMain->dbaMenu(); }

    // Runs Config... and acts on the dialog while it is shown.
    void config(const std::function<void(TFrmConfigScripts &)> &act)
    {
        bool shown = false;
        // Set up before the trigger, because trigger() returns only when the dialog has been
        // closed. A dialog that the action left open is closed here, or the test would hang; the
        // flag tells whether it appeared at all.
        GuiTest::whenShown<TFrmConfigScripts>([&](TFrmConfigScripts *dialog) {
            shown = true;
            act(*dialog);
            if (dialog->isVisible())
                dialog->bClose->click();
        });
        FrmMain->actions().action(QStringLiteral("DBAConfigAction"))->trigger();
        EXPECT_TRUE(shown);
    }

    ProgramConnectionHost host;
    std::unique_ptr<ProgramConnections> connections;
    std::unique_ptr<AppGlobals> globals;
    QStringList messages;
    // The reply to each message, so "Delete record?" is answered Yes.
    int answer = mrYes;
};

TEST_F(DbaScriptsProgramTest, ConfigEditsOrdersAndSavesTheScriptsAndTheMenuFollows)
{
    ASSERT_TRUE(FrmMain->actions().action(QStringLiteral("DBAConfigAction"))->isEnabled());
    EXPECT_EQ(scriptItemCaptions(dbaMenu()), kTemplateNames);
    EXPECT_EQ(dbaMenu().actions().at(kTemplateNames.size())->objectName(), QStringLiteral("DBAConfigAction"));

    // Down on the first script, then Save: the menu is reordered. The editor's search keys reach the
    // search window.
    auto recorder = std::make_unique<SearchRecorder>();
    // The recorder is handed over in the next line, so this reference is the only way left to read
    // its calls.
    const SearchRecorder &searches = *recorder;
    CodeAssist::install(std::move(recorder));
    config([](TFrmConfigScripts &dialog) {
        for (const auto &[key, modifiers] : {std::pair{Qt::Key_F, Qt::ControlModifier}, {Qt::Key_R, Qt::ControlModifier},
                                             {Qt::Key_F3, Qt::NoModifier}})
            QTest::keyClick(dialog.DBSyntaxMemo1, key, modifiers);
        EXPECT_FALSE(dialog.tbPost->isEnabled());
        // The first script is current when the dialog opens, and its text is already in the
        // editor.
        EXPECT_TRUE(dialog.DBSyntaxMemo1->text().contains(QStringLiteral("v$session")));
        dialog.tbDown->trigger();
        // The selection goes down with the script that was moved.
        EXPECT_EQ(dialog.DBGridScripts->currentIndex().row(), 1);
        dialog.bSave->click();
    });
    // Copied out first, since removing the service below destroys the recorder and its list.
    const QStringList searchCalls = searches.calls;
    CodeAssist::install(nullptr);
    // Ctrl+F and Ctrl+R both open the search window, and F3 looks for the next match.
    EXPECT_EQ(searchCalls, (QStringList{QStringLiteral("search DBSyntaxMemo1"), QStringLiteral("search DBSyntaxMemo1"),
                                           QStringLiteral("next DBSyntaxMemo1")}));
    QStringList reordered = kTemplateNames;
    reordered.swapItemsAt(0, 1);
    EXPECT_EQ(scriptItemCaptions(dbaMenu()), reordered);

    // A new script, its text typed in the editor, posted and saved into a settings folder that has lost
    // its "Templates" folder: the next ID, first in the menu; the file keeps the text as typed.
    QDir(QFileInfo(GetDBAScriptsFile()).absolutePath()).removeRecursively();
    // Contains markup characters, quotes, a line break and a letter outside ASCII, which a
    // careless XML writer would damage.
    const QString typed = QStringLiteral("select 'a<b & \"c\"' as x\n  from dual -- ü");
    config([&](TFrmConfigScripts &dialog) {
        dialog.tbAdd->trigger();
        EXPECT_TRUE(dialog.tbPost->isEnabled());
        EXPECT_TRUE(dialog.tbCancel->isEnabled());
        // A new row comes with this text as its start, and it is replaced as a whole below.
        EXPECT_EQ(dialog.DBSyntaxMemo1->text(), QStringLiteral("select * from "));
        dialog.DBSyntaxMemo1->selectAll();
        dialog.DBSyntaxMemo1->replaceSelectedText(typed);
        dialog.tbPost->trigger();
        EXPECT_FALSE(dialog.tbPost->isEnabled());
        dialog.bSave->click();
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(QFile::exists(GetDBAScriptsFile()));
    EXPECT_EQ(scriptItemCaptions(dbaMenu()).value(0), QStringLiteral("New script"));
    // The template's six scripts come first, so the new one gets ID 7.
    EXPECT_EQ(dbaMenu().actions().at(0)->data().toInt(), 7);
    // Read into a table of its own, so the checks see what was written to the file and not what
    // the program still holds in memory.
    MemTable reread;
    SettingsTableRows::defineScriptFields(reread);
    reread.open();
    TMemTableEhHelper::LoadFromXMLFile(reread, GetDBAScriptsFile());
    const QList<ScriptRow> rows = SettingsTableRows::scripts(reread);
    ASSERT_EQ(rows.size(), kTemplateNames.size() + 1);
    EXPECT_EQ(rows.first().id, 7);
    // Line ends are made equal first, because the stored text may have either kind; all the rest
    // must match exactly.
    EXPECT_EQ(QString(rows.first().script).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), typed);

    // Unchecked "Show in menu" and Del (answered Yes) on the new one, then Close: nothing is written and
    // the menu keeps its entries until the next load.
    config([&](TFrmConfigScripts &dialog) {
        // Nothing is saved here, so config() ends the dialog through Close and the deletion stays
        // out of the file.
        dialog.tbDel->trigger();
        EXPECT_EQ(messages.value(0), QStringLiteral("Delete record?"));
    });
    EXPECT_EQ(scriptItemCaptions(dbaMenu()).size(), kTemplateNames.size() + 1);
    config([](TFrmConfigScripts &dialog) {
        // Opening the dialog again loads the file, so the row deleted without saving is back.
        EXPECT_EQ(DM_Pref->MT_Scripts->recordCount(), int(kTemplateNames.size() + 1));
        DataGrid &grid = *dialog.DBGridScripts;
        const int visible = DM_Pref->MT_Scripts->fieldByName(QStringLiteral("Visible")).index();
        // Set through the grid's model, the way a click on the check box would do it. Row 0 is the
        // new script.
        grid.model()->setData(grid.model()->index(0, visible), false, Qt::EditRole);
        dialog.bSave->click();
    });
    // Once hidden, the new script leaves the menu, and the order saved at the start is still in
    // force.
    EXPECT_EQ(scriptItemCaptions(dbaMenu()), reordered);
}

TEST_F(DbaScriptsProgramTest, AScriptItemOpensAnUnmodifiedDbaScriptWindowThatHasRun)
{
    QAction *invalid = nullptr;
    for (QAction *action : dbaMenu().actions())
        if (action->text() == QStringLiteral("Invalid objects"))
            invalid = action;
    ASSERT_NE(invalid, nullptr);
    invalid->trigger();
    auto *window = qobject_cast<TFrmSQLWindow *>(FrmMain->activeTaskWindow()->taskWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("DBA Script"))) << window->windowTitle().toStdString();
    // The script was put in by the program and not typed, so the window must not ask to save it.
    EXPECT_FALSE(window->NeedSave());
    // The script runs on after trigger() has returned. The window must be ready to execute again
    // and must have its one result before the rows can be read.
    ASSERT_TRUE(GuiTest::waitFor([&] { return window->CanExecute() && window->singleResult(); }, 10000));
    const DataSet &rows = window->singleResult()->result().SmartQuery;
    QStringList names;
    for (int r = 0; r < rows.recordCount(); ++r)
        names << rows.valueAt(r, rows.fieldByName(QStringLiteral("OBJECT_NAME")).index()).toString();
    // The same two units that the template test finds when it runs this script directly.
    EXPECT_TRUE(names.contains(QStringLiteral("ARCHIVE_OLD_EMPLOYEES"))) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("RETIRED_PROJECT_NAMES")));
}

} // namespace
