/*
 * Runs one dictionary statement and copies its result into plain values, and builds the key under
 * which that result can be kept. The key covers everything that run uses: mode, text, binds and
 * macros. Whatever is added to the query and affects the result must therefore enter key too, or
 * different queries would share an answer.
 */
#include "codeassist/reads/DictionaryQuery.h"

#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/QueryParams.h"

namespace {

// Without a separator the parts "ab", "c" and "a", "bc" would give the same key.
constexpr QChar kSeparator = u'\x1f';

// The type name keeps equal-looking values apart: the number 1 becomes "int:1" and the text 1
// "QString:1". Nulls of all types share "null", which differs from the text "QString:null".
QString valueKey(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<MacroValue>())
        return QStringLiteral("macro:") + value.value<MacroValue>().sql();
    if (value.isNull())
        return QStringLiteral("null");
    return QString::fromLatin1(value.typeName()) + u':' + value.toString();
}

} // namespace

// Field names match in any letter case, and the first match wins.
QString QueryRows::text(int row, const char *field) const
{
    const QLatin1String name(field);
    for (int column = 0; column < fields.size(); ++column) {
        if (fields.at(column).compare(name, Qt::CaseInsensitive) == 0)
            return value(row, column).toString();
    }
    return {};
}

// A null stays in the list as an empty string, so the list has one entry per row.
QStringList QueryRows::firstColumn() const
{
    QStringList values;
    for (const DriverRow &row : rows)
        values.append(row.value(0).toString());
    return values;
}

QString DictionaryQuery::key() const
{
    QStringList parts{describeOnly ? QStringLiteral("describe") : QStringLiteral("query"), sql};
    // A name without a value is keyed as null, since value(i) past the end gives an invalid
    // QVariant.
    for (qsizetype i = 0; i < names.size(); ++i)
        parts << names.at(i) << valueKey(values.value(i));
    for (const auto &[name, value] : macros)
        parts << u'&' + name << value;
    return parts.join(kSeparator);
}

QueryRows DictionaryQuery::run(OracleSession &session) const
{
    OracleQuery query(&session);
    // The row loop below needs the complete result, not just a first batch.
    query.setFetchAll(true);
    query.setSql(sql);
    SetQueryParams(query.command(), names, values);
    for (const auto &[name, value] : macros)
        query.setMacro(name, value);
    query.setDescribeOnly(describeOnly);
    query.open();
    // Names, kinds and rows are copied out, so the result no longer depends on the statement
    // closed below and can be handed to another thread.
    QueryRows result;
    for (int i = 0; i < query.fieldCount(); ++i) {
        result.fields.append(query.field(i).name());
        result.kinds.append(int(query.field(i).kind()));
    }
    for (int row = 0; row < query.recordCount(); ++row) {
        DriverRow values;
        for (int column = 0; column < query.fieldCount(); ++column)
            values.append(query.valueAt(row, column));
        result.rows.append(values);
    }
    query.close();
    return result;
}
