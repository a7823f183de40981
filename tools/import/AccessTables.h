#pragma once

#include "platform/mdb/MdbDatabase.h"

#include <QStringList>
#include <functional>
#include <memory>

class MemTable;

// The tables of an Access file as the import reads them: their names, and one table read into a
// memory table on a worker (MdbDatabase; tests give their own).
class AccessTables
{
public:
    using Opener = std::function<std::shared_ptr<AccessTables>(const QString &fileName)>;

    virtual ~AccessTables() = default;
    virtual QStringList tableNames() const = 0;
    // As MdbDatabase::readTable; a read stopped through `progress` raises DataError.
    virtual void readTable(const QString &name, MemTable &target, const MdbDatabase::ReadProgress &progress) const = 0;

    // The file through libmdb; raises DataError as MdbDatabase does.
    static std::shared_ptr<AccessTables> openFile(const QString &fileName);
};
