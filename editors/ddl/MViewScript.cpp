/*
 * Turns a materialized view held as an MViewDef into Oracle DDL: one path writes the full create
 * script, the other compares the loaded with the edited definition and writes what differs. Both
 * use the same clause helpers, so the text that creates a build, parallel or refresh clause is
 * also the text by which a change of it is found. MViewChangeProblem names edits that the change
 * script does not write, so it has to be asked before MViewChangeScript. Index work is handed to
 * the table scripts through a TableDef filled from the view.
 */
#include "editors/ddl/MViewScript.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/MViewDef.h"
#include "editors/ddl/TableCreateScript.h"
#include "editors/ddl/ViewScript.h"

#include <QDateTime>

namespace {

// A box counts as unset when it is blank or holds "default" in any case, so " Default " writes no
// clause.
bool isSet(const QString &boxText)
{
    const QString text = boxText.trimmed().toLower();
    return !text.isEmpty() && text != u"default";
}

QStringList physicalLines(const MViewDef &view)
{
    QStringList lines;
    if (!view.physicalAttributes)
        return lines;
    if (!view.tablespace.trimmed().isEmpty())
        lines << QStringLiteral("TABLESPACE ") + view.tablespace;
    const std::pair<const char *, const QString &> numbers[] = {
        {"PCTFREE ", view.pctFree}, {"PCTUSED ", view.pctUsed}, {"INITRANS ", view.iniTrans}, {"MAXTRANS ", view.maxTrans}};
    for (const auto &[word, value] : numbers) {
        if (isSet(value))
            lines << QLatin1StringView(word) + value;
    }
    return lines;
}

// An empty compressFor gives the bare COMPRESS, "Basic" in exactly this spelling gives COMPRESS
// BASIC, and other text becomes the FOR part in upper case: "Query High" turns into COMPRESS FOR
// QUERY HIGH.
QString compressionText(const MViewDef &view)
{
    if (view.compressFor.trimmed().isEmpty())
        return QStringLiteral("COMPRESS");
    if (view.compressFor == u"Basic")
        return QStringLiteral("COMPRESS BASIC");
    return QStringLiteral("COMPRESS FOR ") + view.compressFor.toUpper();
}

// Blank and 1 mean the same here. With both boxes so, the result is NOPARALLEL; otherwise a blank
// one is filled with 1, so degree 4 without instances gives PARALLEL ( DEGREE 4 INSTANCES 1 ).
QString parallelText(const MViewDef &view)
{
    const auto one = [](const QString &text) { return text.trimmed().isEmpty() || text.trimmed() == u"1"; };
    if (one(view.degree) && one(view.instances))
        return QStringLiteral("NOPARALLEL");
    const auto value = [](const QString &text) { return text.trimmed().isEmpty() ? QStringLiteral("1") : text; };
    return QStringLiteral("PARALLEL ( DEGREE ") + value(view.degree) + QStringLiteral(" INSTANCES ") + value(view.instances)
           + QStringLiteral(" )");
}

// Deferred wins over a prebuilt table when both flags are set, and immediate is what remains. The
// reduced precision flag shows in the text only with a prebuilt table.
QString buildText(const MViewDef &view)
{
    if (view.buildDeferred)
        return QStringLiteral("BUILD DEFERRED");
    if (view.onPrebuiltTable)
        return view.withReducedPrecision ? QStringLiteral("ON PREBUILT TABLE WITH REDUCED PRECISION")
                                         : QStringLiteral("ON PREBUILT TABLE WITHOUT REDUCED PRECISION");
    return QStringLiteral("BUILD IMMEDIATE");
}

// The refresh clause: NEVER REFRESH for "Newer", else the mode, when and how, start and next.
QStringList refreshLines(const MViewDef &view)
{
    if (view.refreshMode == u"Newer")
        return {QStringLiteral("NEVER REFRESH")};
    // No mode selected (a type the list does not know): the server keeps its method.
    QString refresh = QString(QStringLiteral("REFRESH ") + view.refreshMode).trimmed();
    if (view.onCommit)
        refresh += QStringLiteral(" ON COMMIT");
    else if (view.onDemand)
        refresh += QStringLiteral(" ON DEMAND");
    QStringList lines{refresh};
    if (view.refreshWith)
        lines << (view.withRowid ? QStringLiteral("WITH ROWID") : QStringLiteral("WITH PRIMARY KEY"));
    if (view.usingTrustedConstraints)
        lines << QStringLiteral("  USING TRUSTED CONSTRAINTS");
    if (view.startWith) {
        // The Qt mask and the Oracle mask beside it must describe the same layout. 5 March 2024 at
        // 14:30 gives '05-03-2024 14:30:00'; without a time the date alone is written, which
        // Oracle reads as midnight.
        if (view.startTime)
            lines << QStringLiteral("START WITH TO_DATE('") + QDateTime(view.startDate, view.startTimeOfDay).toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"))
                         + QStringLiteral("','dd-mm-yyyy hh24:mi:ss')");
        else
            lines << QStringLiteral("START WITH TO_DATE('") + view.startDate.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("','dd-mm-yyyy')");
    }
    // The trimmed copy serves only to test for content: an expression of spaces alone writes no
    // NEXT, while a real one is written as typed.
    QString next = view.nextText;
    while (!next.isEmpty() && next.back().isSpace())
        next.chop(1);
    if (view.next && !next.isEmpty())
        lines << QStringLiteral("NEXT ") + view.nextText;
    return lines;
}

// The index scripts work on tables, so the view's name and indexes are put into an otherwise
// default TableDef.
TableDef indexOwner(const MViewDef &view)
{
    TableDef table;
    table.owner = view.owner;
    table.name = view.name;
    table.indexes = view.indexes;
    return table;
}

DdlStatement alterView(const QString &name, QStringList clauses)
{
    clauses.prepend(QStringLiteral("alter materialized view ") + name);
    return {clauses};
}

} // namespace

// The clauses are collected in the order of the statement's syntax: physical settings before the
// build and refresh clauses, and the query at the end. A clause added here has to keep to that
// order.
QList<DdlBlock> CreateMVScript(const MViewDef &view, const QString &columnList, const DdlContext &context)
{
    using namespace TableScriptParts;
    const QString name = context.fullName(view.owner, view.name);
    QStringList lines{QStringLiteral("CREATE MATERIALIZED VIEW ") + name + columnList};
    lines << physicalLines(view);
    if (view.cache)
        lines << QStringLiteral("CACHE");
    if (view.rowMovement)
        lines << QStringLiteral("ENABLE ROW MOVEMENT");
    if (view.logging)
        lines << QStringLiteral("LOGGING");
    if (view.compress)
        lines << compressionText(view);
    if (view.parallel)
        lines << parallelText(view);
    if (view.usingIndex)
        lines << QStringLiteral("USING INDEX");
    lines << buildText(view) << refreshLines(view);
    if (view.forUpdate)
        lines << QStringLiteral("FOR UPDATE");
    if (view.enableQueryRewrite)
        lines << QStringLiteral("ENABLE QUERY REWRITE");
    lines << QStringLiteral("AS") << QueryForCreate(view.query);
    QList<DdlBlock> script{{QString(), {{lines}}}};
    if (!view.comment.isEmpty()) {
        DdlBlock comment{QString(), {{{QStringLiteral("comment on materialized view ") + name + QStringLiteral(" is ") + literal(view.comment)}}}};
        comment.blankBefore = true;
        script << comment;
    }
    // A prebuilt table exists before the view and keeps whatever indexes it has, so none are
    // written for it.
    if (!view.onPrebuiltTable) {
        const TableDef table = indexOwner(view);
        DdlBlock indexes{QStringLiteral("Add indexes"), {}};
        indexes.blankBefore = true;
        for (const TableIndex &index : view.indexes) {
            if (const std::optional<DdlStatement> create = GetAddIndexScript(table, index, context))
                indexes.statements << *create;
        }
        script << indexes;
    }
    return script;
}

// Query and build are compared as the create script would write them, so a reduced precision flag
// changed without a prebuilt table is no problem. The differences are gathered into one message,
// such as "query, For Update".
QString MViewChangeProblem(const MViewDef &loaded, const MViewDef &edited)
{
    QStringList changed;
    if (QueryForCreate(loaded.query).trimmed() != QueryForCreate(edited.query).trimmed())
        changed << QStringLiteral("query");
    if (buildText(loaded) != buildText(edited))
        changed << QStringLiteral("build");
    if (loaded.forUpdate != edited.forUpdate)
        changed << QStringLiteral("For Update");
    if (loaded.tablespace.trimmed().compare(edited.tablespace.trimmed(), Qt::CaseInsensitive) != 0)
        changed << QStringLiteral("tablespace");
    if (loaded.usingIndex != edited.usingIndex)
        changed << QStringLiteral("Using Index");
    if (changed.isEmpty())
        return {};
    return QStringLiteral("The materialized view's %1 cannot be changed in place: drop it and create it again.")
        .arg(changed.join(QStringLiteral(", ")));
}

QList<DdlBlock> MViewChangeScript(const MViewDef &loaded, const MViewDef &edited, const DdlContext &context)
{
    using namespace TableScriptParts;
    const IndexChangeBlocks indexes = IndexChanges(indexOwner(loaded), indexOwner(edited), context);
    // Drops come before adds, so that a new index can take the name or the columns of a dropped
    // one.
    QList<DdlBlock> script{indexes.drops, indexes.adds, indexes.modifies};
    const QString name = context.fullName(edited.owner, edited.name);
    DdlBlock alters{QStringLiteral("Modify materialized view"), {}};
    alters.blankAfter = true;
    const std::pair<const char *, std::pair<const QString &, const QString &>> numbers[] = {
        {"pctfree ", {loaded.pctFree, edited.pctFree}},
        {"pctused ", {loaded.pctUsed, edited.pctUsed}},
        {"initrans ", {loaded.iniTrans, edited.iniTrans}},
        {"maxtrans ", {loaded.maxTrans, edited.maxTrans}}};
    // Emptying a box or choosing the default writes nothing, as there is no value to set; 10
    // changed to 20 gives "pctfree 20".
    for (const auto &[word, values] : numbers) {
        if (isSet(values.second) && values.first.trimmed() != values.second.trimmed())
            alters.statements << alterView(name, {QStringLiteral("  ") + QLatin1StringView(word) + values.second.trimmed()});
    }
    // Parallel switched off compares as empty text, so turning it off after degree 4 writes
    // noparallel, while a blank degree changed to 1 makes no difference.
    if ((loaded.parallel ? parallelText(loaded) : QString()) != (edited.parallel ? parallelText(edited) : QString()))
        alters.statements << alterView(name, {QStringLiteral("  ") + (edited.parallel ? parallelText(edited) : QStringLiteral("NOPARALLEL")).toLower()});
    // With compressEnabled off in the edited view a difference in compression is ignored. The kind
    // of compression matters only while compression stays on.
    if (edited.compressEnabled && (loaded.compress != edited.compress || (edited.compress && loaded.compressFor != edited.compressFor)))
        alters.statements << alterView(name, {QStringLiteral("  ") + (edited.compress ? compressionText(edited) : QStringLiteral("NOCOMPRESS")).toLower()});
    if (loaded.cache != edited.cache)
        alters.statements << alterView(name, {edited.cache ? QStringLiteral("  cache") : QStringLiteral("  nocache")});
    if (loaded.logging != edited.logging)
        alters.statements << alterView(name, {edited.logging ? QStringLiteral("  logging") : QStringLiteral("  nologging")});
    if (loaded.rowMovement != edited.rowMovement)
        alters.statements << alterView(name, {edited.rowMovement ? QStringLiteral("  enable row movement") : QStringLiteral("  disable row movement")});
    // The refresh clause is compared and written as a whole: a change of NEXT alone repeats the
    // mode as well.
    if (refreshLines(loaded) != refreshLines(edited)) {
        QStringList clauses;
        for (const QString &line : refreshLines(edited))
            clauses << QStringLiteral("  ") + line.trimmed();
        alters.statements << alterView(name, clauses);
    }
    if (loaded.enableQueryRewrite != edited.enableQueryRewrite)
        alters.statements << alterView(name, {edited.enableQueryRewrite ? QStringLiteral("  enable query rewrite") : QStringLiteral("  disable query rewrite")});
    script << alters;
    if (edited.comment != loaded.comment) {
        DdlBlock comment{QStringLiteral("Modify table comment"),
                         {{{QStringLiteral("comment on materialized view ") + edited.owner + u'.' + edited.name + QStringLiteral(" is ")
                            + literal(edited.comment)}}}};
        comment.blankBefore = true;
        comment.blankAfter = true;
        script << comment;
    }
    // The index and alter blocks were added whether or not they hold statements, so the empty ones
    // go here; an unchanged view yields an empty list.
    script.removeIf([](const DdlBlock &b) { return b.statements.isEmpty(); });
    return script;
}
