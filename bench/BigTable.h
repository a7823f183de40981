#pragma once

#include "editors/ddl/DdlContext.h"
#include "editors/ddl/DdlScript.h"
#include "editors/ddl/TableCreateScript.h"
#include "editors/ddl/TableDef.h"
#include "platform/oracle/script/OracleScript.h"

// The big table the table benchmarks load, script and edit: 1,000 columns, 300 indexes, 2,000 partitions.
namespace BigTable {

constexpr int kColumns = 1'000;
constexpr int kIndexes = 300;
constexpr int kPartitions = 2'000;

inline DdlContext context(const QString &user)
{
    DdlContext c;
    c.user = user;
    c.serverMajorVersion = 19;
    return c;
}

inline TableDef def(const QString &owner)
{
    TableDef def;
    def.owner = owner;
    def.name = QStringLiteral("BIG");
    def.exists = true;
    for (int i = 0; i < kColumns; ++i) {
        TableColumn column;
        column.name = QStringLiteral("C%1").arg(i);
        column.oldName = column.name;
        column.type = QStringLiteral("NUMBER(10)");
        column.comments = QStringLiteral("Column %1").arg(i);
        def.columns << column;
    }
    for (int i = 0; i < kIndexes; ++i) {
        TableIndex index;
        index.owner = def.owner;
        index.name = QStringLiteral("BIG_IX%1").arg(i);
        index.oldName = index.name;
        index.type = QStringLiteral("NORMAL");
        index.columns = QStringLiteral("C%1, C%2").arg(i).arg(i + 1);
        index.tablespace = QStringLiteral("USERS");
        index.initialExtent = QStringLiteral("65536");
        def.indexes << index;
    }
    def.partitioning.type = QStringLiteral("Range");
    def.partitioning.columns = QStringLiteral("C0");
    for (int i = 0; i < kPartitions; ++i) {
        TablePartition part;
        part.name = QStringLiteral("P%1").arg(i);
        part.oldName = part.name;
        part.highValue = QString::number((i + 1) * 10);
        part.tablespace = QStringLiteral("USERS");
        def.partitions << part;
    }
    return def;
}

// The table made on the database by its own CREATE script, with a primary key.
inline void create(OracleSession &session, const QString &owner)
{
    TableDef table = def(owner);
    for (int i = 0; i < kIndexes; ++i)
        table.indexes[i].initialExtent.clear();
    table.columns.first().nullable = QStringLiteral("N");
    TableKey key;
    key.owner = table.owner;
    key.name = QStringLiteral("BIG_PK");
    key.type = QStringLiteral("P");
    key.columns = QStringLiteral("C0");
    table.keys << key;
    DdlContext scriptContext = context(owner);
    scriptContext.tableStorage = false;
    OracleScript script(&session);
    script.setSql(RenderDdl(CreateTableScript(table, scriptContext), scriptContext));
    script.execute();
}

} // namespace BigTable
