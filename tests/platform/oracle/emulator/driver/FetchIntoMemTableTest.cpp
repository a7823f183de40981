#include "tests/platform/oracle/emulator/EmulatorSessionFixture.h"

#include "platform/data/Decimal.h"
#include "platform/data/FieldValue.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/query/OracleQuery.h"

#include <ctime>

namespace {

// Values as the storage text of their field: exact digits, dates to the millisecond.
QStringList rowTexts(const DataSet &dataSet, int row)
{
    QStringList texts;
    for (int field = 0; field < dataSet.fieldCount(); ++field) {
        const QVariant value = dataSet.valueAt(row, field);
        texts.append(value.isNull() ? QStringLiteral("<null>") : storageText(dataSet.field(field).kind(), value));
    }
    return texts;
}

// Local time where summer time begins and ends, for the dates around those changes.
class ZoneScope
{
public:
    explicit ZoneScope(const char *zone)
        : m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_saved.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
    }

private:
    QByteArray m_saved;
};

class FetchIntoMemTableTest : public EmulatorSessionFixture
{
protected:
    void SetUp() override
    {
        EmulatorSessionFixture::SetUp();
        exec(QStringLiteral("create table val (id number(9), n number, n19 number(19), neg number(5,-2), f float, "
                            "d date, s varchar2(30), c char(3), t clob, r raw(4))"));
        insert({1, decimal(u"0.1"), decimal(u"1234567890123456789"), 12300, 0.25,
                date(QDate(1969, 7, 20), QTime(20, 17, 40)), QStringLiteral("Grüße ✓"), QStringLiteral("ab"),
                QStringLiteral("long text"), QByteArray("\x01\x02", 2)});
        insert({2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant()});
        insert({3, decimal(u"-12.5"), decimal(u"-9223372036854775808"), -100, -1e100,
                date(QDate(2024, 10, 27), QTime(2, 30)), QStringLiteral("plain"), QStringLiteral("xyz"),
                QStringLiteral("Ωmega"), QByteArray("\xff", 1)});
        insert({4, 1e20, decimal(u"9999999999999999999"), 0, 3, date(QDate(2024, 3, 31), QTime(3, 0)),
                QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QVariant()});
        insert({5, 12345678.875, 0, 99900, 1.0 / 3, date(QDate(1899, 12, 31), QTime(23, 59, 59)),
                QStringLiteral("ä"), QStringLiteral("ö"), QStringLiteral("ü"), QVariant()});
        exec(QStringLiteral("commit"));
    }

    static QVariant decimal(const char16_t *text) { return QVariant::fromValue(*Decimal::parse(text)); }
    static QVariant date(QDate day, QTime time) { return QDateTime(day, time); }

    void insert(const QVariantList &values)
    {
        QVariantMap binds;
        QStringList names;
        for (qsizetype i = 0; i < values.size(); ++i) {
            names.append(QStringLiteral(":v%1").arg(i));
            binds.insert(QStringLiteral("v%1").arg(i), values[i]);
        }
        exec(QStringLiteral("insert into val values (%1)").arg(names.join(u", ")), binds);
    }

    void openWithQueryFields(MemTable &table) const
    {
        for (const FieldDef &def : query.fieldDefs())
            table.addField(def);
        table.open();
    }

    OracleQuery query{&session};
};

} // namespace

// The typed path from the database into a memory table reads every value exactly as the query's
// own rows read it: numbers to the last digit, dates to the second across summer-time changes and
// before 1970, text beyond Latin-1, LOBs with their content.
TEST_F(FetchIntoMemTableTest, ReadsEveryValueAsTheQueryRowsDo)
{
    const ZoneScope berlin("Europe/Berlin");
    query.setSql(QStringLiteral("select * from val order by id"));
    query.setFetchAll(true);
    query.open();
    QList<QStringList> expected;
    for (int row = 0; row < query.recordCount(); ++row)
        expected.append(rowTexts(query, row));
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(expected[0].mid(1, 5), (QStringList{"0.1", "1234567890123456789", "12300", "0.25", "1969-07-20 20:17:40"}))
        << "the reference rows are themselves right";
    EXPECT_EQ(expected[2].mid(1, 3), (QStringList{"-12.5", "-9223372036854775808", "-100"}));
    EXPECT_EQ(expected[2][5], "2024-10-27 02:30:00");
    EXPECT_EQ(expected[4].mid(1, 4), (QStringList{"12345678.875", "0", "99900", "0.3333333333333333"}));

    for (const int fetchRows : {1, 2, 1000}) {
        query.close();
        query.setFetchAll(false);
        query.setFetchRows(fetchRows);
        query.open();
        query.next(); // the rows before the current one are not handed over
        MemTable table;
        openWithQueryFields(table);
        {
            MemTableLoader loader(table);
            EXPECT_EQ(query.fetchAllInto(loader), 4);
        }
        EXPECT_TRUE(query.isEmpty());
        EXPECT_FALSE(query.canFetchMore());
        ASSERT_EQ(table.recordCount(), 4) << "fetch rows " << fetchRows;
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(rowTexts(table, row), expected[row + 1]) << "row " << row + 2 << ", fetch rows " << fetchRows;
    }
}

// Rows handed on a page at a time come after the ones the query holds, which stay; the query keeps
// none of them, and a short page ends the cursor.
TEST_F(FetchIntoMemTableTest, FetchIntoHandsOnTheRowsAfterTheHeldOnes)
{
    query.setSql(QStringLiteral("select id, s from val order by id"));
    query.setFetchRows(2);
    query.open();
    MemTable table;
    openWithQueryFields(table);
    {
        MemTableLoader loader(table);
        EXPECT_EQ(query.fetchInto(2, loader), 2);
        EXPECT_TRUE(query.canFetchMore());
        EXPECT_EQ(query.fetchInto(2, loader), 1);
        EXPECT_EQ(query.fetchInto(2, loader), 0);
    }
    EXPECT_FALSE(query.canFetchMore());
    EXPECT_EQ(query.rowsProcessed(), 5);
    ASSERT_EQ(query.recordCount(), 2);
    EXPECT_EQ(query.valueAt(1, 0).toInt(), 2);
    ASSERT_EQ(table.recordCount(), 3);
    EXPECT_EQ(rowTexts(table, 0), (QStringList{"3", "plain"}));
    EXPECT_EQ(rowTexts(table, 2), (QStringList{"5", QStringLiteral("ä")}));
}

// Asked for text, every scalar arrives as the typed query would display it, RAW as hex (also when
// asked for alone), fixed chars without their padding, NULL stays NULL and a CLOB stays a CLOB: on
// the paged path and the direct path into a memory table alike.
TEST_F(FetchIntoMemTableTest, DeliversValuesAsTextWhenAsked)
{
    query.setSql(QStringLiteral("select id, n, f, d, s, c, t, r from val where id in (1, 2) order by id"));
    query.setFetchAll(true);
    query.open();
    QStringList shown;
    for (int field = 0; field < 4; ++field)
        shown.append(displayText(query.field(field).kind(), query.valueAt(0, field)));
    EXPECT_EQ(query.valueAt(0, 5).toString(), "ab ") << "a CHAR(3) arrives padded unless asked otherwise";

    struct Case
    {
        FieldTextForm form;
        QStringList row;
        FieldKind numberKind;
    };
    const QList<Case> cases{
        {{true, true}, shown + QStringList{"Grüße ✓", "ab", "long text", "0102"}, FieldKind::String},
        {{true, false}, shown + QStringList{"Grüße ✓", "ab ", "long text", "0102"}, FieldKind::String},
        {{false, true}, {"1", "0.1", "0.25", "1969-07-20 20:17:40", "Grüße ✓", "ab", "long text", "0102"},
         FieldKind::FMTBcd},
        {{false, false, true}, {"1", "0.1", "0.25", "1969-07-20 20:17:40", "Grüße ✓", "ab ", "long text", "0102"},
         FieldKind::FMTBcd},
    };
    for (const Case &c : cases) {
        const std::string label = QStringLiteral("as string %1, trim %2, raw as hex %3")
                                      .arg(c.form.fieldsAsString)
                                      .arg(c.form.trimFixedChar)
                                      .arg(c.form.rawAsHex)
                                      .toStdString();
        query.close();
        query.setFieldTextForm(c.form);
        query.setFetchAll(true);
        query.open();
        EXPECT_EQ(query.field(1).kind(), c.numberKind) << label;
        EXPECT_EQ(query.field(5).kind(), FieldKind::FixedChar) << label;
        EXPECT_EQ(query.field(6).kind(), FieldKind::OraClob) << label;
        // Bytes or text, a RAW's storage text is its hex.
        EXPECT_EQ(query.field(7).kind(), c.form.fieldsAsString || c.form.rawAsHex ? FieldKind::String : FieldKind::VarBytes) << label;
        EXPECT_EQ(rowTexts(query, 0), c.row) << label;
        EXPECT_EQ(rowTexts(query, 1).mid(1), QStringList(7, QStringLiteral("<null>"))) << label;

        // The row read with the page is handed on as it is, the next one straight from the cursor.
        query.close();
        query.setSql(QStringLiteral("select id, n, f, d, s, c, t, r from val where id in (1, 2) order by id desc"));
        query.setFetchAll(false);
        query.setFetchRows(1);
        query.open();
        MemTable table;
        openWithQueryFields(table);
        {
            MemTableLoader loader(table);
            EXPECT_EQ(query.fetchAllInto(loader), 2) << label;
        }
        ASSERT_EQ(table.recordCount(), 2) << label;
        EXPECT_EQ(rowTexts(table, 0).mid(1), QStringList(7, QStringLiteral("<null>"))) << label;
        EXPECT_EQ(rowTexts(table, 1), c.row) << label;
        query.setSql(QStringLiteral("select id, n, f, d, s, c, t, r from val where id in (1, 2) order by id"));
    }
}
