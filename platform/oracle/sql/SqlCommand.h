#pragma once

#include "platform/oracle/driver/BindValue.h"
#include "platform/oracle/sql/MacroExpansion.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// An SQL text with its `:name` parameters and `&name` macros, in the text's order; what a query and
// an SQL statement hold. Parameters and macros are matched by name without regard to case.
class SqlCommand
{
public:
    // Rescans the text. Parameters and macros whose names stay keep their settings and values.
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }

    std::vector<BindValue> &params() { return m_params; }
    const std::vector<BindValue> &params() const { return m_params; }
    BindValue *findParam(const QString &name);
    // Raises an error naming the parameter when the text has none of that name.
    BindValue &paramByName(const QString &name);

    const QStringList &macroNames() const { return m_macroNames; }
    bool hasMacro(const QString &name) const { return m_macroNames.contains(name, Qt::CaseInsensitive); }
    QString macroValue(const QString &name) const { return m_macroValues.value(name.toUpper()); }
    // Raises an error naming the macro when the text has none of that name.
    void setMacro(const QString &name, const QString &value);

    // The text to prepare: macros replaced by their values.
    MacroExpansion expanded() const { return MacroExpansion(m_sql, m_macroValues); }

private:
    QString m_sql;
    std::vector<BindValue> m_params;
    QStringList m_macroNames;
    QHash<QString, QString> m_macroValues; // by upper-case name
};
