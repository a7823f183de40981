#include "core/preferences/TDM_Pref.h"
#include "core/settings/SettingsStore.h"
#include "plsql/wizard/ProgramUnitTemplates.h"
#include "plsql/wizard/TFrmProgramUnitTemplateWizard.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/files/OpenFileWj.h"
#include "shell/restore/ProgramSessionRestore.h"
#include "tests/plsql/ProgramUnitFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

class ProgramUnitFilesWindowTest : public ProgramUnitFixture
{
protected:
    void SetUp() override
    {
        ProgramUnitFixture::SetUp();
        pref = std::make_unique<TDM_Pref>(Preferences().locations());
        dialogs = std::make_unique<TDM_Dlg>();
    }

    void TearDown() override
    {
        ProgramUnitFixture::TearDown();
        dialogs.reset();
        pref.reset();
    }

    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    static QByteArray readFile(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static void writeFile(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Save As, the dialog answered with the file name.
    static bool saveAs(TFrmProcWindow &window, const QString &fileName)
    {
        GuiTest::whenShown<QFileDialog>([fileName](QFileDialog *dialog) {
            dialog->selectFile(fileName);
            static_cast<QDialog *>(dialog)->accept();
        });
        return window.SaveTextToFile(true);
    }

    TFrmProcWindow &packageWindow(const QString &specification, const QString &body)
    {
        TFrmProcWindow &window = open(wjPackage, "DEMO", "EMP_PKG");
        window.SynMemo1().setText(specification);
        window.SynMemo2().setText(body);
        return window;
    }

    QTemporaryDir folder;
    std::unique_ptr<TDM_Pref> pref;
    std::unique_ptr<TDM_Dlg> dialogs;
};

TEST_F(ProgramUnitFilesWindowTest, APackageGoesToOneFileOrTwoAndComesBackInTwoTabs)
{
    Preferences().setBoolean(QStringLiteral("RBBackupFilesDisabled"), true);
    TFrmProcWindow &window = packageWindow("create or replace package emp_pkg is\r\n  x number;\r\nend;",
                                           "create or replace package body emp_pkg is\r\nend;");
    ASSERT_TRUE(saveAs(window, path("emp_pkg.pck")));
    const QByteArray oneFile = "create or replace package emp_pkg is\r\n  x number;\r\nend;\r\n/\r\n\r\n"
                               "create or replace package body emp_pkg is\r\nend;\r\n/\r\n";
    EXPECT_EQ(readFile(path("emp_pkg.pck")), oneFile);
    EXPECT_FALSE(window.NeedSave());

    window.RemoveCloseCheck();
    QPointer<QObject> closing(&window);
    qobject_cast<QMdiSubWindow *>(window.parentWidget())->close();
    ASSERT_TRUE(GuiTest::waitForDeletion(closing));
    OpenFileWj(path("emp_pkg.pck"));
    TFrmProcWindow &loaded = activeWindow();
    EXPECT_TRUE(loaded.bodyTabVisible());
    EXPECT_EQ(loaded.unitIdentity().FObjectType, wjPackage);
    EXPECT_TRUE(loaded.GetActiveCodeNavigatorVisible());
    EXPECT_EQ(loaded.SynMemo1().text(), "create or replace package emp_pkg is\r\n  x number;\r\nend;");
    EXPECT_EQ(loaded.SynMemo2().text(), "create or replace package body emp_pkg is\r\nend;");
    // Saved again unchanged, the file stays byte for byte.
    ASSERT_TRUE(loaded.SaveTextToFile(false));
    EXPECT_EQ(readFile(path("emp_pkg.pck")), oneFile);

    Preferences().setBoolean(QStringLiteral("RBHeadBodyPackageSavingSeparately"), true);
    Preferences().setBoolean(QStringLiteral("RBHeadBodyPackageSavingTogether"), false);
    ASSERT_TRUE(saveAs(loaded, path("a.spc")));
    EXPECT_EQ(readFile(path("a.spc")), "create or replace package emp_pkg is\r\n  x number;\r\nend;\r\n/\r\n");
    EXPECT_EQ(readFile(path("a.bdy")), "create or replace package body emp_pkg is\r\nend;\r\n/\r\n");
    EXPECT_EQ(loaded.FileInfo().fileName2(), path("a.bdy"));

    // No to replacing the body file still writes the specification.
    writeFile(path("b.bdy"), "keep");
    answer = mrNo;
    ASSERT_TRUE(saveAs(loaded, path("b.spc")));
    EXPECT_EQ(readFile(path("b.bdy")), "keep");
    EXPECT_EQ(readFile(path("b.spc")), readFile(path("a.spc")));
    EXPECT_TRUE(messages.last().contains("already exists"));

    // A package file that starts with its "/" takes its body from the body file.
    writeFile(path("c.pck"), "/\r\n");
    writeFile(path("c.bdy"), "\r\ncreate package body c is\r\nend;\r\n/\r\n");
    TFrmProcWindow &separate = packageWindow({}, {});
    separate.LoadFromFile(path("c.pck"));
    EXPECT_EQ(separate.SynMemo2().text(), "create package body c is\r\nend;");
    EXPECT_EQ(separate.FileInfo().fileName2(), path("c.bdy"));
}

TEST_F(ProgramUnitFilesWindowTest, LegacyFilesKeepTheirCodePageAndOtherTextAsksForUtf8)
{
    writeFile(path("p.prc"), "create or replace procedure p is begin null; end; -- caf\xE9\r\n/\r\n");
    OpenFileWj(path("p.prc"));
    TFrmProcWindow &window = activeWindow();
    EXPECT_FALSE(window.bodyTabVisible());
    EXPECT_EQ(window.unitIdentity().FObjectType, wjProcedure);
    EXPECT_FALSE(window.GetActiveCodeNavigatorVisible());
    EXPECT_EQ(window.SynMemo1().text(), "create or replace procedure p is begin null; end; -- caf\u00e9");
    ASSERT_TRUE(window.SaveTextToFile(false));
    EXPECT_EQ(readFile(path("p.prc")), "create or replace procedure p is begin null; end; -- caf\xE9\r\n/\r\n");

    window.SynMemo1().setText("create or replace procedure p is begin null; end; -- \u4e2d");
    answer = mrNo;
    EXPECT_FALSE(window.SaveTextToFile(false));
    EXPECT_EQ(readFile(path("p.prc")), "create or replace procedure p is begin null; end; -- caf\xE9\r\n/\r\n");
    answer = mrYes;
    ASSERT_TRUE(window.SaveTextToFile(false));
    EXPECT_EQ(readFile(path("p.prc")), "\xEF\xBB\xBF" "create or replace procedure p is begin null; end; -- \xE4\xB8\xAD\r\n/\r\n");
}

TEST_F(ProgramUnitFilesWindowTest, AClosedPackageWindowComesBackWithBothTabs)
{
    Preferences().setBoolean(QStringLiteral("CBSaveWindowScript"), true);
    ProgramSessionRestore restore(folder.path() + u'/');
    TFrmProcWindow &window = packageWindow("create package p is\r\nend;", "create package body p is\r\nend;");
    restore.SaveScriptOnCloseWindow(window);
    QMenu menu;
    restore.LoadRecentlyClosedWindowsList(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    menu.actions().first()->trigger();
    TFrmProcWindow &reopened = activeWindow();
    EXPECT_NE(&reopened, &window);
    EXPECT_TRUE(reopened.bodyTabVisible());
    EXPECT_EQ(reopened.SynMemo1().text(), "create package p is\r\nend;");
    EXPECT_EQ(reopened.SynMemo2().text(), "create package body p is\r\nend;");
    EXPECT_EQ(reopened.PageControl1().tabText(1).toUpper(), "P");
}

TEST_F(ProgramUnitFilesWindowTest, TheWizardOpensTheFilledTemplateWithTheCaretAtItsMarker)
{
    GuiTest::whenShown<TFrmProgramUnitTemplateWizard>([](TFrmProgramUnitTemplateWizard *wizard) {
        EXPECT_EQ(wizard->nameField().maxLength(), GetIdentifierLimit());
        QTest::keyClicks(&wizard->nameField(), "P");
        QTest::keyClicks(wizard->findChild<QLineEdit *>("EProcParams"), "a in number");
        wizard->accept();
    });
    main->actions().action(QStringLiteral("NewProgramProcedureAction"))->trigger();
    TFrmProcWindow &window = activeWindow();
    EXPECT_EQ(window.unitIdentity().FObjectName, "New procedure");
    EXPECT_TRUE(window.unitIdentity().bNewObject);
    const QString text = window.SynMemo1().text();
    EXPECT_TRUE(text.startsWith("create or replace procedure P(a in number) is")) << text.toStdString();
    EXPECT_FALSE(text.contains('['));
    EXPECT_EQ(text.mid(window.SynMemo1().caretOffset() - 2, 7), "  \r\nend");
    compile(window);
    EXPECT_TRUE(compiledStatements().join(u' ').contains("CREATE OR REPLACE PROCEDURE P(A IN NUMBER)"));

    // A package opens with both tabs; Cancel opens nothing.
    OpenUnitFromTemplates(wjPackage, UnitTemplateValues{});
    EXPECT_TRUE(activeWindow().bodyTabVisible());
    const int windows = int(main->taskWindows().size());
    GuiTest::whenShown<TFrmProgramUnitTemplateWizard>([](TFrmProgramUnitTemplateWizard *wizard) { wizard->reject(); });
    main->actions().action(QStringLiteral("NewProgramTriggerAction"))->trigger();
    EXPECT_EQ(int(main->taskWindows().size()), windows);
}

TEST_F(ProgramUnitFilesWindowTest, TheUsersTemplateWinsOverTheShippedOne)
{
    QDir().mkpath(UserUnitTemplateFolder());
    const QString own = UserUnitTemplateFolder() + QStringLiteral("Function.tpl");
    writeFile(own, "-- mine [NAME]");
    EXPECT_EQ(UnitTemplateText("Function.tpl"), QStringLiteral("-- mine [NAME]"));
    QFile::remove(own);
    EXPECT_TRUE(UnitTemplateText("Function.tpl")->contains("[Return type]"));
    EXPECT_FALSE(UnitTemplateText("Nothing.tpl").has_value());
}

} // namespace
