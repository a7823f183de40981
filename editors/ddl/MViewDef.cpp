/*
 * Reads a materialized view from Oracle's dictionary into the plain MViewDef. LoadMViewDef runs
 * three queries through readMView: the view itself, its container table and its comment. Only a
 * missing first row means that there is no such view; if one of the others finds nothing, the
 * defaults of MViewDef stand. Indexes are not read here.
 */
#include "editors/ddl/MViewDef.h"

#include "core/names/ObjectNames.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/data/FieldValue.h"

#include <QDateTime>

namespace {

DictionaryRows readMView(const TableSource &source, const QString &sql, const QString &name)
{
    // The owner is stripped of its quotes here, but `name` is bound as given, so callers pass it
    // already stripped.
    return ReadRows(*source.session, sql, {QStringLiteral("o"), QStringLiteral("n")}, {DeleteKavichki(source.owner), name});
}

// The box text of a number of the dictionary: empty for none.
QString numberText(const DictionaryRows &rows, const char *field)
{
    return rows.text(0, QLatin1StringView(field)).trimmed();
}

// Replaces the "Default" texts with the container table's real settings. Values are trimmed before
// they are compared, because ALL_TABLES pads some of them with blanks.
void applyContainer(const DictionaryRows &table, MViewDef &def)
{
    def.degree = numberText(table, "DEGREE");
    def.instances = numberText(table, "INSTANCES");
    // Degree and instances both "1" mean serial; "4" and "1", or "DEFAULT", mean parallel. The
    // test for an empty degree keeps a missing value from counting as parallel.
    def.parallel = !table.text(0, QStringLiteral("DEGREE")).isEmpty() && (def.degree != u"1" || def.instances != u"1");
    // The container's compression is not read: an existing materialized view's box stays disabled.
    def.compressEnabled = false;
    def.compress = false;
    def.cache = table.text(0, QStringLiteral("CACHE")).trimmed() == u"Y";
    def.logging = table.text(0, QStringLiteral("LOGGING")).trimmed() == u"YES";
    def.rowMovement = table.text(0, QStringLiteral("ROW_MOVEMENT")).trimmed() != u"DISABLED";
    def.pctFree = numberText(table, "PCT_FREE");
    def.pctUsed = numberText(table, "PCT_USED");
    def.iniTrans = numberText(table, "INI_TRANS");
    def.maxTrans = numberText(table, "MAX_TRANS");
    def.tablespace = table.text(0, QStringLiteral("TABLESPACE_NAME"));
}

} // namespace

// Matches without regard to case and returns the box's own spelling, so "FORCE" gives "Force".
QString RefreshModeOfType(const QString &type)
{
    for (const char *mode : {"Complete", "Fast", "Force", "Newer"}) {
        if (type.compare(QLatin1StringView(mode), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(mode);
    }
    // NEVER REFRESH is what the item "Newer" writes.
    return type.compare(u"NEVER", Qt::CaseInsensitive) == 0 ? QStringLiteral("Newer") : QString();
}

std::optional<MViewDef> LoadMViewDef(const TableSource &source, const DdlContext &)
{
    const QString name = DeleteKavichki(source.name);
    // ALL_REFRESH is outer-joined, so a view without a refresh group of its own name is still
    // found, with the group's columns empty.
    const DictionaryRows view = readMView(
        source,
        QStringLiteral("select s.name, s.table_name, s.master_view, s.master_owner, s.master, s.master_link, s.can_use_log, "
                       "s.updatable, s.refresh_method, s.type, s.next snapshot_next, r.interval refresh_interval, s.refresh_group, "
                       "s.update_trig, s.update_log, s.query, s.error, s.master_rollback_seg, s.refresh_mode, s.prebuilt, "
                       "m.rewrite_enabled, m.build_mode, s.last_refresh, s.start_with, r.rowner, r.rname, r.rollback_seg, "
                       "m.use_no_index from sys.all_snapshots s, sys.all_mviews m, sys.all_refresh r "
                       "where s.owner = :o and s.name = :n and m.owner = s.owner and m.mview_name = s.name "
                       "and r.rowner(+) = s.owner and r.rname(+) = s.name"),
        name);
    if (view.isEmpty())
        return std::nullopt;
    MViewDef def;
    // The names are kept as the caller wrote them, not as the dictionary returns them.
    def.owner = source.owner;
    def.name = source.name;
    def.exists = true;
    const auto text = [&view](const char *field) { return view.text(0, QLatin1StringView(field)); };
    // Shown as the program shows dates.
    const QDateTime lastRefresh = view.value(0, QStringLiteral("LAST_REFRESH")).toDateTime();
    def.lastRefresh = lastRefresh.isValid() ? displayDateTimeText(lastRefresh.date(), lastRefresh.time()) : QString();
    def.lastRefreshErrors = text("ERROR");
    def.buildDeferred = text("BUILD_MODE") == u"DEFERRED";
    def.onPrebuiltTable = text("PREBUILT") == u"YES";
    // The snapshots view says YES or NO.
    def.forUpdate = text("UPDATABLE") == u"YES";
    def.enableQueryRewrite = text("REWRITE_ENABLED") == u"Y";
    // A type that is not recognised gives an empty mode, which replaces the default "Newer".
    def.refreshMode = RefreshModeOfType(text("TYPE"));
    // Both boxes stay off when the mode is neither COMMIT nor DEMAND.
    def.onCommit = text("REFRESH_MODE") == u"COMMIT";
    def.onDemand = text("REFRESH_MODE") == u"DEMAND";
    def.withRowid = text("REFRESH_METHOD") == u"ROWID";
    // Any method other than ROWID or PRIMARY KEY leaves the WITH choice off; withRowid never
    // stands without refreshWith.
    def.refreshWith = def.withRowid || text("REFRESH_METHOD") == u"PRIMARY KEY";
    const QDateTime start = view.value(0, QStringLiteral("START_WITH")).toDateTime();
    // One dictionary date fills two boxes, date and time of day; without a valid date both stay
    // off and their values unset.
    def.startWith = start.isValid();
    def.startTime = def.startWith;
    if (def.startWith) {
        def.startDate = start.date();
        def.startTimeOfDay = start.time();
    }
    def.nextText = text("REFRESH_GROUP").isEmpty() ? text("REFRESH_INTERVAL") : text("SNAPSHOT_NEXT");
    def.next = !def.nextText.isEmpty();
    def.query = text("QUERY");
    // The container table may be named differently from the view; the view's own name serves only
    // when the dictionary gives none.
    const DictionaryRows table = readMView(
        source,
        QStringLiteral("select table_name, tablespace_name, pct_free, pct_used, ini_trans, max_trans, logging, cache, degree, instances, "
                       "row_movement from sys.all_tables where owner = :o and table_name = :n"),
        DeleteKavichki(text("TABLE_NAME").isEmpty() ? source.name : text("TABLE_NAME")));
    if (!table.isEmpty())
        applyContainer(table, def);
    const DictionaryRows comment =
        readMView(source, QStringLiteral("select comments from sys.all_mview_comments where owner = :o and mview_name = :n"), name);
    if (!comment.isEmpty())
        def.comment = comment.rows.first().value(0).toString();
    return def;
}
