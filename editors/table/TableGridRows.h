#pragma once

#include "platform/data/MemTable.h"

#include <QString>

#include <functional>
#include <vector>

// One field of a grid's memory table bound to a part of a row of TableDef: how the row gives its text
// and takes it back.
template <typename Row>
struct RowField
{
    QString name;
    std::function<QString(const Row &)> get;
    std::function<void(Row &, const QString &)> set;
};

template <typename Row, typename Base>
RowField<Row> rowField(const QString &name, QString Base::*member)
{
    return {name, [member](const Row &row) { return row.*member; },
            [member](Row &row, const QString &text) { row.*member = text; }};
}

// The memory table of one of the editor's grids over a list of TableDef rows. Each record keeps the
// position of the loaded row it came from (LOADED_ROW, internal; empty for a row the user added), so
// that reading the grid back keeps what the grid does not show of that row.
template <typename Row>
class TableGridRows
{
public:
    static inline const QString kLoadedRow = QStringLiteral("LOADED_ROW");

    // `extra` fields are the grid's own (display helpers, caches); they are not read back.
    TableGridRows(MemTable &table, std::vector<RowField<Row>> fields, const QStringList &extra = {})
        : m_table(table)
        , m_fields(std::move(fields))
    {
        for (const RowField<Row> &field : m_fields)
            m_table.addField({field.name, FieldKind::String, 4000});
        for (const QString &name : extra)
            m_table.addField({name, FieldKind::String, 4000});
        m_table.addField({kLoadedRow, FieldKind::Integer});
        m_table.field(m_table.fieldCount() - 1).setInternal();
        m_table.open();
    }

    MemTable &table() const { return m_table; }

    void show(const QList<Row> &rows)
    {
        m_table.disableControls();
        m_table.emptyTable();
        const int extras = m_table.fieldCount() - int(m_fields.size()) - 1;
        for (qsizetype at = 0; at < rows.size(); ++at) {
            QVariantList values;
            values.reserve(m_table.fieldCount());
            for (const RowField<Row> &field : m_fields) {
                const QString text = field.get(rows.at(at));
                values.append(text.isEmpty() ? QVariant() : QVariant(text));
            }
            for (int extra = 0; extra < extras; ++extra)
                values.append(QVariant());
            values.append(int(at));
            m_table.appendRow(values);
        }
        m_table.enableControls();
        m_table.first();
    }

    // The grid's rows in grid order, each built on its loaded row (a default row for an added one).
    QList<Row> read(const QList<Row> &loaded) const
    {
        QList<Row> rows;
        rows.reserve(m_table.recordCount());
        const int origin = m_table.fieldCount() - 1;
        for (int record = 0; record < m_table.recordCount(); ++record) {
            const QVariant from = m_table.valueAt(record, origin);
            Row row = !from.isNull() && from.toInt() < loaded.size() ? loaded.at(from.toInt()) : Row();
            for (size_t field = 0; field < m_fields.size(); ++field)
                m_fields[field].set(row, m_table.valueAt(record, int(field)).toString());
            rows.append(row);
        }
        return rows;
    }

private:
    MemTable &m_table;
    std::vector<RowField<Row>> m_fields;
};
