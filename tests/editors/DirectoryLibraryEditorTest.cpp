#include "editors/ddl/DdlContext.h"
#include "editors/ddl/DirectoryLibraryScripts.h"
#include "editors/misc/TFrmEditorDirectory.h"
#include "editors/misc/TFrmEditorLibrary.h"
#include "objects/operations/ObjectDdl.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/mainwindow/MainActions.h"
#include "tests/editors/EditorFixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

TEST(DirectoryLibraryScripts, OneCreateOrReplaceWithThePathAsALiteral)
{
    DdlContext semicolon;
    DdlContext slash;
    slash.ddlEnd = QStringLiteral("\r\n/"); // as the "/" preference gives it
    const struct
    {
        const char *what;
        QList<DdlBlock> script;
        const DdlContext &context;
        const char *expected;
    } cases[] = {
        {"new directory", DirectoryScript(QStringLiteral("DATA_DIR"), QStringLiteral("/data/incoming/"), true), semicolon,
         "-- Create directory\r\ncreate or replace directory DATA_DIR\r\n as '/data/incoming/';\r\n"},
        {"changed path, a quote, the / terminator", DirectoryScript(QStringLiteral("\"My Dir\""), QStringLiteral("/it's"), false), slash,
         "-- Modify directory\r\ncreate or replace directory \"My Dir\"\r\n as '/it''s'\r\n/\r\n"},
        {"library with its owner", LibraryScript(QStringLiteral("DEMO"), QStringLiteral("LIBDEMO"), QStringLiteral("/usr/lib/demo.so"), true),
         semicolon, "-- Create library\r\ncreate or replace library DEMO.LIBDEMO\r\n as '/usr/lib/demo.so';\r\n"},
        {"library without an owner", LibraryScript(QStringLiteral(" "), QStringLiteral("LIBDEMO"), QStringLiteral("x.so"), false), semicolon,
         "-- Modify library\r\ncreate or replace library LIBDEMO\r\n as 'x.so';\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RenderDdl(c.script, c.context).toStdString(), c.expected) << c.what;
}

class DirectoryLibraryEditorTest : public EditorFixture
{
protected:
    template<class Editor>
    Editor &openExisting(TObjectTypeWj kind, const QString &owner, const QString &name)
    {
        ObjectOps::get().OpenObjectEditor(kind, owner, name, {}, false, false, {});
        Editor &editor = activeEditor<Editor>();
        waitForLoad(editor);
        return editor;
    }
};

TEST_F(DirectoryLibraryEditorTest, ADirectoryIsCreatedReopenedAndGivenANewPath)
{
    main->actions().action(QStringLiteral("NewObjectDirectoryAction"))->trigger();
    auto &created = activeEditor<TFrmEditorDirectory>();
    QTest::keyClicks(&edit(created, "EDirectoryName"), QStringLiteral("data_dir"));
    QTest::keyClicks(&edit(created, "EDirectoryPath"), QStringLiteral("/data/incoming/a-path-longer-than-sixty-one-characters/of/the/server"));
    click(created, "bApply");
    waitForLoad(created);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select directory_path from all_directories where directory_name = 'DATA_DIR'")),
              QStringLiteral("/data/incoming/a-path-longer-than-sixty-one-characters/of/the/server"));

    auto &reopened = openExisting<TFrmEditorDirectory>(wjDirectory, QString(), QStringLiteral("DATA_DIR"));
    EXPECT_TRUE(edit(reopened, "EDirectoryName").isReadOnly());
    QLineEdit &path = edit(reopened, "EDirectoryPath");
    EXPECT_TRUE(path.text().startsWith(QStringLiteral("/data/incoming/")));
    path.selectAll();
    QTest::keyClicks(&path, QStringLiteral("/data/other/"));
    click(reopened, "bSQLMode");
    EXPECT_TRUE(reopened.activeEditor()->text().startsWith(QStringLiteral("-- Modify directory\r\n")))
        << qPrintable(reopened.activeEditor()->text());
    click(reopened, "bApply");
    waitForLoad(reopened);
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select directory_path from all_directories where directory_name = 'DATA_DIR'")),
              QStringLiteral("/data/other/"));
    EXPECT_EQ(DdlOf(wjDirectory, {QString(), QStringLiteral("DATA_DIR"), {}}),
              QStringLiteral("-- Modify directory\r\ncreate or replace directory DATA_DIR\r\n as '/data/other/';\r\n"));
}

TEST_F(DirectoryLibraryEditorTest, AMissingDirectoryTurnsIntoANewOne)
{
    auto &editor = openExisting<TFrmEditorDirectory>(wjDirectory, QString(), QStringLiteral("NO_SUCH_DIR"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Directory NO_SUCH_DIR not found in database")});
    EXPECT_TRUE(edit(editor, "EDirectoryName").isReadOnly());
    click(editor, "bSQLMode");
    EXPECT_TRUE(editor.activeEditor()->text().startsWith(QStringLiteral("-- Create directory\r\n")));
}

TEST_F(DirectoryLibraryEditorTest, ALibraryIsCreatedInTheOwnersSchemaAndReopenedLoaded)
{
    main->actions().action(QStringLiteral("NewObjectLibraryAction"))->trigger();
    auto &created = activeEditor<TFrmEditorLibrary>();
    EXPECT_EQ(created.findChild<QComboBox *>(QStringLiteral("CBOwner"))->currentText(), QStringLiteral("DEMO"));
    QTest::keyClicks(&edit(created, "EName"), QStringLiteral("libdemo"));
    QTest::keyClicks(&edit(created, "EDLLPath"), QStringLiteral("/usr/lib/demo.so"));
    click(created, "bApply");
    waitForLoad(created);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));

    auto &reopened = openExisting<TFrmEditorLibrary>(wjLibrary, QStringLiteral("DEMO"), QStringLiteral("LIBDEMO"));
    EXPECT_EQ(edit(reopened, "EDLLPath").text(), QStringLiteral("/usr/lib/demo.so"));
    EXPECT_TRUE(reopened.findChild<QComboBox *>(QStringLiteral("CBOwner"))->lineEdit()->isReadOnly());
    EXPECT_TRUE(edit(reopened, "EName").isReadOnly());
    EXPECT_EQ(DdlOf(wjLibrary, {QStringLiteral("DEMO"), QStringLiteral("LIBDEMO"), {}}),
              QStringLiteral("-- Modify library\r\ncreate or replace library DEMO.LIBDEMO\r\n as '/usr/lib/demo.so';\r\n"));
}

} // namespace
