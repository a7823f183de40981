#include "platform/oracle/oci/OciCollection.h"

#include "platform/oracle/oci/OciColumnType.h"
#include "platform/oracle/oci/OracleNumber.h"

#include <cstring>

using namespace oci;

namespace {

// How the elements of a type code are read from the object cache.
enum class ElementForm { Number, Text, Date, Float, Double, Unread };

struct ElementType
{
    ElementForm form;
    OracleType type;
    QString typeName;
};

ElementType elementType(ub2 typeCode)
{
    switch (typeCode) {
    case OCI_TYPECODE_NUMBER:
    case OCI_TYPECODE_INTEGER:
    case OCI_TYPECODE_FLOAT:
    case OCI_TYPECODE_DECIMAL:
    case OCI_TYPECODE_REAL:
    case OCI_TYPECODE_DOUBLE:
    case OCI_TYPECODE_SMALLINT: return {ElementForm::Number, OracleType::Number, QStringLiteral("NUMBER")};
    case OCI_TYPECODE_VARCHAR:
    case OCI_TYPECODE_VARCHAR2: return {ElementForm::Text, OracleType::String, QStringLiteral("VARCHAR2")};
    case OCI_TYPECODE_NVARCHAR2: return {ElementForm::Text, OracleType::String, QStringLiteral("NVARCHAR2")};
    case OCI_TYPECODE_CHAR: return {ElementForm::Text, OracleType::FixedChar, QStringLiteral("CHAR")};
    case OCI_TYPECODE_NCHAR: return {ElementForm::Text, OracleType::FixedChar, QStringLiteral("NCHAR")};
    case OCI_TYPECODE_DATE: return {ElementForm::Date, OracleType::Date, QStringLiteral("DATE")};
    case OCI_TYPECODE_BFLOAT: return {ElementForm::Float, OracleType::Float, QStringLiteral("BINARY_FLOAT")};
    case OCI_TYPECODE_BDOUBLE: return {ElementForm::Double, OracleType::Float, QStringLiteral("BINARY_DOUBLE")};
    case OCI_TYPECODE_OBJECT: return {ElementForm::Unread, OracleType::Object, QStringLiteral("OBJECT")};
    default: return {ElementForm::Unread, OracleType::Unknown, QStringLiteral("UNKNOWN(%1)").arg(typeCode)};
    }
}

QVariant elementValue(OciSession &session, const ElementType &type, const void *element)
{
    switch (type.form) {
    case ElementForm::Number:
        return numberVariant(OracleNumber::varToText(QByteArrayView(static_cast<const char *>(element), qsizetype(OCINumberSize))),
                             type.type);
    case ElementForm::Text: {
        const OCIString *text = *static_cast<OCIString *const *>(element);
        OCIEnv *env = session.env->env();
        return QString::fromUtf8(reinterpret_cast<const char *>(session.api().OCIStringPtr(env, text)),
                                 qsizetype(session.api().OCIStringSize(env, text)));
    }
    case ElementForm::Date: {
        OCIDate date{};
        std::memcpy(&date, element, sizeof date);
        return QDateTime(QDate(date.year, date.month, date.day), QTime(date.hour, date.minute, date.second));
    }
    case ElementForm::Float: {
        float number = 0;
        std::memcpy(&number, element, sizeof number);
        return double(number);
    }
    case ElementForm::Double: {
        double number = 0;
        std::memcpy(&number, element, sizeof number);
        return number;
    }
    case ElementForm::Unread: break;
    }
    return {};
}

} // namespace

NestedRows readCollection(OciSession &session, const OCIType *collectionType, const OCIColl *collection)
{
    OCIEnv *env = session.env->env();
    const Functions &api = session.api();
    OCITypeElem *elementDescriptor = nullptr;
    session.check(api.OCITypeCollElem(env, session.err(), collectionType, &elementDescriptor));
    const ElementType type = elementType(api.OCITypeElemTypeCode(env, session.err(), elementDescriptor));

    NestedRows rows;
    ColumnInfo column;
    column.name = QStringLiteral("COLUMN_VALUE");
    column.type = type.type;
    column.typeName = type.typeName;
    rows.columns.append(column);

    sb4 size = 0;
    session.check(api.OCICollSize(env, session.err(), collection, &size));
    for (sb4 index = 0; index < size; ++index) {
        boolean exists = 0;
        void *element = nullptr;
        void *indicator = nullptr;
        session.check(api.OCICollGetElem(env, session.err(), collection, index, &exists, &element, &indicator));
        // A nested table keeps the places of deleted elements.
        if (!exists)
            continue;
        const bool null = !element || (indicator && *static_cast<const sb2 *>(indicator) == -1);
        rows.rows.append(DriverRow{null ? QVariant() : elementValue(session, type, element)});
    }
    return rows;
}
