// The cursor half of the parser: explicit cursors, cursor FOR loops, OPEN, FETCH, CLOSE and FORALL.
#include "platform/oracle/emulator/plsql/PlsqlParser.h"

#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/PlsqlCursor.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sqlite/RowSource.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <QRegularExpression>

namespace plsql {

TypeRef Parser::describedRow(const EmbeddedSql &query, int first)
{
    std::vector<BindValue> binds;
    for (size_t i = 0; i < query.values.size(); ++i) {
        BindValue bind;
        bind.name = QStringLiteral("V__%1").arg(i + 1);
        binds.push_back(std::move(bind));
    }
    auto type = std::make_shared<PlsqlType>();
    type->kind = PlsqlType::Record;
    try {
        PreparedStatement statement(m_session, query.text);
        const std::unique_ptr<RowSource> rows = statement.execute(binds, ExecuteMode::DescribeOnly);
        for (const ColumnInfo &column : rows ? rows->columns() : QList<ColumnInfo>()) {
            type->fields.append(column.name.toUpper());
            type->fieldTypes.append(PlsqlType::any());
        }
    } catch (const OracleError &error) {
        if (!recordMissingTable(query, error, first))
            throw;
    }
    return type;
}

bool Parser::recordMissingTable(const EmbeddedSql &sql, const OracleError &error, int first)
{
    if (!m_nameProblems || error.code() != 942)
        return false;
    // The SQL's text leaves out INTO clauses and names variables by binds: the table is found by its
    // name in the statement as written.
    int at = m_tokens.at(first).offset;
    const QString table = error.offset() >= 0 ? sql.text.mid(error.offset()).section(QRegularExpression(QStringLiteral("[^\\w$#.\"]")), 0, 0)
                                              : QString();
    for (int i = first; !table.isEmpty() && i < m_tokens.size() && !m_tokens.at(i).isOperator(QLatin1StringView(";")); ++i) {
        if (m_tokens.at(i).text.compare(table.section(u'.', 0, 0), Qt::CaseInsensitive) == 0) {
            at = m_tokens.at(i).offset;
            break;
        }
    }
    recordNameProblem(first, Ignored::SqlStatement, at, QStringLiteral("PL/SQL: ORA-00942: table or view does not exist"), 0);
    return true;
}

void Parser::checkTables(const EmbeddedSql &sql, int first)
{
    if (!m_nameProblems)
        return;
    try {
        PreparedStatement statement(m_session, sql.text);
    } catch (const OracleError &error) {
        recordMissingTable(sql, error, first); // other errors show when it runs
    }
}

void Parser::recordNameProblem(int statement, Ignored what, int offset, const QString &text, int number)
{
    const auto [statementLine, statementColumn] = positionOf(m_tokens.at(statement).offset);
    const QString ignored = what == Ignored::Item           ? QStringLiteral("PL/SQL: Item ignored")
                          : what == Ignored::SqlStatement ? QStringLiteral("PL/SQL: SQL Statement ignored")
                                                          : QStringLiteral("PL/SQL: Statement ignored");
    m_nameProblems->push_back({statementLine, statementColumn, ignored, 0});
    const auto [line, column] = positionOf(offset);
    m_nameProblems->push_back({line, column, text, number});
}

CursorDeclaration &Parser::newCursor(const QString &name)
{
    m_unit->cursors.push_back(std::make_unique<CursorDeclaration>());
    CursorDeclaration &cursor = *m_unit->cursors.back();
    cursor.name = name;
    cursor.slot = m_routine->slotCount++;
    m_routine->slotNames.append(name);
    return cursor;
}

void Parser::cursorDeclaration()
{
    expectWord("CURSOR");
    const QString name = takeName();
    CursorDeclaration &cursor = newCursor(name);
    Scope *saved = m_scope;
    pushScope(saved->level()); // the parameters are the query's own names
    cursor.parameters = parameterList();
    for (const Parameter &parameter : cursor.parameters)
        cursor.parameterSlots.push_back(m_scope->findHere(parameter.name)->slot);
    if (acceptWord("RETURN"))
        parseType();
    expectWord("IS");
    const int end = statementEnd();
    const int queryStart = m_pos;
    appendSql(cursor.query, m_pos, end);
    m_pos = end + 1;
    m_scope = saved;
    cursor.rowType = describedRow(cursor.query, queryStart);
    Symbol symbol;
    symbol.kind = Symbol::Cursor;
    symbol.slot = cursor.slot;
    symbol.type = cursor.rowType;
    symbol.cursor = &cursor;
    m_scope->add(name, symbol);
}

TypeRef Parser::cursorRowType(const CursorDeclaration &cursor)
{
    return cursor.rowType;
}

bool Parser::isCursorLoopSource() const
{
    if (op("("))
        return word("SELECT", 1) || word("WITH", 1);
    if (!atName())
        return false;
    const Symbol *symbol = m_scope->find(token().name());
    return symbol && symbol->kind == Symbol::Cursor;
}

FrameLocator Parser::locatorOf(const Symbol &symbol) const
{
    FrameLocator locator;
    locator.hops = m_scope->level() - symbol.level;
    locator.package = symbol.packageFrame;
    return locator;
}

std::vector<ExpressionPtr> Parser::cursorArguments(const CursorDeclaration &cursor)
{
    std::vector<RawArgument> raw = rawArguments();
    QStringList names;
    QList<bool> optional;
    for (const Parameter &parameter : cursor.parameters) {
        names.append(parameter.name);
        optional.append(parameter.defaultValue != nullptr);
    }
    auto arguments = bindArguments(raw, names, QList<bool>(names.size(), false), optional);
    if (!arguments)
        error(QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(cursor.name));
    return std::move(arguments->values);
}

StatementPtr Parser::cursorForLoop(const QString &record, const QString &label)
{
    Scope *saved = m_scope;
    const CursorDeclaration *cursor = nullptr;
    FrameLocator locator;
    std::vector<ExpressionPtr> arguments;
    if (acceptOp("(")) {
        int close = m_pos;
        for (int depth = 1; close < m_tokens.size(); ++close) {
            if (m_tokens.at(close).isOperator(QLatin1StringView("(")))
                ++depth;
            else if (m_tokens.at(close).isOperator(QLatin1StringView(")")) && --depth == 0)
                break;
        }
        CursorDeclaration &inline_ = newCursor(QStringLiteral("%1$CURSOR").arg(record));
        appendSql(inline_.query, m_pos, close);
        inline_.rowType = describedRow(inline_.query, m_pos);
        m_pos = close + 1;
        cursor = &inline_;
    } else {
        const Symbol &symbol = *m_scope->find(takeName());
        cursor = symbol.cursor;
        locator = locatorOf(symbol);
        arguments = cursorArguments(*cursor);
    }
    pushScope(saved->level());
    std::unique_ptr<VariableRef> row = declareVariable(record, cursor->rowType, false);
    expectWord("LOOP");
    StatementList body = statements({"END"});
    loopEnd();
    m_scope = saved;
    return std::make_unique<CursorForLoop>(CursorOpening(*cursor, std::move(locator), std::move(arguments)), std::move(row), label,
                                           std::move(body));
}

TargetPtr Parser::cursorTarget()
{
    if (atName()) {
        const QString name = token().name();
        if (const Symbol *symbol = m_scope->find(name); symbol && symbol->kind == Symbol::Cursor) {
            ++m_pos;
            ExpressionPtr slot = variableRef(*symbol, name);
            return TargetPtr(static_cast<Target *>(slot.release()));
        }
    }
    return target(true);
}

StatementPtr Parser::openCursor()
{
    if (atName()) {
        const Symbol *symbol = m_scope->find(token().name());
        if (symbol && symbol->kind == Symbol::Cursor) {
            ++m_pos;
            std::vector<ExpressionPtr> arguments = cursorArguments(*symbol->cursor);
            expectOp(";");
            return std::make_unique<OpenCursor>(CursorOpening(*symbol->cursor, locatorOf(*symbol), std::move(arguments)));
        }
    }
    TargetPtr variable = target();
    expectWord("FOR");
    EmbeddedSql query;
    ExpressionPtr dynamicText;
    std::vector<ExpressionPtr> arguments;
    if (word("SELECT") || word("WITH") || op("(")) {
        const int end = statementEnd();
        appendSql(query, m_pos, end);
        checkTables(query, m_pos);
        m_pos = end;
    } else {
        dynamicText = expression();
        if (acceptWord("USING")) {
            do {
                acceptWord("IN");
                arguments.push_back(expression());
            } while (acceptOp(","));
        }
    }
    expectOp(";");
    return std::make_unique<OpenVariableFor>(std::move(variable), std::move(query), std::move(dynamicText), std::move(arguments));
}

StatementPtr Parser::fetchStatement()
{
    expectWord("FETCH");
    TargetPtr cursor = cursorTarget();
    const bool bulk = word("BULK") && word("COLLECT", 1);
    if (bulk)
        m_pos += 2;
    expectWord("INTO");
    std::vector<TargetPtr> targets = targetList();
    ExpressionPtr limit;
    if (acceptWord("LIMIT"))
        limit = expression();
    expectOp(";");
    return std::make_unique<FetchCursor>(std::move(cursor), std::move(targets), bulk, std::move(limit));
}

StatementPtr Parser::closeStatement()
{
    expectWord("CLOSE");
    TargetPtr cursor = cursorTarget();
    expectOp(";");
    return std::make_unique<CloseCursor>(std::move(cursor));
}

StatementPtr Parser::forallStatement()
{
    expectWord("FORALL");
    const QString index = takeName();
    expectWord("IN");
    auto result = std::make_unique<Forall>();
    if (acceptWord("INDICES") || acceptWord("VALUES")) {
        result->valuesOf = m_tokens.at(m_pos - 1).isWord(QLatin1StringView("VALUES"));
        expectWord("OF");
        result->collection = additive(); // an IN parameter too: the collection is only read
        if (!result->valuesOf && acceptWord("BETWEEN")) {
            result->low = additive();
            expectWord("AND");
            result->high = additive();
        }
    } else {
        result->low = additive();
        expectOp("..");
        result->high = additive();
    }
    Scope *saved = m_scope;
    pushScope(saved->level());
    result->index = declareVariable(index, PlsqlType::scalar(PlsqlType::Integer), true);
    if (acceptWord("SAVE")) {
        expectWord("EXCEPTIONS");
        result->saveExceptions = true;
    }
    const int line = lineOf(m_pos);
    result->statement = statement();
    result->statement->line = line;
    m_scope = saved;
    return result;
}

ExpressionPtr Parser::cursorAttribute(const Symbol &symbol, const QString &name)
{
    expectOp("%");
    const QString attribute = takeName();
    ExpressionPtr slot = variableRef(symbol, name);
    return std::make_unique<CursorAttribute>(TargetPtr(static_cast<Target *>(slot.release())), attribute);
}

ExpressionPtr Parser::bulkAttribute(const QString &attribute)
{
    if (attribute == u"BULK_EXCEPTIONS")
        return variableSuffixes(std::make_unique<BulkAttribute>(true), bulkExceptionsType());
    auto counts = std::make_shared<PlsqlType>();
    counts->kind = PlsqlType::Collection;
    counts->element = PlsqlType::scalar(PlsqlType::Integer);
    return variableSuffixes(std::make_unique<BulkAttribute>(false), counts);
}

} // namespace plsql
