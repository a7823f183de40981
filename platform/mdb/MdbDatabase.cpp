#include "platform/mdb/MdbDatabase.h"

#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"

#include <QDateTime>
#include <QFile>
#include <vector>

extern "C" {
#include <mdbtools.h>
}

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

// A text value of a column up to the whole of a memo.
constexpr size_t mdbBindSize = 1 << 20;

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
    default: return {name, FieldKind::String, 4000};
    }
}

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
    if (!m_handle->mdb || !mdb_read_catalog(m_handle->mdb, MDB_TABLE))
        throw cannotRead();
    mdb_set_date_fmt(m_handle->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_bind_size(m_handle->mdb, mdbBindSize);
}

MdbDatabase::~MdbDatabase() = default;

QStringList MdbDatabase::tableNames() const
{
    QStringList names;
    GPtrArray *catalog = m_handle->mdb->catalog;
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        const QString name = QString::fromUtf8(entry->object_name);
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry) ||
            name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            continue;
        names << name;
    }
    return names;
}

void MdbDatabase::readTable(const QString &name, MemTable &target) const
{
    target.close();
    target.clearFields();
    QByteArray tableName = name.toUtf8();
    MdbTableDef *table = mdb_read_table_by_name(m_handle->mdb, tableName.data(), MDB_TABLE);
    if (!table)
        throw DataError(QStringLiteral("Cannot read the table \"") + name + QStringLiteral("\" of \"") + m_fileName +
                        QLatin1Char('"'));
    const std::unique_ptr<MdbTableDef, void (*)(MdbTableDef *)> owned(table, mdb_free_tabledef);
    mdb_read_columns(table);
    mdb_rewind_table(table);
    const int columns = int(table->num_cols);
    std::vector<QByteArray> buffers(size_t(columns), QByteArray(int(mdbBindSize), '\0'));
    std::vector<int> lengths(size_t(columns), 0);
    for (int i = 0; i < columns; ++i) {
        const auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, guint(i)));
        target.addField(fieldOfColumn(*column));
        mdb_bind_column(table, i + 1, buffers[size_t(i)].data(), &lengths[size_t(i)]);
    }
    target.open();
    {
        MemTableLoader loader(target);
        while (mdb_fetch_row(table)) {
            for (int i = 0; i < columns; ++i) {
                const auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, guint(i)));
                if (lengths[size_t(i)] <= 0 && column->col_type != MDB_BOOL) {
                    loader.putNull(i);
                    continue;
                }
                const QString text = QString::fromUtf8(buffers[size_t(i)].constData(),
                                                       qstrnlen(buffers[size_t(i)].constData(), mdbBindSize));
                loader.putValue(i, valueOfText(target.field(i).kind(), text));
            }
            loader.endRow();
        }
    }
    for (int i = 0; i < columns; ++i)
        target.field(i).setReadOnly(true);
}
