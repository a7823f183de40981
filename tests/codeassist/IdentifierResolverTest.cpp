/*
 * Checks what IdentifierResolver makes of a word in a text: its object type, owner, name and
 * package member, against the Demo database. resolve() cuts the word before the caret marker, has
 * the text analysed and asks a new resolver each time, so only the cache and the session carry
 * over between calls. The later tests steer that session by staging answers, losing the connection
 * or keeping it busy, and read the journal to see which statements were sent.
 */
#include "codeassist/cache/CodeAssistCache.h"
#include "codeassist/resolver/IdentifierResolver.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/statement/OracleSql.h"
#include "tests/codeassist/DemoCodeAssistFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class IdentifierResolverTest : public DemoCodeAssistFixture
{
protected:
    // Resolves the word before "<|>" in the text (the whole text when there is no marker),
    // analysed as the text of a script window's editor.
    ResolvedObject resolve(const QString &markedText, bool scriptWindow = true)
    {
        QString text = markedText;
        const qsizetype caret = text.indexOf(QLatin1String("<|>"));
        // Without a marker the text is both the word and its surroundings, and the empty editor
        // means there is no analysis to consult.
        if (caret < 0)
            return IdentifierResolver(*dm, cache()).GetObjectTypeFromInputWord(text, text, 1, false, {});
        text.remove(caret, 3);
        // Walks back over letters, digits and the characters that can join the parts of a name. In
        // "select e.salary<|> from employees e" the caret is 15 and the start 7, which gives
        // "e.salary". A colon stops the walk, so ":new.email" arrives as "new.email" and the
        // resolver can learn of the colon only from the full text.
        qsizetype start = caret;
        while (start > 0 && (text.at(start - 1).isLetterOrNumber() || QStringView(u"_.$#\"@").contains(text.at(start - 1))))
            --start;
        analysis.setText(text);
        const WordEditor editor{&analysis, scriptWindow};
        // The position goes in as the caret index plus one, 16 in that example.
        return IdentifierResolver(*dm, cache())
            .GetObjectTypeFromInputWord(text.mid(start, caret - start), text, int(caret) + 1, false, editor);
    }

    // Sets a salary to itself: this opens a transaction without changing a value in the database
    // the suite shares.
    void startTransaction()
    {
        OracleQuery update(&dm->OraSessionMain);
        update.setSql(QStringLiteral("update employees set salary = salary where employee_id = 100"));
        update.execute();
        ASSERT_TRUE(dm->OraSessionMain.inTransaction());
    }
};

struct Case
{
    const char *text; // the word, or a text with the caret marked after the word
    TObjectTypeWj type;
    const char *owner, *name, *procFunc;
};

TEST_F(IdentifierResolverTest, TellsWhatAWordNamesOnDemo)
{
    // "sys.all_" has 8 characters, and 112 more make 120, the longest word still looked up; one
    // more makes it unknown. No object has the long name, so the 120-character word falls back to
    // its first part, the user SYS.
    const QString longName = QStringLiteral("sys.all_") + QString(112, u'x'); // 120 characters
    // These strings must live as long as the table below, which keeps bare pointers into them.
    const std::string long120 = longName.toStdString();
    const std::string long121 = QString(longName + u'x').toStdString();
    // Neighbouring rows often differ in one detail that decides the answer: the dot that makes
    // "demo." a user, the quotes around a name with a blank, the colon before new. Inside the body
    // of emp_pkg, a bare raise_salary is found as a member of that package.
    const Case cases[] = {
        {"staff", wjTable, "DEMO", "EMPLOYEES", ""}, // the synonym followed
        {"emp_pkg.get_salary", wjPackageProcFunc, "DEMO", "EMP_PKG", "GET_SALARY"},
        {"employees_seq.nextval", wjSequence, "DEMO", "EMPLOYEES_SEQ", ""},
        {"get_department_name", wjFunction, "DEMO", "GET_DEPARTMENT_NAME", ""},
        {"demo.", wjUser, "DEMO", "DEMO", ""},
        {"demo", wjUnknown, "", "", ""},
        {"\"Visitor Log\"", wjTable, "DEMO", "Visitor Log", ""},
        {"Visitor Log", wjUnknown, "", "", ""}, // blanks only inside quotes
        {"dbms_output.put_line", wjPackage, "SYS", "DBMS_OUTPUT", "PUT_LINE"},
        {"sys.all_tables", wjView, "SYS", "ALL_TABLES", ""},
        {long120.c_str(), wjUser, "SYS", "SYS", ""},
        {long121.c_str(), wjUnknown, "", "", ""},
        {"emp(1)", wjUnknown, "", "", ""},
        {"...", wjUnknown, "", "", ""},
        {"connect", wjRole, "", "CONNECT", ""},
        {"resource", wjUnknown, "", "", ""}, // a role of the database the session has not enabled
        {"select e.salary<|> from employees e", wjQueryAlias, "", "EMPLOYEES", ""},
        {"declare\n  v_total number;\nbegin\n  v_total<|> := 1;\nend;", wjVarSimpleVariable, "", "", ""},
        {"create or replace package body emp_pkg as\n"
         "  procedure p is begin raise_salary<|>(1, 2); end;\nend;",
         wjPackageProcFunc, "DEMO", "EMP_PKG", "RAISE_SALARY"},
        {"create or replace trigger t before insert on employees for each row\nbegin\n"
         "  :new.email<|> := lower(:new.email);\nend;",
         wjTable, "DEMO", "EMPLOYEES", ""},
        {"create or replace trigger t before insert on employees for each row\nbegin\n"
         "  new.email<|> := 1;\nend;", // no colon: a column of a table NEW, which there is not
         wjUnknown, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ResolvedObject object = resolve(QString::fromLatin1(c.text));
        EXPECT_EQ(object.type, c.type);
        EXPECT_EQ(object.owner, QLatin1String(c.owner));
        EXPECT_EQ(object.name, QLatin1String(c.name));
        // For a local variable procFunc is left uncompared, so the empty string in that row of the
        // table states nothing about it.
        if (c.type != wjVarSimpleVariable) {
            EXPECT_EQ(object.procFunc, QLatin1String(c.procFunc));
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(IdentifierResolverTest, TriggerRecordIsAnsweredFromTheCacheTheSecondTime)
{
    const QString trigger = QStringLiteral("create or replace trigger t before insert on departments for each row\n"
                                           "begin\n  :old.department_name<|> := null;\nend;");
    EXPECT_EQ(resolve(trigger).name, QStringLiteral("DEPARTMENTS"));
    // Each lookup in the database shows up as a statement containing name_resolve, so this count
    // tells a cached answer from a fresh one.
    const qsizetype resolverRuns = database->journal().statements().filter(QStringLiteral("name_resolve")).size();
    EXPECT_EQ(resolverRuns, 1);
    EXPECT_EQ(resolve(trigger).name, QStringLiteral("DEPARTMENTS"));
    EXPECT_EQ(database->journal().statements().filter(QStringLiteral("name_resolve")).size(), resolverRuns);

    // With the cache off the same text costs one more lookup, although its answer is still stored.
    // TearDown switches the setting on again for the next test.
    Preferences().setBoolean(QStringLiteral("CBCodeAssistantUseCache"), false);
    EXPECT_EQ(resolve(trigger).name, QStringLiteral("DEPARTMENTS"));
    EXPECT_EQ(database->journal().statements().filter(QStringLiteral("name_resolve")).size(), resolverRuns + 1);
}

TEST_F(IdentifierResolverTest, CacheAnswersOnlyWhileSwitchedOn)
{
    // The word names nothing in Demo, so JOBS can only come from this entry.
    cache().SaveCodeAssistentDataToCacheOnlyDescription(QStringLiteral("no_such_word"), QStringLiteral("DEMO"),
                                                         QStringLiteral("JOBS"), {}, wjTable);
    EXPECT_EQ(resolve(QStringLiteral("no_such_word")).name, QStringLiteral("JOBS"));
    Preferences().setBoolean(QStringLiteral("CBCodeAssistantUseCache"), false);
    EXPECT_EQ(resolve(QStringLiteral("no_such_word")).type, wjUnknown);
}

TEST_F(IdentifierResolverTest, LinkWordsAreLookedUpOverTheFullLinkNameWithBinds)
{
    // stage() hands out the same member each time and sets only its pattern. This answer must
    // therefore be added before the next one is staged, and a field not set anew keeps its earlier
    // value.
    ScriptedResponse &links = stage("all_db_links");
    links.columns = QStringList{QStringLiteral("DB_LINK")};
    links.rows = {{QStringLiteral("REMOTE.EXAMPLE.COM")}, {QStringLiteral("REMOTE2.EXAMPLE.COM")}};
    database->responses().add(links);
    ScriptedResponse &remote = stage("all_objects@");
    remote.columns = QStringList{QStringLiteral("OBJECT_TYPE"), QStringLiteral("OWNER"), QStringLiteral("OBJECT_NAME")};
    remote.rows = {{QStringLiteral("TABLE"), QStringLiteral("HR"), QStringLiteral("EMP")}};
    database->responses().add(remote);

    // "remote" is only the beginning of a link name; the lookup must use the full
    // REMOTE.EXAMPLE.COM.
    ResolvedObject object = resolve(QStringLiteral("select * from hr.emp@remote<|>"));
    EXPECT_EQ(object.type, wjTable);
    EXPECT_EQ(object.owner, QStringLiteral("HR"));
    EXPECT_EQ(object.name, QStringLiteral("EMP"));
    EXPECT_EQ(object.dbLink, QStringLiteral("@REMOTE.EXAMPLE.COM"));
    const QList<JournalEntry> sent = database->journal().entries();
    const auto lookup = std::find_if(sent.cbegin(), sent.cend(), [](const JournalEntry &entry) {
        return entry.sql.contains(QLatin1String("all_objects@"));
    });
    // Must stop the test here, as the lines below dereference the iterator.
    ASSERT_NE(lookup, sent.cend());
    // The blank at the end of the pattern makes sure that the link name is complete and nothing is
    // attached to it.
    EXPECT_TRUE(lookup->sql.contains(QLatin1String("all_objects@REMOTE.EXAMPLE.COM "))) << lookup->sql.toStdString();
    // Owner and name travel as bind values in upper case, not as part of the SQL text.
    EXPECT_EQ(lookup->binds.value(QStringLiteral("N")), QStringLiteral("EMP"));
    EXPECT_EQ(lookup->binds.value(QStringLiteral("O")), QStringLiteral("HR"));

    // The exact name wins over an earlier link it begins.
    database->journal().clear();
    resolve(QStringLiteral("select * from emp@remote2.example.com<|>"));
    EXPECT_EQ(database->journal().statements().filter(QStringLiteral("all_objects@REMOTE2.EXAMPLE.COM ")).size(), 1);

    // No link of that beginning, or a window without scripts: the word goes on as a whole.
    database->journal().clear();
    resolve(QStringLiteral("select * from emp@elsewhere<|>"));
    resolve(QStringLiteral("select * from emp@remote<|>"), false);
    // Covers both calls above, since the journal was cleared before the first.
    EXPECT_TRUE(database->journal().statements().filter(QStringLiteral("all_objects@")).isEmpty());
}

TEST_F(IdentifierResolverTest, LostConnectionOutsideATransactionRepeatsTheRead)
{
    ScriptedResponse &loss = stage("name_resolve");
    loss.loseConnection = true;
    // Only the first lookup loses the connection; the repeated one gets the real answer. The empty
    // message list shows that the user is not told.
    loss.times = 1;
    database->responses().add(loss);
    EXPECT_EQ(resolve(QStringLiteral("staff")).name, QStringLiteral("EMPLOYEES"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(IdentifierResolverTest, LostConnectionInATransactionIsToldAndTheWordStaysUnknown)
{
    for (const MsgResult reply : {mrYes, mrNo}) {
        SCOPED_TRACE(reply);
        // A pass answered with mrNo ends disconnected. Connecting here keeps the replies
        // independent of their order.
        if (!dm->OraSessionMain.isConnected())
            dm->OraSessionMain.connect();
        startTransaction();
        messages.clear();
        // The fixture's message handler returns this value, so it has to be set before resolve()
        // brings up the question.
        answer = reply;
        ScriptedResponse &loss = stage("name_resolve");
        loss.loseConnection = true;
        loss.times = 1;
        database->responses().add(loss);

        // Even after a reconnect the read is not repeated: the transaction is gone, and the word
        // stays unknown for either reply.
        EXPECT_EQ(resolve(QStringLiteral("staff")).type, wjUnknown);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Connection lost; uncommitted changes are gone. Reconnect?")});
        EXPECT_EQ(dm->OraSessionMain.isConnected(), reply == mrYes);
        EXPECT_FALSE(dm->OraSessionMain.inTransaction());
    }
}

TEST_F(IdentifierResolverTest, BusySessionLeavesTextAndCacheAnswersOnly)
{
    // Stored before the session is held, so that one of the words below has a cached answer.
    cache().SaveCodeAssistentDataToCacheOnlyDescription(QStringLiteral("cached_word"), QStringLiteral("DEMO"),
                                                         QStringLiteral("JOBS"), {}, wjTable);
    holdMainSession();
    ASSERT_FALSE(OracleSession::TryHold(dm->OraSessionMain).held());

    // From here to the release the journal must show no name_resolve. Of the four words only staff
    // needs the database, and it comes back unknown instead of waiting; the others are answered
    // from the cache, from the name itself or from the text.
    database->journal().clear();
    EXPECT_EQ(resolve(QStringLiteral("staff")).type, wjUnknown);
    EXPECT_EQ(resolve(QStringLiteral("cached_word")).name, QStringLiteral("JOBS"));
    EXPECT_EQ(resolve(QStringLiteral("dbms_output.put_line")).name, QStringLiteral("DBMS_OUTPUT"));
    EXPECT_EQ(resolve(QStringLiteral("select e.salary<|> from employees e")).type, wjQueryAlias);
    releaseMainSession();
    // Has to come before the next resolve(), which sends a name_resolve of its own.
    EXPECT_TRUE(database->journal().statements().filter(QStringLiteral("name_resolve")).isEmpty());
    // The unknown given while the session was busy must not have been cached, or staff would stay
    // unknown now.
    EXPECT_EQ(resolve(QStringLiteral("staff")).name, QStringLiteral("EMPLOYEES"));
}

TEST_F(IdentifierResolverTest, NotConnectedIsUnknownWithoutAStatement)
{
    dm->OraSessionMain.disconnect();
    // Cleared after the disconnect, so that the journal covers nothing but the call below.
    database->journal().clear();
    // Goes through CodeAssistance instead of resolve(), with a null editor, so the check for a
    // connection is tested at that entry point.
    const ResolvedObject object = CodeAssistance().GetObjectTypeFromInputWord(QStringLiteral("staff"),
                                                                              QStringLiteral("staff"), 1, false, nullptr);
    EXPECT_EQ(object.type, wjUnknown);
    EXPECT_TRUE(object.name.isEmpty());
    EXPECT_TRUE(database->journal().statements().isEmpty());
}

} // namespace
