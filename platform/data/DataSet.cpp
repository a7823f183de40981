/*
 * Keeps the current row, edit buffer, filter and sort order of a table whose rows live in storage
 * reached through the storage functions. A row has a storage number and a visible number; m_view
 * maps visible to storage rows, and without it the two are equal. edit or insert fills a buffer,
 * setValue changes it, and post hands it to storage while cancel drops it. Changing the filter or
 * order, locating, or moving to another row posts a pending edit first. Handlers run around these
 * steps, and row signals go out unless controls are disabled.
 */
#include "platform/data/DataSet.h"

#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"

#include <algorithm>
#include <numeric>

// Reads storage and not the edit buffer, so a filter judges a record by its stored values.
QVariant RecordRef::value(int fieldIndex) const
{
    return m_dataSet.storageValue(m_storageRow, fieldIndex);
}

QVariant RecordRef::value(const QString &fieldName) const
{
    return value(m_dataSet.fieldByName(fieldName).index());
}

DataSet::DataSet(QObject *parent)
    : QObject(parent)
{
}

DataSet::~DataSet() = default;

void DataSet::addField(const FieldDef &def)
{
    if (isActive())
        throw DataError(QStringLiteral("Cannot add field '%1' to an open data set").arg(def.name));
    if (def.name.trimmed().isEmpty())
        throw DataError(QStringLiteral("A field needs a name"));
    // Lookup goes by the case-folded name, so EmpNo and EMPNO count as duplicates.
    const QString folded = def.name.toCaseFolded();
    if (m_fieldsByFoldedName.contains(folded))
        throw DataError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    // The new field's index is the count before it is added, so the first one gets 0. The name map
    // holds plain pointers, which stay valid while the vector grows because the fields themselves
    // are allocated separately.
    m_fields.push_back(std::make_unique<Field>(*this, def, fieldCount()));
    m_fieldsByFoldedName.insert(folded, m_fields.back().get());
}

void DataSet::clearFields()
{
    if (isActive())
        throw DataError(QStringLiteral("Cannot clear the fields of an open data set"));
    m_fields.clear();
    m_fieldsByFoldedName.clear();
    // The sort order names fields that no longer exist and would make the next open fail.
    m_indexFieldNames.clear();
    m_sortKeys.clear();
    notifyReset(); // views drop the columns now, not at the next open
}

Field *DataSet::findField(const QString &name) const
{
    return m_fieldsByFoldedName.value(name.toCaseFolded());
}

Field &DataSet::fieldByName(const QString &name) const
{
    if (Field *field = findField(name))
        return *field;
    throw DataError(QStringLiteral("Field '%1' not found").arg(name));
}

QList<FieldDef> DataSet::fieldDefs() const
{
    QList<FieldDef> defs;
    for (const auto &field : m_fields)
        defs.append(field->def());
    return defs;
}

void DataSet::open()
{
    if (isActive())
        return;
    fire(DataSetEvent::BeforeOpen);
    internalOpen();
    try {
        m_sortKeys = parseSortKeys(m_indexFieldNames); // some data sets learn their fields only now
    } catch (...) {
        // An unknown field in the sort order shows up only after storage is open, so storage is
        // closed again and the data set stays inactive.
        internalClose();
        throw;
    }
    // Must come before rebuildView, because recordCount returns 0 while the data set is inactive.
    m_state = DataSetState::Browse;
    rebuildView();
    m_row = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    Q_EMIT stateChanged(m_state);
    notifyReset();
    fire(DataSetEvent::AfterOpen);
}

void DataSet::close()
{
    if (!isActive())
        return;
    fire(DataSetEvent::BeforeClose);
    // A pending edit is discarded here, not posted. A BeforeClose handler still finds it and can
    // post it.
    m_buffer.clear();
    m_oldValues.clear();
    m_modified = false;
    internalClose();
    m_state = DataSetState::Inactive;
    m_view.reset();
    m_row = -1;
    m_bof = m_eof = true;
    Q_EMIT stateChanged(m_state);
    notifyReset();
    fire(DataSetEvent::AfterClose);
}

// Counts the visible rows: those hidden by the filter are left out, and so is a new record that
// has not been posted.
int DataSet::recordCount() const
{
    if (!isActive())
        return 0;
    return m_view ? int(m_view->size()) : storageRowCount();
}

void DataSet::requireActive() const
{
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed data set"));
}

void DataSet::moveTo(int row)
{
    requireActive();
    row = std::clamp(row, 0, recordCount() - 1);
    // Staying on the same row fires no scroll events and leaves a pending edit open.
    if (row == m_row)
        return;
    checkBrowseMode();
    fire(DataSetEvent::BeforeScroll);
    m_row = row;
    if (!controlsDisabled())
        Q_EMIT currentRowChanged(m_row);
    fire(DataSetEvent::AfterScroll);
}

void DataSet::setRecNo(int recNo)
{
    // Record numbers start at 1, so setRecNo(1) goes to row 0. Unlike first, it does not set m_bof
    // there.
    moveTo(recNo - 1);
    m_bof = m_eof = recordCount() == 0;
}

void DataSet::first()
{
    moveTo(0);
    m_bof = true;
    m_eof = recordCount() == 0;
}

void DataSet::last()
{
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = recordCount() == 0;
}

void DataSet::next()
{
    requireActive();
    if (m_row + 1 >= recordCount() && canFetchMore())
        fetchMore(1);
    // The end is reached only by a step beyond the last row. With three rows, next on row 2 stays
    // there and sets m_eof, so a loop that runs until then still handles the last row.
    if (m_row + 1 >= recordCount()) {
        checkBrowseMode();
        m_eof = true;
        return;
    }
    moveTo(m_row + 1);
    m_bof = m_eof = false;
}

void DataSet::prior()
{
    requireActive();
    if (m_row <= 0) {
        // A pending edit is posted even though the row does not change, as in next.
        checkBrowseMode();
        m_bof = true;
        return;
    }
    moveTo(m_row - 1);
    m_bof = m_eof = false;
}

QVariant DataSet::value(int fieldIndex) const
{
    if (isEditing())
        return m_buffer.at(fieldIndex);
    if (m_row < 0)
        return QVariant();
    return storageValue(storageRowOf(m_row), fieldIndex);
}

void DataSet::setValue(int fieldIndex, const QVariant &value)
{
    if (!isEditing())
        throw DataError(QStringLiteral("Data set is not in edit or insert mode"));
    const Field &target = field(fieldIndex);
    // The conversion comes first: if it throws, the buffer and m_modified are as before.
    m_buffer[fieldIndex] = coerceFieldValue(target.kind(), value);
    m_modified = true;
    // A new record has no visible row until it is posted, so there is no row to report for it.
    if (!controlsDisabled() && m_state == DataSetState::Edit)
        Q_EMIT rowChanged(m_row);
}

QVariant DataSet::oldValue(int fieldIndex) const
{
    if (m_state == DataSetState::Edit)
        return m_oldValues.at(fieldIndex);
    if (m_state == DataSetState::Insert)
        return QVariant();
    return value(fieldIndex);
}

QVariant DataSet::valueAt(int row, int fieldIndex) const
{
    // The edited row shows its buffer. During an insert the rows show stored values, and the new
    // record can be read only through value.
    if (m_state == DataSetState::Edit && row == m_row)
        return m_buffer.at(fieldIndex);
    if (row < 0 || row >= recordCount())
        return QVariant();
    return storageValue(storageRowOf(row), fieldIndex);
}

// Writes straight to storage, with no handler or signal and without the conversion setValue does,
// so the caller must pass valid field indexes and values of the right kind. Visible rows are
// refused.
void DataSet::setHiddenRowValues(int storedRow, const QList<std::pair<int, QVariant>> &values)
{
    if (storedRow < 0 || storedRow >= storedRowCount() || rowOfStoredRow(storedRow) >= 0)
        throw DataError(QStringLiteral("Row %1 is not a hidden row").arg(storedRow));
    QVariantList oldValues;
    for (int field = 0; field < fieldCount(); ++field)
        oldValues.append(storageValue(storedRow, field));
    QVariantList newValues = oldValues;
    for (const auto &[field, value] : values)
        newValues[field] = value;
    storageUpdate(storedRow, newValues, oldValues);
}

QVariant DataSet::storedValueAt(int storedRow, int fieldIndex) const
{
    if (m_state == DataSetState::Edit && m_row >= 0 && storedRow == storageRowOf(m_row))
        return m_buffer.at(fieldIndex);
    if (storedRow < 0 || storedRow >= storedRowCount())
        return QVariant();
    return storageValue(storedRow, fieldIndex);
}

// Includes the rows the filter hides. The stable sort leaves records with equal keys in storage
// order.
QList<int> DataSet::storedRowsInOrder() const
{
    QList<int> rows(storedRowCount());
    std::iota(rows.begin(), rows.end(), 0);
    if (!m_sortKeys.empty())
        std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return sortsBefore(a, b); });
    return rows;
}

int DataSet::storedRowOfRow(int row) const
{
    return row >= 0 && row < recordCount() ? storageRowOf(row) : -1;
}

// Returns -1 for a hidden row. With a view this is a linear search, so calling it for many rows is
// costly.
int DataSet::rowOfStoredRow(int storedRow) const
{
    if (!m_view)
        return storedRow >= 0 && storedRow < storedRowCount() ? storedRow : -1;
    const auto found = std::find(m_view->begin(), m_view->end(), storedRow);
    return found == m_view->end() ? -1 : int(found - m_view->begin());
}

QVariantList DataSet::valuesAt(int row) const
{
    if (m_state == DataSetState::Edit && row == m_row)
        return m_buffer;
    if (row < 0 || row >= recordCount())
        return {};
    return storageValues(storageRowOf(row));
}

QVariantList DataSet::storageValues(int storageRow) const
{
    QVariantList values;
    values.reserve(fieldCount());
    for (int field = 0; field < fieldCount(); ++field)
        values.append(storageValue(storageRow, field));
    return values;
}

int DataSet::storageCompare(int storageRowA, int storageRowB, int fieldIndex) const
{
    return compareFieldValues(field(fieldIndex).kind(), storageValue(storageRowA, fieldIndex),
                              storageValue(storageRowB, fieldIndex));
}

// This version refuses the write. edit and insert do not check for that beforehand, so the error
// appears only when post gets here.
int DataSet::storageAppend(const QVariantList &)
{
    throw DataError(QStringLiteral("The data set is read-only"));
}

void DataSet::storageUpdate(int, const QVariantList &, const QVariantList &)
{
    throw DataError(QStringLiteral("The data set is read-only"));
}

void DataSet::prepareStorageRemove(int)
{
}

void DataSet::storageRemove(int)
{
    throw DataError(QStringLiteral("The data set is read-only"));
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void DataSet::edit()
{
    requireActive();
    if (isEditing())
        return;
    // With no row to edit, a new record is started instead.
    if (isEmpty()) {
        insert();
        return;
    }
    fire(DataSetEvent::BeforeEdit);
    // Read after the BeforeEdit handler, which may have moved the current row.
    const int storageRow = storageRowOf(m_row);
    m_oldValues.clear();
    for (int i = 0; i < fieldCount(); ++i)
        m_oldValues.append(storageValue(storageRow, i));
    m_buffer = m_oldValues;
    m_modified = false;
    setState(DataSetState::Edit);
    fire(DataSetEvent::AfterEdit);
}

void DataSet::insert()
{
    startInsert(false);
}

void DataSet::append()
{
    startInsert(true);
}

void DataSet::startInsert(bool atEnd)
{
    requireActive();
    checkBrowseMode();
    fire(DataSetEvent::BeforeInsert);
    // insert puts the record before the current one, append after the last. In an empty data set
    // m_row is -1, hence the lower bound of 0.
    m_insertRow = atEnd ? recordCount() : std::max(m_row, 0);
    m_buffer = QVariantList(fieldCount());
    m_oldValues = m_buffer;
    m_modified = false;
    // The state changes before NewRecord fires, so that its handler can fill in defaults with
    // setValue.
    setState(DataSetState::Insert);
    fire(DataSetEvent::NewRecord);
    // Defaults are no change of the user's: a new record left without one may be dropped.
    m_modified = false;
    fire(DataSetEvent::AfterInsert);
}

void DataSet::finishEdit()
{
    m_buffer.clear();
    m_oldValues.clear();
    m_modified = false;
    setState(DataSetState::Browse);
}

// An exception from the handler, the required check or storage leaves the edit mode and the buffer
// in place, so the values can be corrected and posted again.
void DataSet::post()
{
    if (!isEditing())
        throw DataError(QStringLiteral("Data set is not in edit or insert mode"));
    // Runs before the required check, so a handler can still supply missing values.
    fire(DataSetEvent::BeforePost);
    for (int i = 0; i < fieldCount(); ++i) {
        const QVariant &v = m_buffer.at(i);
        if (field(i).def().required && (!v.isValid() || v.isNull()))
            throw DataError(QStringLiteral("Field '%1' must have a value").arg(field(i).name()));
    }
    if (m_state == DataSetState::Edit) {
        const int storageRow = storageRowOf(m_row);
        storageUpdate(storageRow, m_buffer, m_oldValues);
        finishEdit();
        // The changed record may no longer pass the filter; it then leaves the view but stays in
        // storage. A record that still passes keeps its row, even if a sort field changed.
        if (m_filter && !rowPassesFilter(storageRow)) {
            if (!controlsDisabled())
                Q_EMIT rowAboutToBeRemoved(m_row);
            m_view->erase(m_view->begin() + m_row);
            if (!controlsDisabled())
                Q_EMIT rowRemoved(m_row);
            // If the last of three rows goes, row 1 becomes current; if the only row goes, m_row
            // becomes -1.
            m_row = std::min(m_row, recordCount() - 1);
        } else if (!controlsDisabled()) {
            Q_EMIT rowChanged(m_row);
        }
    } else {
        const int storageRow = storageAppend(m_buffer);
        const int row = std::min(m_insertRow, recordCount());
        finishEdit();
        if (!rowPassesFilter(storageRow)) {
            // Hidden by the filter: stored, but not shown.
        } else {
            if (!controlsDisabled())
                Q_EMIT rowsAboutToBeInserted(row, 1);
            // Storage appends at its end, so any other position needs a view. Inserting at row 1
            // of three records gives storage row 3: the view starts as 0, 1, 2 and becomes 0, 3,
            // 1, 2. This view exists without a filter or sort order.
            if (!m_view && row != storageRow) {
                m_view.emplace(size_t(storageRow));
                std::iota(m_view->begin(), m_view->end(), 0);
            }
            if (m_view)
                m_view->insert(m_view->begin() + row, storageRow);
            m_row = row;
            if (!controlsDisabled())
                Q_EMIT rowsInserted(row, 1);
        }
    }
    m_bof = m_eof = false;
    if (!controlsDisabled())
        Q_EMIT currentRowChanged(m_row);
    fire(DataSetEvent::AfterPost);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    fire(DataSetEvent::BeforeCancel);
    // Taken before finishEdit resets the state. Only an edited row needs redrawing; an insert
    // never moved m_row or showed a row.
    const bool wasEdit = m_state == DataSetState::Edit;
    finishEdit();
    if (wasEdit && !controlsDisabled())
        Q_EMIT rowChanged(m_row);
    fire(DataSetEvent::AfterCancel);
}

// An unmodified edit is posted too. If post throws, the operation that called this stops before it
// changes anything itself.
void DataSet::checkBrowseMode()
{
    if (isEditing())
        post();
}

void DataSet::deleteRecord()
{
    requireActive();
    // The new record is not in storage yet, so dropping the buffer is all there is to delete.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw DataError(QStringLiteral("Cannot perform this operation on an empty data set"));
    cancel();
    fire(DataSetEvent::BeforeDelete);
    const int storageRow = storageRowOf(m_row);
    // Comes before the views are told, so an exception here leaves them and storage in step.
    prepareStorageRemove(storageRow);
    if (!controlsDisabled())
        Q_EMIT rowAboutToBeRemoved(m_row);
    storageRemove(storageRow);
    if (m_view) {
        m_view->erase(m_view->begin() + m_row);
        // Storage rows behind the removed one move down by one. Deleting storage row 1 from the
        // view 0, 3, 1, 2 leaves 0, 3, 2, renumbered to 0, 2, 1.
        for (int &stored : *m_view)
            if (stored > storageRow)
                --stored;
    }
    const int removed = m_row;
    m_row = std::min(m_row, recordCount() - 1);
    m_eof = m_bof = recordCount() == 0;
    if (!controlsDisabled()) {
        Q_EMIT rowRemoved(removed);
        Q_EMIT currentRowChanged(m_row);
    }
    fire(DataSetEvent::AfterDelete);
}

bool DataSet::storageTextMatches(int storageRow, int fieldIndex, QStringView text, Qt::CaseSensitivity cs,
                                 bool partial) const
{
    const QVariant stored = storageValue(storageRow, fieldIndex);
    if (!stored.isValid() || stored.isNull())
        return false;
    const QString storedText = stored.toString();
    return partial ? storedText.startsWith(text, cs) : storedText.compare(text, cs) == 0;
}

bool DataSet::matches(int storageRow, const std::vector<int> &fields, const QVariantList &values,
                      LocateOptions options) const
{
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field &key = field(fields[i]);
        const QVariant &wanted = values.at(qsizetype(i));
        const bool wantedNull = !wanted.isValid() || wanted.isNull();
        if (!wantedNull && valueClassOf(key.kind()) == ValueClass::Text) {
            // In place: a locate over many rows builds no string per row.
            const Qt::CaseSensitivity cs =
                options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (!storageTextMatches(storageRow, key.index(), wanted.toString(), cs,
                                    options.testFlag(LocateOption::PartialKey)))
                return false;
            continue;
        }
        const QVariant stored = storageValue(storageRow, key.index());
        const bool storedNull = !stored.isValid() || stored.isNull();
        if (storedNull || wantedNull) {
            // Two nulls match each other, but a null does not match a value.
            if (storedNull != wantedNull)
                return false;
            continue;
        }
        if (compareFieldValues(key.kind(), stored, wanted) != 0)
            return false;
    }
    return true;
}

// Searches the visible rows in their shown order and compares stored values, so a pending edit is
// not seen. An unknown field or a wrong number of values throws, while a closed data set just
// finds nothing.
std::optional<int> DataSet::findRow(const QString &keyFields, const QVariantList &values, LocateOptions options) const
{
    if (!isActive())
        return std::nullopt;
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DataError(QStringLiteral("Locate needs one value for each of the fields '%1'").arg(keyFields));
    std::vector<int> fields;
    QVariantList converted;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Field &key = fieldByName(names[i].trimmed());
        fields.push_back(key.index());
        // Text is compared as a string in matches, so it needs no conversion here.
        if (valueClassOf(key.kind()) == ValueClass::Text) {
            converted.append(values[i]);
            continue;
        }
        try {
            converted.append(coerceFieldValue(key.kind(), values[i]));
        } catch (const DataError &) {
            return std::nullopt; // a value of the wrong kind matches no row
        }
    }
    const int count = recordCount();
    for (int row = 0; row < count; ++row)
        if (matches(storageRowOf(row), fields, converted, options))
            return row;
    return std::nullopt;
}

bool DataSet::locate(const QString &keyFields, const QVariantList &values, LocateOptions options)
{
    // Posting first lets the search see the edited values. If nothing matches, the current row
    // stays, but the edit has been posted.
    checkBrowseMode();
    const std::optional<int> row = findRow(keyFields, values, options);
    if (!row)
        return false;
    moveTo(*row);
    m_bof = m_eof = false;
    return true;
}

// "DEPTNO; ENAME desc" gives DEPTNO ascending, then ENAME descending. Empty parts are skipped, and
// a second word other than ASC or DESC throws, so a field name with a space cannot be used here.
std::vector<DataSet::SortKey> DataSet::parseSortKeys(const QString &indexFieldNames) const
{
    std::vector<SortKey> keys;
    for (const QString &part : indexFieldNames.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const bool descending = words.size() == 2 && words[1].compare(u"DESC", Qt::CaseInsensitive) == 0;
        const bool ascending = words.size() == 2 && words[1].compare(u"ASC", Qt::CaseInsensitive) == 0;
        if (words.size() > 2 || (words.size() == 2 && !descending && !ascending))
            throw DataError(QStringLiteral("Invalid sort order '%1'").arg(part.trimmed()));
        keys.push_back({fieldByName(words[0]).index(), descending});
    }
    return keys;
}

void DataSet::setIndexFieldNames(const QString &indexFieldNames)
{
    if (!isActive()) {
        // Kept unchecked, because the fields may not be known yet; open parses it.
        m_indexFieldNames = indexFieldNames;
        return;
    }
    checkBrowseMode();
    // Parsed before anything is stored, so an invalid order throws and leaves the old one in
    // force.
    m_sortKeys = parseSortKeys(indexFieldNames);
    m_indexFieldNames = indexFieldNames;
    rebuildView();
    notifyReset();
}

void DataSet::setFilter(RecordFilter filter)
{
    // A pending edit is posted under the old filter, before the new one replaces it.
    checkBrowseMode();
    m_filter = std::move(filter);
    if (isActive()) {
        rebuildView();
        notifyReset();
    }
}

bool DataSet::rowPassesFilter(int storageRow) const
{
    return !m_filter || m_filter(RecordRef(*this, storageRow));
}

// Equal records must give false both ways, as the standard sort algorithms require. Descending
// order therefore swaps the comparison instead of negating the result.
bool DataSet::sortsBefore(int storageRowA, int storageRowB) const
{
    for (const SortKey &key : m_sortKeys) {
        const int order = storageCompare(storageRowA, storageRowB, key.field);
        if (order != 0)
            return key.descending ? order > 0 : order < 0;
    }
    return false;
}

void DataSet::rebuildView()
{
    // The current record is remembered by its storage row, which has to be looked up before the
    // old view is replaced.
    const int currentStorageRow = m_row >= 0 && m_row < recordCount() ? storageRowOf(m_row) : -1;
    if (!m_filter && m_sortKeys.empty()) {
        // Without a view, records inserted in the middle go back to their storage order.
        m_view.reset();
    } else {
        std::vector<int> view;
        const int count = storageRowCount();
        view.reserve(size_t(count));
        for (int storageRow = 0; storageRow < count; ++storageRow)
            if (rowPassesFilter(storageRow))
                view.push_back(storageRow);
        if (!m_sortKeys.empty())
            std::stable_sort(view.begin(), view.end(), [this](int a, int b) { return sortsBefore(a, b); });
        m_view = std::move(view);
    }
    m_row = -1;
    if (currentStorageRow >= 0) {
        if (!m_view)
            m_row = currentStorageRow;
        else if (auto found = std::find(m_view->begin(), m_view->end(), currentStorageRow); found != m_view->end())
            m_row = int(found - m_view->begin());
    }
    // The current record is now hidden or there was none, so the first visible row becomes
    // current.
    if (m_row < 0 && recordCount() > 0)
        m_row = 0;
    m_bof = m_eof = recordCount() == 0;
}

int DataSet::fetchMore(int)
{
    return 0;
}

// To be called once the new rows are in storage, since the count and the filter already read them.
void DataSet::storageRowsAppended(int firstStorageRow, int count)
{
    if (!m_sortKeys.empty() && m_view) {
        insertSortedRows(firstStorageRow, count);
        return;
    }
    // Without a view recordCount already includes the new rows: after 20 are added to 50 it is 70,
    // and the first new row is 50. A view has not grown yet, so its size is the position.
    const int firstRow = recordCount() - (m_view ? 0 : count);
    std::vector<int> shownRows;
    if (m_view)
        for (int storageRow = firstStorageRow; storageRow < firstStorageRow + count; ++storageRow)
            if (rowPassesFilter(storageRow))
                shownRows.push_back(storageRow);
    const int shown = m_view ? int(shownRows.size()) : count;
    if (shown > 0 && !controlsDisabled())
        Q_EMIT rowsAboutToBeInserted(firstRow, shown);
    if (m_view)
        m_view->insert(m_view->end(), shownRows.begin(), shownRows.end());
    if (m_row < 0 && recordCount() > 0) {
        m_row = 0;
        m_bof = true;
    }
    // More rows now follow, so a loop that stops at the end can go on.
    if (shown > 0)
        m_eof = false;
    if (shown > 0 && !controlsDisabled())
        Q_EMIT rowsInserted(firstRow, shown);
}

void DataSet::insertSortedRows(int firstStorageRow, int count)
{
    // Views follow single rows cheaply; a large batch (fetching all, say) is placed in one pass.
    constexpr int MaxRowByRow = 1000;
    if (count > MaxRowByRow) {
        rebuildView();
        notifyReset();
        return;
    }
    const auto before = [this](int a, int b) { return sortsBefore(a, b); };
    for (int storageRow = firstStorageRow; storageRow < firstStorageRow + count; ++storageRow) {
        if (!rowPassesFilter(storageRow))
            continue;
        // upper_bound places the record behind those with equal keys, where a full stable sort
        // would put it: a new 20 among 10, 20, 20, 30 gets row 3.
        const int row = int(std::upper_bound(m_view->begin(), m_view->end(), storageRow, before) - m_view->begin());
        if (!controlsDisabled())
            Q_EMIT rowsAboutToBeInserted(row, 1);
        m_view->insert(m_view->begin() + row, storageRow);
        if (m_row < 0) {
            m_row = 0;
            m_bof = true;
        } else if (row <= m_row) {
            ++m_row; // the current record stays current
        }
        m_eof = false;
        if (!controlsDisabled())
            Q_EMIT rowsInserted(row, 1);
    }
}

void DataSet::storageReset()
{
    // The old row number means nothing in the new contents; clearing it stops rebuildView from
    // looking for that record.
    m_row = -1;
    rebuildView();
    notifyReset();
}

void DataSet::fire(DataSetEvent event)
{
    // A handler's exception passes through to the caller, so a Before handler can stop a step by
    // throwing.
    if (const DataSetHandler &h = handler(event))
        h(*this);
}

void DataSet::notifyReset()
{
    if (controlsDisabled())
        return;
    Q_EMIT rowsReset();
    Q_EMIT currentRowChanged(m_row);
}

// Calls nest: row signals resume only after as many calls of enableControls. State changes are
// still signalled meanwhile.
void DataSet::disableControls()
{
    ++m_controlsDisabled;
}

void DataSet::enableControls()
{
    if (m_controlsDisabled == 0)
        return;
    // One reset stands in for all the row signals left out in between.
    if (--m_controlsDisabled == 0)
        notifyReset();
}

HandlersDetached::HandlersDetached(DataSet &dataSet, std::initializer_list<DataSetEvent> events)
    : m_dataSet(dataSet)
{
    for (DataSetEvent event : events) {
        // Each event should be listed once: a second entry would save the handler already cleared
        // and restore that last.
        m_saved.emplace_back(event, dataSet.handler(event));
        dataSet.setHandler(event, {});
    }
}

// Puts the saved handlers back, replacing any set in the meantime, so the data set must outlive
// this object.
HandlersDetached::~HandlersDetached()
{
    for (auto &[event, handler] : m_saved)
        m_dataSet.setHandler(event, std::move(handler));
}
