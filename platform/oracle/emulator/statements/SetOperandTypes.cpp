#include "platform/oracle/emulator/statements/SetOperandTypes.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/DeclaredType.h"
#include "platform/oracle/emulator/sql/QueryBlock.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <sqlite3.h>

namespace {

enum class TypeClass { Unknown, Number, Text, Date };

bool isSetOperator(const SqlTokens &tokens, int pos)
{
    return pos < tokens.size() && tokens.at(pos).isAnyWord({"UNION", "INTERSECT", "EXCEPT"});
}

TypeClass ofDeclared(const char *declared)
{
    switch (parseDeclaredType(QString::fromUtf8(declared)).valueType()) {
    case OracleType::String:
    case OracleType::FixedChar: return TypeClass::Text;
    case OracleType::Integer:
    case OracleType::Int64:
    case OracleType::Number:
    case OracleType::Float: return TypeClass::Number;
    case OracleType::Date:
    case OracleType::Timestamp: return TypeClass::Date;
    default: return TypeClass::Unknown;
    }
}

// A literal item, alias or not. Date and interval literals reach SQLite as text, so a string is
// taken for text only where the other side is a number.
TypeClass ofLiteral(const SqlTokens &tokens, int first, int end)
{
    if (first < end && tokens.at(first).isOperator(QLatin1StringView("-")))
        ++first;
    const int rest = end - first - 1;
    const bool aliased = rest == 0 || (rest == 1 && tokens.at(first + 1).isName())
                      || (rest == 2 && tokens.at(first + 1).isWord(QLatin1StringView("AS")));
    if (first >= end || !aliased)
        return TypeClass::Unknown;
    if (tokens.at(first).kind == SqlToken::Number)
        return TypeClass::Number;
    return tokens.at(first).kind == SqlToken::String ? TypeClass::Text : TypeClass::Unknown;
}

struct Item
{
    TypeClass type;
    int offset; // in the SQLite text
};

// The classes of one branch's columns: from the table a column reads, else from a literal. A star
// spreads over several columns, so where the items are not the columns only the tables are read.
QList<Item> branchItems(sqlite3 *db, const QString &text, const SqlTokens &tokens, const QueryBlock &block, int branchEnd)
{
    const int selectAt = block.start(QueryBlock::Select);
    const int from = tokens.at(selectAt).offset;
    const int to = branchEnd < tokens.size() ? tokens.at(branchEnd).offset : int(text.size());
    const QByteArray branch = text.mid(from, to - from).toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, branch.constData(), int(branch.size()), &statement, nullptr) != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return {}; // a branch that needs its neighbours (a WITH, the whole's ORDER BY) is not compared
    }
    const auto parts = QueryBlock::splitAtCommas(tokens, block.contentStart(QueryBlock::Select), block.contentEnd(QueryBlock::Select));
    const int columns = sqlite3_column_count(statement);
    const bool itemsAreColumns = parts.size() == columns;
    QList<Item> items;
    for (int column = 0; column < columns; ++column) {
        const auto [first, end] = itemsAreColumns ? parts.at(column) : std::pair(selectAt, selectAt + 1);
        TypeClass type = itemsAreColumns ? ofLiteral(tokens, first, end) : TypeClass::Unknown;
        const char *table = sqlite3_column_table_name(statement, column);
        const char *declared = sqlite3_column_decltype(statement, column);
        // The emulator's own tables stand in for dictionary views whose types are Oracle's, not theirs.
        if (table && declared && qstrncmp(table, "emu_", 4) != 0 && qstrncmp(table, "sqlite_", 7) != 0)
            type = ofDeclared(declared);
        items.append({type, tokens.at(first).offset});
    }
    sqlite3_finalize(statement);
    return items;
}

bool conflicts(TypeClass a, TypeClass b)
{
    return a != b && a != TypeClass::Unknown && b != TypeClass::Unknown && (a == TypeClass::Number || b == TypeClass::Number);
}

} // namespace

void checkSetOperandTypes(sqlite3 *db, const RewrittenSql &query)
{
    const QString &text = query.text;
    if (!text.contains(QLatin1StringView("UNION"), Qt::CaseInsensitive) && !text.contains(QLatin1StringView("INTERSECT"), Qt::CaseInsensitive)
        && !text.contains(QLatin1StringView("EXCEPT"), Qt::CaseInsensitive))
        return;
    const SqlTokens tokens = significantTokens(tokenizeSql(text));
    for (int pos = 0; pos < tokens.size(); ++pos) {
        WorkCheckpoint::pass();
        // A chain starts at a SELECT that no set operator comes before.
        if (!tokens.at(pos).isWord(QLatin1StringView("SELECT")) || (pos > 0 && (isSetOperator(tokens, pos - 1) || isWordAt(tokens, pos - 1, "ALL"))))
            continue;
        QueryBlock block(tokens, pos);
        if (!block.inCompound() || !isSetOperator(tokens, block.end()))
            continue;
        QList<Item> known = branchItems(db, text, tokens, block, block.end());
        int next = block.end();
        while (isSetOperator(tokens, next)) {
            WorkCheckpoint::pass();
            next += isWordAt(tokens, next + 1, "ALL") ? 2 : 1;
            if (!isWordAt(tokens, next, "SELECT"))
                break;
            const QueryBlock branch(tokens, next);
            const int orderBy = branch.start(QueryBlock::OrderBy);
            const QList<Item> items = branchItems(db, text, tokens, branch, orderBy >= 0 ? orderBy : branch.end());
            for (int column = 0; column < qMin(items.size(), known.size()); ++column) {
                if (conflicts(known.at(column).type, items.at(column).type))
                    throw OracleError::fromCode(1790, QStringLiteral("expression must have same datatype as corresponding expression"),
                                                query.originalOffset(items.at(column).offset));
                if (known.at(column).type == TypeClass::Unknown)
                    known[column].type = items.at(column).type;
            }
            next = branch.end();
        }
    }
}
