#include "platform/data/MemTable.h"

#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/MemTableColumn.h"

MemTable::MemTable(QObject *parent)
    : DataSet(parent)
{
}

MemTable::~MemTable() = default;

void MemTable::internalOpen()
{
    if (DataSet *source = provider()) {
        source->open();
        if (fieldCount() == 0)
            for (const FieldDef &def : source->fieldDefs())
                addField(def);
    }
    if (fieldCount() == 0)
        throw DataError(QStringLiteral("The memory table has no fields"));
    m_columns.clear();
    for (int i = 0; i < fieldCount(); ++i)
        m_columns.push_back(MemTableColumn::create(field(i).kind()));
    m_rowCount = 0;
    if (m_driver)
        m_driver->m_rowsRead = 0;
    if (provider())
        readProviderRows(m_fetchAllOnOpen ? std::numeric_limits<int>::max() : m_fetchSize);
}

DataSet *MemTable::provider() const
{
    return m_driver ? m_driver->providerDataSet() : nullptr;
}

void MemTable::setDataDriver(std::unique_ptr<DataSetDriver> driver)
{
    if (isActive())
        throw DataError(QStringLiteral("Cannot change the data driver of an open memory table"));
    m_driver = std::move(driver);
}

bool MemTable::canFetchMore() const
{
    const DataSet *source = provider();
    return isActive() && source && source->isActive()
           && (m_driver->m_rowsRead < source->recordCount() || source->canFetchMore());
}

int MemTable::fetchMore(int maxRows)
{
    return canFetchMore() ? readMore(maxRows) : 0;
}

int MemTable::readMore(int maxRows)
{
    if (!MemTable::canFetchMore())
        return 0;
    // A pending edit stays pending: rows read now only go after the stored ones.
    const int first = m_rowCount;
    const int read = readProviderRows(maxRows);
    storageRowsAppended(first, read);
    return read;
}

int MemTable::readProviderRows(int maxRows)
{
    DataSet &source = *provider();
    std::vector<std::pair<const Field *, int>> mapping; // provider field, own field
    for (int i = 0; i < fieldCount(); ++i)
        if (const Field *from = source.findField(field(i).name()))
            mapping.emplace_back(from, i);
    QVariantList values(fieldCount());
    int read = 0;
    while (read < maxRows) {
        int &row = m_driver->m_rowsRead;
        if (row >= source.recordCount() && source.canFetchMore())
            source.fetchMore(std::min(maxRows - read, std::max(m_fetchSize, 1)));
        if (row >= source.recordCount())
            break;
        for (const auto &[from, to] : mapping)
            values[to] = m_driver->assignFieldValue ? m_driver->assignFieldValue(*from, row)
                                                    : m_driver->defaultAssignFieldValue(*from, row);
        appendToColumns(values);
        ++row;
        ++read;
    }
    return read;
}

void MemTable::writeToProvider(RecordUpdate &update)
{
    if (!provider())
        return;
    if (m_driver->updateRecord)
        m_driver->updateRecord(*this, update);
    else
        m_driver->defaultUpdateRecord(*this, update);
    for (int i = 0; i < fieldCount(); ++i)
        update.values[i] = coerceFieldValue(field(i).kind(), update.values.value(i));
}

void MemTable::internalClose()
{
    m_columns.clear();
    m_rowCount = 0;
}

QVariant MemTable::storageValue(int storageRow, int fieldIndex) const
{
    return m_columns[size_t(fieldIndex)]->get(storageRow);
}

int MemTable::storageCompare(int storageRowA, int storageRowB, int fieldIndex) const
{
    return m_columns[size_t(fieldIndex)]->compare(storageRowA, storageRowB);
}

int MemTable::storageAppend(const QVariantList &values)
{
    RecordUpdate update{RecordUpdateKind::Insert, values, {}};
    writeToProvider(update);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i]->append(update.values.value(qsizetype(i)));
    return m_rowCount++;
}

bool MemTable::storageTextMatches(int storageRow, int fieldIndex, QStringView text, Qt::CaseSensitivity cs,
                                  bool partial) const
{
    return m_columns[size_t(fieldIndex)]->textMatches(storageRow, text, cs, partial);
}

// Values of any kind, each converted to its field's kind unless it has it already.
int MemTable::appendToColumns(const QVariantList &values)
{
    try {
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_columns[i]->appendValue(values.value(qsizetype(i)));
    } catch (...) {
        dropPartialRow();
        throw;
    }
    return m_rowCount++;
}

// (source field, own field) for every field both have, matched by name.
std::vector<std::pair<int, int>> MemTable::fieldMapping(const DataSet &source) const
{
    std::vector<std::pair<int, int>> mapping;
    for (int i = 0; i < fieldCount(); ++i)
        if (const Field *from = source.findField(field(i).name()))
            mapping.emplace_back(from->index(), i);
    return mapping;
}

void MemTable::appendRowsOf(const MemTable &source, int first, int count)
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed data set"));
    checkBrowseMode();
    first = std::clamp(first, 0, source.m_rowCount);
    count = std::clamp(count, 0, source.m_rowCount - first);
    const int firstStorageRow = m_rowCount;
    appendColumnsFrom(source, fieldMapping(source), QVariantList(fieldCount()), first, count);
    storageRowsAppended(firstStorageRow, count);
}

void MemTable::takeRowsOf(MemTable &source)
{
    if (!isActive() || !source.isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed data set"));
    checkBrowseMode();
    source.checkBrowseMode();
    bool sameFields = m_rowCount == 0 && fieldCount() == source.fieldCount();
    for (int i = 0; sameFields && i < fieldCount(); ++i)
        sameFields = field(i).name() == source.field(i).name() && field(i).kind() == source.field(i).kind();
    if (!sameFields) {
        appendRowsOf(source, 0, source.m_rowCount);
        source.emptyTable();
        return;
    }
    std::swap(m_columns, source.m_columns);
    m_rowCount = std::exchange(source.m_rowCount, 0);
    source.storageReset();
    storageRowsAppended(0, m_rowCount);
}

// Stored rows first .. first + count - 1 of `source`: the mapped fields column by column, the others
// from `values`.
void MemTable::appendColumnsFrom(const MemTable &source, const std::vector<std::pair<int, int>> &mapping,
                                 const QVariantList &values, int first, int count)
{
    std::vector<bool> mapped(m_columns.size());
    try {
        for (const auto &[from, to] : mapping) {
            m_columns[size_t(to)]->appendRange(*source.m_columns[size_t(from)], first, count);
            mapped[size_t(to)] = true;
        }
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (mapped[i])
                continue;
            for (int row = 0; row < count; ++row)
                m_columns[i]->appendValue(values.at(qsizetype(i)));
        }
    } catch (...) {
        for (auto &column : m_columns) {
            while (column->size() > m_rowCount)
                column->remove(column->size() - 1);
        }
        throw;
    }
    m_rowCount += count;
}

void MemTable::dropPartialRow()
{
    for (auto &column : m_columns)
        if (column->size() > m_rowCount)
            column->remove(m_rowCount);
}

void MemTable::storageUpdate(int storageRow, const QVariantList &values, const QVariantList &oldValues)
{
    RecordUpdate update{RecordUpdateKind::Modify, values, oldValues};
    writeToProvider(update);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i]->set(storageRow, update.values.value(qsizetype(i)));
}

void MemTable::prepareStorageRemove(int storageRow)
{
    if (provider()) {
        QVariantList values;
        for (int i = 0; i < fieldCount(); ++i)
            values.append(storageValue(storageRow, i));
        RecordUpdate update{RecordUpdateKind::Delete, values, values};
        writeToProvider(update);
    }
}

void MemTable::storageRemove(int storageRow)
{
    for (auto &column : m_columns)
        column->remove(storageRow);
    --m_rowCount;
}

void MemTable::emptyTable()
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed data set"));
    cancel();
    for (auto &column : m_columns)
        column->clear();
    m_rowCount = 0;
    storageReset();
}

void MemTable::appendRow(const QVariantList &values)
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed data set"));
    checkBrowseMode();
    const int storageRow = appendToColumns(values);
    storageRowsAppended(storageRow, 1);
}

void MemTable::loadFromDataSet(DataSet &source, const QVariantMap &defaults)
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed data set"));
    checkBrowseMode();
    if (!source.isActive())
        return;
    while (source.canFetchMore())
        source.fetchMore(std::numeric_limits<int>::max());
    const std::vector<std::pair<int, int>> mapping = fieldMapping(source);
    const int firstStorageRow = m_rowCount;
    const int count = source.recordCount();
    QVariantList values(fieldCount());
    for (int i = 0; i < fieldCount(); ++i)
        values[i] = defaults.value(field(i).name());
    const auto *table = qobject_cast<const MemTable *>(&source);
    if (table && !table->isFiltered() && table->indexFieldNames().isEmpty()) {
        appendColumnsFrom(*table, mapping, values, 0, count);
    } else {
        for (auto &column : m_columns)
            column->reserve(m_rowCount + count);
        for (int row = 0; row < count; ++row) {
            for (const auto &[from, to] : mapping)
                values[to] = source.valueAt(row, from);
            appendToColumns(values);
        }
    }
    squeeze();
    storageRowsAppended(firstStorageRow, count);
}

size_t MemTable::memoryUsage() const
{
    size_t bytes = 0;
    for (const auto &column : m_columns)
        bytes += column->memoryUsage();
    return bytes;
}

void MemTable::squeeze()
{
    for (auto &column : m_columns)
        column->squeeze();
}

MemTableLoader::MemTableLoader(MemTable &table, Room room)
    : m_table(table)
    , m_firstRow(table.m_rowCount)
    , m_room(room)
{
    if (!table.isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed data set"));
    table.checkBrowseMode();
}

MemTableLoader::~MemTableLoader()
{
    m_table.dropPartialRow();
    if (m_room == Room::GiveBack)
        m_table.squeeze();
    m_table.storageRowsAppended(m_firstRow, m_table.m_rowCount - m_firstRow);
}

MemTableColumn &MemTableLoader::column(int field)
{
    return *m_table.m_columns[size_t(field)];
}

void MemTableLoader::putNull(int field)
{
    column(field).appendNull();
}

void MemTableLoader::putInteger(int field, qint64 value)
{
    column(field).appendInteger(value);
}

void MemTableLoader::putReal(int field, double value)
{
    column(field).appendReal(value);
}

void MemTableLoader::putScaled(int field, qint64 mantissa, int scale)
{
    column(field).appendScaled(mantissa, scale);
}

void MemTableLoader::putDateTime(int field, qint64 julianDay, int msecsOfDay)
{
    column(field).appendDateTime(julianDay, msecsOfDay);
}

void MemTableLoader::putText(int field, QStringView text)
{
    column(field).appendText(text);
}

void MemTableLoader::putUtf8(int field, QByteArrayView text)
{
    column(field).appendUtf8(text);
}

void MemTableLoader::putValue(int field, const QVariant &value)
{
    column(field).appendValue(value);
}
