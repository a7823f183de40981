/*
 * Tests the buffer that carries bind values to and from OCI. Encoding lays the values out in slots
 * of equal width, one per row, with an indicator for each row; plain forms keep lengths in a
 * separate array, long forms inside the slot. Reading a row back turns its slot into a QVariant
 * again. The tests cover round trips, values written by the server, and input or slot contents
 * that must raise OracleError.
 */
#include "platform/oracle/oci/OciBindBuffer.h"

#include "platform/data/Decimal.h"
#include "platform/oracle/driver/OracleError.h"

#include <QDateTime>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace oci;

namespace {

// What the client library does to an out bind: writes the value and its length into a row's slot.
void writeOut(OciBindBuffer &buffer, int row, const QByteArray &bytes, sb2 indicator = 0)
{
    // Slots lie back to back, so a row starts at row times width. Nothing checks the size here:
    // the bytes must fit the slot.
    std::memcpy(static_cast<char *>(buffer.data()) + row * buffer.width(), bytes.constData(), size_t(bytes.size()));
    // Works for plain forms only, since long forms have no length array.
    buffer.lengths()[row] = ub2(bytes.size());
    buffer.indicators()[row] = indicator;
}

TEST(OciBindBuffer, ColumnsOfEveryPlainTypeComeBackAsTheyWent)
{
    // Whole seconds, because an Oracle DATE holds no fraction and the comparison is exact.
    const QDateTime date(QDate(1969, 7, 20), QTime(20, 17, 40));
    const struct
    {
        OracleType type;
        QVariantList values;
        QVariantList expected; // as read back; empty when the same as values
        ub2 dataType;
    } cases[] = {
        {OracleType::String, {QStringLiteral("grüße"), QVariant(), QStringLiteral("x")}, {}, SQLT_CHR},
        {OracleType::Clob, {QStringLiteral("text of a CLOB")}, {}, SQLT_CHR},
        {OracleType::Object, {QStringLiteral("<a/>")}, {}, SQLT_CHR},
        {OracleType::Number,
         {qlonglong(42), QVariant(), QVariant::fromValue(*Decimal::parse(u"-12.50")), 0.1, true},
         {qlonglong(42), QVariant(), QVariant::fromValue(*Decimal::parse(u"-12.5")), QVariant::fromValue(*Decimal::parse(u"0.1")),
          qlonglong(1)},
         SQLT_VNU},
        {OracleType::Integer, {7, QVariant()}, {}, SQLT_VNU},
        {OracleType::Date, {date, QVariant()}, {}, SQLT_DAT},
        {OracleType::Raw, {QByteArray("\x00\x01\xff", 3), QVariant()}, {}, SQLT_BIN},
        {OracleType::Blob, {QByteArray("blob")}, {}, SQLT_BIN},
    };
    for (const auto &c : cases) {
        const OciBindBuffer buffer = OciBindBuffer::encode(c.type, c.values);
        // Numbers come back normalized: -12.50 as -12.5, the double 0.1 as a Decimal and true as
        // the integer 1. Those rows need their own expected list.
        const QVariantList &expected = c.expected.isEmpty() ? c.values : c.expected;
        // Fatal, because the loop indexes the expected list by row.
        ASSERT_EQ(buffer.rows(), c.values.size());
        EXPECT_EQ(buffer.dataType(), c.dataType);
        for (int row = 0; row < buffer.rows(); ++row) {
            const QVariant value = buffer.value(row, c.type);
            EXPECT_EQ(value, expected[row]) << "type " << int(c.type) << " row " << row << ": "
                                            << value.toString().toStdString();
        }
    }
}

TEST(OciBindBuffer, ValuesBeyondATwoByteLengthTravelInTheLongForms)
{
    // A ub2 length ends at 65535. These 70000 characters take two UTF-8 bytes each, 140000 in all.
    const QString longText(70000, u'é');
    const QByteArray longBytes(70000, '\x7f');
    const struct
    {
        OracleType type;
        QVariantList values;
        OciBufferForm form;
        ub2 dataType;
    } cases[] = {
        {OracleType::String, {QStringLiteral("short"), longText, QVariant()}, OciBufferForm::LongText, SQLT_LVC},
        {OracleType::LongRaw, {longBytes, QByteArray("b")}, OciBufferForm::LongBinary, SQLT_LVB},
    };
    for (const auto &c : cases) {
        // One oversized value moves the whole column to the long form, so the short and null rows
        // beside it must survive there too.
        OciBindBuffer buffer = OciBindBuffer::encode(c.type, c.values);
        EXPECT_EQ(buffer.form(), c.form);
        EXPECT_EQ(buffer.dataType(), c.dataType);
        EXPECT_EQ(buffer.lengths(), nullptr) << "each slot carries its own length";
        for (int row = 0; row < buffer.rows(); ++row)
            EXPECT_EQ(buffer.value(row, c.type), c.values[row]) << "row " << row;
    }
    // The slot holds a four-byte length followed by the text: 140000 + 4 = 140004.
    EXPECT_EQ(OciBindBuffer::encode(OracleType::String, {longText}).width(), longText.toUtf8().size() + 4);
}

TEST(OciBindBuffer, OutValuesGetRoomAndTruncationIsNeverPassedOn)
{
    // The null needs no room itself; the third argument reserves it for what the server will
    // write.
    OciBindBuffer text = OciBindBuffer::encode(OracleType::String, {QVariant()}, 32767);
    EXPECT_EQ(text.width(), 32767);
    // An indicator of -1 marks null in OCI. The write below resets it to 0, which makes the row
    // readable.
    EXPECT_EQ(text.indicators()[0], -1);
    writeOut(text, 0, "written by the server");
    EXPECT_EQ(text.value(0, OracleType::String), QStringLiteral("written by the server"));

    // A positive indicator gives the length before truncation: five bytes were meant, three
    // arrived.
    writeOut(text, 0, "cut", 5);
    try {
        text.value(0, OracleType::String);
        FAIL() << "a truncated value passed";
    } catch (const OracleError &error) {
        // ORA-01406 is Oracle's own code for a truncated fetched value.
        EXPECT_EQ(error.code(), 1406);
    }

    OciBindBuffer longText = OciBindBuffer::encode(OracleType::String, {QString(70000, u'x')});
    const qint32 damagedLength = 1 << 30;
    // The long form keeps its length in the first four bytes of the slot. Overwriting it claims
    // 1073741824 bytes in a slot made for 70000, and the read must raise before copying.
    std::memcpy(longText.data(), &damagedLength, sizeof damagedLength);
    EXPECT_THROW(longText.value(0, OracleType::String), OracleError) << "a length beyond the slot";
}

TEST(OciBindBuffer, ValuesThatAreNoNumberOrDateAreRefused)
{
    const struct
    {
        OracleType type;
        QVariant value;
    } cases[] = {
        {OracleType::Number, QStringLiteral("12abc")},
        {OracleType::Number, std::numeric_limits<double>::infinity()},
        {OracleType::Number, std::numeric_limits<double>::quiet_NaN()},
        {OracleType::Date, QStringLiteral("yesterday")},
        {OracleType::Date, QDateTime(QDate(12000, 1, 1), QTime(0, 0))},
    };
    // The null in front puts the bad value in the second row, so encoding must check beyond the
    // first. The year 12000 is a valid QDateTime but lies past Oracle's last year, 9999.
    for (const auto &c : cases)
        EXPECT_THROW(OciBindBuffer::encode(c.type, {QVariant(), c.value}), OracleError) << c.value.toString().toStdString();
}

} // namespace
