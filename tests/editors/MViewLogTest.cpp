/*
 * Checks materialized view logs on two levels. The script tests build a log definition in memory
 * and compare the rendered CREATE or ALTER text with golden files or an expected message, without
 * an editor. The editor tests go through the form and apply to the database, so they also show
 * that what was created is read back into the same boxes. Both levels keep one rule: an existing
 * log can be given more to record, but nothing it records can be taken away.
 */
#include "core/errors/SilentAbort.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/MViewLogDef.h"
#include "editors/mview/TFrmEditorMViewLog.h"
#include "tests/editors/EditorFixture.h"
#include "tests/editors/EditorWidgets.h"
#include "tests/editors/GoldenText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <functional>

namespace {

// The user equals the owner set in employeesLog, so the scripts are written from the owner's own
// session unless a case changes the owner.
DdlContext logContext()
{
    DdlContext c;
    c.user = QStringLiteral("DEMO");
    return c;
}

// A log with only its owner and master table set. Everything else keeps the definition's own
// defaults, and each case names just what differs.
MViewLogDef employeesLog()
{
    MViewLogDef log;
    log.owner = QStringLiteral("DEMO");
    log.master = QStringLiteral("EMPLOYEES");
    return log;
}

class MViewLogEditorTest : public EditorFixture
{
protected:
    // Empties both registrations for this object type before the base fixture goes down.
    void TearDown() override
    {
        RegisterObjectEditor(wjMaterialized_View_Log, {});
        RegisterDdlOf(wjMaterialized_View_Log, {});
        EditorFixture::TearDown();
    }

    // Here the name is that of the master table, not of the log's own table.
    TFrmEditorMViewLog &open(const QString &master, bool isNew)
    {
        ObjectOps::get().OpenObjectEditor(wjMaterialized_View_Log, QStringLiteral("DEMO"), master, {}, isNew, false, {});
        auto &editor = activeEditor<TFrmEditorMViewLog>();
        waitForLoad(editor);
        return editor;
    }
};

} // namespace

TEST(MViewLogScript, CreateStatements)
{
    // Each case has its golden file's name and an edit applied to a fresh log, so no case sees
    // another's settings.
    struct Case
    {
        const char *name;
        std::function<void(MViewLogDef &)> edit;
    } const cases[] = {
        {"mview_log_create_rowid_primary_key_columns",
         [](MViewLogDef &l) {
             l.rowid = true;
             l.primaryKey = true;
             l.columns = QStringLiteral("A, B");
             l.newValues = true;
             l.cache = true;
             l.rowMovement = true;
         }},
        {"mview_log_create_columns_only_excluding",
         [](MViewLogDef &l) {
             l.columns = QStringLiteral("A, B");
             l.newValues = true;
             l.including = false;
             l.logging = false;
         }},
        {"mview_log_create_nothing_with_parallel_empty",
         [](MViewLogDef &l) {
             // An owner other than the session's user, unlike in the cases above.
             l.owner = QStringLiteral("HR");
             l.parallel = true;
             l.sequence = true;
             l.objectId = true;
             l.including = false;
         }},
    };
    for (const Case &c : cases) {
        MViewLogDef log = employeesLog();
        c.edit(log);
        const DdlContext ctx = logContext();
        expectGolden(QString::fromLatin1(c.name), RenderDdl(CreateMViewLogScript(log, ctx), ctx));
    }
}

TEST(MViewLogScript, AnExistingLogAddsButNeverTakesAway)
{
    const DdlContext ctx = logContext();
    MViewLogDef loaded = employeesLog();
    loaded.primaryKey = true;
    loaded.columns = QStringLiteral("SALARY");
    loaded.newValues = true;
    loaded.including = false;
    MViewLogDef edited = loaded;
    // Equal definitions give no script at all.
    EXPECT_TRUE(MViewLogChangeScript(loaded, edited, ctx).isEmpty());
    edited.rowid = true;
    // SALARY stays in the list, so this counts as an addition. The quotes keep the mixed case of
    // "Job".
    edited.columns = QStringLiteral("SALARY, \"Job\"");
    edited.including = true;
    edited.cache = true;
    edited.parallel = true;
    edited.degree = QStringLiteral("4");
    edited.instances = QStringLiteral("1");
    EXPECT_TRUE(MViewLogChangeProblem(loaded, edited).isEmpty());
    expectGolden(QStringLiteral("mview_log_alter_added"), RenderDdl(MViewLogChangeScript(loaded, edited, ctx), ctx));
    // The comparison is still with loaded: the primary key, SALARY and the new values were there
    // and are now gone, so these are named. "Job" and the row id were never in it and don't count.
    edited.primaryKey = false;
    edited.columns = QStringLiteral("\"Job\"");
    edited.newValues = false;
    EXPECT_EQ(MViewLogChangeProblem(loaded, edited).toStdString(),
              "A materialized view log keeps what it records: PRIMARY KEY, SALARY, NEW VALUES cannot be taken away; "
              "drop the log and create it again.");
}

TEST_F(MViewLogEditorTest, ANewLogWithPrimaryKeyReopensTickedAndAddsRowidInPlace)
{
    {
        TFrmEditorMViewLog &editor = open(QString(), true);
        EXPECT_TRUE(child<QCheckBox>(editor, "CBLogging").isChecked());
        // The name typed in lower case comes out as EMPLOYEES in the script.
        child<QLineEdit>(editor, "ETableName").setText(QStringLiteral("employees"));
        child<QCheckBox>(editor, "CBPrimaryKey").click();
        EXPECT_EQ(sqlPanelOf(editor).toStdString(),
                  "CREATE MATERIALIZED VIEW LOG ON EMPLOYEES\r\nNOCACHE\r\nLOGGING\r\nNOPARALLEL\r\nWITH PRIMARY KEY;\r\n");
        QTest::mouseClick(&child<QPushButton>(editor, "bApply"), Qt::LeftButton);
        waitForLoad(editor);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        editor.RemoveCloseCheck();
        editor.close();
    }
    TFrmEditorMViewLog &editor = open(QStringLiteral("EMPLOYEES"), false);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(child<QCheckBox>(editor, "CBPrimaryKey").isChecked());
    EXPECT_FALSE(child<QCheckBox>(editor, "CBRowid").isChecked());
    // The box loads ticked although the applied script had no clause for new values.
    EXPECT_TRUE(child<QCheckBox>(editor, "CBNewValues").isChecked());
    // The log's table is named after its master: MLOG$_ and EMPLOYEES.
    EXPECT_EQ(child<QLineEdit>(editor, "EMVLTableName").text(), QStringLiteral("MLOG$_EMPLOYEES"));
    EXPECT_TRUE(child<QLineEdit>(editor, "ETableName").isReadOnly());
    // Only the difference is scripted, so the primary key that is already recorded doesn't appear
    // in the ALTER.
    child<QCheckBox>(editor, "CBRowid").click();
    EXPECT_EQ(sqlPanelOf(editor).toStdString(),
              "-- Modify materialized view log\r\nalter materialized view log on EMPLOYEES\r\n  add ROWID;\r\n\r\n");
    QTest::mouseClick(&child<QPushButton>(editor, "bApply"), Qt::LeftButton);
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(child<QCheckBox>(editor, "CBRowid").isChecked());
    // Taking away what the log records is refused on the way to SQL mode, by an exception out of
    // the click.
    child<QCheckBox>(editor, "CBPrimaryKey").click();
    EXPECT_THROW(QTest::mouseClick(&child<QPushButton>(editor, "bSQLMode"), Qt::LeftButton), SilentAbort);
}

// A name that isn't found is no dead end: one message is given, and the form keeps the name and
// offers a CREATE for it.
TEST_F(MViewLogEditorTest, AMissingLogIsSaidAndTheEditorGoesOnAsForANewOne)
{
    TFrmEditorMViewLog &editor = open(QStringLiteral("JOBS"), false);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral("MV Log JOBS not found in database"));
    EXPECT_TRUE(sqlPanelOf(editor).startsWith(QStringLiteral("CREATE MATERIALIZED VIEW LOG ON JOBS\r\n")));
}
