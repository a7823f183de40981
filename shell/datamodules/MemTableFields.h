#pragma once

#include "platform/data/MemTable.h"

#include <QList>

// Gives a closed memory table its fields and opens it empty.
inline void CreateMemTable(MemTable &table, const QList<FieldDef> &fields)
{
    for (const FieldDef &field : fields)
        table.addField(field);
    table.open();
}
