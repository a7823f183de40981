/*
 * Loads a view from the Oracle dictionary into a ViewDef. LoadViewDef copies the identity from the
 * source, lets LoadViewText fill the text and columns, then adds what a view has in common with a
 * table through the table loaders.
 */
#include "editors/ddl/ViewDef.h"

#include "core/names/ObjectNames.h"
#include "objects/operations/DictionaryRows.h"
#include "shell/datamodules/QueryParams.h"

void LoadViewText(const TableSource &source, const DdlContext &context, ViewDef &def)
{
    // The link is put into the statement as a macro, because Oracle accepts no bind variable as
    // part of an object name. Without a link the value stays a null QVariant.
    const QVariant link = source.dbLink.isEmpty() ? QVariant() : QVariant::fromValue(MacroValue::dbLink(source.dbLink));
    const DictionaryRows rows = ReadRows(*source.session,
                                         QStringLiteral("select text, type_text, oid_text from sys.all_views&DBLink "
                                                        "where owner = :o and view_name = :n"),
                                         {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")},
                                         {DeleteKavichki(source.owner), DeleteKavichki(source.name), link});
    def.exists = !rows.isEmpty();
    if (def.exists) {
        def.query = rows.text(0, QStringLiteral("TEXT"));
        def.typeText = rows.text(0, QStringLiteral("TYPE_TEXT"));
        def.oidText = rows.text(0, QStringLiteral("OID_TEXT"));
    }
    // Runs even when no row was found, so `exists`, not the column list, tells whether the view is
    // there.
    def.columns = LoadTableColumns(source, context);
    // Hidden system columns have names of Oracle's choosing: neither shown nor listed in the head.
    def.columns.removeIf([](const TableColumn &column) { return column.name.startsWith(QStringLiteral("SYS_")); });
}

ViewDef LoadViewDef(const TableSource &source, const DdlContext &context)
{
    ViewDef def;
    def.owner = source.owner;
    def.name = source.name;
    LoadViewText(source, context, def);
    def.comment = LoadTableComment(source, context);
    def.keys = LoadTableKeys(source, context);
    def.privileges = LoadTablePrivileges(source, context);
    // Without this request the trigger list stays empty, which does not mean that the view has no
    // triggers.
    if (source.withTriggers)
        def.triggers = LoadTableTriggers(source, context);
    return def;
}
