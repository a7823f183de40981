#include "core/settings/IniFile.h"
#include "objects/ObjectsRegistration.h"
#include "objects/find/FoundRowsTable.h"
#include "objects/find/TFrmFindDatabaseObjects.h"
#include "platform/grid/DataGrid.h"
#include "shell/mainwindow/MainActions.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/GuiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>

// The search window opened from the main window's command, SCOTT on "TEST" with a few objects that
// name SALARY.
class FindDatabaseObjectsWindow : public MainWindowFixture
{
protected:
    void registerWindows() override { registerObjectOperations(); }

    void SetUp() override
    {
        QFile::remove(TFrmFindDatabaseObjects::settingsFileName());
        MainWindowFixture::SetUp();
        for (const char *sql : {"create table emp_find (id number, salary number)",
                                "create view v_find as select\n  id,\n  salary\nfrom emp_find",
                                "create or replace procedure p_find is\n  v number;\nbegin\n  select max(salary) into v "
                                "from emp_find;\nend;"})
            ExecuteSQLCommandDM(QString::fromLatin1(sql));
    }

    TFrmFindDatabaseObjects *open()
    {
        main->actions().action(QStringLiteral("FindDatabaseObjectsAction"))->trigger();
        TaskWindow *active = main->activeTaskWindow();
        auto *window = active ? qobject_cast<TFrmFindDatabaseObjects *>(active->taskWidget()) : nullptr;
        if (window) {
            EXPECT_TRUE(GuiTest::waitFor([window] { return !window->isConnecting(); }));
        }
        return window;
    }

    static bool search(TFrmFindDatabaseObjects &window, const QString &text)
    {
        window.CBSearch->setEditText(text);
        window.btnSearch->click();
        return GuiTest::waitFor([&window] { return !window.isSearching(); });
    }

    static QStringList rows(const TFrmFindDatabaseObjects &window)
    {
        QStringList result;
        for (int row = 0; row < window.MT_FindDbObj.recordCount(); ++row) {
            const FoundRow found = FoundRowsTable::rowAt(window.MT_FindDbObj, row);
            result << found.Type + u' ' + found.Name + (found.Lines.isEmpty() ? QString() : u' ' + found.Lines);
        }
        return result;
    }

    void stageDelay(const QString &pattern, int delayMs)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        response.delayMs = delayMs;
        response.times = 1;
        database->responses().add(response);
    }
};

TEST_F(FindDatabaseObjectsWindow, SearchShowsTheHitsAndRemembersTheText)
{
    TFrmFindDatabaseObjects *window = open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(search(*window, QStringLiteral("salary")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QStringList found = rows(*window);
    for (const char *expected : {"PROCEDURE P_FIND ;4;", "VIEW V_FIND ;4;", "COLUMN SALARY"})
        EXPECT_TRUE(found.contains(QLatin1StringView(expected))) << expected << "\n" << found.join(u'\n').toStdString();
    EXPECT_EQ(window->statusText(), QStringLiteral("The search is finished."));
    EXPECT_EQ(window->btnSearch->text(), QStringLiteral("Search"));
    EXPECT_TRUE(window->CanExecute());
    EXPECT_FALSE(window->DBGridFindDatabaseObjects->isColumnHidden(FoundRowsTable::Cnt));
    EXPECT_EQ(main->findStringList().value(0), QStringLiteral("salary"));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("Find DB Objects - salary"))) << window->windowTitle().toStdString();

    // The same text again stays once in the history, at the top.
    ASSERT_TRUE(search(*window, QStringLiteral("emp")));
    ASSERT_TRUE(search(*window, QStringLiteral("salary")));
    EXPECT_EQ(main->findStringList(), (QStringList{QStringLiteral("salary"), QStringLiteral("emp")}));
}

TEST_F(FindDatabaseObjectsWindow, EmptyTextAsksForOneAndRunsNothing)
{
    TFrmFindDatabaseObjects *window = open();
    ASSERT_TRUE(window);
    window->CBSearch->setEditText(QString());
    window->ExecuteSQL();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Please, enter text for search.")});
    EXPECT_FALSE(window->isSearching());
    EXPECT_TRUE(window->CanExecute());
}

TEST_F(FindDatabaseObjectsWindow, BreakKeepsTheRowsFoundSoFarAndClosingGoesOnceTheBrokenRunHasEnded)
{
    TFrmFindDatabaseObjects *window = open();
    ASSERT_TRUE(window);
    stageDelay(QStringLiteral("user_source"), 3000);
    window->CBSearch->setEditText(QStringLiteral("find"));
    window->ExecuteSQL();
    ASSERT_TRUE(window->isSearching());
    // The names arrive before the source search starts.
    ASSERT_TRUE(GuiTest::waitFor([window] { return !window->MT_FindDbObj.isEmpty(); }));
    main->actions().action(QStringLiteral("actBreak"))->trigger();
    ASSERT_TRUE(GuiTest::waitFor([window] { return !window->isSearching(); }));
    EXPECT_EQ(window->statusText(), QStringLiteral("Execution was cancelled by user"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // The procedure was found by its name; its source lines were not read any more.
    EXPECT_EQ(rows(*window), (QStringList{QStringLiteral("TABLE EMP_FIND"), QStringLiteral("PROCEDURE P_FIND"),
                                          QStringLiteral("VIEW V_FIND")}));

    stageDelay(QStringLiteral("user_source"), 3000);
    window->ExecuteSQL();
    ASSERT_TRUE(window->isSearching());
    main->mdiArea()->closeAllSubWindows();
    EXPECT_TRUE(GuiTest::waitFor([this] { return main->taskWindows().isEmpty(); }));
}

TEST_F(FindDatabaseObjectsWindow, CheckBoxesAreKeptInTheSettingsFile)
{
    {
        IniFile ini;
        ini.setValue(QStringLiteral("CheckBoxes"), QStringLiteral("CBViews"), QStringLiteral("0"));
        ini.setValue(QStringLiteral("CheckBoxes"), QStringLiteral("CBSchedulers"), QStringLiteral("1"));
        ini.save(TFrmFindDatabaseObjects::settingsFileName());
    }
    TFrmFindDatabaseObjects *window = open();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->PanelWithCB.value(QStringLiteral("CBViews"))->isChecked());
    EXPECT_TRUE(window->PanelWithCB.value(QStringLiteral("CBSchedulers"))->isChecked());
    EXPECT_TRUE(window->PanelWithCB.value(QStringLiteral("CBTables"))->isChecked()); // no key: the default
    EXPECT_FALSE(window->CBCaseSensitive->isChecked());

    window->btnInvert->click();
    window->CBCaseSensitive->setChecked(true);
    window->SaveSettings();
    const IniFile saved = IniFile::load(TFrmFindDatabaseObjects::settingsFileName());
    EXPECT_EQ(saved.value(QStringLiteral("CheckBoxes"), QStringLiteral("CBViews")), QStringLiteral("1"));
    EXPECT_EQ(saved.value(QStringLiteral("CheckBoxes"), QStringLiteral("CBTables")), QStringLiteral("0"));
    EXPECT_EQ(saved.value(QStringLiteral("CheckBoxes"), QStringLiteral("CBCaseSensitive")), QStringLiteral("1"));
    EXPECT_EQ(saved.keyNames(QStringLiteral("CheckBoxes")).size(), 25);
}
