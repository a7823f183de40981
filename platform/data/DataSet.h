#pragma once

#include "platform/data/Field.h"

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class DataSetState { Inactive, Browse, Edit, Insert };

// Handlers a data set calls around its operations. A Before handler may throw to stop the operation.
enum class DataSetEvent {
    BeforeOpen, AfterOpen, BeforeClose, AfterClose,
    BeforeScroll, AfterScroll,
    BeforeInsert, AfterInsert, BeforeEdit, AfterEdit,
    BeforePost, AfterPost, BeforeCancel, AfterCancel,
    BeforeDelete, AfterDelete,
    NewRecord, // a new record was set up by insert or append; may fill defaults
};
inline constexpr int dataSetEventCount = int(DataSetEvent::NewRecord) + 1;

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

class DataSet;
using DataSetHandler = std::function<void(DataSet &)>;

// Read access to one stored record, for filters.
class RecordRef
{
public:
    RecordRef(const DataSet &dataSet, int storageRow)
        : m_dataSet(dataSet)
        , m_storageRow(storageRow)
    {
    }
    QVariant value(int fieldIndex) const;
    QVariant value(const QString &fieldName) const;

private:
    const DataSet &m_dataSet;
    int m_storageRow;
};
using RecordFilter = std::function<bool(const RecordRef &)>;

// A table of typed rows with a current record: the common interface of memory tables and query
// results. Rows are seen in the data set's order (after its filter and sort); `recNo` counts them
// from 1 and `valueAt` reads any of them by 0-based row without moving the current record.
//
// The base class runs the record cursor, the browse/edit/insert state machine with its event
// handlers, the filter and sort order (an index over the stored rows), locate and the
// disable-controls counter. A subclass keeps the rows: it implements the protected storage
// functions. Stored rows are numbered 0..storageRowCount()-1; a new row is always stored last.
//
// Signals describe changes in row terms for views; they stay silent while controls are disabled
// and `rowsReset` follows when the last disable ends.
class DataSet : public QObject
{
    Q_OBJECT

public:
    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // Fields. Added and cleared only while the data set is closed; names are matched without regard to case.
    void addField(const FieldDef &def);
    void clearFields();
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) const { return *m_fields.at(size_t(index)); }
    Field *findField(const QString &name) const;
    Field &fieldByName(const QString &name) const; // throws DataError for an unknown name
    QList<FieldDef> fieldDefs() const;

    // Life cycle.
    void open();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }

    // Cursor.
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return m_row + 1; } // 0 when there is no current record
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Values of the current record; the edit buffer while editing.
    QVariant value(int fieldIndex) const;
    void setValue(int fieldIndex, const QVariant &value); // only while editing; throws DataError
    QVariant oldValue(int fieldIndex) const;
    QVariant valueAt(int row, int fieldIndex) const; // any row by 0-based position
    QVariantList valuesAt(int row) const; // every field of any row by 0-based position
    // A value was set since the edit or insert began; the defaults of a NewRecord handler do not count.
    bool isModified() const { return m_modified; }
    // Every row held, in the order stored, whatever the filter hides and the sort orders: code that
    // reads a whole list (to rebuild or save it) reads these, so a grid's filter or sort is only a view.
    int storedRowCount() const { return isActive() ? storageRowCount() : 0; }
    QVariant storedValueAt(int storedRow, int fieldIndex) const;
    // Every stored row in the sort order (without one, as stored), whether the filter shows it or not.
    QList<int> storedRowsInOrder() const;
    // The stored row shown as `row` (0-based) and the row that shows `storedRow` (-1: filtered out).
    int storedRowOfRow(int row) const;
    int rowOfStoredRow(int storedRow) const;
    // Writes fields (index, value) of a stored row that the filter hides, with no events: a hidden row
    // still takes what a worker learns about it. The row stays hidden until the view is built again.
    void setHiddenRowValues(int storedRow, const QList<std::pair<int, QVariant>> &values);
    // Where a record being inserted will stand once posted (0-based); meaningful in insert state.
    int insertPosition() const { return std::min(m_insertRow, recordCount()); }

    // Editing.
    void edit();   // an empty data set starts an insert instead
    void insert(); // a new record before the current one
    void append(); // a new record after the last one
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode(); // posts a pending edit

    // Locates the first row whose key fields ("A;B") hold `values`, and makes it current.
    bool locate(const QString &keyFields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &keyField, const QVariant &value, LocateOptions options = {})
    {
        return locate(keyField, QVariantList{value}, options);
    }
    std::optional<int> findRow(const QString &keyFields, const QVariantList &values, LocateOptions options = {}) const;

    // Sort order: field names separated by ";", each optionally followed by " DESC" (or " ASC").
    void setIndexFieldNames(const QString &indexFieldNames);
    QString indexFieldNames() const { return m_indexFieldNames; }

    // Rows for which the filter returns false are hidden; an empty function shows every row.
    void setFilter(RecordFilter filter);
    bool isFiltered() const { return bool(m_filter); }
    const RecordFilter &filter() const { return m_filter; }

    // Fetching on demand, for data sets that read their rows in pages from elsewhere.
    virtual bool canFetchMore() const { return false; }
    virtual int fetchMore(int maxRows);

    // Event handlers; a default-constructed handler detaches the event.
    const DataSetHandler &handler(DataSetEvent event) const { return m_handlers[size_t(event)]; }
    void setHandler(DataSetEvent event, DataSetHandler handler) { m_handlers[size_t(event)] = std::move(handler); }

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

Q_SIGNALS:
    void stateChanged(DataSetState state);
    void rowsReset();
    void rowChanged(int row);
    // The about-to signals come while the rows still read as before, as Qt models need.
    void rowsAboutToBeInserted(int firstRow, int count);
    void rowsInserted(int firstRow, int count);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void currentRowChanged(int row);

protected:
    virtual void internalOpen() = 0;
    virtual void internalClose() = 0;
    virtual int storageRowCount() const = 0;
    virtual QVariant storageValue(int storageRow, int fieldIndex) const = 0;
    // Every field of a stored row; the default reads them one by one.
    virtual QVariantList storageValues(int storageRow) const;
    virtual int storageCompare(int storageRowA, int storageRowB, int fieldIndex) const;
    // Whether a text field's stored value equals `text` (or, `partial`, starts with it); false for null.
    virtual bool storageTextMatches(int storageRow, int fieldIndex, QStringView text, Qt::CaseSensitivity cs,
                                    bool partial) const;
    // Editing support; the defaults refuse with "read-only". `values` are converted to the fields' kinds.
    virtual int storageAppend(const QVariantList &values);
    virtual void storageUpdate(int storageRow, const QVariantList &values, const QVariantList &oldValues);
    // Called before a row is removed; may throw to refuse (for instance when writing it elsewhere
    // fails). storageRemove itself must then not fail.
    virtual void prepareStorageRemove(int storageRow);
    virtual void storageRemove(int storageRow);

    // A subclass that stored rows on its own (a fetch) reports them here so that they appear.
    void storageRowsAppended(int firstStorageRow, int count);
    // A subclass that replaced all its rows reports it here; the cursor goes to the first row.
    void storageReset();

    void fire(DataSetEvent event);

private:
    friend class RecordRef;
    struct SortKey
    {
        int field;
        bool descending;
    };

    std::vector<SortKey> parseSortKeys(const QString &indexFieldNames) const;
    int storageRowOf(int row) const { return m_view ? (*m_view)[size_t(row)] : row; }
    void requireActive() const;
    void rebuildView();
    // Sorted: each appended row goes to its place in the order.
    void insertSortedRows(int firstStorageRow, int count);
    bool sortsBefore(int storageRowA, int storageRowB) const;
    bool rowPassesFilter(int storageRow) const;
    bool matches(int storageRow, const std::vector<int> &fields, const QVariantList &values, LocateOptions options) const;
    void moveTo(int row);
    void startInsert(bool atEnd);
    void setState(DataSetState state);
    void finishEdit();
    void notifyReset();

    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, Field *> m_fieldsByFoldedName; // names compare without case
    DataSetState m_state = DataSetState::Inactive;
    int m_row = -1;
    bool m_eof = true;
    bool m_bof = true;
    QVariantList m_buffer;
    QVariantList m_oldValues;
    bool m_modified = false;
    int m_insertRow = 0;
    std::optional<std::vector<int>> m_view; // stored row of each visible row, when filtered or sorted
    QString m_indexFieldNames;
    std::vector<SortKey> m_sortKeys;
    RecordFilter m_filter;
    std::array<DataSetHandler, dataSetEventCount> m_handlers;
    int m_controlsDisabled = 0;
};

// Keeps a data set's controls from repainting for a scope.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(DataSet &dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet.disableControls();
    }
    ~ControlsDisabled() { m_dataSet.enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    DataSet &m_dataSet;
};

// Detaches some event handlers of a data set for a scope and puts them back afterwards, also when
// the scope is left by an exception.
class HandlersDetached
{
public:
    HandlersDetached(DataSet &dataSet, std::initializer_list<DataSetEvent> events);
    ~HandlersDetached();
    HandlersDetached(const HandlersDetached &) = delete;
    HandlersDetached &operator=(const HandlersDetached &) = delete;

private:
    DataSet &m_dataSet;
    std::vector<std::pair<DataSetEvent, DataSetHandler>> m_saved;
};
