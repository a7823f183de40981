/*
 * Turns the tokens of a PL/SQL block, trigger, stored routine or package into a ParsedUnit by
 * recursive descent. An entry method creates m_unit, then declarations() and statements() move
 * m_pos forward and pick a method by the next word. Declared names go into m_scope and variables
 * also take a slot in m_routine, so both must be set before anything is declared, and nested
 * subprograms put them back. Embedded SQL is not parsed into nodes: its end is found by scanning
 * tokens and the ranges go to appendSql. Syntax errors are thrown as ORA-06550 with line and
 * column.
 */
#include "platform/oracle/emulator/plsql/PlsqlParser.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sqlite/RowSource.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <algorithm>

namespace plsql {

namespace {

const SqlToken &endOfInput()
{
    // Static because token() returns a reference. Looking past the last token gives this empty
    // token instead of reading outside the list.
    static const SqlToken token;
    return token;
}

TypeRef withNotNull(const TypeRef &type)
{
    // Types are shared by pointer, so the flag goes on a copy; setting it in place would make
    // every other variable of the type NOT NULL too.
    auto copy = std::make_shared<PlsqlType>(*type);
    copy->notNull = true;
    return copy;
}

// The scalar kind of a type name of STANDARD; Any for what the interpreter does not constrain.
std::optional<PlsqlType::Kind> scalarKind(const QString &name)
{
    static const QHash<QString, PlsqlType::Kind> kinds = {
        {QStringLiteral("NUMBER"), PlsqlType::Number},       {QStringLiteral("NUMERIC"), PlsqlType::Number},
        {QStringLiteral("DECIMAL"), PlsqlType::Number},      {QStringLiteral("DEC"), PlsqlType::Number},
        {QStringLiteral("FLOAT"), PlsqlType::Number},        {QStringLiteral("REAL"), PlsqlType::Number},
        {QStringLiteral("BINARY_FLOAT"), PlsqlType::Number}, {QStringLiteral("BINARY_DOUBLE"), PlsqlType::Number},
        {QStringLiteral("DOUBLE"), PlsqlType::Number},       {QStringLiteral("INTEGER"), PlsqlType::Integer},
        {QStringLiteral("INT"), PlsqlType::Integer},         {QStringLiteral("SMALLINT"), PlsqlType::Integer},
        {QStringLiteral("PLS_INTEGER"), PlsqlType::Integer}, {QStringLiteral("BINARY_INTEGER"), PlsqlType::Integer},
        {QStringLiteral("NATURAL"), PlsqlType::Integer},     {QStringLiteral("NATURALN"), PlsqlType::Integer},
        {QStringLiteral("POSITIVE"), PlsqlType::Integer},    {QStringLiteral("POSITIVEN"), PlsqlType::Integer},
        {QStringLiteral("SIGNTYPE"), PlsqlType::Integer},    {QStringLiteral("SIMPLE_INTEGER"), PlsqlType::Integer},
        {QStringLiteral("VARCHAR2"), PlsqlType::Text},       {QStringLiteral("VARCHAR"), PlsqlType::Text},
        {QStringLiteral("NVARCHAR2"), PlsqlType::Text},      {QStringLiteral("CHAR"), PlsqlType::Text},
        {QStringLiteral("NCHAR"), PlsqlType::Text},          {QStringLiteral("STRING"), PlsqlType::Text},
        {QStringLiteral("CHARACTER"), PlsqlType::Text},      {QStringLiteral("LONG"), PlsqlType::Text},
        {QStringLiteral("CLOB"), PlsqlType::Text},           {QStringLiteral("NCLOB"), PlsqlType::Text},
        {QStringLiteral("BOOLEAN"), PlsqlType::Boolean},     {QStringLiteral("DATE"), PlsqlType::Date},
        {QStringLiteral("TIMESTAMP"), PlsqlType::Date},      {QStringLiteral("SYS_REFCURSOR"), PlsqlType::RefCursor},
        {QStringLiteral("RAW"), PlsqlType::Any},             {QStringLiteral("BLOB"), PlsqlType::Any},
        {QStringLiteral("ROWID"), PlsqlType::Any},           {QStringLiteral("UROWID"), PlsqlType::Any},
        {QStringLiteral("INTERVAL"), PlsqlType::Any},        {QStringLiteral("XMLTYPE"), PlsqlType::Any},
    };
    const auto found = kinds.constFind(name);
    // No value means the name is not a scalar type at all, which differs from Any: parseType then
    // goes on to supplied, stored and built-in types.
    return found == kinds.cend() ? std::nullopt : std::optional(found.value());
}

// DBMS_SQL.DESC_REC (DESC_REC2, and DESC_REC3 with the type's name): a column as DESCRIBE_COLUMNS
// describes it.
TypeRef describedColumnType(bool withTypeName)
{
    auto type = std::make_shared<PlsqlType>();
    type->kind = PlsqlType::Record;
    type->fields = {QStringLiteral("COL_TYPE"),        QStringLiteral("COL_MAX_LEN"),     QStringLiteral("COL_NAME"),
                    QStringLiteral("COL_NAME_LEN"),    QStringLiteral("COL_SCHEMA_NAME"), QStringLiteral("COL_SCHEMA_NAME_LEN"),
                    QStringLiteral("COL_PRECISION"),   QStringLiteral("COL_SCALE"),       QStringLiteral("COL_CHARSETID"),
                    QStringLiteral("COL_CHARSETFORM"), QStringLiteral("COL_NULL_OK")};
    if (withTypeName)
        type->fields << QStringLiteral("COL_TYPE_NAME") << QStringLiteral("COL_TYPE_NAME_LEN");
    // Fills fieldTypes in step with fields, since the two lists are read by the same index, as
    // parseType does for record.field%TYPE.
    for (const QString &field : std::as_const(type->fields)) {
        const bool text = field == u"COL_NAME" || field == u"COL_SCHEMA_NAME" || field == u"COL_TYPE_NAME";
        type->fieldTypes.append(field == u"COL_NULL_OK" ? PlsqlType::scalar(PlsqlType::Boolean)
                                                         : PlsqlType::scalar(text ? PlsqlType::Text : PlsqlType::Number));
    }
    return type;
}

// The index-by tables of the supplied packages, and the list event triggers read the statement into.
TypeRef suppliedTableType(const QString &name)
{
    static const QStringList textTables = {QStringLiteral("DBMS_OUTPUT.CHARARR"), QStringLiteral("HTP.HTBUF_ARR"),
                                           QStringLiteral("DBMS_SQL.VARCHAR2_TABLE"),
                                           QStringLiteral("DBMS_SQL.VARCHAR2S"), QStringLiteral("DBMS_UTILITY.UNCL_ARRAY"),
                                           QStringLiteral("DBMS_UTILITY.LNAME_ARRAY"), QStringLiteral("ORA_NAME_LIST_T")};
    static const QStringList numberTables = {QStringLiteral("DBMS_SQL.NUMBER_TABLE"), QStringLiteral("DBMS_UTILITY.NUMBER_ARRAY")};
    // The names ending in 3 describe 13 fields, the others 11. The type is built before the name
    // is known to be a DBMS_SQL one and is dropped if it is not.
    const TypeRef describedColumn = describedColumnType(name.endsWith(u"TAB3") || name.endsWith(u"REC3"));
    // The prefix covers DESC_REC, DESC_REC2 and DESC_REC3, which are the record itself; the
    // DESC_TAB names below are tables of it.
    if (name.startsWith(u"DBMS_SQL.DESC_REC"))
        return describedColumn;
    const bool text = textTables.contains(name);
    const bool described = name.startsWith(u"DBMS_SQL.DESC_TAB");
    // Null tells parseType that the name is not a supplied type and the search goes on.
    if (!text && !described && !numberTables.contains(name))
        return nullptr;
    auto type = std::make_shared<PlsqlType>();
    type->kind = PlsqlType::Collection;
    type->collectionKind = PlsqlCollection::Associative;
    type->element = described ? describedColumn : PlsqlType::scalar(text ? PlsqlType::Text : PlsqlType::Number);
    return type;
}

} // namespace

Parser::Parser(EmulatorSession &session, const QString &source, SqlTokens tokens, int lineStart)
    : m_session(session)
    , m_source(source)
    , m_tokens(std::move(tokens))
    , m_lineStart(lineStart)
{
    for (qsizetype i = source.indexOf(u'\n', lineStart); i >= 0; i = source.indexOf(u'\n', i + 1)) {
        WorkCheckpoint::pass();
        m_lineStarts.append(int(i) + 1);
    }
}

Parser::~Parser() = default;

std::unique_ptr<ParsedUnit> Parser::parseAnonymousBlock()
{
    m_unit = std::make_unique<ParsedUnit>();
    // The block becomes the body of a nameless main routine, which gives its variables a frame to
    // take slots in.
    m_unit->routines.push_back(std::make_unique<Routine>());
    m_routine = m_unit->main = m_unit->routines.back().get();
    pushScope(0);
    if (acceptWord("CALL")) {
        // CALL p(...) is wrapped as a block with a single call, so whoever runs the unit finds the
        // same shape in both cases. The closing semicolon is optional here.
        auto body = std::make_unique<Block>();
        auto call = std::make_unique<CallStatement>(nameExpression(true));
        call->line = 1;
        body->body.push_back(std::move(call));
        acceptOp(";");
        m_routine->body = std::move(body);
    } else {
        // A label's << arrives as two < operators, hence the test of two tokens.
        if (!word("DECLARE") && !word("BEGIN") && !(op("<") && op("<", 1)))
            unexpected("begin");
        // The loop condition takes the first < of a label and the next line the second. The
        // label's name is read and dropped.
        while (acceptOp("<")) {
            acceptOp("<");
            takeName();
            expectOp(">");
            expectOp(">");
        }
        m_routine->body = block();
        acceptOp(";");
    }
    // Tokens may follow the block if the first of them is a slash; what comes after the slash is
    // not looked at.
    if (m_pos < m_tokens.size() && !op("/"))
        unexpected("end-of-file");
    return std::move(m_unit);
}

std::unique_ptr<ParsedUnit> Parser::parseTriggerBody(const QString &owner, const QString &name, const TriggerContext &context)
{
    // The context is borrowed by pointer, so it must outlive the parse.
    m_trigger = &context;
    std::unique_ptr<ParsedUnit> unit = parseAnonymousBlock();
    m_trigger = nullptr;
    unit->main->owner = owner;
    unit->main->unit = unit->main->name = name;
    unit->main->isTrigger = true;
    return unit;
}

std::unique_ptr<ParsedUnit> Parser::parseRoutineUnit(const QString &owner)
{
    m_unit = std::make_unique<ParsedUnit>();
    // The routine's own name, for recursive calls: a stored routine has no enclosing frame.
    pushScope(-1);
    // Kept because the routine's own symbol is added here, after the heading has given its name,
    // while m_scope is already the inner scope.
    Scope *outside = m_scope;
    m_unitOwner = owner;
    // Token 0 is PROCEDURE or FUNCTION, so token 1 is the name. It is needed before the heading is
    // parsed, because parameter types are checked against the unit's own name by
    // stripOwnQualifier.
    m_unitName = token(1).name();
    pushScope(0);
    const bool isFunction = word("FUNCTION");
    if (!isFunction && !word("PROCEDURE"))
        unexpected("PROCEDURE");
    Routine *routine = subprogramHeading();
    routine->owner = owner;
    routine->unit = routine->name;
    Symbol self;
    self.kind = Symbol::Subprogram;
    self.overloads.push_back(routine);
    // Has to be in place before the body is parsed, or a recursive call would not find the
    // routine. As it lies in the outer scope, a parameter or local variable of the same name hides
    // it.
    outside->add(routine->name, self);
    m_routine = routine;
    routine->body = subprogramBody();
    if (m_pos < m_tokens.size())
        unexpected("end-of-file");
    m_unit->main = routine;
    return std::move(m_unit);
}

std::unique_ptr<ParsedUnit> Parser::parsePackageSpec(const QString &owner)
{
    m_unit = std::make_unique<ParsedUnit>();
    expectWord("PACKAGE");
    m_unit->routines.push_back(std::make_unique<Routine>());
    m_routine = m_unit->main = m_unit->routines.back().get();
    m_routine->owner = m_unitOwner = owner;
    m_routine->unit = m_routine->name = m_unitName = takeName();
    while (!word("IS") && !word("AS") && m_pos < m_tokens.size())
        ++m_pos; // AUTHID ...
    ++m_pos;
    pushScope(0);
    // Published so that parsePackageBody can open its scope inside this one and see the
    // specification's names.
    m_unit->scope = m_scope;
    // The declarations are kept as a Block that becomes the body of the package's routine;
    // parsePackageBody casts it back and appends to it.
    auto state = std::make_unique<Block>();
    declarations(state->declarations);
    expectWord("END");
    if (atName())
        ++m_pos;
    expectOp(";");
    m_routine->body = std::move(state);
    return std::move(m_unit);
}

std::unique_ptr<ParsedUnit> Parser::parsePackageBody(ParsedUnit &spec)
{
    // Continues the specification instead of starting anew: the body's variables take further
    // slots of spec.main and its declarations follow those already there. The specification must
    // therefore have been parsed first, and must outlive this unit, whose main routine and scope
    // parents point into it.
    m_unit = std::make_unique<ParsedUnit>();
    expectWord("PACKAGE");
    expectWord("BODY");
    m_routine = spec.main;
    m_unitOwner = spec.main->owner;
    m_unitName = takeName();
    if (!acceptWord("IS"))
        expectWord("AS");
    m_scope = spec.scope;
    // Has the same level as its parent, the specification's scope. subprogram() relies on that
    // equality to find the declarations that the body completes.
    pushScope(0);
    auto &state = static_cast<Block &>(*m_routine->body);
    declarations(state.declarations);
    // The optional initialization part of the package, with handlers of its own.
    if (acceptWord("BEGIN")) {
        state.body = statements({"EXCEPTION", "END"});
        exceptionHandlers(state);
    }
    expectWord("END");
    if (atName())
        ++m_pos;
    expectOp(";");
    m_unit->main = m_routine;
    return std::move(m_unit);
}

// --- tokens ---

const SqlToken &Parser::token(int ahead) const
{
    const int index = m_pos + ahead;
    return index < m_tokens.size() ? m_tokens.at(index) : endOfInput();
}

bool Parser::word(const char *text, int ahead) const
{
    return token(ahead).isWord(QLatin1StringView(text));
}

bool Parser::op(const char *text, int ahead) const
{
    return token(ahead).isOperator(QLatin1StringView(text));
}

bool Parser::atName(int ahead) const
{
    const int index = m_pos + ahead;
    // Keywords are words as well, so callers that could meet one, such as the END or WHEN of a
    // statement, test for it before asking for a name.
    return index < m_tokens.size() && (m_tokens.at(index).kind == SqlToken::Word || m_tokens.at(index).kind == SqlToken::QuotedName);
}

bool Parser::acceptWord(const char *text)
{
    if (!word(text))
        return false;
    ++m_pos;
    return true;
}

bool Parser::acceptOp(const char *text)
{
    if (!op(text))
        return false;
    ++m_pos;
    return true;
}

void Parser::expectWord(const char *text)
{
    if (!acceptWord(text))
        unexpected(text);
}

void Parser::expectOp(const char *text)
{
    if (!acceptOp(text))
        unexpected(text);
}

QString Parser::takeName()
{
    if (!atName())
        unexpected("an identifier");
    // Does not refuse reserved words; the syntax around the call has to rule them out.
    return m_tokens.at(m_pos++).name();
}

int Parser::lineOf(int tokenIndex) const
{
    // An index past the last token counts as the end of the source, so errors about missing text
    // have a position too.
    const int offset = tokenIndex < m_tokens.size() ? m_tokens.at(tokenIndex).offset : int(m_source.size());
    return int(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset) - m_lineStarts.begin()) + 1;
}

void Parser::error(const QString &text) const
{
    errorAt(m_pos, text);
}

std::pair<int, int> Parser::positionOf(int offset) const
{
    const int line = int(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset) - m_lineStarts.begin()) + 1;
    const int lineBegin = line == 1 ? m_lineStart : m_lineStarts.at(line - 2);
    return {line, offset - lineBegin + 1};
}

void Parser::errorAt(int tokenIndex, const QString &text) const
{
    const int offset = tokenIndex < m_tokens.size() ? m_tokens.at(tokenIndex).offset : int(m_source.size());
    const auto [line, column] = positionOf(offset);
    const QString where = QStringLiteral("ORA-06550: line %1, column %2:\n").arg(line).arg(column);
    // The position stands twice in the message, before the error itself and before the closing
    // "Statement ignored"; the offset is passed on beside the text.
    throw OracleError(6550, where + text + u'\n' + where + QStringLiteral("PL/SQL: Statement ignored"), offset);
}

void Parser::unsupported() const
{
    error(QStringLiteral("PLS-00999: implementation restriction (may be temporary) \"%1\" is not supported by this database")
              .arg(token().text.isEmpty() ? QStringLiteral("end-of-file") : token().text));
}

void Parser::unexpected(const char *expected) const
{
    error(QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting one of the following: %2")
              .arg(m_pos < m_tokens.size() ? token().text : QStringLiteral("end-of-file"), QLatin1StringView(expected)));
}

// Recursive methods hold the returned guard in a local variable until they are done. The callback
// reports the error at the token reached when the limit is hit.
NestingLevel Parser::nestingLevel()
{
    WorkCheckpoint::pass();
    // Deeper than any program written by hand; the interpreter's recursions stay well within the stack.
    constexpr int MaxNesting = 255;
    return NestingLevel(m_nesting, MaxNesting, [this] { error(QStringLiteral("PLS-00102: parser stack overflow because nesting is too deep")); });
}

void Parser::pushScope(int level)
{
    // The unit owns the scope and m_scope is a plain pointer, so leaving a scope means setting
    // m_scope back to the saved one. Left scopes live on with the unit.
    m_unit->scopes.push_back(std::make_unique<Scope>(m_scope, level));
    m_scope = m_unit->scopes.back().get();
}

int Parser::statementEnd() const
{
    // Finds the first semicolon outside parentheses without moving m_pos; callers use the index as
    // the exclusive end of the statement and go on at the token after it.
    int depth = 0;
    for (int i = m_pos; i < m_tokens.size(); ++i) {
        WorkCheckpoint::pass();
        if (m_tokens.at(i).isOperator(QLatin1StringView("(")))
            ++depth;
        else if (m_tokens.at(i).isOperator(QLatin1StringView(")")))
            --depth;
        else if (depth == 0 && m_tokens.at(i).isOperator(QLatin1StringView(";")))
            return i;
    }
    errorAt(int(m_tokens.size()), QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following: ;"));
}

// --- declarations ---

void Parser::declarations(StatementList &out)
{
    // Stops at BEGIN or END without taking it, so that the caller can insist on the one it needs.
    // Of the items, variables alone are given `out`, as their initial values are evaluated when
    // the block runs.
    while (m_pos < m_tokens.size() && !word("BEGIN") && !word("END")) {
        if (word("PROCEDURE") || word("FUNCTION"))
            subprogram();
        else if (word("TYPE"))
            typeDeclaration();
        else if (word("SUBTYPE"))
            subtypeDeclaration();
        else if (word("PRAGMA"))
            pragma();
        else if (word("CURSOR"))
            cursorDeclaration();
        else
            variableDeclaration(out);
    }
}

std::unique_ptr<VariableRef> Parser::declareVariable(const QString &name, TypeRef type, bool constant)
{
    Symbol symbol;
    symbol.kind = Symbol::Variable;
    // The slot number is the count so far, and slotNames grows in the same call, so the name of
    // slot n is entry n of that list.
    symbol.slot = m_routine->slotCount++;
    symbol.type = type;
    symbol.constant = constant;
    m_routine->slotNames.append(name);
    m_scope->add(name, symbol);
    return std::make_unique<VariableRef>(0, symbol.slot, std::move(type), name, constant);
}

void Parser::variableDeclaration(StatementList &out)
{
    const int line = lineOf(m_pos);
    // Records where this item starts and that it is a declaration; undeclaredType needs both to
    // note an unknown type against the item instead of throwing.
    const StatementMark mark(m_statementStart, m_statementKind, m_pos, Ignored::Item);
    const QString name = takeName();
    if (acceptWord("EXCEPTION")) {
        expectOp(";");
        // The address of this int identifies the exception, so two exceptions of the same name in
        // different scopes stay distinct. Each is allocated on its own, as the addresses must not
        // change when the vector grows.
        m_unit->exceptionIdentities.push_back(std::make_unique<int>(0));
        Symbol symbol;
        symbol.kind = Symbol::Exception;
        symbol.exception = {m_unit->exceptionIdentities.back().get(), 0, name};
        m_scope->add(name, symbol);
        return;
    }
    const bool constant = acceptWord("CONSTANT");
    TypeRef type = notNullClause(parseType());
    ExpressionPtr initial;
    // Parsed before the variable is declared below, so in x NUMBER := x the second x is one from
    // an outer scope.
    if (acceptOp(":=") || acceptWord("DEFAULT"))
        initial = expression();
    else if (constant)
        error(QStringLiteral("PLS-00322: declaration of a constant '%1' must contain an initialization assignment").arg(name));
    expectOp(";");
    // A declaration without an initial value is not counted among the lines that hold a statement.
    if (initial)
        m_unit->statementLines.insert(line);
    auto declaration = std::make_unique<Declaration>(declareVariable(name, type, constant), std::move(initial));
    declaration->line = line;
    out.push_back(std::move(declaration));
}

void Parser::typeDeclaration()
{
    expectWord("TYPE");
    const QString name = takeName();
    if (!acceptWord("IS"))
        expectWord("AS");
    auto type = std::make_shared<PlsqlType>();
    // OBJECT only in the package a stored object type runs as (ObjectTypeSource), of its own name.
    const bool object = name == m_unitName && word("OBJECT");
    if (acceptWord("RECORD") || (object && acceptWord("OBJECT"))) {
        type->kind = PlsqlType::Record;
        // The qualified name, such as APP.T for type T of owner APP, marks the record as an
        // object; objectValue compares it to tell object types apart.
        if (object)
            type->objectType = m_unitOwner + u'.' + name;
        expectOp("(");
        do {
            type->fields.append(takeName());
            const TypeRef fieldType = notNullClause(parseType());
            if (acceptOp(":=") || acceptWord("DEFAULT"))
                expression(); // field defaults are not kept
            type->fieldTypes.append(fieldType);
        } while (acceptOp(","));
        expectOp(")");
        // The comparison method is written after the attribute list; MAP and ORDER exclude each
        // other.
        if (object && acceptWord("MAP"))
            type->mapMethod = takeName();
        else if (object && acceptWord("ORDER"))
            type->orderMethod = takeName();
    } else if (acceptWord("TABLE")) {
        expectWord("OF");
        type->kind = PlsqlType::Collection;
        type->element = notNullClause(parseType());
        type->collectionKind = PlsqlCollection::NestedTable;
        // Without INDEX BY the type stays a nested table. INDEX BY VARCHAR2(30) makes it
        // associative with textKeys true, INDEX BY PLS_INTEGER associative with textKeys false.
        if (acceptWord("INDEX")) {
            expectWord("BY");
            const TypeRef key = parseType();
            type->collectionKind = PlsqlCollection::Associative;
            type->textKeys = key->kind == PlsqlType::Text;
        }
    } else if (acceptWord("VARRAY") || (acceptWord("VARYING") && (expectWord("ARRAY"), true))) {
        // Reached for VARRAY and for VARYING ARRAY. In the condition, expectWord returns nothing,
        // so the comma supplies the true it needs.
        type->kind = PlsqlType::Collection;
        type->collectionKind = PlsqlCollection::Varray;
        expectOp("(");
        type->limit = token().text.toLongLong();
        ++m_pos;
        expectOp(")");
        expectWord("OF");
        type->element = notNullClause(parseType());
    } else if (acceptWord("REF")) {
        expectWord("CURSOR");
        type->kind = PlsqlType::RefCursor;
        // Parsed to get past it; the row type is not kept, so a strongly typed cursor is held like
        // any other.
        if (acceptWord("RETURN"))
            parseType();
    } else {
        throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature"), token().offset);
    }
    expectOp(";");
    // The name is entered after the whole definition has been read, so a type cannot refer to
    // itself.
    declareType(name, type);
}

void Parser::declareType(const QString &name, TypeRef type)
{
    Symbol symbol;
    symbol.kind = Symbol::Type;
    symbol.type = std::move(type);
    m_scope->add(name, symbol);
}

TypeRef Parser::notNullClause(TypeRef type)
{
    if (!acceptWord("NOT"))
        return type;
    // NOT must be followed by NULL here. The result is a copy, so the type passed in keeps
    // accepting NULL elsewhere.
    expectWord("NULL");
    return withNotNull(type);
}

void Parser::loopEnd()
{
    expectWord("END");
    expectWord("LOOP");
    // A label after END LOOP is skipped without being compared with the loop's own.
    if (atName())
        ++m_pos;
    expectOp(";");
}

void Parser::subtypeDeclaration()
{
    expectWord("SUBTYPE");
    const QString name = takeName();
    expectWord("IS");
    TypeRef type = notNullClause(parseType());
    // The bounds are read and dropped, so a subtype with RANGE behaves as its base type.
    if (acceptWord("RANGE")) {
        additive();
        expectOp("..");
        additive();
    }
    expectOp(";");
    declareType(name, type);
}

void Parser::pragma()
{
    expectWord("PRAGMA");
    if (acceptWord("EXCEPTION_INIT")) {
        expectOp("(");
        const int at = m_pos;
        const QString name = takeName();
        expectOp(",");
        const int codeAt = m_pos;
        const bool negative = acceptOp("-");
        bool whole = false;
        // `whole` becomes true if the text converts as an integer, so 1.5 or a name in this place
        // is refused below.
        const qint64 written = token().kind == SqlToken::Number ? token().text.toLongLong(&whole) : 0;
        const qint64 number = negative ? -written : written;
        ++m_pos;
        expectOp(")");
        expectOp(";");
        Symbol *symbol = m_scope->findHere(name);
        if (!symbol || symbol->kind != Symbol::Exception)
            errorAt(at, QStringLiteral("PLS-00109: unknown exception name '%1' in PRAGMA EXCEPTION_INIT").arg(name));
        // 100 (NO_DATA_FOUND as SQLCODE gives it) or a negative number above -1,000,000 but -1403.
        if (!whole || !(number == 100 || (number < 0 && number > -1000000 && number != -1403)))
            errorAt(codeAt, QStringLiteral("PLS-00701: illegal ORACLE error number %1 for PRAGMA EXCEPTION_INIT")
                                .arg(m_tokens.at(codeAt).text + (negative && codeAt + 1 < m_tokens.size() ? m_tokens.at(codeAt + 1).text : QString())));
        // Codes are held as positive numbers: -20001 is stored as 20001, and 100 as 1403, the
        // error number of NO_DATA_FOUND.
        symbol->exception.code = number == 100 ? 1403 : int(-number);
        return;
    }
    if (acceptWord("AUTONOMOUS_TRANSACTION")) {
        expectOp(";");
        // Applies to the routine being parsed at this point, which for an anonymous block is its
        // main routine.
        m_routine->autonomous = true;
        return;
    }
    // SERIALLY_REUSABLE, RESTRICT_REFERENCES, INLINE, ...: no effect here.
    m_pos = statementEnd() + 1;
}

std::vector<Parameter> Parser::parameterList()
{
    std::vector<Parameter> parameters;
    // No parenthesis means no parameters, and m_pos stays where it is.
    if (!acceptOp("("))
        return parameters;
    do {
        Parameter parameter;
        parameter.name = takeName();
        if (acceptWord("IN"))
            parameter.in = true;
        if (acceptWord("OUT")) {
            parameter.out = true;
            // OUT has just been taken, so the token two back is IN where IN OUT was written, and
            // otherwise the parameter's name. OUT NOCOPY counts as in and out as well.
            parameter.in = word("NOCOPY") || m_tokens.at(m_pos - 2).isWord(QLatin1StringView("IN"));
        }
        acceptWord("NOCOPY");
        parameter.type = parseType();
        if (acceptOp(":=") || acceptWord("DEFAULT"))
            parameter.defaultValue = expression();
        // Parameters take slots in the order of the list, ahead of the routine's local variables.
        // One without OUT is constant, which is how target() and nameStatement() refuse to assign
        // to it.
        declareVariable(parameter.name, parameter.type, !parameter.out);
        parameters.push_back(std::move(parameter));
    } while (acceptOp(","));
    expectOp(")");
    return parameters;
}

Routine *Parser::subprogramHeading()
{
    const bool isFunction = word("FUNCTION");
    ++m_pos;
    m_unit->routines.push_back(std::make_unique<Routine>());
    Routine *routine = m_unit->routines.back().get();
    // Owner and unit come from the enclosing routine; a stored routine has none and
    // parseRoutineUnit fills them in afterwards.
    routine->owner = m_routine ? m_routine->owner : QString();
    routine->unit = m_routine ? m_routine->unit : QString();
    routine->name = takeName();
    routine->isFunction = isFunction;
    Routine *outer = m_routine;
    // The parameters must take their slots in the new routine. Their names go into m_scope, so the
    // caller has to open a scope for them first; m_routine is put back before returning, and the
    // caller sets it again for the body.
    m_routine = routine;
    routine->parameters = parameterList();
    if (isFunction) {
        expectWord("RETURN");
        routine->returnType = parseType();
    }
    // Runs up to IS or AS, or to the semicolon of a forward declaration, which is not a name.
    while (atName() && !word("IS") && !word("AS")) {
        // The slot test keeps a repeated PIPELINED from taking a second slot.
        if (word("PIPELINED") && routine->pipeSlot < 0) {
            if (!routine->returnType || routine->returnType->kind != PlsqlType::Collection
                || routine->returnType->collectionKind == PlsqlCollection::Associative)
                error(QStringLiteral("PLS-00630: pipelined functions must have a supported collection return type"));
            // The rows piped so far live in a slot of the call's frame that no name reaches.
            routine->pipeSlot = routine->slotCount++;
            // An empty name keeps slotNames in step with the slot numbers.
            routine->slotNames.append(QString());
        }
        ++m_pos; // DETERMINISTIC, RESULT_CACHE, PARALLEL_ENABLE, AUTHID ...
    }
    m_routine = outer;
    return routine;
}

void Parser::subprogram()
{
    const NestingLevel level = nestingLevel();
    Scope *saved = m_scope;
    // One level deeper than the surroundings, because a subprogram has a frame of its own, while a
    // nested block stays on the level of its routine.
    pushScope(saved->level() + 1);
    Scope *parameters = m_scope;
    Routine *outer = m_routine;
    Routine *routine = subprogramHeading();
    // A body completes its forward declaration (in a package: in its specification): calls parsed
    // since then point at it.
    Symbol *symbol = saved->findHere(routine->name);
    // In a package body the parent scope is the specification's, on the same level, so subprograms
    // declared there are found as well.
    if (!symbol && saved->parent() && saved->parent()->level() == saved->level())
        symbol = saved->parent()->findHere(routine->name);
    // Nothing by that name yet, or something of another kind: start a new overload list.
    if (!symbol || symbol->kind != Symbol::Subprogram) {
        Symbol added;
        added.kind = Symbol::Subprogram;
        symbol = &saved->add(routine->name, added);
    }
    Routine *declared = nullptr;
    const auto sameParameters = [](const Routine &a, const Routine &b) {
        // Overloads are matched by the number of parameters and their names in order. Types are
        // not compared.
        if (a.parameters.size() != b.parameters.size())
            return false;
        for (size_t i = 0; i < a.parameters.size(); ++i) {
            if (a.parameters.at(i).name != b.parameters.at(i).name)
                return false;
        }
        return true;
    };
    for (Routine *overload : symbol->overloads) {
        // A routine that has a body already is complete and cannot be the forward declaration of
        // this one.
        if (!overload->body && sameParameters(*overload, *routine))
            declared = overload;
    }
    if (acceptOp(";")) {
        // Declaring the same heading again adds nothing, so the overload list holds it once.
        if (!declared)
            symbol->overloads.push_back(routine);
        m_scope = saved;
        return;
    }
    if (declared) {
        // Calls parsed earlier point at the declared Routine, so the body has to go there. The
        // slots were handed out while the new heading was parsed, so its parameters, slot count,
        // slot names and pipe slot must move along, or the body's slot numbers would not fit the
        // frame.
        declared->parameters = std::move(routine->parameters);
        declared->slotCount = routine->slotCount;
        declared->slotNames = routine->slotNames;
        declared->pipeSlot = routine->pipeSlot;
        routine = declared;
    } else {
        symbol->overloads.push_back(routine);
    }
    // Set after the routine has joined the overload list, so the body can call itself. The new
    // locals then continue its slots after the parameters.
    m_routine = routine;
    m_scope = parameters;
    routine->body = subprogramBody();
    m_routine = outer;
    m_scope = saved;
}

std::unique_ptr<Block> Parser::subprogramBody()
{
    if (!acceptWord("IS"))
        expectWord("AS");
    // The implementation lies outside PL/SQL, so there is no body to parse.
    if (word("LANGUAGE") || word("EXTERNAL")) // Java and external procedures
        throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature"), token().offset);
    auto body = std::make_unique<Block>();
    body->line = lineOf(m_pos);
    // No new scope is opened: local declarations share the scope of the parameters.
    declarations(body->declarations);
    expectWord("BEGIN");
    blockBody(*body);
    expectOp(";");
    return body;
}

int Parser::ownQualifier(const QStringList &parts) const
{
    // An anonymous block has no unit name, and a single part has nothing in front of it to strip.
    if (m_unitName.isEmpty() || parts.size() < 2)
        return 0;
    if (parts.size() > 2 && parts.at(0) == m_unitOwner && parts.at(1) == m_unitName)
        return 2;
    // Gives the number of leading parts that name this unit. For unit PKG of owner APP: APP.PKG.X
    // gives 2, PKG.X gives 1, and APP.PKG alone gives 1, which leaves PKG itself.
    return parts.at(0) == m_unitName || (parts.at(0) == m_unitOwner && parts.at(1) == m_unitName) ? 1 : 0;
}

bool Parser::stripOwnQualifier(QStringList &parts, int start) const
{
    const int own = ownQualifier(parts);
    if (own == 0)
        return false;
    parts = parts.mid(own);
    // A name qualified by its own unit has to be in scope already. Returning true afterwards lets
    // callers leave out the resolver and table lookups.
    if (!m_scope->find(parts.first()))
        errorAt(start, QStringLiteral("PLS-00302: component '%1' must be declared").arg(parts.first()));
    return true;
}

TypeRef Parser::parseType()
{
    // Looks a name up in a fixed order: the scopes, the scalar names, the supplied packages, then
    // the resolver. What is left and known to exist elsewhere is held as any value.
    const int start = m_pos;
    QStringList parts{takeName()};
    while (op(".") && atName(1)) {
        ++m_pos;
        parts.append(takeName());
    }
    const bool own = stripOwnQualifier(parts, start);
    if (acceptOp("%")) {
        const QString attribute = takeName();
        if (attribute == u"ROWTYPE")
            return rowType(parts, start);
        if (parts.size() == 1) {
            const Symbol *symbol = m_scope->find(parts.first());
            // The variable's type is shared as it stands, a NOT NULL flag included.
            if (symbol && symbol->kind == Symbol::Variable)
                return symbol->type;
            if (symbol && symbol->kind == Symbol::Cursor)
                return rowType(parts, start);
            errorAt(start, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(parts.first()));
        }
        if (const Symbol *record = m_scope->find(parts.first()); record && record->kind == Symbol::Variable && record->type
                                                                 && record->type->kind == PlsqlType::Record) {
            // The field's type is found at the field's index; a name the record does not have
            // gives the unconstrained type.
            const int index = int(record->type->fields.indexOf(parts.at(1)));
            return index < 0 ? PlsqlType::any() : record->type->fieldTypes.at(index);
        }
        if (m_resolver && !own) {
            if (const auto found = m_resolver->resolve(parts); found && found->symbol.kind == Symbol::Variable) {
                // Notes the unit that this one took a declaration from, as is done wherever the
                // resolver's answer is used.
                m_unit->uses.push_back(found->unit);
                return found->symbol.type;
            }
        }
        // [schema.]table.column%TYPE: any value a column holds, of a table or view that is there.
        const QString schema = m_unitOwner.isEmpty() ? m_session.schema() : m_unitOwner;
        // The table is the part before the column: T in T.C, and T of schema S in S.T.C. Just the
        // table is looked up, not the column.
        if (parts.size() <= 3 && !own && !m_session.database().resolveTable(schema, parts.size() == 3 ? parts.first() : QString(), parts.at(parts.size() - 2)))
            undeclaredType(parts.join(u'.'), start);
        return PlsqlType::any();
    }
    const QString name = parts.join(u'.');
    if (parts.size() == 1) {
        // Scopes come before the scalar names, so a declared type hides a standard one of the same
        // name.
        if (const Symbol *symbol = m_scope->find(name); symbol && symbol->kind == Symbol::Type)
            return symbol->type;
        if (const auto kind = scalarKind(name)) {
            int length = 0;
            bool integral = *kind == PlsqlType::Integer;
            if (name == u"LONG" && acceptWord("RAW"))
                return PlsqlType::any();
            if (name == u"DOUBLE")
                acceptWord("PRECISION");
            if (acceptOp("(")) {
                length = int(token().text.toLongLong());
                // Decides whether a NUMBER can be held as an integer: NUMBER(10) and NUMBER(10,0)
                // can, NUMBER(10,2) cannot because of its scale, and NUMBER(*) cannot because a
                // star is no number token.
                integral = *kind == PlsqlType::Number && token().kind == SqlToken::Number;
                // Skips the rest of the parentheses, such as CHAR in VARCHAR2(30 CHAR), whose
                // length 30 has been read above.
                while (m_pos < m_tokens.size() && !op(")")) {
                    if (op(",") && token(1).kind == SqlToken::Number)
                        integral = integral && token(1).text.toLongLong() == 0;
                    ++m_pos;
                }
                expectOp(")");
            }
            if (name == u"TIMESTAMP" || name == u"INTERVAL") {
                // WITH [LOCAL] TIME ZONE, DAY TO SECOND, YEAR TO MONTH and their precisions
                while (atName() && (word("WITH") || word("LOCAL") || word("TIME") || word("ZONE") || word("DAY") || word("TO")
                                    || word("SECOND") || word("YEAR") || word("MONTH"))) {
                    ++m_pos;
                    if (acceptOp("(")) {
                        // Steps over a precision such as the 3 in SECOND(3).
                        ++m_pos;
                        expectOp(")");
                    }
                }
            }
            if (*kind == PlsqlType::Number && integral)
                return PlsqlType::scalar(PlsqlType::Integer);
            // A name with a limited range gets a type that carries the bounds, which the plain
            // integer type returned below does not.
            if (const auto bounds = PlsqlType::integerBounds(name)) {
                auto bounded = std::make_shared<PlsqlType>();
                bounded->kind = PlsqlType::Integer;
                bounded->bounds = bounds;
                return bounded;
            }
            // A length has a meaning for text alone; for other kinds the number in parentheses is
            // dropped.
            return PlsqlType::scalar(*kind, *kind == PlsqlType::Text ? length : 0);
        }
    }
    // SYS.DBMS_SQL.NUMBER_TABLE is looked up without its SYS.
    if (const TypeRef supplied = suppliedTableType(parts.size() == 3 && parts.first() == u"SYS" ? parts.mid(1).join(u'.') : name))
        return supplied;
    if (m_resolver && !own) {
        if (const auto found = m_resolver->resolve(parts); found && found->symbol.kind == Symbol::Type) {
            m_unit->uses.push_back(found->unit);
            return found->symbol.type;
        }
    }
    // Only names of one part are refused; a qualified name that nothing above has resolved passes
    // as any value.
    if (parts.size() == 1 && !own && !isStoredOrBuiltinType(name))
        undeclaredType(name, start);
    return PlsqlType::any();
}

void Parser::undeclaredType(const QString &name, int start)
{
    const QString notDeclared = QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name);
    // Throws unless name problems are being collected and the name stands in a declaration. In
    // that case the problem is recorded and the method returns, so callers must go on with a type
    // of their own choice.
    if (!m_nameProblems || m_statementKind != Ignored::Item)
        errorAt(start, notDeclared);
    recordNameProblem(m_statementStart, Ignored::Item, m_tokens.at(start).offset, notDeclared, 201);
}

bool Parser::isStoredOrBuiltinType(const QString &name) const
{
    // The server's types that PL/SQL holds as any value here.
    static const QSet<QString> builtins = {QStringLiteral("BFILE"),       QStringLiteral("ANYDATA"),     QStringLiteral("ANYTYPE"),
                                           QStringLiteral("ANYDATASET"),  QStringLiteral("URITYPE"),     QStringLiteral("DBURITYPE"),
                                           QStringLiteral("HTTPURITYPE"), QStringLiteral("XDBURITYPE"),  QStringLiteral("MLSLABEL"),
                                           QStringLiteral("NATIONAL"),    QStringLiteral("JSON"),        QStringLiteral("JSON_OBJECT_T"),
                                           QStringLiteral("JSON_ARRAY_T"), QStringLiteral("JSON_ELEMENT_T"), QStringLiteral("JSON_KEY_LIST"),
                                           QStringLiteral("SDO_GEOMETRY"), QStringLiteral("VECTOR")};
    if (builtins.contains(name))
        return true;
    // A stored unit looks in its owner's schema, an anonymous block in the session's.
    const QString schema = m_unitOwner.isEmpty() ? m_session.schema() : m_unitOwner;
    return m_session.database().resolveObject(schema, QString(), name, {QStringLiteral("TYPE")}).has_value();
}

TypeRef Parser::rowType(const QStringList &parts, int start)
{
    // A cursor in scope wins over a table of the same name.
    if (parts.size() == 1) {
        if (const Symbol *symbol = m_scope->find(parts.first()); symbol && symbol->kind == Symbol::Cursor)
            return cursorRowType(*symbol->cursor);
    }
    const QString owner = parts.size() > 1 ? parts.first() : m_session.schema();
    const QString table = parts.last();
    std::vector<BindValue> binds = inBinds({{QStringLiteral("o"), owner}, {QStringLiteral("t"), table}});
    PreparedStatement statement(m_session, QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = :o AND TABLE_NAME = :t "
                                                          "ORDER BY COLUMN_ID"));
    const std::unique_ptr<RowSource> rows = statement.execute(binds, ExecuteMode::Normal);
    QList<DriverRow> fetched;
    // A batch of fewer than 500 rows is the last one; `rows` may be null, which leaves the list
    // empty.
    while (rows && rows->fetch(500, fetched) == 500) {
    }
    // A table without columns in the dictionary view is one that was not found, so no separate
    // check for its existence is needed.
    if (fetched.isEmpty())
        errorAt(start, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(parts.join(u'.')));
    auto type = std::make_shared<PlsqlType>();
    type->kind = PlsqlType::Record;
    for (const DriverRow &row : fetched) {
        type->fields.append(row.value(0).toString());
        // Columns get the unconstrained type; the record takes its field names, not its types,
        // from the table.
        type->fieldTypes.append(PlsqlType::any());
    }
    return type;
}

// --- blocks and statements ---

std::unique_ptr<Block> Parser::block()
{
    auto result = std::make_unique<Block>();
    result->line = lineOf(m_pos);
    Scope *saved = m_scope;
    // Same level as before: a nested block hides names but keeps its variables in the frame of its
    // routine.
    pushScope(saved->level());
    if (acceptWord("DECLARE"))
        declarations(result->declarations);
    expectWord("BEGIN");
    // The semicolon after END is left to the caller, since parseAnonymousBlock accepts its absence
    // and statement() does not.
    blockBody(*result);
    m_scope = saved;
    return result;
}

void Parser::blockBody(Block &block)
{
    block.body = statements({"EXCEPTION", "END"});
    exceptionHandlers(block);
    expectWord("END");
    // After END there may be one name, followed by a semicolon or the end of the text. The name is
    // not compared with that of the routine.
    if (atName() && !op(";", 1) && m_pos + 1 < m_tokens.size())
        unexpected(";");
    if (atName())
        ++m_pos;
}

void Parser::exceptionHandlers(Block &block)
{
    if (acceptWord("EXCEPTION")) {
        while (acceptWord("WHEN")) {
            // Handlers keep their written order. OTHERS leaves the exception list empty, which no
            // other handler can have, so an empty list is its mark.
            Block::Handler handler;
            if (!acceptWord("OTHERS")) {
                do {
                    handler.exceptions.push_back(exceptionName());
                } while (acceptWord("OR"));
            }
            expectWord("THEN");
            handler.body = statements({"WHEN", "END"});
            block.handlers.push_back(std::move(handler));
        }
    }
}

StatementList Parser::statements(std::initializer_list<const char *> terminators)
{
    StatementList list;
    bool empty = true;
    while (m_pos < m_tokens.size()) {
        // The terminator is checked but not taken, so the caller can tell from it which clause
        // follows.
        for (const char *terminator : terminators) {
            if (!word(terminator))
                continue;
            // A body needs one statement at least (NULL; where nothing is to be done).
            if (empty)
                unexpected("( begin case declare exit for goto if loop mod null pragma raise return select update while with "
                           "<an identifier> <a double-quoted delimited-identifier> <a bind variable> << continue close current "
                           "delete fetch lock insert open rollback savepoint set sql execute commit forall merge pipe purge");
            return list;
        }
        // Stray semicolons are skipped and do not count as a statement, so a body of nothing else
        // is still refused.
        if (acceptOp(";"))
            continue;
        // Cleared before parsing because NULL; gives no node: a body holding just that is valid
        // although its list stays empty.
        empty = false;
        if (StatementPtr next = statement())
            list.push_back(std::move(next));
    }
    // Reached when the tokens run out; the caller's next expected word then raises the error.
    return list;
}

StatementPtr Parser::statement()
{
    const NestingLevel level = nestingLevel();
    // Taken before the labels, so a labelled statement is reported on the line of its first label.
    const int line = lineOf(m_pos);
    QString label;
    // With several labels the last one is kept, and only loops make use of it.
    while (op("<") && op("<", 1)) {
        m_pos += 2;
        label = takeName();
        expectOp(">");
        expectOp(">");
    }
    // Placed after the labels. Inside a statement the kind is no longer Item, so undeclaredType
    // throws there.
    const StatementMark mark(m_statementStart, m_statementKind, m_pos, Ignored::Statement);
    if (word("NULL") && op(";", 1)) {
        m_pos += 2;
        return nullptr;
    }
    // EXECUTE and PIPE are recognized with their second word, so procedures of those names still
    // reach nameStatement(), which takes whatever starts with no known keyword.
    StatementPtr result;
    if (word("IF"))
        result = ifStatement();
    else if (word("CASE"))
        result = caseStatement();
    else if (word("LOOP") || word("WHILE") || word("FOR"))
        result = loopStatement(label);
    else if (word("EXIT"))
        result = exitStatement(Flow::Exit);
    else if (word("CONTINUE"))
        result = exitStatement(Flow::Continue);
    else if (word("RETURN"))
        result = returnStatement();
    else if (word("RAISE"))
        result = raiseStatement();
    else if (word("BEGIN") || word("DECLARE")) {
        result = block();
        expectOp(";");
    } else if (word("SELECT") || word("WITH"))
        result = selectInto();
    else if (token().isAnyWord({"INSERT", "UPDATE", "DELETE", "MERGE", "COMMIT", "ROLLBACK", "SAVEPOINT", "LOCK", "SET"}))
        result = sqlStatement();
    else if (word("EXECUTE") && word("IMMEDIATE", 1))
        result = executeImmediate();
    else if (word("OPEN"))
        result = openStatement();
    else if (word("FETCH"))
        result = fetchStatement();
    else if (word("CLOSE"))
        result = closeStatement();
    else if (word("FORALL"))
        result = forallStatement();
    else if (word("PIPE") && word("ROW", 1))
        result = pipeRowStatement();
    else if (word("GOTO") || token().kind == SqlToken::Number || token().kind == SqlToken::String)
        unsupported();
    else
        result = nameStatement();
    result->line = line;
    m_unit->statementLines.insert(line);
    return result;
}

StatementPtr Parser::ifStatement()
{
    expectWord("IF");
    auto result = std::make_unique<IfStatement>();
    // Each round begins just after IF or ELSIF, so both are handled as equal branches, in written
    // order.
    do {
        Branch branch;
        branch.condition = expression();
        expectWord("THEN");
        branch.body = statements({"ELSIF", "ELSE", "END"});
        result->branches.push_back(std::move(branch));
    } while (acceptWord("ELSIF"));
    if (acceptWord("ELSE"))
        result->otherwise = statements({"END"});
    expectWord("END");
    expectWord("IF");
    expectOp(";");
    return result;
}

StatementPtr Parser::caseStatement()
{
    expectWord("CASE");
    auto result = std::make_unique<CaseStatement>();
    // WHEN directly after CASE means there is no selector and each branch holds a condition; with
    // a selector the branches hold values to compare it with.
    if (!word("WHEN"))
        result->selector = expression();
    while (acceptWord("WHEN")) {
        Branch branch;
        branch.condition = expression();
        expectWord("THEN");
        branch.body = statements({"WHEN", "ELSE", "END"});
        result->branches.push_back(std::move(branch));
    }
    if (acceptWord("ELSE")) {
        // Kept apart from the statements because ELSE NULL; leaves `otherwise` empty, which must
        // not look like a missing ELSE.
        result->hasElse = true;
        result->otherwise = statements({"END"});
    }
    expectWord("END");
    expectWord("CASE");
    if (atName())
        ++m_pos;
    expectOp(";");
    return result;
}

StatementPtr Parser::loopStatement(const QString &label)
{
    Scope *saved = m_scope;
    StatementPtr cursorLoop;
    auto result = std::make_unique<LoopStatement>();
    result->label = label;
    if (acceptWord("WHILE")) {
        result->kind = LoopStatement::While;
        result->condition = expression();
    } else if (acceptWord("FOR")) {
        const QString counter = takeName();
        expectWord("IN");
        // A cursor or query after IN makes this another kind of loop; cursorForLoop() parses all
        // the rest, and `result` is dropped.
        if (isCursorLoopSource())
            return cursorForLoop(counter, label);
        result->kind = LoopStatement::NumericFor;
        result->reverse = acceptWord("REVERSE");
        // The bounds are read before the counter is declared, so in FOR i IN 1..i the second i is
        // an outer variable.
        result->low = additive();
        expectOp("..");
        result->high = additive();
        // The counter exists for the loop alone, so it gets a scope of its own, on the same level
        // and thus in the same frame.
        pushScope(saved->level());
        // Declared constant, which makes an assignment to the counter inside the loop an error.
        result->counter = declareVariable(counter, PlsqlType::plsInteger(), true);
    }
    expectWord("LOOP");
    result->body = statements({"END"});
    loopEnd();
    m_scope = saved;
    return result;
}

StatementPtr Parser::exitStatement(Flow flow)
{
    ++m_pos;
    QString label;
    // EXIT WHEN has no label, so WHEN must not be taken for one.
    if (atName() && !word("WHEN"))
        label = takeName();
    ExpressionPtr condition;
    if (acceptWord("WHEN"))
        condition = expression();
    expectOp(";");
    return std::make_unique<ExitStatement>(flow, label, std::move(condition));
}

StatementPtr Parser::returnStatement()
{
    const int start = m_pos;
    expectWord("RETURN");
    ExpressionPtr value;
    // Functions must return a value, except pipelined ones, which must not, and procedures cannot.
    // m_routine therefore has to be the routine whose body is being parsed.
    if (!op(";")) {
        if (!m_routine->isFunction)
            error(QStringLiteral("PLS-00372: In a procedure, RETURN statement cannot contain an expression"));
        if (m_routine->pipeSlot >= 0)
            errorAt(start, QStringLiteral("PLS-00633: RETURN statement in a pipelined function cannot contain an expression"));
        value = expression();
    } else if (m_routine->isFunction && m_routine->pipeSlot < 0) {
        error(QStringLiteral("PLS-00503: RETURN <value> statement required for this return from function"));
    }
    expectOp(";");
    return std::make_unique<ReturnStatement>(std::move(value));
}

StatementPtr Parser::pipeRowStatement()
{
    // A slot below zero means that the heading had no PIPELINED. The heading has also checked that
    // the return type is a collection, so its element type can be used for the row.
    if (m_routine->pipeSlot < 0)
        error(QStringLiteral("PLS-00629: PIPE statement cannot be used in non-pipelined functions"));
    m_pos += 2;
    expectOp("(");
    ExpressionPtr row = expression();
    expectOp(")");
    expectOp(";");
    return std::make_unique<PipeRowStatement>(m_routine->pipeSlot, m_routine->returnType->element, std::move(row));
}

StatementPtr Parser::raiseStatement()
{
    expectWord("RAISE");
    // A bare RAISE carries no exception and raises the current one again.
    if (acceptOp(";"))
        return std::make_unique<RaiseStatement>(std::nullopt);
    ExceptionRef exception = exceptionName();
    expectOp(";");
    return std::make_unique<RaiseStatement>(std::move(exception));
}

ExceptionRef Parser::exceptionName()
{
    const int start = m_pos;
    QStringList parts{takeName()};
    while (acceptOp("."))
        parts.append(takeName());
    const bool own = stripOwnQualifier(parts, start);
    // Declared exceptions come first, so one named NO_DATA_FOUND hides the predefined one.
    if (parts.size() == 1) {
        if (const Symbol *symbol = m_scope->find(parts.first()); symbol && symbol->kind == Symbol::Exception)
            return symbol->exception;
    }
    // Predefined exceptions have no identity, just their code, and may be qualified by STANDARD
    // alone.
    if (const int code = predefinedExceptionCode(parts.last()); code != 0 && (parts.size() == 1 || parts.first() == u"STANDARD"))
        return {nullptr, code, parts.last()};
    if (m_resolver && !own) {
        if (const auto found = m_resolver->resolve(parts); found && found->symbol.kind == Symbol::Exception) {
            m_unit->uses.push_back(found->unit);
            return found->symbol.exception;
        }
    }
    errorAt(start, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(parts.join(u'.')));
}

StatementPtr Parser::sqlStatement()
{
    const int start = m_pos;
    const int end = statementEnd();
    // DML's RETURNING|RETURN expressions [BULK COLLECT] INTO targets
    int returning = -1;
    int into = -1;
    if (token().isAnyWord({"INSERT", "UPDATE", "DELETE"})) {
        int depth = 0;
        // Looks outside parentheses, so subqueries are passed over, and takes INTO only after
        // RETURNING, so that the INTO of INSERT INTO is not mistaken for the target clause.
        for (int i = start; i < end && into < 0; ++i) {
            const SqlToken &t = m_tokens.at(i);
            depth += t.isOperator(QLatin1StringView("(")) ? 1 : (t.isOperator(QLatin1StringView(")")) ? -1 : 0);
            if (depth == 0 && returning < 0 && (t.isWord(QLatin1StringView("RETURNING")) || t.isWord(QLatin1StringView("RETURN"))))
                returning = i;
            else if (depth == 0 && returning >= 0 && t.isWord(QLatin1StringView("INTO")))
                into = i;
        }
    }
    EmbeddedSql sql;
    // Without targets the whole statement is passed on as it stands; MERGE, COMMIT and the like
    // come here as well.
    if (into < 0) {
        appendSql(sql, start, end);
        checkTables(sql, start);
        m_pos = end + 1;
        return std::make_unique<SqlStatement>(std::move(sql));
    }
    // The comparison makes sure that BULK COLLECT lies after at least one token of the returned
    // expressions.
    const bool bulk = into - 2 > returning && m_tokens.at(into - 2).isWord(QLatin1StringView("BULK"))
                   && m_tokens.at(into - 1).isWord(QLatin1StringView("COLLECT"));
    const QSet<QString> columns = columnNames(start, end);
    // Builds the SQL without its INTO part: UPDATE t SET a = 1 RETURN b INTO v becomes UPDATE t
    // SET a = 1 RETURNING b, and v becomes a target.
    appendSql(sql, start, returning, &columns);
    sql.text += QStringLiteral(" RETURNING ");
    appendSql(sql, returning + 1, bulk ? into - 2 : into, &columns);
    checkTables(sql, start);
    // The scan did not move m_pos, so it is set to the first target now, and the targets must end
    // exactly at the semicolon.
    m_pos = into + 1;
    std::vector<TargetPtr> targets = targetList();
    if (m_pos != end)
        unexpected(";");
    m_pos = end + 1;
    return std::make_unique<SqlStatement>(std::move(sql), std::move(targets), bulk);
}

StatementPtr Parser::selectInto()
{
    const int start = m_pos;
    const int end = statementEnd();
    int into = -1;
    // Stays at the end for a query without FROM, so the targets may then run up to the semicolon.
    int from = end;
    int depth = 0;
    for (int i = start; i < end; ++i) {
        const SqlToken &t = m_tokens.at(i);
        depth += t.isOperator(QLatin1StringView("(")) ? 1 : (t.isOperator(QLatin1StringView(")")) ? -1 : 0);
        // Takes the first INTO outside parentheses and then the first FROM after it; the tokens
        // between them are the targets.
        if (depth == 0 && into < 0 && t.isWord(QLatin1StringView("INTO")))
            into = i;
        else if (depth == 0 && into >= 0 && t.isWord(QLatin1StringView("FROM"))) {
            from = i;
            break;
        }
    }
    if (into < 0)
        errorAt(start, QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement"));
    const bool bulk = into >= 2 && m_tokens.at(into - 2).isWord(QLatin1StringView("BULK"))
                   && m_tokens.at(into - 1).isWord(QLatin1StringView("COLLECT"));
    m_pos = into + 1;
    std::vector<TargetPtr> targets = targetList();
    // Anything between the last target and FROM is an error.
    if (m_pos != from)
        unexpected("FROM");
    EmbeddedSql query;
    const QSet<QString> columns = columnNames(start, end);
    // SELECT a INTO v FROM t is put together as SELECT a FROM t; the added space keeps the two
    // ranges apart.
    appendSql(query, start, bulk ? into - 2 : into, &columns);
    query.text += u' ';
    appendSql(query, from, end, &columns);
    checkTables(query, start);
    m_pos = end + 1;
    return std::make_unique<SelectInto>(std::move(query), std::move(targets), bulk);
}

std::vector<TargetPtr> Parser::targetList()
{
    std::vector<TargetPtr> targets;
    do {
        targets.push_back(target());
    } while (acceptOp(","));
    return targets;
}

TargetPtr Parser::target(bool constantAllowed)
{
    const int start = m_pos;
    ExpressionPtr expression = nameExpression(false);
    // Whether the name can be written to depends on the node it gave: it has to be a Target, and a
    // constant variable passes only if the caller allows it.
    auto *target = dynamic_cast<Target *>(expression.get());
    const auto *variable = dynamic_cast<VariableRef *>(expression.get());
    if (!target || (variable && variable->isConstant() && !constantAllowed))
        errorAt(start, QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target").arg(m_tokens.at(start).text));
    // Both pointers refer to the same object, so ownership is given up here and taken over on the
    // next line. Up to this point `expression` owns it, so the error above frees it.
    expression.release();
    return TargetPtr(target);
}

StatementPtr Parser::executeImmediate()
{
    m_pos += 2;
    auto result = std::make_unique<ExecuteImmediate>();
    result->text = expression();
    // INTO, RETURNING and USING are accepted in whatever order they come; the first other token
    // ends the loop.
    for (;;) {
        if (word("BULK") && word("COLLECT", 1)) {
            m_pos += 2;
            result->bulk = true;
        }
        if (acceptWord("INTO")) {
            result->into = targetList();
        } else if (acceptWord("RETURNING") || acceptWord("RETURN")) {
            if (word("BULK") && word("COLLECT", 1)) {
                m_pos += 2;
                result->returningBulk = true;
            }
            expectWord("INTO");
            result->returning = targetList();
        } else if (acceptWord("USING")) {
            do {
                // IN is the default: a plain argument and IN give in alone, OUT gives out alone,
                // and IN OUT gives both.
                const bool in = acceptWord("IN") || !word("OUT");
                const bool out = acceptWord("OUT");
                if (out) {
                    TargetPtr output = target();
                    result->outputs.push_back(output.get());
                    // `outputs` and `arguments` get one entry for each USING item, with null for
                    // the side it lacks. TargetValue refers to the target itself, which keeps its
                    // address when its owner moves into ownedOutputs.
                    result->arguments.push_back(in ? std::make_unique<TargetValue>(*output) : nullptr);
                    result->ownedOutputs.push_back(std::move(output));
                } else {
                    result->outputs.push_back(nullptr);
                    result->arguments.push_back(expression());
                }
            } while (acceptOp(","));
        } else {
            break;
        }
    }
    expectOp(";");
    return result;
}

StatementPtr Parser::openStatement()
{
    expectWord("OPEN");
    if (token().kind == SqlToken::Bind) {
        // Drops the colon in front of the bind's name.
        const QString bind = token().text.mid(1);
        ++m_pos;
        expectWord("FOR");
        const int end = statementEnd();
        EmbeddedSql query;
        ExpressionPtr dynamicText;
        // SELECT, WITH or an opening parenthesis starts a query written in place; all else is an
        // expression that yields the query's text.
        if (word("SELECT") || word("WITH") || op("(")) {
            appendSql(query, m_pos, end);
            checkTables(query, m_pos);
        } else {
            dynamicText = expression();
        }
        m_pos = end + 1;
        return std::make_unique<OpenBindFor>(bind, std::move(query), std::move(dynamicText));
    }
    return openCursor();
}

StatementPtr Parser::nameStatement()
{
    const int start = m_pos;
    ExpressionPtr expression = nameExpression(true);
    // Set by nameExpression() when the name turned out to be a change of a collection, which is a
    // statement of its own. Moving it out empties the member for the next statement, and the
    // expression is discarded.
    if (m_collectionChange) {
        expectOp(";");
        return std::move(m_collectionChange);
    }
    if (acceptOp(":=")) {
        // The left side was parsed as an expression that could also be a call, so it has to prove
        // here that it can be assigned to.
        auto *target = dynamic_cast<Target *>(expression.get());
        const auto *variable = dynamic_cast<VariableRef *>(expression.get());
        if (!target || (variable && variable->isConstant()))
            errorAt(start, QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target").arg(m_tokens.at(start).text));
        // From here the raw `target` owns the node until the Assignment takes it over.
        expression.release();
        // The local variable hides the method of the same name, hence this->.
        ExpressionPtr value = this->expression();
        expectOp(";");
        return std::make_unique<Assignment>(TargetPtr(target), std::move(value));
    }
    expectOp(";");
    return std::make_unique<CallStatement>(std::move(expression));
}

} // namespace plsql
