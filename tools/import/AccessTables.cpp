/*
 * Implements AccessTables on top of libmdb: openFile hands out a shared reader that owns one
 * MdbDatabase for its whole life and passes requests for names and rows straight on to it.
 */
#include "tools/import/AccessTables.h"

namespace {

class MdbAccessTables final : public AccessTables
{
public:
    explicit MdbAccessTables(const QString &fileName)
        : m_database(fileName)
    {
    }
    QStringList tableNames() const override { return m_database.tableNames(); }
    void readTable(const QString &name, MemTable &target, const MdbDatabase::ReadProgress &progress) const override
    {
        m_database.readTable(name, target, progress);
    }

private:
    MdbDatabase m_database;
};

} // namespace

std::shared_ptr<AccessTables> AccessTables::openFile(const QString &fileName)
{
    return std::make_shared<MdbAccessTables>(fileName);
}
