/*
 * Drives object editors through their dictionary reads while a second thread holds the emulated
 * database's lock, and checks that the GUI thread still serves events. One table of cases feeds
 * one loop: an editor opens and loads, hold() takes the lock, the case starts its read, the event
 * loop is probed, release() gives the lock back and the form has to fill. The lock is taken only
 * after the load, or waitForLoad would wait for something this same thread must release. A
 * separate test deletes the owner of a running EditorRead and checks that the result is dropped.
 */
#include "editors/dialogs/TFrmSelectColumns.h"
#include "editors/framework/EditorRead.h"
#include "editors/misc/TFrmEditorSynonym.h"
#include "editors/table/TFrmEditorTable.h"
#include "editors/table/TableStatsPage.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/session/SessionGuard.h"
#include "platform/data/DataSetModel.h"
#include "platform/tasks/WorkerThreads.h"
#include "tests/editors/EditorFixture.h"
#include "tests/editors/EditorWidgets.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTimer>
#include <latch>
#include <thread>

namespace {

// The object editors read the dictionary on workers, in their loads and for the parts of the form
// read later: while another Demo session's run holds the database lock, the GUI thread stays free
// (the suite's guard stops the test at any GUI-thread wait behind that run), and the form fills
// once the lock is let go.
class SessionBusyEditorReads : public EditorFixture
{
protected:
    void TearDown() override
    {
        // A failed check or an exception can leave the test with the lock still held. The thread
        // has to be joined before the fixture goes, because destroying a joinable std::thread
        // terminates the process, and it uses the fixture's database until then.
        release();
        EditorFixture::TearDown();
    }

    // Another window's run on another Demo session holds the database lock until release().
    void hold()
    {
        // A latch counts down once and cannot be reset, so each hold makes a new one. It must
        // exist before the thread starts, since the thread waits on it.
        m_release = std::make_unique<std::latch>(1);
        std::latch held(1);
        m_holder = std::thread([this, &held] {
            // The run is registered before the lock is taken and, by reverse destruction, ends
            // after the lock is let go, so the lock is held only within a run.
            const SessionGuard::RunCall run(QStringLiteral("SQL Window - long.sql"));
            const EmulatorDatabase::Lock lock(*database, nullptr);
            held.count_down();
            m_release->wait();
        });
        // Without this wait the test could start its read before the lock is taken, and would then
        // pass without anything having been blocked.
        held.wait();
    }

    // May be called repeatedly: the case's Break callback, the loop and TearDown all do so. After
    // the first join the thread is no longer joinable, and later calls return at once.
    void release()
    {
        if (!m_holder.joinable())
            return;
        m_release->count_down();
        m_holder.join();
    }

    // True from hold() until release() has joined the thread, so it also tells whether a case has
    // let the lock go by itself.
    bool held() const { return m_holder.joinable(); }

    TFrmTemplateObjectEditor &open(TObjectTypeWj kind, const QString &name)
    {
        // No name: a new one.
        ObjectOps::get().OpenObjectEditor(kind, QStringLiteral("DEMO"), name, {}, name.isEmpty(), false, {});
        // The editor just opened is taken as the active one, and its first load is waited for, so
        // the caller can take the lock with no read pending.
        TFrmTemplateObjectEditor &editor = activeEditor();
        waitForLoad(editor);
        return editor;
    }

    // A queued event runs: the GUI thread serves its loop.
    static bool guiThreadServesEvents()
    {
        bool served = false;
        // A zero timer fires only when the event loop turns. A GUI thread stuck behind the lock
        // would never get this far, and one that no longer dispatches events lets waitFor run out.
        QTimer::singleShot(0, [&served] { served = true; });
        return GuiTest::waitFor([&served] { return served; });
    }

private:
    // The thread uses m_release through this object, so it must be joined before the latch is
    // replaced or destroyed.
    std::thread m_holder;
    std::unique_ptr<std::latch> m_release;
};

void focus(QWidget &widget)
{
    // The event is sent straight to the widget and handled before the call returns, so the
    // handlers run without the window having to be active or the widget really getting the focus.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(&widget, &focusIn);
}

bool offersItems(const DataGrid &grid, const char *field)
{
    const auto list = grid.cellKinds().pickList(grid.dataSet()->fieldByName(QString::fromLatin1(field)).index());
    // A column without a pick list and one whose list is still empty both count as not filled yet.
    return list && !list->items.isEmpty();
}

TFrmEditorTable &tableEditor(TFrmTemplateObjectEditor &editor)
{
    // Casting to a reference throws std::bad_cast for any other kind of editor, which fails the
    // test here rather than at some later use.
    return dynamic_cast<TFrmEditorTable &>(editor);
}

// The pointer to member lets a case name the table it means before its editor exists.
DataGrid &tableGrid(TFrmTemplateObjectEditor &editor, MemTable TableEditorTables::*grid)
{
    TFrmEditorTable &table = tableEditor(editor);
    return table.gridOf(table.tables().*grid);
}

// Makes the key grid's cell of `field` in the first foreign key's row the current one.
void enterForeignKeyCell(TFrmTemplateObjectEditor &editor, const char *field)
{
    TFrmEditorTable &table = tableEditor(editor);
    MemTable &keys = table.tables().MT_Keys;
    // The grid's parent is its page, so the page is found without knowing its caption.
    table.pages().setCurrentWidget(table.gridOf(keys).parentWidget());
    // Constraint type R is a foreign key. locate() also moves the table's current record there,
    // and recNo() below depends on that.
    if (!keys.locate(QStringLiteral("CONSTRAINT_TYPE"), QStringLiteral("R")))
        throw std::runtime_error("no foreign key");
    DataGrid &grid = table.gridOf(keys);
    // recNo() counts from 1 and records count from 0, so the third record is asked for as 2. The
    // grid then maps the record to its shown row, and becoming the current cell starts the
    // column's read.
    grid.setCurrentIndex(grid.model()->index(grid.dataModel().rowOfRecord(keys.recNo() - 1),
                                             keys.fieldByName(QString::fromLatin1(field)).index()));
}

void showTab(TFrmTemplateObjectEditor &editor, const QString &caption)
{
    // A caption that matches no tab leaves the current page as it is.
    QTabWidget &pages = tableEditor(editor).pages();
    for (int i = 0; i < pages.count(); ++i)
        if (pages.tabText(i) == caption)
            pages.setCurrentIndex(i);
}

// The column picker shows only once its columns are read; it is closed at once.
bool pickerShown = false;

void closePickerOnceShown(QObject &context)
{
    // The flag outlives a single case, so it is cleared before each use.
    pickerShown = false;
    // Looked for without a loop of its own: the picker comes after the read's Break dialog has gone.
    auto *looking = new QTimer(&context);
    // Short polling from the running event loop keeps the GUI thread free between looks.
    looking->setInterval(10);
    QObject::connect(looking, &QTimer::timeout, looking, [looking] {
        if (auto *picker = GuiTest::findTopLevel<TFrmSelectColumns>()) {
            pickerShown = true;
            picker->reject();
            // The timer is still inside its own signal here, so it is deleted later. Should the
            // picker never show, the timer goes with its parent, the editor.
            looking->deleteLater();
        }
    });
    looking->start();
}

DataGrid &gridNamed(QWidget &editor, const char *name)
{
    return child<DataGrid>(editor, name);
}

// One row of the test: what to prepare, which editor to open, how to start the read under the
// lock, and how to tell that its result has arrived.
struct HeldRead
{
    // Names the case in the trace of a failure.
    const char *what;
    QStringList setup; // statements run before the editor opens
    TObjectTypeWj kind;
    // Empty opens the editor for a new object, as the queue case does.
    QString name;
    // What the user does while the lock is held; a read with Break lets the lock go itself once its
    // dialog shows (`release`).
    std::function<void(TFrmTemplateObjectEditor &, const std::function<void()> &release)> act;
    // Must be false while the lock is held and true some time after. Null means the case fills
    // nothing and is judged by its message.
    std::function<bool(TFrmTemplateObjectEditor &)> filled;
};

// Reloads an editor that has loaded before, so that the whole load runs behind the lock.
const auto refresh = [](TFrmTemplateObjectEditor &editor, const std::function<void()> &) {
    QTest::mouseClick(&child<QPushButton>(editor, "bRefresh"), Qt::LeftButton);
};
const auto loaded = [](TFrmTemplateObjectEditor &editor) { return editor.isLoadComplete(); };

TEST_F(SessionBusyEditorReads, EachReadLeavesTheGuiThreadFreeBehindAnotherRunAndFillsTheFormWhenItEnds)
{
    const QString emp = QStringLiteral("EMPLOYEES");
    const HeldRead reads[] = {
        {"the Stats tab's sizes", {}, wjTable, emp,
         [](auto &editor, auto &) { tableEditor(editor).pages().setCurrentWidget(&tableEditor(editor).statsPage()); },
         [](auto &editor) { return !tableEditor(editor).statsPage().MTStats.fieldByName(QStringLiteral("Size")).asString().isEmpty(); }},
        {"Show indexes size", {}, wjTable, emp,
         [](auto &editor, auto &) { child<QAction>(editor, "tbEditTableShowIndexSize").trigger(); },
         [](auto &editor) {
             // The size column stays hidden until the sizes are read, so its being shown is the
             // sign of a finished read.
             DataGrid &grid = tableGrid(editor, &TableEditorTables::MT_Indexes);
             return !grid.isColumnHidden(grid.dataSet()->fieldByName(QStringLiteral("INDEX_SIZE_ALT")).index());
         }},
        {"the referenced tables", {}, wjTable, emp, [](auto &editor, auto &) { enterForeignKeyCell(editor, "R_TABLE"); },
         [](auto &editor) { return offersItems(tableGrid(editor, &TableEditorTables::MT_Keys), "R_TABLE"); }},
        {"the referenced columns", {}, wjTable, emp, [](auto &editor, auto &) { enterForeignKeyCell(editor, "RefColumns"); },
         [](auto &editor) { return offersItems(tableGrid(editor, &TableEditorTables::MT_Keys), "RefColumns"); }},
        {"the grantees", {}, wjTable, emp,
         [](auto &editor, auto &) { focus(tableGrid(editor, &TableEditorTables::MT_Privileges)); },
         [](auto &editor) { return offersItems(tableGrid(editor, &TableEditorTables::MT_Privileges), "GRANTEE"); }},
        {"the directories",
         {QStringLiteral("create directory ext_dir as '/srv/ext'"),
          QStringLiteral("create table staff_ext (id number) organization external (default directory ext_dir location ('staff.csv'))")},
         wjTable, QStringLiteral("STAFF_EXT"), [](auto &editor, auto &) { showTab(editor, QStringLiteral("External")); },
         [](auto &editor) { return child<QComboBox>(editor, "CBExternalDefaultDirectory").findText(QStringLiteral("EXT_DIR")) >= 0; }},
        {"the materialized view's load and column list",
         {QStringLiteral("create materialized view emp_mv as select employee_id, last_name from employees")},
         wjMaterialized_View, QStringLiteral("EMP_MV"), refresh, loaded},
        {"Validate Query", {QStringLiteral("create materialized view emp_mv as select employee_id, last_name from employees")},
         wjMaterialized_View, QStringLiteral("EMP_MV"),
         [](auto &editor, const std::function<void()> &release) {
             // Set up before the trigger: a read with Break stays behind its progress dialog, so
             // the lock has to be released from inside that dialog's showing.
             GuiTest::whenShown<QProgressDialog>([release](QProgressDialog *) { release(); });
             child<QAction>(editor, "tbValidate").trigger();
         },
         nullptr},
        {"the user's account row", {}, wjUser, QStringLiteral("DEMO"), refresh,
         [](auto &editor) { return editor.isLoadComplete() && !child<QComboBox>(editor, "CBDefTablespace").currentText().isEmpty(); }},
        {"the privilege grids' role list", {}, wjUser, QStringLiteral("DEMO"),
         [](auto &editor, auto &) { focus(child<DataGrid>(editor, "DBGridRolePrivileges")); },
         [](auto &editor) { return offersItems(child<DataGrid>(editor, "DBGridRolePrivileges"), "Role"); }},
        {"what the current role holds",
         {QStringLiteral("create role reporting"), QStringLiteral("grant select on employees to reporting"),
          QStringLiteral("create user app_report identified by pw"), QStringLiteral("grant reporting to app_report")},
         wjUser, QStringLiteral("APP_REPORT"),
         [](auto &editor, auto &) {
             // The role's row is made current first, as the page opened next shows what the
             // current role holds.
             gridNamed(editor, "DBGridRolePrivileges").dataSet()->setRecNo(1);
             child<QTabWidget>(editor, "PCUser").setCurrentIndex(2);
         },
         [](auto &editor) { return child<QTabWidget>(editor, "PCRolePrivs").tabText(0) == u"Object privileges (1)"; }},
        {"the index column picker's columns",
         {QStringLiteral("create materialized view emp_mv as select employee_id, last_name from employees"),
          QStringLiteral("create index emp_mv_ix on emp_mv (last_name)")},
         wjMaterialized_View, QStringLiteral("EMP_MV"),
         [](auto &editor, const std::function<void()> &release) {
             GuiTest::whenShown<QProgressDialog>([release](QProgressDialog *) { release(); });
             // Starts looking before the click, because the picker is modal to the code that opens
             // it and something has to close it from within.
             closePickerOnceShown(editor);
             DataGrid &indexes = gridNamed(editor, "DBGridIndexes");
             // Stands for a click on the cell's button. Row 0 is the index created in the setup.
             Q_EMIT indexes.editButtonClicked(
                 indexes.model()->index(0, indexes.dataSet()->fieldByName(QStringLiteral("COLUMNS")).index()));
         },
         [](auto &) { return pickerShown; }},
        {"the queue tables of a new queue's owner",
         {QStringLiteral("begin dbms_aqadm.create_queue_table('orders_qt', 'RAW'); end;")},
         wjQueue, QString(), [](auto &editor, auto &) { focus(child<QComboBox>(editor, "CBTableName")); },
         [](auto &editor) { return child<QComboBox>(editor, "CBTableName").findText(QStringLiteral("ORDERS_QT")) >= 0; }},
        {"the synonym's target type", {QStringLiteral("create synonym emp_syn for employees")}, wjSynonym, QStringLiteral("EMP_SYN"),
         refresh, [](auto &editor) { return editor.isLoadComplete() && child<QLabel>(editor, "LabelObjectType").text() == u"TABLE"; }},
        {"the synonym's object list", {QStringLiteral("create synonym emp_syn for employees")}, wjSynonym, QStringLiteral("EMP_SYN"),
         [](auto &editor, auto &) { focus(child<QComboBox>(editor, "CBObjectName")); },
         [](auto &editor) { return child<QComboBox>(editor, "CBObjectName").findText(QStringLiteral("DEPARTMENTS")) >= 0; }},
        {"the view's load with its errors",
         {QStringLiteral("create or replace force view broken_v as select missing_column from no_such_table")}, wjView,
         QStringLiteral("BROKEN_V"), refresh,
         [](auto &editor) { return editor.isLoadComplete() && child<DataGrid>(editor, "DBGridErr1").isVisibleTo(&editor); }},
        {"the library's load", {QStringLiteral("create library libdemo as '/usr/lib/demo.so'")}, wjLibrary, QStringLiteral("LIBDEMO"),
         refresh, [](auto &editor) { return editor.isLoadComplete() && edit(editor, "EDLLPath").text() == u"/usr/lib/demo.so"; }},
        {"the materialized view log's load", {QStringLiteral("create materialized view log on employees")},
         wjMaterialized_View_Log, emp, refresh,
         [](auto &editor) { return editor.isLoadComplete() && edit(editor, "ETableName").text() == u"EMPLOYEES"; }},
    };
    QStringList setup;
    for (const HeldRead &read : reads)
        for (const QString &statement : read.setup)
            if (!setup.contains(statement))
                setup.append(statement);
    // Everything is created before the first hold, because these statements run on the GUI thread
    // and need the database themselves.
    for (const QString &statement : std::as_const(setup))
        ExecuteSQLCommandDM(statement);

    for (const HeldRead &read : reads) {
        SCOPED_TRACE(read.what);
        TFrmTemplateObjectEditor &editor = open(read.kind, read.name);
        // Messages from opening the editor must not count in the check of the case's own message.
        messages.clear();

        hold();
        read.act(editor, [this] { release(); });
        EXPECT_TRUE(guiThreadServesEvents());
        // A case with Break has already let the lock go in its callback, so there is nothing left
        // to compare for it.
        if (held() && read.filled) {
            EXPECT_FALSE(read.filled(editor)) << "filled while the lock was held";
        }
        // Does nothing when the case's callback has released the lock before.
        release();
        if (read.filled) {
            EXPECT_TRUE(GuiTest::waitFor([&] { return read.filled(editor); }));
        } else {
            EXPECT_EQ(messages, QStringList{QStringLiteral("Query parsed OK.")});
        }

        // Answers No in case the editor asks about saving, so that closing leaves the database
        // unchanged for the next case.
        answer = mrNo;
        click(editor, "bClose");
    }
}

} // namespace

namespace {

// A window that closes while its read still runs does not wait for it: the read ends on its own
// and its result is dropped.
TEST(SessionBusyEditorRead, AnOwnerGoneWhileItsReadRunsGoesAtOnceAndDropsTheResult)
{
    auto owner = std::make_unique<QObject>();
    auto *read = new EditorRead(owner.get());
    // Shared with the worker's function, so the latch lives as long as either side still needs it.
    auto release = std::make_shared<std::latch>(1);
    bool shown = false;
    read->start([release] {
        release->wait();
        return 1;
    }, [&shown](int) { shown = true; });
    owner.reset(); // the read still waits here: only a read let go lets this return
    release->count_down();
    // The order matters: the worker must finish first so that whatever it posts is in the queue,
    // and only then does sending the posted events give a stray result its chance to arrive.
    workerThreads().waitForDone();
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are asked for by type, since a plain sendPostedEvents() outside an event
    // loop does not carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown);
}

} // namespace
