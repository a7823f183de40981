#include "platform/oracle/emulator/sqlite/ScriptSqlFunctions.h"

#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/SqliteCallback.h"
#include "platform/oracle/emulator/sqlite/SqliteValue.h"

#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace {

void chr(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const char16_t code = char16_t(sqlite3_value_int64(argv[0]) & 0xffff);
    guardedSqliteCall(context, [&] { resultFromVariant(context, QString(QChar(code))); });
}

// ORA_EXTRACT('YEAR' | 'MONTH' | 'DAY' | 'HOUR' | 'MINUTE' | 'SECOND', date)
void extract(sqlite3_context *context, int, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const QString field = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0]))).toUpper();
        const QVariant value = variantFromSqlite(argv[1]);
        const std::optional<QDateTime> date = value.isNull() ? std::nullopt : parseStoredDate(value.toString());
        if (!date) {
            if (!value.isNull())
                throw OracleError::fromCode(1858, QStringLiteral("a non-numeric character was found where a numeric was expected"));
            sqlite3_result_null(context);
            return;
        }
        const QDate day = date->date();
        const QTime time = date->time();
        const int parts[] = {day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()};
        const char *names[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
        for (int i = 0; i < 6; ++i) {
            if (field == QLatin1StringView(names[i])) {
                sqlite3_result_int(context, parts[i]);
                return;
            }
        }
        throw OracleError::fromCode(907, QStringLiteral("missing right parenthesis"));
    });
}

// ORA_LISTAGG(value, separator, key, descending, truncate, indicator, with count): the values joined
// in the order of their keys, within a VARCHAR2's 4000 bytes. Past them ORA-01489, or with truncate
// the values that fit, each with its separator, then the indicator and the count of the values left out.
struct ListAggregate
{
    struct Item
    {
        QVariant key;
        QString value;
    };
    QList<Item> items;
    QString separator;
    bool descending = false;
    bool truncate = false;
    QString indicator;
    bool withCount = false;

    static constexpr qsizetype MaxBytes = 4000;

    QString joined() const
    {
        QStringList values;
        for (const auto &item : items)
            values.append(item.value);
        const QString all = values.join(separator);
        if (all.toUtf8().size() <= MaxBytes)
            return all;
        if (!truncate)
            throw OracleError::fromCode(1489, QStringLiteral("result of string concatenation is too long"));
        QString kept;
        for (qsizetype count = 0; count < values.size(); ++count) {
            const QString longer = kept + values.at(count) + separator;
            const QString tail = indicator + (withCount ? QStringLiteral("(%1)").arg(values.size() - count - 1) : QString());
            if ((longer + tail).toUtf8().size() > MaxBytes)
                return kept + indicator + (withCount ? QStringLiteral("(%1)").arg(values.size() - count) : QString());
            kept = longer;
        }
        return kept;
    }
};

bool keyLess(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return !a.isNull() && b.isNull(); // NULLS LAST
    if (a.canConvert<double>() && b.canConvert<double>() && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return a.toDouble() < b.toDouble();
    return a.toString() < b.toString();
}

void listaggStep(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        auto **slot = static_cast<ListAggregate **>(sqlite3_aggregate_context(context, sizeof(ListAggregate *)));
        if (!slot)
            return;
        if (!*slot)
            *slot = new ListAggregate;
        ListAggregate &aggregate = **slot;
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
            return;
        aggregate.separator = argc > 1 ? variantFromSqlite(argv[1]).toString() : QString();
        aggregate.descending = argc > 3 && sqlite3_value_int(argv[3]) != 0;
        aggregate.truncate = argc > 4 && sqlite3_value_int(argv[4]) != 0;
        aggregate.indicator = argc > 5 ? variantFromSqlite(argv[5]).toString() : QString();
        aggregate.withCount = argc > 6 && sqlite3_value_int(argv[6]) != 0;
        aggregate.items.append({argc > 2 ? variantFromSqlite(argv[2]) : QVariant(), variantFromSqlite(argv[0]).toString()});
    });
}

void listaggFinal(sqlite3_context *context)
{
    auto **slot = static_cast<ListAggregate **>(sqlite3_aggregate_context(context, 0));
    const std::unique_ptr<ListAggregate> aggregate(slot ? *slot : nullptr);
    if (!aggregate || aggregate->items.isEmpty()) {
        sqlite3_result_null(context);
        return;
    }
    guardedSqliteCall(context, [&] {
        std::stable_sort(aggregate->items.begin(), aggregate->items.end(), [&aggregate](const auto &a, const auto &b) {
            return aggregate->descending ? keyLess(b.key, a.key) : keyLess(a.key, b.key);
        });
        resultFromVariant(context, aggregate->joined());
    });
}

// ORA_KEEP(aggregate, last, order, value, key...): the aggregate of the values whose keys rank
// first (or last) in the order; `order` names each key's direction and null placement ("AL,DF").
// A window function too: rows leave the frame in the order they came.
struct KeepAggregate
{
    struct Row
    {
        QVariantList keys;
        QVariant value;
    };
    QString function;
    bool last = false;
    QStringList order;
    QList<Row> rows;

    // <0, 0, >0 as a's keys sort before, with or after b's.
    int compare(const QVariantList &a, const QVariantList &b) const
    {
        for (int i = 0; i < a.size() && i < b.size(); ++i) {
            const QString how = order.value(i, QStringLiteral("AL"));
            const bool descending = how.startsWith(u'D');
            const bool nullsFirst = how.endsWith(u'F');
            int result = 0;
            if (a.at(i).isNull() != b.at(i).isNull())
                result = a.at(i).isNull() == nullsFirst ? -1 : 1;
            else if (!a.at(i).isNull() && keyLess(a.at(i), b.at(i)))
                result = descending ? 1 : -1;
            else if (!a.at(i).isNull() && keyLess(b.at(i), a.at(i)))
                result = descending ? -1 : 1;
            if (result != 0)
                return result;
        }
        return 0;
    }

    QVariant result() const
    {
        if (rows.isEmpty())
            return function == u"COUNT" ? QVariant(0) : QVariant();
        const Row *best = &rows.first();
        for (const Row &row : rows) {
            const int order = compare(row.keys, best->keys);
            if (last ? order > 0 : order < 0)
                best = &row;
        }
        QVariantList values;
        for (const Row &row : rows) {
            if (compare(row.keys, best->keys) == 0 && !row.value.isNull())
                values.append(row.value);
        }
        if (function == u"COUNT")
            return qlonglong(values.size());
        if (values.isEmpty())
            return {};
        if (function == u"MIN" || function == u"MAX") {
            const bool max = function == u"MAX";
            return *std::min_element(values.cbegin(), values.cend(), [max](const QVariant &a, const QVariant &b) {
                return max ? keyLess(b, a) : keyLess(a, b);
            });
        }
        bool whole = true;
        qlonglong wholeSum = 0;
        double sum = 0;
        for (const QVariant &value : std::as_const(values)) {
            // A whole sum past 64 bits goes on as a number with a fraction.
            whole = whole && value.typeId() == QMetaType::LongLong && !__builtin_add_overflow(wholeSum, value.toLongLong(), &wholeSum);
            sum += value.toDouble();
        }
        if (function == u"SUM")
            return whole ? QVariant(wholeSum) : QVariant(sum);
        return sum / double(values.size());
    }
};

KeepAggregate **keepSlot(sqlite3_context *context, bool create)
{
    auto **slot = static_cast<KeepAggregate **>(sqlite3_aggregate_context(context, create ? int(sizeof(KeepAggregate *)) : 0));
    if (slot && !*slot && create)
        *slot = new KeepAggregate;
    return slot && *slot ? slot : nullptr;
}

void keepStep(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        KeepAggregate **slot = keepSlot(context, true);
        if (!slot || argc < 5)
            return;
        KeepAggregate &aggregate = **slot;
        aggregate.function = variantFromSqlite(argv[0]).toString().toUpper();
        aggregate.last = sqlite3_value_int(argv[1]) != 0;
        aggregate.order = variantFromSqlite(argv[2]).toString().split(u',');
        KeepAggregate::Row row;
        row.value = variantFromSqlite(argv[3]);
        for (int i = 4; i < argc; ++i)
            row.keys.append(variantFromSqlite(argv[i]));
        aggregate.rows.append(row);
    });
}

void keepInverse(sqlite3_context *context, int, sqlite3_value **)
{
    if (KeepAggregate **slot = keepSlot(context, false); slot && !(*slot)->rows.isEmpty())
        (*slot)->rows.removeFirst();
}

void keepValue(sqlite3_context *context)
{
    guardedSqliteCall(context, [&] {
        KeepAggregate **slot = keepSlot(context, false);
        resultFromVariant(context, slot ? (*slot)->result() : QVariant());
    });
}

void keepFinal(sqlite3_context *context)
{
    KeepAggregate **slot = keepSlot(context, false);
    const std::unique_ptr<KeepAggregate> aggregate(slot ? *slot : nullptr);
    guardedSqliteCall(context, [&] { resultFromVariant(context, aggregate ? aggregate->result() : QVariant()); });
}

} // namespace

void registerScriptSqlFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "CHR", 1, flags, nullptr, chr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_EXTRACT", 2, flags, nullptr, extract, nullptr, nullptr, nullptr);
    for (int argc = 1; argc <= 7; ++argc)
        sqlite3_create_function_v2(db, "ORA_LISTAGG", argc, SQLITE_UTF8, nullptr, nullptr, listaggStep, listaggFinal, nullptr);
    sqlite3_create_window_function(db, "ORA_KEEP", -1, SQLITE_UTF8, nullptr, keepStep, keepFinal, keepValue, keepInverse, nullptr);
}
