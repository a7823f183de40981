#include "platform/oracle/emulator/sqlite/JsonSqlFunctions.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sqlite/SqliteCallback.h"
#include "platform/oracle/emulator/sqlite/SqliteValue.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sqlite3.h>

namespace {

using Json = nlohmann::ordered_json;

// SQLite's own mark of a value that holds JSON text (its json() and json_object() set it too).
constexpr unsigned int JsonSubtype = 'J';

// Oracle also reads JSON in its lax syntax: names without quotes and strings in single quotes. The
// text in strict syntax, or empty when it is neither.
std::string strictSyntax(const std::string &lax)
{
    std::string strict;
    for (size_t at = 0; at < lax.size();) {
        const char c = lax[at];
        if (c == '"' || c == '\'') {
            strict += '"';
            for (++at; at < lax.size() && lax[at] != c; ++at) {
                if (lax[at] == '\\' && at + 1 < lax.size())
                    strict += lax[at++];
                else if (lax[at] == '"')
                    strict += '\\';
                strict += lax[at];
            }
            if (at++ >= lax.size())
                return {};
            strict += '"';
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
            const size_t start = at;
            while (at < lax.size() && (std::isalnum(static_cast<unsigned char>(lax[at])) || lax[at] == '_' || lax[at] == '$'))
                ++at;
            const std::string word = lax.substr(start, at - start);
            size_t next = at;
            while (next < lax.size() && std::isspace(static_cast<unsigned char>(lax[next])))
                ++next;
            const bool name = next < lax.size() && lax[next] == ':';
            strict += name ? '"' + word + '"' : word;
        } else {
            strict += c;
            ++at;
        }
    }
    return strict;
}

// Deeper documents are no JSON here: writing a document out recurses once per level.
constexpr int MaxJsonDepth = 1000;

struct JsonTooDeep
{
};

// The document, or none for text that is no JSON or nests deeper than MaxJsonDepth.
Json parsedWithinDepth(const std::string &text)
{
    const auto depthLimit = [](int depth, Json::parse_event_t, Json &) {
        if (depth > MaxJsonDepth)
            throw JsonTooDeep{};
        return true;
    };
    return Json::parse(text, depthLimit, false);
}

std::optional<Json> parsedDocument(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    const auto *bytes = static_cast<const char *>(sqlite3_value_type(value) == SQLITE_BLOB ? sqlite3_value_blob(value)
                                                                                           : static_cast<const void *>(sqlite3_value_text(value)));
    const std::string text(bytes ? bytes : "", size_t(sqlite3_value_bytes(value)));
    try {
        Json document = parsedWithinDepth(text);
        if (document.is_discarded())
            document = parsedWithinDepth(strictSyntax(text));
        if (document.is_discarded())
            return std::nullopt;
        return document;
    } catch (const JsonTooDeep &) {
        return std::nullopt;
    }
}

// One step of an Oracle JSON path: a member (name, or every one), or array positions.
struct PathStep
{
    bool member = false;
    QByteArray name; // empty with member: every member (.*)
    QList<std::pair<qint64, qint64>> ranges; // none with !member: every element ([*]); -1 is "last"
};

[[noreturn]] void pathSyntaxError()
{
    throw OracleError::fromCode(40597, QStringLiteral("JSON path expression syntax error"));
}

QList<PathStep> parsedPath(const QByteArray &path)
{
    QList<PathStep> steps;
    qsizetype at = 0;
    auto skipSpaces = [&] {
        while (at < path.size() && path.at(at) == ' ')
            ++at;
    };
    skipSpaces();
    if (at >= path.size() || path.at(at) != '$')
        pathSyntaxError();
    ++at;
    auto number = [&]() -> qint64 {
        skipSpaces();
        if (path.mid(at, 4) == "last") {
            at += 4;
            return -1;
        }
        const qsizetype start = at;
        while (at < path.size() && std::isdigit(static_cast<unsigned char>(path.at(at))))
            ++at;
        if (at == start)
            pathSyntaxError();
        return path.mid(start, at - start).toLongLong();
    };
    while (skipSpaces(), at < path.size()) {
        PathStep step;
        if (path.at(at) == '.') {
            ++at;
            step.member = true;
            if (at < path.size() && path.at(at) == '*') {
                ++at;
            } else if (at < path.size() && path.at(at) == '"') {
                const qsizetype close = path.indexOf('"', at + 1);
                if (close < 0)
                    pathSyntaxError();
                step.name = path.mid(at + 1, close - at - 1);
                at = close + 1;
            } else {
                const qsizetype start = at;
                while (at < path.size() && (std::isalnum(static_cast<unsigned char>(path.at(at))) || path.at(at) == '_' || path.at(at) == '$'))
                    ++at;
                if (at == start)
                    pathSyntaxError();
                step.name = path.mid(start, at - start);
            }
        } else if (path.at(at) == '[') {
            ++at;
            skipSpaces();
            if (at < path.size() && path.at(at) == '*') {
                ++at;
            } else {
                do {
                    const qint64 from = number();
                    skipSpaces();
                    qint64 to = from;
                    if (path.mid(at, 2) == "to") {
                        at += 2;
                        to = number();
                    }
                    step.ranges.append({from, to});
                    skipSpaces();
                } while (at < path.size() && path.at(at) == ',' && ++at);
            }
            skipSpaces();
            if (at >= path.size() || path.at(at) != ']')
                pathSyntaxError();
            ++at;
        } else {
            pathSyntaxError();
        }
        steps.append(step);
    }
    return steps;
}

// The values a path selects, in lax mode: a member step goes into each element of an array, and an
// array step takes a value that is not an array as an array of one.
QList<const Json *> selected(const Json &document, const QList<PathStep> &steps)
{
    QList<const Json *> current = {&document};
    for (const PathStep &step : steps) {
        QList<const Json *> next;
        for (const Json *value : std::as_const(current)) {
            if (step.member) {
                QList<const Json *> holders;
                if (value->is_array()) {
                    for (const Json &element : *value)
                        holders.append(&element);
                } else {
                    holders.append(value);
                }
                for (const Json *holder : std::as_const(holders)) {
                    if (!holder->is_object())
                        continue;
                    if (step.name.isEmpty()) {
                        for (const auto &member : holder->items())
                            next.append(&member.value());
                    } else if (const auto found = holder->find(step.name.toStdString()); found != holder->end()) {
                        next.append(&*found);
                    }
                }
            } else if (!value->is_array()) {
                if (step.ranges.isEmpty() || std::any_of(step.ranges.cbegin(), step.ranges.cend(), [](const auto &range) {
                        return range.first == 0 || range.first == -1;
                    }))
                    next.append(value);
            } else if (step.ranges.isEmpty()) {
                for (const Json &element : *value)
                    next.append(&element);
            } else {
                const qint64 last = qint64(value->size()) - 1;
                for (auto [from, to] : step.ranges) {
                    from = from < 0 ? last : from;
                    to = to < 0 ? last : to;
                    for (qint64 index = from; index <= to && index <= last; ++index)
                        next.append(&(*value)[size_t(index)]);
                }
            }
        }
        current = std::move(next);
    }
    return current;
}

QList<const Json *> selectedBy(const Json &document, sqlite3_value *path)
{
    return selected(document, parsedPath(QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(path)))));
}

void resultJson(sqlite3_context *context, const Json &value, bool pretty = false)
{
    const std::string text = value.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
    sqlite3_result_text(context, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    sqlite3_result_subtype(context, JsonSubtype);
}

// A SQL value as a JSON value: JSON as it is, numbers as numbers, anything else as a string.
Json jsonOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return nullptr;
    case SQLITE_INTEGER: return sqlite3_value_int64(value);
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(value);
        if (std::trunc(number) == number && std::abs(number) < 1e15)
            return qint64(number);
        return number;
    }
    default: break;
    }
    if (sqlite3_value_subtype(value) == JsonSubtype) {
        if (std::optional<Json> document = parsedDocument(value))
            return *document;
    }
    return variantFromSqlite(value).toString().toStdString();
}

void isJson(sqlite3_context *context, int, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
            sqlite3_result_null(context);
        else
            sqlite3_result_int(context, parsedDocument(argv[0]).has_value());
    });
}

// What JSON_VALUE and JSON_QUERY give when they fail (`empty`: the path selects nothing): as their
// ON ERROR and ON EMPTY clauses say, passed from argument 3 on (behaviour and default of each: 0 NULL,
// 1 ERROR, 2 DEFAULT, 3 EMPTY ARRAY, 4 EMPTY OBJECT; ON EMPTY -1 when not written, as ON ERROR).
void resultOnFailure(sqlite3_context *context, int argc, sqlite3_value **argv, bool empty, int code, const char *message)
{
    int behaviour = argc > 3 ? sqlite3_value_int(argv[3]) : 0;
    sqlite3_value *value = argc > 4 ? argv[4] : nullptr;
    if (empty && argc > 6 && sqlite3_value_int(argv[5]) >= 0) {
        behaviour = sqlite3_value_int(argv[5]);
        value = argv[6];
    }
    switch (behaviour) {
    case 1: throw OracleError::fromCode(code, QString::fromLatin1(message));
    case 2:
        if (value) {
            sqlite3_result_value(context, value);
            return;
        }
        break;
    case 3: resultJson(context, Json::array()); return;
    case 4: resultJson(context, Json::object()); return;
    default: break;
    }
    sqlite3_result_null(context);
}

void noValue(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    resultOnFailure(context, argc, argv, true, 40462, "JSON_VALUE evaluated to no value");
}

void notJson(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    resultOnFailure(context, argc, argv, false, 40441, "JSON syntax error");
}

void jsonValue(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const std::optional<Json> document = parsedDocument(argv[0]);
        const bool asNumber = argc > 2 && sqlite3_value_int(argv[2]) != 0;
        // A row of JSON_TABLE that is a scalar comes as its SQL value; its path "$" is that value.
        if (!document && QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(argv[1]))).trimmed() == "$") {
            resultFromVariant(context, asNumber ? QVariant(variantFromSqlite(argv[0]).toDouble()) : variantFromSqlite(argv[0]));
            return;
        }
        if (!document)
            return notJson(context, argc, argv);
        const QList<const Json *> values = selectedBy(*document, argv[1]);
        if (values.isEmpty())
            return noValue(context, argc, argv);
        if (values.size() > 1)
            return resultOnFailure(context, argc, argv, false, 40470, "JSON_VALUE evaluated to multiple values");
        const Json &value = *values.first();
        if (value.is_structured())
            return resultOnFailure(context, argc, argv, false, 40456, "JSON_VALUE evaluated to non-scalar value");
        if (value.is_null()) {
            sqlite3_result_null(context);
            return;
        }
        bool number = true;
        if (value.is_number_integer())
            sqlite3_result_int64(context, value.get<qint64>());
        else if (value.is_number())
            sqlite3_result_double(context, value.get<double>());
        else if (value.is_boolean() && !asNumber)
            sqlite3_result_text(context, value.get<bool>() ? "true" : "false", -1, SQLITE_STATIC);
        else if (asNumber && value.is_string())
            resultFromVariant(context, QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&number));
        else if (value.is_string())
            resultFromVariant(context, QString::fromStdString(value.get<std::string>()));
        else
            number = false;
        if (!number)
            resultOnFailure(context, argc, argv, false, 1722, "invalid number");
    });
}

// The rows of JSON_TABLE: the values the row path selects, as one array for json_each. A NESTED
// PATH's rows (a third argument, 1) are a single null when the path selects nothing, as its parent
// row stays with its nested columns null.
void jsonRows(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const std::optional<Json> document = parsedDocument(argv[0]);
        Json array = Json::array();
        if (document) {
            for (const Json *value : selectedBy(*document, argv[1]))
                array.push_back(*value);
        }
        if (array.empty() && argc > 2 && sqlite3_value_int(argv[2]) != 0)
            array.push_back(nullptr);
        resultJson(context, array);
    });
}

void jsonQuery(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const std::optional<Json> document = parsedDocument(argv[0]);
        if (!document)
            return notJson(context, argc, argv);
        const QList<const Json *> values = selectedBy(*document, argv[1]);
        if (values.isEmpty())
            return noValue(context, argc, argv);
        // 1 WITH (UNCONDITIONAL) WRAPPER, 2 WITH CONDITIONAL WRAPPER: one object or array stays as it is.
        const int wrapper = argc > 2 ? sqlite3_value_int(argv[2]) : 0;
        const bool wrapped = wrapper == 1 || (wrapper == 2 && !(values.size() == 1 && values.first()->is_structured()));
        if (wrapped) {
            Json array = Json::array();
            for (const Json *value : values)
                array.push_back(*value);
            resultJson(context, array);
        } else if (values.size() == 1 && values.first()->is_structured()) {
            resultJson(context, *values.first());
        } else {
            resultOnFailure(context, argc, argv, false, 40480, "result cannot be returned without array wrapper");
        }
    });
}

void jsonExists(sqlite3_context *context, int, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const std::optional<Json> document = parsedDocument(argv[0]);
        sqlite3_result_int(context, document && !selectedBy(*document, argv[1]).isEmpty());
    });
}

void jsonSerialize(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const std::optional<Json> document = parsedDocument(argv[0]);
        if (!document) {
            sqlite3_result_null(context);
            return;
        }
        resultJson(context, *document, argc > 1 && sqlite3_value_int(argv[1]) != 0);
    });
}

void jsonObject(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const bool absentOnNull = sqlite3_value_int(argv[0]) != 0;
        Json object = Json::object();
        for (int i = 1; i + 1 < argc; i += 2) {
            if (sqlite3_value_type(argv[i + 1]) == SQLITE_NULL && absentOnNull)
                continue;
            object[variantFromSqlite(argv[i]).toString().toStdString()] = jsonOf(argv[i + 1]);
        }
        resultJson(context, object);
    });
}

void jsonArray(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const bool absentOnNull = sqlite3_value_int(argv[0]) != 0;
        Json array = Json::array();
        for (int i = 1; i < argc; ++i) {
            if (sqlite3_value_type(argv[i]) != SQLITE_NULL || !absentOnNull)
                array.push_back(jsonOf(argv[i]));
        }
        resultJson(context, array);
    });
}

// The state of both aggregates: the members or elements so far, with their sort keys.
struct JsonAggregate
{
    struct Item
    {
        QVariant key;
        std::string name;
        Json value;
    };
    QList<Item> items;
    bool descending = false;
};

JsonAggregate *aggregateOf(sqlite3_context *context, bool create)
{
    auto **slot = static_cast<JsonAggregate **>(sqlite3_aggregate_context(context, create ? sizeof(JsonAggregate *) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new JsonAggregate;
    return *slot;
}

void objectAggStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        JsonAggregate *aggregate = aggregateOf(context, true);
        if (!aggregate || (sqlite3_value_type(argv[2]) == SQLITE_NULL && sqlite3_value_int(argv[0]) != 0))
            return;
        aggregate->items.append({{}, variantFromSqlite(argv[1]).toString().toStdString(), jsonOf(argv[2])});
    });
}

void arrayAggStep(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        JsonAggregate *aggregate = aggregateOf(context, true);
        if (!aggregate || (sqlite3_value_type(argv[1]) == SQLITE_NULL && sqlite3_value_int(argv[0]) != 0))
            return;
        aggregate->descending = argc > 3 && sqlite3_value_int(argv[3]) != 0;
        aggregate->items.append({argc > 2 ? variantFromSqlite(argv[2]) : QVariant(), {}, jsonOf(argv[1])});
    });
}

bool keyBefore(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return !a.isNull() && b.isNull(); // NULLS LAST
    if (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return a.toDouble() < b.toDouble();
    return a.toString() < b.toString();
}

void objectAggFinal(sqlite3_context *context)
{
    const std::unique_ptr<JsonAggregate> aggregate(aggregateOf(context, false));
    guardedSqliteCall(context, [&] {
        Json object = Json::object();
        if (aggregate) {
            for (const auto &item : std::as_const(aggregate->items))
                object[item.name] = item.value;
        }
        resultJson(context, object);
    });
}

void arrayAggFinal(sqlite3_context *context)
{
    const std::unique_ptr<JsonAggregate> aggregate(aggregateOf(context, false));
    guardedSqliteCall(context, [&] {
        if (!aggregate || aggregate->items.isEmpty()) {
            sqlite3_result_null(context);
            return;
        }
        std::stable_sort(aggregate->items.begin(), aggregate->items.end(), [&aggregate](const auto &a, const auto &b) {
            return aggregate->descending ? keyBefore(b.key, a.key) : keyBefore(a.key, b.key);
        });
        Json array = Json::array();
        for (const auto &item : std::as_const(aggregate->items))
            array.push_back(item.value);
        resultJson(context, array);
    });
}

} // namespace

void registerJsonSqlFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "ORA_IS_JSON", 1, flags, nullptr, isJson, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_JSON_VALUE", -1, flags, nullptr, jsonValue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_JSON_QUERY", -1, flags, nullptr, jsonQuery, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_JSON_ROWS", -1, flags, nullptr, jsonRows, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_JSON_EXISTS", 2, flags, nullptr, jsonExists, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_JSON_SERIALIZE", -1, flags, nullptr, jsonSerialize, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_JSON_OBJECT", -1, flags, nullptr, jsonObject, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_JSON_ARRAY", -1, flags, nullptr, jsonArray, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_JSON_OBJECTAGG", 3, SQLITE_UTF8, nullptr, nullptr, objectAggStep, objectAggFinal, nullptr);
    sqlite3_create_function_v2(db, "ORA_JSON_ARRAYAGG", -1, SQLITE_UTF8, nullptr, nullptr, arrayAggStep, arrayAggFinal, nullptr);
}
