#include "core/services/CodeAssistServices.h"
#include "core/settings/PreferenceFiles.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "objects/ddlhistory/DDLHistoryScript.h"
#include "objects/ddlhistory/TFrmDDLHistory.h"
#include "platform/grid/DataGrid.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/objects/DemoMainSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>

namespace {

const QString kBetweenTriggers = QStringLiteral("\r\n/\r\n\r\n");

// The first lines of a trigger the builder made: name, timing and events, and the on clause.
QString head(const QString &trigger)
{
    return trigger.section(u'\n', 0, 2);
}

DDLHistorySetup setupOf(std::initializer_list<const char *> checked)
{
    DDLHistorySetup setup;
    setup.currentUser = QStringLiteral("DEMO");
    for (const char *caption : checked) {
        for (int event = 0; event < kDDLHistoryEventCount; ++event) {
            if (qstrcmp(DDLHistoryEvents().at(size_t(event)).caption, caption) == 0)
                setup.events.at(size_t(event)) = true;
        }
    }
    return setup;
}

TEST(DDLHistoryScriptTest, TheTriggersFollowLevelEventsUsersAndExclusions)
{
    const TTextsStoreEh &texts = BuiltInTexts();
    const QString exclusions = texts.GetText(QStringLiteral("ddl_history_trigger_except_actions"));
    struct Case
    {
        const char *what;
        DDLHistorySetup setup;
        QString before; // expected head of the before trigger, empty when none
        QString after;
        bool exclusions;
        QString ownerTest;
    };
    DDLHistorySetup logOff = setupOf({"LogOff"});
    DDLHistorySetup twoUsers = setupOf({"Alter", "Create"});
    twoUsers.monitoredUsers = {QStringLiteral("HR"), QStringLiteral("O'NEIL")};
    DDLHistorySetup schema = setupOf({"Alter", "Startup", "LogOff", "Shutdown"});
    schema.databaseLevel = false;
    schema.schema = QStringLiteral("sales");
    schema.monitoredUsers = {QStringLiteral("HR")};
    schema.ignoreSystemAndTemporaryOperations = false;
    DDLHistorySetup all = setupOf({"Alter", "Create", "Drop", "LogOn", "Server Error", "Startup", "Grant", "Revoke", "Analyze",
                                   "Comment", "Rename", "Truncate", "LogOff", "Shutdown"});
    all.createDisabled = false;
    const Case cases[] = {
        {"logoff alone", logOff,
         QStringLiteral("create or replace trigger DEMO.trg_ddl_history_before\n before logoff\n on database disable"), {}, false, {}},
        {"two users", twoUsers, {},
         QStringLiteral("create or replace trigger DEMO.trg_ddl_history_after\n after alter or create\n on database disable"), true,
         QStringLiteral("if ora_dict_obj_owner not in ('HR', 'O''NEIL') then return; end if;")},
        {"schema", schema,
         QStringLiteral("create or replace trigger SALES.trg_ddl_history_before\n before logoff\n on SALES.schema disable"),
         QStringLiteral("create or replace trigger SALES.trg_ddl_history_after\n after alter\n on SALES.schema disable"), false, {}},
        {"all, before 11g", all,
         QStringLiteral("create or replace trigger DEMO.trg_ddl_history_before\n before logoff or shutdown\n on database"),
         QStringLiteral("create or replace trigger DEMO.trg_ddl_history_after\n after alter or create or drop or logon or "
                        "servererror or startup or grant or revoke or analyze or comment or rename or truncate\n on database"),
         true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NeedTriggerBefore(c.setup), !c.before.isEmpty());
        EXPECT_EQ(NeedTriggerAfter(c.setup), !c.after.isEmpty());
        for (const bool tableExists : {true, false}) {
            const QString script = GenerateTriggersScript(c.setup, texts, tableExists);
            const QString owner = GetTriggersOwner(c.setup);
            const QString table = QStringLiteral("create table %1.ddl_history(").arg(owner);
            QString triggers = script;
            if (tableExists) {
                EXPECT_FALSE(script.contains(QLatin1String("create table"), Qt::CaseInsensitive));
                EXPECT_FALSE(script.contains(QLatin1String("create sequence"), Qt::CaseInsensitive));
            } else {
                ASSERT_TRUE(script.startsWith(table)) << script.left(80).toStdString();
                const QString sequence = QStringLiteral("create sequence %1.seq_ddl_history;").arg(owner);
                const qsizetype first = script.indexOf(QLatin1String("create or replace trigger"));
                ASSERT_GE(script.indexOf(sequence), 0);
                ASSERT_GT(first, script.indexOf(sequence));
                EXPECT_TRUE(script.left(first).endsWith(QLatin1String("\r\n\r\n")));
                triggers = script.mid(first);
                EXPECT_TRUE(script.contains(QLatin1String("owner varchar2(128)")));
            }
            const QStringList parts = triggers.split(kBetweenTriggers);
            ASSERT_EQ(parts.size(), int(!c.before.isEmpty()) + int(!c.after.isEmpty()));
            if (!c.before.isEmpty()) {
                EXPECT_EQ(head(parts.first()), c.before);
                EXPECT_FALSE(parts.first().contains(exclusions));
            }
            if (!c.after.isEmpty()) {
                EXPECT_EQ(head(parts.last()), c.after);
                EXPECT_EQ(parts.last().contains(exclusions), c.exclusions);
            }
            for (const QString &trigger : parts) {
                EXPECT_EQ(trigger.contains(QLatin1String("ora_dict_obj_owner not in")), !c.ownerTest.isEmpty());
                if (!c.ownerTest.isEmpty()) {
                    EXPECT_TRUE(trigger.contains(c.ownerTest));
                }
                EXPECT_FALSE(trigger.contains(u'&')) << trigger.toStdString();
                EXPECT_TRUE(trigger.contains(QLatin1String("exception when others then null;")));
            }
        }
    }
}

TEST(DDLHistoryScriptTest, NothingIsBuiltWithoutAnEventTheLevelAllows)
{
    DDLHistorySetup schemaOnlyDatabaseEvents = setupOf({"Startup", "Shutdown"});
    schemaOnlyDatabaseEvents.databaseLevel = false;
    schemaOnlyDatabaseEvents.schema = QStringLiteral("SALES");
    for (const DDLHistorySetup &setup : {setupOf({}), schemaOnlyDatabaseEvents}) {
        EXPECT_FALSE(NeedTriggerBefore(setup));
        EXPECT_FALSE(NeedTriggerAfter(setup));
        EXPECT_TRUE(GenerateTriggersScript(setup, BuiltInTexts(), false).isEmpty());
    }
}

// The modal SQL text editor only records what it was given.
class RecordingEditor : public NullCodeAssistServices
{
public:
    explicit RecordingEditor(QStringList &shown) : m_shown(shown) {}
    bool ShowSQLTextEditor(QString &text, bool readOnly, TSQLTextEditorType, DataSet *, const QString &) override
    {
        EXPECT_TRUE(readOnly);
        m_shown.append(text);
        return false;
    }

private:
    QStringList &m_shown;
};

class DDLHistoryWindowTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        answer = mrYes;
        CodeAssist::install(std::make_unique<RecordingEditor>(shown));
        QFile::remove(GetPropStorageFileName());
        window = std::make_unique<TFrmDDLHistory>();
    }

    void TearDown() override
    {
        window.reset();
        CodeAssist::install(nullptr);
        DemoMainSession::TearDown();
    }

    void chooseSchema(const QString &schema)
    {
        window->RBLevelSchema->setChecked(true);
        window->RBLevelDatabaseSchemaClick();
        if (window->CBLevelSchemaUsersList->findText(schema) < 0)
            window->CBLevelSchemaUsersList->addItem(schema);
        window->CBLevelSchemaUsersList->setCurrentText(schema);
    }

    void check(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            window->findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
    }

    // The DDL the database saw since the last call, first line of each.
    QStringList ddl()
    {
        QStringList result;
        static const QRegularExpression words(QStringLiteral("^(create|drop|alter|truncate)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (const QString &statement : database->journal().statements()) {
            const QString line = statement.trimmed().section(u'\n', 0, 0).trimmed();
            if (words.match(line).hasMatch())
                result.append(line);
        }
        database->journal().clear();
        return result;
    }

    QString value(const QString &sql) { return SelectSQLCommandDM(sql); }

    std::unique_ptr<TFrmDDLHistory> window;
    QStringList shown;
};

TEST_F(DDLHistoryWindowTest, CreateMakesTheTableAndAnEnabledSchemaTriggerThatShowsAndDropsWithTheTable)
{
    chooseSchema(QStringLiteral("DEMO"));
    check({"CBCreate", "CBAlter"});
    window->LabelShowSQLClick();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QLatin1String("create table DEMO.ddl_history(")));
    EXPECT_TRUE(shown.first().contains(QLatin1String("after alter or create\n on DEMO.schema disable")));
    database->journal().clear();

    window->bCreateTriggerClick();
    EXPECT_EQ(messages.last(), QStringLiteral("Trigger created"));
    const QStringList created = ddl();
    const QStringList expected = {QStringLiteral("drop trigger DEMO.TRG_DDL_HISTORY_BEFORE"), QStringLiteral("drop trigger DEMO.TRG_DDL_HISTORY_AFTER"),
                                  QStringLiteral("create table DEMO.ddl_history("), QStringLiteral("create sequence DEMO.seq_ddl_history"),
                                  QStringLiteral("create or replace trigger DEMO.trg_ddl_history_after"),
                                  QStringLiteral("alter trigger DEMO.TRG_DDL_HISTORY_AFTER enable")};
    ASSERT_EQ(created.size(), expected.size()) << created.join(u'\n').toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(created.at(i).startsWith(expected.at(i))) << created.at(i).toStdString();
    EXPECT_EQ(value(QStringLiteral("select status || ' ' || base_object_type || ' ' || triggering_event from sys.all_triggers "
                                   "where trigger_name = 'TRG_DDL_HISTORY_AFTER'")),
              QStringLiteral("ENABLED SCHEMA ALTER OR CREATE"));

    window->bShowExistingTriggersClick();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.last().contains(QLatin1String("trg_ddl_history_after"), Qt::CaseInsensitive));
    EXPECT_TRUE(shown.last().contains(QLatin1String("insert into ddl_history(")));

    // The journal: empty at first, then a row whose script opens in the editor.
    window->PCDDLHistory->setCurrentIndex(1);
    ASSERT_TRUE(window->Q_DDLHistory.isActive());
    EXPECT_EQ(window->Q_DDLHistory.recordCount(), 0);
    EXPECT_EQ(window->Q_DDLHistory.fieldByName(QStringLiteral("DDL_SCRIPT")).displayLabel(), QStringLiteral("DDL Script"));
    ExecuteSQLCommandDM(QStringLiteral("insert into ddl_history (id, object_type, owner, object_name, ddl_type, ddl_script) "
                                       "values (seq_ddl_history.nextval, 'TABLE', 'DEMO', 'T', 'CREATE', 'create table t (a number)')"));
    dm->OraSessionMain.commit(); // the window reads through a session of its own
    window->ShowDDLHistory();
    ASSERT_EQ(window->Q_DDLHistory.recordCount(), 1);
    const int scriptColumn = window->Q_DDLHistory.fieldByName(QStringLiteral("DDL_SCRIPT")).index();
    EXPECT_TRUE(window->DBGridDDLHistory->hasEditButton(scriptColumn));
    window->DBGridDDLHistory->setCurrentIndex(window->DBGridDDLHistory->model()->index(0, scriptColumn));
    window->DBGridDDLHistoryColumns6EditButtonClick();
    EXPECT_EQ(shown.last(), QStringLiteral("create table t (a number)"));

    // Dropping the table takes its trigger first, asked for in the one question.
    ddl();
    window->bDropDDLHistoryTableClick();
    EXPECT_TRUE(messages.contains(QStringLiteral("Drop table DEMO.ddl_history and the triggers that write into it "
                                                 "(DEMO.TRG_DDL_HISTORY_AFTER)?")))
        << messages.join(u'\n').toStdString();
    EXPECT_EQ(ddl(), (QStringList{QStringLiteral("drop trigger DEMO.TRG_DDL_HISTORY_AFTER"), QStringLiteral("drop table DEMO.ddl_history"),
                                  QStringLiteral("drop sequence DEMO.seq_ddl_history")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from sys.all_triggers where owner = 'DEMO' and trigger_name like 'TRG_DDL%'")),
              QStringLiteral("0"));
}

TEST_F(DDLHistoryWindowTest, ATriggerThatDoesNotCompileIsDroppedAndItsErrorsShown)
{
    check({"CBDrop"});
    stage(QStringLiteral("select status from sys\\.all_objects"), {QStringLiteral("STATUS")}, {{QStringLiteral("INVALID")}});
    stage(QStringLiteral("from sys\\.all_errors"), {QStringLiteral("LINE"), QStringLiteral("POSITION"), QStringLiteral("TEXT")},
          {{12, 5, QStringLiteral("PLS-00201: identifier 'ORA_NAME_LIST_T' must be declared")}});
    database->journal().clear();
    window->bCreateTriggerClick();
    const QStringList statements = ddl();
    ASSERT_FALSE(statements.isEmpty());
    EXPECT_EQ(statements.last(), QStringLiteral("drop trigger DEMO.TRG_DDL_HISTORY_AFTER"));
    EXPECT_TRUE(statements.filter(QStringLiteral("enable")).isEmpty()) << statements.join(u'\n').toStdString();
    EXPECT_TRUE(messages.last().contains(QLatin1String("TRG_DDL_HISTORY_AFTER\r\n12/5 PLS-00201"))) << messages.last().toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("Trigger created")));
}

TEST_F(DDLHistoryWindowTest, WithoutAnEventNothingIsShownOrRun)
{
    database->journal().clear();
    window->LabelShowSQLClick();
    window->bCreateTriggerClick();
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Please choose events for trigger.")));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(ddl().isEmpty());
}

TEST_F(DDLHistoryWindowTest, TheLevelShowsItsRowsAndTheChoiceButtonsSetEveryEvent)
{
    QCheckBox *startup = window->findChild<QCheckBox *>(QStringLiteral("CBStartup"));
    EXPECT_FALSE(window->UsersRow->isHidden());
    EXPECT_TRUE(window->CBLevelSchemaUsersList->isHidden());
    chooseSchema(QStringLiteral("DEMO"));
    EXPECT_TRUE(window->UsersRow->isHidden());
    EXPECT_TRUE(startup->isHidden());
    EXPECT_TRUE(window->findChild<QCheckBox *>(QStringLiteral("CBShutdown"))->isHidden());
    EXPECT_FALSE(window->CBLevelSchemaUsersList->isHidden());

    const auto checked = [this] {
        int count = 0;
        for (const QCheckBox *box : window->CBEvents)
            count += box->isChecked() ? 1 : 0;
        return count;
    };
    check({"CBAlter", "CBLogOff"});
    window->btnInvertClick();
    EXPECT_EQ(checked(), kDDLHistoryEventCount - 2);
    EXPECT_FALSE(window->findChild<QCheckBox *>(QStringLiteral("CBAlter"))->isChecked());
    window->btnAllClick();
    EXPECT_EQ(checked(), kDDLHistoryEventCount);
    window->btnNoneClick();
    EXPECT_EQ(checked(), 0);
}

TEST_F(DDLHistoryWindowTest, TruncateAsksTwiceAndAMissingTableNamesTheCommandThatCreatesIt)
{
    ExecuteSQLCommandDM(QStringLiteral("create table ddl_history (id number)"));
    QList<int> answers;
    QStringList questions;
    Messages::install([&](const MessageRequest &request) {
        questions.append(request.text);
        return answers.isEmpty() ? int(mrOk) : answers.takeFirst();
    });
    struct Case
    {
        QList<int> answers;
        int questions;
        bool truncated;
    };
    for (const Case &c : {Case{{mrNo}, 1, false}, Case{{mrYes, mrNo}, 2, false}, Case{{mrYes, mrYes}, 3, true}}) {
        answers = c.answers;
        questions.clear();
        database->journal().clear();
        window->Button1Click();
        EXPECT_EQ(questions.size(), c.questions);
        EXPECT_EQ(questions.first(), QStringLiteral("Truncate table DEMO.ddl_history?"));
        EXPECT_EQ(ddl().contains(QStringLiteral("truncate table DEMO.ddl_history")), c.truncated);
    }
    EXPECT_EQ(questions.at(1), QStringLiteral("Do you really want to truncate the table DEMO.ddl_history?"));
    EXPECT_EQ(questions.last(), QStringLiteral("Table truncated"));

    window->CBDDLJournalOwner->setCurrentText(QStringLiteral("sales"));
    window->ShowDDLHistory();
    // A missing journal table says the server's error and the statement that met it.
    EXPECT_TRUE(questions.last().startsWith(QStringLiteral("ORA-00942"))) << questions.last().toStdString();
    EXPECT_TRUE(questions.last().endsWith(QStringLiteral("\r\nselect * from SALES.ddl_history"))) << questions.last().toStdString();
}

TEST_F(DDLHistoryWindowTest, TheJournalOwnerAndColumnLayoutOutliveTheWindow)
{
    ExecuteSQLCommandDM(QStringLiteral("create table ddl_history (id number, osuser varchar2(100), program varchar2(100))"));
    window->CBDDLJournalOwner->setCurrentText(QStringLiteral("demo"));
    window->ShowDDLHistory();
    const int osuser = window->Q_DDLHistory.fieldByName(QStringLiteral("OSUSER")).index();
    QHeaderView &header = *window->DBGridDDLHistory->horizontalHeader();
    header.hideSection(osuser);
    header.moveSection(header.visualIndex(window->Q_DDLHistory.fieldByName(QStringLiteral("PROGRAM")).index()), 0);
    window.reset();

    window = std::make_unique<TFrmDDLHistory>();
    EXPECT_EQ(window->CBDDLJournalOwner->currentText(), QStringLiteral("demo"));
    window->PCDDLHistory->setCurrentIndex(1);
    ASSERT_TRUE(window->Q_DDLHistory.isActive());
    QHeaderView &reopened = *window->DBGridDDLHistory->horizontalHeader();
    EXPECT_TRUE(reopened.isSectionHidden(osuser));
    EXPECT_EQ(reopened.logicalIndex(0), window->Q_DDLHistory.fieldByName(QStringLiteral("PROGRAM")).index());
}

} // namespace
