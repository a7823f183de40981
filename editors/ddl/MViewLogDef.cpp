/*
 * Reads a materialized view log from the dictionary and writes the SQL that creates or alters one.
 * LoadMViewLogDef fills an MViewLogDef; CreateMViewLogScript turns one into a single statement,
 * while MViewLogChangeScript compares two and writes an ALTER for each difference. The change
 * script passes over items that were taken away, so MViewLogChangeProblem has to be asked first.
 * The clause helpers are shared, which keeps the wording of both scripts the same.
 */
#include "editors/ddl/MViewLogDef.h"

#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "objects/operations/DictionaryRows.h"
#include "shell/datamodules/QueryParams.h"

#include <QSet>

namespace {

DictionaryRows readLog(OracleSession &session, const QString &sql, const QString &owner, const QString &name, const QString &dbLink)
{
    // The link is a macro value for the &DBLink placeholder in the SQL, not a bind value, since a
    // link name is part of the statement's text. An empty link passes a null value.
    const QVariant link = dbLink.isEmpty() ? QVariant() : QVariant::fromValue(MacroValue::dbLink(dbLink));
    return ReadRows(session, sql, {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")}, {owner, name, link});
}

// The WITH line: the items ticked, then the columns in parentheses directly after them.
QString withText(const MViewLogDef &log)
{
    QStringList items;
    if (log.rowid)
        items << QStringLiteral("ROWID");
    if (log.primaryKey)
        items << QStringLiteral("PRIMARY KEY");
    if (log.sequence)
        items << QStringLiteral("SEQUENCE");
    // The column list follows without a comma: ROWID and SEQUENCE with columns A, B give "ROWID,
    // SEQUENCE(A, B)", columns alone give "(A, B)", and nothing at all gives an empty text, on
    // which callers drop the whole clause.
    QString text = items.join(QStringLiteral(", "));
    if (!log.columns.trimmed().isEmpty())
        text += u'(' + log.columns + u')';
    return text;
}

QString newValuesText(const MViewLogDef &log)
{
    // Looks at `including` alone; callers test `newValues` first to learn whether the clause is
    // wanted.
    return log.including ? QStringLiteral("INCLUDING NEW VALUES") : QStringLiteral("EXCLUDING NEW VALUES");
}

QString parallelClause(const MViewLogDef &log)
{
    // Degree and instances count only when `parallel` is set, so two serial logs give equal text
    // whatever their numbers are.
    return log.parallel ? QStringLiteral("PARALLEL ( DEGREE ") + log.degree + QStringLiteral(" INSTANCES ") + log.instances + QStringLiteral(" )")
                        : QStringLiteral("NOPARALLEL");
}

QStringList columnItems(const QString &columns)
{
    // Puts both sides of a comparison into the same written form, so that blanks around the commas
    // do not count as a change.
    QStringList items;
    for (const QString &item : columns.split(u',', Qt::SkipEmptyParts))
        items << AnsiUpperCaseForObjNameIgnoreCase(item.trimmed());
    return items;
}

} // namespace

std::optional<MViewLogDef> LoadMViewLogDef(OracleSession &session, const QString &owner, const QString &master, const QString &dbLink)
{
    // The dictionary is searched by stored names, without quotes.
    const QString storedOwner = DeleteKavichki(owner);
    const DictionaryRows row = readLog(session,
                                       QStringLiteral("select log_owner, master, log_table, include_new_values, rowids, primary_key, "
                                                      "object_id, sequence from sys.all_mview_logs&DBLink where log_owner = :o and master = :n"),
                                       storedOwner, DeleteKavichki(master), dbLink);
    if (row.isEmpty())
        return std::nullopt;
    MViewLogDef log;
    const auto text = [&row](const char *field) { return row.text(0, QLatin1StringView(field)); };
    // The definition takes written names, while the later queries bind the raw texts of this row
    // again; the two forms must not be mixed up.
    log.owner = GetEngName(text("LOG_OWNER"));
    log.master = GetEngName(text("MASTER"));
    log.logTable = GetEngName(text("LOG_TABLE"));
    log.including = text("INCLUDE_NEW_VALUES") == u"YES";
    // Three states come out of one column: YES sets both flags, NO sets only `newValues`, and
    // anything else leaves both off, so that no NEW VALUES clause is written.
    log.newValues = log.including || text("INCLUDE_NEW_VALUES") == u"NO";
    log.rowid = text("ROWIDS") == u"YES";
    log.primaryKey = text("PRIMARY_KEY") == u"YES";
    log.objectId = text("OBJECT_ID") == u"YES";
    log.sequence = text("SEQUENCE") == u"YES";
    // The log table's settings, not the master table's.
    const DictionaryRows table = readLog(session,
                                         QStringLiteral("select table_name, logging, cache, degree, instances, row_movement "
                                                        "from sys.all_tables&DBLink where owner = :o and table_name = :n"),
                                         text("LOG_OWNER"), text("LOG_TABLE"), dbLink);
    if (!table.isEmpty()) {
        log.degree = table.text(0, QStringLiteral("DEGREE")).trimmed();
        log.instances = table.text(0, QStringLiteral("INSTANCES")).trimmed();
        // "1" and "1" mean serial; "1" and "2" already count as parallel. An empty degree never
        // does.
        log.parallel = !log.degree.isEmpty() && (log.degree != u"1" || log.instances != u"1");
        log.logging = table.text(0, QStringLiteral("LOGGING")) == u"YES";
        log.cache = table.text(0, QStringLiteral("CACHE")).trimmed() == u"Y";
        log.rowMovement = table.text(0, QStringLiteral("ROW_MOVEMENT")) != u"DISABLED";
    }
    // Only this query sits in the try: a failure of the two before it reaches the caller, while a
    // failure here still returns the log.
    try {
        const DictionaryRows filters = readLog(session,
                                               QStringLiteral("select column_name from sys.dba_mview_log_filter_cols&DBLink "
                                                              "where owner = :o and name = :n"),
                                               text("LOG_OWNER"), text("MASTER"), dbLink);
        QStringList columns;
        for (qsizetype at = 0; at < filters.rows.size(); ++at)
            columns << GetEngName(filters.text(at, QStringLiteral("COLUMN_NAME")));
        // Assigned only after all rows are read, so a failure leaves the column text empty rather
        // than half filled. The change script then takes each column of the edited copy as new.
        log.columns = columns.join(QStringLiteral(", "));
    } catch (const std::exception &) {
        // The DBA view needs DBA rights: without them the columns stay unknown.
    }
    return log;
}

QList<DdlBlock> CreateMViewLogScript(const MViewLogDef &log, const DdlContext &context)
{
    // Clause order matters to Oracle: the table attributes and the parallel clause stand before
    // WITH, and NEW VALUES comes last.
    QStringList lines{QStringLiteral("CREATE MATERIALIZED VIEW LOG ON ") + context.fullName(log.owner, log.master),
                      log.cache ? QStringLiteral("CACHE") : QStringLiteral("NOCACHE"),
                      log.logging ? QStringLiteral("LOGGING") : QStringLiteral("NOLOGGING")};
    // Written only when on, unlike cache and logging, which always state one of their two forms.
    if (log.rowMovement)
        lines << QStringLiteral("ENABLE ROW MOVEMENT");
    lines << parallelClause(log);
    if (const QString with = withText(log); !with.isEmpty())
        lines << QStringLiteral("WITH ") + with;
    if (log.newValues)
        lines << newValuesText(log);
    return {{QString(), {{lines}}}};
}

QString MViewLogChangeProblem(const MViewLogDef &loaded, const MViewLogDef &edited)
{
    // Gathers what the loaded log records and the edited one no longer does; an empty result means
    // that the change can be written.
    QStringList removed;
    const std::pair<const char *, std::pair<bool, bool>> items[] = {{"ROWID", {loaded.rowid, edited.rowid}},
                                                                    {"PRIMARY KEY", {loaded.primaryKey, edited.primaryKey}},
                                                                    {"SEQUENCE", {loaded.sequence, edited.sequence}}};
    for (const auto &[item, states] : items) {
        if (states.first && !states.second)
            removed << QString::fromLatin1(item);
    }
    const QStringList now = columnItems(edited.columns);
    for (const QString &column : columnItems(loaded.columns)) {
        // With "A, B" loaded and "b" edited, only A is reported, since case is ignored.
        if (!now.contains(column, Qt::CaseInsensitive))
            removed << column;
    }
    // Going from INCLUDING to EXCLUDING is no removal and passes; only dropping the clause
    // altogether is reported.
    if (loaded.newValues && !edited.newValues)
        removed << QStringLiteral("NEW VALUES");
    if (removed.isEmpty())
        return {};
    return QStringLiteral("A materialized view log keeps what it records: %1 cannot be taken away; drop the log and create it again.")
        .arg(removed.join(QStringLiteral(", ")));
}

QList<DdlBlock> MViewLogChangeScript(const MViewLogDef &loaded, const MViewLogDef &edited, const DdlContext &context)
{
    const QString alter = QStringLiteral("alter materialized view log on ") + context.fullName(edited.owner, edited.master);
    DdlBlock block{QStringLiteral("Modify materialized view log"), {}};
    block.blankAfter = true;
    // Each call adds a complete ALTER of two lines, so every changed setting stands as a statement
    // of its own.
    const auto statement = [&block, &alter](const QString &clause) { block.statements << DdlStatement{{alter, QStringLiteral("  ") + clause}}; };
    if (loaded.cache != edited.cache)
        statement(edited.cache ? QStringLiteral("cache") : QStringLiteral("nocache"));
    if (loaded.logging != edited.logging)
        statement(edited.logging ? QStringLiteral("logging") : QStringLiteral("nologging"));
    // Compares the clauses rather than the fields, so a new degree on a log that stays serial
    // writes nothing.
    if (parallelClause(loaded) != parallelClause(edited))
        statement(parallelClause(edited).toLower());
    if (loaded.rowMovement != edited.rowMovement)
        statement(edited.rowMovement ? QStringLiteral("enable row movement") : QStringLiteral("disable row movement"));
    // A log holding only the additions, so that withText can word them. If ROWID and column A were
    // there and SEQUENCE and B are new, the clause becomes "add SEQUENCE(B)".
    MViewLogDef added;
    added.rowid = edited.rowid && !loaded.rowid;
    added.primaryKey = edited.primaryKey && !loaded.primaryKey;
    added.sequence = edited.sequence && !loaded.sequence;
    QStringList newColumns;
    const QStringList had = columnItems(loaded.columns);
    for (const QString &column : columnItems(edited.columns)) {
        if (!had.contains(column, Qt::CaseInsensitive))
            newColumns << column;
    }
    added.columns = newColumns.join(QStringLiteral(", "));
    // Also true when the clause is kept but switches between INCLUDING and EXCLUDING.
    const bool newValuesChanged = edited.newValues && (!loaded.newValues || loaded.including != edited.including);
    QString add = withText(added);
    // A changed NEW VALUES clause joins the ADD statement when there is one, as in "add SEQUENCE
    // INCLUDING NEW VALUES"; otherwise it gets its own ALTER.
    if (!add.isEmpty())
        statement(QStringLiteral("add ") + add + (newValuesChanged ? u' ' + newValuesText(edited) : QString()));
    else if (newValuesChanged)
        statement(newValuesText(edited));
    // Equal definitions return an empty list, not a block with a title and no statements.
    if (block.statements.isEmpty())
        return {};
    return {block};
}
