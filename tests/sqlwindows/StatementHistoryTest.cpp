#include "core/data/TMemTableEhHelper.h"
#include "core/messages/Messages.h"
#include "sqlwindows/history/SQLStatementsHistory.h"
#include "sqlwindows/history/TFrmSQLStatementsHistory.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

class StatementHistoryTest : public ::testing::Test
{
protected:
    QString file() const { return folder.filePath(QStringLiteral("SQLStatementsHistory.xml")); }

    // The history as the program finds it at start: read from the file.
    std::unique_ptr<SQLStatementsHistory> loaded()
    {
        auto history = std::make_unique<SQLStatementsHistory>();
        history->startLoad(file());
        history->waitForLoad();
        return history;
    }

    static QStringList statements(SQLStatementsHistory &history)
    {
        QStringList shown;
        const DataSet &table = history.MT_SQLStatements;
        const int field = table.fieldByName(QStringLiteral("Statement")).index();
        for (int row = 0; row < table.recordCount(); ++row)
            shown.append(table.valueAt(row, field).toString());
        return shown;
    }

    // A history file of `count` entries, newest first: "select <count-1>" ... "select 0".
    void writeFile(int count, const QString &longStatement = {})
    {
        MemTable table;
        for (const FieldDef &def : StatementHistoryFileFields())
            table.addField(def);
        table.open();
        for (int n = count - 1; n >= 0; --n)
            table.appendRow({n + 1, QStringLiteral("SCOTT@DEMO"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(n),
                             n == count - 1 && !longStatement.isEmpty() ? longStatement : QStringLiteral("select %1").arg(n),
                             0, 0.5, 4});
        TMemTableEhHelper::SaveToXMLFile(table, file());
    }

    QTemporaryDir folder;
};

using FilesSurviveHistory = StatementHistoryTest;

// The backup tick writes a changed history on a worker, so the statements run before it outlive a program
// that never closes; a tick whose write fails leaves the history changed, so the close still writes it.
TEST_F(FilesSurviveHistory, TheBackupTickKeepsTheStatementsOfAnUncleanEnd)
{
    {
        SQLStatementsHistory history;
        history.AddSQLToHistory(QStringLiteral("select 1 from dual"), QStringLiteral("SCOTT"), QStringLiteral("DEMO"));
        history.saveChangedInBackground(file());
    } // gone without its close save: its end only lets the worker finish
    EXPECT_EQ(statements(*loaded()), QStringList{QStringLiteral("select 1 from dual")});

    const auto history = loaded();
    history->AddSQLToHistory(QStringLiteral("select 2 from dual"), QStringLiteral("SCOTT"), QStringLiteral("DEMO"));
    history->saveChangedInBackground(folder.filePath(QStringLiteral("no/such/folder/history.xml")));
    history->saveIfChanged(file());
    EXPECT_EQ(statements(*loaded()), (QStringList{QStringLiteral("select 2 from dual"), QStringLiteral("select 1 from dual")}));
}

TEST_F(StatementHistoryTest, RoundTripKeepsTheNewestEntriesAndCutsLongStatements)
{
    const QString longStatement = QStringLiteral("select '") + QString(70000, u'x') + QStringLiteral("' from dual");
    {
        SQLStatementsHistory history;
        history.AddSQLToHistory(QStringLiteral("select 0 from dual"), QStringLiteral("SCOTT"), QString());
        for (int n = 1; n < 300; ++n)
            history.AddSQLToHistory(QStringLiteral("select %1 from dual").arg(n), QStringLiteral("SCOTT"), QStringLiteral("DEMO"));
        const qint64 id = history.AddSQLToHistory(longStatement, QStringLiteral("SCOTT"), QStringLiteral("DEMO"));
        history.UpdateSQLHistoryStatement(4, id);
        EXPECT_EQ(history.MT_SQLStatements.recordCount(), SQLStatementsHistory::MaxEntries);
        history.saveIfChanged(file());
    }
    const auto history = loaded();
    const QStringList read = statements(*history);
    ASSERT_EQ(read.size(), 300);
    EXPECT_EQ(read.first(), longStatement.left(64000));
    EXPECT_EQ(read.at(1), QStringLiteral("select 299 from dual"));
    EXPECT_EQ(read.last(), QStringLiteral("select 1 from dual")); // "select 0" was the 301st, the oldest
    const DataSet &table = history->MT_SQLStatements;
    EXPECT_EQ(table.valueAt(0, table.fieldByName(QStringLiteral("Connection")).index()).toString(), QStringLiteral("SCOTT@DEMO"));
    EXPECT_EQ(table.valueAt(0, table.fieldByName(QStringLiteral("SQLType")).index()).toInt(), 4);
    EXPECT_FALSE(table.valueAt(0, table.fieldByName(QStringLiteral("ExecutionTime")).index()).isNull());
    EXPECT_EQ(table.valueAt(0, table.fieldByName(QStringLiteral("StatementForShow")).index()).toString().size(), 2000);
}

TEST_F(StatementHistoryTest, ReadingAFileHoldsNoMoreThanTheCapAndNewEntriesGoOnTop)
{
    writeFile(350, QStringLiteral("select '") + QString(70000, u'y') + u'\'');
    const auto history = loaded();
    QStringList read = statements(*history);
    ASSERT_EQ(read.size(), 300);
    EXPECT_EQ(read.first().size(), 64000);
    EXPECT_EQ(read.last(), QStringLiteral("select 50"));

    history->AddSQLToHistory(QStringLiteral("select 'new' from dual"), QStringLiteral("SCOTT"), QString());
    read = statements(*history);
    EXPECT_EQ(read.size(), 300);
    EXPECT_EQ(read.first(), QStringLiteral("select 'new' from dual"));
    EXPECT_EQ(read.last(), QStringLiteral("select 51"));
}

TEST_F(StatementHistoryTest, TheSameStatementRunAgainLeavesOneEntryAtTheTop)
{
    SQLStatementsHistory history;
    history.AddSQLToHistory(QStringLiteral("select *\r\n  from emp"), QStringLiteral("SCOTT"), QString());
    history.AddSQLToHistory(QStringLiteral("select 1 from dual"), QStringLiteral("SCOTT"), QString());
    for (const QString &again : {QStringLiteral("SELECT * FROM EMP"), QStringLiteral("  select  *\n from   emp  "),
                                 QStringLiteral("select *\rfrom emp")}) {
        history.AddSQLToHistory(again, QStringLiteral("SCOTT"), QString());
        EXPECT_EQ(statements(history), (QStringList{again, QStringLiteral("select 1 from dual")})) << again.toStdString();
    }
    EXPECT_EQ(history.AddSQLToHistory(QStringLiteral("  \r\n "), QStringLiteral("SCOTT"), QString()), 0);
    EXPECT_EQ(history.MT_SQLStatements.recordCount(), 2);
}

// Duplicates are found through an index of the entries' one-line forms: it must follow every other
// change of the entries too.
TEST_F(StatementHistoryTest, AnAddedStatementReplacesItsDuplicateWhateverChangedTheEntriesBefore)
{
    writeFile(3);
    const auto history = loaded();
    const auto add = [&history](const QString &sql) { history->AddSQLToHistory(sql, QStringLiteral("SCOTT"), QString()); };

    add(QStringLiteral("SELECT  1"));
    EXPECT_EQ(statements(*history), (QStringList{"SELECT  1", "select 2", "select 0"}));

    history->setCurrentStatement(QStringLiteral("select 9")); // the newest is current
    add(QStringLiteral("select 9 "));
    EXPECT_EQ(statements(*history), (QStringList{"select 9 ", "select 2", "select 0"}));

    history->deleteCurrent();
    add(QStringLiteral("select 2"));
    EXPECT_EQ(statements(*history), (QStringList{"select 2", "select 0"}));

    history->cleanup();
    add(QStringLiteral("select 0"));
    EXPECT_EQ(statements(*history), QStringList{"select 0"});

    // Entries dropped for the cap leave nothing behind to delete.
    for (int n = 1; n <= SQLStatementsHistory::MaxEntries + 10; ++n)
        add(QStringLiteral("select %1").arg(n));
    add(QStringLiteral("select 0"));
    add(QStringLiteral("select 300"));
    const QStringList kept = statements(*history);
    EXPECT_EQ(kept.size(), SQLStatementsHistory::MaxEntries);
    EXPECT_EQ(kept.mid(0, 3), (QStringList{"select 300", "select 0", "select 310"}));
    EXPECT_EQ(kept.count(QStringLiteral("select 300")), 1);
}

// A script's statements are handed over after they ran, many at a time: the history must end as
// their adds one by one would leave it, however many there are.
TEST_F(StatementHistoryTest, StatementsThatRanAreAddedAsOneByOne)
{
    const auto sqlTypeOf = [](const QString &sql) { return sql.startsWith(u'u') ? 5 : 3; };
    const QList<QStringList> scripts{
        {"insert 1", "  ", "SELECT 2", "insert 1", "update  1", "select 0"},
        [] {
            QStringList many;
            for (int n = 0; n < 700; ++n)
                many.append(QStringLiteral("insert %1").arg(n % 450));
            return many;
        }(),
    };
    for (const QStringList &script : scripts) {
        writeFile(3);
        const auto oneByOne = loaded();
        const auto atOnce = loaded();
        QList<RanStatement> ran;
        for (const QString &sql : script) {
            oneByOne->UpdateSQLHistoryStatement(sqlTypeOf(sql), oneByOne->AddSQLToHistory(sql, QStringLiteral("SCOTT"), QString()));
            ran.append({sql, sqlTypeOf(sql), 0.25});
        }
        atOnce->AddRanStatements(ran, QStringLiteral("SCOTT"), QString());
        EXPECT_EQ(statements(*atOnce), statements(*oneByOne)) << script.size();
        const DataSet &table = atOnce->MT_SQLStatements;
        const int typeField = table.fieldByName(QStringLiteral("SQLType")).index();
        const int timeField = table.fieldByName(QStringLiteral("ExecutionTime")).index();
        EXPECT_EQ(table.valueAt(0, typeField).toInt(), sqlTypeOf(script.last()));
        EXPECT_EQ(table.valueAt(0, timeField).toDouble(), 0.25);
        EXPECT_EQ(atOnce->currentStatement(), script.last());
    }
}

TEST(StatementHistoryText, OneLineForm)
{
    const struct
    {
        QString sql;
        QString shown;
    } cases[] = {
        {QStringLiteral("  select 1\r\nfrom dual \r\n"), QStringLiteral("select 1 from dual")},
        {QStringLiteral("select    1\n\n\nfrom\rdual"), QStringLiteral("select 1 from dual")},
        {QString(5000, u'a'), QString(1997, u'a') + QStringLiteral("...")},
        {QString(2000, u'b'), QString(2000, u'b')},
    };
    for (const auto &each : cases)
        EXPECT_EQ(GetMinSQLText(each.sql), each.shown) << each.sql.left(40).toStdString();
}

TEST(StatementHistoryKinds, TheKindBoxesShowTheirCodes)
{
    SQLStatementsHistory history;
    // Code 0: an entry not completed yet; 7 stands for any other statement.
    const QList<int> codes{3, 4, 5, 9, 34, 189, 7, 0};
    for (const int code : codes) {
        const qint64 id = history.AddSQLToHistory(QStringLiteral("statement %1").arg(code), QStringLiteral("SCOTT"), QString());
        if (code)
            history.UpdateSQLHistoryStatement(code, id);
    }
    const auto shownCodes = [&history] {
        QList<int> shown;
        const DataSet &table = history.MT_SQLStatements;
        for (int row = table.recordCount() - 1; row >= 0; --row)
            shown.append(table.valueAt(row, table.fieldByName(QStringLiteral("SQLType")).index()).toInt());
        return shown;
    };
    const struct
    {
        StatementKinds kinds;
        QList<int> shown;
    } cases[] = {
        {{true, true, true, true}, codes},
        {{true, true, true, false}, {3, 4, 5, 9, 34, 189}},
        {{false, true, true, true}, {3, 5, 9, 34, 189, 7, 0}},
        {{true, false, false, true}, {4, 7, 0}},
        {{false, false, false, false}, {}},
    };
    for (const auto &each : cases) {
        history.setKinds(each.kinds);
        EXPECT_EQ(shownCodes(), each.shown);
    }

    // An entry the boxes hide is still completed, and shows when its kind is ticked.
    history.setKinds({true, false, false, false});
    const qint64 id = history.AddSQLToHistory(QStringLiteral("begin null; end;"), QStringLiteral("SCOTT"), QString());
    history.UpdateSQLHistoryStatement(34, id);
    history.setKinds({false, true, false, false});
    EXPECT_EQ(shownCodes(), (QList<int>{34, 34}));
}

TEST_F(StatementHistoryTest, ADamagedFileIsKeptAsideAndReported)
{
    {
        QFile damaged(file());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("<?xml version=\"1.0\"?><memtableeh><fields><field name=\"ID\"");
    }
    SQLStatementsHistory history;
    QSignalSpy failures(&history, &SQLStatementsHistory::loadFailed);
    history.startLoad(file());
    history.waitForLoad();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).at(0).toString().contains(QStringLiteral(".damaged")));
    EXPECT_TRUE(QFile::exists(file() + QStringLiteral(".damaged")));
    EXPECT_TRUE(history.MT_SQLStatements.isEmpty());
    EXPECT_GT(history.AddSQLToHistory(QStringLiteral("select 1 from dual"), QStringLiteral("SCOTT"), QString()), 0);
}

TEST_F(StatementHistoryTest, TheFileIsWrittenOnlyWhenTheHistoryChanged)
{
    writeFile(3);
    {
        const auto history = loaded();
        QFile::remove(file());
        history->saveIfChanged(file());
    }
    EXPECT_FALSE(QFile::exists(file()));

    writeFile(3);
    {
        const auto history = loaded();
        history->deleteCurrent();
        history->saveIfChanged(file());
    }
    EXPECT_EQ(statements(*loaded()), (QStringList{QStringLiteral("select 1"), QStringLiteral("select 0")}));
}

// The file is readable by its owner alone.
bool ownerOnly(const QString &fileName)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                          | QFileDevice::WriteOther;
    return (QFile::permissions(fileName) & others) == 0;
}

TEST_F(StatementHistoryTest, PasswordsAreKeptMaskedAsTheMonitorMasksThemAndTheFileIsTheOwners)
{
    writeFile(1, QStringLiteral("alter user hr identified by clear_from_an_older_run"));
    QFile(file()).setPermissions(QFile::permissions(file()) | QFileDevice::ReadOther);
    {
        const auto history = loaded();
        QSignalSpy masked(history.get(), &SQLStatementsHistory::passwordsMasked);
        history->AddSQLToHistory(QStringLiteral("select 1 from dual"), QStringLiteral("SCOTT"), QString());
        EXPECT_EQ(masked.count(), 0);
        history->AddSQLToHistory(QStringLiteral("create user u identified by \"s3cr3t pw\""), QStringLiteral("SCOTT"), QString());
        EXPECT_EQ(masked.count(), 1);
        history->AddRanStatements({{QStringLiteral("create database link l connect to u identified by linkpw using 'x'"), 0, 0}},
                                  QStringLiteral("SCOTT"), QString());
        EXPECT_EQ(masked.count(), 2);
        EXPECT_EQ(history->currentStatement(), QStringLiteral("create database link l connect to u identified by ******** using 'x'"));
        history->saveIfChanged(file());
    }
    QFile saved(file());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray content = saved.readAll();
    for (const char *secret : {"s3cr3t", "linkpw", "clear_from_an_older_run"})
        EXPECT_FALSE(content.contains(secret)) << secret;
    EXPECT_TRUE(ownerOnly(file()));
    EXPECT_TRUE(statements(*loaded()).contains(QStringLiteral("create user u identified by ********")));
}

TEST_F(StatementHistoryTest, ClipboardOnAnEmptyHistoryInformsAndKeepsTheClipboard)
{
    QStringList messages;
    Messages::install([&messages](const MessageRequest &request) {
        messages.append(request.text);
        return int(mrOk);
    });
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    {
        TFrmSQLStatementsHistory form;
        form.CopyStatement();
        EXPECT_EQ(messages, QStringList{QStringLiteral("Dataset is empty.")});
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

        const QString statement = QStringLiteral("select '") + QString(5000, u'z') + QStringLiteral("' from dual");
        form.history().AddSQLToHistory(statement, QStringLiteral("SCOTT"), QString());
        form.CopyStatement();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), statement);
    }
    Messages::install({});
    // The form wrote the changed history into the settings folder when it went.
    EXPECT_TRUE(QFile::exists(SQLStatementsHistory::GetXMLFileName()));
}

} // namespace
