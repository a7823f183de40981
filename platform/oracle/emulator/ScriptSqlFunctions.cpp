#include "platform/oracle/emulator/ScriptSqlFunctions.h"

#include "platform/oracle/emulator/OracleDateFormat.h"
#include "platform/oracle/emulator/SqliteValue.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

void chr(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text(QChar(char16_t(sqlite3_value_int64(argv[0]) & 0xffff)));
    resultFromVariant(context, text);
}

// ORA_EXTRACT('YEAR' | 'MONTH' | 'DAY' | 'HOUR' | 'MINUTE' | 'SECOND', date)
void extract(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString field = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0]))).toUpper();
    const QVariant value = variantFromSqlite(argv[1]);
    const std::optional<QDateTime> date = value.isNull() ? std::nullopt : parseStoredDate(value.toString());
    if (!date) {
        if (value.isNull())
            sqlite3_result_null(context);
        else
            sqlite3_result_error(context, "ORA-01858: a non-numeric character was found where a numeric was expected", -1);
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
    sqlite3_result_error(context, "ORA-00907: missing right parenthesis", -1);
}

// ORA_LISTAGG(value, separator, key, descending): the values joined in the order of their keys.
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
    aggregate.items.append({argc > 2 ? variantFromSqlite(argv[2]) : QVariant(), variantFromSqlite(argv[0]).toString()});
}

void listaggFinal(sqlite3_context *context)
{
    auto **slot = static_cast<ListAggregate **>(sqlite3_aggregate_context(context, 0));
    if (!slot || !*slot || (*slot)->items.isEmpty()) {
        sqlite3_result_null(context);
        if (slot)
            delete *slot;
        return;
    }
    ListAggregate *aggregate = *slot;
    std::stable_sort(aggregate->items.begin(), aggregate->items.end(), [aggregate](const auto &a, const auto &b) {
        return aggregate->descending ? keyLess(b.key, a.key) : keyLess(a.key, b.key);
    });
    QStringList values;
    for (const auto &item : std::as_const(aggregate->items))
        values.append(item.value);
    resultFromVariant(context, values.join(aggregate->separator));
    delete aggregate;
}

} // namespace

void registerScriptSqlFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "CHR", 1, flags, nullptr, chr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_EXTRACT", 2, flags, nullptr, extract, nullptr, nullptr, nullptr);
    for (int argc = 1; argc <= 4; ++argc)
        sqlite3_create_function_v2(db, "ORA_LISTAGG", argc, SQLITE_UTF8, nullptr, nullptr, listaggStep, listaggFinal, nullptr);
}
