#include "core/files/TempDir.h"
#include "core/preferences/SettingsTables.h"
#include "core/preferences/TDM_Pref.h"
#include "core/services/DbaToolServices.h"
#include "core/settings/SettingsStore.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/files/FileCommands.h"
#include "shell/files/OpenFileWj.h"
#include "tests/shell/mdichild/ScriptKindFixture.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

namespace {

TEST(FileRoutingTest, ExtensionsGoToTheirWindowKinds)
{
    const std::pair<const char *, const char *> cases[] = {
        {"a.sql", "SQL Window"},      {"a.pdc", "SQL Window"},      {"a.txt", "SQL Window"},
        {"no_extension", "SQL Window"}, {"a.tps", "Program Window"}, {"a.PCK", "Program Window"},
        {"a.jsp", "Program Window"},  {"A.TST", "Test Window"},     {"a.dbf", ""}};
    for (const auto &[fileName, kind] : cases) {
        const int fileKind = SettingsTables::GetExtensionID(SettingsTables::builtInFileKinds(), QString::fromLatin1(fileName));
        EXPECT_EQ(WindowKindForFileKind(fileKind), QString::fromLatin1(kind)) << fileName;
    }
}

// Records the DBF files the tools are asked to show.
class DbfViewerTools : public NullDbaToolServices
{
public:
    explicit DbfViewerTools(QStringList &opened) : m_opened(opened) {}
    bool provides(DbaTool tool) const override { return tool == DbaTool::DBFViewer; }
    void OpenDBFFile(const QString &fileName) override { m_opened.append(fileName); }

private:
    QStringList &m_opened;
};

class OpenAndSaveFilesTest : public ScriptKindFixture
{
protected:
    void SetUp() override
    {
        ScriptKindFixture::SetUp();
        pref = std::make_unique<TDM_Pref>(Preferences().locations());
        dialogs = std::make_unique<TDM_Dlg>();
        commands = new FileCommands(*main);
    }

    void TearDown() override
    {
        ScriptKindFixture::TearDown();
        dialogs.reset();
        pref.reset();
    }

    QString write(const char *name, const QByteArray &bytes) const
    {
        const QString fileName = folder.filePath(QString::fromLatin1(name));
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return fileName;
    }

    static QByteArray read(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The next file dialog is cancelled.
    static void cancelNextFileDialog()
    {
        QTimer::singleShot(0, [] {
            if (auto *dialog = GuiTest::findTopLevel<QFileDialog>())
                dialog->reject();
        });
    }

    QTemporaryDir folder;
    std::unique_ptr<TDM_Pref> pref;
    std::unique_ptr<TDM_Dlg> dialogs;
    FileCommands *commands = nullptr;
};

TEST_F(OpenAndSaveFilesTest, FilesFillTheEmptySqlWindowThenNewOnesAndOpenOnce)
{
    const QString first = write("first.sql", "select 1 from dual");
    const QString second = write("second.pdc", "select 2 from dual");
    openScript(QString());

    OpenFileWj(first);
    OpenFileWj(second);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("select 1 from dual"), QStringLiteral("select 2 from dual")}));

    OpenFileWj(first);
    EXPECT_EQ(main->taskWindows().size(), 2) << "the window showing it comes forward";
    EXPECT_EQ(main->activeTaskWindow(), main->taskWindows().first());

    OpenFileWj(folder.filePath(QStringLiteral("gone.sql")));
    EXPECT_EQ(main->taskWindows().size(), 2);
    EXPECT_TRUE(anyMessageContains(QStringLiteral("File not found.")));
}

TEST_F(OpenAndSaveFilesTest, SaveAllSavesScriptWindowsAndACancelLosesNothing)
{
    const QString named = write("named.sql", "old");
    OpenFileWj(named);
    auto *namedWindow = dynamic_cast<ScriptProbeWindow *>(main->taskWindows().first());
    ASSERT_TRUE(namedWindow);
    namedWindow->editor->setText(QStringLiteral("new text"));
    ScriptProbeWindow *unnamed = openScript(QStringLiteral("select 3 from dual"));
    unnamed->SetNeedSave(true);
    openWindow(QStringLiteral("no script"));

    cancelNextFileDialog();
    commands->SaveAll();
    EXPECT_EQ(read(named), QByteArray("new text"));
    EXPECT_FALSE(namedWindow->NeedSave());
    EXPECT_TRUE(unnamed->NeedSave()) << "the cancelled dialog leaves the text to save";

    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(namedWindow->parentWidget()));
    namedWindow->editor->setText(QStringLiteral("newer text"));
    cancelNextFileDialog();
    commands->Save(true);
    EXPECT_EQ(read(named), QByteArray("new text")) << "Save As cancelled writes nothing";
    EXPECT_TRUE(namedWindow->NeedSave());
    EXPECT_EQ(namedWindow->FileInfo().fileName(), named);
}

TEST_F(OpenAndSaveFilesTest, FileEncodingMenuChangesHowTheNextSaveWrites)
{
    QMenu menu;
    commands->fillEncodingMenu(menu);
    for (QAction *entry : menu.actions())
        EXPECT_FALSE(entry->isEnabled()) << "no editor";

    const QString script = write("enc.sql", "select 'x' from dual");
    OpenFileWj(script);
    auto *window = dynamic_cast<ScriptProbeWindow *>(main->activeTaskWindow());
    ASSERT_TRUE(window);
    commands->fillEncodingMenu(menu);
    QStringList enabled;
    for (QAction *entry : menu.actions()) {
        if (entry->isEnabled())
            enabled << entry->text();
    }
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("UTF-8"), QStringLiteral("Unicode"), QStringLiteral("Swapped Unicode")}));
    menu.actions()[1]->trigger();
    EXPECT_TRUE(window->NeedSave());

    QMenu format;
    commands->fillFormatMenu(format);
    format.actions()[1]->trigger(); // "Windows (CR/NL)"
    window->editor->setText(QStringLiteral("a\nb"));
    commands->Save(false);
    EXPECT_EQ(read(script), QByteArray("\xEF\xBB\xBF" "a\r\nb"));
}

// File > E-Mail: the window's text goes into the private temporary folder under a name made of the
// caption that never leaves that folder, and the mail client gets that file as the attachment.
TEST_F(OpenAndSaveFilesTest, EmailAttachesTheTextWrittenToTheTemporaryFolder)
{
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("arguments.txt"));
    const QString client = bin.filePath(QStringLiteral("xdg-email"));
    {
        QFile script(client);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part' && mv '%1.part' '%1'\n")
                         .arg(record)
                         .toUtf8());
    }
    ASSERT_TRUE(QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });

    ScriptProbeWindow *window = openScript(QStringLiteral("select 1 from dual"));
    window->SetPanelCaptionAbsolute(QStringLiteral("../../secret: x"));
    commands->NewEmail();
    ASSERT_TRUE(GuiTest::waitFor([&record] { return QFile::exists(record); }, 10000));

    const QStringList arguments = QString::fromUtf8(read(record)).split(u'\n');
    const qsizetype attach = arguments.indexOf(QStringLiteral("--attach"));
    ASSERT_GE(attach, 0) << read(record).toStdString();
    const QString attachment = arguments.value(attach + 1);
    EXPECT_EQ(attachment, GetTempDir() + QStringLiteral("_.._secret_ x.sql"));
    EXPECT_EQ(read(attachment), QByteArray("select 1 from dual"));
    EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("--subject")) + 1), QStringLiteral("Script for "));
    QFile::remove(attachment);
}

TEST_F(OpenAndSaveFilesTest, DbfFilesGoToTheDbfViewerWhileTheToolsProvideIt)
{
    const QString table = write("people.dbf", "not read here");
    OpenFileWj(table);
    EXPECT_TRUE(anyMessageContains(QStringLiteral("There is no viewer for DBF files.")));

    QStringList opened;
    DbaTools::install(std::make_unique<DbfViewerTools>(opened));
    const auto uninstall = qScopeGuard([] { DbaTools::install(nullptr); });
    OpenFileWj(table);
    EXPECT_EQ(opened, QStringList{table});
    EXPECT_TRUE(main->taskWindows().isEmpty()) << "no SQL window shows the bytes";
}

} // namespace
