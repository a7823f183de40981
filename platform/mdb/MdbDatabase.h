#pragma once

#include <QString>
#include <QStringList>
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
    // Reads a table into `target` (closed, its fields replaced by the table's, typed, then opened
    // and filled; read-only). A table that cannot be read raises DataError naming it.
    void readTable(const QString &name, MemTable &target) const;

private:
    struct Handle;
    QString m_fileName;
    std::unique_ptr<Handle> m_handle;
};
