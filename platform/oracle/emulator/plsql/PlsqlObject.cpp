/*
 * Carries PL/SQL objects, records and collections into SQL as JSON text and rebuilds them from it.
 * On the way out, sqlValue and objectJson share the recursive jsonOf, which goes by the value
 * alone. On the way in, objectValue and collectionValue parse the text, and valueFromJson,
 * objectFromJson and collectionFromJson call one another down the declared PlsqlType, because JSON
 * does not say what type a member had. Both directions count depth and stop descending beyond
 * kMaxNesting.
 */
#include "platform/oracle/emulator/plsql/PlsqlObject.h"

#include "platform/oracle/driver/NestedRows.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/plsql/PlsqlType.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

namespace plsql {

namespace {

using Json = nlohmann::ordered_json;

// Attributes of objects of objects: types cannot contain themselves, but a damaged text could nest deep.
constexpr int kMaxNesting = 32;

Json jsonOf(const QVariant &value, int depth)
{
    // Below the limit the value is written as null, so a too deep branch is cut off while the rest
    // is kept.
    if (isNull(value) || depth > kMaxNesting)
        return nullptr;
    if (const PlsqlRecord *object = recordOf(value)) {
        // Started as an object, so a record without fields gives {} and not null; ordered_json
        // keeps the members in field order.
        Json members = Json::object();
        for (int i = 0; i < object->fields.size(); ++i)
            members[object->fields.at(i).toStdString()] = jsonOf(object->values.at(i), depth + 1);
        return members;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return value.toLongLong();
    case QMetaType::Double: return value.toDouble();
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::QDateTime: return storedDateText(value.toDateTime()).toStdString();
    default: break;
    }
    if (const PlsqlCollection *collection = collectionOf(value)) {
        Json elements = Json::array();
        // Keys are not written: elements under 2 and 5 become a two-element array, which
        // collectionFromJson numbers afresh.
        for (const auto &[key, element] : collection->elements) {
            WorkCheckpoint::pass();
            elements.push_back(jsonOf(element, depth + 1));
        }
        return elements;
    }
    return value.toString().toStdString();
}

QVariant variantOf(const Json &json)
{
    // Must come before is_number, which is true for integers as well and would turn them into
    // doubles.
    if (json.is_number_integer())
        return qlonglong(json.get<qint64>());
    if (json.is_number())
        return json.get<double>();
    if (json.is_string())
        return QString::fromStdString(json.get<std::string>());
    if (json.is_boolean())
        return json.get<bool>() ? 1 : 0;
    // Null, arrays and objects have no scalar form and become NULL.
    return {};
}

QVariant valueFromJson(const PlsqlType &type, const Json &json, const QString &dateFormat, int depth);

QVariant objectFromJson(const PlsqlType &type, const Json &json, const QString &dateFormat, int depth)
{
    if (!json.is_object() || depth > kMaxNesting)
        return {};
    QVariant object = type.newObject();
    PlsqlRecord *record = recordOf(object);
    for (int i = 0; i < record->fields.size(); ++i) {
        const auto member = json.find(record->fields.at(i).toStdString());
        // A missing or null member keeps what newObject put there: {"A":1} for attributes A and B
        // sets just A. Members the type does not have are ignored.
        if (member == json.end() || member->is_null())
            continue;
        record->values[i] = valueFromJson(*type.fieldTypes.at(i), *member, dateFormat, depth + 1);
    }
    return object;
}

QVariant collectionFromJson(const PlsqlType &type, const Json &json, const QString &dateFormat, int depth)
{
    QVariant value = type.initialValue();
    PlsqlCollection *collection = collectionOf(value);
    if (!json.is_array() || depth > kMaxNesting)
        return value;
    // Set even when the array is empty, so [] comes back as an empty collection; sqlValue would
    // give NULL for an unconstructed one.
    collection->constructed = true;
    for (const Json &element : json)
        collection->elements[++collection->extent] = type.element ? valueFromJson(*type.element, element, dateFormat, depth + 1) : variantOf(element);
    return value;
}

QVariant valueFromJson(const PlsqlType &type, const Json &json, const QString &dateFormat, int depth)
{
    // Tested before the kind, since an object type is also of kind Record; records without an
    // objectType go on to converted.
    if (!type.objectType.isEmpty())
        return objectFromJson(type, json, dateFormat, depth);
    if (type.kind == PlsqlType::Collection)
        return collectionFromJson(type, json, dateFormat, depth);
    return type.converted(variantOf(json), dateFormat);
}

} // namespace

QString objectJson(const PlsqlRecord &object)
{
    // The attributes start at depth 1 because the object itself counts as level 0, as it does in
    // jsonOf.
    Json members = Json::object();
    for (int i = 0; i < object.fields.size(); ++i)
        members[object.fields.at(i).toStdString()] = jsonOf(object.values.at(i), 1);
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    return QString::fromStdString(members.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QVariant objectValue(const PlsqlType &type, const QVariant &value, const QString &dateFormat)
{
    if (const PlsqlRecord *object = recordOf(value); object && object->objectType == type.objectType)
        return value;
    if (value.typeId() == QMetaType::QString) {
        // With exceptions off, malformed text gives a discarded value that fails is_object and so
        // ends in the ORA-00932 below.
        const Json json = Json::parse(value.toString().toStdString(), nullptr, false);
        if (json.is_object())
            return objectFromJson(type, json, dateFormat, 0);
    }
    const PlsqlRecord *other = recordOf(value);
    throw OracleError::fromCode(932, QStringLiteral("inconsistent datatypes: expected %1 got %2")
                                         .arg(type.objectType, other && !other->objectType.isEmpty() ? other->objectType
                                                                : isNumber(value)                   ? QStringLiteral("NUMBER")
                                                                                                    : QStringLiteral("CHAR")));
}

QVariant collectionValue(const PlsqlType &type, const QVariant &value, const QString &dateFormat)
{
    // Returned whatever its element type; no conversion to `type` takes place.
    if (collectionOf(value))
        return value;
    if (value.metaType() == QMetaType::fromType<NestedRows>()) {
        // A collection column fetched in a query: its elements' rows.
        QVariant collection = type.initialValue();
        PlsqlCollection *elements = collectionOf(collection);
        elements->constructed = true;
        for (const DriverRow &row : value.value<NestedRows>().rows) {
            // Each row stands for one element, held in its first column.
            const QVariant element = row.value(0);
            elements->elements[++elements->extent] = type.element ? type.element->converted(element, dateFormat) : element;
        }
        return collection;
    }
    if (value.typeId() == QMetaType::QString) {
        const Json json = Json::parse(value.toString().toStdString(), nullptr, false);
        if (json.is_array())
            return collectionFromJson(type, json, dateFormat, 0);
    }
    valueError({});
}

QVariant sqlValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (const PlsqlRecord *object = recordOf(value); object && !object->objectType.isEmpty())
        return objectJson(*object);
    // An atomically null nested table or varray is NULL; other collections and records go as JSON.
    if (const PlsqlCollection *collection = collectionOf(value);
        collection && collection->kind != PlsqlCollection::Associative && !collection->constructed)
        return {};
    // Has to follow the test for unconstructed collections, which jsonOf would write as [].
    if (collectionOf(value) || recordOf(value))
        return QString::fromStdString(jsonOf(value, 0).dump(-1, ' ', false, Json::error_handler_t::replace));
    return value;
}

} // namespace plsql
