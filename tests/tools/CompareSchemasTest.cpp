/*
 * Checks the schema compare window and its helpers, and the layout and copy buttons of the data
 * compare form. The schema fixture keeps its connections in a temporary folder and gives the
 * window two callbacks, one that turns a stored connection into logon parameters and one that
 * answers which connection the user picked. A test chooses the main side, adds connections to
 * compare with, ticks object types and clicks Compare. The compare runs on a worker, so the result
 * is read from the messages, the progress label and the differences table only once isComparing()
 * is false.
 */
#include "core/crypto/PasswordCipher.h"
#include "core/errors/SilentAbort.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/ScriptedResponses.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"
#include "tools/compare/CompareObjects.h"
#include "tools/compare/ConnForCompare.h"
#include "tools/compare/TFrmCompareData.h"
#include "tools/compare/TFrmCompareSchemas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kDemoPassword = QStringLiteral("demo");

// A direct connection whose flag decides whether "orcl" is meant as a SID or as a service name;
// everything else stays equal, so a caption can differ only through the flag.
ConnectionRecord directRecord(bool sid)
{
    ConnectionRecord record;
    record.userName = QStringLiteral("scott");
    record.connType = ckDirect;
    record.host = QStringLiteral("h");
    record.port = QStringLiteral("1521");
    record.serviceName = QStringLiteral("orcl");
    record.sid = sid;
    return record;
}

TEST(ConnForCompareTest, ADirectConnectionIsCaptionedByHostPortAndServiceOrSid)
{
    EXPECT_EQ(ConnForCompare::Conn(directRecord(false)), u"scott@h:1521:sn=orcl");
    EXPECT_EQ(ConnForCompare::Conn(directRecord(true)), u"scott@h:1521:sid=orcl");
    // With the connection type left at its default, the caption uses the database name alone and
    // ignores host and port.
    ConnectionRecord tns;
    tns.userName = QStringLiteral("scott");
    tns.database = QStringLiteral("PROD");
    EXPECT_EQ(ConnForCompare::Conn(tns), u"scott@PROD");
}

class CompareSchemasTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        Preferences().setText(QStringLiteral("DemoDatabasePassword"), kDemoPassword);
        // The folder starts out empty, so the record that is current after load() was not read
        // from a file. The tests use it as the Demo connection.
        connections = std::make_unique<ConnectionsTable>(folder.filePath(QStringLiteral("connections.xml")));
        connections->load();
        demoId = connections->current().id;
        window = std::make_unique<TFrmCompareSchemas>(
            *connections,
            [this](const ConnectionRecord &record) {
                // Each logon the window asks for is noted here, so tests can check how many there
                // were and in which order. The user name is taken from the record, which is how a
                // stored "NOBODY" gets a logon that fails.
                loggedOnWith.append(record);
                ConnectParams params = DemoDatabase::logonParams(DecodePassw(record.password).value_or(QString()));
                params.userName = record.userName;
                return std::optional(params);
            },
            [this] { return connections->locateId(chosenId); });
    }

    void TearDown() override
    {
        // The window holds a reference to the connections table and callbacks into this fixture,
        // so it goes first; the Demo session it ran beside goes last.
        window.reset();
        connections.reset();
        DemoMainSession::TearDown();
    }

    // A stored connection of another user on the Demo database.
    int storeUser(const QString &user)
    {
        // Starts from a copy of the Demo record, so only the user, type and password differ.
        // Saving with true adds a new row and returns its id, while false overwrites the row the
        // record came from.
        ConnectionRecord record = connections->current();
        record.userName = user;
        record.connType = ckTns;
        record.password = CodePassw(kDemoPassword);
        return connections->saveRecord(record, true);
    }

    // The id is set before the click because the window fetches the connection through the
    // callback that reads chosenId.
    void addForCompare(int id)
    {
        chosenId = id;
        window->btnAddSchemeClick();
    }

    // The connection is found by the id in the item's data, so its caption plays no part.
    void chooseMain(const QString &schema)
    {
        window->CBMainConnection->setCurrentIndex(window->CBMainConnection->findData(demoId));
        window->CBMainConnectionSchema->setCurrentText(schema);
    }

    // DEMO's tables against DEMO, the first DDL read held until Break: the compare stays running.
    void compareTablesHeldInTheirFirstDdlRead()
    {
        ScriptedResponse slowText;
        slowText.pattern = QRegularExpression(QStringLiteral("dbms_metadata\\.get_ddl"), QRegularExpression::CaseInsensitiveOption);
        // Ten minutes is far longer than the 60 seconds the tests wait, so a held compare can end
        // in time only by being broken. As the response is used once, matches() turns false as
        // soon as the worker has taken it, and the tests use that as their sign that the call has
        // begun.
        slowText.delayMs = 600000;
        slowText.times = 1;
        database->responses().add(slowText);
        chooseMain(QStringLiteral("DEMO"));
        addForCompare(demoId);
        compareOnly({QStringLiteral("Tables")});
    }

    // Only the types of the named boxes.
    void compareOnly(const QStringList &boxes)
    {
        // Boxes that are not named are cleared, so an empty list unticks everything. A name that
        // fits no box is ignored without an error.
        for (auto it = window->ObjectTypeBoxes.cbegin(); it != window->ObjectTypeBoxes.cend(); ++it)
            it.value()->setChecked(boxes.contains(it.key()));
    }

    // Each row becomes one line of type, name and finding, such as "TABLE CUSTOMERS Only in
    // SALES@Demo", so tests can look for whole rows.
    QStringList differences() const
    {
        QStringList rows;
        const MemTable &table = window->MT_Differences;
        for (int row = 0; row < table.recordCount(); ++row)
            rows.append(table.valueAt(row, CompareDifferences::ObjectType).toString() + u' '
                        + table.valueAt(row, CompareDifferences::ObjectName).toString() + u' '
                        + table.valueAt(row, CompareDifferences::Where).toString());
        return rows;
    }

    // Runs Compare as the button does (a message ends it silently) and waits for the run to end.
    void compare()
    {
        messages.clear();
        try {
            window->btnCompare->click();
        } catch (const SilentAbort &) {
        }
        // Returns at once when a message stopped the compare before it started.
        ASSERT_TRUE(GuiTest::waitFor([this] { return !window->isComparing(); }, 60000));
    }

    QTemporaryDir folder;
    std::unique_ptr<ConnectionsTable> connections;
    std::unique_ptr<TFrmCompareSchemas> window;
    // The records passed to the logon callback, in call order: the main connection, then those it
    // is compared with.
    QList<ConnectionRecord> loggedOnWith;
    int demoId = 0;
    // The answer to the window's next question about which connection to add.
    int chosenId = 0;
};

TEST_F(CompareSchemasTest, TheSameConnectionIsAddedOnceAndKeepsItsPasswordEnciphered)
{
    addForCompare(demoId);
    ASSERT_EQ(window->MT_ConnForCompare.recordCount(), 1);
    const QString stored = connections->current().password.text();
    const int password = window->MT_ConnForCompare.fieldByName(QStringLiteral("password")).index();
    // The grid carries the password exactly as stored, in its enciphered form, and the next check
    // makes sure that this is not the plain text.
    EXPECT_EQ(window->MT_ConnForCompare.valueAt(0, password).toString(), stored);
    EXPECT_NE(stored, kDemoPassword);
    // A newly added connection starts with its own user's schema selected.
    EXPECT_EQ(ConnForCompare::SelectedSchemaAt(window->MT_ConnForCompare, 0), u"DEMO");

    // The same stored row, and a copy of it whose user name differs in case only.
    ConnectionRecord lower = connections->current();
    lower.userName = QStringLiteral("demo");
    const int lowerId = connections->saveRecord(lower, true);
    // The second id belongs to a different row, so a duplicate is recognised by what the
    // connection says and not by its id, and "demo" equals "DEMO".
    for (int id : {demoId, lowerId}) {
        messages.clear();
        // The refusal shows its message and then throws SilentAbort, which a direct call of the
        // handler lets through to the test.
        EXPECT_THROW(addForCompare(id), SilentAbort);
        EXPECT_EQ(messages, QStringList{QStringLiteral("This connection already added")});
    }
    EXPECT_EQ(window->MT_ConnForCompare.recordCount(), 1);

    // Set beforehand, since the deletion asks for confirmation and the fixture replies with this
    // value.
    answer = mrYes;
    window->btnDeleteSchemeClick();
    EXPECT_TRUE(window->MT_ConnForCompare.isEmpty());
}

TEST_F(CompareSchemasTest, TheTypeListFollowsTheBoxesInItsOwnOrder)
{
    // No box has been touched yet, so this is the default: all types ticked.
    const QString all = window->GetObjForCompareString();
    EXPECT_TRUE(all.startsWith(QStringLiteral("'CLUSTER','CONTEXT','DIRECTORY',"))) << all.toStdString();
    EXPECT_TRUE(all.endsWith(QStringLiteral(",'TYPE BODY','VIEW'"))) << all.toStdString();
    EXPECT_EQ(all.count(u','), 20); // 21 types
    compareOnly({QStringLiteral("Views"), QStringLiteral("Packages"), QStringLiteral("Comments")});
    // The order in which the boxes were named does not count. The Packages box stands for two
    // types, and Comments adds none to the list.
    EXPECT_EQ(window->GetObjForCompareString(), u"'PACKAGE','PACKAGE BODY','VIEW'");
    compareOnly({});
    EXPECT_TRUE(window->GetObjForCompareString().isEmpty());
}

TEST_F(CompareSchemasTest, CompareNamesWhatIsMissingBeforeItConnects)
{
    // Each row says whether a main connection is chosen, which schema is typed and whether a
    // connection is added. The first row lacks all three, and only the main connection is named,
    // so the checks stop at the first gap.
    const struct
    {
        bool main;
        QString schema;
        bool connection;
        const char *message;
    } cases[] = {
        {false, QString(), false, "Select main connection"},
        {true, QString(), true, "Select main connection schema"},
        {true, QStringLiteral("DEMO"), false, "Select connections for compare"},
    };
    for (const auto &c : cases) {
        // The table is emptied for each case, since adding the same connection again would be
        // refused.
        window->MT_ConnForCompare.emptyTable();
        if (c.connection)
            addForCompare(demoId);
        window->CBMainConnection->setCurrentIndex(c.main ? window->CBMainConnection->findData(demoId) : -1);
        window->CBMainConnectionSchema->setCurrentText(c.schema);
        compare();
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)});
    }
    // None of the three attempts got as far as a logon.
    EXPECT_TRUE(loggedOnWith.isEmpty());
}

TEST_F(CompareSchemasTest, TheSameSchemaHasNoDifferencesAndTheMainSessionIsLeftAlone)
{
    // The session id is read before and after the compare. An equal value shows that the main
    // session was neither replaced nor logged on again.
    const QString mainSid = SelectSQLCommandDM(QStringLiteral("select sys_context('USERENV', 'SID') from dual"));
    chooseMain(QStringLiteral("DEMO"));
    addForCompare(demoId);
    compare();

    EXPECT_EQ(messages, QStringList{QStringLiteral("No differences found.")});
    EXPECT_EQ(window->LabelProgress->text(), u"No differences found.");
    EXPECT_TRUE(differences().isEmpty()) << differences().join(u'\n').toStdString();
    // One logon for each side, although both use the same stored connection.
    EXPECT_EQ(loggedOnWith.size(), 2);
    EXPECT_TRUE(window->OraSession1Compare().isConnected());
    EXPECT_TRUE(window->OraSession2Compare().isConnected());
    ASSERT_TRUE(dm->OraSessionMain.isConnected());
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select sys_context('USERENV', 'SID') from dual")), mainSid);
}

TEST_F(CompareSchemasTest, ObjectsOfOneSchemaOnlyAndAChangedViewAreListed)
{
    ExecuteSQLCommandDM(QStringLiteral("create table sales.only_in_sales (id number)"));
    // Demo has a view of this name too, so the view exists on both sides with different text and
    // must be listed as Different.
    ExecuteSQLCommandDM(QStringLiteral("create view sales.dept_salary_summary as select customer_id as department_id from sales.customers"));
    // Typed in lower case on purpose: the findings below still say SALES.
    chooseMain(QStringLiteral("sales"));
    addForCompare(demoId);
    compareOnly({QStringLiteral("Tables"), QStringLiteral("Views")});
    compare();

    const QStringList rows = differences();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("TABLE CUSTOMERS Only in SALES@Demo"))) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("TABLE ONLY_IN_SALES Only in SALES@Demo")));
    EXPECT_TRUE(rows.contains(QStringLiteral("TABLE EMPLOYEES Only in DEMO@Demo")));
    EXPECT_TRUE(rows.contains(QStringLiteral("VIEW DEPT_SALARY_SUMMARY Different")));
    // Types whose boxes are cleared must not turn up.
    EXPECT_FALSE(rows.join(u'\n').contains(QStringLiteral("PROCEDURE")));

    // The list stops at the limit.
    window->SEDifferentReaches->setValue(2);
    compare();
    // The first run listed at least the four rows checked above, so exactly two shows that the
    // limit cut the list and that the new run replaced the old rows.
    EXPECT_EQ(differences().size(), 2);
}

TEST_F(CompareSchemasTest, AConnectionThatFailsIsShownOnceAndTheOthersAreStillCompared)
{
    // The failing connection is added first, so the Demo connection after it is reached only if
    // the compare carries on.
    addForCompare(storeUser(QStringLiteral("NOBODY")));
    addForCompare(demoId);
    chooseMain(QStringLiteral("SALES"));
    compareOnly({QStringLiteral("Tables")});
    compare();

    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("NOBODY@Demo\r\n"))) << messages[0].toStdString();
    EXPECT_TRUE(differences().contains(QStringLiteral("TABLE CUSTOMERS Only in SALES@Demo")));
    ASSERT_EQ(loggedOnWith.size(), 3); // the main connection, then both compare connections in order
    EXPECT_EQ(loggedOnWith[1].userName, u"NOBODY");
    EXPECT_EQ(loggedOnWith[2].userName, u"DEMO");
}

TEST_F(CompareSchemasTest, AFailingMainConnectionEndsTheCompare)
{
    ConnectionRecord nobody = connections->current();
    nobody.userName = QStringLiteral("NOBODY");
    // Overwrites the stored row, so demoId now means NOBODY both as the main side and as the
    // connection added below.
    connections->saveRecord(nobody, false);
    addForCompare(demoId);
    chooseMain(QStringLiteral("DEMO"));
    compare();

    // The added connection would fail in the same way, so a single message shows that the compare
    // ended at the main one.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("NOBODY@Demo\r\n"))) << messages[0].toStdString();
    EXPECT_FALSE(window->OraSession2Compare().isConnected()) << "no other side is compared";
    EXPECT_TRUE(differences().isEmpty());
}

// The compare runs on a worker: the window answers while it reads, shows what it compares, and
// Break ends it at once, keeping nothing half compared.
using SessionBusyCompareSchemas = CompareSchemasTest;

TEST_F(SessionBusyCompareSchemas, ShowsProgressAndStopsOnBreak)
{
    compareTablesHeldInTheirFirstDdlRead();
    // Cleared after the setup, so the check after Break sees only what the run itself reported.
    messages.clear();
    window->btnCompare->click();

    // The label names the other side and the object being read, and it changes while the worker is
    // still held in its call.
    ASSERT_TRUE(GuiTest::waitFor([this] { return window->LabelProgress->text().startsWith(u"Comparing with DEMO@Demo: TABLE "); }, 60000))
        << window->LabelProgress->text().toStdString();
    EXPECT_TRUE(window->isComparing());
    EXPECT_TRUE(window->CanBreak());
    EXPECT_FALSE(window->btnCompare->isEnabled());
    // The compare registers itself as the holder of its session under this name for as long as it
    // runs.
    EXPECT_EQ(SessionRuns::instance().holder(&window->OraSession1Compare()), u"Compare Schemas");
    // The worker is in the call once the response is taken.
    ASSERT_TRUE(GuiTest::waitFor([this] { return !database->responses().matches(QStringLiteral("sys.dbms_metadata.get_ddl")); }, 60000));

    window->btnBreak->click();
    // The held call would last ten minutes, so ending within this wait means that Break
    // interrupted it.
    ASSERT_TRUE(GuiTest::waitFor([this] { return !window->isComparing(); }, 60000));
    EXPECT_EQ(window->LabelProgress->text(), u"Execution was cancelled by user");
    // A break by the user is told in the label only, not in a message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(differences().isEmpty()) << differences().join(u'\n').toStdString();
    EXPECT_FALSE(SessionRuns::instance().isRunning(&window->OraSession1Compare()));
    EXPECT_TRUE(window->btnCompare->isEnabled());
    EXPECT_FALSE(window->CanBreak());
}

// Closing the window mid-compare does not wait for its worker: the worker, broken, ends on its own
// with the run and the sessions it was left, which then log off; the main session is free at once.
TEST_F(SessionBusyCompareSchemas, ClosingMidCompareLeavesTheWorkerItsSessionsAndFreesThemWhenItEnds)
{
    compareTablesHeldInTheirFirstDdlRead();
    window->btnCompare->click();
    ASSERT_TRUE(GuiTest::waitFor([this] { return !database->responses().matches(QStringLiteral("sys.dbms_metadata.get_ddl")); }, 60000));
    const QPointer<QObject> session1 = &window->OraSession1Compare();
    // Kept only as a key for asking about the run. The window owns the way to the session and is
    // about to go, so this pointer must not be followed afterwards.
    const OracleSession *const running = &window->OraSession1Compare();

    window.reset();
    // The run is given up together with the window, even if the worker has not ended yet.
    EXPECT_FALSE(SessionRuns::instance().isRunning(running));
    // The guarded pointer turns null when the session is destroyed, which happens later, once the
    // broken worker lets go of it.
    ASSERT_TRUE(GuiTest::waitForDeletion(session1)) << "the worker's sessions were never freed";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST(CompareTextTest, OwnerNamesWhitespaceAndCaseFollowTheOptions)
{
    // The two texts differ in the owner's name, quoted and unquoted, in letter case and in line
    // breaks. Apart from that they are the same view.
    const QString a = QStringLiteral("CREATE VIEW \"SALES\".\"V\" AS\n  SELECT 1 FROM sales.t");
    const QString b = QStringLiteral("create view \"DEMO\".\"V\" as select 1 from demo.t");
    using CompareDifferences::ComparableText;
    const CompareTextOptions loose{true, false, 1000};
    const CompareTextOptions strict{false, true, 1000};
    EXPECT_EQ(ComparableText(a, QStringLiteral("SALES"), loose), ComparableText(b, QStringLiteral("DEMO"), loose));
    EXPECT_NE(ComparableText(a, QStringLiteral("SALES"), strict), ComparableText(b, QStringLiteral("DEMO"), strict));
    // Compared with the loose options only the second flag changes, and that alone is enough to
    // keep the two texts apart.
    const CompareTextOptions caseOnly{true, true, 1000};
    EXPECT_NE(ComparableText(a, QStringLiteral("SALES"), caseOnly), ComparableText(b, QStringLiteral("DEMO"), caseOnly));
}

class CompareDataTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        form = std::make_unique<TFrmCompareData>();
    }

    void TearDown() override
    {
        // The form goes before the session it was created beside.
        form.reset();
        DemoMainSession::TearDown();
    }

    std::unique_ptr<TFrmCompareData> form;
};

TEST_F(CompareDataTest, TheMiddleButtonsCopyTypeAndWhereClauseAndThePanelsShareTheWidth)
{
    form->resize(840, 500);
    form->show();
    // Lets the resize and show events run, so the widths read below are the final ones.
    QCoreApplication::processEvents();
    const int tabWidth = form->PCMain->widget(0)->width();
    // The panels split the width with a gap of 40 between them. With a tab 800 wide, each panel
    // gets 380 and the right one starts at 420.
    EXPECT_EQ(form->Left.panel->width(), tabWidth / 2 - 20);
    EXPECT_EQ(form->Right.panel->width(), tabWidth / 2 - 20);
    EXPECT_EQ(form->Right.panel->x(), form->Left.panel->width() + 40);

    form->Left.objectType->setCurrentIndex(2);
    form->Left.whereClause->setText(QStringLiteral("id > 10"));
    // These three buttons copy neither the type nor the where clause from left to right, so the
    // right side must keep its initial state.
    form->MiddleButtons[0]->click();
    form->MiddleButtons[2]->click();
    form->MiddleButtons[3]->click();
    EXPECT_EQ(form->Right.objectType->currentIndex(), 0);
    EXPECT_TRUE(form->Right.whereClause->text().isEmpty());
    // Button 1 copies the object type, and button 4 the where clause.
    form->MiddleButtons[1]->click();
    form->MiddleButtons[4]->click();
    EXPECT_EQ(form->Right.objectType->currentText(), u"Materialized View");
    EXPECT_EQ(form->Right.whereClause->text(), u"id > 10");
}

} // namespace
