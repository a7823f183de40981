#include "platform/oracle/query/RowWriteBack.h"

#include "platform/oracle/driver/OracleError.h"

#include <QRegularExpression>

struct RowWriteBack::Bind
{
    QString name;
    QVariant value;
    OracleType type;
    bool national;
};

namespace {

using Binds = QList<RowWriteBack::Bind>;

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QString addBind(Binds &binds, const QVariant &value, const ColumnInfo &column)
{
    const QString name = QStringLiteral("v%1").arg(binds.size() + 1);
    const OracleType type = column.type;
    binds.append({name, value, type == OracleType::Unknown || type == OracleType::RowId ? OracleType::String : type,
                  column.isNational()});
    return QLatin1Char(':') + name;
}

SqlCommand commandOf(const QString &sql, const Binds &binds)
{
    SqlCommand command;
    command.setSql(sql);
    for (const RowWriteBack::Bind &bind : binds) {
        BindValue &param = command.paramByName(bind.name);
        param.type = bind.type;
        param.value = bind.value;
        param.national = bind.national;
    }
    return command;
}

} // namespace

QString quotedColumnName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    if (plain.match(name).hasMatch())
        return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

RowWriteBack::RowWriteBack(const QString &table, const QList<ColumnInfo> &columns, int rowIdColumn, QList<int> keyColumns)
    : m_table(table)
    , m_columns(columns)
    , m_rowIdColumn(rowIdColumn)
    , m_keyColumns(std::move(keyColumns))
{
}

bool RowWriteBack::isWritten(int column) const
{
    return column != m_rowIdColumn;
}

std::optional<SqlCommand> RowWriteBack::update(const QVariantList &values, const QVariantList &oldValues) const
{
    Binds binds;
    QStringList assignments;
    for (int column = 0; column < m_columns.size(); ++column) {
        if (!isWritten(column) || values.at(column) == oldValues.at(column))
            continue;
        assignments.append(quotedColumnName(m_columns.at(column).name) + QStringLiteral(" = ")
                           + addBind(binds, values.at(column), m_columns.at(column)));
    }
    if (assignments.isEmpty())
        return std::nullopt;
    const QString where = whereClause(oldValues, binds);
    return commandOf(QStringLiteral("update ") + m_table + QStringLiteral(" set ") + assignments.join(QStringLiteral(", "))
                       + where,
                     binds);
}

SqlCommand RowWriteBack::insert(const QVariantList &values) const
{
    Binds binds;
    QStringList names;
    QStringList placeholders;
    for (int column = 0; column < m_columns.size(); ++column) {
        if (!isWritten(column) || isNull(values.at(column)))
            continue;
        names.append(quotedColumnName(m_columns.at(column).name));
        placeholders.append(addBind(binds, values.at(column), m_columns.at(column)));
    }
    if (names.isEmpty())
        throw OracleError(0, QStringLiteral("The new row of %1 has no values").arg(m_table));
    const QString sql = QStringLiteral("insert into ") + m_table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
        + QStringLiteral(") values (") + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
    return commandOf(sql, binds);
}

SqlCommand RowWriteBack::remove(const QVariantList &oldValues) const
{
    Binds binds;
    const QString where = whereClause(oldValues, binds);
    return commandOf(QStringLiteral("delete from ") + m_table + where, binds);
}

SqlCommand RowWriteBack::lock(const QVariantList &oldValues) const
{
    Binds binds;
    const QString where = whereClause(oldValues, binds);
    return commandOf(QStringLiteral("select 1 from ") + m_table + where + QStringLiteral(" for update nowait"), binds);
}

QString RowWriteBack::whereClause(const QVariantList &oldValues, Binds &binds) const
{
    if (m_rowIdColumn >= 0 && !isNull(oldValues.at(m_rowIdColumn)))
        return QStringLiteral(" where rowid = ") + addBind(binds, oldValues.at(m_rowIdColumn), m_columns.at(m_rowIdColumn));
    if (m_keyColumns.isEmpty())
        throw OracleError(0, QStringLiteral("The row of %1 cannot be identified: the query has neither its ROWID nor key fields")
                                 .arg(m_table));
    QStringList conditions;
    for (const int column : m_keyColumns) {
        const QString name = quotedColumnName(m_columns.at(column).name);
        if (isNull(oldValues.at(column)))
            conditions.append(name + QStringLiteral(" is null"));
        else
            conditions.append(name + QStringLiteral(" = ") + addBind(binds, oldValues.at(column), m_columns.at(column)));
    }
    return QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
}
