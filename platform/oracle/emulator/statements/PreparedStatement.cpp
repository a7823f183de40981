#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/PlsqlEngine.h"
#include "platform/oracle/emulator/database/StatementRunner.h"
#include "platform/oracle/emulator/ddl/DdlExecutor.h"
#include "platform/oracle/emulator/sql/ReadableStatement.h"
#include "platform/oracle/emulator/sqlite/CatalogGuard.h"
#include "platform/oracle/emulator/sqlite/SqliteErrors.h"
#include "platform/oracle/emulator/sqlite/SqliteRows.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/sqlite/SqliteStepping.h"
#include "platform/oracle/emulator/sqlite/SqliteValue.h"
#include "platform/oracle/emulator/statements/CollectionColumns.h"
#include "platform/oracle/emulator/statements/DmlSequence.h"
#include "platform/oracle/emulator/statements/ErrorLoggingDml.h"
#include "platform/oracle/emulator/statements/ExplainPlan.h"
#include "platform/oracle/emulator/statements/MergeStatement.h"
#include "platform/oracle/emulator/statements/MultiTableInsert.h"
#include "platform/oracle/emulator/statements/ObjectTypeExpressions.h"
#include "platform/oracle/emulator/statements/SetOperandTypes.h"
#include "platform/oracle/emulator/statements/SystemStatement.h"

#include <sqlite3.h>

namespace {

// The names of the placeholders of `statement` without their ":"; the first names placeholder 1.
QStringList parameterNames(sqlite3_stmt *statement)
{
    QStringList names;
    for (int index = 1; index <= sqlite3_bind_parameter_count(statement); ++index)
        names.append(QString::fromUtf8(sqlite3_bind_parameter_name(statement, index)).mid(1));
    return names;
}

// Binds `binds` to the placeholders of `statement`, named `names`; ORA-01008 for one not given,
// unless the statement is only described.
void bindByName(sqlite3_stmt *statement, const QStringList &names, const std::vector<BindValue> &binds, bool describeOnly)
{
    for (qsizetype index = 0; index < names.size(); ++index) {
        const auto named = [&name = names.at(index)](const BindValue &bind) { return bind.name.compare(name, Qt::CaseInsensitive) == 0; };
        // Binds mostly come in the order of their placeholders.
        const auto inPlace = binds.cbegin() + std::min<qsizetype>(index, qsizetype(binds.size()));
        const auto found = inPlace != binds.cend() && named(*inPlace) ? inPlace : std::find_if(binds.cbegin(), binds.cend(), named);
        if (found != binds.cend())
            bindVariant(statement, int(index + 1), found->value);
        else if (!describeOnly) // describing needs no values: the placeholders stay NULL
            throw OracleError::fromCode(1008, QStringLiteral("not all variables bound"));
    }
}

class PreparedStatementRunner final : public StatementRunner
{
public:
    qint64 execute(EmulatorSession &session, const QString &sql, std::vector<BindValue> &binds) const override
    {
        PreparedStatement statement(session, sql);
        const std::unique_ptr<RowSource> rows = statement.execute(binds, ExecuteMode::Normal);
        return statement.rowsProcessed();
    }

    QVariant selectValue(EmulatorSession &session, const QString &sql, std::vector<BindValue> &binds) const override
    {
        PreparedStatement statement(session, sql);
        const std::unique_ptr<RowSource> rows = statement.execute(binds, ExecuteMode::Normal);
        QList<DriverRow> fetched;
        if (!rows || rows->fetch(1, fetched) == 0 || fetched.first().isEmpty())
            return {};
        return fetched.first().first();
    }
};

} // namespace

const StatementRunner &preparedStatementRunner()
{
    static const PreparedStatementRunner runner;
    return runner;
}

PreparedStatement::PreparedStatement(EmulatorSession &session, const QString &sql, Triggers triggers)
    : m_session(session)
    , m_triggers(triggers)
    , m_sql(sql)
{
    const SqlTokens tokens = tokenizeSql(sql);
    m_tokens = significantTokens(tokens);
    m_kind = classifyStatement(m_tokens);
    checkReadable(sql, tokens, m_kind);
    if (m_tokens.isEmpty())
        throw OracleError::fromCode(900, QStringLiteral("invalid SQL statement"), 0);
    if (m_kind.family == StatementKind::Other && m_kind.sqlFunctionCode == 0)
        throw OracleError::fromCode(900, QStringLiteral("invalid SQL statement"), m_tokens.first().offset);
    if (m_kind.family == StatementKind::Transaction)
        checkTransactionStatement();
    if (m_kind.family == StatementKind::Query) {
        m_rowLock = RowLockClause::ofQuery(m_tokens);
        if (m_rowLock) { // the query runs without its clause, after the rows are locked
            m_sql.truncate(m_tokens.at(m_rowLock->start()).offset);
            m_tokens.resize(m_rowLock->start());
        }
    }
    if (m_kind.family == StatementKind::Dml && m_kind.sqlFunctionCode == 35)
        m_rowLock = RowLockClause::ofLockTable(m_tokens);
    else if (m_kind.family == StatementKind::Query || m_kind.family == StatementKind::Dml)
        compile();
}

// COMMIT, ROLLBACK and SAVEPOINT take a few words; any other text after them is an error, so that a
// statement whose terminator was forgotten does not run as a bare COMMIT.
void PreparedStatement::checkTransactionStatement() const
{
    int pos = 1;
    const auto word = [&](const char *text) { return pos < m_tokens.size() && m_tokens.at(pos).isWord(QLatin1StringView(text)); };
    const auto kindAt = [&](SqlToken::Kind kind) { return pos < m_tokens.size() && m_tokens.at(pos).kind == kind; };
    const auto notEnded = [&](int code, const QString &text) {
        if (pos < m_tokens.size())
            throw OracleError::fromCode(code, text, m_tokens.at(pos).offset);
    };
    switch (m_kind.sqlFunctionCode) {
    case 54: // COMMIT [WORK] [COMMENT 'text'] [WRITE [WAIT | NOWAIT] [IMMEDIATE | BATCH]] | FORCE 'id' [, scn]
        pos += word("WORK");
        if (word("COMMENT") && (++pos, kindAt(SqlToken::String)))
            ++pos;
        if (word("WRITE")) {
            ++pos;
            while (word("WAIT") || word("NOWAIT") || word("IMMEDIATE") || word("BATCH"))
                ++pos;
        } else if (word("FORCE") && (++pos, kindAt(SqlToken::String))) {
            ++pos;
            if (pos + 1 < m_tokens.size() && m_tokens.at(pos).isOperator(QLatin1StringView(",")))
                pos += 2;
        }
        notEnded(2185, QStringLiteral("a token other than WORK follows COMMIT"));
        return;
    case 55: // ROLLBACK [WORK] [TO [SAVEPOINT] name | FORCE 'id']
        pos += word("WORK");
        if (word("TO")) {
            ++pos;
            pos += word("SAVEPOINT");
            if (pos >= m_tokens.size())
                throw OracleError::fromCode(905, QStringLiteral("missing keyword"));
            ++pos;
            notEnded(933, QStringLiteral("SQL command not properly ended"));
            return;
        }
        if (word("FORCE") && (++pos, kindAt(SqlToken::String)))
            ++pos;
        notEnded(2181, QStringLiteral("invalid option to ROLLBACK WORK"));
        return;
    case 56: // SAVEPOINT name
        if (m_tokens.size() < 2)
            throw OracleError::fromCode(905, QStringLiteral("missing keyword"));
        pos = 2;
        notEnded(933, QStringLiteral("SQL command not properly ended"));
        return;
    default: return;
    }
}

PreparedStatement::~PreparedStatement()
{
    sqlite3_finalize(m_statement);
    sqlite3_finalize(m_readerStatement);
}

void PreparedStatement::writeErrorLogAgain() const
{
    if (m_errorLogging)
        m_errorLogging->writeLogAgain();
}

void PreparedStatement::compile()
{
    if (const QString written = CollectionColumns::apply(m_session, ObjectTypeExpressions::apply(m_session, m_sql),
                                                          m_kind.family == StatementKind::Query);
        written != m_sql) {
        m_sql = written;
        m_tokens = significantTokens(tokenizeSql(m_sql));
    }
    if (m_kind.sqlFunctionCode == 189) {
        m_sequence = std::make_unique<DmlSequence>(m_session, MergeStatement::translate(m_sql, m_tokens));
        return;
    }
    if (MultiTableInsert::isMultiTable(m_tokens)) {
        m_sequence = std::make_unique<DmlSequence>(m_session, MultiTableInsert::translate(m_sql, m_tokens));
        return;
    }
    if (ErrorLoggingDml::clauseAt(m_tokens) >= 0) {
        m_errorLogging = std::make_unique<ErrorLoggingDml>(m_session, m_sql, m_tokens);
        return;
    }
    if (m_kind.family == StatementKind::Dml && m_triggers == Triggers::Fire) {
        m_triggerTarget = TriggeredDml::targetOf(m_session, m_sql, m_tokens);
        if (m_triggerTarget && m_triggerTarget->view)
            return; // it runs through the view's INSTEAD OF triggers
    }
    if (m_kind.family == StatementKind::Query)
        m_cursors = CursorExpressions::extract(m_session, m_sql);
    prepareSqlite();
}

void PreparedStatement::prepareSqlite()
{
    EmulatorDatabase &database = m_session.database();
    m_rewritten = rewriteOracleSql(m_sql, database.rewriteContext(m_session.schema()));
    // A long text's parse is interrupted by a break of the session.
    m_statement = prepareUserSql(database.handle(), m_rewritten,
                                 [&](sqlite3 *, const char *text, int size, sqlite3_stmt **statement, const char **tail) {
                                     return database.prepare(m_session, text, size, statement, tail);
                                 });
    if (!m_statement)
        throw OracleError::fromCode(900, QStringLiteral("invalid SQL statement"), 0);
    if (m_kind.family == StatementKind::Query)
        checkSetOperandTypes(database.handle(), m_rewritten);
    m_parameterNames = parameterNames(m_statement);
}

void PreparedStatement::bind(sqlite3_stmt *statement, const std::vector<BindValue> &binds, bool describeOnly)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    bindByName(statement, m_parameterNames, binds, describeOnly); // the reader's statement has the same text
}

bool PreparedStatement::compileOnReader(sqlite3 *reader)
{
    if (!isQuery() || !m_statement || m_rowLock || !m_cursors.isEmpty())
        return false;
    if (m_reader == reader)
        return true;
    sqlite3_finalize(std::exchange(m_readerStatement, nullptr));
    m_reader = nullptr;
    try {
        m_readerStatement = prepareUserSql(reader, m_rewritten);
    } catch (const OracleError &) {
        return false; // it compiled on the shared connection, so it calls what only that one has
    }
    if (!m_readerStatement)
        return false;
    m_reader = reader;
    return true;
}

std::unique_ptr<RowSource> PreparedStatement::runQuery(std::vector<BindValue> &binds, bool describeOnly, Connection connection)
{
    const bool onReader = connection == Connection::Reader && m_readerStatement;
    sqlite3 *db = onReader ? m_reader : m_session.database().handle();
    sqlite3_stmt *statement = onReader ? m_readerStatement : m_statement;
    if (m_rowLock && !describeOnly)
        lockRows(binds);
    bind(statement, binds, describeOnly);
    auto rows = std::make_unique<SqliteRows>(statement, describeOnly, [this, db] { return oracleErrorFromSqlite(db, m_rewritten); });
    if (m_cursors.isEmpty())
        return rows;
    return std::make_unique<NestedCursorRows>(m_session, std::move(rows), m_cursors);
}

std::unique_ptr<RowSource> PreparedStatement::execute(std::vector<BindValue> &binds, ExecuteMode mode, Connection connection)
{
    m_rowsProcessed = 0;
    const bool describeOnly = mode == ExecuteMode::DescribeOnly;
    switch (m_kind.family) {
    case StatementKind::Query:
        return runQuery(binds, describeOnly, connection);
    case StatementKind::Dml:
        if (describeOnly)
            return nullptr;
        if (m_rowLock) {
            lockRows(binds);
        } else if (m_sequence) {
            m_rowsProcessed = m_sequence->run(binds);
        } else if (m_errorLogging) {
            m_rowsProcessed = m_errorLogging->run(binds);
        } else if ((m_statement || m_triggerTarget) && !runTriggered(binds)) {
            runAsWritten(binds);
        }
        break;
    case StatementKind::Plsql:
        if (!describeOnly)
            m_session.database().plsql().runBlock(m_session, m_sql, m_tokens, binds);
        break;
    case StatementKind::Transaction:
        if (!describeOnly) {
            checkNotInTrigger();
            runTransactionStatement();
        }
        break;
    case StatementKind::Session:
        if (!describeOnly)
            runSessionStatement();
        break;
    case StatementKind::Ddl:
        if (!describeOnly) {
            checkNotInTrigger();
            runDdl(m_session, m_sql, m_tokens, m_kind);
        }
        break;
    case StatementKind::Other:
        if (m_kind.sqlFunctionCode != 27)
            throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature"), m_tokens.first().offset);
        if (!describeOnly)
            runExplainPlan(m_session, m_sql, m_tokens);
        break;
    }
    return nullptr;
}

QList<DriverRow> allRows(PreparedStatement &query, std::vector<BindValue> &binds)
{
    QList<DriverRow> result;
    const std::unique_ptr<RowSource> source = query.execute(binds, ExecuteMode::Normal);
    while (source && source->fetch(256, result) > 0) {
    }
    query.finish();
    return result;
}

void PreparedStatement::finish()
{
    if (m_statement)
        sqlite3_reset(m_statement);
    if (m_readerStatement)
        sqlite3_reset(m_readerStatement);
}

void PreparedStatement::runDml()
{
    EmulatorDatabase &database = m_session.database();
    database.beginTransaction(m_session.id());
    m_returned.clear();
    if (sqlite3_column_count(m_statement) > 0) { // RETURNING: the changes happen on the first step
        try {
            SqliteRows rows(m_statement, false, [this, &database] { return oracleErrorFromSqlite(database.handle(), m_rewritten); });
            while (rows.fetch(1000, m_returned) == 1000) {
            }
        } catch (...) {
            sqlite3_reset(m_statement);
            throw;
        }
        m_rowsProcessed = m_returned.size();
        sqlite3_reset(m_statement);
        return;
    }
    const int rc = stepSqlite(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const OracleError error = oracleErrorFromSqlite(database.handle(), m_rewritten);
        sqlite3_reset(m_statement);
        throw error;
    }
    m_rowsProcessed = sqlite3_changes64(database.handle());
    sqlite3_reset(m_statement);
}

void PreparedStatement::lockRows(const std::vector<BindValue> &binds)
{
    EmulatorDatabase &database = m_session.database();
    const QStringList statements = m_rowLock->lockStatements(m_session, m_sql, m_tokens);
    database.beginTransaction(m_session.id());
    database.lockRows(
        [&] {
            for (const QString &sql : statements) {
                RewrittenSql text;
                text.append(sql, 0);
                const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(prepareUserSql(database.handle(), text), sqlite3_finalize);
                bindByName(statement.get(), parameterNames(statement.get()), binds, false);
                if (stepSqlite(statement.get()) != SQLITE_DONE)
                    throw oracleErrorFromSqlite(database.handle(), text);
            }
        },
        m_rowLock->wait());
}

void PreparedStatement::runAsWritten(std::vector<BindValue> &binds)
{
    if (!m_statement)
        prepareSqlite(); // a view whose INSTEAD OF triggers are gone: SQLite refuses the change
    bind(m_statement, binds, false);
    runDml();
}

bool PreparedStatement::runTriggered(std::vector<BindValue> &binds)
{
    if (!m_triggerTarget)
        return false;
    TriggerCatalog &catalog = m_session.database().triggers();
    std::shared_ptr<const TableTriggers> triggers = catalog.on(m_triggerTarget->physical);
    if (!triggers)
        return false;
    if (!m_triggered || m_triggeredGeneration != catalog.generation()) {
        m_triggered = std::make_unique<TriggeredDml>(m_session, m_sql, m_tokens, *m_triggerTarget, std::move(triggers));
        m_triggeredGeneration = catalog.generation();
    }
    m_rowsProcessed = m_triggered->run(binds, [this, &binds] {
        runAsWritten(binds);
        return m_rowsProcessed;
    });
    return true;
}

void PreparedStatement::checkNotInTrigger() const
{
    if (m_session.triggerDepth() == 0)
        return;
    const QString what = m_kind.sqlFunctionCode == 55 ? QStringLiteral("ROLLBACK")
                       : m_kind.sqlFunctionCode == 56 ? QStringLiteral("SET SAVEPOINT")
                                                      : QStringLiteral("COMMIT");
    throw OracleError::fromCode(4092, QStringLiteral("cannot %1 in a trigger").arg(what));
}

void PreparedStatement::runTransactionStatement()
{
    EmulatorDatabase &database = m_session.database();
    switch (m_kind.sqlFunctionCode) {
    case 54: database.commit(m_session.id()); return;
    case 56:
        database.beginTransaction(m_session.id());
        execSqlite(database.handle(), QStringLiteral("SAVEPOINT ") + quotedIdentifier(m_tokens.at(1).name()));
        database.noteSavepoint(quotedIdentifier(m_tokens.at(1).name()));
        return;
    case 55: {
        // ROLLBACK [WORK] [TO [SAVEPOINT] name]
        int pos = 1;
        if (pos < m_tokens.size() && m_tokens.at(pos).isWord(QLatin1StringView("WORK")))
            ++pos;
        if (pos < m_tokens.size() && m_tokens.at(pos).isWord(QLatin1StringView("TO"))) {
            ++pos;
            if (pos < m_tokens.size() && m_tokens.at(pos).isWord(QLatin1StringView("SAVEPOINT")))
                ++pos;
            const QString name = m_tokens.at(pos).name();
            try {
                execSqlite(database.handle(), QStringLiteral("ROLLBACK TO ") + quotedIdentifier(name));
                database.noteRollbackTo(quotedIdentifier(name));
            } catch (const OracleError &) {
                throw OracleError::fromCode(1086, QStringLiteral("savepoint '%1' never established in this session or is invalid").arg(name));
            }
            return;
        }
        database.rollback(m_session.id());
        return;
    }
    default: // SET TRANSACTION: one isolation level here, but the transaction it is in stays open
        database.noteTransactionDeclared(m_session.id());
        return;
    }
}

void PreparedStatement::runSessionStatement()
{
    if (m_tokens.at(1).isWord(QLatin1StringView("SYSTEM"))) {
        runAlterSystem(m_session, m_tokens);
        return;
    }
    // ALTER SESSION ADVISE ..., ENABLE|DISABLE (COMMIT IN PROCEDURE | GUARD | ...): nothing to show here.
    if (m_tokens.size() >= 4
        && (m_tokens.at(2).isWord(QLatin1StringView("ADVISE")) || m_tokens.at(2).isWord(QLatin1StringView("ENABLE"))
            || m_tokens.at(2).isWord(QLatin1StringView("DISABLE"))))
        return;
    // ALTER SESSION SET name = value
    if (m_tokens.size() < 6 || !m_tokens.at(2).isWord(QLatin1StringView("SET")))
        throw OracleError::fromCode(922, QStringLiteral("missing or invalid option"), m_tokens.value(2).offset);
    const QString parameter = m_tokens.at(3).name();
    const SqlToken &value = m_tokens.at(5);
    if (parameter == u"NLS_DATE_FORMAT") {
        m_session.setNlsDateFormat(value.kind == SqlToken::String ? value.stringValue() : value.text);
    } else if (parameter == u"NLS_TIMESTAMP_FORMAT") {
        m_session.setNlsTimestampFormat(value.kind == SqlToken::String ? value.stringValue() : value.text);
    } else if (parameter == u"CURRENT_SCHEMA") {
        const QString schema = value.name();
        if (!m_session.database().userExists(schema))
            throw OracleError::fromCode(1435, QStringLiteral("user does not exist"), value.offset);
        m_session.setSchema(schema);
    } else if (parameter == u"PLSQL_CCFLAGS") {
        m_session.setPlsqlCcflags(value.kind == SqlToken::String ? value.stringValue() : value.text);
    } else if (parameter == u"PLSQL_DEBUG") {
        if (!value.isWord(QLatin1StringView("TRUE")) && !value.isWord(QLatin1StringView("FALSE")))
            throw OracleError::fromCode(96, QStringLiteral("invalid value %1 for parameter plsql_debug, must be from among FALSE, TRUE")
                                                .arg(value.text.toUpper()),
                                        value.offset);
        m_session.setPlsqlDebug(value.isWord(QLatin1StringView("TRUE")));
    }
    // Other parameters (NLS_*, EDITION, optimizer settings) change nothing the emulator shows.
}
