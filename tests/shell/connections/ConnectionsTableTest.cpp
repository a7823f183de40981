/*
 * Exercises ConnectionsTable against real files in a temporary folder: the demo row of a fresh
 * table, the XML round trip, file access rights, damaged input, matching of repeated logons,
 * cloning and the list of types. Tests change rows through one table and often load a second one
 * from the same path, so that they compare what reached the disk and not what is still in memory.
 * Later fixtures reuse the same base for two tables working on one file and for odd line breaks
 * inside fields.
 */
#include "core/crypto/PasswordCipher.h"
#include "core/errors/Error.h"
#include "platform/data/MemTable.h"
#include "shell/connections/ConnectionsTable.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// Gives each test its own empty folder, so a table starts without a file and no test sees
// another's rows.
class ConnectionsTableTest : public ::testing::Test
{
protected:
    QString fileName() const { return m_dir.filePath(QStringLiteral("connections.xml")); }
    QString fileText() const
    {
        QFile file(fileName());
        // A file that can't be opened reads as empty text. A check that something is absent
        // therefore needs a check beside it that something is present, as the round trip test does
        // with the hr row.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static ConnectionRecord tns(const QString &user, const QString &alias, const QString &password)
    {
        ConnectionRecord record;
        record.userName = user;
        record.database = alias;
        // An empty password becomes a default StoredPassword, the state in which nothing is saved,
        // and not the cipher of an empty text.
        record.password = password.isEmpty() ? StoredPassword() : CodePassw(password);
        return record;
    }

    QTemporaryDir m_dir;
};

TEST_F(ConnectionsTableTest, AFreshTableHoldsTheDemoConnectionWithItsPassword)
{
    ConnectionsTable table(fileName());
    // No file exists yet at this point, and loading then yields the demo row in place of an error.
    table.load();
    ASSERT_EQ(table.count(), 1);
    const ConnectionRecord demo = table.current();
    EXPECT_EQ(demo.connType, ckDemo);
    EXPECT_EQ(demo.listText(), QStringLiteral("DEMO@Demo"));
    // The stored form is deciphered before comparing, since the record holds the password as
    // CodePassw made it.
    EXPECT_EQ(DecodePassw(demo.password), ConnectionsTable::DemoPassword());
    EXPECT_EQ(demo.driver(), QStringLiteral("emulator"));
}

TEST_F(ConnectionsTableTest, RoundTripKeepsEveryFieldAndNeverThePasswordInClear)
{
    ConnectionsTable table(fileName());
    table.load();
    // The password holds the characters XML must escape, so a writer or reader that skips escaping
    // would change it or break the file.
    ConnectionRecord saved = tns(QStringLiteral("scott"), QStringLiteral("orcl"), QStringLiteral("Tiger<&>"));
    saved.mode = QStringLiteral("as SysDBA");
    saved.note = QStringLiteral("line one\r\nline two");
    saved.type = QStringLiteral("Production");
    saved.rowColor = 0x00FF8000;
    // The middle level differs from its neighbours, so levels stored in a shifted order would show
    // up in the comparison.
    saved.protection = {plRefuse, plAsk, plRefuse};
    // The second argument says the record is a new row; the returned id is how the row is found
    // again after reloading.
    const int savedId = table.saveRecord(saved, true);

    ConnectionRecord direct;
    direct.userName = QStringLiteral("hr");
    direct.connType = ckDirect;
    direct.host = QStringLiteral("db1");
    direct.port = QStringLiteral("1522");
    direct.serviceName = QStringLiteral("ORCLSID");
    // With sid set, serviceName is treated as a SID, which is why the database text later reads
    // db1:1522:sid=ORCLSID.
    direct.sid = true;
    const int directId = table.saveRecord(direct, true);
    EXPECT_NE(savedId, directId);

    // Searches for the plain letters alone: the full password would be written with escapes, so
    // looking for "Tiger<&>" would miss a leak.
    EXPECT_FALSE(fileText().contains(QStringLiteral("Tiger")));
    // Without a saved password the row has no password element at all.
    const QString text = fileText();
    const qsizetype hrRecord = text.indexOf(QStringLiteral("<username>hr</username>"));
    ASSERT_GE(hrRecord, 0);
    // hr was saved last, so a search that starts at its user name runs to the end of the file
    // without meeting scott's password element.
    EXPECT_EQ(text.indexOf(QStringLiteral("<password>"), hrRecord), -1);

    ConnectionsTable reread(fileName());
    reread.load();
    // Three rows: the demo row made by the first load, scott and hr.
    ASSERT_EQ(reread.count(), 3);
    ASSERT_TRUE(reread.locateId(savedId));
    const ConnectionRecord back = reread.current();
    EXPECT_EQ(DecodePassw(back.password), QStringLiteral("Tiger<&>"));
    EXPECT_TRUE(back.savePassword());
    EXPECT_EQ(back.mode, saved.mode);
    EXPECT_EQ(back.note, saved.note);
    EXPECT_EQ(back.type, saved.type);
    EXPECT_EQ(back.rowColor, saved.rowColor);
    EXPECT_EQ(back.protection, saved.protection);

    ASSERT_TRUE(reread.locateId(directId));
    EXPECT_FALSE(reread.current().savePassword());
    EXPECT_EQ(reread.current().databaseString(), QStringLiteral("db1:1522:sid=ORCLSID"));
    // The grid's DBAndDirect field must carry the same text as databaseString() for a direct
    // connection.
    EXPECT_EQ(reread.MT_Connections().fieldByName(QStringLiteral("DBAndDirect")).asString(), QStringLiteral("db1:1522:sid=ORCLSID"));
    // A colour that was never set must come back as unset, which is different from a stored colour
    // of 0.
    EXPECT_FALSE(reread.current().rowColor.has_value());
}

TEST_F(ConnectionsTableTest, TheFileIsReadableByItsOwnerOnlyAlsoWhenItReplacesAnOlderOne)
{
    // Under mask 022 a file created in the ordinary way gets mode 644. The owner-only result below
    // must therefore come from the table's own writing and not from a strict mask in the test
    // environment.
    const mode_t previousMask = ::umask(022);
    // The mask belongs to the whole process, so the guard puts it back even when an ASSERT leaves
    // the test early.
    const auto maskBack = qScopeGuard([previousMask] { ::umask(previousMask); });
    const auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    ConnectionsTable table(fileName());
    table.load();

    table.save();
    EXPECT_EQ(std::filesystem::status(fileName().toStdString()).permissions(), ownerOnly);
    // Opens the existing file up to mode 644, so the next save has to narrow the access again and
    // not inherit it from the file it replaces.
    ASSERT_TRUE(QFile::setPermissions(fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    table.saveRecord(tns(QStringLiteral("scott"), QStringLiteral("orcl"), QStringLiteral("tiger")), true);
    EXPECT_EQ(std::filesystem::status(fileName().toStdString()).permissions(), ownerOnly);
}

TEST_F(ConnectionsTableTest, ADamagedFileIsReportedAndLosesNothing)
{
    ConnectionsTable table(fileName());
    table.load();
    table.saveRecord(tns(QStringLiteral("scott"), QStringLiteral("orcl"), QStringLiteral("tiger")), true);
    {
        QFile file(fileName());
        // WriteOnly alone truncates in Qt, so the good content is gone and the file ends inside an
        // unfinished field element.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><memtableeh><fields><field>");
    }
    EXPECT_THROW(table.load(), Error);
    // The failed load must leave the rows in memory as they were: the demo row and scott.
    EXPECT_EQ(table.count(), 2);
    EXPECT_TRUE(QFile::exists(fileName() + QStringLiteral(".damaged")));
}

TEST_F(ConnectionsTableTest, ConnectingAgainUpdatesTheMatchingRowOnly)
{
    ConnectionsTable table(fileName());
    table.load();
    const int first = table.storeConnected(tns(QStringLiteral("scott"), QStringLiteral("orcl"), QStringLiteral("a")));
    // User and alias differ from the first logon in case alone, so this must hit the same row and
    // return its id. The third logon has another alias and gets a row of its own: demo, scott@orcl
    // and scott@test make 3.
    const int again = table.storeConnected(tns(QStringLiteral("SCOTT"), QStringLiteral("ORCL"), QStringLiteral("b")));
    const int other = table.storeConnected(tns(QStringLiteral("scott"), QStringLiteral("test"), QStringLiteral("c")));
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(table.count(), 3);
    ASSERT_TRUE(table.locateId(first));
    // The matching row takes over the password of the latest logon, "b" in place of "a".
    EXPECT_EQ(DecodePassw(table.current().password), QStringLiteral("b"));
}

TEST_F(ConnectionsTableTest, CloneGetsItsOwnIdAndNoLastConnection)
{
    ConnectionsTable table(fileName());
    table.load();
    const int id = table.saveRecord(tns(QStringLiteral("scott"), QStringLiteral("orcl"), {}), true);
    // Stamps the row with a connection time, so that the clone has something it must not copy. The
    // next line reads current() without locating, so the row has to be the current one by then.
    table.addConnectionInfo(id);
    ASSERT_TRUE(table.current().lastConnection.isValid());
    const int clone = table.cloneCurrent();
    EXPECT_NE(clone, id);
    // After cloning, the current row is the clone: it has the user name but no connection time.
    EXPECT_EQ(table.current().userName, QStringLiteral("scott"));
    EXPECT_FALSE(table.current().lastConnection.isValid());
}

TEST_F(ConnectionsTableTest, TypeListStartsWithTheBuiltInTypesWithoutRepeats)
{
    ConnectionsTable table(fileName());
    table.load();
    // "test" matches the listed "Test" and adds nothing, "Staging" is added with its first
    // spelling, "STAGING" repeats it, and the blank type is left out.
    for (const char *type : {"test", "Staging", "STAGING", " "}) {
        ConnectionRecord record = tns(QStringLiteral("u"), QStringLiteral("db"), {});
        record.type = QString::fromLatin1(type);
        table.saveRecord(record, true);
    }
    EXPECT_EQ(table.typeList(), (QStringList{QStringLiteral("Development"), QStringLiteral("Test"), QStringLiteral("Production"),
                                             QStringLiteral("Demo"), QStringLiteral("Staging")}));
}

} // namespace

namespace {

// Two instances of the program on one settings folder: each change is made to the rows the file holds
// now, so neither instance drops the other's connections.
class FilesSurviveTwoInstancesConnections : public ConnectionsTableTest
{
protected:
    QStringList usersInFile() const
    {
        // A fresh table is loaded on each call, so the answer shows the file and not the rows
        // either instance holds in memory.
        ConnectionsTable reader(fileName());
        reader.load();
        QStringList users;
        for (const ConnectionRecord &record : reader.records())
            users << record.userName;
        return users;
    }
};

TEST_F(FilesSurviveTwoInstancesConnections, EachInstancesChangesKeepTheOthersRows)
{
    ConnectionsTable a(fileName());
    ConnectionsTable b(fileName());
    a.load();
    // Puts the demo row into the file before b loads, so that both instances start from the same
    // stored row.
    a.save();
    b.load();
    const int demo = b.current().id;

    // A adds a connection; B, which read the file before, connects with the demo row and adds one of
    // its own.
    const int scott = a.saveRecord(tns(QStringLiteral("scott"), QStringLiteral("orcl"), {}), true);
    b.addConnectionInfo(demo);
    const int hr = b.storeConnected(tns(QStringLiteral("hr"), QStringLiteral("orcl"), {}));
    // b loaded before scott was added, so an id counted from its old rows could clash with
    // scott's.
    EXPECT_NE(hr, scott);
    EXPECT_EQ(usersInFile(), (QStringList{QStringLiteral("DEMO"), QStringLiteral("scott"), QStringLiteral("hr")}));

    // A deletes scott while B still shows it; B's edit of scott is kept as a row, and B's delete of a
    // row A has already deleted deletes nothing else.
    ASSERT_TRUE(a.locateId(scott));
    a.deleteCurrent();
    // b never calls load() again, yet it has scott because its own changes picked up the file's
    // rows. It hasn't noticed a's deletion, as it made no change since.
    ASSERT_TRUE(b.locateId(scott));
    ConnectionRecord edited = b.current();
    edited.note = QStringLiteral("kept");
    b.saveRecord(edited, false);
    // The edited row was gone from the file, so it is added at the end, after hr.
    EXPECT_EQ(usersInFile(), (QStringList{QStringLiteral("DEMO"), QStringLiteral("hr"), QStringLiteral("scott")}));
    ASSERT_TRUE(a.locateId(hr));
    a.deleteCurrent();
    ASSERT_TRUE(b.locateId(hr));
    // Rows must be deleted by id. In b's view hr stands second, but after a's deletion the second
    // row in the file is scott, which a delete by position would remove.
    b.deleteCurrent();
    EXPECT_EQ(usersInFile(), (QStringList{QStringLiteral("DEMO"), QStringLiteral("scott")}));
}

} // namespace

namespace {

// connections.xml read, written and read again holds the same rows, whatever line breaks a field held:
// each reads as the writer writes it (CR LF), and a stored password deciphers the same.
using ByUsersWordConnectionsFile = ConnectionsTableTest;

TEST_F(ByUsersWordConnectionsFile, ACarriageReturnInAnyFieldSurvivesTheRoundTrip)
{
    {
        ConnectionsTable table(fileName());
        table.load();
        // The table lives in this inner block, so it is gone before the test edits its file by
        // hand.
        ConnectionRecord record = tns(QStringLiteral("scott"), QStringLiteral("orcl"), QStringLiteral("tiger"));
        record.note = QStringLiteral("note");
        record.type = QStringLiteral("Test");
        record.host = QStringLiteral("host");
        record.serviceName = QStringLiteral("svc");
        table.saveRecord(record, true);
    }
    QString text = fileText();
    for (const char *field : {"username", "password", "database", "mode", "note", "type", "Host", "Port", "ServiceName",
                              "PasswordKeyCheck"}) {
        const QString open = u'<' + QString::fromLatin1(field) + u'>';
        // The last occurrence belongs to scott, the row added after the demo row.
        const qsizetype at = text.lastIndexOf(open);
        ASSERT_GE(at, 0) << field;
        // Goes in after the first character of the value: "<note>note" turns into "<note>n"
        // followed by a carriage return and "ote".
        text.insert(at + open.size() + 1, u'\r');
    }
    {
        QFile file(fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text is written as bytes, without QIODevice::Text, so the inserted carriage returns
        // reach the file unchanged. The block then closes the file before the next table loads it.
        file.write(text.toUtf8());
    }

    ConnectionsTable first(fileName());
    first.load();
    // This first reading is the reference, not the record saved at the start, because the inserted
    // breaks changed the fields on purpose. What must hold is that saving and reading once more
    // changes nothing.
    const ConnectionRecord read = first.records().last();
    EXPECT_TRUE(read.note.contains(QStringLiteral("\r\n"))) << "a bare CR reads as CR LF";
    first.save();
    ConnectionsTable second(fileName());
    second.load();
    const ConnectionRecord again = second.records().last();
    EXPECT_EQ(again.userName, read.userName);
    EXPECT_EQ(again.password, read.password);
    // Comparing the deciphered text as well shows that a break inside the stored form doesn't
    // alter the password it yields.
    EXPECT_EQ(DecodePassw(again.password), DecodePassw(read.password));
    EXPECT_EQ(again.database, read.database);
    EXPECT_EQ(again.mode, read.mode);
    EXPECT_EQ(again.note, read.note);
    EXPECT_EQ(again.type, read.type);
    EXPECT_EQ(again.host, read.host);
    EXPECT_EQ(again.port, read.port);
    EXPECT_EQ(again.serviceName, read.serviceName);
}

} // namespace
