#include "core/errors/SilentAbort.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/SqlMonitor.h"
#include "shell/commandline/CommandLine.h"
#include "core/services/LexerServices.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/dialogs/EditorPrinting.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/dialogs/TFrmNotification.h"
#include "shell/dialogs/TFrmSQLMonitor.h"
#include "shell/dialogs/TFrmSplash.h"
#include "tests/platform/editor/PlsqlFixture.h"
#include "tests/support/GuiTest.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using GuiTest::whenShown;

TEST(Splash, StartupSplashIgnoresClicksClosesOnEscapeAndIsSkippedByNosplash)
{
    CmdLineParams.Init();
    TFrmSplash splash;
    EXPECT_TRUE(splash.findChild<QLabel *>(QStringLiteral("Label_Version"))->text().startsWith(QStringLiteral("Version: ")));

    splash.ShowIfNecessary();
    ASSERT_TRUE(splash.isVisible());
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_TRUE(splash.isVisible());
    QTest::keyClick(&splash, Qt::Key_Escape);
    EXPECT_FALSE(splash.isVisible());

    CmdLineParams.NoSplash = true;
    splash.ShowIfNecessary();
    EXPECT_FALSE(splash.isVisible());

    // "About" still shows it, and there a click closes it.
    whenShown<TFrmSplash>([](TFrmSplash *about) {
        EXPECT_TRUE(about->isModal());
        QTest::mouseClick(about->findChild<QLabel *>(QStringLiteral("Label_Version")), Qt::LeftButton);
    });
    splash.ShowAbout();
    EXPECT_FALSE(splash.isVisible());
    CmdLineParams.Init();
}

class SqlMonitorWindow : public ::testing::Test
{
protected:
    void TearDown() override { SqlMonitor::instance().setActive(false); }

    static QCheckBox *box(TFrmSQLMonitor &window, const char *name)
    {
        return window.findChild<QCheckBox *>(QString::fromLatin1(name));
    }
};

TEST_F(SqlMonitorWindow, ShowsStatementsWithPasswordsMasked)
{
    SqlMonitor &monitor = SqlMonitor::instance();
    TFrmSQLMonitor window(monitor);
    window.show();
    ASSERT_TRUE(monitor.isActive());

    monitor.report(QStringLiteral("alter user scott identified by tiger"), {});
    monitor.report(QStringLiteral("select * from emp where deptno = :d"), {BindValue{QStringLiteral("D"), OracleType::Integer, BindDirection::In, 0, 10, {}}});
    const QString text = window.text();
    EXPECT_FALSE(text.contains(QStringLiteral("tiger")));
    EXPECT_TRUE(text.contains(QStringLiteral("alter user scott identified by ********")));
    EXPECT_TRUE(text.contains(QString(53, u'-') + QStringLiteral("\nselect * from emp where deptno = :d\n:D = 10")));

    box(window, "CBSQLMpnitorShowParameters")->setChecked(false);
    monitor.report(QStringLiteral("select 1 from dual where 1 = :one"), {BindValue{QStringLiteral("ONE"), OracleType::Integer, BindDirection::In, 0, 1, {}}});
    EXPECT_FALSE(window.text().contains(QStringLiteral(":ONE = 1")));

    box(window, "CBSQLMonitorActive")->setChecked(false);
    EXPECT_FALSE(monitor.isActive());
    monitor.report(QStringLiteral("select 'unseen' from dual"), {});
    EXPECT_FALSE(window.text().contains(QStringLiteral("unseen")));
}

TEST_F(SqlMonitorWindow, ClosingStopsTheMonitorAndReopeningKeepsTextAndChoices)
{
    SqlMonitor &monitor = SqlMonitor::instance();
    TFrmSQLMonitor window(monitor);
    window.show();
    box(window, "CBSQLMonitorSQLHighlight")->setChecked(true);
    box(window, "CBSQLMonitorAutoScroll")->setChecked(false);
    monitor.report(QStringLiteral("select sysdate from dual"), {});

    window.close();
    EXPECT_FALSE(monitor.isActive());
    window.show();
    EXPECT_TRUE(monitor.isActive());
    EXPECT_TRUE(window.text().contains(QStringLiteral("select sysdate from dual")));
    EXPECT_TRUE(box(window, "CBSQLMonitorSQLHighlight")->isChecked());
    EXPECT_FALSE(box(window, "CBSQLMonitorAutoScroll")->isChecked());
}

// "Highlight SQL" colours the text with the program's shared PL/SQL lexer, whose colours the editor
// preferences set; off, the text is plain.
TEST_F(SqlMonitorWindow, HighlightUsesTheSharedPlsqlLexer)
{
    class OneLexer : public SharedLexers
    {
    public:
        PlsqlLexerDefinition *SyntAnalyzerPLSQL() override { return &definition; }
        PlsqlLexerDefinition definition{builtInPlsqlWords()};
    };
    auto lexers = std::make_unique<OneLexer>();
    PlsqlLexerDefinition *shared = &lexers->definition;
    SharedLexersSlot::install(std::move(lexers));
    const auto uninstall = qScopeGuard([] { SharedLexersSlot::install(nullptr); });
    TFrmSQLMonitor window(SqlMonitor::instance());
    window.show();
    auto *editor = window.findChild<SyntaxEditor *>(QStringLiteral("SMSQLWin"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->syntaxLanguage(), SyntaxLanguage::None);
    box(window, "CBSQLMonitorSQLHighlight")->setChecked(true);
    EXPECT_EQ(editor->syntaxLanguage(), SyntaxLanguage::Plsql);
    ASSERT_NE(editor->analysis(), nullptr);
    EXPECT_EQ(&editor->analysis()->definition(), shared);
    box(window, "CBSQLMonitorSQLHighlight")->setChecked(false);
    EXPECT_EQ(editor->syntaxLanguage(), SyntaxLanguage::None);
}

TEST(Notification, ShowsAtTheBottomRightAndShowBringsTheMainWindowBack)
{
    QMainWindow mainWindow;
    mainWindow.show();
    mainWindow.showMinimized();
    TFrmNotification notification(&mainWindow);
    notification.showFinished(QStringLiteral("SQL Window 1"));
    ASSERT_TRUE(notification.isVisible());
    EXPECT_EQ(notification.windowTitle(), QStringLiteral("SQL Window 1"));
    const QRect workArea = mainWindow.screen()->availableGeometry();
    EXPECT_EQ(notification.frameGeometry().bottomRight(), workArea.bottomRight() - QPoint(3, 3));

    Q_EMIT notification.findChild<QLabel *>(QStringLiteral("LShow"))->linkActivated(QStringLiteral("#"));
    EXPECT_FALSE(notification.isVisible());
    EXPECT_FALSE(mainWindow.isMinimized());

    notification.showFinished(QStringLiteral("SQL Window 2"));
    Q_EMIT notification.findChild<QLabel *>(QStringLiteral("LClose"))->linkActivated(QStringLiteral("#"));
    EXPECT_FALSE(notification.isVisible());
}

class SharedDialogs : public ::testing::Test
{
protected:
    void TearDown() override { Preferences().resetToDefaults(); }

    TDM_Dlg dialogs;
};

TEST_F(SharedDialogs, EditorPrinterTakesThePreferencesAndACancelledPrintDialogAborts)
{
    dialogs.InitSyntPrinterPreference();
    EXPECT_EQ(dialogs.ecSyntPrinter1.colorMode, PrintColorMode::Color);
    EXPECT_FALSE(dialogs.ecSyntPrinter1.lineNumbers);
    EXPECT_FALSE(dialogs.ecSyntPrinter1.wordWrap);

    SettingsStore &preferences = Preferences();
    preferences.setInteger(QStringLiteral("CBColorMode"), 2);
    preferences.setBoolean(QStringLiteral("CBPrintLineNumbers"), true);
    preferences.setBoolean(QStringLiteral("CBWrapLinesWhilePrinting"), true);
    preferences.setBoolean(QStringLiteral("CBShowPrintDialog"), true);
    whenShown<QPrintDialog>([](QPrintDialog *dialog) { dialog->reject(); });
    EXPECT_THROW(dialogs.InitSyntPrinterPreference(), SilentAbort);
    EXPECT_EQ(dialogs.ecSyntPrinter1.colorMode, PrintColorMode::Grayscale);
    EXPECT_TRUE(dialogs.ecSyntPrinter1.lineNumbers);
    EXPECT_TRUE(dialogs.ecSyntPrinter1.wordWrap);
}

// An editor printed to a PDF file on the shared printer: the file's text read back shows the line numbers
// exactly when the preferences ask for them, and the printer dialog comes only when asked for.
TEST_F(SharedDialogs, AnEditorPrintsAsThePrintingPreferencesSay)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("print.pdf"));
    dialogs.printer().setOutputFormat(QPrinter::PdfFormat);
    dialogs.printer().setOutputFileName(pdf);
    SyntaxEditor editor;
    editor.setText(QStringLiteral("select first_name\nfrom employees\nwhere employee_id = 100"));
    const auto printedText = [&pdf] {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        pdftotext.waitForFinished(30000);
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    };
    const QRegularExpression numberedThirdLine(QStringLiteral("(^|\\n)\\s*3\\s+where employee_id = 100"));

    for (const bool lineNumbers : {false, true}) {
        Preferences().setBoolean(QStringLiteral("CBPrintLineNumbers"), lineNumbers);
        QFile::remove(pdf);
        PrintEditorText(editor);
        const QString text = printedText();
        EXPECT_TRUE(text.contains(QStringLiteral("where employee_id = 100"))) << text.toStdString();
        EXPECT_EQ(numberedThirdLine.match(text).hasMatch(), lineNumbers) << text.toStdString();
    }
    EXPECT_EQ(editor.marginWidth(0), SyntaxEditor().marginWidth(0)) << "the editor's own margin comes back";

    Preferences().setBoolean(QStringLiteral("CBShowPrintDialog"), true);
    QFile::remove(pdf);
    bool asked = false;
    whenShown<QPrintDialog>([&asked](QPrintDialog *dialog) {
        asked = true;
        dialog->reject();
    });
    EXPECT_THROW(PrintEditorText(editor), SilentAbort);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(QFile::exists(pdf)) << "a cancelled dialog prints nothing";
}

TEST_F(SharedDialogs, SaveDialogFlagsItsShowingAndReturnsTheChosenFileWithTheDefaultExtension)
{
    QTemporaryDir folder;
    SharedFileDialog &save = dialogs.SaveDialog1;
    save.Filter = QStringLiteral("PKB|*.pkb");
    AddStandardFilters(save);
    save.DefaultExt = QStringLiteral("pkb");
    save.InitialDir = folder.path();

    bool flaggedWhileShown = false;
    QStringList offeredFilters;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        flaggedWhileShown = vFilesDialogShowing;
        offeredFilters = dialog->nameFilters();
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("emp_api"));
        static_cast<QDialog *>(dialog)->accept();
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_TRUE(flaggedWhileShown);
    EXPECT_FALSE(vFilesDialogShowing);
    EXPECT_EQ(save.FileName, folder.filePath(QStringLiteral("emp_api.pkb")));
    EXPECT_EQ(offeredFilters, QStringList({QStringLiteral("pkb (*.pkb)"), QStringLiteral("sql (*.sql)"),
                                           QStringLiteral("txt (*.txt)"), QStringLiteral("any (*.*)")}));

    whenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_FALSE(save.Execute());
    EXPECT_FALSE(vFilesDialogShowing);
}

} // namespace
