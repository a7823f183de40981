#include "core/files/TextFile.h"
#include "objects/browser/RecentObjects.h"
#include "objects/browser/UsersFilter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(UsersFilterTest, MultiLineTextsRoundTripThroughOneLineEach)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("UsersFilter.dat"));
    const UsersFilter filter{QStringLiteral("SCOTT;SYSTEM"),
                             QStringLiteral("username not like 'APEX%' -- no apex\nand username <> 'XDB'"),
                             QStringLiteral("username")};
    filter.save(path);

    const QString stored = LoadStringFromFile(path);
    EXPECT_EQ(stored.trimmed().count(QLatin1String("\r\n")), 2);
    EXPECT_TRUE(stored.startsWith(QLatin1String("DefualtUser:SCOTT;SYSTEM")));
    EXPECT_TRUE(stored.contains(QLatin1String("<tesmora_new_line>")));

    const std::optional<UsersFilter> loaded = UsersFilter::load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->whereClause, filter.whereClause);
    EXPECT_EQ(loaded->listStatement(),
              QStringLiteral("select username from sys.all_users\nwhere username not like 'APEX%' -- no apex\n"
                             "and username <> 'XDB'\norder by username"));
}

TEST(UsersFilterTest, ShortOrMissingFilesChangeNothing)
{
    const QTemporaryDir dir;
    EXPECT_FALSE(UsersFilter::load(dir.filePath(QStringLiteral("missing.dat"))));
    const QString path = dir.filePath(QStringLiteral("short.dat"));
    SaveStringToFile(path, QStringLiteral("DefualtUser:X\r\nWhereClause:1=1"));
    EXPECT_FALSE(UsersFilter::load(path));
}

TEST(UsersFilterTest, TheFirstListedDefaultOwnerIsChosen)
{
    const QStringList entries = {"<CURRENT USER>", "<ALL USERS>", "DEMO", "SYSTEM", "PUBLIC"};
    const auto chosen = [&](const char *defaults) {
        UsersFilter filter;
        filter.defaultUsers = QString::fromLatin1(defaults);
        return filter.chooseDefault(entries);
    };
    EXPECT_EQ(chosen("SCOTT;SYSTEM;PUBLIC"), QStringLiteral("SYSTEM"));
    EXPECT_EQ(chosen(" scott ; nobody "), QString());
    EXPECT_EQ(chosen("DEMO PUBLIC"), QStringLiteral("DEMO"));
}

TEST(RecentObjectsTest, AddingMovesToTopAndTrimsTheOldest)
{
    RecentObjects recent;
    for (const char *name : {"A", "B", "C", "D", "E"})
        recent.add(wjTable, QStringLiteral("DEMO"), QString::fromLatin1(name), 5);
    recent.add(wjTable, QStringLiteral("demo"), QStringLiteral("c"), 5);
    EXPECT_EQ(recent.entries().first(), QStringLiteral("TABLE;demo;c"));
    EXPECT_EQ(recent.entries().size(), 5);
    recent.add(wjPackage_Body, QStringLiteral("DEMO"), QStringLiteral("F"), 5);
    EXPECT_EQ(recent.entries(),
              QStringList({"PACKAGE BODY;DEMO;F", "TABLE;demo;c", "TABLE;DEMO;E", "TABLE;DEMO;D", "TABLE;DEMO;B"}));
}

TEST(RecentObjectsTest, FileKeepsNonLatinNamesAndQueryDoublesQuotes)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ListRecentObjects.dat"));
    RecentObjects recent;
    recent.add(wjTable, QStringLiteral("DEMO"), QStringLiteral("Таблица"), 10);
    recent.add(wjView, QStringLiteral("DEMO"), QStringLiteral("O'NEIL"), 10);
    recent.SaveListRecentObjects(path);

    RecentObjects loaded;
    loaded.LoadListRecentObjects(path);
    EXPECT_EQ(loaded.entries(), recent.entries());
    EXPECT_TRUE(loaded.statement().contains(QLatin1String("('VIEW','DEMO','O''NEIL')")));

    // An older list written in the legacy code page still reads.
    QFile legacy(dir.filePath(QStringLiteral("legacy.dat")));
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    legacy.write("TABLE;DEMO;CAF\xC9\r\nVIEW;DEMO;V\r\n");
    legacy.close();
    RecentObjects old;
    old.LoadListRecentObjects(legacy.fileName());
    EXPECT_EQ(old.entries(), QStringList({QStringLiteral("TABLE;DEMO;CAFÉ"), QStringLiteral("VIEW;DEMO;V")}));
}

TEST(RecentObjectsTest, NodesFollowTheListAndSkipDroppedObjects)
{
    RecentObjects recent;
    recent.add(wjTable, QStringLiteral("DEMO"), QStringLiteral("GONE"), 10);
    recent.add(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), 10);
    recent.add(wjPackage, QStringLiteral("DEMO"), QStringLiteral("EMP_PKG"), 10);
    const FolderRows rows{{"OWNER", "OBJECT_NAME", "OBJECT_TYPE", "STATUS"},
                          {{"DEMO", "EMPLOYEES", "TABLE", "VALID"}, {"DEMO", "EMP_PKG", "PACKAGE", "INVALID"}}};
    const QList<NodeSpec> nodes =
        recent.nodes(rows, [](const QString &, const QString &name) { return name; });
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0].caption, QStringLiteral("EMP_PKG"));
    EXPECT_EQ(nodes[0].state, oswjInvalid);
    EXPECT_EQ(nodes[1].kind, wjTable);
    EXPECT_EQ(recent.entries().size(), 3);
}
