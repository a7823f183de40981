/*
 * Checks sequence DDL in the emulator: bounds with all their digits, refused settings, restarting
 * and cycling, and sequences that count per session. The fixture tests run statements as SCOTT,
 * then read the settings back through settingsOf or draw numbers through nextValues, which moves
 * the sequence on. The migration test stands apart from the fixture: it writes an older file
 * layout with plain SQLite calls and lets openFile upgrade it.
 */
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/oracle/emulator/catalog/CatalogSchema.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

class EmulatorSequenceDdlTest : public EmulatorFixture
{
protected:
    QString settingsOf(const QString &sequence)
    {
        // The bounds are fetched as text, because 28 digits do not fit a double and a rounded
        // value could hide a lost digit. One row comes back as min|max|increment|last
        // number|session flag.
        return joinedRows(QStringLiteral("select to_char(min_value), to_char(max_value), increment_by, last_number, session_flag "
                                         "from user_sequences where sequence_name = '%1'")
                              .arg(sequence),
                          u'|', u'\n');
    }

    // Each call draws numbers for good, so later expectations depend on how many were taken
    // before. The session matters for SESSION sequences, which keep a count for each one.
    QStringList nextValues(const QString &sequence, int count, DriverConnection *on = nullptr)
    {
        QStringList values;
        for (int i = 0; i < count; ++i)
            values << query(QStringLiteral("select %1.nextval from dual").arg(sequence), {}, on).first().value(0).toString();
        return values;
    }
};

TEST_F(EmulatorSequenceDdlTest, BoundsKeepAllTheirDigitsAndDefaultByDirection)
{
    struct Case
    {
        const char *statement;
        const char *sequence;
        const char *settings;
    };
    // An ascending sequence defaults to 1 up to 28 nines, a descending one to -1 down to minus 27
    // nines. Before the first NEXTVAL the last number is the start value: 5 for EXACT, 7 for WIDE,
    // and -1 for DOWN, which starts at its upper bound.
    const Case cases[] = {
        {"create sequence up", "UP", "1|9999999999999999999999999999|1|1|N"},
        {"create sequence down increment by -1", "DOWN", "-999999999999999999999999999|-1|-1|-1|N"},
        {"create sequence exact maxvalue 9999999999999999999999999998 start with 5 session", "EXACT",
         "1|9999999999999999999999999998|1|5|Y"},
        {"create sequence wide minvalue -1000000000000000000000 nomaxvalue start with 7 global", "WIDE",
         "-1000000000000000000000|9999999999999999999999999999|1|7|N"},
    };
    for (const Case &c : cases) {
        exec(QString::fromUtf8(c.statement));
        EXPECT_EQ(settingsOf(QString::fromUtf8(c.sequence)), QString::fromUtf8(c.settings)) << c.statement;
    }
    EXPECT_EQ(value(QStringLiteral("select max_value from user_sequences where sequence_name = 'UP'")).toString(),
              QStringLiteral("9999999999999999999999999999"))
        << "fetched as an exact number";
    // NOMAXVALUE brings back the default bound and GLOBAL clears the session flag; the position of
    // 5 must survive the ALTER.
    exec(QStringLiteral("alter sequence exact nomaxvalue global"));
    EXPECT_EQ(settingsOf(QStringLiteral("EXACT")), QStringLiteral("1|9999999999999999999999999999|1|5|N"));
}

TEST_F(EmulatorSequenceDdlTest, ImpossibleSettingsAreRefused)
{
    exec(QStringLiteral("create sequence s"));
    struct Case
    {
        const char *statement;
        int code;
    };
    // Settings are checked against defaults as well as against each other: START WITH 0 lies below
    // the default minimum of 1 (4006), and MAXVALUE 0 on S falls below its minimum (4004). A bound
    // with more digits than the default maximum is an overflow (1426).
    const Case cases[] = {
        {"create sequence e minvalue 10 maxvalue 5", 4004},
        {"create sequence e start with 0", 4006},
        {"create sequence e maxvalue 10 start with 11", 4008},
        {"create sequence e increment by 0", 4002},
        {"create sequence e maxvalue 99999999999999999999999999999", 1426},
        {"alter sequence s start with 3", 2283},
        {"alter sequence s maxvalue 0", 4004},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(QString::fromUtf8(c.statement)).code(), c.code) << c.statement;
    EXPECT_EQ(settingsOf(QStringLiteral("S")), QStringLiteral("1|9999999999999999999999999999|1|1|N")) << "a refused ALTER changes nothing";
}

TEST_F(EmulatorSequenceDdlTest, RestartCycleAndSessionSequencesCount)
{
    exec(QStringLiteral("create sequence s start with 10 maxvalue 12 cycle nocache"));
    // After 12 the cycle goes on at the minimum value, 1, and not at the start value, 10.
    EXPECT_EQ(nextValues(QStringLiteral("s"), 4), QStringList({"10", "11", "12", "1"}));
    exec(QStringLiteral("alter sequence s restart start with 11"));
    EXPECT_EQ(nextValues(QStringLiteral("s"), 1), QStringList({"11"}));
    // A bare RESTART also goes to the minimum, 1; neither the 10 of the CREATE nor the 11 of the
    // previous restart is remembered.
    exec(QStringLiteral("alter sequence s restart"));
    EXPECT_EQ(nextValues(QStringLiteral("s"), 1), QStringList({"1"}));

    exec(QStringLiteral("create sequence per_session start with 100 session"));
    exec(QStringLiteral("create sequence shared start with 100"));
    const auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    EXPECT_EQ(nextValues(QStringLiteral("per_session"), 2), QStringList({"100", "101"}));
    EXPECT_EQ(nextValues(QStringLiteral("per_session"), 1, other.get()), QStringList({"100"})) << "each session counts from the start";
    EXPECT_EQ(nextValues(QStringLiteral("shared"), 1), QStringList({"100"}));
    // The shared sequence gives 100 to one session and 101 to the other, in contrast to
    // per_session, where both begin at 100.
    EXPECT_EQ(nextValues(QStringLiteral("shared"), 1, other.get()), QStringList({"101"}));
    EXPECT_TRUE(clobOf(QStringLiteral("dbms_metadata.get_ddl('SEQUENCE', 'PER_SESSION')")).contains(QStringLiteral(" SESSION")));
}

// A file whose sequences kept their bounds as doubles opens with the exact defaults.
TEST(EmulatorSequenceMigration, AnOlderFileGetsExactBoundsAndTheSessionFlag)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.sqlite"));
    // Saves a file in the current layout, which the block below then turns back into an older one.
    EmulatorDatabase::createInMemory()->saveCopy(path);
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // The table is rebuilt without SESSION_FLAG, the column that the upgrade has to add with
        // N.
        execSqlite(db, QStringLiteral("DROP TABLE emu_sequences"));
        execSqlite(db, QStringLiteral("CREATE TABLE emu_sequences (SEQUENCE_OWNER VARCHAR2(128), SEQUENCE_NAME VARCHAR2(128), "
                                      "MIN_VALUE NUMBER, MAX_VALUE NUMBER, INCREMENT_BY NUMBER, CYCLE_FLAG VARCHAR2(1), "
                                      "ORDER_FLAG VARCHAR2(1), CACHE_SIZE NUMBER, LAST_NUMBER NUMBER, "
                                      "PRIMARY KEY (SEQUENCE_OWNER, SEQUENCE_NAME))"));
        // SQLite stores both large bounds as doubles here, since an integer literal too long for
        // 64 bits becomes a REAL in a numeric column. The nines are thus gone from the file, and
        // the upgrade has to put the exact defaults back while keeping positions such as 42.
        execSqlite(db, QStringLiteral("INSERT INTO emu_sequences VALUES ('SYS', 'UP', 1, '9999999999999999999999999999', 1, 'N', 'N', 20, 42), "
                                      "('SYS', 'DOWN', -1e27, -1, -1, 'N', 'N', 20, -3)"));
        // The lower version number is what makes openFile treat the file as an older one.
        execSqlite(db, QStringLiteral("PRAGMA user_version = 5"));
        // Closed before the emulator opens the same path, so no second handle is left on the file.
        sqlite3_close(db);
    }
    const auto database = EmulatorDatabase::openFile(path);
    EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("PRAGMA user_version")).toInt(), CatalogSchema::Version);
    EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("SELECT MAX_VALUE || '|' || LAST_NUMBER || '|' || SESSION_FLAG "
                                                                   "FROM emu_sequences WHERE SEQUENCE_NAME = 'UP'"))
                  .toString(),
              QStringLiteral("9999999999999999999999999999|42|N"));
    EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("SELECT MIN_VALUE FROM emu_sequences WHERE SEQUENCE_NAME = 'DOWN'"))
                  .toString(),
              QStringLiteral("-999999999999999999999999999"));
}

} // namespace
