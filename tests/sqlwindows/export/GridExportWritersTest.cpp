#include "platform/data/DataError.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Decimal.h"
#include "platform/grid/export/GridTextExports.h"
#include "sqlwindows/export/ExportValueLiteral.h"
#include "sqlwindows/export/InListCondition.h"
#include "sqlwindows/export/TDBGridEhExportAsSQL.h"
#include "tests/sqlwindows/export/ExportModel.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

TEST(ExportValueLiteral, IsBuiltFromTheValueNotItsDisplayText)
{
    const SqlLiteralFormat fixed;
    const QDateTime zoned(QDate(2020, 2, 29), QTime(23, 59, 58, 7), Qt::OffsetFromUTC, -5 * 3600 - 1800);
    struct Case
    {
        QVariant value;
        FieldKind kind;
        QString literal;
    };
    const Case cases[] = {
        {QVariant(), FieldKind::String, QStringLiteral("Null")},
        {QString(), FieldKind::String, QStringLiteral("Null")},
        {QVariant(), FieldKind::Integer, QStringLiteral("Null")},
        {QStringLiteral("a\nb"), FieldKind::String, QStringLiteral("'a'||chr(10)||'b'")},
        {QStringLiteral("a\r\nb\rc"), FieldKind::WideMemo, QStringLiteral("'a'||chr(13)||chr(10)||'b'||chr(13)||'c'")},
        {QStringLiteral("O'Brien"), FieldKind::FixedChar, QStringLiteral("'O''Brien'")},
        {QStringLiteral("Ж&ü"), FieldKind::WideString, QStringLiteral("'Ж&ü'")},
        {1.5, FieldKind::Float, QStringLiteral("1.5")},
        {1234567.125, FieldKind::Float, QStringLiteral("1234567.125")},
        {QVariant::fromValue(*Decimal::parse(u"12345678901234567.25")), FieldKind::FMTBcd, QStringLiteral("12345678901234567.25")},
        {qint64(9007199254740993), FieldKind::LargeInt, QStringLiteral("9007199254740993")},
        {QDateTime(QDate(2010, 1, 5), QTime(0, 0)), FieldKind::DateTime, QStringLiteral("to_date('05-01-2010', 'dd-mm-yyyy')")},
        {QDateTime(QDate(2016, 3, 5), QTime(13, 4, 5)), FieldKind::DateTime,
         QStringLiteral("to_date('05-03-2016 13:04:05', 'dd-mm-yyyy hh24:mi:ss')")},
        {QDateTime(QDate(2016, 3, 5), QTime(13, 4, 5, 250)), FieldKind::DateTime,
         QStringLiteral("to_timestamp('05-03-2016 13:04:05.250', 'dd-mm-yyyy hh24:mi:ss.ff3')")},
        {QDateTime(QDate(2010, 1, 5), QTime(0, 0)), FieldKind::OraTimeStamp,
         QStringLiteral("to_timestamp('05-01-2010 00:00:00.000', 'dd-mm-yyyy hh24:mi:ss.ff3')")},
        {zoned, FieldKind::TimeStampOffset,
         QStringLiteral("to_timestamp_tz('29-02-2020 23:59:58.007 -05:30', 'dd-mm-yyyy hh24:mi:ss.ff3 tzh:tzm')")},
        {QDate(2001, 12, 31), FieldKind::Date, QStringLiteral("to_date('31-12-2001', 'dd-mm-yyyy')")},
        {QTime(7, 8, 9), FieldKind::Time, QStringLiteral("to_date('07:08:09', 'hh24:mi:ss')")},
        {QByteArray("\x01", 1), FieldKind::Blob, QString()},
        {QByteArray("\x0a\xff", 2), FieldKind::VarBytes, QStringLiteral("'0AFF'")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetValueFromFieldWj(c.value, c.kind, fixed).toStdString(), c.literal.toStdString());
}

TEST(ExportValueLiteral, TextTooLongForOneLiteralGoesAsClobPieces)
{
    const QString text = QString(2500, u'Ж') + u'\'';
    const QString literal = GetValueFromFieldWj(text, FieldKind::WideMemo, {});
    EXPECT_TRUE(literal.startsWith(QStringLiteral("to_clob('ЖЖ")));
    EXPECT_EQ(literal.count(QStringLiteral("to_clob(")), 3);
    EXPECT_TRUE(literal.endsWith(QStringLiteral("''')")));
    QString joined = literal;
    joined.remove(QStringLiteral("to_clob('")).remove(QStringLiteral("')||")).chop(2);
    EXPECT_EQ(joined, QString(2500, u'Ж') + QStringLiteral("''"));
}

TEST(InListCondition, SplitsLongListsAndMatchesNullKeysWithIsNull)
{
    EXPECT_EQ(InListCondition({QStringLiteral("ID")}, {{QStringLiteral("1")}, {QStringLiteral("2")}}),
              QStringLiteral("ID in (1, 2)"));
    EXPECT_EQ(InListCondition({QStringLiteral("A"), QStringLiteral("B")},
                              {{QStringLiteral("1"), QStringLiteral("'x'")}, {QStringLiteral("2"), QStringLiteral("Null")}}),
              QStringLiteral("((A, B) in ((1, 'x')) or (A = 2 and B is null))"));
    EXPECT_EQ(InListCondition({QStringLiteral("ID")}, {{QStringLiteral("Null")}}), QStringLiteral("ID is null"));

    QList<QStringList> many;
    for (int i = 1; i <= 2001; ++i)
        many.append({QString::number(i)});
    const QString condition = InListCondition({QStringLiteral("ID")}, many);
    EXPECT_EQ(condition.count(QStringLiteral("ID in (")), 3);
    EXPECT_TRUE(condition.startsWith(QStringLiteral("(ID in (1, 2,")));
    EXPECT_TRUE(condition.contains(QStringLiteral(", 1000) or ID in (1001, ")));
    EXPECT_TRUE(condition.endsWith(QStringLiteral(" or ID in (2001))")));
}

// T(K, V) with the rows (1, 'x') and (2, null).
class SqlExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.addField({QStringLiteral("K"), FieldKind::Integer});
        table.addField({QStringLiteral("V"), FieldKind::String, 10});
        table.open();
        table.appendRow({1, QStringLiteral("x")});
        table.appendRow({2, QVariant()});
    }

    QString exported(TwjExportType kind, const std::function<void(TDBGridEhExportAsSQL &)> &configure = {})
    {
        auto exporter = TDBGridEhExportAsSQL::create(kind, SqlExportPreferences{});
        exporter->TableName = QStringLiteral("T");
        exporter->KeyColumns = {QStringLiteral("k")};
        if (configure)
            configure(*exporter);
        DataSetExportRows rows(table, {exportColumnOf(table, 0), exportColumnOf(table, 1)}, {}, true);
        return exporter->ExportToText(rows);
    }

    MemTable table;
};

TEST_F(SqlExportTest, EveryStatementFormOfTwoRows)
{
    const QString insert1 = QStringLiteral("insert into T (K, V)\r\nvalues (1, 'x');\r\n\r\n");
    const QString insert2 = QStringLiteral("insert into T (K, V)\r\nvalues (2, Null);\r\n\r\n");
    const QString commit = QStringLiteral("Commit;\r\n");
    struct Case
    {
        TwjExportType kind;
        QString text;
    };
    const Case cases[] = {
        {etSQL_InsertWj, insert1 + insert2 + commit},
        {etSQL_InsertAllWj,
         QStringLiteral("insert all\r\ninto T (K, V)\r\nvalues (1, 'x')\r\ninto T (K, V)\r\nvalues (2, Null)\r\n"
                        "select * from dual;\r\n\r\n") + commit},
        {etSQL_InsertAsSelectWj,
         QStringLiteral("insert into T (K, V)\r\nselect 1 as K, 'x' as V from dual\r\nunion all\r\nselect 2, Null from dual;\r\n\r\n")
             + commit},
        {etSQL_InsertDeleteWj, QStringLiteral("delete from T\r\nwhere K in (1, 2);\r\n\r\n") + insert1 + insert2 + commit},
        {etSQL_UpdateWj,
         QStringLiteral("update T\r\nset\r\n  V = 'x'\r\nwhere\r\n  K = 1;\r\n\r\n"
                        "update T\r\nset\r\n  V = Null\r\nwhere\r\n  K = 2;\r\n\r\n") + commit},
        {etSQL_MergeWj,
         QStringLiteral("merge into T t using dual on (t.K = 1)\r\n  when not matched then\r\n    insert (K, V)\r\n"
                        "    values (1, 'x')\r\n  when matched then\r\n    update set\r\n      V = 'x';\r\n\r\n"
                        "merge into T t using dual on (t.K = 2)\r\n  when not matched then\r\n    insert (K, V)\r\n"
                        "    values (2, Null)\r\n  when matched then\r\n    update set\r\n      V = Null;\r\n\r\n") + commit},
        {etSQL_MergeInsertWj,
         QStringLiteral("merge into T t using dual on (t.K = 1)\r\n  when not matched then\r\n    insert (K, V)\r\n"
                        "    values (1, 'x');\r\n\r\n"
                        "merge into T t using dual on (t.K = 2)\r\n  when not matched then\r\n    insert (K, V)\r\n"
                        "    values (2, Null);\r\n\r\n") + commit},
    };
    for (const Case &c : cases)
        EXPECT_EQ(exported(c.kind), c.text) << "kind " << int(c.kind);
}

TEST_F(SqlExportTest, HintsDefineOffSlashTerminatorAndNullKeys)
{
    table.appendRow({QVariant(), QStringLiteral("z")});
    const QString text = exported(etSQL_UpdateWj, [](TDBGridEhExportAsSQL &exporter) { exporter.HintsStr = QStringLiteral("/*+ parallel */ "); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("update /*+ parallel */\r\n  T\r\nset\r\n  V = 'x'\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("where\r\n  K is null;")));

    SqlExportPreferences slash;
    slash.terminator = QStringLiteral("\r\n/");
    slash.commitAtEnd = false;
    auto exporter = TDBGridEhExportAsSQL::create(etSQL_InsertDeleteWj, slash);
    exporter->TableName = QStringLiteral("T");
    exporter->KeyColumns = {QStringLiteral("\"K\"")};
    exporter->SetDefineOff = true;
    DataSetExportRows rows(table, {exportColumnOf(table, 0), exportColumnOf(table, 1)}, {}, true);
    const QString script = exporter->ExportToText(rows);
    EXPECT_TRUE(script.startsWith(QStringLiteral("set define off\r\n\r\ndelete from T\r\nwhere (K in (1, 2) or K is null)\r\n/\r\n\r\n"
                                                 "insert into T (K, V)\r\nvalues (1, 'x')\r\n/\r\n\r\n")));
    EXPECT_FALSE(script.contains(QStringLiteral("Commit")));
}

TEST_F(SqlExportTest, CommitsFollowEveryNthRowButNeverSplitOneStatement)
{
    for (int k = 3; k <= 5; ++k)
        table.appendRow({k, QStringLiteral("v")});
    const auto withInterval = [](TDBGridEhExportAsSQL &exporter) { exporter.CommitEveryRows = 2; };
    const QString inserts = exported(etSQL_InsertWj, withInterval);
    const QStringList parts = inserts.split(QStringLiteral("\r\ncommit;\r\n\r\n"));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts.at(0).count(QStringLiteral("insert into")), 2);
    EXPECT_EQ(parts.at(1).count(QStringLiteral("insert into")), 2);
    EXPECT_TRUE(parts.at(2).endsWith(QStringLiteral("values (5, 'v');\r\n\r\nCommit;\r\n")));
    for (const TwjExportType single : {etSQL_InsertAllWj, etSQL_InsertAsSelectWj})
        EXPECT_FALSE(exported(single, withInterval).contains(QStringLiteral("commit;"))) << int(single);
}

TEST_F(SqlExportTest, KeyedKindsWithoutAKeyColumnWriteNothing)
{
    for (const TwjExportType kind : {etSQL_InsertDeleteWj, etSQL_UpdateWj, etSQL_MergeWj, etSQL_MergeInsertWj})
        EXPECT_THROW(exported(kind, [](TDBGridEhExportAsSQL &exporter) { exporter.KeyColumns = {QStringLiteral("NOPE")}; }),
                     DataError);
}

TEST(SqlExportColumns, RowidBinaryAndStandInColumnsNeverAppear)
{
    ExportModel model;
    auto rows = model.rows({0});
    rows->mutableColumns()[6].placeholder = false;
    auto exporter = TDBGridEhExportAsSQL::create(etSQL_InsertWj, SqlExportPreferences{});
    exporter->TableName = QStringLiteral("EMP");
    EXPECT_EQ(exporter->ExportToText(*rows),
              QStringLiteral("insert into EMP (ID, NAME, AMOUNT, RATE, HIRED, MOMENT, NOTE)\r\nvalues (1, 'O''Brien; \"Bob\"', "
                             "12345678901234567.25, 1.5, to_date('05-01-2010', 'dd-mm-yyyy'), "
                             "to_timestamp('05-01-2010 10:20:30.123', 'dd-mm-yyyy hh24:mi:ss.ff3'), 'short');\r\n\r\nCommit;\r\n"));
    rows = model.rows({0});
    rows->mutableColumns()[6].placeholder = true;
    EXPECT_FALSE(exporter->ExportToText(*rows).contains(QStringLiteral("NOTE")));
}

TEST(DelimitedExports, QuoteWhatWouldBreakTheRowAndLeaveNullsEmpty)
{
    ExportModel model;
    TDBGridEhExportAsCSV csv;
    auto rows = model.rows({}, {0, 1, 2});
    EXPECT_EQ(csv.ExportToText(*rows),
              QStringLiteral("ID;NAME;AMOUNT\r\n1;\"O'Brien; \"\"Bob\"\"\";12345678901234567.25\r\n2;\"a\r\nb\nc\";-0.5\r\n3;;\r\n"));
    csv.separator = u',';
    csv.quote = u'\'';
    csv.columnTitles = false;
    rows = model.rows({0}, {0, 1});
    EXPECT_EQ(csv.ExportToText(*rows), QStringLiteral("1,'O''Brien; \"Bob\"'\r\n"));

    TDBGridEhExportAsText text;
    rows = model.rows({}, {0, 1});
    EXPECT_EQ(text.ExportToText(*rows), QStringLiteral("ID\tNAME\r\n1\t\"O'Brien; \"\"Bob\"\"\"\r\n2\t\"a\r\nb\nc\"\r\n3\t\r\n"));
}

TEST(DelimitedExports, UnicodeFilesAreUtf16WithAByteOrderMark)
{
    ExportModel model;
    TDBGridEhExportAsText text;
    text.bUnicode = true;
    auto rows = model.rows({1}, {0, 6});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    text.ExportToStream(buffer, *rows);
    const QByteArray bytes = buffer.data();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString decoded = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(decoded, QStringLiteral("ID\tNOTE\r\n2\t") + QString(2500, u'\u0416') + QStringLiteral("\r\n"));
}

TEST(DelimitedExports, Utf8KeepsEveryCharacterInItsPlace)
{
    // ASCII, Cyrillic, a pair beyond the BMP, and a broken half pair that must not swallow what follows.
    MemTable table;
    table.addField({QStringLiteral("A"), FieldKind::WideString, 20});
    table.addField({QStringLiteral("B"), FieldKind::WideString, 20});
    table.open();
    table.appendRow({QStringLiteral("x Жук \U0001F600"), QStringLiteral("y")});
    table.appendRow({QString(QStringLiteral("a") + QChar(0xD800)), QStringLiteral("b")});
    DataSetExportRows rows(table, {exportColumnOf(table, 0), exportColumnOf(table, 1)}, {}, true);
    TDBGridEhExportAsCSV csv;
    csv.columnTitles = false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    csv.ExportToStream(buffer, rows);
    EXPECT_EQ(buffer.data(), QByteArray("x \xD0\x96\xD1\x83\xD0\xBA \xF0\x9F\x98\x80;y\r\na\xEF\xBF\xBD;b\r\n"));
}

// A RAW (V$SESSION.SQL_ADDRESS) is bytes, not text: the grid and the exports show its hexadecimal form.
TEST(DelimitedExports, RawValuesShowAsHexInTheGridAndTheExport)
{
    MemTable table;
    table.addField({QStringLiteral("SQL_ADDRESS"), FieldKind::VarBytes, 8});
    table.open();
    table.appendRow({QByteArray("\x00\x00\x7f\xe8\xc4\x10\x20\xb0", 8)});
    table.appendRow({QVariant()});
    DataSetModel model;
    model.setDataSet(&table);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("00007FE8C41020B0"));
    DataSetExportRows rows(table, {exportColumnOf(table, 0)}, {}, true);
    TDBGridEhExportAsCSV csv;
    EXPECT_EQ(csv.ExportToText(rows), QStringLiteral("SQL_ADDRESS\r\n00007FE8C41020B0\r\n\r\n"));
}

} // namespace
