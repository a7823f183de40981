#include "core/errors/Error.h"
#include "platform/editor/SyntaxEditor.h"
#include "tests/editors/EditorFixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <latch>

namespace {

// An editor whose change and CREATE scripts the test sets; it counts loads and failed Applies, and
// its load waits for `gate` when one is set.
class ProbeEditor : public TFrmTemplateObjectEditor
{
public:
    ProbeEditor()
        : TFrmTemplateObjectEditor(QStringLiteral("probe"), true, true)
    {
        setUIObjectControl(new QLineEdit);
    }

    void LoadData(bool bFirst) override
    {
        TFrmTemplateObjectEditor::LoadData(bFirst);
        ++loads;
        if (!gate) {
            finishLoadWithoutReading();
            return;
        }
        startLoad([gate = gate](AsyncTask &) { gate->wait(); }, [](const AsyncTask::Outcome &) {});
    }

    QString changeScript;
    QString createScript;
    QString refusal; // what IsChangedForm raises: a change the script refuses, a field that does not parse
    int loads = 0;
    int failedApplies = 0;
    std::shared_ptr<std::latch> gate;
    using TFrmTemplateObjectEditor::ObjectNameLD;
    using TFrmTemplateObjectEditor::SMSQLWin;
    using TFrmTemplateObjectEditor::kPasswordMask;
    using TFrmTemplateObjectEditor::setMaskedPasswords;

protected:
    bool HasChangeScript() const override { return true; }
    bool IsChangedForm() override
    {
        TFrmTemplateObjectEditor::IsChangedForm();
        if (!refusal.isEmpty())
            throw Error(refusal);
        SMSQLWin->setText(changeScript);
        return !changeScript.trimmed().isEmpty();
    }
    void GenerateSQL() override
    {
        TFrmTemplateObjectEditor::GenerateSQL();
        if (!bNewObject && IsChangedForm())
            return;
        SMSQLWin->setText(createScript);
    }
    void ErrorApplyScenario() override { ++failedApplies; }
};

class ObjectEditorFrameworkTest : public EditorFixture
{
protected:
    ProbeEditor &open(bool isNew, const QString &name = QStringLiteral("PROBE"))
    {
        auto *editor = new ProbeEditor;
        editor->LoadObject(wjTable, QStringLiteral("DEMO"), name, {}, isNew, false);
        editor->showEditor();
        return *editor;
    }

    QStringList statementsRun()
    {
        QStringList run = database->journal().statements();
        database->journal().clear();
        return run;
    }

    bool tableExists(const QString &name)
    {
        return SelectSQLCommandDM(QStringLiteral("select count(*) from user_tables where table_name = '%1'").arg(name))
               == u"1";
    }
};

TEST_F(ObjectEditorFrameworkTest, ApplyStopsAtTheFailingStatementAndMarksItsLines)
{
    ProbeEditor &editor = open(true);
    editor.createScript = QStringLiteral("create table probe_one (x number);\r\n"
                                         "-- the second\r\ninsert into no_such_table\r\nvalues (1);\r\n"
                                         "create table probe_two (x number);\r\n");
    const int loads = editor.loads;
    click(editor, "bApply");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("ORA-00942"))) << qPrintable(messages.first());
    EXPECT_TRUE(messages.first().endsWith(QStringLiteral("\r\n\r\ninsert into no_such_table\r\nvalues (1)")))
        << qPrintable(messages.first());
    EXPECT_EQ(editor.errorStartLine(), 1);
    EXPECT_EQ(editor.errorEndLine(), 3);
    EXPECT_EQ(editor.failedApplies, 1);
    EXPECT_EQ(editor.loads, loads);
    EXPECT_TRUE(editor.bNewObject);
    EXPECT_TRUE(tableExists(QStringLiteral("PROBE_ONE")));
    EXPECT_FALSE(tableExists(QStringLiteral("PROBE_TWO")));
    EXPECT_TRUE(browserCalls.isEmpty());

    // Editing the script takes the marking away; a good script then runs whole and reloads.
    click(editor, "bSQLMode");
    ASSERT_TRUE(editor.isSqlMode());
    editor.SMSQLWin->setText(QStringLiteral("create table probe_two (x number);"));
    EXPECT_EQ(editor.errorStartLine(), -1);
    EXPECT_FALSE(editor.NeedSave());
    click(editor, "bApply");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(tableExists(QStringLiteral("PROBE_TWO")));
    EXPECT_FALSE(editor.isSqlMode());
    EXPECT_FALSE(editor.bNewObject);
    EXPECT_EQ(editor.loads, loads + 1);
    EXPECT_EQ(browserCalls, QStringList{QStringLiteral("refresh TABLE")});
}

TEST_F(ObjectEditorFrameworkTest, AnUnchangedObjectOrAnEmptyPanelRunsNothing)
{
    ProbeEditor &editor = open(false);
    editor.createScript = QStringLiteral("create table probe_three (x number);");
    statementsRun();
    click(editor, "bApply");
    EXPECT_TRUE(statementsRun().isEmpty());
    EXPECT_EQ(editor.loads, 2);

    click(editor, "bSQLMode");
    EXPECT_EQ(editor.SMSQLWin->text(), editor.createScript);
    editor.SMSQLWin->clear();
    click(editor, "bApply");
    EXPECT_TRUE(statementsRun().isEmpty());
    EXPECT_FALSE(editor.isSqlMode());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(browserCalls.isEmpty());
}

TEST_F(ObjectEditorFrameworkTest, ClosingWithChangesAsksToSaveThem)
{
    ProbeEditor &editor = open(false);
    editor.changeScript = QStringLiteral("create table probe_four (x number);");
    QPointer<QWidget> window(&editor);

    answer = mrCancel;
    click(editor, "bClose");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Save changes?")});
    EXPECT_FALSE(tableExists(QStringLiteral("PROBE_FOUR")));

    answer = mrYes;
    click(editor, "bClose");
    EXPECT_TRUE(tableExists(QStringLiteral("PROBE_FOUR")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());

    answer = mrNo;
    editor.changeScript = QStringLiteral("create table probe_five (x number);");
    click(*window, "bClose");
    EXPECT_TRUE(GuiTest::waitForDeletion(window.data()));
    EXPECT_FALSE(tableExists(QStringLiteral("PROBE_FIVE")));
    EXPECT_EQ(messages.size(), 3);
}

TEST_F(ObjectEditorFrameworkTest, EveryCloseAttemptOffersWhatTheFormHolds)
{
    const struct
    {
        const char *what;
        const char *changeScript;
        const char *refusal;
        int answer;
        QStringList offered;
        bool closed;
    } cases[] = {
        {"unchanged", "", "", mrYes, {}, true},
        {"changed, not saved", "create table probe_six (x number);", "", mrNo, {QStringLiteral("Save changes?")}, true},
        {"changed, kept open", "create table probe_six (x number);", "", mrCancel, {QStringLiteral("Save changes?")}, false},
        {"a change the script refuses", "", "Key K is referenced by T.FK: drop those keys first or keep the key.", mrNo,
         {QStringLiteral("Save changes?")}, true},
        {"a field that does not parse", "", "'1E5' is not a valid integer value", mrNo, {QStringLiteral("Save changes?")}, true},
        {"a refused change, kept open", "", "'1E5' is not a valid integer value", mrCancel, {QStringLiteral("Save changes?")}, false},
    };
    for (const auto &c : cases) {
        ProbeEditor &editor = open(false);
        editor.changeScript = QString::fromLatin1(c.changeScript);
        editor.refusal = QString::fromLatin1(c.refusal);
        QPointer<QWidget> window(&editor);
        messages.clear();
        answer = c.answer;
        click(editor, "bClose");
        EXPECT_EQ(messages, c.offered) << c.what;
        if (c.closed) {
            EXPECT_TRUE(GuiTest::waitForDeletion(window.data())) << c.what;
        } else {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(window.isNull()) << c.what;
            editor.changeScript.clear();
            editor.refusal.clear();
            click(editor, "bClose");
            EXPECT_TRUE(GuiTest::waitForDeletion(window.data())) << c.what;
        }
    }
    EXPECT_FALSE(tableExists(QStringLiteral("PROBE_SIX")));
}

TEST_F(ObjectEditorFrameworkTest, RefreshOverARefusedChangeDiscardsItOnNo)
{
    ProbeEditor &editor = open(false);
    editor.refusal = QStringLiteral("'1E5' is not a valid integer value");
    const int loads = editor.loads;
    answer = mrNo;
    click(editor, "bRefresh");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Save changes?")});
    EXPECT_EQ(editor.loads, loads + 1);
}

TEST_F(ObjectEditorFrameworkTest, ASecondCloseWhileTheFirstWaitsDoesNothing)
{
    ProbeEditor &editor = open(false);
    editor.gate = std::make_shared<std::latch>(1);
    click(editor, "bRefresh"); // the load now waits for the gate
    ASSERT_FALSE(editor.isLoadComplete());
    editor.changeScript = QStringLiteral("create table probe_seven (x number);");
    QTimer::singleShot(0, &editor, [&editor] {
        click(editor, "bClose");
        editor.gate->count_down();
    });
    answer = mrYes;
    click(editor, "bClose");
    waitForLoad(editor);
    // One question and one Apply: a second would fail on the table the first made.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Save changes?")});
    EXPECT_TRUE(tableExists(QStringLiteral("PROBE_SEVEN")));
}

TEST_F(ObjectEditorFrameworkTest, APasswordReachesOnlyTheStatementsThatRun)
{
    ExecuteSQLCommandDM(QStringLiteral("create table probe_secret (v varchar2(30))"));
    ProbeEditor &editor = open(true);
    editor.setMaskedPasswords({QStringLiteral("s3cret")});
    editor.createScript = QStringLiteral("insert into probe_secret values ('%1');\r\n"
                                         "insert into no_such_table values ('%1');\r\n")
                              .arg(ProbeEditor::kPasswordMask);
    click(editor, "bApply");
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select v from probe_secret")), QStringLiteral("s3cret"));
    EXPECT_FALSE(editor.SMSQLWin->text().contains(QStringLiteral("s3cret")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().endsWith(QStringLiteral("insert into no_such_table values ('********')")))
        << qPrintable(messages.first());
}

TEST_F(ObjectEditorFrameworkTest, RefreshDuringALoadOnlyAsksToWait)
{
    ProbeEditor &editor = open(false);
    editor.gate = std::make_shared<std::latch>(1);
    click(editor, "bRefresh");
    EXPECT_FALSE(editor.isLoadComplete());
    const int loads = editor.loads;
    click(editor, "bRefresh");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Please wait a moment while all data will be load")});
    EXPECT_EQ(editor.loads, loads);
    editor.gate->count_down();
    waitForLoad(editor);
}

TEST_F(ObjectEditorFrameworkTest, NamesTakeTheirWrittenForm)
{
    const struct
    {
        const char *given;
        bool fromDictionary;
        const char *written;
        const char *bare;
    } cases[] = {
        {"EMPLOYEES", true, "EMPLOYEES", "EMPLOYEES"},
        {"my seq", true, "\"my seq\"", "my seq"},
        {"lower", true, "\"lower\"", "lower"},
        {"my seq", false, "\"my seq\"", "my seq"},
        {"lower", false, "LOWER", "LOWER"},
    };
    for (const auto &c : cases) {
        ProbeEditor editor;
        editor.ObjectName = QString::fromUtf8(c.given);
        editor.LoadData(c.fromDictionary);
        EXPECT_EQ(editor.ObjectName, QString::fromUtf8(c.written)) << c.given;
        EXPECT_EQ(editor.ObjectNameLD, QString::fromUtf8(c.bare)) << c.given;
    }
}

} // namespace
