/*
 * Works the connection manager, the logon dialog and the connection list the way a user does, and
 * checks that the forms, the controller and the stored table agree afterwards. The manager is
 * built on the fixture's controller, so what is saved in the form shows up in the same table and
 * sessions that the tests inspect. Where the saved file matters, it is loaded again into a second
 * table.
 */
#include "ConnectionFixture.h"

#include "core/crypto/PasswordKey.h"
#include "platform/data/MemTable.h"
#include "shell/connections/TFrmConnList.h"
#include "shell/connections/TFrmConnPassword.h"
#include "shell/connections/TFrmConnections.h"
#include "tests/support/GuiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTreeView>
#include <QTest>
#include <QTimer>

namespace {

class ConnectionDialogsTest : public ConnectionFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it supplies the controller that the manager is built on.
        ConnectionFixture::SetUp();
        manager = std::make_unique<TFrmConnections>(*controller);
        manager->show();
    }

    // The grid row showing `text` in one of its columns, in any group.
    static QModelIndex gridRow(const QAbstractItemView *grid, const QString &text, const QModelIndex &parent = {})
    {
        // Looks at all columns of a row before going down into its children, which are searched
        // under column 0 as is usual in Qt tree models. With no match the result is an invalid
        // index, so callers can test it with isValid.
        const QAbstractItemModel *model = grid->model();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                if (index.data().toString() == text)
                    return index;
            }
            if (const QModelIndex inside = gridRow(grid, text, model->index(row, 0, parent)); inside.isValid())
                return inside;
        }
        return {};
    }

    std::unique_ptr<TFrmConnections> manager;
};

TEST_F(ConnectionDialogsTest, DoubleClickOnDemoConnectsAndClosesTheManager)
{
    const QModelIndex demo = gridRow(manager->DBGridConnections, QStringLiteral("DEMO"));
    ASSERT_TRUE(demo.isValid());
    // Emitting the signal stands for the double click and does not depend on where the row is
    // painted.
    Q_EMIT manager->DBGridConnections->doubleClicked(demo);

    EXPECT_TRUE(host.main.isConnected());
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
    EXPECT_FALSE(manager->isVisible());
}

// Enter in the grid connects with its row, even when the logon fields hold other values.
TEST_F(ConnectionDialogsTest, EnterInTheGridConnectsWithItsRow)
{
    manager->EUsername->setText(QStringLiteral("someone/else@Elsewhere"));
    manager->DBGridConnections->setCurrentIndex(gridRow(manager->DBGridConnections, QStringLiteral("DEMO")));
    QTest::keyClick(manager->DBGridConnections, Qt::Key_Return);

    EXPECT_TRUE(host.main.isConnected()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
}

TEST_F(ConnectionDialogsTest, ATypedConnectionStringIsSplitConnectedAndStoredOnce)
{
    // Not the demo user: a typed demo logon goes to the built-in row.
    database->createUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
    // The second round types the same string again and must find the row stored by the first. The
    // count below is therefore 2, the demo row and scott's, and not 3.
    for (int attempt = 0; attempt < 2; ++attempt) {
        manager->show();
        // The first round leaves the fields filled with the separate parts, which must not mix
        // with the string typed next.
        manager->ClearEditFields();
        manager->EUsername->setText(QStringLiteral("scott/tiger@Demo"));
        manager->bConnect->click();
        ASSERT_TRUE(host.main.isConnected()) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(manager->EUsername->text(), QStringLiteral("scott"));
        EXPECT_EQ(manager->CBDataBaseList->currentText(), QStringLiteral("Demo"));
    }
    ASSERT_EQ(table.count(), 2);
    // Connecting leaves the table on the row it used, so current is scott's record here.
    const ConnectionRecord stored = table.current();
    EXPECT_EQ(stored.userName, QStringLiteral("scott"));
    EXPECT_EQ(stored.connType, ckTns);
    EXPECT_TRUE(stored.lastConnection.isValid());
    EXPECT_EQ(controller->CurrentDBConnectionID(), stored.id);
}

TEST_F(ConnectionDialogsTest, AWrongPasswordKeepsTheManagerOpenWithOraclesMessage)
{
    manager->EUsername->setText(QStringLiteral("demo/wrong@Demo"));
    manager->bConnect->click();
    EXPECT_FALSE(host.main.isConnected());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("ORA-01017")));
    EXPECT_TRUE(manager->isVisible());
    // A logon that was refused is not stored: the demo row is still the only one.
    EXPECT_EQ(table.count(), 1);
}

TEST_F(ConnectionDialogsTest, EditingTheConnectionInUseAppliesItsProtectionAtOnce)
{
    ASSERT_TRUE(controller->connectStored(demoId));
    manager->EditConnection();
    ASSERT_TRUE(manager->isEditing());
    // The level is used directly as the index of the box, so the items must stay in the order of
    // the level values.
    manager->CBProtectExecSQLTestWnd->setCurrentIndex(plRefuse);
    manager->SaveEdit();

    EXPECT_FALSE(manager->isEditing());
    // The level is in force without a new logon, because the edited row is the connection in use.
    EXPECT_EQ(ActiveConnectionSettings().ProtExecSQLTestWnd, plRefuse);
    EXPECT_FALSE(CheckExecSQLTestWndPermission());
    ConnectionsTable reread(table.fileName());
    reread.load();
    ASSERT_TRUE(reread.locateId(demoId));
    EXPECT_EQ(reread.current().protection.ProtExecSQLTestWnd, plRefuse);
    EXPECT_EQ(DecodePassw(reread.current().password), QStringLiteral("demo"));
}

TEST_F(ConnectionDialogsTest, EditingARowWhosePasswordCannotBeReadKeepsTheStoredValue)
{
    const StoredPassword stored = table.current().password;
    // With another key installed the password in the demo row can no longer be decoded, although
    // the row itself still loads.
    PasswordKeys::install(std::make_unique<InstallationPasswordKey>(dir.filePath(QStringLiteral("password.key"))));
    const auto keyBack = qScopeGuard([] { PasswordKeys::install({}); });

    manager->EditConnection();
    EXPECT_EQ(manager->EPassword->text(), QString()) << "never the cipher text";
    EXPECT_EQ(manager->EPassword->placeholderText(), QStringLiteral("Saved password could not be read"));
    manager->EConnectionNote->setText(QStringLiteral("edited"));
    // The password field is empty at this point, and saving must take that as unchanged; otherwise
    // editing the note would wipe the stored value.
    manager->SaveEdit();
    ASSERT_TRUE(table.locateId(demoId));
    EXPECT_EQ(table.current().note, QStringLiteral("edited"));
    EXPECT_EQ(table.current().password, stored);

    // A password typed then is stored under the new key.
    manager->EditConnection();
    manager->EPassword->setText(QStringLiteral("demo"));
    manager->SaveEdit();
    ASSERT_TRUE(table.locateId(demoId));
    EXPECT_EQ(DecodePassw(table.current().password), QStringLiteral("demo"));
}

TEST_F(ConnectionDialogsTest, AConnectionWithoutSavedPasswordAsksInTheLogonDialog)
{
    manager->EditConnection();
    manager->CBSavePassword->setChecked(false);
    manager->SaveEdit();
    ASSERT_FALSE(table.current().savePassword());

    bool promptedPasswordOnly = false;
    // Queued before connectStored because the dialog blocks that call in its own event loop. The
    // timer fires inside that loop, fills in the password and accepts; without it the test would
    // wait forever.
    QTimer::singleShot(0, [&] {
        auto *logon = GuiTest::findTopLevel<TFrmConnPassword>();
        ASSERT_NE(logon, nullptr);
        promptedPasswordOnly = !logon->EUsername->isEnabled() && !logon->CBDatabase->isEnabled() && !logon->CBConnectMode->isEnabled()
            && logon->EUsername->text() == QStringLiteral("DEMO");
        logon->EPassword->setText(QStringLiteral("demo"));
        logon->accept();
    });
    // Turns the dialog's result into the form the controller expects: the password on mrOk, and an
    // empty optional, which means cancelled, on anything else.
    ConnectionController::PasswordPrompt prompt = [](const ConnectionRecord &record) -> std::optional<QString> {
        QString password;
        if (ShowFrmConnPasswordDialog(record.userName, password, record.databaseString(), true, 0) != mrOk)
            return std::nullopt;
        return password;
    };
    controller->setPasswordPrompt(prompt);
    EXPECT_TRUE(controller->connectStored(demoId));
    EXPECT_TRUE(promptedPasswordOnly);
}

TEST_F(ConnectionDialogsTest, TheConnectionListFollowsEveryEditMarksTheOneInUseAndSearches)
{
    TFrmConnList list(*controller);
    list.show();
    // Reads the model afresh on each call, so the comparisons show what the list holds at that
    // moment.
    const auto lines = [&list] {
        QStringList texts;
        for (int row = 0; row < list.DBGridConnList->model()->rowCount(); ++row)
            texts.append(list.DBGridConnList->model()->index(row, 0).data().toString());
        return texts;
    };
    EXPECT_EQ(lines(), QStringList{QStringLiteral("DEMO@Demo")});

    // An edit that keeps the row count shows at once.
    manager->EditConnection();
    manager->EUsername->setText(QStringLiteral("Demo2"));
    manager->SaveEdit();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Demo2@Demo")});

    // The real name is put back because row 0 is used below to log on as DEMO.
    manager->EditConnection();
    manager->EUsername->setText(QStringLiteral("DEMO"));
    manager->SaveEdit();
    ConnectionRecord direct;
    direct.userName = QStringLiteral("scott");
    direct.connType = ckDirect;
    direct.host = QStringLiteral("db1");
    direct.serviceName = QStringLiteral("sales");
    // Saved straight into the table without the manager, and the list must still follow. No port
    // was given, so the text shows 1521, and the service name appears after sn=.
    table.saveRecord(direct, true);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("DEMO@Demo"), QStringLiteral("scott@db1:1521:sn=sales")}));

    list.connectRow(0);
    ASSERT_TRUE(host.main.isConnected());
    EXPECT_FALSE(list.DBGridConnList->model()->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(list.DBGridConnList->model()->index(1, 0).data(Qt::DecorationRole).isNull());

    // The search ignores case, so SC finds scott and hides the demo row.
    list.ESearch->setText(QStringLiteral("SC"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("scott@db1:1521:sn=sales")});
    // The apostrophe has to be taken as plain text. Nothing contains it, so the list is empty
    // instead of failing on a broken filter.
    list.ESearch->setText(QStringLiteral("O'"));
    EXPECT_TRUE(lines().isEmpty());
}

} // namespace
