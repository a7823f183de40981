#include "platform/oracle/emulator/sqlite/RowSource.h"

#include "platform/oracle/emulator/sql/OracleValue.h"

#include <QDateTime>

int RowSource::fetchInto(int maxRows, RowSink &sink)
{
    QList<DriverRow> rows;
    const int read = fetch(maxRows, rows);
    putDriverRows(rows, columns(), sink);
    return read;
}

BufferedRows::BufferedRows(QList<ColumnInfo> columns, QList<DriverRow> rows)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
{
}

std::unique_ptr<BufferedRows> BufferedRows::fromValues(const QStringList &names, const QList<QList<QVariant>> &rows)
{
    QList<ColumnInfo> columns;
    for (int i = 0; i < names.size(); ++i) {
        ColumnInfo column;
        column.name = names.at(i);
        column.type = OracleType::String;
        column.typeName = QStringLiteral("VARCHAR2");
        column.size = 4000;
        for (const QList<QVariant> &row : rows) {
            const QVariant value = row.value(i);
            if (value.isNull())
                continue;
            if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double) {
                column.type = OracleType::Number;
                column.typeName = QStringLiteral("NUMBER");
                column.size = 0;
            } else if (value.typeId() == QMetaType::QDateTime) {
                column.type = OracleType::Date;
                column.typeName = QStringLiteral("DATE");
                column.size = 0;
            }
            break;
        }
        columns.append(column);
    }
    QList<DriverRow> values;
    for (const QList<QVariant> &row : rows) {
        DriverRow converted;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = row.value(i);
            converted.append(value.isNull() || columns.at(i).type != OracleType::Number ? value : oracleNumberValue(value));
        }
        values.append(converted);
    }
    return std::make_unique<BufferedRows>(columns, values);
}

int BufferedRows::fetch(int maxRows, QList<DriverRow> &rows)
{
    int count = 0;
    while (count < maxRows && m_next < m_rows.size()) {
        rows.append(m_rows.at(m_next++));
        ++count;
    }
    return count;
}
