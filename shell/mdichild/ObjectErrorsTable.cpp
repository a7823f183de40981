#include "shell/mdichild/ObjectErrorsTable.h"

#include "platform/data/MemTable.h"

void CreateObjectErrorsTable(MemTable &table)
{
    table.addField({QStringLiteral("ATTRIBUTE"), FieldKind::String, 9});
    table.addField({QStringLiteral("LINE"), FieldKind::Float});
    table.addField({QStringLiteral("POSITION"), FieldKind::Float});
    table.addField({QStringLiteral("TEXT"), FieldKind::String, 4000});
    table.open();
}
