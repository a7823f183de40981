/*
 * Keeps parameters and macro values in step with the statement text: each new text is scanned for
 * its placeholders, and what was set for names still present is carried over. Lookups ignore case,
 * for parameters by comparison and for macro values by an upper-case key.
 */
#include "platform/oracle/sql/SqlCommand.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/sql/SqlPlaceholders.h"

#include <algorithm>

void SqlCommand::setSql(const QString &sql)
{
    m_sql = sql;

    std::vector<BindValue> params;
    for (const QString &name : SqlPlaceholders::names(SqlPlaceholders::binds(sql))) {
        BindValue *kept = findParam(name);
        if (kept) {
            // The old entry can be moved from: the scanned names differ by more than case, so no
            // later name looks it up again.
            params.push_back(std::move(*kept));
            params.back().name = name;
        } else {
            BindValue param;
            param.name = name;
            params.push_back(std::move(param));
        }
    }
    // Replaces the whole list, so pointers and references into the old one no longer hold.
    m_params = std::move(params);

    m_macroNames = SqlPlaceholders::names(SqlPlaceholders::macros(sql));
    QHash<QString, QString> values;
    // Values of macros gone from the text are dropped here; a macro never given a value gets no
    // entry.
    for (const QString &name : std::as_const(m_macroNames))
        if (const auto kept = m_macroValues.constFind(name.toUpper()); kept != m_macroValues.cend())
            values.insert(kept.key(), kept.value());
    m_macroValues = std::move(values);
}

BindValue *SqlCommand::findParam(const QString &name)
{
    const auto found = std::find_if(m_params.begin(), m_params.end(), [&name](const BindValue &param) {
        return param.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == m_params.end() ? nullptr : &*found;
}

BindValue &SqlCommand::paramByName(const QString &name)
{
    if (BindValue *param = findParam(name))
        return *param;
    throw OracleError(0, QStringLiteral("Parameter '%1' not found").arg(name));
}

void SqlCommand::setMacro(const QString &name, const QString &value)
{
    if (!hasMacro(name))
        throw OracleError(0, QStringLiteral("Macro '%1' not found").arg(name));
    m_macroValues.insert(name.toUpper(), value);
}
