/*
 * Runs an INSERT, UPDATE or DELETE on one table or view as separate steps, so that triggers can
 * run between them. targetOf tells which object and event a statement concerns; the constructor
 * then has read() prepare the statements that find the rows, change them and read one back. run()
 * fires the statement triggers around either the statement as written or one of three row loops:
 * inserts, table rows and view rows. The loops share these prepared statements and m_setColumns,
 * which read() fills and which decides what triggers fire.
 */
#include "platform/oracle/emulator/statements/TriggeredDml.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/PlsqlEngine.h"
#include "platform/oracle/emulator/ddl/IdentityColumn.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/emulator/sql/UnsupportedConstruct.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <sqlite3.h>

namespace {

QString rowidBind()
{
    return QStringLiteral("EMU_TRG_ROWID");
}

// Names count from 1 while indexes count from 0: valueBind(0) is EMU_TRG_1.
QString valueBind(int index)
{
    return QStringLiteral("EMU_TRG_%1").arg(index + 1);
}

// The SQLite row id: the emulator's own statements address rows by it, as ROWID would scan.
const QLatin1StringView kRowid("OID");

// Where the parts of a single-table INSERT, UPDATE or DELETE are, as token indexes.
struct Shape
{
    DmlEvent event = DmlEvent::Insert;
    int tableAt = 0;
    int tableEnd = 0;
    int aliasEnd = 0;
    int bodyAt = 0; // INSERT: the column list or the source; UPDATE: SET; DELETE: WHERE or the end
};

// Finds the parts by position alone, without looking anything up. UPDATE hr.emp e SET ... gives
// tableAt 1, tableEnd 4 and aliasEnd 5, with bodyAt on SET. A form it does not recognise gives
// nothing.
std::optional<Shape> shapeOf(const StatementParts &statement)
{
    Shape shape;
    int pos = 1;
    if (statement.wordAt(0, "INSERT")) {
        if (!statement.wordAt(pos, "INTO"))
            return std::nullopt;
        ++pos;
    } else if (statement.wordAt(0, "UPDATE")) {
        shape.event = DmlEvent::Update;
    } else if (statement.wordAt(0, "DELETE")) {
        shape.event = DmlEvent::Delete;
        pos += statement.wordAt(pos, "FROM");
    } else {
        return std::nullopt;
    }
    if (!statement.isName(pos))
        return std::nullopt; // INSERT INTO (query) and the like
    shape.tableAt = pos;
    shape.tableEnd = pos = statement.nameEnd(pos);
    // A name after the table is its alias unless it is a word that starts the statement's body.
    if (statement.isName(pos) && !statement.wordAt(pos, "VALUES") && !statement.wordAt(pos, "SELECT") && !statement.wordAt(pos, "WITH")
        && !statement.wordAt(pos, "SET") && !statement.wordAt(pos, "WHERE"))
        ++pos;
    shape.aliasEnd = shape.bodyAt = pos;
    return shape;
}

std::optional<QualifiedName> tableOf(EmulatorSession &session, const StatementParts &statement, const Shape &shape)
{
    // Three tokens are schema, dot and name; otherwise the schema is left empty for resolveTable.
    const bool qualified = shape.tableEnd - shape.tableAt == 3;
    return session.database().resolveTable(session.schema(), qualified ? statement.token(shape.tableAt).name() : QString(),
                                           statement.token(shape.tableEnd - 1).name());
}

QString quotedList(const QStringList &names, const QString &prefix = {})
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(prefix + quotedIdentifier(name));
    return quoted.join(u',');
}

} // namespace

std::optional<TriggeredDml::Target> TriggeredDml::targetOf(EmulatorSession &session, const QString &sql, const SqlTokens &tokens)
{
    const StatementParts statement(sql, tokens);
    const std::optional<Shape> shape = shapeOf(statement);
    if (!shape)
        return std::nullopt;
    const std::optional<QualifiedName> table = tableOf(session, statement, *shape);
    if (!table)
        return std::nullopt;
    Target target{*table, table->physical(), shape->event};
    // Only a view with triggers can take DML, so that others are not looked up for each statement.
    target.view = session.database().triggers().on(target.physical)
               && selectSqliteValue(session.database().handle(), QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'view' AND name = ?"),
                                    {target.physical}).isValid();
    return target;
}

// Compound triggers on this event are refused before anything is prepared or run. A compound
// trigger for another event does not matter.
TriggeredDml::TriggeredDml(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const Target &target,
                           std::shared_ptr<const TableTriggers> triggers)
    : m_session(session)
    , m_target(target)
    , m_triggers(std::move(triggers))
{
    for (const TableTrigger &trigger : m_triggers->triggers) {
        if (trigger.onEvent(target.event) && trigger.timing == TableTrigger::Compound)
            throw OracleError::fromCode(3001, UnsupportedConstruct::message(QStringLiteral("compound triggers")));
    }
    read(sql, tokens);
}

TriggeredDml::~TriggeredDml() = default;

// Prepares what the row loops need and fills m_setColumns. Which members are set depends on the
// case: m_read exists for tables but not for views, m_change for UPDATE and DELETE on tables, and
// m_defaultValues for an INSERT that leaves columns out.
void TriggeredDml::read(const QString &sql, const SqlTokens &tokens)
{
    const StatementParts statement(sql, tokens);
    const Shape shape = *shapeOf(statement);
    const QStringList &columns = m_triggers->columns;
    // Keeps the alias with the table, so expressions copied from the statement can still use it.
    m_targetText = statement.text(shape.tableAt, shape.aliasEnd);
    if (!m_target.view) {
        m_read = std::make_unique<PreparedStatement>(
            m_session, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :%4").arg(quotedList(columns), m_targetText, kRowid, rowidBind()),
            PreparedStatement::Triggers::Skip);
    }
    int pos = shape.bodyAt;
    if (shape.event == DmlEvent::Insert) {
        // A parenthesis here opens either a column list or a query used as the source, and the
        // word behind it tells which.
        if (statement.operatorAt(pos, "(") && !statement.wordAt(pos + 1, "SELECT") && !statement.wordAt(pos + 1, "WITH")) {
            const int end = statement.groupEnd(pos);
            for (const auto &[from, to] : statement.items(pos + 1, end - 1))
                m_setColumns.append(statement.token(to - 1).name());
            pos = end;
        } else {
            // Without a column list the values go to all columns in table order.
            m_setColumns = columns;
        }
        for (const QString &column : std::as_const(m_setColumns)) {
            const int index = int(columns.indexOf(column));
            if (index < 0)
                throw OracleError::fromCode(904, QStringLiteral("\"%1\": invalid identifier").arg(column));
            m_givenIndexes.append(index);
        }
        QString source = statement.text(pos, statement.size());
        // VALUES (1, :a) becomes SELECT 1, :a FROM DUAL, so a row of values and a query are read
        // the same way in insertRows.
        if (statement.wordAt(pos, "VALUES"))
            source = QStringLiteral("SELECT %1 FROM DUAL").arg(statement.text(pos + 2, statement.groupEnd(pos + 1) - 1));
        m_rows = std::make_unique<PreparedStatement>(m_session, source);
        if (m_givenIndexes.size() < columns.size()) {
            // The defaults as SQLite holds them, with the emulator's functions.
            sqlite3 *db = m_session.database().handle();
            // Ordered by cid because the results are used by position: entry i must belong to
            // column i of the trigger's column list.
            SqliteStatement defaults(db, QStringLiteral("SELECT dflt_value FROM pragma_table_info(?) ORDER BY cid"));
            defaults.bind(1, m_target.physical);
            QStringList values;
            while (defaults.next()) {
                const QString text = defaults.value(0).toString().trimmed();
                // An identity column gets NULL in place of its default, so that working out the
                // defaults does not evaluate that expression. m_identity remembers the column for
                // insertRows, which can then leave it out of the insert.
                const bool identity = IdentityColumn::sequenceOf(text).has_value();
                m_identity.append(identity);
                values.append(identity || text.isEmpty() ? QStringLiteral("NULL") : text);
            }
            m_defaultValues = std::make_unique<SqliteStatement>(db, QStringLiteral("SELECT ") + values.join(u','));
        }
        return;
    }
    const int whereAt = statement.find(pos, [&](int at) { return statement.wordAt(at, "WHERE"); });
    const QString where = whereAt < statement.size() ? QStringLiteral(" WHERE ") + statement.text(whereAt + 1, statement.size()) : QString();
    if (shape.event == DmlEvent::Update) {
        statement.expect(pos, "SET");
        // A FROM ahead of the WHERE means the new values come from another source, which the split
        // into one UPDATE per row id does not carry along.
        if (statement.find(pos, [&](int at) { return statement.wordAt(at, "FROM"); }) < whereAt)
            throw OracleError::fromCode(3001, UnsupportedConstruct::message(QStringLiteral("MERGE on a table with row triggers")));
        for (const auto &[from, to] : statement.items(pos, whereAt)) {
            if (statement.operatorAt(from, "(")) {
                // Such a list gives several columns from one query, so there is no separate
                // expression per column, and the view's SELECT below needs one.
                if (m_target.view)
                    throw OracleError::fromCode(3001, UnsupportedConstruct::message(QStringLiteral("a column list set from a query on a view")));
                const int end = statement.groupEnd(from);
                for (const auto &[first, last] : statement.items(from + 1, end - 1))
                    m_setColumns.append(statement.token(last - 1).name());
            } else {
                const int equals = statement.find(from, [&](int at) { return statement.operatorAt(at, "="); });
                if (equals > from) {
                    m_setColumns.append(statement.token(equals - 1).name());
                    m_setExpressions.insert(m_setColumns.last(), statement.text(equals + 1, to));
                }
            }
        }
    }
    if (m_target.view) {
        // Each row as it is and, for UPDATE, as the statement would make it.
        QStringList selected{quotedList(columns)};
        // For a view with columns A and B, SET B = A + 1 selects "A","B","A",A + 1: the old row
        // followed by the new one. Columns that are not set stand for themselves in the second
        // half. changeViewRows splits the row at the column count.
        for (const QString &column : columns) {
            if (shape.event == DmlEvent::Update)
                selected.append(m_setExpressions.value(column, quotedIdentifier(column)));
        }
        m_rows = std::make_unique<PreparedStatement>(m_session, QStringLiteral("SELECT %1 FROM %2").arg(selected.join(u','), m_targetText) + where);
        return;
    }
    // The row id comes first and the columns after it; changeRows takes the row apart in that
    // order.
    m_rows = std::make_unique<PreparedStatement>(
        m_session, QStringLiteral("SELECT %1, %2 FROM %3").arg(kRowid, quotedList(columns), m_targetText) + where);
    const QString byRowid = QStringLiteral(" WHERE %1 = :%2").arg(kRowid, rowidBind());
    // The statement's own SET is kept, but its WHERE gives way to the row id, since m_rows has
    // already applied it. The text is taken from bodyAt so that the word SET is included.
    m_change = std::make_unique<PreparedStatement>(
        m_session,
        (shape.event == DmlEvent::Update ? QString(QStringLiteral("UPDATE ") + m_targetText + u' ' + statement.text(shape.bodyAt, whereAt))
                                         : QString(QStringLiteral("DELETE FROM ") + m_targetText))
            + byRowid,
        PreparedStatement::Triggers::Skip);
}

// Statement triggers fire once each, even when no row is found. `asWritten` runs the untouched
// statement when no row trigger applies. The savepoint is released after the last trigger, so an
// exception from any step leaves before the release.
qint64 TriggeredDml::run(std::vector<BindValue> &binds, const std::function<qint64()> &asWritten)
{
    EmulatorDatabase::WorkSavepoint statement(m_session.database(), m_session.id(), "EMU$TRIGGERED_DML");
    fire(firing(TableTrigger::Before, false), nullptr, nullptr);
    const bool eachRow = !firing(TableTrigger::Before, true).empty() || !firing(TableTrigger::After, true).empty()
                      || !firing(TableTrigger::InsteadOf, true).empty();
    const qint64 rows = !eachRow                                ? asWritten()
                      : m_target.event == DmlEvent::Insert ? insertRows(binds)
                      : m_target.view                           ? changeViewRows(binds)
                                                                : changeRows(binds);
    fire(firing(TableTrigger::After, false), nullptr, nullptr);
    statement.release();
    return rows;
}

std::vector<const TableTrigger *> TriggeredDml::firing(TableTrigger::Timing timing, bool eachRow) const
{
    std::vector<const TableTrigger *> result;
    for (const TableTrigger &trigger : m_triggers->triggers) {
        // firesOn also gets the columns the statement sets, so m_setColumns has to be complete
        // before this is called.
        if (trigger.firesOn(m_target.event, m_setColumns) && trigger.timing == timing && trigger.eachRow == eachRow)
            result.push_back(&trigger);
    }
    return result;
}

void TriggeredDml::fire(const std::vector<const TableTrigger *> &triggers, const QVariantList *oldRow, QVariantList *newRow)
{
    if (!triggers.empty())
        m_session.database().plsql().fireTriggers(m_session, triggers, m_triggers->columns, m_target.event, m_setColumns, oldRow, newRow);
}

// Reads the row as it is stored now. Not for views: m_read is not prepared for them.
QVariantList TriggeredDml::readRow(const QVariant &rowid)
{
    std::vector<BindValue> binds{inBind(rowidBind(), rowid)};
    return allRows(*m_read, binds).value(0);
}

// Builds each row from defaults and given values, lets the triggers change it, then inserts it.
// The old row passed to the triggers is all nulls.
qint64 TriggeredDml::insertRows(std::vector<BindValue> &binds)
{
    const std::vector<const TableTrigger *> before = firing(m_target.view ? TableTrigger::InsteadOf : TableTrigger::Before, true);
    const std::vector<const TableTrigger *> after = firing(TableTrigger::After, true);
    const qsizetype count = m_triggers->columns.size();
    const QVariantList nulls(count);
    qint64 inserted = 0;
    for (const DriverRow &row : allRows(*m_rows, binds)) {
        // Checked here because the number of values is known only from the rows the source
        // returns.
        if (row.size() != m_givenIndexes.size())
            throw row.size() > m_givenIndexes.size() ? OracleError::fromCode(913, QStringLiteral("too many values"))
                                                     : OracleError::fromCode(947, QStringLiteral("not enough values"));
        QVariantList values = nulls;
        // Reset and stepped again for each row, so that a default which is an expression is worked
        // out anew.
        if (m_defaultValues) {
            m_defaultValues->reset();
            m_defaultValues->next();
            for (int i = 0; i < count; ++i)
                values[i] = m_defaultValues->value(i);
        }
        // Given values go over the defaults, so an explicit NULL stays NULL and does not bring the
        // default back.
        for (int i = 0; i < m_givenIndexes.size(); ++i)
            values[m_givenIndexes.at(i)] = row.value(i);
        fire(before, &nulls, &values);
        ++inserted;
        if (m_target.view)
            continue; // its INSTEAD OF triggers did what the row needs
        QString mask(count, u'1');
        for (int i = 0; i < m_identity.size(); ++i) {
            // Three things must hold: an identity column, still null after the triggers ran, and
            // not named by the statement. A value set by a trigger is therefore inserted. With
            // columns ID, A and B and ID left out, the mask is 011. m_identity is empty when the
            // statement gives all columns, and the mask is then all ones.
            if (m_identity.at(i) && values.at(i).isNull() && !m_givenIndexes.contains(i))
                mask[i] = u'0'; // left to its sequence
        }
        write(mask, values, QVariant());
        if (!after.empty()) {
            // The row is read back because the insert can fill in columns that `values` lacks,
            // such as an identity. The row id must be taken before any AFTER trigger runs, as an
            // insert made by one would replace it.
            QVariantList stored = readRow(QVariant::fromValue(sqlite3_last_insert_rowid(m_session.database().handle())));
            fire(after, &nulls, &stored);
        }
    }
    return inserted;
}

// Goes through the rows one at a time by row id. A DELETE fires BEFORE triggers, deletes and fires
// AFTER triggers. An UPDATE applies the statement's change first, since running it is how the new
// values are found, then shows them to the BEFORE triggers and writes what those altered.
qint64 TriggeredDml::changeRows(std::vector<BindValue> &binds)
{
    const std::vector<const TableTrigger *> before = firing(TableTrigger::Before, true);
    const std::vector<const TableTrigger *> after = firing(TableTrigger::After, true);
    const bool update = m_target.event == DmlEvent::Update;
    const QVariantList nulls(m_triggers->columns.size());
    qint64 changed = 0;
    for (const DriverRow &row : allRows(*m_rows, binds)) {
        const QVariant rowid = row.value(0);
        const QVariantList oldRow = row.mid(1);
        std::vector<BindValue> rowBinds{inBind(rowidBind(), rowid)};
        rowBinds.insert(rowBinds.end(), binds.cbegin(), binds.cend()); // after its own: they come first
        if (!update) {
            QVariantList none = nulls;
            fire(before, &oldRow, &none);
            m_change->execute(rowBinds, ExecuteMode::Normal);
            changed += m_change->rowsProcessed();
            fire(after, &oldRow, &none);
            continue;
        }
        m_change->execute(rowBinds, ExecuteMode::Normal);
        if (m_change->rowsProcessed() == 0)
            continue; // gone: a trigger of an earlier row deleted it
        ++changed;
        const QVariantList written = readRow(rowid);
        QVariantList newRow = written;
        fire(before, &oldRow, &newRow);
        // Only columns a trigger altered are written again. If the row reads back as (7, A, null)
        // and a trigger fills the third column, the mask is 001 and one column is updated; with no
        // alteration there is no second write.
        QString mask(newRow.size(), u'0');
        for (int i = 0; i < newRow.size(); ++i)
            mask[i] = newRow.at(i) == written.value(i) ? u'0' : u'1';
        if (mask.contains(u'1'))
            write(mask, newRow, rowid);
        fire(after, &oldRow, &newRow);
    }
    return changed;
}

// Writes nothing itself: the INSTEAD OF triggers do the work, and each row found counts as
// changed. A DELETE has no second half in its rows, so the new row is all nulls.
qint64 TriggeredDml::changeViewRows(std::vector<BindValue> &binds)
{
    const std::vector<const TableTrigger *> insteadOf = firing(TableTrigger::InsteadOf, true);
    const qsizetype count = m_triggers->columns.size();
    qint64 changed = 0;
    for (const DriverRow &row : allRows(*m_rows, binds)) {
        const QVariantList oldRow = row.mid(0, count);
        QVariantList newRow = m_target.event == DmlEvent::Update ? row.mid(count) : QVariantList(count);
        fire(insteadOf, &oldRow, &newRow);
        ++changed;
    }
    return changed;
}

// Writes the columns marked 1 in the mask: as an UPDATE when `rowid` is valid, else as an INSERT.
// Binds are numbered over the marked columns only, so mask 011 uses EMU_TRG_1 for the second
// column and EMU_TRG_2 for the third.
void TriggeredDml::write(const QString &mask, const QVariantList &values, const QVariant &rowid)
{
    const QStringList &columns = m_triggers->columns;
    std::vector<BindValue> binds;
    QStringList names;
    for (int i = 0; i < mask.size(); ++i) {
        if (mask.at(i) == u'1') {
            binds.push_back(inBind(valueBind(int(names.size())), values.value(i)));
            names.append(columns.at(i));
        }
    }
    // One statement is kept per mask and reused for later rows of the same pattern. The mask is
    // enough as a key because an object handles a single event, so it writes either inserts or
    // updates, not both.
    std::shared_ptr<PreparedStatement> &statement = m_writes[mask];
    if (!statement) {
        QStringList targets;
        for (int i = 0; i < names.size(); ++i)
            targets.append(rowid.isValid() ? QString(quotedIdentifier(names.at(i)) + QStringLiteral(" = :") + valueBind(i))
                                           : QString(u':' + valueBind(i)));
        const QString sql = rowid.isValid()
            ? QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :%4").arg(m_targetText, targets.join(QLatin1StringView(", ")), kRowid, rowidBind())
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_targetText, quotedList(names), targets.join(u','));
        statement = std::make_shared<PreparedStatement>(m_session, sql, PreparedStatement::Triggers::Skip);
    }
    if (rowid.isValid())
        binds.push_back(inBind(rowidBind(), rowid));
    statement->execute(binds, ExecuteMode::Normal);
}
