/*
 * Writes the DDL of a view as blocks of statements, either the whole CREATE script or just the
 * difference between a loaded and an edited ViewDef. ViewHead composes the text up to AS, and
 * viewStatement later joins that head with the trimmed query. Both scripts share the helpers for
 * the CREATE and the column comments, while grants, trigger changes and privilege changes come
 * from the table script code. Nothing is executed here and no state is kept between calls.
 */
#include "editors/ddl/ViewScript.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/TableCreateScript.h"
#include "editors/ddl/ViewDef.h"

#include <QHash>
#include <QRegularExpression>

namespace {

const QString kViewLineEnd = QStringLiteral("\r\n");

DdlBlock viewBlock(const char *comment, bool blankBefore, bool blankAfter)
{
    DdlBlock b{QString::fromLatin1(comment), {}};
    b.blankBefore = blankBefore;
    b.blankAfter = blankAfter;
    return b;
}

DdlStatement viewStatement(const ViewDef &view)
{
    // The head already ends in AS, so the query can follow as the next line of the same statement.
    return {{view.head, QueryForCreate(view.query)}};
}

DdlStatement commentOnColumn(const QString &view, const QString &column, const QString &comment)
{
    return {{QStringLiteral("comment on column ") + view + u'.' + column, QStringLiteral("  is ") + TableScriptParts::literal(comment)}};
}

// A view constraint is declarative only: written as the server keeps it, disabled when it is.
DdlStatement addViewKey(const QString &view, const TableKey &key)
{
    using namespace TableScriptParts;
    // P gives a primary key, U a unique key and any other type a foreign key, but only R gets a
    // references line below.
    const QString kind = key.type == u"P" ? QStringLiteral("primary key") : key.type == u"U" ? QStringLiteral("unique") : QStringLiteral("foreign key");
    QString add = QStringLiteral("  add constraint ") + ALC(key.name) + u' ' + kind + QStringLiteral(" (") + nameList(key.columns) + u')';
    QStringList lines{QStringLiteral("alter view ") + view};
    // The constraint line is stored first and `add` then restarts as the references line. A RELY
    // text appended afterwards therefore ends the whole clause, whichever kind of key it is.
    if (key.type == u"R") {
        lines << add;
        add = QStringLiteral("  references ") + nameList(key.rTable, u'.') + QStringLiteral(" (") + nameList(key.refColumns) + u')';
    }
    if (!key.rely.isEmpty())
        add += u' ' + key.rely;
    lines << add;
    if (key.status == u"DISABLED")
        lines << QStringLiteral("  disable");
    return {lines};
}

// The loaded columns by their name, case ignored: a view may have a thousand.
QHash<QString, const TableColumn *> columnsByOldName(const QList<TableColumn> &columns)
{
    // The map points into `columns`, so that list must outlive it and stay unmodified meanwhile.
    // If two old names differ only in case, the later column replaces the earlier one.
    QHash<QString, const TableColumn *> byName;
    byName.reserve(columns.size());
    for (const TableColumn &column : columns) {
        if (!column.oldName.isEmpty())
            byName.insert(column.oldName.toUpper(), &column);
    }
    return byName;
}

} // namespace

QString ViewHead(const ViewHeadParts &parts, const DdlContext &context)
{
    const QString name = AnsiUpperCaseForObjNameIgnoreCase(parts.name.isEmpty() ? QStringLiteral("NewViewName") : parts.name);
    const QString owner = AnsiUpperCaseForObjNameIgnoreCase(parts.owner);
    QString head = (parts.force ? QStringLiteral("CREATE OR REPLACE FORCE VIEW ") : QStringLiteral("CREATE OR REPLACE VIEW "))
                   + context.fullName(owner, name);
    QStringList columns;
    for (const QString &column : parts.columns)
        columns << AnsiUpperCaseForObjName(column);
    // A typed view takes its columns from the object type, so the OF line wins and the column list
    // is left out even when it was asked for.
    if (!parts.typeText.isEmpty())
        head += kViewLineEnd + QStringLiteral("  OF ") + parts.typeText.trimmed() + QStringLiteral(" WITH OBJECT OID (")
                + parts.oidText.trimmed() + u')';
    else if (parts.columnList && !columns.isEmpty())
        head += kViewLineEnd + QStringLiteral("  (") + columns.join(QStringLiteral(", ")) + u')';
    return head.trimmed() + kViewLineEnd + QStringLiteral("  AS");
}

QString ViewCompareText(const QString &head, const QString &query)
{
    // The blanks around the word belong to the pattern, and one blank is put back: "REPLACE FORCE
    // VIEW V" and "REPLACE VIEW V" compare as equal. The query is appended after the replacement,
    // so its own text is compared untouched.
    static const QRegularExpression force(QStringLiteral(" FORCE "), QRegularExpression::CaseInsensitiveOption);
    return QString(head).replace(force, QStringLiteral(" ")) + kViewLineEnd + query;
}

QString QueryForCreate(const QString &query)
{
    QString text = query;
    // Blanks go first, because the terminator is looked for only at the very end: "select a from
    // t;" followed by a line break would otherwise keep its semicolon.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.endsWith(u';') || text.endsWith(u'/'))
        text.chop(1);
    return text;
}

QList<DdlBlock> CreateViewScript(const ViewDef &view, const DdlContext &context)
{
    using namespace TableScriptParts;
    const QString name = context.fullName(view.owner, view.name);
    // The untitled CREATE block has to come first, since the comments, constraints and grants
    // after it refer to the view it creates.
    QList<DdlBlock> script{{QString(), {viewStatement(view)}}};
    if (!view.comment.trimmed().isEmpty()) {
        DdlBlock comment = viewBlock("Add comments to the view", true, false);
        comment.statements << DdlStatement{{QStringLiteral("comment on table ") + name, QStringLiteral("  is ") + literal(view.comment)}};
        script << comment;
    }
    // This block and the two after it are returned even when they hold no statements, whereas
    // ViewChangeScript drops its empty blocks.
    DdlBlock columns = viewBlock("Add comments to the columns", true, false);
    for (const TableColumn &column : view.columns) {
        if (!column.comments.isEmpty())
            columns.statements << commentOnColumn(name, ALC(column.name), column.comments);
    }
    DdlBlock keys = viewBlock("Add view constraints", true, false);
    for (const TableKey &key : view.keys)
        keys.statements << addViewKey(name, key);
    DdlBlock privileges = viewBlock("Privileges", true, false);
    for (const TablePrivilege &privilege : view.privileges)
        privileges.statements << PrivilegeGrants(privilege, name);
    return script << columns << keys << privileges;
}

QList<DdlBlock> ViewChangeScript(const ViewDef &loaded, const ViewDef &edited, bool withTriggers, const DdlContext &context)
{
    using namespace TableScriptParts;
    QList<DdlBlock> script;
    if (withTriggers)
        script << TriggerChanges(loaded.triggers, edited.triggers, context);
    // Only the FORCE word is ignored here. Any other difference, even a trailing blank in the
    // query, rewrites the view, although QueryForCreate later trims that blank from the statement.
    if (ViewCompareText(edited.head, edited.query) != ViewCompareText(loaded.head, loaded.query))
        script << DdlBlock{QString(), {viewStatement(edited)}};
    const QString owned = edited.owner + u'.' + edited.name;
    script << PrivilegeChanges(loaded.privileges, edited.privileges, owned);
    const QString name = context.fullName(edited.owner, edited.name);
    DdlBlock comments = viewBlock("Add comments to the columns", false, true);
    const QHash<QString, const TableColumn *> loadedColumns = columnsByOldName(loaded.columns);
    for (const TableColumn &column : edited.columns) {
        // Columns are matched by the name they were loaded under, so a renamed column is still
        // compared with its former comment. A column without a loaded counterpart gets a statement
        // only if it has a comment, while for a matched one a cleared comment counts as a change
        // too.
        const TableColumn *was = column.oldName.isEmpty() ? nullptr : loadedColumns.value(column.oldName.toUpper());
        if (was ? was->comments != column.comments : !column.comments.isEmpty())
            comments.statements << commentOnColumn(name, column.name, column.comments);
    }
    script << comments;
    if (edited.comment != loaded.comment) {
        DdlBlock comment = viewBlock("Modify view comment", true, true);
        comment.statements << DdlStatement{{QStringLiteral("comment on table ") + owned + QStringLiteral(" is ") + literal(edited.comment)}};
        script << comment;
    }
    // Blocks are added above without asking whether they hold anything. Removing the empty ones
    // here is what makes the result an empty list for an unchanged view.
    script.removeIf([](const DdlBlock &b) { return b.statements.isEmpty(); });
    return script;
}
