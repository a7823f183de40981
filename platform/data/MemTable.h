#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSetDriver.h"
#include "platform/data/RowSink.h"

#include <algorithm>
#include <memory>
#include <vector>

class MemTableColumn;

// A data set that keeps its rows in memory, field by field. Fields are added while it is closed;
// opening creates it empty and closing drops its rows (the fields stay).
class MemTable : public DataSet
{
    Q_OBJECT

public:
    explicit MemTable(QObject *parent = nullptr);
    ~MemTable() override;

    // Removes every row; the table stays open in browse state.
    void emptyTable();

    // Appends every row of `source` (all of it, fetching what it has not read yet), copying the
    // fields that both have, matched by name; a field the source lacks takes its value in
    // `defaults` (by field name), else null. The source's current record does not move. From
    // another memory table in its stored order the values move column to column.
    void loadFromDataSet(DataSet &source, const QVariantMap &defaults = {});

    // Appends the stored rows first .. first + count - 1 of another memory table (its order, not its
    // view), fields matched by name, column to column; fields it lacks are null.
    void appendRowsOf(const MemTable &source, int first, int count);

    // Moves every row of `source` to the end of this table and leaves `source` empty. When this table
    // is empty and both have the same fields in the same order (a copy filled on a worker), the
    // columns change hands and nothing is copied; otherwise the rows are copied as appendRowsOf does.
    void takeRowsOf(MemTable &source);

    // Appends a whole row at once, values in field order, without the edit state or its events.
    // Like loadFromDataSet, a load into the table only: nothing is written to a data driver.
    void appendRow(const QVariantList &values);

    // Bytes held by the stored values, for measurements.
    size_t memoryUsage() const;
    // Gives back the room the columns grew beyond their rows (after loads that kept it).
    void squeeze();

    // With a data driver whose provider is set, opening opens the provider, takes its fields when
    // the table has none, and reads the first page (every row with fetch-all); more rows are read
    // on demand. Posted and deleted rows are written to the provider first; when that fails the
    // table stays unchanged (and in edit state).
    void setDataDriver(std::unique_ptr<DataSetDriver> driver);
    DataSetDriver *dataDriver() const { return m_driver.get(); }
    void setFetchSize(int rows) { m_fetchSize = std::max(rows, 1); }
    int fetchSize() const { return m_fetchSize; }
    void setFetchAllOnOpen(bool fetchAll) { m_fetchAllOnOpen = fetchAll; }
    bool canFetchMore() const override;
    int fetchMore(int maxRows) override;

protected:
    // Reads up to `maxRows` more rows from the provider, whatever canFetchMore() says of now.
    int readMore(int maxRows);
    void internalOpen() override;
    void internalClose() override;
    int storageRowCount() const override { return m_rowCount; }
    QVariant storageValue(int storageRow, int fieldIndex) const override;
    int storageCompare(int storageRowA, int storageRowB, int fieldIndex) const override;
    bool storageTextMatches(int storageRow, int fieldIndex, QStringView text, Qt::CaseSensitivity cs,
                            bool partial) const override;
    int storageAppend(const QVariantList &values) override;
    void storageUpdate(int storageRow, const QVariantList &values, const QVariantList &oldValues) override;
    void prepareStorageRemove(int storageRow) override;
    void storageRemove(int storageRow) override;

private:
    friend class MemTableLoader;

    DataSet *provider() const;
    int appendToColumns(const QVariantList &values);
    void dropPartialRow();
    void appendColumnsFrom(const MemTable &source, const std::vector<std::pair<int, int>> &mapping,
                           const QVariantList &values, int first, int count);
    std::vector<std::pair<int, int>> fieldMapping(const DataSet &source) const;
    int readProviderRows(int maxRows);
    void writeToProvider(RecordUpdate &update);

    std::vector<std::unique_ptr<MemTableColumn>> m_columns;
    int m_rowCount = 0;
    std::unique_ptr<DataSetDriver> m_driver;
    int m_fetchSize = 25;
    bool m_fetchAllOnOpen = false;
};

// Appends rows to an open memory table straight into its columns, values put in field order (a
// fetch's fast path: no QVariant per value). The rows appear to the table's views, and the
// columns give back the room they grew beyond their rows unless asked to keep it (for more loads
// to come), when the loader goes; a row left unfinished, by an error say, is dropped then.
class MemTableLoader final : public RowSink
{
public:
    enum class Room { GiveBack, Keep };

    explicit MemTableLoader(MemTable &table, Room room = Room::GiveBack);
    ~MemTableLoader() override;
    MemTableLoader(const MemTableLoader &) = delete;
    MemTableLoader &operator=(const MemTableLoader &) = delete;

    void putNull(int field) override;
    void putInteger(int field, qint64 value) override;
    void putReal(int field, double value) override;
    void putScaled(int field, qint64 mantissa, int scale) override;
    void putDateTime(int field, qint64 julianDay, int msecsOfDay) override;
    void putText(int field, QStringView text) override;
    void putUtf8(int field, QByteArrayView text) override;
    void putValue(int field, const QVariant &value) override;
    void endRow() override { ++m_table.m_rowCount; }

private:
    MemTableColumn &column(int field);

    MemTable &m_table;
    int m_firstRow;
    Room m_room;
};
