/*
 * Tests the working copy that the value editors use to change a field or a parameter. A value is
 * taken out as bytes with ofField or ofParam, changed there, and put back with writeTo, which
 * reports whether anything was written. Text travels as UTF-8, binary data as it is, and a date as
 * its display text. The last test covers the size limit and the helpers that read and write whole
 * files.
 */
#include "core/errors/Error.h"
#include "core/files/WholeFile.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/driver/BindValue.h"
#include "sqlwindows/valueeditor/EditedValue.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row with a text, a CLOB, a BLOB and a date field, in browse state.
class EditedValueTest : public ::testing::Test
{
protected:
    // Appending leaves the table to be placed on its row by first(), after which the tests start
    // from browse state and can see whether a write began an edit.
    void SetUp() override
    {
        table.addField({QStringLiteral("NAME"), FieldKind::String, 4000});
        table.addField({QStringLiteral("BODY"), FieldKind::OraClob});
        table.addField({QStringLiteral("DATA"), FieldKind::OraBlob});
        table.addField({QStringLiteral("AT"), FieldKind::DateTime});
        table.open();
        // The byte array is given its length because its first byte is zero, which would otherwise
        // end the string.
        table.appendRow({QStringLiteral("Zoë"), QStringLiteral("Привет, 世界\r\nline 2\n"), QByteArray("\x00\xFF\xFE\x80", 4),
                         QDateTime(QDate(2024, 5, 2), QTime(10, 30))});
        table.first();
    }

    Field &field(const char *name) { return table.fieldByName(QString::fromLatin1(name)); }

    MemTable table;
};

// Looking at a value must not touch the row. writeTo has to see that nothing changed, answer false
// and begin no edit; the state is checked after all four kinds have been through it.
TEST_F(EditedValueTest, AnUneditedValueIsNotWrittenBackAndTheRowStaysBrowsing)
{
    for (const char *name : {"NAME", "BODY", "DATA", "AT"}) {
        const EditedValue value = EditedValue::ofField(field(name), field(name), field(name).kind());
        EXPECT_FALSE(value.writeTo(field(name))) << name;
    }
    EXPECT_EQ(table.state(), DataSetState::Browse);
}

// Changes one value of each kind and reads it back from the field. The first writeTo brings the
// table into edit state by itself, and the later ones work in the same edit, as nothing posts it.
TEST_F(EditedValueTest, EditedValuesRoundTripAsTextOrBytes)
{
    EditedValue body = EditedValue::ofField(field("BODY"), field("BODY"), FieldKind::OraClob);
    EXPECT_FALSE(body.isBinary());
    EXPECT_EQ(QString::fromUtf8(body.bytes), QStringLiteral("Привет, 世界\r\nline 2\n"));
    // The last character lies outside the basic plane: a surrogate pair in a QString and four
    // bytes in UTF-8, so a conversion unit by unit would break it.
    body.bytes = QStringLiteral("Ünïcödé ✓ 𝄞").toUtf8();
    EXPECT_TRUE(body.writeTo(field("BODY")));
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(field("BODY").value().toString(), QStringLiteral("Ünïcödé ✓ 𝄞"));

    // Bytes that are no UTF-8 stay bytes: nothing is decoded on the way.
    EditedValue data = EditedValue::ofField(field("DATA"), field("DATA"), FieldKind::OraBlob);
    EXPECT_TRUE(data.isBinary());
    EXPECT_EQ(data.bytes, QByteArray("\x00\xFF\xFE\x80", 4));
    data.bytes.append('\x01');
    EXPECT_TRUE(data.writeTo(field("DATA")));
    EXPECT_EQ(field("DATA").value().toByteArray(), QByteArray("\x00\xFF\xFE\x80\x01", 5));

    // A date travels as its display text and is read back from it.
    EditedValue at = EditedValue::ofField(field("AT"), field("AT"), FieldKind::DateTime);
    // This relies on the display text showing the year in four digits. Without them the
    // replacement would change nothing, and writeTo would answer false.
    at.bytes = field("AT").asString().replace(QStringLiteral("2024"), QStringLiteral("2025")).toUtf8();
    EXPECT_TRUE(at.writeTo(field("AT")));
    EXPECT_EQ(field("AT").asDateTime().date(), QDate(2025, 5, 2));
}

TEST_F(EditedValueTest, TenMegabytesOfTextAndBytesComeBackWhole)
{
    // The piece has 9 characters and takes 16 bytes in UTF-8. Repeated 616809 times it comes to
    // 9868944 bytes, a little under ten megabytes.
    const QString text = QStringLiteral("Ω-строка ").repeated(10 * 1024 * 1024 / 17);
    QByteArray bytes(10 * 1024 * 1024, '\0');
    // As 7 and 256 share no factor, every 256 bytes in a row contain each byte value once, zero
    // included.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    table.edit();
    field("BODY").setValue(text);
    field("DATA").setValue(bytes);
    table.post();

    EditedValue body = EditedValue::ofField(field("BODY"), field("BODY"), FieldKind::OraClob);
    // Text is changed only at its very end and the bytes only at their start, so writeTo must
    // notice a single byte in ten megabytes at either place.
    body.bytes.append("!");
    ASSERT_TRUE(body.writeTo(field("BODY")));
    EXPECT_EQ(field("BODY").value().toString(), text + QLatin1Char('!'));
    EditedValue data = EditedValue::ofField(field("DATA"), field("DATA"), FieldKind::OraBlob);
    data.bytes[0] = 'x';
    ASSERT_TRUE(data.writeTo(field("DATA")));
    QByteArray expected = bytes;
    expected[0] = 'x';
    EXPECT_EQ(field("DATA").value().toByteArray(), expected);
}

// Parameters go the same way as fields but without a data set. The changed text must come back as
// a string, and the bytes as a byte array although the parameter held no value before.
TEST_F(EditedValueTest, ParametersKeepTheirKindAndTakeOnlyAChange)
{
    BindValue clob;
    clob.type = OracleType::Clob;
    clob.value = QStringLiteral("ä");
    EditedValue text = EditedValue::ofParam(clob, OracleType::Clob);
    EXPECT_FALSE(text.writeTo(clob));
    text.bytes += "ö";
    EXPECT_TRUE(text.writeTo(clob));
    EXPECT_EQ(clob.value, QVariant(QStringLiteral("äö")));

    BindValue blob;
    blob.type = OracleType::Blob;
    // A parameter without a value opens as empty bytes, which can then be filled.
    EditedValue bytes = EditedValue::ofParam(blob, OracleType::Blob);
    EXPECT_TRUE(bytes.bytes.isEmpty());
    bytes.bytes = QByteArray("\x89PNG", 4);
    EXPECT_TRUE(bytes.writeTo(blob));
    EXPECT_EQ(blob.value.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(blob.value.toByteArray(), QByteArray("\x89PNG", 4));
}

// The limit itself is still allowed and one byte more throws, both for a value in memory and for a
// file. Refusing the whole is the rule here, since a shortened value could be saved over the full
// one.
TEST(EditedValueLimits, AValueOrFileAboveTheCapIsRefusedNotCut)
{
    EXPECT_NO_THROW(CheckEditedValueSize(MaxEditedValueBytes));
    EXPECT_THROW(CheckEditedValueSize(MaxEditedValueBytes + 1), Error);

    QTemporaryDir dir;
    QFile large(dir.filePath(QStringLiteral("large.bin")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(MaxEditedValueBytes + 1)); // sparse: costs no disk
    large.close();
    try {
        ReadValueFile(large.fileName());
        // Reached only if no exception came. The catch then checks the message, which EXPECT_THROW
        // would not show.
        FAIL() << "a file above the cap was read";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("at most"))) << error.message().toStdString();
    }
    EXPECT_THROW(ReadValueFile(dir.filePath(QStringLiteral("missing.bin"))), Error);

    const QString copy = dir.filePath(QStringLiteral("copy.bin"));
    WriteFileWhole(copy, QByteArray("\x00\x01", 2));
    EXPECT_EQ(ReadValueFile(copy), QByteArray("\x00\x01", 2));
    // Missing folders are not created: the write fails with an Error.
    EXPECT_THROW(WriteFileWhole(dir.filePath(QStringLiteral("no/such/folder/x.bin")), "x"), Error);
}

} // namespace
