#include "platform/oracle/emulator/statements/ExplainPlan.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace {

// One step of the plan as Oracle shows it.
struct PlanStep
{
    QString operation;
    QString options;
    QualifiedName object;
    QString objectType;
    QString alias;
    QString access;
    double cardinality = 1;
    double cost = 1;
    double rowWidth = 10;
    QList<std::shared_ptr<PlanStep>> children;
};
using Step = std::shared_ptr<PlanStep>;

Step step(const QString &operation, const QString &options = {})
{
    auto result = std::make_shared<PlanStep>();
    result->operation = operation;
    result->options = options;
    return result;
}

class PlanBuilder
{
public:
    PlanBuilder(EmulatorSession &session, const RewrittenSql &rewritten)
        : m_session(session)
        , m_db(session.database().handle())
    {
        // The rewritten text names each table physically, followed by the alias SQLite's plan uses.
        static const QRegularExpression source(QStringLiteral("\"([^\"]+)\\.([^\"]+)\"\\s+(?:AS\\s+)?(\"[^\"]+\"|[A-Z_][A-Z0-9_$#]*)"));
        auto match = source.globalMatch(rewritten.text);
        while (match.hasNext()) {
            const auto found = match.next();
            QString alias = found.captured(3);
            alias.remove(u'"');
            m_aliases.insert(alias, {found.captured(1), found.captured(2)});
        }
    }

    Step build(const QString &rewrittenText, const QString &statementKind)
    {
        SqliteStatement plan(m_db, QStringLiteral("EXPLAIN QUERY PLAN ") + rewrittenText);
        QList<Step> accesses;
        bool orderBy = false;
        bool groupBy = false;
        bool distinct = false;
        while (plan.next()) {
            const QString detail = plan.value(3).toString();
            if (detail.startsWith(QLatin1StringView("SCAN ")) || detail.startsWith(QLatin1StringView("SEARCH "))) {
                if (!detail.startsWith(QLatin1StringView("SCAN CONSTANT")))
                    accesses.append(access(detail));
            } else if (detail.contains(QLatin1StringView("FOR ORDER BY"))) {
                orderBy = true;
            } else if (detail.contains(QLatin1StringView("FOR GROUP BY"))) {
                groupBy = true;
            } else if (detail.contains(QLatin1StringView("FOR DISTINCT"))) {
                distinct = true;
            }
        }
        Step top;
        if (accesses.isEmpty()) {
            top = step(QStringLiteral("FAST DUAL"));
            top->cost = 2;
        }
        for (const Step &next : std::as_const(accesses)) {
            if (!top) {
                top = next;
                continue;
            }
            const bool indexed = next->operation != u"TABLE ACCESS" || next->options != u"FULL";
            Step join = step(indexed ? QStringLiteral("NESTED LOOPS") : QStringLiteral("HASH JOIN"));
            join->children = {top, next};
            join->cardinality = indexed ? top->cardinality * next->cardinality : std::max(top->cardinality, next->cardinality);
            join->cost = indexed ? top->cost + top->cardinality * next->cost : top->cost + next->cost + 1;
            join->rowWidth = top->rowWidth + next->rowWidth;
            top = join;
        }
        const auto wrap = [&top](const QString &operation, const QString &options) {
            Step outer = step(operation, options);
            outer->children = {top};
            outer->cardinality = top->cardinality;
            outer->cost = top->cost + 1;
            outer->rowWidth = top->rowWidth;
            top = outer;
        };
        if (distinct)
            wrap(QStringLiteral("HASH"), QStringLiteral("UNIQUE"));
        if (groupBy)
            wrap(QStringLiteral("HASH"), QStringLiteral("GROUP BY"));
        if (orderBy)
            wrap(QStringLiteral("SORT"), QStringLiteral("ORDER BY"));
        if (statementKind != u"SELECT") {
            const QString operation = statementKind == u"INSERT" ? QStringLiteral("LOAD TABLE") : statementKind;
            Step change = step(operation, statementKind == u"INSERT" ? QStringLiteral("CONVENTIONAL") : QString());
            if (!accesses.isEmpty()) {
                change->object = accesses.first()->object;
                change->children = {top};
            }
            change->cardinality = top->cardinality;
            change->cost = top->cost;
            top = change;
        }
        Step root = step(statementKind + QStringLiteral(" STATEMENT"));
        root->children = {top};
        root->cardinality = top->cardinality;
        root->cost = top->cost;
        root->rowWidth = top->rowWidth;
        return root;
    }

private:
    double tableRows(const QualifiedName &table) const
    {
        const QVariant analyzed = selectSqliteValue(m_db, QStringLiteral("SELECT NUM_ROWS FROM emu_statistics WHERE OWNER = ? AND NAME = ?"),
                                                    {table.owner, table.name});
        if (analyzed.isValid() && !analyzed.isNull())
            return std::max(1.0, analyzed.toDouble());
        const QVariant counted = selectSqliteValue(m_db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table.physical()));
        return std::max(1.0, counted.toDouble());
    }

    double rowWidth(const QualifiedName &table) const
    {
        const QVariant width = selectSqliteValue(m_db, QStringLiteral("SELECT SUM(MIN(COALESCE(DATA_LENGTH, 22), 100)) FROM emu_tab_columns "
                                                                      "WHERE OWNER = ? AND TABLE_NAME = ?"),
                                                 {table.owner, table.name});
        return std::max(1.0, width.toDouble() / 2);
    }

    QualifiedName objectOf(const QString &alias) const
    {
        if (m_aliases.contains(alias))
            return m_aliases.value(alias);
        if (alias.contains(u'.'))
            return {alias.section(u'.', 0, 0), alias.section(u'.', 1)};
        return {m_session.schema(), alias};
    }

    // An index as SQLite names it: "OWNER.NAME", or the automatic index of a key of `table`.
    QualifiedName indexOf(const QString &name, const QualifiedName &table) const
    {
        if (name.startsWith(QLatin1StringView("sqlite_autoindex_"))) {
            const QVariant key = selectSqliteValue(m_db, QStringLiteral("SELECT INDEX_NAME FROM emu_constraints WHERE OWNER = ? AND TABLE_NAME = ? "
                                                                        "AND CONSTRAINT_TYPE IN ('P', 'U') ORDER BY CONSTRAINT_TYPE"),
                                                   {table.owner, table.name});
            return {table.owner, key.isValid() ? key.toString() : name};
        }
        return {name.section(u'.', 0, 0), name.section(u'.', 1)};
    }

    Step access(const QString &detail) const
    {
        static const QRegularExpression pattern(
            QStringLiteral("^(SCAN|SEARCH) (\\S+)(?: USING (COVERING INDEX|INDEX|INTEGER PRIMARY KEY|AUTOMATIC [A-Z ]*INDEX) ?(\\S*)?)?(?: \\((.*)\\))?"));
        const auto match = pattern.match(detail);
        const bool search = match.captured(1) == u"SEARCH";
        const QString how = match.captured(3);
        const QualifiedName table = objectOf(match.captured(2));
        const double rows = tableRows(table);
        const QString condition = match.captured(5);
        Step tableStep = step(QStringLiteral("TABLE ACCESS"), QStringLiteral("FULL"));
        tableStep->object = table;
        tableStep->objectType = QStringLiteral("TABLE");
        tableStep->alias = match.captured(2);
        tableStep->rowWidth = rowWidth(table);
        tableStep->cardinality = rows;
        tableStep->cost = std::ceil(2 + rows / 100);
        if (how.isEmpty() || how.startsWith(QLatin1StringView("AUTOMATIC")))
            return tableStep;
        if (how == u"INTEGER PRIMARY KEY") {
            tableStep->options = QStringLiteral("BY USER ROWID");
            tableStep->cardinality = 1;
            tableStep->cost = 1;
            return tableStep;
        }
        const QualifiedName index = indexOf(match.captured(4), table);
        const int equalities = int(condition.count(QLatin1StringView("=?")));
        const QVariant indexInfo = selectSqliteValue(m_db, QStringLiteral("SELECT I.UNIQUENESS || ':' || (SELECT COUNT(*) FROM emu_ind_columns C "
                                                                          "WHERE C.INDEX_OWNER = I.OWNER AND C.INDEX_NAME = I.INDEX_NAME) "
                                                                          "FROM emu_indexes I WHERE OWNER = ? AND INDEX_NAME = ?"),
                                                     {index.owner, index.name});
        const bool unique = search && indexInfo.toString().startsWith(QLatin1StringView("UNIQUE:"))
            && equalities == indexInfo.toString().section(u':', 1).toInt() && !condition.contains(u'<') && !condition.contains(u'>');
        Step indexStep = step(QStringLiteral("INDEX"), !search ? QStringLiteral("FULL SCAN")
                                                               : (unique ? QStringLiteral("UNIQUE SCAN") : QStringLiteral("RANGE SCAN")));
        indexStep->object = index;
        indexStep->objectType = unique ? QStringLiteral("INDEX (UNIQUE)") : QStringLiteral("INDEX");
        indexStep->access = condition;
        indexStep->cardinality = !search ? rows : (unique ? 1 : std::ceil(std::max(1.0, rows / 10)));
        indexStep->cost = !search ? std::ceil(1 + rows / 200) : (unique ? 1 : std::ceil(1 + indexStep->cardinality / 20));
        indexStep->rowWidth = 5;
        if (how == u"COVERING INDEX")
            return indexStep;
        tableStep->options = QStringLiteral("BY INDEX ROWID");
        tableStep->children = {indexStep};
        tableStep->cardinality = indexStep->cardinality;
        tableStep->cost = indexStep->cost + (unique ? 1 : std::ceil(indexStep->cardinality / 10));
        return tableStep;
    }

    EmulatorSession &m_session;
    sqlite3 *m_db;
    QHash<QString, QualifiedName> m_aliases;
};

class PlanWriter
{
public:
    PlanWriter(EmulatorSession &session, QString table, QVariant statementId)
        : m_session(session)
        , m_table(std::move(table))
        , m_statementId(std::move(statementId))
        , m_timestamp(QDateTime::currentDateTime())
    {
        std::vector<BindValue> none;
        m_planId = m_session.selectValue(QStringLiteral("SELECT NVL(MAX(PLAN_ID), 0) + 1 FROM %1").arg(m_table), none).toLongLong();
    }

    void write(const Step &root) { write(root, -1, 0, 0); }

private:
    void write(const Step &node, int parent, int depth, int position)
    {
        const int id = m_nextId++;
        std::vector<BindValue> binds;
        const auto add = [&binds](const char *name, const QVariant &value) {
            BindValue bind;
            bind.name = QLatin1StringView(name);
            bind.value = value;
            binds.push_back(std::move(bind));
        };
        const auto text = [](const QString &value) { return value.isEmpty() ? QVariant() : QVariant(value); };
        const double cost = std::ceil(node->cost);
        add("statement_id", m_statementId);
        add("plan_id", m_planId);
        add("stamp", m_timestamp);
        add("operation", node->operation);
        add("options", text(node->options));
        add("owner", text(node->object.owner));
        add("name", text(node->object.name));
        add("alias", text(node->alias));
        add("type", text(node->objectType));
        add("optimizer", id == 0 ? QVariant(QStringLiteral("ALL_ROWS")) : QVariant());
        add("id", id);
        add("parent", parent < 0 ? QVariant() : QVariant(parent));
        add("depth", depth);
        add("position", id == 0 ? cost : double(position));
        add("cost", cost);
        add("cardinality", std::ceil(node->cardinality));
        add("bytes", std::ceil(node->cardinality * node->rowWidth));
        add("cpu", cost * 7000);
        add("io", cost);
        add("time", 1);
        add("access", text(node->access));
        m_session.execute(QStringLiteral("INSERT INTO %1 (STATEMENT_ID, PLAN_ID, TIMESTAMP, OPERATION, OPTIONS, OBJECT_OWNER, OBJECT_NAME, "
                                         "OBJECT_ALIAS, OBJECT_TYPE, OPTIMIZER, ID, PARENT_ID, DEPTH, POSITION, COST, CARDINALITY, "
                                         "BYTES, CPU_COST, IO_COST, TIME, ACCESS_PREDICATES) VALUES (:statement_id, :plan_id, :stamp, "
                                         ":operation, :options, :owner, :name, :alias, :type, :optimizer, :id, :parent, :depth, "
                                         ":position, :cost, :cardinality, :bytes, :cpu, :io, :time, :access)")
                              .arg(m_table),
                          binds);
        for (int i = 0; i < node->children.size(); ++i)
            write(node->children.at(i), id, depth + 1, i + 1);
    }

    EmulatorSession &m_session;
    QString m_table;
    QVariant m_statementId;
    QDateTime m_timestamp;
    qint64 m_planId = 1;
    int m_nextId = 0;
};

} // namespace

void runExplainPlan(EmulatorSession &session, const QString &sql, const SqlTokens &tokens)
{
    if (!isWordAt(tokens, 1, "PLAN"))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), tokens.value(1).offset);
    QVariant statementId;
    QString table = QStringLiteral("PLAN_TABLE");
    int pos = 2;
    if (isWordAt(tokens, pos, "SET") && isWordAt(tokens, pos + 1, "STATEMENT_ID") && pos + 3 < tokens.size()) {
        statementId = tokens.at(pos + 3).stringValue();
        pos += 4;
    }
    if (isWordAt(tokens, pos, "INTO")) {
        table.clear();
        for (++pos; pos < tokens.size() && !isWordAt(tokens, pos, "FOR"); ++pos)
            table += tokens.at(pos).text;
    }
    if (!isWordAt(tokens, pos, "FOR") || pos + 1 >= tokens.size())
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), pos < tokens.size() ? tokens.at(pos).offset : int(sql.size()));
    const int statementStart = tokens.at(pos + 1).offset;
    const QString statementText = sql.mid(statementStart);
    const QString kind = tokens.at(pos + 1).name() == u"WITH" ? QStringLiteral("SELECT") : tokens.at(pos + 1).name();
    if (kind != u"SELECT" && kind != u"INSERT" && kind != u"UPDATE" && kind != u"DELETE" && kind != u"MERGE")
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), statementStart);
    RewrittenSql rewritten;
    try {
        PreparedStatement compiled(session, statementText); // raises the statement's own errors
        rewritten = rewriteOracleSql(statementText, session.database().rewriteContext(session.schema()));
    } catch (const OracleError &error) {
        throw OracleError(error.code(), error.message(), error.offset() < 0 ? -1 : statementStart + error.offset());
    }
    PlanBuilder builder(session, rewritten);
    PlanWriter(session, table, statementId).write(builder.build(rewritten.text, kind));
}
