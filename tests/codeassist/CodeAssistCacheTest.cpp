#include "CodeAssistFixture.h"
#include "codeassist/cache/CodeAssistCache.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "shell/datamodules/CacheTables.h"
#include "shell/datamodules/MemTableFields.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

struct ListRow
{
    const char *name, *type;
};

// The cache over tables of its own, for the connected user SCOTT, switched on.
class CodeAssistCacheTest : public CodeAssistFixture
{
protected:
    void SetUp() override
    {
        CodeAssistFixture::SetUp();
        CreateCodeAssistCacheTables(index, rows, simpleQueryRows);
        switchOn(true);
        Preferences().setInteger(QStringLiteral("SECodeAssistantCacheExpireAfter"), 15);
    }

    void TearDown() override
    {
        switchOn(true);
        CodeAssistFixture::TearDown();
    }

    static void switchOn(bool on) { Preferences().setBoolean(QStringLiteral("CBCodeAssistantUseCache"), on); }

    // A drop-down list of rows.
    MemTable &list(std::initializer_list<ListRow> listRows)
    {
        auto &table = *sources.emplace_back(std::make_unique<MemTable>());
        CreateMemTable(table, {{QStringLiteral("Name"), FieldKind::String, 130},
                               {QStringLiteral("Type"), FieldKind::String, 100},
                               {QStringLiteral("Comment"), FieldKind::String, 1000},
                               {QStringLiteral("ImgInd"), FieldKind::Integer, 0}});
        for (const ListRow &row : listRows)
            table.appendRow({QString::fromLatin1(row.name), QString::fromLatin1(row.type), QString(), 0});
        return table;
    }

    QStringList loaded(const QString &owner, const QString &name, int code)
    {
        MemTable &target = list({{"stale", "table"}});
        if (!cache.LoadCodeAssistentDataFromCache(owner, name, {}, code, target))
            return {QStringLiteral("<not cached>")};
        QStringList names;
        for (int row = 0; row < target.recordCount(); ++row)
            names.append(target.valueAt(row, 0).toString());
        return names;
    }

    // Moves every entry's refresh time back by `minutes`.
    void age(int minutes)
    {
        const int field = index.fieldByName(QStringLiteral("DateTimeRefresh")).index();
        for (index.first(); !index.eof(); index.next()) {
            index.edit();
            index.setValue(field, index.value(field).toDateTime().addSecs(-60 * minutes));
            index.post();
        }
    }

    MemTable index, rows, simpleQueryRows;
    CodeAssistCache cache{index, rows};
    std::vector<std::unique_ptr<MemTable>> sources;
};

TEST_F(CodeAssistCacheTest, ListThatGotRowsIsReplacedOnlyAfterTheExpiryTime)
{
    cache.SaveCodeAssistentDataToCache(QStringLiteral("emp"), QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}, 5,
                                       list({}));
    const int id = cache.CheckCodeAssistentDataInCache(QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}, 5);
    ASSERT_NE(id, 0);
    EXPECT_EQ(loaded(QStringLiteral("SCOTT"), QStringLiteral("EMP"), 5), QStringList{QStringLiteral("stale")});

    cache.SaveCodeAssistentDataToCache(QStringLiteral("emp"), QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}, 5,
                                       list({{"empno", "number"}, {"ename", "varchar2"}}));
    EXPECT_EQ(rows.recordCount(), 0);
    age(14);
    cache.SaveCodeAssistentDataToCache(QStringLiteral("emp"), QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}, 5,
                                       list({{"empno", "number"}, {"ename", "varchar2"}}));
    EXPECT_EQ(rows.recordCount(), 0);
    age(1);
    cache.SaveCodeAssistentDataToCache(QStringLiteral("emp"), QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}, 5,
                                       list({{"empno", "number"}, {"ename", "varchar2"}}));
    EXPECT_EQ(cache.CheckCodeAssistentDataInCache(QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}, 5), id);
    EXPECT_EQ(index.recordCount(), 1);
    EXPECT_EQ(loaded(QStringLiteral("SCOTT"), QStringLiteral("EMP"), 5),
              (QStringList{QStringLiteral("empno"), QStringLiteral("ename")}));
}

TEST_F(CodeAssistCacheTest, ListWithRowsIsNeverReplacedByOtherRows)
{
    cache.SaveCodeAssistentDataToCache(QStringLiteral("dept"), QStringLiteral("SCOTT"), QStringLiteral("DEPT"), {}, 5,
                                       list({{"deptno", "number"}}));
    cache.SaveCodeAssistentDataToCache(QStringLiteral("emp"), QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}, 5,
                                       list({{"empno", "number"}}));
    age(60);
    cache.SaveCodeAssistentDataToCache(QStringLiteral("dept"), QStringLiteral("SCOTT"), QStringLiteral("DEPT"), {}, 5,
                                       list({{"dname", "varchar2"}, {"loc", "varchar2"}}));
    EXPECT_EQ(loaded(QStringLiteral("SCOTT"), QStringLiteral("DEPT"), 5), QStringList{QStringLiteral("deptno")});
    EXPECT_EQ(loaded(QStringLiteral("SCOTT"), QStringLiteral("EMP"), 5), QStringList{QStringLiteral("empno")});
    EXPECT_EQ(loaded(QStringLiteral("SCOTT"), QStringLiteral("EMP"), 6), QStringList{QStringLiteral("<not cached>")});

    // Replacing a list that lost its rows keeps the other lists whole.
    cache.SaveCodeAssistentDataToCache(QStringLiteral("dept"), QStringLiteral("SCOTT"), QStringLiteral("DEPT"), {}, 5,
                                       list({}));
    EXPECT_EQ(loaded(QStringLiteral("SCOTT"), QStringLiteral("DEPT"), 5), QStringList{QStringLiteral("stale")});
    EXPECT_EQ(loaded(QStringLiteral("SCOTT"), QStringLiteral("EMP"), 5), QStringList{QStringLiteral("empno")});
}

TEST_F(CodeAssistCacheTest, ResolvedWordsAreKeptOnceAndFoundByTheirWord)
{
    for (int i = 0; i < 2; ++i)
        cache.SaveCodeAssistentDataToCacheOnlyDescription(QStringLiteral(" emp_pkg.get_salary. "), QStringLiteral("DEMO"),
                                                         QStringLiteral("emp_pkg"), QStringLiteral("get_salary"),
                                                         wjPackageProcFunc);
    EXPECT_EQ(index.recordCount(), 1);

    QString owner, name, member;
    TObjectTypeWj type = wjUnknown;
    ASSERT_TRUE(cache.CheckWordInCache(QStringLiteral("EMP_PKG.Get_Salary"), false, owner, name, member, type));
    EXPECT_EQ(type, wjPackageProcFunc);
    EXPECT_EQ(owner, QStringLiteral("DEMO"));
    EXPECT_EQ(name, QStringLiteral("emp_pkg")); // not a plain upper-case name: stored quoted, read without quotes
    EXPECT_EQ(member, QStringLiteral("get_salary"));
    // With the member trimmed the word is EMP_PKG, which the cache does not hold.
    EXPECT_FALSE(cache.CheckWordInCache(QStringLiteral("emp_pkg.get_salary"), true, owner, name, member, type));
}

TEST_F(CodeAssistCacheTest, ObjectListsAnswerForTheirOwner)
{
    // The connected user's objects as the data module stores them, and another owner's with a quote.
    cache.SaveCodeAssistentDataToCache(QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), {}, 99,
                                       list({{"dept", "table"}, {"emp_v", "view"}, {"sal_col", "number"}}));
    cache.SaveCodeAssistentDataToCache(QStringLiteral("\"O'X\""), QStringLiteral("\"O'X\""), QStringLiteral("\"O'X\""),
                                       {}, 99, list({{"tab1", "table"}}));
    struct Case
    {
        const char *word;
        bool found;
        TObjectTypeWj type;
        const char *owner, *name;
    };
    const Case cases[] = {
        {"dept", true, wjTable, "SCOTT", "DEPT"},
        {"Scott.Emp_V", true, wjView, "SCOTT", "EMP_V"},
        {"sal_col", false, wjUnknown, "", ""}, // a row that names no object kind
        {"hr.dept", false, wjUnknown, "", ""},
        {"\"O'X\".tab1", true, wjTable, "\"O'X\"", "TAB1"},
        {"o'x.tab1", false, wjUnknown, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        QString owner, name, member;
        TObjectTypeWj type = wjUnknown;
        EXPECT_EQ(cache.CheckWordInCache(QString::fromLatin1(c.word), false, owner, name, member, type), c.found);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(owner, QLatin1String(c.owner));
        EXPECT_EQ(name, QLatin1String(c.name));
    }
    EXPECT_EQ(cache.CheckObjByOwnInCache(QStringLiteral("scott"), QStringLiteral("EMP_V")), wjView);
    EXPECT_EQ(cache.CheckObjByOwnInCache(QStringLiteral("\"O'X\""), QStringLiteral("tab1")), wjTable);
    EXPECT_EQ(cache.CheckObjByOwnInCache(QStringLiteral("SCOTT"), QStringLiteral("nothing")), wjUnknown);
    // The entry itself, by owner and name, gives its code.
    EXPECT_EQ(cache.CheckObjByOwnInCache(QStringLiteral("SCOTT"), QStringLiteral("SCOTT")), TObjectTypeWj(99));
}

TEST_F(CodeAssistCacheTest, SignatureLinesComeBackWholeInTheirOrder)
{
    const QStringList lines{QStringLiteral("(p_id NUMBER)"), QStringLiteral("(p_name VARCHAR2, p_flag BOOLEAN)"),
                            QStringLiteral("(") + QString(300, u'x') + QStringLiteral(")")};
    EXPECT_FALSE(cache.CheckWordInCacheSL(QStringLiteral("emp_pkg\nhire")));
    cache.SaveToCacheSL(QStringLiteral(" emp_pkg\nhire "), lines);
    EXPECT_TRUE(cache.CheckWordInCacheSL(QStringLiteral("EMP_PKG.HIRE")));
    QStringList read{QStringLiteral("kept")};
    cache.LoadFromCacheSL(QStringLiteral("emp_pkg.hire"), read);
    EXPECT_EQ(read, QStringList{QStringLiteral("kept")} + lines);
}

TEST_F(CodeAssistCacheTest, SwitchedOffItNeitherStoresNorAnswers)
{
    cache.SaveCodeAssistentDataToCacheOnlyDescription(QStringLiteral("emp"), QStringLiteral("SCOTT"),
                                                     QStringLiteral("EMP"), {}, wjTable);
    switchOn(false);
    QString owner, name, member;
    TObjectTypeWj type = wjUnknown;
    EXPECT_FALSE(cache.CheckWordInCache(QStringLiteral("emp"), false, owner, name, member, type));
    cache.SaveCodeAssistentDataToCache(QStringLiteral("dept"), QStringLiteral("SCOTT"), QStringLiteral("DEPT"), {}, 5,
                                       list({{"deptno", "number"}}));
    cache.SaveToCacheSL(QStringLiteral("p"), {QStringLiteral("()")});
    cache.DeleteWordFromCache(QStringLiteral("EMP"));
    EXPECT_EQ(index.recordCount(), 1);
    EXPECT_EQ(rows.recordCount(), 0);
    EXPECT_EQ(cache.CheckCodeAssistentDataInCache(QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}, wjTable), 0);
    switchOn(true);
    EXPECT_TRUE(cache.CheckWordInCache(QStringLiteral("emp"), false, owner, name, member, type));
}

TEST_F(CodeAssistCacheTest, DroppedObjectAndEmptiedTablesAreForgotten)
{
    cache.SaveCodeAssistentDataToCache(QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), {}, 99,
                                       list({{"emp", "table"}, {"dept", "table"}}));
    cache.SaveCodeAssistentDataToCache(QStringLiteral("audit"), QStringLiteral("SCOTT"), QStringLiteral("AUDIT"), {}, 5,
                                       list({{"emp", "varchar2(30)"}, {"at", "date"}}));
    cache.SaveCodeAssistentDataToCacheOnlyDescription(QStringLiteral("emp"), QStringLiteral("SCOTT"),
                                                     QStringLiteral("EMP"), {}, wjTable);
    cache.DeleteWordFromCache(QStringLiteral("emp"));
    QString owner, name, member;
    TObjectTypeWj type = wjUnknown;
    EXPECT_FALSE(cache.CheckWordInCache(QStringLiteral("emp"), false, owner, name, member, type));
    EXPECT_TRUE(cache.CheckWordInCache(QStringLiteral("dept"), false, owner, name, member, type));
    // A column of another list that happens to share the name stays.
    EXPECT_EQ(loaded(QStringLiteral("SCOTT"), QStringLiteral("AUDIT"), 5),
              (QStringList{QStringLiteral("emp"), QStringLiteral("at")}));

    // The data module empties the tables after a connect: the indexes follow.
    index.emptyTable();
    rows.emptyTable();
    EXPECT_FALSE(cache.CheckWordInCache(QStringLiteral("dept"), false, owner, name, member, type));
    EXPECT_EQ(cache.CheckCodeAssistentDataInCache(QStringLiteral("SCOTT"), QStringLiteral("AUDIT"), {}, 5), 0);
    cache.SaveCodeAssistentDataToCacheOnlyDescription(QStringLiteral("emp"), QStringLiteral("SCOTT"),
                                                     QStringLiteral("EMP"), {}, wjTable);
    EXPECT_TRUE(cache.CheckWordInCache(QStringLiteral("emp"), false, owner, name, member, type));
}

} // namespace
