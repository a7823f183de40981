/*
 * Checks a store of named SQL texts and the compaction applied to them. A text is added by name or
 * loaded from a folder, and can be fetched as stored or in a short form without comments and
 * needless blanks. Names are compared without regard to letter case, both when looking one up and
 * when refusing a duplicate. Compaction must leave literals, quoted names and hints unchanged,
 * because these affect what the statement means.
 */
#include "core/errors/Error.h"
#include "core/texts/SqlCompaction.h"
#include "core/texts/TextsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *sql;
    const char *expected;
};

TEST(SqlCompactionTest, DeleteCommentsKeepsLiteralsAndHints)
{
    // Lines end in CRLF, the last included, but breaks inside a literal or an unclosed comment
    // stay as they are. Comments at the start vanish with their lines, while one further down
    // leaves an empty line. In q'[it's ...]' the inner apostrophe does not end the literal.
    const Case cases[] = {
        {"-- only\n-- comments", ""},
        {"select 1 -- trailing\nfrom dual", "select 1 \r\nfrom dual\r\n"},
        {"select /* a */ 1\r\n/* whole line */\r\nfrom dual", "select  1\r\n\r\nfrom dual\r\n"},
        {"/* a */ -- b\nselect 1", "select 1\r\n"},
        {"select '/* not -- a comment */' from dual", "select '/* not -- a comment */' from dual\r\n"},
        {"select q'[it's /* kept */]' from dual", "select q'[it's /* kept */]' from dual\r\n"},
        {"select \"a--b\" from t", "select \"a--b\" from t\r\n"},
        {"select /*+ full(t) */ * from t", "select /*+ full(t) */ * from t\r\n"},
        {"select --+ full(t)\n * from t", "select --+ full(t)\r\n * from t\r\n"},
        {"select /* a -- b */ 1 from dual", "select  1 from dual\r\n"},
        {"select 1 /* never closed\nfrom dual", "select 1 /* never closed\nfrom dual\r\n"},
        {"select 'line 1\n-- line 2' from dual", "select 'line 1\n-- line 2' from dual\r\n"},
        {"a\rb\r\nc\n", "a\r\nb\r\nc\r\n"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(SqlCompaction::DeleteComments(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
}

TEST(SqlCompactionTest, MinimizeSqlRemovesBlanksThatSeparateNothing)
{
    // A blank stays where its neighbours would otherwise join: "- -1" without it would begin a
    // comment. Brackets, commas and quotes separate by themselves, hence "in(1,2)and". A line hint
    // keeps its line break, since the rest of the statement would become part of the hint.
    const Case cases[] = {
        {"  select a,  b\r\n  from t\r\n where x = :x  ", "select a,b from t where x=:x"},
        {"x := 1;", "x:=1;"},
        {"select * from t where a in ( 1 , 2 ) and b <> 'x y'", "select * from t where a in(1,2)and b<>'x y'"},
        {"select 'a  b', \"c  d\" from dual", "select'a  b',\"c  d\" from dual"},
        {"select 1 - -1 from dual", "select 1- -1 from dual"},
        {"select 'it''s'  ,  q'{ x  }' from dual", "select'it''s',q'{ x  }'from dual"},
        {"select /*+ index(t  i) */ *\nfrom t", "select /*+ index(t  i) */ * from t"},
        {"select --+ full(t)\n *\nfrom t", "select --+ full(t)\n* from t"},
        {"select 1 -- comment\nfrom dual", "select 1 from dual"},
        {"select\t1\tfrom  dual", "select 1 from dual"},
        {"select 'a\r\n  b' from dual", "select'a\r\n  b'from dual"},
        {"-- header\n/* block */\n", ""},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(SqlCompaction::MinimizeSQL(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
}

TEST(TextsStoreTest, LookupIgnoresCaseAndUnknownNamesRaise)
{
    TTextsStoreEh store;
    store.TextsCollection.Add(QStringLiteral("GetRoles"), QStringLiteral("select role\r\n  from sys.dba_roles -- all\r\n"));
    store.TextsCollection.Add(QStringLiteral("OnlyComments"), QStringLiteral("-- nothing\r\n/* here */"));

    // GetText returns the text untouched, comments and line breaks included; GetMinSQL alone
    // shortens it.
    EXPECT_EQ(store.GetText(QStringLiteral("getroles")), QStringLiteral("select role\r\n  from sys.dba_roles -- all\r\n"));
    EXPECT_EQ(store.GetMinSQL(QStringLiteral("GETROLES")), QStringLiteral("select role from sys.dba_roles"));
    // A text of nothing but comments is no error and gives an empty string.
    EXPECT_EQ(store.GetMinSQL(QStringLiteral("OnlyComments")), QString());
    try {
        store.GetText(QStringLiteral("Missing"));
        // Without this the test would pass when no error is raised, as the check on the message
        // sits in the handler.
        FAIL() << "no error for an unknown name";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("TextsStoreItems 'Missing' does not exist!"));
    }
}

TEST(TextsStoreTest, NamesStayUniqueInAnyLetterCase)
{
    TTextsStoreItemsEh items;
    // The reference is used after another Add, so adding must not move items that a caller already
    // holds.
    TTextsStoreItemEh &first = items.Add(QStringLiteral("First"), QString());
    items.Add(QStringLiteral("Second"), QString());

    // An item may change the letter case of its own name, so the duplicate check has to leave the
    // item itself out.
    first.SetName(QStringLiteral("FIRST"));
    EXPECT_EQ(first.Name(), QStringLiteral("FIRST"));
    try {
        first.SetName(QStringLiteral("second"));
        FAIL() << "a name taken in another letter case was accepted";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("TextsStoreItems 'second' already exist!"));
    }
    // A refused rename leaves the old name in place.
    EXPECT_EQ(first.Name(), QStringLiteral("FIRST"));
    EXPECT_THROW(items.Add(QStringLiteral("SECOND"), QString()), Error);

    TTextsStoreItemsEh copy;
    copy.Add(QStringLiteral("Old"), QString());
    // Replaces the contents instead of merging: "Old" is gone and the order of the source is kept.
    copy.Assign(items);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Item(1).Name(), QStringLiteral("Second"));
    // Finding returns nullptr for an unknown name, where GetText raises an error.
    EXPECT_EQ(copy.FindTextsStoreItem(QStringLiteral("Old")), nullptr);
}

TEST(TextsStoreTest, LoadsOneTextPerFileAndRefusesDuplicates)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The file name without its extension becomes the name of the text, blanks included.
    write(QStringLiteral("Create Plan_Table.sql"), "create table plan_table (id number)\n");
    write(QStringLiteral("notes.txt"), "not a text");
    TTextsStoreEh store;
    store.LoadFromFolder(dir.path());
    EXPECT_EQ(store.TextsCollection.Count(), 1);
    // The LF is still there: loading a folder does not convert line ends to CRLF.
    EXPECT_EQ(store.GetText(QStringLiteral("create plan_table")), QStringLiteral("create table plan_table (id number)\n"));

    // Needs a file system that distinguishes letter case; elsewhere this would overwrite the first
    // file and leave no duplicate.
    write(QStringLiteral("CREATE PLAN_TABLE.sql"), "again");
    // A new store, so the clash is between the two files and not with the text loaded earlier.
    TTextsStoreEh twice;
    EXPECT_THROW(twice.LoadFromFolder(dir.path()), Error);
    EXPECT_THROW(twice.LoadFromFolder(dir.filePath(QStringLiteral("missing"))), Error);
}

} // namespace
