#include "objects/invalid/InvalidObjectsList.h"
#include "objects/invalid/TFrmInvalidObjects.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/mdichild/ObjectErrorsTable.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressBar>

namespace {

TEST(InvalidObjectsListTest, TheOwnerItemChoosesTheViewAndBindsTheNames)
{
    struct Case
    {
        QString item;
        const char *from;
        QStringList names;
        QVariantList values;
    };
    const Case cases[] = {
        {kCurrentUserItem, "from sys.user_objects", {QStringLiteral("current_user")}, {QStringLiteral("O'NEIL")}},
        {kAllUsersItem, "from sys.all_objects", {}, {}},
        {QStringLiteral("SALES"), "from sys.all_objects", {QStringLiteral("owner")}, {QStringLiteral("SALES")}},
    };
    for (const Case &c : cases) {
        const InvalidObjectsQuery query = InvalidObjectsQueryFor(c.item, QStringLiteral("O'NEIL"));
        EXPECT_TRUE(query.sql.contains(QLatin1String(c.from))) << query.sql.toStdString();
        EXPECT_TRUE(query.sql.contains(QLatin1String("status = 'INVALID' and object_name not like 'BIN$%'")));
        EXPECT_TRUE(query.sql.endsWith(QLatin1String("order by owner, decode(object_type, 'SYNONYM', '0', object_type), object_name")));
        EXPECT_EQ(query.names, c.names);
        EXPECT_EQ(query.values, c.values);
        EXPECT_FALSE(query.sql.contains(QLatin1String("NEIL"))); // names travel as binds
    }
}

TEST(InvalidObjectsListTest, TheMailNamesTheObjectAndListsEveryError)
{
    MemTable errors;
    CreateObjectErrorsTable(errors);
    errors.appendRow({QStringLiteral("error"), 3, 5, QStringLiteral("PLS-00103: Encountered the symbol")});
    errors.appendRow({QStringLiteral("error"), 7, 1, QStringLiteral("PLS-00201: identifier")});
    const QStringList mail = InvalidObjectErrorsMail(QStringLiteral("PROCEDURE"), QStringLiteral("DEMO"),
                                                     QStringLiteral("P"), errors, QStringLiteral("https://example.org"));
    EXPECT_EQ(mail.at(0), QStringLiteral("subject=Compilation errors for PROCEDURE DEMO.P"));
    EXPECT_EQ(mail.at(1), QStringLiteral("body=\r\nCompilation errors for PROCEDURE DEMO.P\r\n"
                                         "Line: 3 Position: 5 Error Text: PLS-00103: Encountered the symbol\r\n"
                                         "Line: 7 Position: 1 Error Text: PLS-00201: identifier\r\n")
                              + QStringLiteral("\r\n").repeated(8)
                              + QStringLiteral("generated Tesmora for Oracle\r\nhttps://example.org"));
}

class InvalidObjectsWindowTest : public DemoMainSession
{
protected:
    void TearDown() override
    {
        window.reset();
        ActiveConnectionSettings().ClearSettings();
        DemoMainSession::TearDown();
    }

    TFrmInvalidObjects &open()
    {
        window = std::make_unique<TFrmInvalidObjects>();
        window->tbRefreshClick();
        return *window;
    }

    QStringList rows() const
    {
        QStringList names;
        const MemTable &table = window->MT_InvObj;
        for (int row = 0; row < table.recordCount(); ++row) {
            const auto value = [&](const char *name) {
                return table.valueAt(row, table.fieldByName(QString::fromLatin1(name)).index()).toString();
            };
            names << value("FullObjName") + u' ' + value("OBJECT_TYPE") + u' ' + value("State");
        }
        return names;
    }

    std::unique_ptr<TFrmInvalidObjects> window;
};

TEST_F(InvalidObjectsWindowTest, ListsTheUsersInvalidUnitsAndShowsTheChosenOnesErrors)
{
    TFrmInvalidObjects &w = open();
    EXPECT_EQ(w.CBUsersList->currentText(), kCurrentUserItem);
    EXPECT_TRUE(rows().contains(QStringLiteral("DEMO.ARCHIVE_OLD_EMPLOYEES PROCEDURE 1"))) << rows().join(u'\n').toStdString();
    ASSERT_TRUE(w.DBGridInvObj->currentIndex().isValid());
    QApplication::processEvents();
    EXPECT_FALSE(w.DBGrid_InvObjErr->isHidden());
    ASSERT_FALSE(w.MT_InvObjErr.isEmpty());
    EXPECT_TRUE(w.MT_InvObjErr.valueAt(0, 3).toString().startsWith(QLatin1String("PLS-")));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("Invalid Objects - ") + QString::number(w.MT_InvObj.recordCount())));

    if (w.CBUsersList->findText(QStringLiteral("SALES")) < 0)
        w.CBUsersList->addItem(QStringLiteral("SALES"));
    w.CBUsersList->setCurrentText(QStringLiteral("SALES"));
    w.tbRefreshClick();
    for (const QString &row : rows())
        EXPECT_TRUE(row.startsWith(QLatin1String("SALES."))) << row.toStdString();
}

TEST_F(InvalidObjectsWindowTest, CompileAllKeepsABrokenUnitRedAndRefusesASecondRun)
{
    TFrmInvalidObjects &w = open();
    const int total = w.MT_InvObj.recordCount();
    ASSERT_GT(total, 0);
    ASSERT_TRUE(w.CreateRecompileTread(false));
    EXPECT_FALSE(w.CreateRecompileTread(false));
    EXPECT_EQ(messages.last(), QStringLiteral("Recompile already executing."));
    EXPECT_FALSE(w.ProgressBarInvObj->isHidden());
    ASSERT_TRUE(GuiTest::waitFor([&w] { return !w.isRecompiling(); }, 20000));
    EXPECT_TRUE(w.ProgressBarInvObj->isHidden());
    EXPECT_TRUE(w.CanExecute());
    EXPECT_TRUE(rows().contains(QStringLiteral("DEMO.ARCHIVE_OLD_EMPLOYEES PROCEDURE 1")));
    // The caption sums the run up, and the current row's errors show again.
    int compiled = 0;
    for (const QString &row : rows())
        compiled += row.endsWith(QLatin1String(" 2")) ? 1 : 0;
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("Invalid Objects - %1 of %2 compiled").arg(compiled).arg(total)))
        << w.windowTitle().toStdString();
    EXPECT_FALSE(w.DBGrid_InvObjErr->isHidden());
    // The footer counts what is listed.
    EXPECT_EQ(w.DBGridInvObj->footerText(), QString::number(total));
    EXPECT_FALSE(database->journal().statements().filter(QStringLiteral("ALTER PROCEDURE ARCHIVE_OLD_EMPLOYEES COMPILE"),
                                                         Qt::CaseInsensitive).isEmpty());
}

TEST_F(InvalidObjectsWindowTest, DropOfTwoSelectedRowsAsksForBothAndDropsNothingOnNo)
{
    TFrmInvalidObjects &w = open();
    ASSERT_GE(w.MT_InvObj.recordCount(), 2);
    QItemSelectionModel &selection = *w.DBGridInvObj->selectionModel();
    for (const int row : {0, 1})
        selection.select(w.DBGridInvObj->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto described = [&w](int row) -> QString {
        const MemTable &table = w.MT_InvObj;
        const auto value = [&](const char *name) -> QString {
            return table.valueAt(row, table.fieldByName(QString::fromLatin1(name)).index()).toString();
        };
        return value("OBJECT_TYPE").toLower() + u' ' + value("OWNER") + u'.' + value("OBJECT_NAME");
    };
    const QStringList before = rows();
    answer = mrNo;
    messages.clear();
    QAction *drop = nullptr;
    for (QAction *action : w.PMInvalidObjects->actions())
        drop = action->text() == u"Drop" ? action : drop;
    ASSERT_NE(drop, nullptr);
    drop->trigger();
    ASSERT_FALSE(messages.isEmpty());
    const QString &question = messages.last();
    EXPECT_TRUE(question.startsWith(QLatin1String("Drop next objects?\r\n"))) << qPrintable(question);
    for (const int row : {0, 1})
        EXPECT_TRUE(question.contains(u"\r\n" + described(row))) << qPrintable(question);
    EXPECT_EQ(rows(), before);
}

TEST_F(InvalidObjectsWindowTest, AnEmptyListOrNoConnectionIsSaidAndNothingRuns)
{
    window = std::make_unique<TFrmInvalidObjects>();
    EXPECT_FALSE(window->CreateRecompileTread(false));
    EXPECT_EQ(messages.last(), QStringLiteral("Grid with invalid objects is empty"));
    window->EMail1Click();
    EXPECT_EQ(messages.last(), QStringLiteral("Grid with invalid objects is empty"));
    dm->OraSessionMain.disconnect();
    window->tbRefreshClick();
    EXPECT_EQ(messages.last(), QStringLiteral("You haven't connected to database"));
}

} // namespace
