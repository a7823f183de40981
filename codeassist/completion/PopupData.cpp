/*
 * Defines the drop-down's table layout and appends rows to it by position.
 */
#include "codeassist/completion/PopupData.h"

#include "platform/data/MemTable.h"

void CreatePopupDataTable(MemTable &table)
{
    // The order must match PopupField, and the value order in AppendPopupRow, because fields are
    // addressed by number. A name's 130 characters leave room for 128 plus two quotes.
    for (const FieldDef &field : {FieldDef{QStringLiteral("Name"), FieldKind::String, 130},
                                  FieldDef{QStringLiteral("Type"), FieldKind::String, 100},
                                  FieldDef{QStringLiteral("Comment"), FieldKind::String, 1000},
                                  FieldDef{QStringLiteral("ImgInd"), FieldKind::Integer, 0},
                                  FieldDef{QStringLiteral("Template"), FieldKind::String, 1000}})
        table.addField(field);
    table.open();
}

void AppendPopupRow(MemTable &table, const QString &name, const QString &type, const QString &comment,
                    const QVariant &imgInd, const QString &templateText)
{
    table.appendRow({name, type, comment, imgInd, templateText});
}
