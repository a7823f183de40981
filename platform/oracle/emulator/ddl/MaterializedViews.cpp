/*
 * Runs CREATE, ALTER and DROP for materialized views and their logs against the SQLite catalog,
 * and refills a view's container table on refresh. The entry point sends a statement to the log
 * code or to one of the view functions, and clauses are first read into a struct of optional
 * values, so that a clause left out can get a default on CREATE and stay as it was on ALTER. The
 * state lies in the emu_mviews and emu_mview_logs rows, the view's catalog object and its
 * container table. Creation stores the query text that a later refresh reads back and runs.
 */
#include "platform/oracle/emulator/ddl/MaterializedViews.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/CatalogSync.h"
#include "platform/oracle/emulator/ddl/CreateTable.h"
#include "platform/oracle/emulator/ddl/DdlExecutor.h"
#include "platform/oracle/emulator/ddl/TableAttributes.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/CatalogGuard.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QDateTime>

namespace {

// Answers false for a position before the start or past the end, so the clause readers can look
// one or two tokens ahead without checking the size first.
bool isWordAt(const SqlTokens &tokens, int pos, const char *word)
{
    return pos >= 0 && pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView(word));
}

// Uses the same stored form as startDate, so the refresh date and the start date in emu_mviews are
// written alike.
QString nowText()
{
    return storedDateText(QDateTime::currentDateTime());
}

// The clauses of CREATE or ALTER MATERIALIZED VIEW; each is set only when the statement has it.
struct ViewClauses
{
    std::optional<QString> buildMode;     // IMMEDIATE, DEFERRED, PREBUILT
    std::optional<QString> refreshMethod; // COMPLETE, FAST, FORCE, NEVER
    std::optional<QString> refreshMode;   // DEMAND, COMMIT, NEVER
    std::optional<QString> refreshWith;   // PRIMARY KEY, ROWID
    std::optional<QString> startWith;     // expression text
    std::optional<QString> next;          // expression text
    std::optional<QString> trusted;       // Y, N
    std::optional<QString> updatable;     // Y, N
    std::optional<QString> rewrite;       // Y, N
    std::optional<QString> noIndex;       // Y, N
    QString physical;                     // as written, before the first clause above
    QString columns;                      // the column list after the name, "(a, b)"
    int queryAt = -1;                     // offset of the query after AS
};

// Words that begin a clause, ending an expression (START WITH, NEXT) or the physical properties.
bool startsClause(const SqlTokens &tokens, int pos)
{
    // These words end the previous clause by themselves. FOR, ENABLE, DISABLE, ON and WITH also
    // occur in other places, so the tests below need the following word as well.
    for (const char *word : {"BUILD", "USING", "REFRESH", "NEVER", "AS", "NEXT", "START"})
        if (isWordAt(tokens, pos, word))
            return true;
    // COMPRESS FOR ... and ENABLE ROW MOVEMENT are physical properties.
    return (isWordAt(tokens, pos, "FOR") && isWordAt(tokens, pos + 1, "UPDATE"))
        || ((isWordAt(tokens, pos, "ENABLE") || isWordAt(tokens, pos, "DISABLE")) && isWordAt(tokens, pos + 1, "QUERY"))
        || (isWordAt(tokens, pos, "ON") && isWordAt(tokens, pos + 1, "PREBUILT"))
        || (isWordAt(tokens, pos, "WITH") && (isWordAt(tokens, pos + 1, "PRIMARY") || isWordAt(tokens, pos + 1, "ROWID")));
}

// The text from `pos` to the next clause at the top level; `pos` moves past it.
QString expressionText(const QString &sql, const SqlTokens &tokens, int &pos)
{
    // The loop takes the first token whatever it is, so an expression has at least one token and
    // the caller's scan moves on. Clause words count only at depth 0: in "CAST(x AS DATE) NEXT
    // ..." the AS sits at depth 1 and is passed over, while NEXT ends the expression.
    const int start = pos;
    int depth = 0;
    while (pos < tokens.size() && (depth > 0 || pos == start || !startsClause(tokens, pos))) {
        // Each comparison yields 0 or 1, so the sum is +1 at an opening parenthesis, -1 at a
        // closing one and 0 at other tokens.
        depth += tokens.at(pos).isOperator(QLatin1StringView("(")) - tokens.at(pos).isOperator(QLatin1StringView(")"));
        ++pos;
    }
    // Nothing follows START WITH or NEXT, so there is no first token whose offset could be used
    // below.
    if (start >= tokens.size())
        throw OracleError::fromCode(936, QStringLiteral("missing expression"));
    // The text is cut from the statement by offsets rather than joined from tokens, which keeps
    // its spacing and quoting. For "NEXT SYSDATE + 1 WITH ROWID" the cut runs from SYSDATE to WITH
    // and, once trimmed, gives "SYSDATE + 1".
    const int end = pos < tokens.size() ? tokens.at(pos).offset : sql.size();
    return sql.mid(tokens.at(start).offset, end - tokens.at(start).offset).trimmed();
}

// Reads what follows the view's name in three stages: the column list (CREATE only), the physical
// properties, then the clauses in whatever order they come. A later clause of the same kind
// replaces an earlier one. Only values that were written are set; the defaults belong to
// createView.
ViewClauses readViewClauses(const QString &sql, const SqlTokens &tokens, int pos, bool create)
{
    ViewClauses clauses;
    if (create && pos < tokens.size() && tokens.at(pos).isOperator(QLatin1StringView("("))) {
        const int start = pos;
        int depth = 0;
        // The first token is known to be the opening parenthesis, so the body runs before the
        // depth is tested; nested parentheses keep the loop going until the outer one closes.
        do {
            depth += tokens.at(pos).isOperator(QLatin1StringView("(")) - tokens.at(pos).isOperator(QLatin1StringView(")"));
            ++pos;
        } while (pos < tokens.size() && depth > 0);
        // The closing parenthesis is one character long, hence the + 1. In "(a, b)" it stands 5
        // characters after the start, so 5 + 1 = 6 characters are taken, both parentheses
        // included.
        clauses.columns = sql.mid(tokens.at(start).offset, tokens.at(pos - 1).offset + 1 - tokens.at(start).offset);
    }
    const int physicalStart = pos;
    while (pos < tokens.size() && !startsClause(tokens, pos))
        ++pos;
    // With no physical words the text stays empty, which createView stores as NULL and
    // applyPhysical takes as nothing to do.
    if (pos > physicalStart) {
        const int end = pos < tokens.size() ? tokens.at(pos).offset : sql.size();
        clauses.physical = sql.mid(tokens.at(physicalStart).offset, end - tokens.at(physicalStart).offset).trimmed();
    }
    while (pos < tokens.size()) {
        if (isWordAt(tokens, pos, "AS")) {
            // ALTER cannot replace the query, so an AS here is an error instead of the start of
            // one.
            if (!create)
                throw OracleError::fromCode(933, QStringLiteral("SQL command not properly ended"), tokens.at(pos).offset);
            // The scan must stop here, because words of the query such as WITH or FOR UPDATE would
            // otherwise be read as clauses of the view. An AS with nothing after it leaves -1,
            // which is refused after the loop.
            clauses.queryAt = pos + 1 < tokens.size() ? tokens.at(pos + 1).offset : -1;
            break;
        }
        if (isWordAt(tokens, pos, "BUILD") && (isWordAt(tokens, pos + 1, "IMMEDIATE") || isWordAt(tokens, pos + 1, "DEFERRED"))) {
            clauses.buildMode = tokens.at(pos + 1).name();
            pos += 2;
        } else if (isWordAt(tokens, pos, "ON") && isWordAt(tokens, pos + 1, "PREBUILT") && isWordAt(tokens, pos + 2, "TABLE")) {
            clauses.buildMode = QStringLiteral("PREBUILT");
            pos += 3;
            // WITH or WITHOUT REDUCED PRECISION is three words and is not recorded. It has to be
            // consumed here, since no other branch accepts WITH followed by REDUCED and the
            // statement would fail with ORA-00922.
            if ((isWordAt(tokens, pos, "WITH") || isWordAt(tokens, pos, "WITHOUT")) && isWordAt(tokens, pos + 1, "REDUCED"))
                pos += 3;
        } else if (isWordAt(tokens, pos, "USING") && isWordAt(tokens, pos + 1, "NO") && isWordAt(tokens, pos + 2, "INDEX")) {
            clauses.noIndex = QStringLiteral("Y");
            pos += 3;
        } else if (isWordAt(tokens, pos, "USING") && isWordAt(tokens, pos + 1, "INDEX")) {
            pos += 2;
            while (pos < tokens.size() && !startsClause(tokens, pos))
                ++pos;
        } else if (isWordAt(tokens, pos, "USING") && isWordAt(tokens, pos + 2, "CONSTRAINTS")) {
            // Any word but TRUSTED in the middle gives N, so USING ENFORCED CONSTRAINTS in an
            // ALTER turns an earlier Y back to N.
            clauses.trusted = isWordAt(tokens, pos + 1, "TRUSTED") ? QStringLiteral("Y") : QStringLiteral("N");
            pos += 3;
        } else if (isWordAt(tokens, pos, "USING") && isWordAt(tokens, pos + 1, "DEFAULT")) {
            // The rollback segment words are read up to the next clause and leave nothing in the
            // result.
            pos += 2;
            while (pos < tokens.size() && !startsClause(tokens, pos))
                ++pos;
        } else if (isWordAt(tokens, pos, "NEVER") && isWordAt(tokens, pos + 1, "REFRESH")) {
            // Both fields are set together, so an ALTER also overwrites the stored mode and no
            // DEMAND or COMMIT is left beside the method NEVER.
            clauses.refreshMethod = clauses.refreshMode = QStringLiteral("NEVER");
            pos += 2;
        } else if (isWordAt(tokens, pos, "REFRESH")) {
            // Only the method and the ON mode are taken here, and both may be missing. START WITH,
            // NEXT and WITH have branches of their own: "REFRESH FAST ON DEMAND NEXT SYSDATE + 1"
            // sets FAST and DEMAND in this turn and the next expression in the following one.
            ++pos;
            if (isWordAt(tokens, pos, "FAST") || isWordAt(tokens, pos, "COMPLETE") || isWordAt(tokens, pos, "FORCE"))
                clauses.refreshMethod = tokens.at(pos++).name();
            if (isWordAt(tokens, pos, "ON") && (isWordAt(tokens, pos + 1, "DEMAND") || isWordAt(tokens, pos + 1, "COMMIT")
                                                || isWordAt(tokens, pos + 1, "STATEMENT"))) {
                clauses.refreshMode = tokens.at(pos + 1).name();
                pos += 2;
            }
        } else if (isWordAt(tokens, pos, "START") && isWordAt(tokens, pos + 1, "WITH")) {
            pos += 2;
            clauses.startWith = expressionText(sql, tokens, pos);
        } else if (isWordAt(tokens, pos, "NEXT")) {
            ++pos;
            clauses.next = expressionText(sql, tokens, pos);
        } else if (isWordAt(tokens, pos, "WITH") && isWordAt(tokens, pos + 1, "PRIMARY") && isWordAt(tokens, pos + 2, "KEY")) {
            clauses.refreshWith = QStringLiteral("PRIMARY KEY");
            pos += 3;
        } else if (isWordAt(tokens, pos, "WITH") && isWordAt(tokens, pos + 1, "ROWID")) {
            clauses.refreshWith = QStringLiteral("ROWID");
            pos += 2;
        } else if (isWordAt(tokens, pos, "FOR") && isWordAt(tokens, pos + 1, "UPDATE")) {
            clauses.updatable = QStringLiteral("Y");
            pos += 2;
        } else if ((isWordAt(tokens, pos, "ENABLE") || isWordAt(tokens, pos, "DISABLE")) && isWordAt(tokens, pos + 1, "QUERY")
                   && isWordAt(tokens, pos + 2, "REWRITE")) {
            clauses.rewrite = isWordAt(tokens, pos, "ENABLE") ? QStringLiteral("Y") : QStringLiteral("N");
            pos += 3;
        } else if (!create && isWordAt(tokens, pos, "COMPILE")) {
            ++pos;
        } else {
            // Physical properties are accepted only ahead of the first clause, so one written
            // after REFRESH, for example, ends up here.
            throw OracleError::fromCode(922, QStringLiteral("missing or invalid option"), tokens.at(pos).offset);
        }
    }
    // The offset is still -1 both when there was no AS and when AS was the last word. createView
    // relies on this check, as it cuts the query from the statement at that offset.
    if (create && clauses.queryAt < 0)
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"));
    return clauses;
}

// Marked noreturn because callers go on after it as if the view were known to exist.
[[noreturn]] void refuseMissingView(const QualifiedName &view)
{
    throw OracleError::fromCode(12003, QStringLiteral("materialized view \"%1\".\"%2\" does not exist").arg(view.owner, view.name));
}

bool viewExists(sqlite3 *db, const QualifiedName &view)
{
    return CatalogObjects::exists(db, view, QStringLiteral("MATERIALIZED VIEW"));
}

// A date expression of START WITH, worked out now as the database would when the view is made.
QVariant startDate(EmulatorSession &session, const std::optional<QString> &expression)
{
    // An absent clause and an expression that evaluates to null both give a null QVariant, stored
    // as NULL. Otherwise the date itself is stored, unlike NEXT, which is kept as expression text.
    if (!expression)
        return {};
    std::vector<BindValue> none;
    const QVariant value = session.selectValue(QStringLiteral("select ") + *expression + QStringLiteral(" from dual"), none);
    return value.isNull() ? QVariant() : QVariant(storedDateText(value.toDateTime()));
}

// The physical properties written for a materialized view are its container table's: ALL_TABLES shows
// them. Clauses the table attributes do not keep are kept as written only.
void applyPhysical(sqlite3 *db, const QualifiedName &view, const QString &physical)
{
    if (physical.isEmpty())
        return;
    // The text is tokenized again by itself, so reading starts at token 0 instead of at a position
    // in the whole statement.
    TableAttributes::alter(db, significantTokens(tokenizeSql(physical)), 0, view);
}

// Replaces all rows of the container with the result of the query. The DELETE is plain SQLite and
// uses the physical table name, while the INSERT is Oracle SQL and is rewritten in the context of
// the view's owner, not of the user who asked for the refresh.
void fillContainer(EmulatorSession &session, const QualifiedName &view, const QString &query)
{
    EmulatorDatabase &database = session.database();
    sqlite3 *db = database.handle();
    const QString table = quotedIdentifier(view.owner) + u'.' + quotedIdentifier(view.name);
    execSqlite(db, QStringLiteral("DELETE FROM ") + quotedIdentifier(view.physical()));
    // The two-argument arg() fills both places in one pass, so a "%1" inside the query, as in LIKE
    // '%1%', is left as it is. Two chained calls would replace it. Columns are matched by position
    // because of SELECT *.
    const QString insert = QStringLiteral("INSERT INTO %1 SELECT * FROM (%2)").arg(table, query);
    runUserSql(db, rewriteOracleSql(insert, database.rewriteContext(view.owner)));
    // Written only after the INSERT has gone through, so a query that fails does not get a new
    // refresh date.
    execSqlite(db, QStringLiteral("UPDATE emu_mviews SET LAST_REFRESH_DATE = ?, LAST_REFRESH_TYPE = 'COMPLETE' WHERE OWNER = ? "
                                  "AND MVIEW_NAME = ?"),
               {nowText(), view.owner, view.name});
}

// Makes or checks the container table first, then stores the emu_mviews row, and saves the catalog
// object as the last step. Both the existence check and the clause errors come before anything is
// changed.
void createView(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const QualifiedName &view, int pos)
{
    sqlite3 *db = session.database().handle();
    if (CatalogObjects::exists(db, view, QStringLiteral("MATERIALIZED VIEW")))
        throw OracleError::fromCode(12006, QStringLiteral("a materialized view with the same user.name already exists"));
    const ViewClauses clauses = readViewClauses(sql, tokens, pos, true);
    const QString query = sql.mid(clauses.queryAt).trimmed();
    const QString buildMode = clauses.buildMode.value_or(QStringLiteral("IMMEDIATE"));
    if (buildMode == u"PREBUILT") {
        // A prebuilt container is the user's own table: it must exist already under the view's
        // name, and its rows are neither replaced nor removed here.
        if (!CatalogObjects::exists(db, view, QStringLiteral("TABLE")))
            throw OracleError::fromCode(12059, QStringLiteral("prebuilt table \"%1\".\"%2\" does not exist").arg(view.owner, view.name));
    } else {
        // The container table takes the query's columns (renamed by the column list when there is one).
        const QString body = clauses.columns.isEmpty()
            ? query
            : QStringLiteral("WITH EMU$MVIEW %1 AS (%2) SELECT * FROM EMU$MVIEW").arg(clauses.columns, query);
        // As in fillContainer, a single arg() call with all the values keeps percent signs in the
        // query from being taken for places to fill. With a column list (a, b) the body selects
        // from a WITH query whose columns are renamed to a and b.
        const QString create = QStringLiteral("CREATE TABLE %1.%2 AS %3").arg(quotedIdentifier(view.owner), quotedIdentifier(view.name), body);
        createTable(session, create, significantTokens(tokenizeSql(create)), view);
        syncCatalog(db);
    }
    // CREATE TABLE AS has already filled the container, so IMMEDIATE needs no further work.
    // DEFERRED needed that statement only for the columns and empties the table again. PREBUILT
    // matches neither and keeps its rows.
    const bool built = buildMode == u"IMMEDIATE";
    if (!built && buildMode == u"DEFERRED")
        execSqlite(db, QStringLiteral("DELETE FROM ") + quotedIdentifier(view.physical()));
    const QString method = clauses.refreshMethod.value_or(QStringLiteral("FORCE"));
    // The values go in by position, 16 for 16 columns, so their order must follow the columns of
    // emu_mviews. The last two, date and type of the last refresh, are NULL unless the rows were
    // built just now.
    execSqlite(db, QStringLiteral("INSERT INTO emu_mviews VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {view.owner, view.name, query, buildMode, method,
                clauses.refreshMode.value_or(method == u"NEVER" ? QStringLiteral("NEVER") : QStringLiteral("DEMAND")),
                clauses.refreshWith.value_or(QStringLiteral("PRIMARY KEY")), startDate(session, clauses.startWith),
                clauses.next ? QVariant(*clauses.next) : QVariant(), clauses.trusted.value_or(QStringLiteral("N")),
                clauses.updatable.value_or(QStringLiteral("N")), clauses.rewrite.value_or(QStringLiteral("N")),
                clauses.noIndex.value_or(QStringLiteral("N")), clauses.physical.isEmpty() ? QVariant() : QVariant(clauses.physical),
                built ? QVariant(nowText()) : QVariant(), built ? QVariant(QStringLiteral("COMPLETE")) : QVariant()});
    applyPhysical(db, view, clauses.physical);
    // ALTER, DROP and refresh look for this object through viewExists, not for the emu_mviews row,
    // so the view counts as existing from here on.
    CatalogObjects::save(db, view, QStringLiteral("MATERIALIZED VIEW"));
}

// Changes only the columns whose clauses were written; the rest of the emu_mviews row keeps its
// values.
void alterView(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const QualifiedName &view, int pos)
{
    sqlite3 *db = session.database().handle();
    if (!viewExists(db, view))
        refuseMissingView(view);
    const ViewClauses clauses = readViewClauses(sql, tokens, pos, false);
    // A column name cannot be a bound parameter, so it is put into the SQL text. The names passed
    // in are literals from this function; the values are bound.
    const auto update = [&](const char *column, const QVariant &value) {
        execSqlite(db, QStringLiteral("UPDATE emu_mviews SET %1 = ? WHERE OWNER = ? AND MVIEW_NAME = ?").arg(QLatin1StringView(column)),
                   {value, view.owner, view.name});
    };
    // The pairs hold references to the optionals in clauses, which therefore has to outlive this
    // array.
    const std::pair<const char *, const std::optional<QString> &> fields[] = {
        {"REFRESH_METHOD", clauses.refreshMethod}, {"REFRESH_MODE", clauses.refreshMode}, {"REFRESH_WITH", clauses.refreshWith},
        {"NEXT", clauses.next}, {"TRUSTED", clauses.trusted}, {"REWRITE_ENABLED", clauses.rewrite}};
    for (const auto &[column, value] : fields)
        if (value)
            update(column, *value);
    // Kept out of the table above because the expression must be evaluated to a date before it is
    // stored.
    if (clauses.startWith)
        update("START_WITH", startDate(session, clauses.startWith));
    if (!clauses.physical.isEmpty()) {
        update("PHYSICAL", clauses.physical);
        applyPhysical(db, view, clauses.physical);
    }
    CatalogObjects::save(db, view, QStringLiteral("MATERIALIZED VIEW"));
}

void dropView(EmulatorSession &session, const SqlTokens &tokens, const QualifiedName &view, int pos)
{
    sqlite3 *db = session.database().handle();
    if (!viewExists(db, view))
        refuseMissingView(view);
    // The build mode has to be read before the row is deleted below, as it decides whether the
    // container table goes too.
    const bool prebuilt = selectSqliteValue(db, QStringLiteral("SELECT BUILD_MODE FROM emu_mviews WHERE OWNER = ? AND MVIEW_NAME = ?"),
                                            {view.owner, view.name}).toString() == u"PREBUILT";
    const bool preserve = isWordAt(tokens, pos, "PRESERVE") && isWordAt(tokens, pos + 1, "TABLE");
    execSqlite(db, QStringLiteral("DELETE FROM emu_mviews WHERE OWNER = ? AND MVIEW_NAME = ?"), {view.owner, view.name});
    execSqlite(db, QStringLiteral("DELETE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'MATERIALIZED VIEW'"),
               {view.owner, view.name});
    // A prebuilt table existed before the view, and PRESERVE TABLE asks to keep the container, so
    // in both cases an ordinary table remains.
    if (prebuilt || preserve)
        return;
    // The container is dropped by a DROP TABLE statement sent through runDdl, the general DDL
    // path. By then the view's own row and object are gone.
    const QString drop = QStringLiteral("DROP TABLE %1.%2").arg(quotedIdentifier(view.owner), quotedIdentifier(view.name));
    const SqlTokens dropTokens = significantTokens(tokenizeSql(drop));
    runDdl(session, drop, dropTokens, classifyStatement(dropTokens));
}

// The WITH items, filter columns and NEW VALUES of a log; each flag set only when written.
struct LogClauses
{
    // The keys are column names of emu_mview_logs, which viewLog puts straight into its UPDATE.
    QMap<QString, QString> flags; // ROWIDS, PRIMARY_KEY, OBJECT_ID, SEQUENCE, COMMIT_SCN -> YES
    QStringList columns;
    std::optional<QString> newValues; // YES, NO
    QString physical;
};

// Takes the physical text up to the first log word, then the items one by one. "WITH ROWID,
// SEQUENCE (a, b) INCLUDING NEW VALUES" sets the flags ROWIDS and SEQUENCE, collects the columns a
// and b, and sets newValues to YES.
LogClauses readLogClauses(const QString &sql, const SqlTokens &tokens, int pos)
{
    LogClauses clauses;
    const int physicalStart = pos;
    const auto logClause = [&](int at) {
        return isWordAt(tokens, at, "WITH") || isWordAt(tokens, at, "INCLUDING") || isWordAt(tokens, at, "EXCLUDING")
            || isWordAt(tokens, at, "PURGE") || isWordAt(tokens, at, "FOR") || isWordAt(tokens, at, "ADD");
    };
    while (pos < tokens.size() && !logClause(pos))
        ++pos;
    if (pos > physicalStart) {
        const int end = pos < tokens.size() ? tokens.at(pos).offset : sql.size();
        clauses.physical = sql.mid(tokens.at(physicalStart).offset, end - tokens.at(physicalStart).offset).trimmed();
    }
    while (pos < tokens.size()) {
        // WITH, ADD and commas only introduce or separate items, so the same loop reads both the
        // CREATE and the ALTER form.
        if (isWordAt(tokens, pos, "WITH") || isWordAt(tokens, pos, "ADD") || tokens.at(pos).isOperator(QLatin1StringView(","))) {
            ++pos;
        } else if (isWordAt(tokens, pos, "PRIMARY") && isWordAt(tokens, pos + 1, "KEY")) {
            clauses.flags.insert(QStringLiteral("PRIMARY_KEY"), QStringLiteral("YES"));
            pos += 2;
        } else if (isWordAt(tokens, pos, "OBJECT") && isWordAt(tokens, pos + 1, "ID")) {
            clauses.flags.insert(QStringLiteral("OBJECT_ID"), QStringLiteral("YES"));
            pos += 2;
        } else if (isWordAt(tokens, pos, "COMMIT") && isWordAt(tokens, pos + 1, "SCN")) {
            clauses.flags.insert(QStringLiteral("COMMIT_SCN"), QStringLiteral("YES"));
            pos += 2;
        } else if (isWordAt(tokens, pos, "ROWID") || isWordAt(tokens, pos, "SEQUENCE")) {
            clauses.flags.insert(isWordAt(tokens, pos, "ROWID") ? QStringLiteral("ROWIDS") : QStringLiteral("SEQUENCE"), QStringLiteral("YES"));
            ++pos;
        } else if (tokens.at(pos).isOperator(QLatin1StringView("("))) {
            // Commas between the columns are not names and are passed over; the step after the
            // loop moves beyond the closing parenthesis.
            for (++pos; pos < tokens.size() && !tokens.at(pos).isOperator(QLatin1StringView(")")); ++pos)
                if (tokens.at(pos).isName())
                    clauses.columns.append(tokens.at(pos).name());
            ++pos;
        } else if ((isWordAt(tokens, pos, "INCLUDING") || isWordAt(tokens, pos, "EXCLUDING")) && isWordAt(tokens, pos + 1, "NEW")
                   && isWordAt(tokens, pos + 2, "VALUES")) {
            clauses.newValues = isWordAt(tokens, pos, "INCLUDING") ? QStringLiteral("YES") : QStringLiteral("NO");
            pos += 3;
        } else if (isWordAt(tokens, pos, "PURGE") || isWordAt(tokens, pos, "FOR")) {
            break; // purge and staging-log options change nothing kept here
        } else {
            throw OracleError::fromCode(922, QStringLiteral("missing or invalid option"), tokens.at(pos).offset);
        }
    }
    return clauses;
}

// Handles all three verbs for a log. CREATE inserts a row with its flags at NO and then shares the
// updates below with ALTER, while DROP leaves early.
void viewLog(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, int pos)
{
    // ... LOG ON [schema.]table
    sqlite3 *db = session.database().handle();
    pos += 2;
    // readName moves pos past the name, so its start is kept for the error position of ORA-00942.
    const int nameAt = pos;
    const QualifiedName master = readName(session, tokens, pos);
    const QString verb = tokens.first().name();
    // The selected 1 only marks that a row was found; without a row the returned value is invalid.
    const bool exists = selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_mview_logs WHERE LOG_OWNER = ? AND MASTER = ?"),
                                          {master.owner, master.name}).isValid();
    if (verb == u"CREATE" && exists)
        throw OracleError::fromCode(12000, QStringLiteral("a materialized view log already exists on table '%1'").arg(master.name));
    if (verb != u"CREATE" && !exists)
        throw OracleError::fromCode(12002, QStringLiteral("there is no materialized view log on table \"%1\".\"%2\"").arg(master.owner, master.name));
    if (verb == u"DROP") {
        execSqlite(db, QStringLiteral("DELETE FROM emu_mview_logs WHERE LOG_OWNER = ? AND MASTER = ?"), {master.owner, master.name});
        return;
    }
    if (verb == u"CREATE" && !CatalogObjects::exists(db, master, QStringLiteral("TABLE")))
        throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"), tokens.at(nameAt).offset);
    LogClauses clauses = readLogClauses(sql, tokens, pos);
    if (verb == u"CREATE") {
        // A new log without items or columns records the primary key. ALTER gets no such default,
        // so it does not turn on a flag that was not written.
        if (clauses.flags.isEmpty() && clauses.columns.isEmpty())
            clauses.flags.insert(QStringLiteral("PRIMARY_KEY"), QStringLiteral("YES"));
        // The log's name uses at most 20 characters of the table's: CUSTOMER_ORDER_HISTORY gives
        // MLOG$_CUSTOMER_ORDER_HISTO.
        execSqlite(db, QStringLiteral("INSERT INTO emu_mview_logs VALUES (?, ?, ?, 'NO', 'NO', 'NO', 'NO', 'NO', NULL, 'NO', ?)"),
                   {master.owner, master.name, QString(QStringLiteral("MLOG$_") + master.name.left(20)),
                    clauses.physical.isEmpty() ? QVariant() : QVariant(clauses.physical)});
    }
    // Flags are only switched on here, so ALTER adds to what the log already records. The column
    // name in the SQL comes from the fixed keys set in readLogClauses.
    for (auto flag = clauses.flags.cbegin(); flag != clauses.flags.cend(); ++flag)
        execSqlite(db, QStringLiteral("UPDATE emu_mview_logs SET %1 = 'YES' WHERE LOG_OWNER = ? AND MASTER = ?").arg(flag.key()),
                   {master.owner, master.name});
    if (!clauses.columns.isEmpty()) {
        // New columns are merged into the stored list: "A,B" with B and C added becomes "A,B,C". A
        // new log holds NULL, which reads as an empty text, and SkipEmptyParts turns that into an
        // empty list instead of one with a blank name.
        QStringList columns = selectSqliteValue(db, QStringLiteral("SELECT FILTER_COLUMNS FROM emu_mview_logs WHERE LOG_OWNER = ? AND MASTER = ?"),
                                                {master.owner, master.name}).toString().split(u',', Qt::SkipEmptyParts);
        for (const QString &column : std::as_const(clauses.columns))
            if (!columns.contains(column))
                columns.append(column);
        execSqlite(db, QStringLiteral("UPDATE emu_mview_logs SET FILTER_COLUMNS = ? WHERE LOG_OWNER = ? AND MASTER = ?"),
                   {columns.join(u','), master.owner, master.name});
    }
    // Handled apart from the flags because EXCLUDING NEW VALUES must be able to set the column
    // back to NO.
    if (clauses.newValues)
        execSqlite(db, QStringLiteral("UPDATE emu_mview_logs SET INCLUDE_NEW_VALUES = ? WHERE LOG_OWNER = ? AND MASTER = ?"),
                   {*clauses.newValues, master.owner, master.name});
}

} // namespace

void materializedView(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const StatementKind &kind)
{
    int pos = kind.nameIndex;
    // Both words are needed, so a view that is itself named LOG is still read as a name below.
    if (isWordAt(tokens, pos, "LOG") && isWordAt(tokens, pos + 1, "ON")) {
        viewLog(session, sql, tokens, pos);
        return;
    }
    const QualifiedName view = readName(session, tokens, pos);
    const QString verb = tokens.first().name();
    // The verb is the statement's first word. Whatever is neither CREATE nor ALTER is taken as a
    // DROP, so the caller must send only these three.
    if (verb == u"CREATE")
        createView(session, sql, tokens, view, pos);
    else if (verb == u"ALTER")
        alterView(session, sql, tokens, view, pos);
    else
        dropView(session, tokens, view, pos);
}

void refreshMaterializedView(EmulatorSession &session, const QualifiedName &view)
{
    sqlite3 *db = session.database().handle();
    if (!viewExists(db, view))
        refuseMissingView(view);
    // The query is read back as createView stored it and the container is refilled completely; the
    // stored refresh method is not consulted, so a FAST view is refilled in full as well.
    fillContainer(session, view, selectSqliteValue(db, QStringLiteral("SELECT QUERY FROM emu_mviews WHERE OWNER = ? AND MVIEW_NAME = ?"),
                                                   {view.owner, view.name}).toString());
}
