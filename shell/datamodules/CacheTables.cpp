#include "shell/datamodules/CacheTables.h"

#include "shell/datamodules/MemTableFields.h"

namespace {

constexpr int kNameSize = 130;
constexpr int kWordSize = 400;
constexpr int kLineSize = 4000;

QList<FieldDef> rowFields()
{
    return {{QStringLiteral("Name"), FieldKind::String, kNameSize},
            {QStringLiteral("Type"), FieldKind::String, 100},
            {QStringLiteral("Comment"), FieldKind::String, 1000},
            {QStringLiteral("ImgInd"), FieldKind::Integer, 0},
            {QStringLiteral("ID_Cache_Spr"), FieldKind::Integer, 0}};
}

} // namespace

void CreateCodeAssistCacheTables(MemTable &index, MemTable &rows, MemTable &simpleQueryRows)
{
    CreateMemTable(index, {{QStringLiteral("ID"), FieldKind::Integer, 0},
                           {QStringLiteral("WordForSearch"), FieldKind::String, kWordSize},
                           {QStringLiteral("UserName"), FieldKind::String, kNameSize},
                           {QStringLiteral("ObjName"), FieldKind::String, kLineSize},
                           {QStringLiteral("ProcName"), FieldKind::String, kNameSize},
                           {QStringLiteral("FieldCode"), FieldKind::Integer, 0},
                           {QStringLiteral("DateTimeRefresh"), FieldKind::DateTime, 0},
                           {QStringLiteral("ExistRecords"), FieldKind::Boolean, 0},
                           {QStringLiteral("OnlyDescription"), FieldKind::Boolean, 0, true}});
    CreateMemTable(rows, rowFields());
    CreateMemTable(simpleQueryRows, rowFields());
}
