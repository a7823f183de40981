/*
 * Carries a changed table row over to the provider data set and brings the stored result back. An
 * edit or delete finds the provider row by its old key values; an insert goes in ahead of the rows
 * not read yet, or at the end. The count of rows read follows inserts and deletes, and after an
 * edit or insert the provider returns to its earlier record number.
 */
#include "platform/data/DataSetDriver.h"

#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"

bool isKeyFieldKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::String:
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Word:
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::BCD:
    case FieldKind::FMTBcd:
    case FieldKind::FixedChar:
    case FieldKind::WideString:
    case FieldKind::LargeInt:
    case FieldKind::FixedWideChar:
    case FieldKind::WideMemo:
    case FieldKind::LongWord:
    case FieldKind::ShortInt:
    case FieldKind::Byte:
    case FieldKind::Extended:
        return true;
    default:
        return false;
    }
}

namespace {

// Restores the provider's current record at the end of a write, unless the row was deleted.
class ProviderPosition
{
public:
    explicit ProviderPosition(DataSet &provider)
        : m_provider(provider)
        , m_recNo(provider.recNo())
    {
    }
    ~ProviderPosition()
    {
        // Runs when an exception leaves the write, too. A saved number of 0 means there was no
        // current record to go back to.
        if (m_restore && m_recNo > 0 && m_provider.isActive() && !m_provider.isEditing() && !m_provider.isEmpty())
            m_provider.setRecNo(m_recNo);
    }
    void forget() { m_restore = false; }

private:
    DataSet &m_provider;
    int m_recNo;
    bool m_restore = true;
};

} // namespace

QVariant DataSetDriver::defaultAssignFieldValue(const Field &providerField, int row) const
{
    return m_provider->valueAt(row, providerField.index());
}

QString DataSetDriver::effectiveKeyFields() const
{
    if (!m_keyFields.isEmpty())
        return m_keyFields;
    QStringList names;
    for (int i = 0; i < m_provider->fieldCount(); ++i)
        if (isKeyFieldKind(m_provider->field(i).kind()))
            names << m_provider->field(i).name();
    return names.join(u';');
}

void DataSetDriver::defaultUpdateRecord(MemTable &table, RecordUpdate &update)
{
    if (!m_provider)
        return;
    DataSet &provider = *m_provider;
    ProviderPosition position(provider);
    if (update.kind != RecordUpdateKind::Insert) {
        const QString keys = effectiveKeyFields();
        if (keys.isEmpty())
            throw DataError(QStringLiteral("Please select ROWID for edit record."));
        // The provider still holds the row as it was read, so a key changed in this very edit has
        // to be looked up by its old value.
        QVariantList keyValues;
        for (const QString &name : keys.split(u';', Qt::SkipEmptyParts))
            keyValues.append(update.oldValues.value(table.fieldByName(name).index()));
        const std::optional<int> row = findProviderRow ? findProviderRow(keyValues) : provider.findRow(keys, keyValues);
        if (!row)
            throw DataError(QStringLiteral("Please select ROWID for edit record."));
        provider.setRecNo(*row + 1);
        if (update.kind == RecordUpdateKind::Delete) {
            provider.deleteRecord();
            // Only a row from the part already read lowers the count: with 10 read, deleting row 3
            // leaves 9, deleting row 12 leaves 10.
            if (*row < m_rowsRead)
                --m_rowsRead;
            position.forget();
            return;
        }
        provider.edit();
    } else if (m_rowsRead < provider.recordCount()) {
        // Before the rows not read yet, so that reading them later does not bring it twice.
        provider.setRecNo(m_rowsRead + 1);
        provider.insert();
    } else {
        provider.append();
    }
    try {
        for (int i = 0; i < table.fieldCount(); ++i) {
            Field *target = provider.findField(table.field(i).name());
            if (target && !target->isReadOnly())
                target->setValue(update.values.value(i));
        }
        provider.post();
    } catch (...) {
        // Ends the edit before `position` is destroyed, which leaves a provider that is still
        // editing where it stands.
        provider.cancel();
        throw;
    }
    if (update.kind == RecordUpdateKind::Insert)
        ++m_rowsRead;
    // Read-only fields are copied back too, so the table sees what the provider holds after the
    // post. Fields unknown to the provider keep the posted value. `values` must already have an
    // entry for each table field.
    for (int i = 0; i < table.fieldCount(); ++i)
        if (const Field *source = provider.findField(table.field(i).name()))
            update.values[i] = source->value();
}
