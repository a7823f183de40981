/*
 * Checks the DBF reader and writer from several sides: files from the writer are read back and
 * compared with shapelib, files built byte by byte bring code pages, memo layouts, deletions and
 * damage, and edits are looked up again on disk. A test makes its file in a temporary directory,
 * opens a DbfTable on it, then reads values or edits through the table or a MemTable fed by its
 * driver. Rows in valueAt count from zero over the live records, setRecNo counts from one, and the
 * record number is an extra field after the file's own columns.
 */
#include "DbfFixture.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/MemTable.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/DbfWriter.h"

#include <QDate>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <shapefil.h>

namespace {

// The page for files that name none. It has no Cyrillic letters, so a test that reads Russian text
// with it shows that the file's own naming was followed.
const QString Legacy = QStringLiteral("windows-1252");

// GoogleTest makes a new fixture object for each test, so each starts with an empty directory that
// is removed with the object.
class DbfTableTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // PEOPLE: ID N(6), NAME C(10), AMOUNT N(8,2), BORN D, ACTIVE L, NOTE M; five records.
    QString writePeople()
    {
        const QString fileName = path(QStringLiteral("people.dbf"));
        DbfWriter writer(fileName, {{QStringLiteral("ID"), 'N', 6, 0},
                                    {QStringLiteral("NAME"), 'C', 10, 0},
                                    {QStringLiteral("AMOUNT"), 'N', 8, 2},
                                    {QStringLiteral("BORN"), 'D', 8, 0},
                                    {QStringLiteral("ACTIVE"), 'L', 1, 0},
                                    {QStringLiteral("NOTE"), 'M', 10, 0}});
        const QStringList names{QStringLiteral("Dora"), QStringLiteral("Anna"), QStringLiteral("Émile"),
                                QStringLiteral("Carl"), QStringLiteral("Bert")};
        // Row i gets ID i + 1 and AMOUNT i * 100 - 150 followed by .25, so Dora has -150.25 and
        // Bert 250.25. Émile has no birth date and Anna no note, which gives the tests one null in
        // each of those fields. The notes hold a line break to show that memo text keeps it.
        for (int i = 0; i < names.size(); ++i)
            writer.appendRecord({i + 1, names.at(i), QStringLiteral("%1.25").arg(i * 100 - 150),
                                 i == 2 ? QVariant() : QVariant(QDate(1990 + i, i + 1, 10 + i)), i % 2 == 0,
                                 i == 1 ? QVariant() : QVariant(QStringLiteral("note %1\nline two").arg(i))});
        writer.finish();
        return fileName;
    }

    QTemporaryDir m_dir;
};

// The file as an independent reader sees it: one text per live record and field.
QList<QStringList> shapelibRows(const QString &fileName)
{
    QList<QStringList> rows;
    DBFHandle dbf = DBFOpen(QFile::encodeName(fileName).constData(), "rb");
    // A file that does not open gives no rows, so the comparisons of row counts in the tests fail
    // instead of passing unseen.
    if (!dbf)
        return rows;
    for (int record = 0; record < DBFGetRecordCount(dbf); ++record) {
        // Skipping deleted records keeps the list in step with DbfTable, whose rows are the live
        // records too.
        if (DBFIsRecordDeleted(dbf, record))
            continue;
        QStringList row;
        // Numbers are padded on the left and text on the right, so cells are trimmed. The text is
        // copied into a QString at once because shapelib may reuse its buffer at the next read.
        for (int field = 0; field < DBFGetFieldCount(dbf); ++field)
            row << (DBFIsAttributeNULL(dbf, record, field) ? QString()
                                                           : QString::fromUtf8(DBFReadStringAttribute(dbf, record, field)).trimmed());
        rows << row;
    }
    DBFClose(dbf);
    return rows;
}

// Fetching everything at open means that errors in reading any row come out of this call, which
// the tests on damaged files count on.
std::unique_ptr<MemTable> openedMemTable(DbfTable &table)
{
    auto memTable = std::make_unique<MemTable>();
    memTable->setDataDriver(DbfTableDriver(table));
    memTable->setFetchAllOnOpen(true);
    memTable->open();
    return memTable;
}

TEST_F(DbfTableTest, ReadsEveryTypeAsAnIndependentReaderDoes)
{
    const QString fileName = writePeople();
    DbfTable table(fileName, Legacy);
    table.open();
    const QList<QStringList> expected = shapelibRows(fileName);
    ASSERT_EQ(table.recordCount(), expected.size());
    ASSERT_EQ(table.fieldCount(), 7) << "six fields and the record number";
    EXPECT_EQ(table.field(0).kind(), FieldKind::LargeInt);
    EXPECT_EQ(table.field(2).kind(), FieldKind::FMTBcd);
    EXPECT_EQ(table.field(5).kind(), FieldKind::Memo);
    for (int row = 0; row < table.recordCount(); ++row) {
        // Field 5 is left out of the comparison, since the table itself holds a memo's block
        // reference and not its text. The notes are checked by themselves after the loop.
        const QStringList &cells = expected.at(row);
        EXPECT_EQ(table.valueAt(row, 0).toLongLong(), cells.at(0).toLongLong());
        EXPECT_EQ(table.valueAt(row, 1).toString(), cells.at(1));
        // Both sides go through Decimal, so a difference in the way the same number is written
        // does not count.
        EXPECT_EQ(table.valueAt(row, 2).value<Decimal>().toString(), Decimal::parse(cells.at(2))->toString());
        EXPECT_EQ(table.valueAt(row, 3).toDate().toString(QStringLiteral("yyyyMMdd")), cells.at(3));
        // An invalid date also gives an empty text, so the line before cannot tell a null from a
        // bad date. This one does.
        EXPECT_EQ(table.valueAt(row, 3).isNull(), cells.at(3).isEmpty());
        EXPECT_EQ(table.valueAt(row, 4).toBool(), cells.at(4) == QStringLiteral("T"));
        // Record numbers count from zero and equal the row here, as no record is deleted.
        EXPECT_EQ(table.valueAt(row, 6).toLongLong(), row);
    }
    EXPECT_EQ(table.valueAt(2, 1).toString(), QStringLiteral("Émile")) << "UTF-8 by the .cpg file";
    EXPECT_EQ(table.valueAt(3, 5).toString(), QStringLiteral("note 3\nline two"));
    EXPECT_TRUE(table.valueAt(1, 5).isNull());
    EXPECT_EQ(table.dbfField(QStringLiteral("amount"))->decimals, 2);
}

TEST_F(DbfTableTest, NumbersOfEveryWidthKeepTheirValues)
{
    // The widths the grid export writes (N(20), N(31,10)) beside the narrow ones of older files.
    const struct
    {
        DbfField field;
        FieldKind kind;
        QString written;
    } cases[] = {
        {{QStringLiteral("SMALL"), 'N', 6, 0}, FieldKind::LargeInt, QStringLiteral("-42")},
        {{QStringLiteral("WIDEST"), 'N', 18, 0}, FieldKind::LargeInt, QStringLiteral("123456789012345678")},
        {{QStringLiteral("WIDE"), 'N', 20, 0}, FieldKind::FMTBcd, QStringLiteral("10")},
        {{QStringLiteral("HUGE"), 'N', 20, 0}, FieldKind::FMTBcd, QStringLiteral("12345678901234567890")},
        {{QStringLiteral("SCALED"), 'N', 31, 10}, FieldKind::FMTBcd, QStringLiteral("1234.5")},
    };
    QList<DbfField> fields;
    QVariantList values;
    for (const auto &c : cases) {
        fields << c.field;
        values << c.written;
    }
    const QString fileName = path(QStringLiteral("numbers.dbf"));
    DbfWriter writer(fileName, fields);
    writer.appendRecord(values);
    writer.finish();
    DbfTable table(fileName, Legacy);
    table.open();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(table.field(i).kind(), cases[i].kind) << cases[i].field.name.toStdString();
        const QVariant value = table.valueAt(0, i);
        // A LargeInt is read as an integer so that its digits are not passed through Decimal on
        // the way out. Both kinds are then compared as text with the value that was written.
        const QString read = cases[i].kind == FieldKind::LargeInt ? QString::number(value.toLongLong()) : value.value<Decimal>().toString();
        EXPECT_EQ(read, Decimal::parse(cases[i].written)->toString()) << cases[i].field.name.toStdString();
    }
}

// Whatever form a number comes in, an N field holds it with the field's declared decimals, right-aligned.
TEST_F(DbfTableTest, NumbersCarryTheirFieldsDecimalsRightAligned)
{
    const QVariantList written = {QStringLiteral("12.5"), qlonglong(12), 12.5, QStringLiteral("-0.125"), QStringLiteral("7")};
    // The five inputs are text, an integer and a double. With two decimals the integer 12 becomes
    // 12.00, and -0.125 is rounded away from zero to -0.13.
    const QByteArray stored[] = {"     12.50", "     12.00", "     12.50", "     -0.13", "      7.00"};
    const QString fileName = path(QStringLiteral("amounts.dbf"));
    {
        DbfWriter writer(fileName, {{QStringLiteral("AMOUNT"), 'N', 10, 2}});
        for (const QVariant &value : written)
            writer.appendRecord({value});
        writer.finish();
    }
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Both sizes are little-endian 16-bit numbers. The casts to quint8 keep a byte of 0x80 or more
    // from turning negative before the two are joined.
    const int headerSize = quint8(bytes.at(8)) | quint8(bytes.at(9)) << 8;
    const int recordSize = quint8(bytes.at(10)) | quint8(bytes.at(11)) << 8;
    ASSERT_EQ(recordSize, 11);
    DbfTable table(fileName, Legacy);
    table.open();
    for (int record = 0; record < int(std::size(stored)); ++record) {
        // The added 1 steps over the deletion mark. With records of 11 bytes, record 2 has its
        // field 23 bytes after the header.
        EXPECT_EQ(bytes.mid(headerSize + record * recordSize + 1, 10), stored[record]) << record;
        EXPECT_EQ(table.valueAt(record, 0).value<Decimal>().toString(), Decimal::parse(QString::fromLatin1(stored[record]).trimmed())->toString());
    }
}

TEST_F(DbfTableTest, TextFollowsTheHeaderByteThenTheCpgFileThenTheLegacyPage)
{
    // The first fields describe the file and the flag the caller sets; text, oem and named are
    // what must come back. named tells whether the file itself settled the code page, by its
    // header byte or its .cpg file.
    struct Case
    {
        const char *what;
        quint8 codePageByte;
        QByteArray cpg;
        bool oemFlag;
        QByteArray bytes;
        QString text;
        bool oem;
        bool named;
    };
    const QString privet = QStringLiteral("Привет");
    // The flag matters only in the last two cases, where nothing in the file names a page: 0xE9 is
    // é in the legacy page, and 0x82 is é in the DOS page that goes with it. With a page named by
    // the file, isOem reports that page's kind even against the flag.
    const QList<Case> cases = {
        {"DOS byte", 0x65, {}, false, "\x8F\xE0\xA8\xA2\xA5\xE2", privet, true, true},
        {"DOS byte beats the flag", 0x65, {}, true, "\x8F\xE0\xA8\xA2\xA5\xE2", privet, true, true},
        {"Windows byte beats the flag", 0xC9, {}, true, "\xCF\xF0\xE8\xE2\xE5\xF2", privet, false, true},
        {"Windows byte beats the .cpg", 0xC9, "UTF-8", false, "\xCF\xF0\xE8\xE2\xE5\xF2", privet, false, true},
        {".cpg UTF-8", 0, "UTF-8\r\n", false, privet.toUtf8(), privet, false, true},
        {".cpg code page", 0, "1251", false, "\xCF\xF0\xE8\xE2\xE5\xF2", privet, false, true},
        {"legacy page", 0, {}, false, "caf\xE9", QStringLiteral("café"), false, false},
        {"legacy page's DOS page", 0, {}, true, "caf\x82", QStringLiteral("café"), true, false},
    };
    for (const Case &c : cases) {
        // A directory of its own for each case, because a .cpg file left by an earlier one would
        // decide the page of the next.
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("t.dbf"));
        DbfBytes dbf;
        dbf.codePageByte = c.codePageByte;
        dbf.columns = {{"TEXT", 'C', 20}};
        dbf.records = {QByteArray(' ' + c.bytes.leftJustified(20, ' '))};
        writeFile(fileName, dbf.bytes());
        if (!c.cpg.isEmpty())
            writeFile(dir.filePath(QStringLiteral("t.cpg")), c.cpg);
        DbfTable table(fileName, Legacy);
        // The flag is set before opening and again afterwards, so neither order may override a
        // page the file names.
        table.setOem(c.oemFlag);
        table.open();
        table.setOem(c.oemFlag);
        EXPECT_EQ(table.valueAt(0, 0).toString(), c.text) << c.what;
        EXPECT_EQ(table.isOem(), c.oem) << c.what;
        EXPECT_EQ(table.fileNamesCodePage(), c.named) << c.what;
    }
}

// The same byte 0x82 reads as U+201A in windows-1252 and as é in its DOS page. Setting the flag
// must change the text of a table that is already open, and a later post must encode in the page
// then in force.
TEST_F(DbfTableTest, TheLegacyPageAndItsDosPageSwitchWhileOpen)
{
    const QString fileName = path(QStringLiteral("t.dbf"));
    DbfBytes dbf;
    dbf.columns = {{"TEXT", 'C', 8}};
    dbf.records = {" caf\x82    "};
    writeFile(fileName, dbf.bytes());
    DbfTable table(fileName, Legacy);
    table.open();
    EXPECT_EQ(table.valueAt(0, 0).toString(), QStringLiteral("caf\u201A"));
    table.setOem(true);
    EXPECT_EQ(table.valueAt(0, 0).toString(), QStringLiteral("café"));
    table.setRecNo(1);
    table.edit();
    table.field(0).setValue(QStringLiteral("thé"));
    table.post();
    // The fixture's bytes give the offset of the field. The new text is a byte shorter, so the
    // blank after it shows that the rest of the old value is overwritten. The table is still open
    // here, so post itself must have put the bytes in the file.
    EXPECT_EQ(readFile(fileName).mid(dbf.bytes().indexOf("caf"), 4), QByteArray("th\x82 ")) << "written in the page read";
}

TEST_F(DbfTableTest, MemoLayoutsOfDBaseIVAndFoxProReadAndTakeNewMemos)
{
    struct Case
    {
        const char *what;
        quint8 version;
        QString memoName;
        QByteArray memo;
        QByteArray reference;
        QString text;
    };
    // The dBASE IV memo file is little-endian: the next free block, 2, at offset 0 and the block
    // size, 512, at offset 20. Block 1 therefore starts at byte 512, right after the header.
    QByteArray dbase4(512, '\0');
    qToLittleEndian<quint32>(2, dbase4.data());
    qToLittleEndian<quint16>(512, dbase4.data() + 20);
    // The size is given because the literal ends in a zero byte, which would otherwise be dropped.
    QByteArray block4 = QByteArray("\xFF\xFF\x08\x00", 4) + QByteArray(4, '\0') + "dBASE IV memo";
    // The stored length counts the 8 bytes in front of the text as well: 8 + 13 = 21.
    qToLittleEndian<quint32>(quint32(8 + 13), block4.data() + 4);
    dbase4 += block4.leftJustified(512, '\0');
    // The FoxPro file is big-endian, with the block size at offset 6. Blocks of 64 bytes put the
    // first memo in block 8, as 8 * 64 = 512, and the next free one is 9.
    QByteArray fox(512, '\0');
    qToBigEndian<quint32>(9, fox.data());
    qToBigEndian<quint16>(64, fox.data() + 6);
    QByteArray blockFox(8, '\0');
    qToBigEndian<quint32>(1, blockFox.data());
    // Unlike in dBASE IV, the length covers the text alone, 11 bytes here.
    qToBigEndian<quint32>(11, blockFox.data() + 4);
    fox += QByteArray(blockFox + "FoxPro memo").leftJustified(64, '\0');
    const QList<Case> cases = {
        {"dBASE IV", 0x8B, QStringLiteral("t.dbt"), dbase4, "         1", QStringLiteral("dBASE IV memo")},
        {"FoxPro", 0xF5, QStringLiteral("t.FPT"), fox, "         8", QStringLiteral("FoxPro memo")},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("t.dbf"));
        DbfBytes dbf;
        dbf.version = c.version;
        dbf.columns = {{"ID", 'N', 3}, {"NOTE", 'M', 10}};
        dbf.records = {QByteArray("   1" + c.reference), QByteArray("   2          ")};
        writeFile(fileName, dbf.bytes());
        writeFile(dir.filePath(c.memoName), c.memo);
        {
            // The inner block closes this table before the file is opened again, since a second
            // open is refused while the first lasts.
            DbfTable table(fileName, Legacy);
            table.open();
            EXPECT_EQ(table.valueAt(0, 1).toString(), c.text) << c.what;
            // A reference of ten blanks means no memo, so the value is null.
            EXPECT_TRUE(table.valueAt(1, 1).isNull()) << c.what;
            table.setRecNo(2);
            table.edit();
            table.field(1).setValue(QStringLiteral("a new memo"));
            table.post();
        }
        DbfTable reread(fileName, Legacy);
        reread.open();
        EXPECT_EQ(reread.valueAt(1, 1).toString(), QStringLiteral("a new memo")) << c.what;
        EXPECT_EQ(reread.valueAt(0, 1).toString(), c.text) << c.what << ": the other memo is kept";
    }
}

TEST_F(DbfTableTest, DeletedRecordsAreLeftOutAndDeletingMarksTheRecord)
{
    const QString fileName = path(QStringLiteral("t.dbf"));
    DbfBytes dbf;
    dbf.columns = {{"ID", 'N', 3}};
    dbf.records = {"   1", "*  2", "   3"};
    writeFile(fileName, dbf.bytes());
    {
        DbfTable table(fileName, Legacy);
        table.open();
        ASSERT_EQ(table.recordCount(), 2);
        EXPECT_EQ(table.deletedCount(), 1);
        // Row 1 is the third record in the file, as the deleted one between takes no row. Its
        // record number stays 2, the position in the file counted from zero.
        EXPECT_EQ(table.valueAt(1, 0).toLongLong(), 3);
        EXPECT_EQ(table.valueAt(1, 1).toLongLong(), 2) << "the record number";
        table.setRecNo(1);
        table.deleteRecord();
        EXPECT_EQ(table.deletedCount(), 2);
    }
    EXPECT_EQ(shapelibRows(fileName), QList<QStringList>{{QStringLiteral("3")}});
    EXPECT_EQ(readFile(fileName).size(), dbf.bytes().size()) << "a delete only marks";
}

TEST_F(DbfTableTest, NumbersThatAreNotWhatTheirFieldHoldsReadAsNullAndAreCounted)
{
    const QString fileName = path(QStringLiteral("t.dbf"));
    DbfBytes dbf;
    dbf.columns = {{"N", 'N', 8, 2}, {"F", 'F', 10, 2}};
    // The return type is spelled out so that, where Qt's string builder is switched on, the lambda
    // returns a real byte array and not an expression pointing at temporaries.
    const auto record = [](char mark, QByteArray n, QByteArray f) -> QByteArray {
        return mark + n.rightJustified(8) + f.rightJustified(10);
    };
    dbf.records = {
        record(' ', "1.50", "-2.5e3"),
        record(' ', "1e99999", "nan"),
        record(' ', "12.x", "-inf"),
        record(' ', "********", "1.0E+03x"), // an overflow mark is no value: not counted
        record('*', "1e9", "nan"),           // deleted: not counted
        record(' ', "", "2.25"),
    };
    writeFile(fileName, dbf.bytes());
    DbfTable table(fileName, Legacy);
    table.open();
    ASSERT_EQ(table.recordCount(), 5);
    // Two from the second record, two from the third and one from the fourth, whose N field holds
    // the overflow mark. The blank N field in the last record is an ordinary null and adds
    // nothing.
    EXPECT_EQ(table.unreadableCount(), 5);
    EXPECT_EQ(table.valueAt(0, 0).value<Decimal>(), *Decimal::parse(u"1.5"));
    EXPECT_DOUBLE_EQ(table.valueAt(0, 1).toDouble(), -2500.0);
    for (int row = 1; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(table.valueAt(row, 0).isNull());
        EXPECT_TRUE(table.valueAt(row, 1).isNull());
    }
    EXPECT_DOUBLE_EQ(table.valueAt(4, 1).toDouble(), 2.25);
}

// The memory table is sorted, filtered and changed; every change must reach the record its row
// was read from, which the file read back shows.
TEST_F(DbfTableTest, ChangesReachTheirRecordAfterSortFilterInsertAndDelete)
{
    const QString fileName = writePeople();
    {
        DbfTable table(fileName, Legacy);
        table.open();
        auto memTable = openedMemTable(table);
        const int name = memTable->fieldByName(QStringLiteral("NAME")).index();

        memTable->setIndexFieldNames(QStringLiteral("NAME DESC")); // Émile, Dora, Carl, Bert, Anna
        // Position 2 in the descending order is Dora, who is the first record in the file. A
        // change written by position would hit Anna instead.
        memTable->setRecNo(2);
        memTable->edit();
        memTable->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Doris"));
        memTable->post();

        // Carl is the one name with a C, so first lands on him although his record is the fourth.
        memTable->setFilter([name](const RecordRef &record) { return record.value(name).toString().startsWith(u'C'); });
        memTable->first();
        memTable->edit();
        memTable->fieldByName(QStringLiteral("AMOUNT")).setValue(QStringLiteral("7.5"));
        memTable->post();
        memTable->setFilter({});

        memTable->append();
        memTable->fieldByName(QStringLiteral("ID")).setValue(6);
        memTable->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Finn"));
        memTable->post();
        // The file had records 0 to 4, so the new one is 5. The row needs this number at once,
        // because Finn is edited again below without a reload.
        EXPECT_EQ(memTable->fieldByName(DbfTable::recordFieldName()).value().toLongLong(), 5) << "the new record's number";

        ASSERT_TRUE(memTable->locate(QStringLiteral("NAME"), QStringLiteral("Bert")));
        // Deleting marks Bert's record and moves nothing, so Finn's number still holds for the
        // edit that follows.
        memTable->deleteRecord();
        ASSERT_TRUE(memTable->locate(QStringLiteral("NAME"), QStringLiteral("Finn")));
        memTable->edit();
        memTable->fieldByName(QStringLiteral("ACTIVE")).setValue(true);
        memTable->post();
    }
    const QList<QStringList> rows = shapelibRows(fileName);
    ASSERT_EQ(rows.size(), 5);
    // Looks a row up by its ID, as the position in the list shifts when a record is deleted. An ID
    // that is not there gives an empty list, which the check for Bert uses.
    const auto row = [&rows](const char *id) {
        for (const QStringList &r : rows)
            if (r.at(0) == QLatin1String(id))
                return r;
        return QStringList();
    };
    EXPECT_EQ(row("1").at(1), QStringLiteral("Doris"));
    EXPECT_EQ(row("4").at(2), QStringLiteral("7.50")) << "with the field's two decimals";
    EXPECT_EQ(row("4").at(1), QStringLiteral("Carl")) << "untouched fields keep their bytes";
    EXPECT_TRUE(row("5").isEmpty()) << "Bert deleted";
    EXPECT_EQ(row("6").mid(1, 1), QStringList{QStringLiteral("Finn")});
    EXPECT_EQ(row("6").at(4), QStringLiteral("T"));
    EXPECT_EQ(row("2").at(1), QStringLiteral("Anna"));
}

// The refused open must leave the second table inactive but usable: the same object opens once the
// first has closed.
TEST_F(DbfTableTest, ASecondOpenIsRefusedUntilTheFirstCloses)
{
    const QString fileName = writePeople();
    DbfTable first(fileName, Legacy);
    first.open();
    DbfTable second(fileName, Legacy);
    try {
        second.open();
        FAIL() << "opened twice";
    } catch (const DataError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("in use"))) << error.message().toStdString();
    }
    EXPECT_FALSE(second.isActive());
    first.close();
    second.open();
    EXPECT_EQ(second.recordCount(), 5);
}

TEST_F(DbfTableTest, DamagedFilesGiveAnErrorNamingThem)
{
    // The undamaged table has a 97-byte header and one 14-byte record, which points to block 1 of
    // the memo file. That block starts at byte 512 and its text ends with two 0x1A bytes. Each
    // case below spoils one thing in this pair.
    DbfBytes good;
    good.columns = {{"ID", 'N', 3}, {"NOTE", 'M', 10}};
    good.records = {"   1         1"};
    const QByteArray bytes = good.bytes();
    QByteArray memo(512, '\0');
    memo += QByteArray("text\x1A\x1A").leftJustified(512, '\0');
    struct Case
    {
        const char *what;
        QByteArray table;
        QByteArray memo;
        const char *says;
    };
    QByteArray tooManyRecords = bytes;
    tooManyRecords[4] = 9;
    // Cuts the file after the two field descriptors, just before the 0x0D, while the header still
    // gives its size as 97.
    QByteArray noEnd = bytes.left(32 + 64);
    QByteArray zeroLength = bytes;
    // Byte 16 of the first descriptor is the field's length.
    zeroLength[32 + 16] = 0;
    QByteArray wideFields = bytes;
    // Sets the record length to 5, although the deletion mark and the fields take 14 bytes.
    wideFields[10] = 5;
    QByteArray badReference = bytes;
    // The replacement is as long as the text it covers, so the sizes stay right and the reference
    // alone is wrong.
    badReference.replace(bytes.indexOf("        1"), 9, "      x 1");
    // The text file is 60 bytes long, more than the 32 of the fixed header, so it must be refused
    // for its content and not for being short.
    const QList<Case> cases = {
        {"empty file", {}, memo, "header is too short"},
        {"short header", bytes.left(20), memo, "header is too short"},
        {"record count beyond the size", tooManyRecords, memo, "names 9 records but holds room for 1"},
        {"no end of the field list", noEnd, memo, "does not fit the file"},
        {"a field without length", zeroLength, memo, "has no length"},
        {"fields beyond the record", wideFields, memo, "more than the record length"},
        {"a text file", QByteArray("ID;NAME\n1;Anna\n").repeated(4), memo, "not a DBF table"},
        {"memo block beyond the memo file", bytes, memo.left(512), "block 1 lies outside the file"},
        {"memo file without header", bytes, QByteArray("abc"), "header is too short"},
        {"memo reference not a number", badReference, memo, "memo reference reads"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("broken.dbf"));
        writeFile(fileName, c.table);
        writeFile(dir.filePath(QStringLiteral("broken.dbt")), c.memo);
        DbfTable table(fileName, Legacy);
        try {
            table.open();
            auto memTable = openedMemTable(table);
            // The error may come from opening or from fetching the rows, so both stand inside the
            // try. ADD_FAILURE does not leave the test, and the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DataError &error) {
            // The prefix fits both the table and its memo file, whichever the error names.
            EXPECT_TRUE(error.message().contains(QStringLiteral("broken."))) << c.what << ": " << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QLatin1String(c.says))) << c.what << ": " << error.message().toStdString();
        }
        EXPECT_EQ(readFile(fileName), c.table) << c.what << ": the file is left as it was";
    }
}

TEST_F(DbfTableTest, MutatedFilesGiveErrorsOrValuesNeverACrash)
{
    const QString source = writePeople();
    const QByteArray table = readFile(source);
    const QByteArray memo = readFile(DbfWriter::memoFileName(source));
    // A fixed seed gives the same damage in each run, so a round that fails can be repeated.
    QRandomGenerator random(89);
    for (int round = 0; round < 400; ++round) {
        QByteArray mutatedTable = table;
        QByteArray mutatedMemo = memo;
        // Changes one to four bytes, each with a chance of one in four of falling in the memo
        // file. One round in five, the table is also cut to a random shorter length, which may be
        // zero.
        for (int n = 1 + int(random.bounded(4)); n > 0; --n) {
            QByteArray &target = random.bounded(4) == 0 ? mutatedMemo : mutatedTable;
            target[random.bounded(int(target.size()))] = char(random.bounded(256));
        }
        if (random.bounded(5) == 0)
            mutatedTable.truncate(random.bounded(int(mutatedTable.size())));
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("m.dbf"));
        writeFile(fileName, mutatedTable);
        writeFile(dir.filePath(QStringLiteral("m.dbt")), mutatedMemo);
        try {
            // Both tables live inside the try, so they are gone before the directory is removed,
            // also after an error. An exception other than DataError is not caught here and fails
            // the test.
            DbfTable dbf(fileName, Legacy);
            dbf.open();
            auto memTable = openedMemTable(dbf);
            EXPECT_LE(memTable->recordCount(), 5);
        } catch (const DataError &) {
        }
    }
}

} // namespace
