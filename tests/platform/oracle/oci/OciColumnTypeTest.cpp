/*
 * Tests how a described column is classified and how NUMBER values are converted. Classification
 * takes the OCI type code, character set form, precision, scale and object type name, and yields
 * the layer's type, the name to show and the storage used for fetching. Number conversion goes
 * from decimal text through Oracle's wire form and back, then into a QVariant whose type depends
 * on the value and the column type. The aim there is that no digit is lost on the way.
 */
#include "platform/oracle/oci/OciColumnType.h"

#include "platform/data/Decimal.h"
#include "platform/oracle/oci/OracleNumber.h"

#include <gtest/gtest.h>

using namespace oci;

namespace {

TEST(OciColumnType, DescribedColumnsMapToTheLayersTypes)
{
    // For NUMBER, precision and scale choose the type. With scale 0, nine digits fit a 32-bit
    // integer and ten need 64 bits, while nineteen can exceed 9223372036854775807 and so stay
    // Number. A precision of 0 or a scale other than 0 also gives Number. Scale -127 marks a
    // floating NUMBER, shown as FLOAT when it comes with a precision such as 126.
    const struct
    {
        ub2 dataType;
        // The same type code serves both character sets: SQLCS_NCHAR turns VARCHAR2 into NVARCHAR2
        // and CLOB into NCLOB.
        ub1 form;
        int precision;
        int scale;
        OracleType type;
        const char *typeName;
        // Independent of the type: RowId columns are fetched as Text, and JSON counts as Clob but
        // is fetched through a Lob.
        OciStorage storage;
    } cases[] = {
        {SQLT_CHR, SQLCS_IMPLICIT, 0, 0, OracleType::String, "VARCHAR2", OciStorage::Text},
        {SQLT_CHR, SQLCS_NCHAR, 0, 0, OracleType::String, "NVARCHAR2", OciStorage::Text},
        {SQLT_AFC, SQLCS_NCHAR, 0, 0, OracleType::FixedChar, "NCHAR", OciStorage::Text},
        {SQLT_NUM, 0, 9, 0, OracleType::Integer, "NUMBER", OciStorage::Number},
        {SQLT_NUM, 0, 10, 0, OracleType::Int64, "NUMBER", OciStorage::Number},
        {SQLT_NUM, 0, 19, 0, OracleType::Number, "NUMBER", OciStorage::Number},
        {SQLT_NUM, 0, 0, 0, OracleType::Number, "NUMBER", OciStorage::Number},
        {SQLT_NUM, 0, 0, -127, OracleType::Number, "NUMBER", OciStorage::Number},
        {SQLT_NUM, 0, 10, 2, OracleType::Number, "NUMBER", OciStorage::Number},
        {SQLT_NUM, 0, 126, -127, OracleType::Number, "FLOAT", OciStorage::Number},
        {SQLT_LNG, 0, 0, 0, OracleType::Long, "LONG", OciStorage::LongText},
        {SQLT_RDD, 0, 0, 0, OracleType::RowId, "ROWID", OciStorage::Text},
        {TYPECODE_UROWID, 0, 0, 0, OracleType::RowId, "UROWID", OciStorage::Text},
        {SQLT_DAT, 0, 0, 0, OracleType::Date, "DATE", OciStorage::Date},
        {SQLT_IBDOUBLE, 0, 0, 0, OracleType::Float, "BINARY_DOUBLE", OciStorage::Double},
        {SQLT_BIN, 0, 0, 0, OracleType::Raw, "RAW", OciStorage::Binary},
        {SQLT_LBI, 0, 0, 0, OracleType::LongRaw, "LONG RAW", OciStorage::LongBinary},
        {SQLT_CLOB, SQLCS_IMPLICIT, 0, 0, OracleType::Clob, "CLOB", OciStorage::Lob},
        {SQLT_CLOB, SQLCS_NCHAR, 0, 0, OracleType::NClob, "NCLOB", OciStorage::Lob},
        {SQLT_BLOB, 0, 0, 0, OracleType::Blob, "BLOB", OciStorage::Lob},
        {SQLT_BFILE, 0, 0, 0, OracleType::BFile, "BFILE", OciStorage::Lob},
        {TYPECODE_TIMESTAMP, 0, 0, 6, OracleType::Timestamp, "TIMESTAMP", OciStorage::Timestamp},
        {TYPECODE_TIMESTAMP_TZ, 0, 0, 6, OracleType::Timestamp, "TIMESTAMP WITH TIME ZONE", OciStorage::Timestamp},
        {TYPECODE_TIMESTAMP_LTZ, 0, 0, 6, OracleType::Timestamp, "TIMESTAMP WITH LOCAL TIME ZONE", OciStorage::Timestamp},
        {TYPECODE_INTERVAL_DS, 0, 2, 6, OracleType::Interval, "INTERVAL DAY TO SECOND", OciStorage::Interval},
        {SQLT_INTERVAL_YM, 0, 2, 0, OracleType::Interval, "INTERVAL YEAR TO MONTH", OciStorage::Interval},
        {SQLT_RSET, 0, 0, 0, OracleType::Cursor, "REF CURSOR", OciStorage::Cursor},
        {SQLT_NTY, 0, 0, 0, OracleType::Object, "SYS.XMLTYPE", OciStorage::WideText},
        // What a newer server sends.
        {SQLT_DATE, 0, 0, 0, OracleType::Date, "DATE", OciStorage::Date},
        {SQLT_ODT, 0, 0, 0, OracleType::Date, "DATE", OciStorage::Date},
        {SQLT_JSON, 0, 0, 0, OracleType::Clob, "JSON", OciStorage::Lob},
        {SQLT_VEC, 0, 0, 0, OracleType::Clob, "VECTOR", OciStorage::Lob},
        {SQLT_BOL, 0, 0, 0, OracleType::Boolean, "BOOLEAN", OciStorage::Boolean},
        {999, 0, 0, 0, OracleType::String, "UNKNOWN(999)", OciStorage::WideText},
    };
    for (const auto &c : cases) {
        // Every case passes the same object type name, yet only the SQLT_NTY row may show it; the
        // others must take their name from the type code.
        const OciColumnType kind = classifyColumn(c.dataType, c.form, c.precision, c.scale, QStringLiteral("SYS.XMLTYPE"));
        EXPECT_EQ(kind.type, c.type) << c.typeName;
        EXPECT_EQ(kind.typeName, QLatin1String(c.typeName));
        EXPECT_EQ(kind.storage, c.storage) << c.typeName;
    }
    // The type code alone does not settle the storage of an object: with SYS.XMLTYPE the same
    // SQLT_NTY gives WideText.
    EXPECT_EQ(classifyColumn(SQLT_NTY, 0, 0, 0, QStringLiteral("MDSYS.SDO_GEOMETRY")).storage, OciStorage::Object)
        << "other object types are fetched as objects and shown as NULL";
}

// NUMBER values cross as exact decimals (whole ones within 64 bits as integers), and a Decimal bind
// value gives back the same digits through the wire form.
TEST(OciColumnType, NumbersKeepEveryDigit)
{
    // Twenty digits before the point and eighteen after make 38, the full precision of a NUMBER. A
    // double keeps about 17, so a detour through one would show.
    const QString digits38 = QStringLiteral("12345678901234567890.123456789012345678");
    const QVariant exact = numberVariant(OracleNumber::varToText(OracleNumber::textToVar(digits38)), OracleType::Number);
    // Fatal, because reading a Decimal out of another type would yield a default value and blur
    // the failure.
    ASSERT_EQ(exact.userType(), qMetaTypeId<Decimal>());
    EXPECT_EQ(exact.value<Decimal>().toString(), digits38);
    EXPECT_EQ(OracleNumber::varToText(OracleNumber::textToVar(exact.toString())), digits38) << "as a bind sends it";
    // A double cannot hold 0.3 exactly, so equality with the parsed Decimal shows that none was
    // involved.
    EXPECT_EQ(numberVariant(QStringLiteral("0.3"), OracleType::Number).value<Decimal>(), *Decimal::parse(u"0.3"));
    // A whole value within 64 bits becomes an integer even though the column type is Number.
    EXPECT_EQ(numberVariant(QStringLiteral("-12345678901234"), OracleType::Number), QVariant(qlonglong(-12345678901234)));
    // Twenty nines exceed 9223372036854775807, so this whole number stays a Decimal instead of
    // overflowing.
    EXPECT_EQ(numberVariant(QStringLiteral("99999999999999999999"), OracleType::Number).userType(), qMetaTypeId<Decimal>())
        << "beyond 64 bits";
    // A Float column gives a double, so here the column type decides rather than the digits.
    EXPECT_EQ(numberVariant(QStringLiteral("0.5"), OracleType::Float).typeId(), QMetaType::Double);
}

} // namespace
