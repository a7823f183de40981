/*
 * Reads tables of an Access file through libmdb into a MemTable. The constructor opens the file,
 * loads the catalogue and sets the date format that valueOfText later parses. readTable makes up
 * to two passes over the rows with fetchBound: one for memo and OLE values, whose results are kept
 * in memory, and one for the other columns, which joins both and loads the rows. The bind size
 * belongs to the shared libmdb handle, so reads on one object must not overlap.
 */
#include "platform/mdb/MdbDatabase.h"

#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <vector>

extern "C" {
#include <mdbtools.h>
}

// Owns the libmdb handle, and keeps libmdb's types out of the header. A handle that was never
// opened stays null and is not closed.
struct MdbDatabase::Handle
{
    MdbHandle *mdb = nullptr;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

namespace {

// The longest memo or OLE value read; longer ones are cut there.
constexpr size_t kLongValueSize = 1 << 20;
// The text of a number, date, flag or GUID fits here.
constexpr size_t kShortValueSize = 256;
// Progress is asked at each multiple of this count.
constexpr qint64 kProgressRows = 1000;

bool isLongValue(const MdbColumn &column)
{
    return column.col_type == MDB_MEMO || column.col_type == MDB_OLE;
}

// The bytes a short column's value takes as UTF-8 text: up to three a stored byte for text.
size_t shortValueSize(const MdbColumn &column)
{
    // A text column of 100 stored bytes needs 3 * 100 + 1 = 301 bytes, the one being for the
    // closing zero; one of 50 would need 151 and gets the minimum of 256.
    return column.col_type == MDB_TEXT ? std::max(3 * size_t(column.col_size) + 1, kShortValueSize) : kShortValueSize;
}

// Binds `columns` (others stay unbound) to buffers of `bindSize` bytes, which libmdb fills up to that size
// for every column it binds, and calls `row` with them for each row, from the first.
template<class Row>
void fetchBound(MdbHandle *mdb, MdbTableDef *table, const std::vector<int> &columns, size_t bindSize,
                std::vector<int> &lengths, const Row &row)
{
    mdb_set_bind_size(mdb, bindSize);
    // The buffers start as shared copies of one array; the data() call below detaches each, so
    // that every column gets memory of its own. The vector must not grow after binding, since
    // libmdb holds the raw pointers.
    std::vector<QByteArray> buffers(columns.size(), QByteArray(qsizetype(bindSize), '\0'));
    // libmdb counts columns from 1, the vectors here from 0. Lengths are indexed by the table's
    // column number, not by the place in `columns`.
    for (size_t i = 0; i < columns.size(); ++i)
        mdb_bind_column(table, columns[i] + 1, buffers[i].data(), &lengths[size_t(columns[i])]);
    const auto unbind = qScopeGuard([&] {
        for (const int column : columns)
            mdb_bind_column(table, column + 1, nullptr, &lengths[size_t(column)]);
    });
    // A former pass leaves the table at its end, so each pass must start by rewinding.
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        for (size_t i = 0; i < columns.size(); ++i)
            row(columns[i], QByteArrayView(buffers[i].constData(), qstrnlen(buffers[i].constData(), bindSize)));
        // The column number -1 marks the end of a row, after all its bound columns were handed
        // over. It comes even when `columns` is empty.
        row(-1, {});
    }
}

FieldDef fieldOfColumn(const MdbColumn &column)
{
    const QString name = QString::fromUtf8(column.name);
    switch (column.col_type) {
    case MDB_BOOL: return {name, FieldKind::Boolean};
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return {name, FieldKind::Integer};
    case MDB_FLOAT:
    case MDB_DOUBLE: return {name, FieldKind::Float};
    case MDB_MONEY:
    case MDB_NUMERIC: return {name, FieldKind::BCD};
    case MDB_DATETIME: return {name, FieldKind::DateTime};
    case MDB_MEMO: return {name, FieldKind::Memo};
    // Text columns land here, and so do OLE values and the types without a case of their own.
    default: return {name, FieldKind::String, 4000};
    }
}

// Numbers stay text here and go to the loader as such. A date must match the format set in the
// constructor, as 2024-03-05 14:07:09 does; one that does not parse is kept as its text rather
// than lost.
QVariant valueOfText(FieldKind kind, const QString &text)
{
    switch (kind) {
    case FieldKind::Boolean: return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case FieldKind::DateTime: {
        const QDateTime value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return value.isValid() ? QVariant(value) : QVariant(text);
    }
    default: return text;
    }
}

} // namespace

MdbDatabase::MdbDatabase(const QString &fileName)
    : m_fileName(fileName)
    , m_handle(std::make_unique<Handle>())
{
    const auto cannotRead = [&fileName] {
        return DataError(QStringLiteral("Cannot read the Access database \"") + fileName + QLatin1Char('"'));
    };
    if (!QFile::exists(fileName))
        throw cannotRead();
    m_handle->mdb = mdb_open(QFile::encodeName(fileName).constData(), MDB_NOFLAGS);
    // When this throws, m_handle is already built, so its destructor closes a file that was opened
    // but has no readable catalogue.
    if (!m_handle->mdb || !mdb_read_catalog(m_handle->mdb, MDB_TABLE))
        throw cannotRead();
    mdb_set_date_fmt(m_handle->mdb, "%Y-%m-%d %H:%M:%S");
}

// Defined here because Handle is a complete type only in this file.
MdbDatabase::~MdbDatabase() = default;

QStringList MdbDatabase::tableNames() const
{
    QStringList names;
    GPtrArray *catalog = m_handle->mdb->catalog;
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        const QString name = QString::fromUtf8(entry->object_name);
        // The name test catches system tables by their prefix, in any letter case, where libmdb's
        // own test does not report them.
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry) ||
            name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            continue;
        names << name;
    }
    return names;
}

void MdbDatabase::readTable(const QString &name, MemTable &target, const ReadProgress &progress) const
{
    target.close();
    target.clearFields();
    QByteArray tableName = name.toUtf8();
    const auto readError = [this, &name](const QString &what) {
        return DataError(what + QStringLiteral(" the table \"") + name + QStringLiteral("\" of \"") + m_fileName + QLatin1Char('"'));
    };
    MdbTableDef *table = mdb_read_table_by_name(m_handle->mdb, tableName.data(), MDB_TABLE);
    if (!table)
        throw readError(QStringLiteral("Cannot read"));
    // Frees the table definition on every way out, including the exceptions thrown from the row
    // callbacks.
    const std::unique_ptr<MdbTableDef, void (*)(MdbTableDef *)> owned(table, mdb_free_tabledef);
    mdb_read_columns(table);
    const int columns = int(table->num_cols);
    const auto column = [table](int i) { return static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, guint(i))); };
    std::vector<int> shortColumns;
    std::vector<int> longColumns;
    // One bind size serves a whole pass, so the widest short column sets it for all of them.
    size_t shortSize = kShortValueSize;
    for (int i = 0; i < columns; ++i) {
        target.addField(fieldOfColumn(*column(i)));
        if (isLongValue(*column(i))) {
            longColumns.push_back(i);
        } else {
            shortColumns.push_back(i);
            shortSize = std::max(shortSize, shortValueSize(*column(i)));
        }
    }
    std::vector<int> lengths(size_t(columns), 0);
    const auto valueOf = [&](int i, QByteArrayView bytes) {
        // A length of zero makes the value null, so an empty text is read as null too. Flags are
        // exempt: their value is taken from the text whatever the length.
        if (lengths[size_t(i)] <= 0 && column(i)->col_type != MDB_BOOL)
            return QVariant();
        return valueOfText(target.field(i).kind(), QString::fromUtf8(bytes));
    };
    qint64 rows = 0;
    const auto countRow = [&] {
        // Called once per finished row, so progress hears 1000, 2000 and so on. A false answer
        // leaves through the same kind of error as a failed read.
        if (++rows % kProgressRows == 0 && progress && !progress(rows))
            throw readError(QStringLiteral("Stopped reading"));
    };
    // Memo and OLE values first, on a pass of their own: only they need the large buffers.
    std::vector<QVariantList> longValues;
    if (!longColumns.empty()) {
        QVariantList current;
        fetchBound(m_handle->mdb, table, longColumns, kLongValueSize, lengths, [&](int i, QByteArrayView bytes) {
            if (i >= 0) {
                current.append(valueOf(i, bytes));
                return;
            }
            // Stores the finished row and leaves `current` empty for the next. Its values are in
            // the order of longColumns, which the second pass relies on.
            longValues.push_back(std::exchange(current, {}));
            countRow();
        });
        // The second pass uses the count as an index into longValues, so it must start from zero
        // again; progress therefore also starts over.
        rows = 0;
    }
    // Opened only after the memo pass, so a read stopped during that pass leaves the target
    // closed.
    target.open();
    {
        MemTableLoader loader(target);
        std::vector<QVariant> values(static_cast<size_t>(columns));
        // Runs even when the table has long columns only: the end-of-row calls still come, and
        // they load the rows.
        fetchBound(m_handle->mdb, table, shortColumns, shortSize, lengths, [&](int i, QByteArrayView bytes) {
            if (i >= 0) {
                values[size_t(i)] = valueOf(i, bytes);
                return;
            }
            // Before countRow runs, `rows` is the zero-based index of this row, 0 for the first,
            // so countRow must stay last. Both passes have to deliver the rows in the same order
            // for the values to match.
            const QVariantList memo = size_t(rows) < longValues.size() ? longValues[size_t(rows)] : QVariantList();
            for (size_t l = 0; l < longColumns.size(); ++l)
                values[size_t(longColumns[l])] = memo.value(qsizetype(l));
            for (int c = 0; c < columns; ++c) {
                if (!values[size_t(c)].isValid())
                    loader.putNull(c);
                else
                    loader.putValue(c, values[size_t(c)]);
            }
            loader.endRow();
            countRow();
        });
    }
    // Set after the loader's block has ended, once all rows are in.
    for (int i = 0; i < columns; ++i)
        target.field(i).setReadOnly(true);
}
