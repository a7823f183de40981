#include "platform/oracle/oci/OciColumnType.h"

#include "platform/oracle/driver/NumberValue.h"

using namespace oci;

namespace {

OciColumnType text(OracleType type, const QString &name) { return {type, name, OciStorage::Text, SQLT_CHR, 0}; }

OciColumnType descriptor(OracleType type, const QString &name, OciStorage storage, ub2 defineType, ub4 descriptorType)
{
    return {type, name, storage, defineType, descriptorType};
}

OciColumnType number(int precision, int scale)
{
    // FLOAT(p) is reported with scale -127; a plain NUMBER with precision 0.
    const bool integral = scale == 0 && precision > 0;
    const OracleType type = integral && precision <= 9 ? OracleType::Integer
                          : integral && precision <= 18 ? OracleType::Int64
                                                        : OracleType::Number;
    return {type, scale == -127 && precision > 0 ? QStringLiteral("FLOAT") : QStringLiteral("NUMBER"),
            OciStorage::Number, SQLT_VNU, 0};
}

} // namespace

OciColumnType classifyColumn(ub2 dataType, ub1 charsetForm, int precision, int scale, const QString &objectTypeName)
{
    const bool national = charsetForm == SQLCS_NCHAR;
    switch (dataType) {
    case SQLT_CHR: return text(OracleType::String, national ? QStringLiteral("NVARCHAR2") : QStringLiteral("VARCHAR2"));
    case SQLT_AFC: return text(OracleType::FixedChar, national ? QStringLiteral("NCHAR") : QStringLiteral("CHAR"));
    case SQLT_NUM: return number(precision, scale);
    case SQLT_LNG: return {OracleType::Long, QStringLiteral("LONG"), OciStorage::LongText, SQLT_LNG, 0};
    case SQLT_RID:
    case SQLT_RDD: return text(OracleType::RowId, QStringLiteral("ROWID"));
    case TYPECODE_UROWID: return text(OracleType::RowId, QStringLiteral("UROWID"));
    case SQLT_DAT:
    case SQLT_DATE:
    case SQLT_ODT: return {OracleType::Date, QStringLiteral("DATE"), OciStorage::Date, SQLT_DAT, 0};
    case SQLT_BOL: return {OracleType::Boolean, QStringLiteral("BOOLEAN"), OciStorage::Boolean, SQLT_BOL, 0};
    // A newer server's JSON and VECTOR values come as the text of a CLOB.
    case SQLT_JSON: return descriptor(OracleType::Clob, QStringLiteral("JSON"), OciStorage::Lob, SQLT_CLOB, OCI_DTYPE_LOB);
    case SQLT_VEC: return descriptor(OracleType::Clob, QStringLiteral("VECTOR"), OciStorage::Lob, SQLT_CLOB, OCI_DTYPE_LOB);
    case SQLT_BFLOAT:
    case SQLT_IBFLOAT: return {OracleType::Float, QStringLiteral("BINARY_FLOAT"), OciStorage::Double, SQLT_BDOUBLE, 0};
    case SQLT_BDOUBLE:
    case SQLT_IBDOUBLE: return {OracleType::Float, QStringLiteral("BINARY_DOUBLE"), OciStorage::Double, SQLT_BDOUBLE, 0};
    case SQLT_BIN: return {OracleType::Raw, QStringLiteral("RAW"), OciStorage::Binary, SQLT_BIN, 0};
    case SQLT_LBI: return {OracleType::LongRaw, QStringLiteral("LONG RAW"), OciStorage::LongBinary, SQLT_LBI, 0};
    case SQLT_CLOB:
        return national ? descriptor(OracleType::NClob, QStringLiteral("NCLOB"), OciStorage::Lob, SQLT_CLOB, OCI_DTYPE_LOB)
                        : descriptor(OracleType::Clob, QStringLiteral("CLOB"), OciStorage::Lob, SQLT_CLOB, OCI_DTYPE_LOB);
    case SQLT_BLOB: return descriptor(OracleType::Blob, QStringLiteral("BLOB"), OciStorage::Lob, SQLT_BLOB, OCI_DTYPE_LOB);
    case SQLT_BFILE:
        return descriptor(OracleType::BFile, QStringLiteral("BFILE"), OciStorage::Lob, SQLT_BFILE, OCI_DTYPE_FILE);
    case TYPECODE_TIMESTAMP:
    case SQLT_TIMESTAMP:
        return descriptor(OracleType::Timestamp, QStringLiteral("TIMESTAMP"), OciStorage::Timestamp, SQLT_TIMESTAMP,
                          OCI_DTYPE_TIMESTAMP);
    case TYPECODE_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_TZ:
        return descriptor(OracleType::Timestamp, QStringLiteral("TIMESTAMP WITH TIME ZONE"), OciStorage::Timestamp,
                          SQLT_TIMESTAMP_TZ, OCI_DTYPE_TIMESTAMP_TZ);
    case TYPECODE_TIMESTAMP_LTZ:
    case SQLT_TIMESTAMP_LTZ:
        return descriptor(OracleType::Timestamp, QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE"),
                          OciStorage::Timestamp, SQLT_TIMESTAMP_LTZ, OCI_DTYPE_TIMESTAMP_LTZ);
    case TYPECODE_INTERVAL_YM:
    case SQLT_INTERVAL_YM:
        return descriptor(OracleType::Interval, QStringLiteral("INTERVAL YEAR TO MONTH"), OciStorage::Interval,
                          SQLT_INTERVAL_YM, OCI_DTYPE_INTERVAL_YM);
    case TYPECODE_INTERVAL_DS:
    case SQLT_INTERVAL_DS:
        return descriptor(OracleType::Interval, QStringLiteral("INTERVAL DAY TO SECOND"), OciStorage::Interval,
                          SQLT_INTERVAL_DS, OCI_DTYPE_INTERVAL_DS);
    case SQLT_CUR:
    case SQLT_RSET: return {OracleType::Cursor, QStringLiteral("REF CURSOR"), OciStorage::Cursor, SQLT_RSET, OCI_HTYPE_STMT};
    case SQLT_NTY:
        // The server turns an XMLType into text when it is defined as characters; the object image
        // would need Oracle's XML toolkit on the client.
        if (objectTypeName.compare(u"SYS.XMLTYPE", Qt::CaseInsensitive) == 0)
            return {OracleType::Object, objectTypeName, OciStorage::WideText, SQLT_CHR, 0};
        return {OracleType::Object, objectTypeName, OciStorage::Object, SQLT_NTY, 0};
    // A type this program does not know is asked for as text, which the server gives for most.
    default: return {OracleType::String, QStringLiteral("UNKNOWN(%1)").arg(dataType), OciStorage::WideText, SQLT_CHR, 0};
    }
}

QVariant numberVariant(const QString &text, OracleType type)
{
    switch (type) {
    case OracleType::Integer: return text.toInt();
    case OracleType::Int64: return text.toLongLong();
    case OracleType::Float: return text.toDouble();
    case OracleType::Boolean: return text.toInt() != 0;
    default: return numberValue(text);
    }
}
