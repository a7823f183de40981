#include "platform/oracle/emulator/statements/ErrorLoggingDml.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

QString loggedRowidBind()
{
    return QStringLiteral("EMU_LOG_ROWID");
}

QString loggedValueBind(int index)
{
    return QStringLiteral("EMU_LOG_%1").arg(index + 1);
}

// The schema (empty when not written) and name of the dotted name [from, to).
std::pair<QString, QString> writtenName(const StatementParts &parts, int from, int to)
{
    return to - from == 3 ? std::pair{parts.token(from).name(), parts.token(from + 2).name()} : std::pair{QString(), parts.token(from).name()};
}

void bindValue(std::vector<BindValue> &binds, const QString &name, const QVariant &value)
{
    BindValue bind;
    bind.name = name;
    bind.value = value;
    binds.push_back(std::move(bind));
}

// Errors that end the whole call rather than one row's change.
bool endsTheCall(const OracleError &error)
{
    return error.isCancelled() || error.isConnectionLoss();
}

} // namespace

int ErrorLoggingDml::clauseAt(const SqlTokens &tokens)
{
    int depth = 0;
    for (int i = 0; i + 1 < tokens.size(); ++i) {
        depth += tokens.at(i).isOperator(QLatin1StringView("(")) - tokens.at(i).isOperator(QLatin1StringView(")"));
        if (depth == 0 && tokens.at(i).isWord(QLatin1StringView("LOG")) && tokens.at(i + 1).isWord(QLatin1StringView("ERRORS")))
            return i;
    }
    return -1;
}

int ErrorLoggingDml::clauseEnd(const StatementParts &parts, int logAt)
{
    int pos = logAt + 2;
    if (parts.wordAt(pos, "INTO"))
        pos = parts.nameEnd(pos + 1);
    if (parts.operatorAt(pos, "("))
        pos = parts.groupEnd(pos);
    if (parts.wordAt(pos, "REJECT") && parts.wordAt(pos + 1, "LIMIT"))
        pos += 3;
    return std::min(pos, parts.size());
}

ErrorLoggingDml::ErrorLoggingDml(EmulatorSession &session, const QString &sql, const SqlTokens &tokens)
    : m_session(session)
{
    read(sql, tokens);
}

ErrorLoggingDml::~ErrorLoggingDml() = default;

std::pair<QString, QString> ErrorLoggingDml::readClause(const QString &sql, const SqlTokens &tokens, int logAt)
{
    // LOG ERRORS [INTO table] [(tag)] [REJECT LIMIT {n | UNLIMITED}]
    const StatementParts clause(sql, tokens);
    int pos = logAt + 2;
    std::pair<QString, QString> log;
    if (clause.wordAt(pos, "INTO")) {
        const int end = clause.nameEnd(pos + 1);
        log = writtenName(clause, pos + 1, end);
        pos = end;
    }
    if (clause.operatorAt(pos, "(")) {
        const int end = clause.groupEnd(pos);
        m_tag = clause.text(pos + 1, end - 1);
        pos = end;
    }
    if (clause.wordAt(pos, "REJECT")) {
        ++pos;
        clause.expect(pos, "LIMIT");
        if (clause.wordAt(pos, "UNLIMITED"))
            m_rejectLimit = -1;
        else if (pos < clause.size() && clause.token(pos).kind == SqlToken::Number)
            m_rejectLimit = clause.token(pos).text.toInt();
        else
            throw OracleError::fromCode(1722, QStringLiteral("invalid number"), clause.offsetAt(pos));
        ++pos;
    }
    if (pos < clause.size())
        throw OracleError::fromCode(933, QStringLiteral("SQL command not properly ended"), clause.offsetAt(pos));
    return log;
}

void ErrorLoggingDml::read(const QString &sql, const SqlTokens &tokens)
{
    const int logAt = clauseAt(tokens);
    std::pair<QString, QString> log = readClause(sql, tokens, logAt);
    const QString statementSql = sql.left(tokens.at(logAt).offset);
    const SqlTokens statementTokens = tokens.mid(0, logAt);
    const StatementParts statement(statementSql, statementTokens);
    EmulatorDatabase &database = m_session.database();

    // INSERT INTO table [alias] [(columns)] {VALUES (values) | query}
    // UPDATE table [alias] SET ... [WHERE ...]; DELETE [FROM] table [alias] [WHERE ...]
    m_operation = statement.token(0).name().left(1);
    int pos = 1;
    if (m_operation == u"I")
        statement.expect(pos, "INTO");
    else if (m_operation == u"D" && statement.wordAt(pos, "FROM"))
        ++pos;
    const int tableEnd = statement.nameEnd(pos);
    const auto [schema, name] = writtenName(statement, pos, tableEnd);
    m_table = statement.text(pos, tableEnd);
    pos = tableEnd;
    const bool alias = statement.isName(pos)
        && !(statement.wordAt(pos, "VALUES") || statement.wordAt(pos, "SELECT") || statement.wordAt(pos, "WITH") || statement.wordAt(pos, "SET")
             || statement.wordAt(pos, "WHERE"));
    if (alias) {
        m_alias = statement.text(pos, pos + 1);
        ++pos;
    }
    const std::optional<QualifiedName> table = database.resolveTable(m_session.schema(), schema, name);
    if (!table)
        throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"), statement.offsetAt(pos - 1));
    if (log.second.isEmpty())
        log.second = QStringLiteral("ERR$_") + table->name.left(25);
    m_logTable = log.first.isEmpty() ? quotedIdentifier(log.second) : quotedIdentifier(log.first) + u'.' + quotedIdentifier(log.second);
    if (!database.resolveTable(m_session.schema(), log.first, log.second))
        throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"), tokens.at(logAt).offset);

    if (m_operation == u"I" && statement.operatorAt(pos, "(") && !statement.wordAt(pos + 1, "SELECT") && !statement.wordAt(pos + 1, "WITH")) {
        const int end = statement.groupEnd(pos);
        for (const auto &[from, to] : statement.items(pos + 1, end - 1))
            m_columns.append(statement.token(from).name());
        pos = end;
    } else {
        SqliteStatement columns(database.handle(), QStringLiteral("SELECT COLUMN_NAME FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ? "
                                                                  "ORDER BY COLUMN_ID"));
        columns.bind(1, table->owner).bind(2, table->name);
        while (columns.next())
            m_columns.append(columns.value(0).toString());
    }
    QStringList quotedColumns;
    for (const QString &column : std::as_const(m_columns))
        quotedColumns.append(quotedIdentifier(column));
    const QString target = QString(m_table + u' ' + m_alias).trimmed();

    if (m_operation == u"I") {
        QString query = statement.text(pos, statement.size());
        if (statement.wordAt(pos, "VALUES")) {
            const int end = statement.groupEnd(pos + 1);
            query = QStringLiteral("SELECT %1 FROM DUAL").arg(statement.text(pos + 2, end - 1));
        }
        QStringList values;
        for (int i = 0; i < m_columns.size(); ++i)
            values.append(u':' + loggedValueBind(i));
        m_rows = std::make_unique<PreparedStatement>(m_session, query);
        m_change = std::make_unique<PreparedStatement>(
            m_session, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, quotedColumns.join(u','), values.join(u',')));
        return;
    }
    const int changeAt = pos;
    if (m_operation == u"U")
        statement.expect(pos, "SET");
    const int whereAt = statement.find(pos, [&](int at) { return statement.wordAt(at, "WHERE"); });
    const QString where = whereAt < statement.size() ? QStringLiteral(" WHERE ") + statement.text(whereAt + 1, statement.size()) : QString();
    const QString byRowid = QStringLiteral(" WHERE ROWID = :") + loggedRowidBind();
    // UPDATE ... SET ... FROM sources WHERE ...: the target's rows that the join finds, one at a time.
    const int fromAt = m_operation == u"U" ? statement.find(pos, [&](int at) { return at >= whereAt || statement.wordAt(at, "FROM"); }) : whereAt;
    if (fromAt < whereAt) {
        const QString rowid = (m_alias.isEmpty() ? quotedIdentifier(name) : m_alias) + QStringLiteral(".ROWID");
        const QString condition = where.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND ");
        m_rows = std::make_unique<PreparedStatement>(
            m_session, QStringLiteral("SELECT DISTINCT %1 FROM %2, %3%4").arg(rowid, target, statement.text(fromAt + 1, whereAt), where));
        m_change = std::make_unique<PreparedStatement>(m_session, QStringLiteral("UPDATE %1 %2%3%4 = :%5")
                                                                      .arg(target, statement.text(changeAt, whereAt), condition, rowid, loggedRowidBind()));
    } else {
        m_rows = std::make_unique<PreparedStatement>(m_session, QStringLiteral("SELECT ROWID FROM ") + target + where);
        const QString change = m_operation == u"U" ? QString(QStringLiteral("UPDATE ") + target + u' ' + statement.text(changeAt, whereAt))
                                                   : QString(QStringLiteral("DELETE FROM ") + target);
        m_change = std::make_unique<PreparedStatement>(m_session, change + byRowid);
    }
    m_values = std::make_unique<PreparedStatement>(m_session, QStringLiteral("SELECT %1 FROM %2").arg(quotedColumns.join(u','), target) + byRowid);
}

qint64 ErrorLoggingDml::run(const std::vector<BindValue> &binds)
{
    EmulatorDatabase &database = m_session.database();
    EmulatorDatabase::WorkSavepoint statement(database, m_session.id(), "EMU$LOG_ERRORS");
    QList<Failure> failures;
    m_failures.clear();
    m_runBinds = binds;
    qint64 changed = 0;
    try {
        std::vector<BindValue> queryBinds = binds;
        for (const DriverRow &row : allRows(*m_rows, queryBinds)) {
            std::vector<BindValue> rowBinds;
            if (m_operation == u"I") {
                for (int i = 0; i < row.size(); ++i)
                    bindValue(rowBinds, loggedValueBind(i), row.at(i));
            } else {
                bindValue(rowBinds, loggedRowidBind(), row.value(0));
            }
            rowBinds.insert(rowBinds.end(), binds.cbegin(), binds.cend()); // after its own: they come first
            EmulatorDatabase::WorkSavepoint rowChange(database, m_session.id(), "EMU$LOG_ROW");
            try {
                m_change->execute(rowBinds, ExecuteMode::Normal);
                changed += m_change->rowsProcessed();
                rowChange.release();
            } catch (const OracleError &error) {
                rowChange.rollBack();
                if (endsTheCall(error))
                    throw;
                failures.append({error, m_operation == u"I" ? QVariant() : row.value(0),
                                 m_operation == u"I" ? row : allRows(*m_values, rowBinds).value(0)});
                if (m_rejectLimit >= 0 && failures.size() > m_rejectLimit)
                    throw;
            }
        }
    } catch (const OracleError &error) {
        statement.rollBack();
        if (!endsTheCall(error)) {
            m_failures = failures;
            log(failures, binds);
        }
        throw;
    }
    statement.release();
    m_failures = failures;
    log(failures, binds);
    return changed;
}

void ErrorLoggingDml::writeLogAgain() const
{
    log(m_failures, m_runBinds);
}

void ErrorLoggingDml::log(const QList<Failure> &failures, const std::vector<BindValue> &binds) const
{
    if (failures.isEmpty())
        return;
    std::vector<BindValue> tagBinds = binds;
    const QVariant tag = m_tag.isEmpty() ? QVariant() : m_session.selectValue(QStringLiteral("SELECT (%1) FROM DUAL").arg(m_tag), tagBinds);
    QStringList columns = {QStringLiteral("ORA_ERR_NUMBER$"), QStringLiteral("ORA_ERR_MESG$"), QStringLiteral("ORA_ERR_ROWID$"),
                           QStringLiteral("ORA_ERR_OPTYP$"), QStringLiteral("ORA_ERR_TAG$")};
    columns += m_columns;
    QStringList quotedColumns;
    QStringList values;
    for (int i = 0; i < columns.size(); ++i) {
        quotedColumns.append(quotedIdentifier(columns.at(i)));
        values.append(u':' + loggedValueBind(i));
    }
    PreparedStatement insert(m_session, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_logTable, quotedColumns.join(u','), values.join(u',')));
    for (const Failure &failure : failures) {
        std::vector<BindValue> row;
        const QVariantList fixed = {failure.error.code(), failure.error.message(), failure.rowid, m_operation, tag};
        for (int i = 0; i < fixed.size(); ++i)
            bindValue(row, loggedValueBind(i), fixed.at(i));
        // The log's columns are text: SQLite's column affinity writes the values so.
        for (int i = 0; i < m_columns.size(); ++i)
            bindValue(row, loggedValueBind(int(fixed.size()) + i), failure.values.value(i));
        insert.execute(row, ExecuteMode::Normal);
    }
}
