/*
 * Reads the parts of CREATE INDEX and ALTER INDEX REBUILD that SQLite has no place for and stores
 * them as attribute rows in emu_index_attributes. Both statements fill a map of values from the
 * tokens, through readClauses() and, for CREATE, readKeys() before it; saveIndexAttributes() then
 * writes the map. An empty value in the map means that the attribute's row is to be deleted, and
 * an attribute absent from the map keeps its row. Rows are tied to an index by owner and name
 * alone, so renames and drops have to be followed here.
 */
#include "platform/oracle/emulator/ddl/IndexAttributes.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/ddl/PhysicalAttributes.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QSet>

namespace {

using Values = PhysicalAttributes::Values;

// The words of an index expression that are no column names.
bool isExpressionKeyword(const SqlToken &token)
{
    // A word that is not listed here and has no parenthesis after it is shown as a quoted column.
    return token.isAnyWord({"CASE", "WHEN", "THEN", "ELSE", "END", "AND", "OR", "NOT", "NULL", "IS", "IN", "LIKE", "BETWEEN",
                            "DATE", "TIMESTAMP", "INTERVAL", "AS"});
}

// The expression as the dictionary shows it: function names and keywords upper case, columns in
// double quotes, literals as written, blanks only between two words.
QString dictionaryForm(const SqlTokens &tokens, int from, int to)
{
    // For example, case when A = 1 then B end becomes CASE WHEN "A"=1 THEN "B" END: the equals
    // sign is no word, so no blank goes on either side of it.
    QString text;
    for (int i = from; i < to; ++i) {
        const SqlToken &token = tokens.at(i);
        // An opening parenthesis next marks a function name: upper(LAST_NAME) gives
        // UPPER("LAST_NAME").
        const bool call = tokens.value(i + 1).isOperator(QLatin1StringView("("));
        QString part = token.text;
        if (token.kind == SqlToken::Word)
            part = call || isExpressionKeyword(token) ? token.text.toUpper() : quotedIdentifier(token.name());
        const bool wordBefore = !text.isEmpty() && (text.back().isLetterOrNumber() || text.back() == u'"' || text.back() == u'_');
        const bool wordNow = token.kind == SqlToken::Word || token.kind == SqlToken::QuotedName || token.kind == SqlToken::Number
                          || token.kind == SqlToken::String;
        if (wordBefore && wordNow)
            text += u' ';
        text += part;
    }
    return text;
}

// The keys of the column list starting at `open`: the expressions among them by their position.
// Returns the position after the list's closing parenthesis.
int readKeys(const SqlTokens &tokens, int open, Values &values, int &keyCount)
{
    // Only commas at depth 1 separate keys, so NVL(A, 0) stays one key. In (DEPT, UPPER(NAME)
    // DESC) the first key is a plain column and leaves no entry, and the second is stored as
    // "EXPRESSION 2" with UPPER("NAME").
    int depth = 0;
    int keyStart = open + 1;
    keyCount = 0;
    for (int pos = open; pos < tokens.size(); ++pos) {
        const SqlToken &token = tokens.at(pos);
        if (token.isOperator(QLatin1StringView("(")))
            ++depth;
        const bool closes = token.isOperator(QLatin1StringView(")")) && depth == 1;
        if ((token.isOperator(QLatin1StringView(",")) && depth == 1) || closes) {
            int keyEnd = pos;
            // The sort direction is not part of the expression. It is cut off only when something
            // stands before it, so a key consisting of that one word is kept.
            if (keyEnd - 1 > keyStart && (tokens.at(keyEnd - 1).isWord(QLatin1StringView("ASC")) || tokens.at(keyEnd - 1).isWord(QLatin1StringView("DESC"))))
                --keyEnd;
            ++keyCount;
            const bool plainColumn = keyEnd - keyStart == 1 && tokens.at(keyStart).isName();
            if (!plainColumn)
                values.insert(QStringLiteral("EXPRESSION %1").arg(keyCount), dictionaryForm(tokens, keyStart, keyEnd));
            keyStart = pos + 1;
        }
        if (token.isOperator(QLatin1StringView(")")) && --depth == 0)
            return pos + 1;
    }
    // Reached when the list is never closed, and also when `open` is already past the last token
    // because the statement has no parenthesis.
    throw OracleError::fromCode(907, QStringLiteral("missing right parenthesis"), tokens.isEmpty() ? -1 : tokens.last().offset);
}

// COMPRESS [n] | NOCOMPRESS at `pos`; `keyCount` gives COMPRESS's default prefix: every key of a
// non-unique index, all but the last of a unique one.
bool readCompression(const SqlTokens &tokens, int &pos, Values &values, int defaultPrefix)
{
    if (isWordAt(tokens, pos, "NOCOMPRESS")) {
        values.insert(QStringLiteral("COMPRESSION"), QStringLiteral("DISABLED"));
        // The empty value makes saveIndexAttributes() delete a prefix length left from an earlier
        // COMPRESS.
        values.insert(QStringLiteral("PREFIX_LENGTH"), QString());
        ++pos;
        return true;
    }
    if (!isWordAt(tokens, pos, "COMPRESS"))
        return false;
    ++pos;
    int prefix = defaultPrefix;
    if (pos < tokens.size() && tokens.at(pos).kind == SqlToken::Number)
        prefix = tokens.at(pos++).text.toInt();
    values.insert(QStringLiteral("COMPRESSION"), QStringLiteral("ENABLED"));
    values.insert(QStringLiteral("PREFIX_LENGTH"), QString::number(prefix));
    return true;
}

// The clauses after the column list (or after REBUILD) that are kept; others (ONLINE, PARALLEL,
// REVERSE, ...) are read past.
void readClauses(const SqlTokens &tokens, int pos, Values &values, int defaultPrefix)
{
    // Each round must move `pos` forward; a token that no reader takes is skipped by the last
    // branch.
    while (pos < tokens.size()) {
        if (isWordAt(tokens, pos, "LOCAL")) {
            values.insert(QStringLiteral("LOCALITY"), QStringLiteral("LOCAL"));
            ++pos;
            // Skipped to the matching parenthesis, so that a TABLESPACE given for one partition is
            // not taken for the index's own.
            if (tokens.value(pos).isOperator(QLatin1StringView("("))) // the partitions' own clauses
                for (int depth = 0; pos < tokens.size(); ++pos) {
                    depth += tokens.at(pos).isOperator(QLatin1StringView("(")) - tokens.at(pos).isOperator(QLatin1StringView(")"));
                    if (depth == 0) {
                        ++pos;
                        break;
                    }
                }
        } else if (!readCompression(tokens, pos, values, defaultPrefix) && !PhysicalAttributes::read(tokens, pos, values)) {
            ++pos;
        }
    }
}

void saveIndexAttributes(sqlite3 *db, const QualifiedName &index, const Values &values)
{
    // Attributes that the statement did not mention are not in the map, which is how a REBUILD
    // leaves them as they were.
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        if (value.value().isEmpty())
            execSqlite(db, QStringLiteral("DELETE FROM emu_index_attributes WHERE OWNER = ? AND INDEX_NAME = ? AND ATTRIBUTE = ?"),
                       {index.owner, index.name, value.key()});
        else
            execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_index_attributes VALUES (?, ?, ?, ?)"),
                       {index.owner, index.name, value.key(), value.value()});
}

int defaultPrefixOf(sqlite3 *db, const QualifiedName &index)
{
    // An aggregate without GROUP BY gives exactly one row, even for an index with no columns
    // listed, where the count is 0.
    SqliteStatement keys(db, QStringLiteral("SELECT COUNT(*), MAX(I.UNIQUENESS) FROM emu_ind_columns C JOIN emu_indexes I "
                                            "ON I.OWNER = C.INDEX_OWNER AND I.INDEX_NAME = C.INDEX_NAME WHERE C.INDEX_OWNER = ? AND C.INDEX_NAME = ?"));
    keys.bind(1, index.owner).bind(2, index.name);
    keys.next();
    const int count = keys.value(0).toInt();
    // A unique index of three columns gives 2, a non-unique one 3. A unique index of a single
    // column gives 1, not 0.
    return keys.value(1).toString() == u"UNIQUE" ? std::max(count - 1, 1) : count;
}

} // namespace

namespace IndexAttributes {

void recordCreate(sqlite3 *db, const SqlTokens &tokens, const QualifiedName &index)
{
    // The first parenthesis of the statement opens the column list.
    int open = 0;
    while (open < tokens.size() && !tokens.at(open).isOperator(QLatin1StringView("(")))
        ++open;
    Values values;
    int keyCount = 0;
    const int after = readKeys(tokens, open, values, keyCount);
    const bool unique = isWordAt(tokens, 1, "UNIQUE");
    readClauses(tokens, after, values, unique ? std::max(keyCount - 1, 1) : keyCount);
    saveIndexAttributes(db, index, values);
}

void alter(sqlite3 *db, const SqlTokens &tokens, int pos, const QualifiedName &index)
{
    // The clauses of a partition's rebuild describe that partition, not the index, so nothing is
    // stored for them.
    if (!isWordAt(tokens, pos, "REBUILD") || isWordAt(tokens, pos + 1, "PARTITION") || isWordAt(tokens, pos + 1, "SUBPARTITION"))
        return;
    Values values;
    // REBUILD does not repeat the column list, so the default prefix comes from the catalog
    // instead of from counted keys.
    readClauses(tokens, pos + 1, values, defaultPrefixOf(db, index));
    saveIndexAttributes(db, index, values);
}

void rename(sqlite3 *db, const QualifiedName &index, const QString &newName)
{
    // Rows left under the old name would count as those of a vanished index, and forgetDropped()
    // would delete them.
    execSqlite(db, QStringLiteral("UPDATE emu_index_attributes SET INDEX_NAME = ? WHERE OWNER = ? AND INDEX_NAME = ?"),
               {newName, index.owner, index.name});
}

void forgetDropped(sqlite3 *db)
{
    // This compares against emu_indexes, so that list must already be up to date: an index still
    // in it keeps its rows.
    execSqlite(db, QStringLiteral("DELETE FROM emu_index_attributes WHERE NOT EXISTS (SELECT 1 FROM emu_indexes I "
                                  "WHERE I.OWNER = emu_index_attributes.OWNER AND I.INDEX_NAME = emu_index_attributes.INDEX_NAME)"));
}

} // namespace IndexAttributes
