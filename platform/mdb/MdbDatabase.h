#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class MemTable;

// An Access database (.mdb, .accdb) read through libmdb, for reading only. Opening reads the
// catalogue; a file libmdb cannot read (encrypted, damaged, not a database) raises one DataError
// naming it.
class MdbDatabase
{
public:
    explicit MdbDatabase(const QString &fileName);
    ~MdbDatabase();
    MdbDatabase(const MdbDatabase &) = delete;
    MdbDatabase &operator=(const MdbDatabase &) = delete;

    QString fileName() const { return m_fileName; }
    // The user tables, in catalogue order; the system tables ("MSys*") are left out.
    QStringList tableNames() const;
    // Told the rows read so far, now and then; false stops the read.
    using ReadProgress = std::function<bool(qint64 rows)>;

    // Reads a table into `target` (closed, its fields replaced by the table's, typed, then opened
    // and filled; read-only). A table that cannot be read, or a read stopped, raises DataError naming
    // it. Each column's values pass through a buffer its size (a memo's or OLE value's up to 1 MiB),
    // so a wide table takes little more memory than its values. One read at a time, on any thread.
    void readTable(const QString &name, MemTable &target, const ReadProgress &progress = {}) const;

private:
    struct Handle;
    QString m_fileName;
    std::unique_ptr<Handle> m_handle;
};
