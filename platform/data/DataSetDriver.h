#pragma once

#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>

class DataSet;
class Field;
class MemTable;

enum class FieldKind;

// Kinds whose values can find a row again: text and numbers; no dates, times, Booleans or large values.
bool isKeyFieldKind(FieldKind kind);

enum class RecordUpdateKind { Modify, Insert, Delete };

// One posted change of a memory table on its way to the provider. `values` are the row as posted
// (in the table's field order); after a write they hold the row as the provider stored it.
struct RecordUpdate
{
    RecordUpdateKind kind;
    QVariantList values;
    QVariantList oldValues; // the row as read, for finding it in the provider
};

// Connects a memory table to a provider data set (typically a query): the table reads the
// provider's rows page by page as it needs them, and each row posted or deleted in the table is
// written to the provider. The hooks may replace the default steps; a hook that wants the default
// too calls the matching default function.
class DataSetDriver
{
public:
    DataSet *providerDataSet() const { return m_provider; }
    void setProviderDataSet(DataSet *provider) { m_provider = provider; }

    // Fields that identify a provider row ("A;B"). Empty: every provider field of a kind that can
    // serve as a key (no dates, times, Booleans, large values).
    QString keyFields() const { return m_keyFields; }
    void setKeyFields(const QString &keyFields) { m_keyFields = keyFields; }

    // Provider rows the table has read so far, counted from its open.
    int rowsRead() const { return m_rowsRead; }

    // Copies the value of `providerField` in the provider's row `row` into a table row.
    std::function<QVariant(const Field &providerField, int row)> assignFieldValue;
    // Finds the provider row (0-based) whose key fields hold `keyValues`; unset, the provider's
    // rows are searched one by one. A provider that can tell a row by its key at once sets it.
    std::function<std::optional<int>(const QVariantList &keyValues)> findProviderRow;
    // Writes one change to the provider.
    std::function<void(MemTable &table, RecordUpdate &update)> updateRecord;

    QVariant defaultAssignFieldValue(const Field &providerField, int row) const;
    // Finds the provider row by the key fields' old values, changes, adds or deletes it there and
    // copies the stored row back. Throws DataError when no key exists or the row is not found.
    void defaultUpdateRecord(MemTable &table, RecordUpdate &update);

private:
    friend class MemTable;
    QString effectiveKeyFields() const;

    QPointer<DataSet> m_provider;
    QString m_keyFields;
    int m_rowsRead = 0; // provider rows already in the table
};
