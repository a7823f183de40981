#include "ConnectionFixture.h"

#include "core/controls/GridColumnLayout.h"
#include "core/errors/SilentAbort.h"
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "platform/oracle/emulator/catalog/PasswordHash.h"
#include "platform/grid/GroupingProxyModel.h"
#include "shell/commandline/CommandLine.h"
#include "shell/connections/TFrmConnections.h"
#include "tests/support/FullDisk.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QTest>
#include <QTreeView>
#include <stdexcept>

namespace {

QByteArray tnsEntries(const QStringList &aliases)
{
    QByteArray text;
    for (const QString &alias : aliases)
        text += alias.toUtf8() + " = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = db)(PORT = 1521))"
                                 "(CONNECT_DATA = (SERVICE_NAME = " + alias.toUtf8() + ")))\n";
    return text;
}

QStringList items(const QComboBox &box)
{
    QStringList result;
    for (int i = 0; i < box.count(); ++i)
        result.append(box.itemText(i));
    return result;
}

class ConnectionManagerTest : public ConnectionFixture
{
protected:
    void SetUp() override
    {
        ConnectionFixture::SetUp();
        qputenv("TNS_ADMIN", dir.path().toLocal8Bit());
        writeTnsFile({QStringLiteral("ALPHA")});
        manager = std::make_unique<TFrmConnections>(*controller);
        manager->show();
    }

    void TearDown() override
    {
        manager.reset();
        qunsetenv("TNS_ADMIN");
        ConnectionFixture::TearDown();
    }

    QString tnsFile() const { return dir.filePath(QStringLiteral("tnsnames.ora")); }

    void writeTnsFile(const QStringList &aliases) const
    {
        QFile file(tnsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(tnsEntries(aliases));
    }

    int storeConnection(const QString &user, const QString &type)
    {
        ConnectionRecord record;
        record.userName = user;
        record.database = QStringLiteral("DB");
        record.type = type;
        return table.saveRecord(record, true);
    }

    // Each group's title and the user names under it, as the grid shows them.
    QList<std::pair<QString, QStringList>> groups() const
    {
        const QAbstractItemModel *model = manager->DBGridConnections->model();
        QList<std::pair<QString, QStringList>> result;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex group = model->index(row, 0);
            QStringList users;
            for (int child = 0; child < model->rowCount(group); ++child)
                users.append(model->index(child, 0, group).data().toString());
            result.append({group.data().toString(), users});
        }
        return result;
    }

    QModelIndex groupRow(const QString &key) const
    {
        const QAbstractItemModel *model = manager->DBGridConnections->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(GroupingProxyModel::GroupKeyRole).toString() == key)
                return model->index(row, 0);
        }
        return {};
    }

    // The header's columns by title, in the order shown, hidden ones left out.
    QStringList shownColumns() const
    {
        const QHeaderView *header = manager->DBGridConnections->header();
        QStringList titles;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                titles.append(header->model()->headerData(logical, Qt::Horizontal).toString());
        }
        return titles;
    }

    int column(const QString &title) const
    {
        const QHeaderView *header = manager->DBGridConnections->header();
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->model()->headerData(logical, Qt::Horizontal).toString() == title)
                return logical;
        }
        return -1;
    }

    std::unique_ptr<TFrmConnections> manager;
};

TEST_F(ConnectionManagerTest, ConnectionsAreGroupedByTypeAndFollowEdits)
{
    storeConnection(QStringLiteral("PROD1"), QStringLiteral("Production"));
    storeConnection(QStringLiteral("UNTYPED"), QString());
    storeConnection(QStringLiteral("DEV1"), QStringLiteral("development"));
    const int prod2 = storeConnection(QStringLiteral("PROD2"), QStringLiteral("Production"));

    using Groups = QList<std::pair<QString, QStringList>>;
    EXPECT_EQ(groups(), (Groups{{QStringLiteral("Type: (none) (1)"), {QStringLiteral("UNTYPED")}},
                                {QStringLiteral("Type: Demo (1)"), {QStringLiteral("DEMO")}},
                                {QStringLiteral("Type: development (1)"), {QStringLiteral("DEV1")}},
                                {QStringLiteral("Type: Production (2)"), {QStringLiteral("PROD1"), QStringLiteral("PROD2")}}}));

    // A group the user closed stays closed when the table changes; the others stay open.
    manager->DBGridConnections->collapse(groupRow(QStringLiteral("Production")));
    ASSERT_TRUE(table.locateId(prod2));
    ConnectionRecord moved = table.current();
    moved.type = QStringLiteral("development");
    table.saveRecord(moved, false);

    EXPECT_EQ(groups(), (Groups{{QStringLiteral("Type: (none) (1)"), {QStringLiteral("UNTYPED")}},
                                {QStringLiteral("Type: Demo (1)"), {QStringLiteral("DEMO")}},
                                {QStringLiteral("Type: development (2)"), {QStringLiteral("DEV1"), QStringLiteral("PROD2")}},
                                {QStringLiteral("Type: Production (1)"), {QStringLiteral("PROD1")}}}));
    EXPECT_FALSE(manager->DBGridConnections->isExpanded(groupRow(QStringLiteral("Production"))));
    EXPECT_TRUE(manager->DBGridConnections->isExpanded(groupRow(QStringLiteral("development"))));

    // Sorting orders the rows inside each group.
    manager->DBGridConnections->sortByColumn(column(QStringLiteral("Username")), Qt::DescendingOrder);
    EXPECT_EQ(groups()[2].second, (QStringList{QStringLiteral("PROD2"), QStringLiteral("DEV1")}));

    // A double click on a group opens or closes it and connects nothing.
    Q_EMIT manager->DBGridConnections->doubleClicked(groupRow(QStringLiteral("Demo")));
    EXPECT_FALSE(host.main.isConnected());
}

TEST_F(ConnectionManagerTest, TheColumnLayoutIsKeptInPropStorage)
{
    QHeaderView *header = manager->DBGridConnections->header();
    EXPECT_EQ(shownColumns(), (QStringList{QStringLiteral("Username"), QStringLiteral("Database"), QStringLiteral("Password"),
                                           QStringLiteral("Last Connection"), QStringLiteral("Note")}));
    header->moveSection(header->visualIndex(column(QStringLiteral("Note"))), 0);
    header->setSectionHidden(column(QStringLiteral("Type")), false);
    header->setSectionHidden(column(QStringLiteral("Password")), true);
    header->resizeSection(column(QStringLiteral("Database")), 173);
    manager->DBGridConnections->sortByColumn(column(QStringLiteral("Username")), Qt::DescendingOrder);
    const QStringList arranged = shownColumns();
    manager->close();
    manager.reset();

    manager = std::make_unique<TFrmConnections>(*controller);
    manager->show();
    header = manager->DBGridConnections->header();
    EXPECT_EQ(shownColumns(), arranged);
    EXPECT_EQ(header->sectionSize(column(QStringLiteral("Database"))), 173);
    EXPECT_EQ(header->sortIndicatorSection(), column(QStringLiteral("Username")));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

// A damaged file or damaged values open the grid with a usable layout, and closing keeps what else
// the file holds.
TEST_F(ConnectionManagerTest, ADamagedPropStorageGivesAUsableGrid)
{
    const QString defaults = shownColumns().join(u',');
    const QList<std::pair<const char *, QByteArray>> files{
        {"binary garbage", QByteArray("\x00\xff[FrmConnections.DBGridConnections\x01=\x02\xfe\n", 40)},
        {"bad values", "[FrmConnections.DBGridConnections]\nusername.Index=x\nnote.Width=-5\nDBAndDirect.Width=abc\n"
                       "username.Visible=maybe\nSortMarker=nosuch DESC\n[FrmConnections]\nWidth=wide\n"},
        {"every column hidden", "[FrmConnections.DBGridConnections]\nusername.Visible=0\nDBAndDirect.Visible=0\n"
                                "type.Visible=0\nsavepassword.Visible=0\nfavorit.Visible=0\nLastConnection.Visible=0\n"
                                "note.Visible=0\n"},
    };
    for (const auto &[what, content] : files) {
        manager.reset();
        QFile file(GetPropStorageFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content + "[Other]\nkept=yes\n");
        file.close();

        manager = std::make_unique<TFrmConnections>(*controller);
        manager->show();
        const QStringList shown = shownColumns();
        EXPECT_TRUE(shown.join(u',') == defaults || shown.size() == manager->DBGridConnections->header()->count())
            << what << ": " << shown.join(u',').toStdString();
        EXPECT_GE(manager->width(), manager->minimumWidth()) << what;
        manager->close();
        EXPECT_EQ(IniFile::load(GetPropStorageFileName()).value(QStringLiteral("Other"), QStringLiteral("kept")), QStringLiteral("yes"))
            << what;
    }
}

TEST_F(ConnectionManagerTest, TheHeaderMenuShowsAndHidesColumnsButNeverTheLast)
{
    QHeaderView *header = manager->DBGridConnections->header();
    QMenu menu;
    FillColumnVisibilityMenu(menu, *header);
    QAction *typeItem = nullptr;
    for (QAction *item : menu.actions()) {
        if (item->text() == u"Type")
            typeItem = item;
    }
    ASSERT_TRUE(typeItem);
    EXPECT_FALSE(typeItem->isChecked());
    typeItem->trigger();
    EXPECT_TRUE(shownColumns().contains(QStringLiteral("Type")));

    for (int logical = 1; logical < header->count(); ++logical)
        header->setSectionHidden(header->logicalIndex(logical), true);
    QMenu last;
    FillColumnVisibilityMenu(last, *header);
    for (QAction *item : last.actions())
        EXPECT_EQ(item->isEnabled(), !item->isChecked()) << item->text().toStdString();
}

// Editors save in place, by renaming a new file over the old one, or by deleting the file and
// writing it anew later; the alias list follows each of them, several times in a row.
TEST_F(ConnectionManagerTest, TheAliasListFollowsTheTnsFileHoweverItIsSaved)
{
    ASSERT_TRUE(GuiTest::waitFor([this] { return items(*manager->CBDataBaseList) == QStringList{QStringLiteral("ALPHA")}; }));
    manager->CBDataBaseList->setCurrentText(QStringLiteral("typed"));

    const QList<std::pair<const char *, std::function<void(const QStringList &)>>> saves{
        {"in place", [this](const QStringList &aliases) { writeTnsFile(aliases); }},
        {"renamed over",
         [this](const QStringList &aliases) {
             QSaveFile file(tnsFile());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(tnsEntries(aliases));
             ASSERT_TRUE(file.commit());
         }},
        {"deleted and rewritten",
         [this](const QStringList &aliases) {
             ASSERT_TRUE(QFile::remove(tnsFile()));
             ASSERT_TRUE(GuiTest::waitFor([this] { return manager->CBDataBaseList->count() == 0; }));
             writeTnsFile(aliases);
         }},
    };
    QStringList aliases{QStringLiteral("ALPHA")};
    for (int round = 0; round < 2; ++round) {
        for (const auto &[how, save] : saves) {
            aliases.append(QStringLiteral("BETA%1").arg(aliases.size()));
            save(aliases);
            aliases.sort();
            EXPECT_TRUE(GuiTest::waitFor([&] { return items(*manager->CBDataBaseList) == aliases; }))
                << how << ": " << items(*manager->CBDataBaseList).join(u',').toStdString();
        }
    }
    EXPECT_EQ(manager->CBDataBaseList->currentText(), QStringLiteral("typed"));
}

} // namespace

namespace {

// Leaving an edited row: by closing the manager, or by anything that moves the table to another row.
class LeavingAnEditedRow : public ConnectionManagerTest, public ::testing::WithParamInterface<bool>
{
protected:
    void leave(int otherId)
    {
        if (GetParam()) {
            manager->close();
            return;
        }
        try {
            table.locateId(otherId);
        } catch (const SilentAbort &) {
            // staying on the row stops the move
        }
    }
};

TEST_P(LeavingAnEditedRow, AsksSaveAndDoesWhatTheAnswerSays)
{
    const int other = storeConnection(QStringLiteral("OTHER"), QString());
    const int edited = storeConnection(QStringLiteral("EDITED"), QString());
    struct Case
    {
        int answer;
        bool stays;
        QString storedNote;
    };
    for (const Case &c : {Case{mrCancel, true, QString()}, Case{mrNo, false, QString()}, Case{mrYes, false, QStringLiteral("changed")}}) {
        manager->show();
        ASSERT_TRUE(table.locateId(edited));
        manager->EditConnection();
        manager->EConnectionNote->setText(QStringLiteral("changed"));
        messages.clear();
        answer = c.answer;

        leave(other);

        EXPECT_EQ(messages, QStringList{QStringLiteral("Save?")}) << c.answer;
        EXPECT_EQ(manager->isEditing(), c.stays) << c.answer;
        EXPECT_EQ(manager->isVisible(), c.stays || !GetParam()) << c.answer;
        EXPECT_EQ(table.current().id, c.stays || GetParam() ? edited : other) << c.answer;
        if (c.stays) {
            EXPECT_EQ(manager->EConnectionNote->text(), QStringLiteral("changed")) << "the typed change stays";
        }
        ASSERT_TRUE(table.locateId(edited));
        EXPECT_EQ(table.current().note, c.storedNote) << c.answer;
        manager->CancelEdit();
    }

    // An edit that changed nothing is left without a question.
    ASSERT_TRUE(table.locateId(edited));
    manager->show();
    manager->EditConnection();
    messages.clear();
    leave(other);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(manager->isEditing());
}

INSTANTIATE_TEST_SUITE_P(ByClosingOrMoving, LeavingAnEditedRow, ::testing::Bool());

} // namespace

namespace {

QList<ConnectionRecord> storedRows(const QString &fileName)
{
    ConnectionsTable reread{fileName};
    reread.load();
    return reread.records();
}

// The built-in demo row stays the one demo connection, whatever is edited or copied: its note
// edited in the panel, it still connects; a copy reaches the demo database by its name.
TEST_F(ConnectionManagerTest, TheDemoRowKeepsItsKindWhateverIsEditedAndStaysAlone)
{
    ASSERT_TRUE(table.locateId(demoId));
    manager->EditConnection();
    manager->EConnectionNote->setText(QStringLiteral("shown to new users"));
    manager->SaveEdit();
    manager->CloneConnection();
    manager->CancelEdit();

    const QList<ConnectionRecord> rows = storedRows(table.fileName());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].connType, ckDemo);
    EXPECT_EQ(rows[0].note, QStringLiteral("shown to new users"));
    EXPECT_EQ(rows[1].connType, ckTns) << "never a second built-in row";
    for (const ConnectionRecord &row : rows) {
        EXPECT_TRUE(controller->connectStored(row.id)) << row.id;
        EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// A file of an earlier version that holds two demo rows keeps the first as the built-in one.
TEST_F(ConnectionManagerTest, AFileWithTwoDemoRowsLoadsWithOne)
{
    ConnectionRecord second = table.current();
    table.saveRecord(second, true);
    QFile file(table.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    file.close();
    // The copy was stored as a TNS row; make the file say what the earlier version wrote.
    const qsizetype last = xml.lastIndexOf("<ConnType>0</ConnType>");
    ASSERT_GE(last, 0);
    xml.replace(last, 22, "<ConnType>2</ConnType>");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    file.close();

    const QList<ConnectionRecord> rows = storedRows(table.fileName());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const ConnectionRecord &r) { return r.connType == ckDemo; }), 1);
}

// The demo database answers to its name also where a logon is typed: the command line's connect
// string and the plain logon dialog.
TEST_F(ConnectionManagerTest, ATypedDemoLogonReachesTheDemoDatabase)
{
    manager->ConnectWithString(QStringLiteral("\"demo/demo@Demo\""));
    EXPECT_TRUE(host.main.isConnected());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// connect= on the command line: quotes around the whole string go, a quoted password keeps its "@" and
// "/" and logs on.
TEST_F(ConnectionManagerTest, TheCommandLinesConnectStringKeepsAQuotedPasswordWhole)
{
    database->createUser(QStringLiteral("Q_USER"), QStringLiteral("p@s/s"), PasswordHash::MinimumWorkFactor);
    struct ManagerHost : CommandLineHost
    {
        explicit ManagerHost(TFrmConnections &manager) : manager(manager) {}
        void setSessionMode(int) override {}
        void setOracleHome(const QString &) override {}
        void connectWithString(const QString &connectString) override { manager.ConnectWithString(connectString); }
        void openFile(const QString &) override {}
        bool canOpenFiles() const override { return false; }
        bool canRunCommandFiles() const override { return false; }
        void showInvalidObjects() override {}
        void showSessions() override {}
        TFrmConnections &manager;
    } commandLineHost(*manager);

    for (const QString &argument : {QStringLiteral("connect=q_user/\"p@s/s\"@Demo"),
                                    QStringLiteral("connect=\"q_user/\"p@s/s\"@Demo\"")}) {
        SCOPED_TRACE(argument.toStdString());
        host.main.disconnect();
        QStringList errors;
        const auto errorBox = [&errors](const QString &message) { errors << message; };
        InitCommandLineParameters({argument}, errorBox);
        CmdLineParams.ExecuteParams(commandLineHost, errorBox);
        EXPECT_TRUE(host.main.isConnected());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_EQ(host.main.connectParams().userName.toUpper(), QStringLiteral("Q_USER"));
    }
}

// A click on a row shows whose logon Connect will use; Connect then logs on with the row and its
// stored password, while a password typed over it makes the fields a logon of their own.
TEST_F(ConnectionManagerTest, AClickedRowFillsTheLogonFieldsAndConnectUsesTheRow)
{
    const QAbstractItemModel *model = manager->DBGridConnections->model();
    const QModelIndex demoGroup = groupRow(QStringLiteral("Demo"));
    ASSERT_TRUE(demoGroup.isValid());
    const QModelIndex demoRow = model->index(0, 0, demoGroup);
    QTest::mouseClick(manager->DBGridConnections->viewport(), Qt::LeftButton, {},
                      manager->DBGridConnections->visualRect(demoRow).center());
    EXPECT_EQ(manager->EUsername->text(), "DEMO");
    EXPECT_EQ(manager->CBDataBaseList->currentText(), "Demo");
    EXPECT_TRUE(manager->EPassword->text().isEmpty()) << "the stored password stays stored";

    QTest::keyClicks(manager->EPassword, QStringLiteral("wrong"));
    manager->bConnect->click();
    EXPECT_FALSE(host.main.isConnected()) << "the typed password is the one tried";

    manager->EPassword->clear();
    manager->bConnect->click();
    EXPECT_TRUE(host.main.isConnected());
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
}

} // namespace

namespace {

// What is stored of a connection changes only by the user's word: a logon writes what it gave and
// nothing else, a logon that failed writes nothing, and a change the file did not take is not kept.
class ByUsersWordConnections : public ConnectionManagerTest
{
protected:
    void SetUp() override
    {
        ConnectionManagerTest::SetUp();
        database->createUser(QStringLiteral("GUARDED"), QStringLiteral("secret"), PasswordHash::MinimumWorkFactor);
    }

    void clickRow(int id)
    {
        const QAbstractItemModel *model = manager->DBGridConnections->model();
        ASSERT_TRUE(table.locateId(id));
        const QString user = table.current().userName;
        for (int group = 0; group < model->rowCount(); ++group) {
            const QModelIndex parent = model->index(group, 0);
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                if (index.data().toString() == user) {
                    QTest::mouseClick(manager->DBGridConnections->viewport(), Qt::LeftButton, {},
                                      manager->DBGridConnections->visualRect(index).center());
                    return;
                }
            }
        }
        FAIL() << "no row of " << user.toStdString();
    }

    ConnectionRecord stored(int id) const
    {
        for (const ConnectionRecord &row : storedRows(table.fileName()))
            if (row.id == id)
                return row;
        return {};
    }
};

TEST_F(ByUsersWordConnections, ATypedLogonOnAStoredRowKeepsItsProtectionNoteTypeAndColour)
{
    ConnectionRecord guarded;
    guarded.userName = QStringLiteral("GUARDED");
    guarded.database = QStringLiteral("Demo");
    guarded.note = QStringLiteral("the live system");
    guarded.type = QStringLiteral("Production");
    guarded.rowColor = 0x0000FF;
    guarded.protection = {plRefuse, plAsk, plRefuse};
    const int id = table.saveRecord(guarded, true);
    manager->hide();
    manager->show();

    clickRow(id);
    EXPECT_FALSE(manager->CBSavePassword->isChecked()) << "the row keeps no password";
    QTest::keyClicks(manager->EPassword, QStringLiteral("secret"));
    manager->bConnect->click();
    ASSERT_TRUE(host.main.isConnected()) << messages.join(u'\n').toStdString();

    const ConnectionRecord after = stored(id);
    EXPECT_EQ(after.note, guarded.note);
    EXPECT_EQ(after.type, guarded.type);
    EXPECT_EQ(after.rowColor, guarded.rowColor);
    EXPECT_EQ(after.protection, guarded.protection);
    EXPECT_FALSE(after.savePassword()) << "the password is saved only as the box says";
    EXPECT_TRUE(after.lastConnection.isValid());
    EXPECT_EQ(controller->CurrentDBConnectionID(), id);
    EXPECT_EQ(ActiveConnectionSettings(), guarded.protection);
    EXPECT_EQ(storedRows(table.fileName()).size(), 2);
}

// connect= on the command line matches the built-in row, which stays the Demo with its note.
TEST_F(ByUsersWordConnections, TheCommandLinesLogonKeepsTheDemoRowsTypeAndNote)
{
    const ConnectionRecord before = stored(demoId);
    manager->ConnectWithString(QStringLiteral("demo/demo@Demo"));
    ASSERT_TRUE(host.main.isConnected()) << messages.join(u'\n').toStdString();
    const ConnectionRecord after = stored(demoId);
    EXPECT_EQ(after.connType, ckDemo);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.note, before.note);
    EXPECT_EQ(storedRows(table.fileName()).size(), 1);
}

// A typed logon that matches no row is stored as a new connection, not with what an earlier Edit left
// in the hidden panel.
TEST_F(ByUsersWordConnections, ANewTypedLogonIsStoredWithTheNewConnectionDefaults)
{
    ASSERT_TRUE(table.locateId(demoId));
    manager->EditConnection();
    manager->CBProtectDrop->setCurrentIndex(plRefuse);
    manager->EConnectionNote->setText(QStringLiteral("left in the panel"));
    manager->CancelEdit();

    manager->EUsername->setText(QStringLiteral("guarded/secret@Demo"));
    manager->bConnect->click();
    ASSERT_TRUE(host.main.isConnected()) << messages.join(u'\n').toStdString();
    const QList<ConnectionRecord> rows = storedRows(table.fileName());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].note.isEmpty());
    EXPECT_TRUE(rows[1].type.isEmpty());
    EXPECT_EQ(rows[1].protection, TActiveConnectionSettings{});
}

TEST_F(ByUsersWordConnections, ALogonThatFailsStoresNothingAndTheFormStaysOpen)
{
    ASSERT_TRUE(controller->connectStored(demoId));
    const QList<ConnectionRecord> before = storedRows(table.fileName());
    manager->ClearEditFields();
    manager->EUsername->setText(QStringLiteral("guarded"));
    manager->EPassword->setText(QStringLiteral("wrong"));
    manager->CBDataBaseList->setCurrentText(QStringLiteral("Demo"));
    manager->bConnect->click();

    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(storedRows(table.fileName()).size(), before.size());
    EXPECT_EQ(stored(demoId).lastConnection, before[0].lastConnection);
    EXPECT_EQ(controller->CurrentDBConnectionID(), demoId);
}

// The main session logs on, a window's does not: nothing is stored, and the form closes on the
// connection in use.
TEST_F(ByUsersWordConnections, ALogonWhoseWindowsFailStoresNothingAndCloses)
{
    QObject::connect(&host.main, &OracleSession::afterConnect,
                     [this] { stageLogonError(12170, QStringLiteral("TNS:Connect timeout occurred"), 1); });
    manager->ClearEditFields();
    manager->EUsername->setText(QStringLiteral("demo/demo@Demo"));
    manager->bConnect->click();
    EXPECT_TRUE(host.main.isConnected());
    EXPECT_FALSE(manager->isVisible());
    EXPECT_EQ(messages, QStringList{QStringLiteral("ORA-12170: TNS:Connect timeout occurred")});
    EXPECT_FALSE(stored(demoId).lastConnection.isValid());
}

// New connection, Save on a full disk: the error names the file; the row is neither shown nor written
// by the next save once there is room, and the panel keeps what was typed until Cancel.
TEST_F(ByUsersWordConnections, ARowWhoseSaveFailedIsNotWrittenLater)
{
    table.save();
    const ChildOutcome outcome = writeOnFullDisk([this] {
        manager->NewConnection();
        manager->EUsername->setText(QStringLiteral("CANCELLED"));
        manager->CBDataBaseList->setCurrentText(QStringLiteral("Demo"));
        QString saveError;
        try {
            manager->SaveEdit();
        } catch (const std::exception &error) {
            saveError = QString::fromUtf8(error.what());
        }
        const bool stillEditing = manager->isEditing() && manager->EUsername->text() == u"CANCELLED";
        manager->CancelEdit();
        const int shown = table.count();
        setDiskFull(false);
        table.addConnectionInfo(demoId);
        throw std::runtime_error(QStringLiteral("%1|%2|%3").arg(saveError, stillEditing ? QStringLiteral("1") : QStringLiteral("0")).arg(shown).toStdString());
    });
    const QStringList parts = outcome.message.split(u'|');
    ASSERT_EQ(parts.size(), 3) << outcome.message.toStdString();
    EXPECT_TRUE(parts[0].contains(table.fileName())) << parts[0].toStdString();
    EXPECT_EQ(parts[1], QStringLiteral("1")) << "the edit panel closed with what was typed";
    EXPECT_EQ(parts[2], QStringLiteral("1")) << "the row stayed in the list";
    // The child's later write reached the file: the stamp is there, the cancelled row is not.
    const QList<ConnectionRecord> rows = storedRows(table.fileName());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].lastConnection.isValid());
}

} // namespace
