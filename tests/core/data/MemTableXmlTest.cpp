#include "core/data/TMemTableEhHelper.h"
#include "core/errors/Error.h"
#include "platform/data/MemTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MemTableXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (MemTable *table : {&table, &copy}) {
            table->addField({QStringLiteral("ID"), FieldKind::Integer});
            table->addField({QStringLiteral("Name"), FieldKind::String, 200});
            table->addField({QStringLiteral("Price"), FieldKind::Float});
            table->addField({QStringLiteral("Changed"), FieldKind::DateTime});
            table->addField({QStringLiteral("Active"), FieldKind::Boolean});
            table->open();
        }
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readFile(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    MemTable table;
    MemTable copy;
};

} // namespace

TEST_F(MemTableXmlTest, AwkwardValuesRoundTrip)
{
    const QDateTime changed(QDate(2026, 2, 3), QTime(4, 5, 6));
    table.appendRow({1, "a \"quoted\" <tag> & 'apostrophe' &amp;", 1.25, changed, true});
    table.appendRow({2, "line one\nline two\r\nline three", -0.5, QDateTime(QDate(1999, 12, 31), QTime(0, 0)), false});
    table.appendRow({3, QStringLiteral("Grüße, Привет, 漢字 \u00a0"), QVariant(), QVariant(), QVariant()});
    table.appendRow({4, "</Name></record>", 0.0, QVariant(), QVariant()});
    TMemTableEhHelper::SaveToXMLFile(table, path("t.xml"));
    TMemTableEhHelper::LoadFromXMLFile(copy, path("t.xml"));

    ASSERT_EQ(copy.recordCount(), 4);
    EXPECT_EQ(copy.recNo(), 1);
    EXPECT_EQ(copy.valueAt(0, 1).toString(), "a \"quoted\" <tag> & 'apostrophe' &amp;");
    EXPECT_EQ(copy.valueAt(0, 2).toDouble(), 1.25);
    EXPECT_EQ(copy.valueAt(0, 3).toDateTime(), changed);
    EXPECT_EQ(copy.valueAt(0, 4).toBool(), true);
    EXPECT_EQ(copy.valueAt(1, 1).toString(), "line one\r\nline two\r\nline three");
    EXPECT_EQ(copy.valueAt(1, 3).toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
    EXPECT_EQ(copy.valueAt(1, 4).toBool(), false);
    EXPECT_EQ(copy.valueAt(2, 1).toString(), QStringLiteral("Grüße, Привет, 漢字 \u00a0"));
    EXPECT_FALSE(copy.valueAt(2, 2).isValid());
    EXPECT_EQ(copy.valueAt(3, 1).toString(), "</Name></record>");
    EXPECT_EQ(copy.valueAt(3, 2).toDouble(), 0.0) << "zero is a value, not an empty one";
}

TEST_F(MemTableXmlTest, WritesTheFileFormat)
{
    table.appendRow({7, "x", 2.5, QDateTime(QDate(2026, 12, 14), QTime(0, 0)), QVariant()});
    table.appendRow({QVariant(), QString(), QVariant(), QVariant(), QVariant()});
    TMemTableEhHelper::SaveToXMLFile(table, path("t.xml"));
    EXPECT_EQ(readFile("t.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<memtableeh><fields>"
              "<field><fieldname>ID</fieldname><datatype>Integer</datatype><size>0</size></field>"
              "<field><fieldname>Name</fieldname><datatype>String</datatype><size>200</size></field>"
              "<field><fieldname>Price</fieldname><datatype>Float</datatype><size>0</size></field>"
              "<field><fieldname>Changed</fieldname><datatype>DateTime</datatype><size>0</size></field>"
              "<field><fieldname>Active</fieldname><datatype>Boolean</datatype><size>0</size></field>"
              "</fields><record><ID>7</ID><Name>x</Name><Price>2.5</Price><Changed>2026-12-14</Changed></record>"
              "<record></record></memtableeh>\r\n");
}

TEST_F(MemTableXmlTest, SavesNothingForAClosedTableAndRefusesABlankName)
{
    table.close();
    TMemTableEhHelper::SaveToXMLFile(table, path("closed.xml"));
    EXPECT_FALSE(QFile::exists(path("closed.xml")));
    table.open();
    EXPECT_THROW(TMemTableEhHelper::SaveToXMLFile(table, "  "), Error);
    EXPECT_THROW(TMemTableEhHelper::LoadFromXMLFile(table, ""), Error);
    EXPECT_THROW(TMemTableEhHelper::SaveToXMLFile(table, path("no/such/folder/t.xml")), Error);
}

TEST_F(MemTableXmlTest, SavingSettlesAPendingEdit)
{
    table.appendRow({1, "a", 1.0, QVariant(), QVariant()});
    table.edit();
    table.fieldByName("Name").setAsString("b");
    TMemTableEhHelper::SaveToXMLFile(table, path("t.xml"));
    EXPECT_EQ(table.state(), DataSetState::Browse);
    TMemTableEhHelper::LoadFromXMLFile(copy, path("t.xml"));
    EXPECT_EQ(copy.valueAt(0, 1).toString(), "b");
}

TEST_F(MemTableXmlTest, ReadsWhatTheFileHasOfTheTable)
{
    // Older files: another field order, a field the table lacks, names in other case, an empty
    // record between two others, values in a locale's form, a value that does not convert.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    writeFile("old.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<memtableeh><fields>"
              "<field><fieldname>PRICE</fieldname></field><field><fieldname>Obsolete</fieldname></field>"
              "<field><fieldname>ID</fieldname></field><field><fieldname>Changed</fieldname></field>"
              "</fields>"
              "<record><PRICE>1,5</PRICE><Obsolete>x</Obsolete><ID>1</ID><Changed>14.12.2026 10:11:12</Changed></record>"
              "<record><Obsolete>only this</Obsolete></record>"
              "<record><ID>two</ID><PRICE>2.5</PRICE><Changed>garbage</Changed></record>"
              "</memtableeh>");
    TMemTableEhHelper::LoadFromXMLFile(table, path("old.xml"));
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.valueAt(0, 0).toLongLong(), 1);
    EXPECT_EQ(table.valueAt(0, 2).toDouble(), 1.5);
    EXPECT_EQ(table.valueAt(0, 3).toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 11, 12)));
    EXPECT_FALSE(table.valueAt(0, 1).isValid()) << "a field the file lacks stays null";
    EXPECT_FALSE(table.valueAt(1, 0).isValid()) << "a value that does not convert stays null";
    EXPECT_EQ(table.valueAt(1, 2).toDouble(), 2.5);
    EXPECT_FALSE(table.valueAt(1, 3).isValid());
}

TEST_F(MemTableXmlTest, ReadsALegacyCodePageFile)
{
    writeFile("ansi.xml", "<memtableeh><fields><field><fieldname>Name</fieldname></field></fields>"
                          "<record><Name>Gr\xFC\xDF" "e</Name></record></memtableeh>");
    TMemTableEhHelper::LoadFromXMLFile(table, path("ansi.xml"));
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.valueAt(0, 1).toString(), QStringLiteral("Grüße"));
}

TEST_F(MemTableXmlTest, MissingOrEmptyFiles)
{
    table.appendRow({1, "built-in", 0.0, QVariant(), QVariant()});
    TMemTableEhHelper::LoadFromXMLFile(table, path("missing.xml"));
    EXPECT_EQ(table.recordCount(), 1) << "a missing file keeps the built-in rows";

    writeFile("empty.xml", "<?xml version=\"1.0\"?><memtableeh><fields><field><fieldname>ID</fieldname></field>"
                           "</fields></memtableeh>\r\n");
    TMemTableEhHelper::LoadFromXMLFile(table, path("empty.xml"));
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(MemTableXmlTest, DamagedFilesAreReportedAndLoseNothing)
{
    const QByteArray good = "<memtableeh><fields><field><fieldname>ID</fieldname></field></fields>"
                            "<record><ID>1</ID></record><record><ID>2</ID></record></memtableeh>";
    const QByteArray damaged[] = {
        good.left(good.size() - 20),                         // truncated inside the last record
        good.left(good.size() - 5),                          // truncated root
        "",                                                   // empty file
        "<memtableeh><record><ID>1</ID></record></memtableeh>", // no fields block
        QByteArray(good).replace("</record><record><ID>2", "<record><ID>2"), // record not closed
        good + "<record>",                                    // text after the root
        QByteArray(1000, '\0'),                               // binary junk
    };
    int index = 0;
    for (const QByteArray &bytes : damaged) {
        const QString name = QStringLiteral("bad%1.xml").arg(index++);
        writeFile(name, bytes);
        table.close();
        table.open();
        table.appendRow({5, "kept", 0.0, QVariant(), QVariant()});
        try {
            TMemTableEhHelper::LoadFromXMLFile(table, path(name));
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(path(name))) << error.message().toStdString();
        }
        EXPECT_EQ(table.recordCount(), 1) << name.toStdString();
        EXPECT_EQ(readFile(name + ".damaged"), bytes) << "a copy of the damaged file is kept";
    }
}

TEST_F(MemTableXmlTest, HelpersOnTheEditState)
{
    EXPECT_EQ(TMemTableEhHelper::ActiveRecNo(table), 0);
    table.appendRow({1, "a", 0.0, QVariant(), QVariant()});
    table.edit();
    table.fieldByName("Name").setAsString("b");
    TMemTableEhHelper::CancelIfEdit(table);
    EXPECT_EQ(table.fieldByName("Name").asString(), "a");
    table.edit();
    table.fieldByName("Name").setAsString("c");
    TMemTableEhHelper::PostIfEdit(table);
    EXPECT_EQ(table.fieldByName("Name").asString(), "c");
    TMemTableEhHelper::PostIfEdit(table); // browse: nothing to do
    EXPECT_EQ(TMemTableEhHelper::ActiveRecNo(table), 1);
    TMemTableEhHelper::CloseAndCreateDataSet(table);
    EXPECT_TRUE(table.isActive());
    EXPECT_TRUE(table.isEmpty());
    table.close();
    EXPECT_EQ(TMemTableEhHelper::ActiveRecNo(table), -1);
    TMemTableEhHelper::OpenIfClose(table);
    EXPECT_TRUE(table.isActive());
}

TEST_F(MemTableXmlTest, LoadFromDSReplacesRowsWithoutScrollHandlers)
{
    table.appendRow({1, "a", 0.0, QVariant(), QVariant()});
    table.appendRow({2, "b", 0.0, QVariant(), QVariant()});
    table.last();
    copy.appendRow({9, "old", 0.0, QVariant(), QVariant()});
    int scrolls = 0;
    table.setHandler(DataSetEvent::AfterScroll, [&](DataSet &) { ++scrolls; });
    copy.setHandler(DataSetEvent::AfterScroll, [&](DataSet &) { ++scrolls; });
    TMemTableEhHelper::LoadFromDS(copy, table);
    EXPECT_EQ(scrolls, 0);
    ASSERT_EQ(copy.recordCount(), 2);
    EXPECT_EQ(copy.valueAt(1, 1).toString(), "b");
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_TRUE(bool(table.handler(DataSetEvent::AfterScroll)));

    table.close();
    TMemTableEhHelper::LoadFromDS(copy, table);
    EXPECT_TRUE(copy.isActive());
    EXPECT_TRUE(copy.isEmpty());
}
