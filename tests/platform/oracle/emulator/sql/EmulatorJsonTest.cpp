#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

class EmulatorJsonTest : public EmulatorFixture
{
};

struct JsonCase
{
    const char *sql;
    QVariant expected;
};

// The values the SQL reference gives for its own examples (lax JSON included), and the defaults it
// names: JSON_ARRAY leaves NULLs out, JSON_OBJECT keeps them, errors read as NULL.
TEST_F(EmulatorJsonTest, FunctionsReturnTheDocumentedValues)
{
    const JsonCase cases[] = {
        {"select json_value('{a:100}', '$.a') from dual", 100},
        {"select json_value('{a:{b:100}}', '$.a.b') from dual", 100},
        {"select json_value('{a:{b:100}}', '$.a') from dual", QVariant()},
        {"select json_value('[0,1,2,3]', '$[0]') from dual", 0},
        {"select json_value('{a:[5, 10, 15, 20]}', '$.a[2]') from dual", 15},
        {"select json_value('{\"a\":true}', '$.a') from dual", QStringLiteral("true")},
        {"select json_value('{\"a\":\"7.5\"}', '$.a' returning number) * 2 from dual", 15},
        {"select json_value('not json', '$.a') from dual", QVariant()},
        {"select json_query('{a:100, b:200, c:300}', '$') from dual", QStringLiteral("{\"a\":100,\"b\":200,\"c\":300}")},
        {"select json_query('{a:100, b:200, c:300}', '$.a' with wrapper) from dual", QStringLiteral("[100]")},
        {"select json_query('{a:100, b:200, c:300}', '$.*' with wrapper) from dual", QStringLiteral("[100,200,300]")},
        {"select json_query('[0,1,2,3,4]', '$[*]' with wrapper) from dual", QStringLiteral("[0,1,2,3,4]")},
        {"select json_query('[0,1,2,3,4,5,6,7,8]', '$[0, 3 to 5, 7]' with wrapper) from dual", QStringLiteral("[0,3,4,5,7]")},
        {"select json_query('[0,1,2,3,4]', '$[3]' with wrapper) from dual", QStringLiteral("[3]")},
        {"select json_query('[{a:100},{b:200},{c:300}]', '$[0]' with conditional wrapper) from dual", QStringLiteral("{\"a\":100}")},
        {"select json_query('{a:100}', '$.a') from dual", QVariant()},
        {"select count(*) from dual where json_exists('{a:{b:1}}', '$.a.b')", 1},
        {"select count(*) from dual where json_exists('{a:{b:1}}', '$.a.c')", 0},
        {"select json_array(json_object('percentage' value .50), json_array(1,2,3), 100, 'California', null null on null) from dual",
         QStringLiteral("[{\"percentage\":0.5},[1,2,3],100,\"California\",null]")},
        {"select json_array(1, null, 2) from dual", QStringLiteral("[1,2]")},
        {"select json_array('[1,2]' format json, '[1,2]') from dual", QStringLiteral("[[1,2],\"[1,2]\"]")},
        {"select json_object('name' value 'Ann', key 'boss' value null) from dual", QStringLiteral("{\"name\":\"Ann\",\"boss\":null}")},
        {"select json_object('name' value 'Ann', 'boss' value null absent on null) from dual", QStringLiteral("{\"name\":\"Ann\"}")},
        {"select json_serialize('{a:[1, 2]}') from dual", QStringLiteral("{\"a\":[1,2]}")},
        {"select json_serialize('{\"a\":1}' pretty) from dual", QStringLiteral("{\n  \"a\": 1\n}")},
        {"select count(*) from dual where '{\"a\":1}' is json", 1},
        {"select count(*) from dual where 'a:1' is not json", 1},
        {"select count(*) from dual where '[1]' is json (strict) with unique keys", 1},
    };
    for (const JsonCase &c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.sql)), c.expected) << c.sql;
}

// The aggregates over a small table, in the ORDER BY of JSON_ARRAYAGG; JSON_TABLE reads the rows of
// a document column beside the table's own columns, and a check constraint IS JSON refuses text.
TEST_F(EmulatorJsonTest, ADocumentNestedTooDeepIsNoJsonAndCrashesNothing)
{
    const QString deep = QString(200000, u'[') + QString(200000, u']');
    EXPECT_EQ(value("select case when :d is json then 'Y' else 'N' end from dual", {{"d", deep}}).toString(), "N");
    EXPECT_FALSE(value("select json_serialize(:d) from dual", {{"d", deep}}).isValid());
    EXPECT_EQ(value("select json_serialize(:d) from dual", {{"d", QStringLiteral("[[1]]")}}).toString(), "[[1]]");
}

TEST_F(EmulatorJsonTest, AggregatesJsonTableAndCheckConstraint)
{
    exec(QStringLiteral("create table orders (id number primary key, doc varchar2(400) constraint orders_json check (doc is json))"));
    exec(QStringLiteral("insert into orders values (1, '{\"customer\":\"Ann\",\"items\":[{\"sku\":\"A\",\"qty\":2},{\"sku\":\"B\",\"qty\":1}]}')"));
    exec(QStringLiteral("insert into orders values (2, '{\"customer\":\"Bob\",\"items\":[{\"sku\":\"C\",\"qty\":5}]}')"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into orders values (3, 'not json')")).code(), 2290);

    EXPECT_EQ(value(QStringLiteral("select json_arrayagg(id order by id desc) from orders")), QStringLiteral("[2,1]"));
    EXPECT_EQ(value(QStringLiteral("select json_objectagg(key json_value(doc, '$.customer') value id) from orders")),
              QStringLiteral("{\"Ann\":1,\"Bob\":2}"));
    EXPECT_EQ(value(QStringLiteral("select json_arrayagg(json_object('id' value id) order by id) from orders")),
              QStringLiteral("[{\"id\":1},{\"id\":2}]"));

    const QList<DriverRow> rows = query(QStringLiteral(
        "select o.id, jt.sku, jt.qty, jt.n from orders o, "
        "json_table(o.doc, '$.items[*]' columns (n for ordinality, sku varchar2(10) path '$.sku', qty number path '$.qty')) jt "
        "where jt.qty > 0 order by o.id, jt.n"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), (DriverRow{1, QStringLiteral("A"), 2, 1}));
    EXPECT_EQ(rows.at(1), (DriverRow{1, QStringLiteral("B"), 1, 2}));
    EXPECT_EQ(rows.at(2), (DriverRow{2, QStringLiteral("C"), 5, 1}));

    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("select sku from json_table('[{\"sku\":\"X\"}]', '$[*]' columns (sku path '$.sku'))"));
    std::vector<BindValue> none;
    cursor->execute(none);
    EXPECT_EQ(cursor->columns().value(0).name, QStringLiteral("SKU"));
}

// ON ERROR and ON EMPTY choose what a failure gives: NULL (the default), a DEFAULT, an empty array or
// object, or the error; ON EMPTY, when not written, follows ON ERROR.
TEST_F(EmulatorJsonTest, OnErrorAndOnEmptyChooseWhatAFailureGives)
{
    const JsonCase values[] = {
        {"select json_value('{a:1}', '$.b' default 'none' on empty) from dual", QStringLiteral("none")},
        {"select json_value('{a:\"x\"}', '$.a' returning number) from dual", QVariant()},
        {"select json_value('{a:\"x\"}', '$.a' returning number default -1 on error) from dual", -1},
        {"select json_value('{a:[1]}', '$.a' default 'list' on error) from dual", QStringLiteral("list")},
        {"select json_value('{a:1}', '$.b' null on empty error on error) from dual", QVariant()},
        {"select json_value('{a:1}', '$.a' error on error) from dual", 1},
        {"select json_query('{a:1}', '$.a' empty array on error) from dual", QStringLiteral("[]")},
        {"select json_query('{a:1}', '$.b' empty object on empty) from dual", QStringLiteral("{}")},
    };
    for (const JsonCase &c : values)
        EXPECT_EQ(value(QString::fromUtf8(c.sql)), c.expected) << c.sql;
    const struct
    {
        const char *sql;
        int code;
    } errors[] = {
        {"select json_value('{a:1}', '$.b' error on error) from dual", 40462},
        {"select json_value('{a:[1]}', '$.a' error on error) from dual", 40456},
        {"select json_value('[1,2]', '$[*]' error on error) from dual", 40470},
        {"select json_value('not json', '$.a' error on error) from dual", 40441},
        {"select json_value('{a:\"x\"}', '$.a' returning number error on error) from dual", 1722},
        {"select json_value('{a:1}', '$.b' error on empty) from dual", 40462},
        {"select json_query('{a:1}', '$.a' error on error) from dual", 40480},
    };
    for (const auto &c : errors)
        EXPECT_EQ(errorOf(QString::fromUtf8(c.sql)).code(), c.code) << c.sql;
}

// A NESTED PATH's rows join its parent's row, one row of nulls when it selects none, to any depth;
// sibling paths, which Oracle gives one after the other, are refused.
TEST_F(EmulatorJsonTest, NestedPathsJoinTheirParentsRows)
{
    exec(QStringLiteral("create table shipments (id number, doc varchar2(400))"));
    exec(QStringLiteral("insert into shipments values (1, '{\"to\":\"Ann\",\"boxes\":[{\"no\":1,\"items\":[\"pen\",\"ink\"]},{\"no\":2,\"items\":[]}]}')"));
    exec(QStringLiteral("insert into shipments values (2, '{\"to\":\"Bob\"}')"));
    EXPECT_EQ(joinedRows(QStringLiteral("select s.id, j.recipient, j.box, j.item from shipments s, json_table(s.doc, '$' columns ("
                                        "recipient path '$.to', nested path '$.boxes[*]' columns (box number path '$.no', "
                                        "nested '$.items[*]' columns (item path '$')))) j order by 1, 3, 4"),
                         u',', u'|'),
              QStringLiteral("1,Ann,1,ink|1,Ann,1,pen|1,Ann,2,|2,Bob,,"));
    EXPECT_EQ(errorOf(QStringLiteral("select * from json_table('{}', '$' columns (nested path '$.a[*]' columns (a path '$'), "
                                     "nested path '$.b[*]' columns (b path '$')))"))
                  .code(),
              3001);
}

// LISTAGG's overflow clause: past a VARCHAR2's 4000 bytes ORA-01489 by default, or the values that
// fit, each with its separator, then the indicator ('...' unless given) and the count left out.
TEST_F(EmulatorJsonTest, ListaggOnOverflow)
{
    exec(QStringLiteral("create table words (n number, w varchar2(1000))"));
    for (int n = 1; n <= 5; ++n)
        exec(QStringLiteral("insert into words values (%1, rpad('%1', 999, 'x'))").arg(n));
    EXPECT_EQ(errorOf(QStringLiteral("select listagg(w, ',') within group (order by n) from words")).code(), 1489);
    EXPECT_EQ(errorOf(QStringLiteral("select listagg(w, ',' on overflow error) within group (order by n) from words")).code(), 1489);
    const QString truncated = value(QStringLiteral("select listagg(w, ',' on overflow truncate) within group (order by n) from words")).toString();
    EXPECT_TRUE(truncated.endsWith(QStringLiteral(",...(2)"))) << truncated.right(20).toStdString();
    EXPECT_EQ(truncated.count(u','), 3);
    const QString marked = value(QStringLiteral("select listagg(w, ';' on overflow truncate '~' without count) within group (order by n desc) from words")).toString();
    EXPECT_TRUE(marked.startsWith(u'5'));
    EXPECT_TRUE(marked.endsWith(QStringLiteral(";~")));
    EXPECT_EQ(value(QStringLiteral("select listagg(n, '-' on overflow truncate) within group (order by n) from words")), QStringLiteral("1-2-3-4-5"));
}

} // namespace
