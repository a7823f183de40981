/*
 * Carries out one ALTER TABLE statement on a table held in SQLite. alterTable finds the table, has
 * the statement rewritten and gives it to TableAlteration, which cuts it into clauses and applies
 * them to an in-memory copy of the stored CREATE TABLE text. After the last clause a single
 * TableRebuild puts the changed definition in place and copies the rows, and the store of disabled
 * constraints is brought up to date after that. RENAME takes a path of its own and acts at once.
 * Dropping or disabling a key with CASCADE calls alterTable again for the other tables whose
 * foreign keys reference it.
 */
#include "platform/oracle/emulator/ddl/AlterTable.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/catalog/DisabledConstraints.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/CatalogSync.h"
#include "platform/oracle/emulator/ddl/IdentityColumn.h"
#include "platform/oracle/emulator/ddl/TableDefinition.h"
#include "platform/oracle/emulator/ddl/TablePartConverter.h"
#include "platform/oracle/emulator/ddl/TableRebuild.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QSet>
#include <sqlite3.h>

namespace {

// REFERENCES and NOT can begin a constraint inside a column definition too, but they are not in
// this list; removeConstraint tests for them separately.
bool startsConstraint(const SqlToken &token)
{
    // CONSTRAINT is listed beside the kinds, so a named constraint is met twice in a scan: at
    // CONSTRAINT and again, two tokens later, at its kind.
    return token.isAnyWord({"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"});
}

// A constraint cut out of `column`'s definition, written as a table constraint; a table
// constraint (no column) as it stands.
QString asTableConstraint(const QString &clause, const QString &column)
{
    // For column PID, CONSTRAINT "FK" REFERENCES "P" ("ID") becomes CONSTRAINT "FK" FOREIGN KEY
    // ("PID") REFERENCES "P" ("ID"). A constraint inside a column takes its column from where it
    // stands, so once cut out it has to name it.
    const SqlTokens tokens = significantTokens(tokenizeSql(clause));
    // The kind word is the third token after CONSTRAINT and a name, else the first. value() gives
    // a default token for an empty list, and the size test below then returns the clause as it is.
    const int kind = tokens.value(0).isWord(QLatin1StringView("CONSTRAINT")) ? 2 : 0;
    if (column.isEmpty() || kind >= tokens.size())
        return clause;
    // Holds CONSTRAINT, the name and the space after it, or nothing for an unnamed clause, so it
    // can be put in front of each form below.
    const QString name = clause.left(tokens.at(kind).offset);
    const QString columns = u'(' + quotedIdentifier(column) + u')';
    const SqlToken &word = tokens.at(kind);
    if (word.isWord(QLatin1StringView("PRIMARY")))
        return name + QStringLiteral("PRIMARY KEY ") + columns;
    if (word.isWord(QLatin1StringView("UNIQUE")))
        return name + QStringLiteral("UNIQUE ") + columns;
    if (word.isWord(QLatin1StringView("REFERENCES")))
        return name + QStringLiteral("FOREIGN KEY ") + columns + u' ' + clause.mid(word.offset);
    // A table constraint cannot say NOT NULL, so it is stored as a check. enableConstraint
    // recognises exactly this condition and turns it back into the column's own NOT NULL; the two
    // spellings have to stay the same.
    if (word.isWord(QLatin1StringView("NOT")))
        return name + QStringLiteral("CHECK (%1 IS NOT NULL)").arg(quotedIdentifier(column));
    // A CHECK reads the same at table level and needs no column list.
    return clause;
}

// A column definition cut into its name, its type and what follows (default, constraints).
struct ColumnParts
{
    QString name;
    // As written, length and precision included; empty when a MODIFY item gives no type.
    QString type;
    QString defaultClause; // "DEFAULT expr", empty when none
    // The remaining text uncut: NOT NULL, inline constraints, an identity clause.
    QString rest;

    // "PRICE" NUMBER(10,2) DEFAULT 0 NOT NULL gives the name PRICE, the type NUMBER(10,2), the
    // default clause DEFAULT 0 and the rest NOT NULL. A DEFAULT is split off when it directly
    // follows the type; further back it stays in the rest. Empty text gives empty parts.
    static ColumnParts read(const QString &text)
    {
        const SqlTokens tokens = significantTokens(tokenizeSql(text));
        ColumnParts parts;
        if (tokens.isEmpty())
            return parts;
        parts.name = tokens.first().name();
        // These words end the type, and also the default expression, but only outside parentheses,
        // so one of them inside a nested expression cuts nothing.
        const auto endsType = [](const SqlToken &token) {
            return token.isAnyWord({"DEFAULT", "NOT", "NULL", "CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "REFERENCES",
                                     "GENERATED", "AS", "COLLATE", "ENABLE", "DISABLE"});
        };
        int pos = 1;
        int depth = 0;
        while (pos < tokens.size() && (depth > 0 || !endsType(tokens.at(pos)))) {
            // Each test yields 0 or 1, so the depth rises by one at an opening parenthesis and
            // falls by one at a closing one.
            depth += tokens.at(pos).isOperator(QLatin1StringView("(")) - tokens.at(pos).isOperator(QLatin1StringView(")"));
            ++pos;
        }
        // An index past the last token stands for the end of the text, so a part that runs to the
        // end is cut like the others.
        const auto offsetAt = [&](int at) { return at < tokens.size() ? tokens.at(at).offset : int(text.size()); };
        parts.type = text.mid(offsetAt(1), offsetAt(pos) - offsetAt(1)).trimmed();
        if (pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView("DEFAULT"))) {
            // The expression's first token always belongs to it: DEFAULT NULL is a default.
            const int start = pos++;
            depth = 0;
            // Takes one token, or a whole group when the expression opens with a parenthesis,
            // without asking whether it ends the type. With endsType asked first, DEFAULT NULL
            // would give a bare DEFAULT and leave NULL in the rest.
            while (pos < tokens.size()) {
                depth += tokens.at(pos).isOperator(QLatin1StringView("(")) - tokens.at(pos).isOperator(QLatin1StringView(")"));
                ++pos;
                if (depth <= 0)
                    break;
            }
            // The rest of a longer expression: in DEFAULT 1 + 2 NOT NULL the loop above takes 1,
            // this one takes + 2 and stops at NOT.
            while (pos < tokens.size() && (depth > 0 || !endsType(tokens.at(pos)))) {
                depth += tokens.at(pos).isOperator(QLatin1StringView("(")) - tokens.at(pos).isOperator(QLatin1StringView(")"));
                ++pos;
            }
            parts.defaultClause = text.mid(offsetAt(start), offsetAt(pos) - offsetAt(start)).trimmed();
        }
        parts.rest = text.mid(offsetAt(pos)).trimmed();
        return parts;
    }

    // The reverse of read: the pieces go back in the order in which read expects them, the name
    // quoted and the empty ones left out, so that no double spaces appear.
    QString text() const
    {
        QStringList pieces{quotedIdentifier(name)};
        for (const QString &piece : {type, defaultClause, rest})
            if (!piece.isEmpty())
                pieces.append(piece);
        return pieces.join(u' ');
    }
};

// Lives for one statement. Positions passed between its methods are indexes into m_tokens, and the
// offsets given to errors come from those tokens. The clauses edit m_definition in memory, so an
// error thrown while they are read leaves the table's stored definition as it was; queries against
// the database do not see those edits before the rebuild.
class TableAlteration
{
public:
    // Members are initialised in the order of their declaration: the definition is read through
    // m_db, and the converter is given m_owner and m_name, so those have to stay declared ahead of
    // them. The physical name is cut at its first dot: HR.EMP gives the owner HR and the name EMP.
    TableAlteration(EmulatorSession &session, const QString &physical, const QString &rewritten)
        : m_session(session)
        , m_db(session.database().handle())
        , m_physical(physical)
        , m_owner(physical.section(u'.', 0, 0))
        , m_name(physical.section(u'.', 1))
        , m_sql(rewritten)
        , m_tokens(significantTokens(tokenizeSql(rewritten)))
        , m_definition(selectSqliteValue(m_db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?"),
                                         {physical}).toString())
        , m_converter(session, m_owner, m_name)
    {
        // Taken before any clause runs, so that the rebuild can tell columns that have stored
        // values from those the statement adds.
        const QStringList columns = m_definition.columns();
        m_originalColumns = QSet<QString>(columns.cbegin(), columns.cend());
    }

    // `pos` is the first token after the table's name. RENAME uses up the whole statement;
    // otherwise the clauses are applied from left to right, each seeing the definition as the
    // earlier ones left it.
    void run(int pos)
    {
        if (wordAt(pos, "RENAME")) {
            rename(pos + 1);
            return;
        }
        while (pos < m_tokens.size()) {
            // clauseEnd gives an index beyond `pos`, so the loop moves on even over a clause that
            // has no effect.
            const int end = clauseEnd(pos);
            clause(pos, end);
            pos = end;
        }
        // All clauses share one rebuild, so the rows are copied once and checked against the final
        // definition, not against a state between two clauses. Statements that touched nothing but
        // the catalog skip it.
        if (m_changed) {
            // Called before sql() is read, so that the rebuild works from the definition as this
            // call leaves it.
            m_definition.requireKeyColumns();
            TableRebuild rebuild(m_db, m_physical, m_definition.sql());
            for (const QString &column : m_definition.columns()) {
                // A column that is new gets no copy call, since the old table has no values to
                // give it.
                if (m_originalColumns.contains(column))
                    rebuild.copy(column, quotedIdentifier(column));
            }
            // The copy is where existing rows meet the new constraints; an error from it is turned
            // into the one for a failed validation.
            try {
                rebuild.run();
            } catch (const OracleError &error) {
                throw validationError(error);
            }
        }
        // Only once the table holds its new definition.
        for (const QString &clause : std::as_const(m_disabled))
            DisabledConstraints::add(m_db, DisabledConstraints::fromClause(m_db, m_owner, m_name, clause));
        // An enabled constraint leaves the store last: had the rebuild failed, the exception would
        // have passed this by and the constraint would still be listed as disabled.
        for (const QString &name : std::as_const(m_enabled))
            DisabledConstraints::take(m_db, m_owner, name);
    }

private:
    // Checks both bounds, so callers may look at pos + 2 or at - 1 without testing the size first.
    bool wordAt(int pos, const char *word) const
    {
        return pos >= 0 && pos < m_tokens.size() && m_tokens.at(pos).isWord(QLatin1StringView(word));
    }
    bool operatorAt(int pos, const char *op) const
    {
        return pos >= 0 && pos < m_tokens.size() && m_tokens.at(pos).isOperator(QLatin1StringView(op));
    }
    // The end of the statement stands in for an index past the last token, which lets textBetween
    // take a clause that runs to the end.
    int offsetAt(int pos) const { return pos < m_tokens.size() ? m_tokens.at(pos).offset : int(m_sql.size()); }
    // `from` is included and `to` is not, so the index that clauseEnd returns can be passed
    // straight on.
    QString textBetween(int from, int to) const { return m_sql.mid(offsetAt(from), offsetAt(to) - offsetAt(from)).trimmed(); }

    int groupEnd(int pos) const
    {
        int depth = 0;
        for (; pos < m_tokens.size(); ++pos) {
            if (operatorAt(pos, "("))
                ++depth;
            else if (operatorAt(pos, ")") && --depth == 0)
                return pos + 1;
        }
        return pos;
    }

    // The index after the clause that starts at `pos`: the next ADD, MODIFY or DROP at the top level.
    int clauseEnd(int pos) const
    {
        // In ADD (A NUMBER) DROP COLUMN B the clause that starts at ADD ends at DROP. DROP INDEX
        // is passed over because it is an option of dropping a key. ENABLE and DISABLE do not end
        // a clause, as they can be the state of a constraint being added: ADD CONSTRAINT C CHECK
        // (X > 0) DISABLE stays whole.
        int depth = 0;
        for (int at = pos + 1; at < m_tokens.size(); ++at) {
            if (operatorAt(at, "("))
                ++depth;
            else if (operatorAt(at, ")"))
                --depth;
            else if (depth == 0 && (wordAt(at, "ADD") || wordAt(at, "MODIFY") || (wordAt(at, "DROP") && !wordAt(at + 1, "INDEX")
                                                                                   && !wordAt(at - 1, "KEEP"))))
                return at;
        }
        return int(m_tokens.size());
    }

    // The comma-separated items of the group that starts at `pos`, as text.
    QStringList groupItems(int pos) const
    {
        // Only commas at depth 1 separate items: (A NUMBER(5,2), B DATE) gives A NUMBER(5,2) and B
        // DATE, since the comma between 5 and 2 is at depth 2. The last item is added at the
        // closing parenthesis.
        QStringList items;
        int depth = 0;
        int start = pos + 1;
        for (int at = pos; at < m_tokens.size(); ++at) {
            if (operatorAt(at, "(")) {
                ++depth;
            } else if (operatorAt(at, ")") && --depth == 0) {
                items.append(textBetween(start, at));
                break;
            } else if (depth == 1 && operatorAt(at, ",")) {
                items.append(textBetween(start, at));
                start = at + 1;
            }
        }
        return items;
    }

    // SET UNUSED is handled as a drop, so the column goes at once and is not merely marked. It is
    // two words long, hence pos + 2 where DROP needs pos + 1.
    void clause(int pos, int end)
    {
        if (wordAt(pos, "ADD"))
            add(pos + 1, end);
        else if (wordAt(pos, "MODIFY"))
            modify(pos + 1, end);
        else if (wordAt(pos, "DROP") || (wordAt(pos, "SET") && wordAt(pos + 1, "UNUSED")))
            drop(wordAt(pos, "SET") ? pos + 2 : pos + 1, end);
        else if (wordAt(pos, "ENABLE") || wordAt(pos, "DISABLE"))
            enableOrDisable(pos, end);
        // Anything else is a physical attribute (LOGGING, PARALLEL, STORAGE, MOVE, READ ONLY, ...).
    }

    // Either a parenthesised list of columns and constraints or one bare item that runs to the end
    // of the clause; the word COLUMN is skipped. `pos` goes along to addPart for the offset in its
    // errors.
    void add(int pos, int end)
    {
        QStringList items;
        if (operatorAt(pos, "("))
            items = groupItems(pos);
        else
            items.append(textBetween(wordAt(pos, "COLUMN") ? pos + 1 : pos, end));
        for (const QString &item : std::as_const(items))
            addPart(item, pos);
    }

    void addPart(const QString &written, int pos)
    {
        // A copy, because constraints may be taken out of it below.
        QString text = written;
        // Inline constraints written as disabled come out first: they go to the store, while the
        // column they stood in is added in the ordinary way. Left in the text, they would become
        // part of the new definition.
        for (const QString &clause : TablePartConverter::takeDisabledColumnConstraints(text))
            m_disabled.append(m_converter.convert(clause));
        const bool disabled = TablePartConverter::disables(text);
        TableDefinition::Part part = TableDefinition::partFromText(m_converter.convert(text));
        // Looks at the edited definition, so ADD (A NUMBER, A DATE) fails on the second item,
        // while a column dropped earlier in the same statement may be added again.
        if (!part.column.isEmpty() && m_definition.columnIndex(part.column) >= 0)
            throw OracleError::fromCode(1430, QStringLiteral("column being added already exists in table"), offsetAt(pos));
        if (!part.constraint.isEmpty() && constraintNameUsed(part.constraint))
            throw OracleError::fromCode(2264, QStringLiteral("name already used by an existing constraint"), offsetAt(pos));
        // Returns before m_changed is set, so a statement that adds nothing but a disabled
        // constraint does not rebuild the table.
        if (disabled) {
            m_disabled.append(part.text); // Oracle checks no row against a constraint made disabled
            return;
        }
        // Remembered for validationError, should the rows break the constraint. CONSTRAINT "PK"
        // PRIMARY KEY ("ID") leaves PRIMARY in m_added and PK in m_addedName. When the statement
        // adds several, the last one is kept.
        if (part.column.isEmpty()) {
            const SqlTokens tokens = significantTokens(tokenizeSql(part.text));
            const int kindAt = tokens.value(0).isWord(QLatin1StringView("CONSTRAINT")) ? 2 : 0;
            m_added = tokens.value(kindAt).name();
            m_addedName = part.constraint;
        }
        m_definition.parts().append(part);
        m_changed = true;
    }

    // Searches the constraints of the whole schema and not just this table's, since names are
    // shared across it. A found row gives a valid value.
    bool constraintNameUsed(const QString &name) const
    {
        return selectSqliteValue(m_db, QStringLiteral("SELECT 1 FROM emu_constraints WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
                                 {m_owner, name})
            .isValid();
    }

    // Covers three forms: the state of an existing constraint, table attributes that are passed
    // over, and changes to one or more columns.
    void modify(int pos, int end)
    {
        if (wordAt(pos, "CONSTRAINT") || wordAt(pos, "PRIMARY") || wordAt(pos, "UNIQUE")) {
            // MODIFY CONSTRAINT name [states]: of the states only ENABLE and DISABLE mean something here.
            for (int at = pos; at < end; ++at) {
                // The other state words are stepped over. Each ENABLE or DISABLE is applied in the
                // order written.
                if (wordAt(at, "ENABLE") || wordAt(at, "DISABLE")) {
                    // An empty name means that the table has no such constraint. The error number
                    // is 2430 for ENABLE; for DISABLE the comparison adds 1 and makes it 2431.
                    const QString name = constraintNamedAt(pos);
                    if (name.isEmpty())
                        throw OracleError::fromCode(2430 + wordAt(at, "DISABLE"), QStringLiteral("cannot %1 constraint (%2) - no such constraint")
                                                                  .arg(wordAt(at, "ENABLE") ? QStringLiteral("enable") : QStringLiteral("disable"),
                                                                       textBetween(pos, at)), offsetAt(pos));
                    if (wordAt(at, "ENABLE"))
                        enableConstraint(name, offsetAt(pos));
                    else
                        disableConstraint(name, false, offsetAt(pos));
                }
            }
            return;
        }
        if (wordAt(pos, "DEFAULT") || wordAt(pos, "PARTITION") || wordAt(pos, "LOB") || wordAt(pos, "NESTED"))
            return; // table defaults and storage: without effect here
        QStringList items;
        if (operatorAt(pos, "("))
            items = groupItems(pos);
        else
            items.append(textBetween(pos, end));
        for (const QString &item : std::as_const(items))
            modifyColumn(item, pos);
    }

    // The change and the stored column are cut the same way, and what the change leaves out is
    // kept: QTY NUMBER(8) applied to "QTY" NUMBER(5) DEFAULT 1 NOT NULL gives "QTY" NUMBER(8)
    // DEFAULT 1 NOT NULL.
    void modifyColumn(const QString &text, int pos)
    {
        const ColumnParts change = ColumnParts::read(text);
        const int index = m_definition.columnIndex(change.name);
        if (index < 0)
            throw OracleError::fromCode(904, QStringLiteral("\"%1\": invalid identifier").arg(change.name), offsetAt(pos));
        ColumnParts column = ColumnParts::read(m_definition.parts().at(index).text);
        const SqlTokens changeTokens = significantTokens(tokenizeSql(change.rest));
        int identityEnd = 0;
        // GENERATED ends a type, so an identity clause is found at the very start of the rest. It
        // replaces the default or adjusts the sequence and takes none of the steps below.
        if (const auto identity = IdentityColumn::read(changeTokens, 0, identityEnd)) {
            modifyIdentity(column, *identity);
            m_definition.parts()[index].text = column.text();
            m_changed = true;
            return;
        }
        if (!change.type.isEmpty())
            column.type = change.type;
        if (!change.defaultClause.isEmpty())
            column.defaultClause = m_converter.convert(QStringLiteral("X ") + change.defaultClause).mid(2);
        QString rest = change.rest;
        // Applies when NULL is all that follows the type and default. It is no constraint to add
        // but a request to take the stored NOT NULL away.
        const bool makesNullable = rest.compare(QLatin1StringView("NULL"), Qt::CaseInsensitive) == 0;
        if (makesNullable) {
            column.rest.remove(QStringLiteral("NOT NULL"), Qt::CaseInsensitive);
            // Emptied so that the step below does not append the word NULL to the column.
            rest.clear();
        } else if (rest.startsWith(QLatin1StringView("NOT NULL"), Qt::CaseInsensitive)
                   && column.rest.contains(QLatin1StringView("NOT NULL"), Qt::CaseInsensitive)) {
            // The stored text is tested before anything is appended, so NOT NULL does not end up
            // in the definition twice.
            throw OracleError::fromCode(1442, QStringLiteral("column to be modified to NOT NULL is already NOT NULL"), offsetAt(pos));
        }
        if (!rest.isEmpty()) {
            // New inline constraints are added behind those the column has; MODIFY does not
            // replace the old ones.
            column.rest = QString(column.rest + u' ' + m_converter.convert(QStringLiteral("X ") + rest).mid(2)).trimmed();
            if (rest.contains(QLatin1StringView("NOT NULL"), Qt::CaseInsensitive))
                m_added = QStringLiteral("NOT NULL");
        }
        m_definition.parts()[index].text = column.text();
        m_changed = true;
    }

    // MODIFY column GENERATED ... AS IDENTITY [(options)]: a column that has its sequence gets the new
    // options (START WITH LIMIT VALUE continues after the highest value); another gets a sequence.
    void modifyIdentity(ColumnParts &column, const IdentityColumn &identity)
    {
        // mid(8) steps over the word DEFAULT and its space to reach the expression, where the
        // column's sequence is looked for. A column without a default passes an empty text.
        const std::optional<QualifiedName> sequence = IdentityColumn::sequenceOf(column.defaultClause.mid(8));
        if (!sequence) {
            column.defaultClause = identity.create(m_session, m_owner);
            // The text from create is taken to end in NOT NULL. A column that has one already
            // would then carry two, so that ending is cut off.
            if (column.rest.contains(QLatin1StringView("NOT NULL"), Qt::CaseInsensitive))
                column.defaultClause.chop(QStringLiteral(" NOT NULL").size());
            return;
        }
        const SqlTokens options = significantTokens(tokenizeSql(identity.sequenceOptions()));
        // Looks for the three tokens START WITH value; the bound i + 2 keeps the third inside the
        // list.
        for (int i = 0; i + 2 < options.size(); ++i) {
            if (!options.at(i).isWord(QLatin1StringView("START")) || !options.at(i + 1).isWord(QLatin1StringView("WITH")))
                continue;
            // LIMIT VALUE continues from the stored rows: a highest value of 41 gives 42, and an
            // empty table gives 1, because COALESCE turns the missing maximum into 0. START WITH
            // 100 gives 100.
            const QVariant start = options.at(i + 2).isWord(QLatin1StringView("LIMIT"))
                ? selectSqliteValue(m_db, QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(quotedIdentifier(column.name), quotedIdentifier(m_physical)))
                : QVariant(options.at(i + 2).text.toLongLong());
            // Written at once and not held back until the rebuild, unlike the changes to the
            // table's definition.
            execSqlite(m_db, QStringLiteral("UPDATE emu_sequences SET LAST_NUMBER = ? WHERE SEQUENCE_OWNER = ? AND SEQUENCE_NAME = ?"),
                       {start, sequence->owner, sequence->name});
        }
    }

    void drop(int pos, int end)
    {
        // SET UNUSED has removed its columns already, so DROP UNUSED COLUMNS finds nothing left to
        // do; dropping a partition does not change the definition either.
        if (wordAt(pos, "UNUSED") || wordAt(pos, "PARTITION") || wordAt(pos, "SUBPARTITION"))
            return;
        const bool cascade = containsWordIn(pos, end, "CASCADE");
        if (wordAt(pos, "CONSTRAINT")) {
            const QString name = pos + 1 < m_tokens.size() ? m_tokens.at(pos + 1).name() : QString();
            // Asked before anything is removed. A name that is not a constraint of this table
            // gives an empty type and ends in error 2443 below, unless the store of disabled
            // constraints knows it.
            const QString type = constraintField(name, "CONSTRAINT_TYPE").toString();
            if (type == u"P" || type == u"U")
                dropReferencingKeys(name, cascade, offsetAt(pos));
            // A disabled constraint is not part of the definition, so taking it out of the store
            // completes the drop without a rebuild.
            if (DisabledConstraints::take(m_db, m_owner, name))
                return;
            if (!removeNamedConstraint(name))
                throw OracleError::fromCode(2443, QStringLiteral("Cannot drop constraint  - nonexistent constraint"), offsetAt(pos + 1));
            if (type == u"P")
                removeKeyNotNulls(name);
            return;
        }
        if (wordAt(pos, "PRIMARY") || wordAt(pos, "UNIQUE")) {
            const bool primary = wordAt(pos, "PRIMARY");
            const QStringList columns = primary ? QStringList() : groupNames(pos + 1);
            // The key's catalog name is needed to find the foreign keys that reference it; the
            // removal itself goes by kind and columns, because the definition may hold the key
            // without a name.
            const std::optional<QString> key = keyNamed(primary, columns);
            if (key)
                dropReferencingKeys(*key, cascade, offsetAt(pos));
            // `at` is the first token of a constraint, so a leading CONSTRAINT and name are
            // stepped over to reach the kind. A unique key matches by the list that follows it, in
            // the same order, or, when written inside a column definition, by that column alone.
            if (!removeConstraint([&](const TableDefinition::Part &part, const SqlTokens &tokens, int at) {
                    const int kind = tokens.at(at).isWord(QLatin1StringView("CONSTRAINT")) ? at + 2 : at;
                    if (kind >= tokens.size() || !tokens.at(kind).isWord(QLatin1StringView(primary ? "PRIMARY" : "UNIQUE")))
                        return false;
                    return primary || namesAfter(tokens, kind + 1) == columns || (part.column.size() && columns == QStringList{part.column});
                }))
                throw OracleError::fromCode(primary ? 2441 : 2442, primary ? QStringLiteral("Cannot drop nonexistent primary key")
                                                     : QStringLiteral("Cannot drop nonexistent unique key"), offsetAt(pos));
            // `key` was looked up before the removal and still serves here to find the key's
            // columns.
            if (primary && key)
                removeKeyNotNulls(*key);
            return;
        }
        // Either a list in parentheses or a single name, with or without the word COLUMN before
        // it.
        const QStringList columns = operatorAt(pos, "(") ? groupNames(pos) : QStringList{m_tokens.value(wordAt(pos, "COLUMN") ? pos + 1 : pos).name()};
        for (const QString &column : columns) {
            const int index = m_definition.columnIndex(column);
            if (index < 0)
                throw OracleError::fromCode(904, QStringLiteral("\"%1\": invalid identifier").arg(column), offsetAt(pos));
            m_definition.parts().removeAt(index);
            // Also keeps the old values out when a later ADD in the same statement brings the name
            // back: such a column counts as new and is not copied.
            m_originalColumns.remove(column);
        }
        // Table constraints over a dropped column go with it.
        auto &parts = m_definition.parts();
        // Dropping B takes UNIQUE ("A", "B") and CHECK ("A" < "B") along, for the rebuilt table
        // could not resolve the name. Words and quoted names are compared, so a string literal
        // that happens to read B does not count. Column definitions are left alone here.
        parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const TableDefinition::Part &part) {
                        if (!part.column.isEmpty())
                            return false;
                        for (const SqlToken &token : significantTokens(tokenizeSql(part.text)))
                            if ((token.kind == SqlToken::Word || token.kind == SqlToken::QuotedName) && columns.contains(token.name()))
                                return true;
                        return false;
                    }),
                    parts.end());
        // Tested after all names are removed and before the rebuild, so the stored table keeps its
        // columns when this throws.
        if (m_definition.columns().isEmpty())
            throw OracleError::fromCode(12983, QStringLiteral("cannot drop all columns in a table"), offsetAt(pos));
        m_changed = true;
        (void)end;
    }

    QStringList groupNames(int pos) const
    {
        return namesAfter(m_tokens, pos);
    }

    // Gives A and B for ("A", "B"), leaving out the commas, and stops at the first closing
    // parenthesis. When `pos` is not at an opening one the list is empty, which callers use to
    // tell a constraint inside a column from one with its own column list.
    static QStringList namesAfter(const SqlTokens &tokens, int pos)
    {
        QStringList names;
        if (pos >= tokens.size() || !tokens.at(pos).isOperator(QLatin1StringView("(")))
            return names;
        for (++pos; pos < tokens.size() && !tokens.at(pos).isOperator(QLatin1StringView(")")); ++pos)
            if (tokens.at(pos).kind == SqlToken::Word || tokens.at(pos).kind == SqlToken::QuotedName)
                names.append(tokens.at(pos).name());
        return names;
    }

    // Removes the constraint named `name` from the definition, one with a generated name found by
    // what it is; see removeConstraint.
    std::optional<QString> removeNamedConstraint(const QString &name)
    {
        // A generated name stands in the catalog but not in the definition's text, so the
        // constraint has to be found by its type, columns and condition.
        if (constraintField(name, "GENERATED").toString() == u"GENERATED NAME")
            return removeUnnamed(constraintField(name, "CONSTRAINT_TYPE").toString(), constraintColumns(m_db, m_owner, name),
                                 constraintField(name, "SEARCH_CONDITION").toString());
        // A table constraint carries its name in the part itself; one inside a column is
        // recognised by CONSTRAINT followed by the name.
        return removeConstraint([&](const TableDefinition::Part &part, const SqlTokens &tokens, int at) {
            return (part.constraint == name && at == 0)
                || (tokens.at(at).isWord(QLatin1StringView("CONSTRAINT")) && at + 1 < tokens.size() && tokens.at(at + 1).name() == name);
        });
    }

    // Removes the first constraint, table-level or inside a column definition, that `matches`
    // at its first token; gives it back as a table constraint, nothing when none matches.
    template<typename Match>
    std::optional<QString> removeConstraint(Match matches)
    {
        // For a table constraint the matcher is asked once, at the first token. For a column it is
        // asked at each token after the column's name that can begin a constraint, which for a
        // named one means both at CONSTRAINT and at the kind word.
        auto &parts = m_definition.parts();
        for (int i = 0; i < parts.size(); ++i) {
            const SqlTokens tokens = significantTokens(tokenizeSql(parts.at(i).text));
            for (int at = 0; at < tokens.size(); ++at) {
                const bool starts = parts.at(i).column.isEmpty() ? at == 0 : (at > 0 && (startsConstraint(tokens.at(at))
                                                                                          || tokens.at(at).isWord(QLatin1StringView("REFERENCES"))));
                if (!starts || !matches(parts.at(i), tokens, at))
                    continue;
                QString removed = parts.at(i).text;
                if (parts.at(i).column.isEmpty()) {
                    parts.removeAt(i);
                } else {
                    // Starts behind the kind word, and behind the name if there is one; otherwise
                    // the constraint's own kind would be taken for the start of the next.
                    int end = at + (tokens.at(at).isWord(QLatin1StringView("CONSTRAINT")) ? 2 : 0) + 1;
                    // In "A" NUMBER CONSTRAINT "C" CHECK ("A" NOT IN (1)) NOT NULL the group is
                    // skipped as a whole, so the NOT inside it ends nothing; the cut runs up to
                    // the second NOT and leaves "A" NUMBER NOT NULL.
                    while (end < tokens.size() && !startsConstraint(tokens.at(end)) && !tokens.at(end).isWord(QLatin1StringView("NOT"))
                           && !tokens.at(end).isWord(QLatin1StringView("DEFAULT")))
                        end = tokens.at(end).isOperator(QLatin1StringView("(")) ? groupEndIn(tokens, end) : end + 1;
                    const int from = tokens.at(at).offset;
                    const int to = end < tokens.size() ? tokens.at(end).offset : int(parts.at(i).text.size());
                    // Given back as a table constraint, because disableConstraint stores it apart
                    // from its column and the column would otherwise be lost.
                    removed = asTableConstraint(parts.at(i).text.mid(from, to - from).trimmed(), parts.at(i).column);
                    // The token offsets no longer fit the text after this, which is why the method
                    // returns without scanning on.
                    parts[i].text = QString(parts.at(i).text.left(from) + parts.at(i).text.mid(to)).trimmed();
                }
                m_changed = true;
                return removed;
            }
        }
        return std::nullopt;
    }

    // Removes a NOT NULL written without a name from the column; false when it has none.
    // A primary key's columns were NOT NULL for the key's sake only.
    void removeKeyNotNulls(const QString &key)
    {
        // The key's columns come from the database, which still lists them although the key has
        // already left the in-memory definition.
        for (const QString &column : constraintColumns(m_db, m_owner, key))
            removeUnnamedNotNull(column);
    }

    bool removeUnnamedNotNull(const QString &column)
    {
        const int index = m_definition.columnIndex(column);
        if (index < 0)
            return false;
        QString &text = m_definition.parts()[index].text;
        const SqlTokens tokens = significantTokens(tokenizeSql(text));
        // Begins after the column's name and needs two tokens in a row, hence at + 1 in the bound.
        for (int at = 1; at + 1 < tokens.size(); ++at) {
            // CONSTRAINT two tokens earlier means that this NOT NULL has a name of its own. It is
            // a constraint in its own right and stays when the key goes.
            if (tokens.at(at).isWord(QLatin1StringView("NOT")) && tokens.at(at + 1).isWord(QLatin1StringView("NULL"))
                && !(at >= 2 && tokens.at(at - 2).isWord(QLatin1StringView("CONSTRAINT")))) {
                text = QString(text.left(tokens.at(at).offset) + text.mid(tokens.at(at + 1).offset + tokens.at(at + 1).text.size())).trimmed();
                m_changed = true;
                return true;
            }
        }
        return false;
    }

    // Expects `pos` at an opening parenthesis and gives the index after the one that closes it;
    // with no match it gives the size of the list.
    static int groupEndIn(const SqlTokens &tokens, int pos)
    {
        int depth = 0;
        for (; pos < tokens.size(); ++pos) {
            if (tokens.at(pos).isOperator(QLatin1StringView("(")))
                ++depth;
            else if (tokens.at(pos).isOperator(QLatin1StringView(")")) && --depth == 0)
                return pos + 1;
        }
        return pos;
    }

    // ENABLE | DISABLE [VALIDATE | NOVALIDATE] {CONSTRAINT name | PRIMARY KEY | UNIQUE (columns) | ALL TRIGGERS} [CASCADE]
    void enableOrDisable(int pos, int end)
    {
        // Both directions share the parsing of the target. A key or constraint then goes through
        // m_definition and the rebuild, while triggers are a plain change in the catalog.
        const bool enable = wordAt(pos, "ENABLE");
        int at = pos + 1;
        // Stepped over to reach the target; neither word changes what is done afterwards.
        while (wordAt(at, "VALIDATE") || wordAt(at, "NOVALIDATE"))
            ++at;
        if (wordAt(at, "ALL") && wordAt(at + 1, "TRIGGERS")) {
            execSqlite(m_db, QStringLiteral("UPDATE emu_triggers SET STATUS = ? WHERE TABLE_OWNER = ? AND TABLE_NAME = ?"),
                       {enable ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"), m_owner, m_name});
            return;
        }
        const QString name = constraintNamedAt(at);
        // The message shows the name after CONSTRAINT, or the words of the clause when the target
        // was written as PRIMARY KEY or UNIQUE, and the offset points to the same place.
        if (name.isEmpty()) {
            const QString written = wordAt(at, "CONSTRAINT") ? m_tokens.value(at + 1).name() : textBetween(at, end);
            throw OracleError::fromCode(enable ? 2430 : 2431, enable ? QStringLiteral("cannot enable constraint (%1) - no such constraint").arg(written)
                                               : QStringLiteral("cannot disable constraint (%1) - no such constraint").arg(written),
                  offsetAt(wordAt(at, "CONSTRAINT") ? at + 1 : at));
        }
        bool cascade = false;
        for (int i = at; i < end; ++i)
            cascade = cascade || wordAt(i, "CASCADE");
        if (enable)
            enableConstraint(name, offsetAt(at));
        else
            disableConstraint(name, cascade, offsetAt(at));
    }

    // The name of the table's constraint that the words at `pos` name; empty when there is none.
    QString constraintNamedAt(int pos) const
    {
        // Reading the name back from the catalog doubles as the test that this table has the
        // constraint: no row gives an empty string.
        if (wordAt(pos, "CONSTRAINT"))
            return constraintField(m_tokens.value(pos + 1).name(), "CONSTRAINT_NAME").toString();
        if (!wordAt(pos, "PRIMARY") && !wordAt(pos, "UNIQUE"))
            return {};
        const QStringList columns = wordAt(pos, "UNIQUE") ? groupNames(pos + 1) : QStringList();
        // Each key comes with its columns joined by commas, so UNIQUE (A, B) is compared as A,B.
        // For PRIMARY KEY the wanted list is empty, and the first key found is taken.
        SqliteStatement keys(m_db, QStringLiteral("SELECT C.CONSTRAINT_NAME, GROUP_CONCAT(K.COLUMN_NAME, ',') FROM emu_constraints C "
                                                  "JOIN emu_cons_columns K ON K.OWNER = C.OWNER AND K.CONSTRAINT_NAME = C.CONSTRAINT_NAME "
                                                  "WHERE C.OWNER = ? AND C.TABLE_NAME = ? AND C.CONSTRAINT_TYPE = ? "
                                                  "GROUP BY C.CONSTRAINT_NAME"));
        keys.bind(1, m_owner).bind(2, m_name).bind(3, wordAt(pos, "PRIMARY") ? QStringLiteral("P") : QStringLiteral("U"));
        while (keys.next()) {
            if (columns.isEmpty() || keys.value(1).toString() == columns.join(u','))
                return keys.value(0).toString();
        }
        return {};
    }

    // A column of the table's constraint `name` in emu_constraints; invalid when it has no such constraint.
    QVariant constraintField(const QString &name, const char *field) const
    {
        // A column name cannot be bound as a parameter, so `field` is put into the SQL text;
        // callers pass fixed names. The condition on TABLE_NAME makes a constraint of another
        // table look like one that does not exist.
        return selectSqliteValue(m_db, QStringLiteral("SELECT %1 FROM emu_constraints WHERE OWNER = ? AND CONSTRAINT_NAME = ? AND TABLE_NAME = ?")
                                           .arg(QLatin1StringView(field)),
                                 {m_owner, name, m_name});
    }

    // The constraint leaves the table's definition for the store of disabled ones. A key that
    // enabled foreign keys reference stays unless CASCADE disables them first.
    void disableConstraint(const QString &name, bool cascade, int offset)
    {
        // Disabling twice does nothing. The store is written at the end of run, so names disabled
        // earlier in this statement have to be looked up in m_disabledNames.
        if (DisabledConstraints::contains(m_db, m_owner, name) || m_disabledNames.contains(name))
            return;
        const QString type = constraintField(name, "CONSTRAINT_TYPE").toString();
        // The foreign keys go first; the key is taken out of the definition once no enabled one
        // depends on it.
        if (type == u"P" || type == u"U")
            disableReferencingKeys(name, cascade, offset);
        const std::optional<QString> clause = removeNamedConstraint(name);
        if (!clause)
            throw OracleError::fromCode(2431, QStringLiteral("cannot disable constraint (%1) - no such constraint").arg(name), offset);
        const SqlTokens tokens = significantTokens(tokenizeSql(*clause));
        // Any name in the clause is cut off and the catalog's is written instead, so a constraint
        // with a generated name keeps it in the store: CHECK ("A" > 0) known as SYS_C1 becomes
        // CONSTRAINT "SYS_C1" CHECK ("A" > 0).
        const QString body = tokens.value(0).isWord(QLatin1StringView("CONSTRAINT")) && tokens.size() > 2 ? clause->mid(tokens.at(2).offset) : *clause;
        m_disabled.append(QStringLiteral("CONSTRAINT %1 %2").arg(quotedIdentifier(name), body));
        m_disabledNames.append(name);
        if (type == u"P")
            removeKeyNotNulls(name);
    }

    bool containsWordIn(int from, int to, const char *word) const
    {
        for (int at = from; at < std::min<int>(to, m_tokens.size()); ++at)
            if (wordAt(at, word))
                return true;
        return false;
    }

    // The table's primary key, or its unique key over `columns`.
    std::optional<QString> keyNamed(bool primary, const QStringList &columns) const
    {
        // A unique key has to list the same columns in the same order; for a primary key the
        // columns are not compared.
        SqliteStatement keys(m_db, QStringLiteral("SELECT CONSTRAINT_NAME FROM emu_constraints WHERE OWNER = ? AND TABLE_NAME = ? "
                                                  "AND CONSTRAINT_TYPE = ?"));
        keys.bind(1, m_owner).bind(2, m_name).bind(3, primary ? QStringLiteral("P") : QStringLiteral("U"));
        while (keys.next()) {
            const QString key = keys.value(0).toString();
            if (primary || constraintColumns(m_db, m_owner, key) == columns)
                return key;
        }
        return std::nullopt;
    }

    // A key that foreign keys reference is dropped only with CASCADE, which drops those first;
    // else the foreign keys would point at nothing.
    void dropReferencingKeys(const QString &key, bool cascade, int offset)
    {
        QList<QualifiedName> references; // owner and constraint name
        QStringList tables;
        // The rows are read to the end and kept in lists before the first drop, so that the drops
        // do not change what the query is still reading.
        SqliteStatement children(m_db, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME, TABLE_NAME FROM emu_constraints "
                                                      "WHERE R_OWNER = ? AND R_CONSTRAINT_NAME = ?"));
        children.bind(1, m_owner).bind(2, key);
        while (children.next()) {
            references.append({children.value(0).toString(), children.value(1).toString()});
            tables.append(children.value(2).toString());
        }
        if (!references.isEmpty() && !cascade)
            throw OracleError::fromCode(2273, QStringLiteral("this unique/primary key is referenced by some foreign keys"), offset);
        for (int i = 0; i < references.size(); ++i) {
            const QString &name = references.at(i).name;
            // A table may reference its own key. That foreign key is removed from m_definition
            // here: a nested alterTable would rebuild the same table, and the rebuild at the end
            // of this statement would then work from a definition that still had the foreign key.
            if (references.at(i).owner == m_owner && tables.at(i) == m_name) {
                if (!DisabledConstraints::take(m_db, m_owner, name) && !removeNamedConstraint(name))
                    throw OracleError::fromCode(2443, QStringLiteral("Cannot drop constraint  - nonexistent constraint"), offset);
                continue;
            }
            const QString sql = QStringLiteral("ALTER TABLE %1.%2 DROP CONSTRAINT %3")
                                    .arg(quotedIdentifier(references.at(i).owner), quotedIdentifier(tables.at(i)), quotedIdentifier(name));
            // Runs as a complete statement of its own, so the other table has been changed before
            // this one is rebuilt.
            alterTable(m_session, sql, significantTokens(tokenizeSql(sql)));
        }
    }

    void disableReferencingKeys(const QString &key, bool cascade, int offset)
    {
        QList<QualifiedName> references; // owner and constraint name
        QStringList tables;
        // Foreign keys that are disabled already are left out: they neither block the statement
        // nor need anything done.
        SqliteStatement children(m_db, QStringLiteral("SELECT C.OWNER, C.CONSTRAINT_NAME, C.TABLE_NAME FROM emu_constraints C "
                                                      "WHERE C.R_OWNER = ? AND C.R_CONSTRAINT_NAME = ? AND NOT EXISTS (SELECT 1 FROM "
                                                      "emu_disabled_constraints D WHERE D.OWNER = C.OWNER AND D.CONSTRAINT_NAME = C.CONSTRAINT_NAME)"));
        children.bind(1, m_owner).bind(2, key);
        while (children.next()) {
            references.append({children.value(0).toString(), children.value(1).toString()});
            tables.append(children.value(2).toString());
        }
        if (!references.isEmpty() && !cascade)
            throw OracleError::fromCode(2297, QStringLiteral("cannot disable constraint (%1.%2) - dependencies exist").arg(m_owner, key), offset);
        for (int i = 0; i < references.size(); ++i) {
            // The same split as in dropReferencingKeys: the table's own foreign key is edited in
            // this object. A foreign key is neither P nor U, so the call does not come back here,
            // and `cascade` has no bearing on it.
            if (references.at(i).owner == m_owner && tables.at(i) == m_name) {
                disableConstraint(references.at(i).name, false, offset);
                continue;
            }
            const QString sql = QStringLiteral("ALTER TABLE %1.%2 DISABLE CONSTRAINT %3")
                                    .arg(quotedIdentifier(references.at(i).owner), quotedIdentifier(tables.at(i)), quotedIdentifier(references.at(i).name));
            alterTable(m_session, sql, significantTokens(tokenizeSql(sql)));
        }
    }

    // A constraint written without a name, found by what it is.
    std::optional<QString> removeUnnamed(const QString &type, const QStringList &columns, const QString &condition)
    {
        // The catalog lists a NOT NULL as a check with the condition "A" IS NOT NULL, while the
        // definition may have it as plain NOT NULL. That form is tried first; when the column has
        // none, the search below looks for a CHECK with the same condition.
        if (type == u"C" && columns.size() == 1 && condition == quotedIdentifier(columns.first()) + QStringLiteral(" IS NOT NULL")
            && removeUnnamedNotNull(columns.first()))
            return QStringLiteral("CHECK (%1)").arg(condition);
        return removeConstraint([&](const TableDefinition::Part &part, const SqlTokens &tokens, int at) {
            // CONSTRAINT two tokens before the kind word means that the constraint has a name, so
            // it cannot be the one whose name was generated.
            if (at > 1 && tokens.at(at - 2).isWord(QLatin1StringView("CONSTRAINT")))
                return false;
            const SqlToken &word = tokens.at(at);
            // The column for a constraint inside a column definition, empty for a table
            // constraint, which brings its own list.
            const QStringList own = part.column.isEmpty() ? QStringList() : QStringList{part.column};
            if (type == u"P")
                return word.isWord(QLatin1StringView("PRIMARY"));
            if (type == u"U")
                return word.isWord(QLatin1StringView("UNIQUE")) && (own.isEmpty() ? namesAfter(tokens, at + 1) : own) == columns;
            // After FOREIGN KEY the column list is two tokens on; an inline REFERENCES applies to
            // the column it stands in.
            if (type == u"R")
                return (word.isWord(QLatin1StringView("REFERENCES")) && own == columns)
                    || (word.isWord(QLatin1StringView("FOREIGN")) && namesAfter(tokens, at + 2) == columns);
            if (!word.isWord(QLatin1StringView("CHECK")) || at + 1 >= tokens.size())
                return false;
            // Compares the text between the outer parentheses: CHECK ("A" > 0) yields "A" > 0,
            // which has to equal the catalog's condition character for character apart from outer
            // spaces.
            const int close = groupEndIn(tokens, at + 1) - 1;
            const int from = tokens.at(at + 1).offset + 1;
            return close < tokens.size() && part.text.mid(from, tokens.at(close).offset - from).trimmed() == condition;
        });
    }

    // The disabled constraint goes back into the definition; the rebuild checks the rows against it.
    void enableConstraint(const QString &name, int offset)
    {
        // Named twice in one statement, the constraint would be put into the definition twice, as
        // the store still lists it until the rebuild is done.
        if (m_enabled.contains(name))
            return;
        std::optional<DisabledConstraints::Entry> entry;
        for (const DisabledConstraints::Entry &disabled : DisabledConstraints::ofTable(m_db, m_owner, m_name))
            if (disabled.name == name)
                entry = disabled;
        if (!entry)
            return; // enabled already
        // R_OWNER is filled for foreign keys and null for other kinds. A foreign key cannot come
        // back while the key it references is itself disabled.
        const QVariant rOwner = constraintField(name, "R_OWNER");
        if (rOwner.isValid() && !rOwner.isNull()
            && DisabledConstraints::contains(m_db, rOwner.toString(), constraintField(name, "R_CONSTRAINT_NAME").toString()))
            throw OracleError::fromCode(2270, QStringLiteral("no matching unique or primary key for this column-list"), offset);
        const SqlTokens tokens = significantTokens(tokenizeSql(entry->definition));
        // Counts on definitions that begin with CONSTRAINT and a name, the form disableConstraint
        // writes, so the third token is the kind and the fourth opens a check's condition.
        const QString kind = tokens.value(2).name();
        const QString condition = kind == u"CHECK" && tokens.size() > 4 ? entry->definition.mid(tokens.at(3).offset) : QString();
        const QStringList columns = constraintColumns(m_db, m_owner, name);
        // Matches the check that asTableConstraint makes out of a NOT NULL. If the column is no
        // longer in the definition, the constraint is added as a plain check instead.
        if (columns.size() == 1 && condition == QStringLiteral("(%1 IS NOT NULL)").arg(quotedIdentifier(columns.first()))
            && m_definition.columnIndex(columns.first()) >= 0) {
            // Back as the column's own NOT NULL, so that the column is not nullable again.
            QString &text = m_definition.parts()[m_definition.columnIndex(columns.first())].text;
            text += QStringLiteral(" CONSTRAINT %1 NOT NULL").arg(quotedIdentifier(name));
            m_added = QStringLiteral("NOT NULL");
        } else {
            m_definition.parts().append(TableDefinition::partFromText(entry->definition));
            m_added = kind;
        }
        m_addedName = name;
        // Leaves the store after the rebuild has accepted the rows; see the end of run.
        m_enabled.append(name);
        m_changed = true;
    }

    // Each form carries out its change itself, because run returns right after this call and does
    // not reach the rebuild.
    void rename(int pos)
    {
        if (wordAt(pos, "TO")) {
            const QString target = m_tokens.value(pos + 1).name();
            // The target may carry an owner in front: HR.STAFF gives STAFF. The table stays with
            // its present owner whatever stands before the dot.
            const QualifiedName to{m_owner, target.contains(u'.') ? target.section(u'.', 1) : target};
            if (CatalogObjects::nameUsed(m_db, to))
                throw OracleError::fromCode(955, QStringLiteral("name is already used by an existing object"), offsetAt(pos + 1));
            execSqlite(m_db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quotedIdentifier(m_physical), quotedIdentifier(to.physical())));
            // These tables hold the table's name as ordinary data, which SQLite's own rename does
            // not reach; without the updates their rows would still belong to the old name.
            for (const char *table : {"emu_tab_comments", "emu_col_comments", "emu_disabled_constraints", "emu_table_attributes",
                                      "emu_external_tables", "emu_external_locations"})
                execSqlite(m_db, QStringLiteral("UPDATE %1 SET TABLE_NAME = ? WHERE OWNER = ? AND TABLE_NAME = ?").arg(QLatin1StringView(table)),
                           {to.name, m_owner, m_name});
            return;
        }
        if (wordAt(pos, "COLUMN") && wordAt(pos + 2, "TO")) {
            // The words are COLUMN old TO new, so the names stand one and three tokens after
            // `pos`.
            const QString from = m_tokens.value(pos + 1).name();
            const QString to = m_tokens.value(pos + 3).name();
            if (m_definition.columnIndex(from) < 0)
                throw OracleError::fromCode(904, QStringLiteral("\"%1\": invalid identifier").arg(from), offsetAt(pos + 1));
            if (m_definition.columnIndex(to) >= 0)
                throw OracleError::fromCode(957, QStringLiteral("duplicate column name"), offsetAt(pos + 3));
            execSqlite(m_db, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(quotedIdentifier(m_physical), quotedIdentifier(from), quotedIdentifier(to)));
            // The comment is keyed by the column's name and has to follow it.
            execSqlite(m_db, QStringLiteral("UPDATE emu_col_comments SET COLUMN_NAME = ? WHERE OWNER = ? AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                       {to, m_owner, m_name, from});
            return;
        }
        if (wordAt(pos, "CONSTRAINT") && wordAt(pos + 2, "TO")) {
            const QString from = m_tokens.value(pos + 1).name();
            const QString to = m_tokens.value(pos + 3).name();
            if (constraintNameUsed(to))
                throw OracleError::fromCode(2264, QStringLiteral("name already used by an existing constraint"), offsetAt(pos + 3));
            // Serves as the test that the constraint exists in the definition's text under this
            // name; the edit it makes to m_definition is thrown away below.
            if (!removeConstraint([&](const TableDefinition::Part &, const SqlTokens &tokens, int at) {
                    return tokens.at(at).isWord(QLatin1StringView("CONSTRAINT")) && at + 1 < tokens.size() && tokens.at(at + 1).name() == from;
                }))
                throw OracleError::fromCode(23292, QStringLiteral("The constraint does not exist"), offsetAt(pos + 1));
            // Put it back under the new name: read it from the statement as it stood.
            m_changed = false;
            TableDefinition original(selectSqliteValue(m_db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?"),
                                                       {m_physical}).toString());
            for (TableDefinition::Part &part : original.parts()) {
                const SqlTokens tokens = significantTokens(tokenizeSql(part.text));
                for (int at = 0; at + 1 < tokens.size(); ++at) {
                    if (tokens.at(at).isWord(QLatin1StringView("CONSTRAINT")) && tokens.at(at + 1).name() == from) {
                        // Replaces the name token alone, so the rest of the constraint keeps its
                        // wording and its place in the definition.
                        part.text.replace(tokens.at(at + 1).offset, tokens.at(at + 1).text.size(), quotedIdentifier(to));
                        // Read again from the text, so that the part's own fields agree with the
                        // new name.
                        part = TableDefinition::partFromText(part.text);
                    }
                }
            }
            m_definition = original;
            TableRebuild rebuild(m_db, m_physical, m_definition.sql());
            // No column is added or dropped by this form, so all of them are copied.
            for (const QString &column : m_definition.columns())
                rebuild.copy(column, quotedIdentifier(column));
            rebuild.run();
            return;
        }
        throw OracleError::fromCode(14155, QStringLiteral("missing PARTITION or SUBPARTITION keyword"), offsetAt(pos));
    }

    // A copy that breaks the changed definition: Oracle's "cannot validate" for what was added.
    OracleError validationError(const OracleError &error) const
    {
        // The name is that of the constraint added or enabled last, for example HR.EMP_PK.
        const QString name = m_owner + u'.' + m_addedName;
        // Code 1, a duplicate key, does not tell which kind of key was broken, so m_added decides
        // between 2437 for a primary key and 2299 for the rest. Codes without a case here pass
        // through unchanged.
        switch (error.code()) {
        case 1:
            return m_added == u"PRIMARY" ? OracleError::fromCode(2437, QStringLiteral("cannot validate (%1) - primary key violated").arg(name))
                                         : OracleError::fromCode(2299, QStringLiteral("cannot validate (%1) - duplicate keys found").arg(name));
        case 2290: return OracleError::fromCode(2293, QStringLiteral("cannot validate (%1) - check constraint violated").arg(name));
        case 1400: return OracleError::fromCode(2296, QStringLiteral("cannot enable (%1) - null values found").arg(name));
        case 2298: return OracleError::fromCode(2298, QStringLiteral("cannot validate (%1) - parent keys not found").arg(name));
        default: return error;
        }
    }

    EmulatorSession &m_session;
    sqlite3 *m_db;
    // The SQLite table's name, owner and name joined by a dot.
    QString m_physical;
    QString m_owner;
    QString m_name;
    // The rewritten statement; the offsets in m_tokens point into this text.
    QString m_sql;
    SqlTokens m_tokens;
    // The working copy that the clauses edit and the rebuild writes out.
    TableDefinition m_definition;
    TablePartConverter m_converter;
    // Columns whose values the rebuild copies; drop takes names out.
    QSet<QString> m_originalColumns;
    // Set by each edit of m_definition; without it run leaves the table alone.
    bool m_changed = false;
    QStringList m_disabled;      // clauses that go to the store of disabled constraints
    QStringList m_disabledNames; // the names of the existing ones among them
    QStringList m_enabled;       // names that leave the store
    QString m_added;     // the kind of constraint the statement adds: PRIMARY, UNIQUE, CHECK, FOREIGN, NOT NULL
    QString m_addedName; // its name
};

} // namespace

// `tokens` has to be cut from `sql` itself. Also reached from within a running alteration, when
// CASCADE has to change another table.
void alterTable(EmulatorSession &session, const QString &sql, const SqlTokens &tokens)
{
    EmulatorDatabase &database = session.database();
    sqlite3 *db = database.handle();
    // ALTER TABLE [schema.]name ...
    if (tokens.size() < 3)
        throw OracleError::fromCode(903, QStringLiteral("invalid table name"));
    // Tokens 0 and 1 are ALTER and TABLE. A dot after the next one makes it the schema and the
    // token behind the dot the table.
    int pos = 2;
    QString schema;
    QString name = tokens.at(pos).name();
    if (pos + 2 < tokens.size() && tokens.at(pos + 1).isOperator(QLatin1StringView("."))) {
        schema = name;
        name = tokens.at(pos + 2).name();
        pos += 2;
    }
    // Without a schema the session's current one applies.
    const QualifiedName table{schema.isEmpty() ? session.schema() : schema, name};
    // Tested before the statement is rewritten, so the error's offset points into the text as the
    // caller wrote it.
    if (!selectSqliteValue(db, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?"), {table.physical()}).isValid())
        throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"), tokens.at(2).offset);
    const RewrittenSql rewritten = rewriteOracleSql(sql, database.rewriteContext(session.schema()));
    TableAlteration alteration(session, table.physical(), rewritten.text);
    // Counts in the rewritten text, where the table's name is taken to be a single token with its
    // owner inside, so 3 is the first token after it whether or not a schema was written.
    alteration.run(3);
}
