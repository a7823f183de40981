// The expression half of the parser: operators, names and calls, and SQL text with PL/SQL names
// turned into binds.
#include "platform/oracle/emulator/plsql/PlsqlParser.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/ObjectTypeSource.h"
#include "platform/oracle/emulator/plsql/PlsqlBuiltins.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/plsql/TriggerPredicate.h"
#include "platform/oracle/emulator/sql/CollectionTableRewrite.h"
#include "platform/oracle/emulator/sql/DatetimeLiteral.h"
#include "platform/oracle/emulator/sql/NamedArguments.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/RowSource.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <algorithm>

namespace plsql {

namespace {

const char *const kCollectionMethods[] = {"COUNT", "FIRST", "LAST", "LIMIT", "NEXT", "PRIOR", "EXISTS", "EXTEND", "TRIM", "DELETE"};

bool isCollectionMethod(const QString &name)
{
    for (const char *method : kCollectionMethods) {
        if (name == QLatin1StringView(method))
            return true;
    }
    return false;
}

TargetPtr asTarget(ExpressionPtr expression)
{
    auto *target = dynamic_cast<Target *>(expression.get());
    if (!target)
        return nullptr;
    expression.release();
    return TargetPtr(target);
}

// A call of a name that is neither declared nor served: the error Oracle's compiler would give,
// raised when the call is reached.
class MissingRoutine : public Expression
{
public:
    MissingRoutine(QStringList parts, OracleError notDeclared) : m_parts(std::move(parts)), m_notDeclared(std::move(notDeclared)) {}

    QVariant evaluate(Runtime &runtime) const override
    {
        EmulatorSession &session = runtime.session();
        const QString owner = m_parts.size() > 1 ? m_parts.first() : QString();
        const QString object = m_parts.size() > 2 ? m_parts.at(1) : (m_parts.size() == 2 ? m_parts.first() : m_parts.first());
        const auto unit = session.database().resolveObject(session.schema(), m_parts.size() > 2 ? owner : QString(), object,
                                                           {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE")});
        if (!unit || !session.database().accessRights().canExecute(session.user(), *unit))
            throw m_notDeclared;
        const QVariant status = selectSqliteValue(session.database().handle(),
                                                  QStringLiteral("SELECT MIN(STATUS) FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ?"),
                                                  {unit->owner, unit->name});
        const QString where = m_notDeclared.message().section(u'\n', 0, 0) + u'\n';
        if (status.toString() == u"INVALID")
            throw OracleError(6550, where + QStringLiteral("PLS-00905: object %1.%2 is invalid").arg(unit->owner, unit->name),
                              m_notDeclared.offset());
        throw OracleError(6550, where + QStringLiteral("PLS-00999: implementation restriction (may be temporary) %1 has no handler in this database")
                                            .arg(m_parts.join(u'.')),
                          m_notDeclared.offset());
    }

private:
    QStringList m_parts;
    OracleError m_notDeclared;
};

} // namespace

ExpressionPtr Parser::expression()
{
    const NestingLevel level = nestingLevel();
    return orExpression();
}

ExpressionPtr Parser::orExpression()
{
    return logicalChain(false, &Parser::andExpression);
}

ExpressionPtr Parser::andExpression()
{
    return logicalChain(true, &Parser::notExpression);
}

ExpressionPtr Parser::logicalChain(bool isAnd, ExpressionPtr (Parser::*operand)())
{
    const char *const word = isAnd ? "AND" : "OR";
    std::vector<ExpressionPtr> operands;
    operands.push_back((this->*operand)());
    while (acceptWord(word)) {
        WorkCheckpoint::pass();
        operands.push_back((this->*operand)());
    }
    return operands.size() == 1 ? std::move(operands.front()) : std::make_unique<Logical>(isAnd, std::move(operands));
}

// NOT NOT x is x as a truth value: a run of NOTs keeps its parity, not its length.
ExpressionPtr Parser::notExpression()
{
    int nots = 0;
    while (acceptWord("NOT"))
        ++nots;
    ExpressionPtr operand = comparison();
    for (int i = nots % 2 == 0 ? std::min(nots, 2) : 1; i > 0; --i)
        operand = std::make_unique<Unary>(Unary::Not, std::move(operand));
    return operand;
}

ExpressionPtr Parser::comparison()
{
    ExpressionPtr left = additive();
    if (acceptWord("IS")) {
        const bool negated = acceptWord("NOT");
        expectWord("NULL");
        return std::make_unique<IsNullTest>(std::move(left), negated);
    }
    const bool negated = word("NOT") && (word("LIKE", 1) || word("BETWEEN", 1) || word("IN", 1)) && acceptWord("NOT");
    if (acceptWord("LIKE")) {
        ExpressionPtr pattern = additive();
        ExpressionPtr escape = acceptWord("ESCAPE") ? additive() : nullptr;
        return std::make_unique<LikeTest>(std::move(left), std::move(pattern), std::move(escape), negated);
    }
    if (acceptWord("BETWEEN")) {
        ExpressionPtr low = additive();
        expectWord("AND");
        return std::make_unique<BetweenTest>(std::move(left), std::move(low), additive(), negated);
    }
    if (acceptWord("IN")) {
        expectOp("(");
        std::vector<ExpressionPtr> list;
        do {
            list.push_back(expression());
        } while (acceptOp(","));
        expectOp(")");
        return std::make_unique<InList>(std::move(left), std::move(list), negated);
    }
    static const std::pair<const char *, Comparison::Op> operators[] = {
        {"=", Comparison::Equal},  {"<>", Comparison::NotEqual}, {"!=", Comparison::NotEqual},    {"^=", Comparison::NotEqual},
        {"<=", Comparison::LessEqual}, {">=", Comparison::GreaterEqual}, {"<", Comparison::Less}, {">", Comparison::Greater},
    };
    if (op("~") && op("=", 1)) {
        m_pos += 2;
        return comparisonOf(Comparison::NotEqual, std::move(left), additive());
    }
    for (const auto &[text, kind] : operators) {
        if (acceptOp(text))
            return comparisonOf(kind, std::move(left), additive());
    }
    return left;
}

ExpressionPtr Parser::comparisonOf(Comparison::Op kind, ExpressionPtr left, ExpressionPtr right)
{
    // Objects of a type with a MAP method compare by its values, with an ORDER method by its sign.
    const auto *variable = dynamic_cast<const VariableRef *>(left.get());
    const TypeRef type = variable ? variable->type() : nullptr;
    const QString method = type ? (type->mapMethod.isEmpty() ? type->orderMethod : type->mapMethod) : QString();
    const auto symbol = method.isEmpty() ? std::nullopt : objectMember(*type, method);
    if (!symbol || symbol->kind != Symbol::Subprogram)
        return std::make_unique<Comparison>(kind, std::move(left), std::move(right));
    const int at = m_pos;
    std::vector<RawArgument> first;
    first.push_back({QString(), std::move(left), at});
    std::vector<RawArgument> second;
    second.push_back({QString(), std::move(right), at});
    if (type->mapMethod.isEmpty()) {
        first.push_back(std::move(second.front()));
        ExpressionPtr order = boundCall(*symbol, first, false);
        if (!order)
            errorAt(at, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(method));
        return std::make_unique<Comparison>(kind, std::move(order), std::make_unique<Literal>(0));
    }
    ExpressionPtr mappedLeft = boundCall(*symbol, first, false);
    ExpressionPtr mappedRight = boundCall(*symbol, second, false);
    if (!mappedLeft || !mappedRight)
        errorAt(at, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(method));
    return std::make_unique<Comparison>(kind, std::move(mappedLeft), std::move(mappedRight));
}

ExpressionPtr Parser::additive()
{
    ExpressionPtr first = multiplicative();
    std::vector<OperatorChain::Step> steps;
    for (;;) {
        const QChar op = acceptOp("+") ? u'+' : acceptOp("-") ? u'-' : acceptOp("||") ? u'|' : QChar();
        if (op.isNull())
            break;
        WorkCheckpoint::pass();
        steps.push_back({op, multiplicative()});
    }
    return steps.empty() ? std::move(first) : std::make_unique<OperatorChain>(std::move(first), std::move(steps));
}

ExpressionPtr Parser::multiplicative()
{
    ExpressionPtr first = unary();
    std::vector<OperatorChain::Step> steps;
    for (;;) {
        const QChar op = acceptOp("*") ? u'*' : acceptOp("/") ? u'/' : QChar();
        if (op.isNull())
            break;
        WorkCheckpoint::pass();
        steps.push_back({op, unary()});
    }
    return steps.empty() ? std::move(first) : std::make_unique<OperatorChain>(std::move(first), std::move(steps));
}

// Signs before an operand: a run of minus signs keeps its parity, not its length.
ExpressionPtr Parser::unary()
{
    int negations = 0;
    for (;;) {
        if (acceptOp("-"))
            ++negations;
        else if (!acceptOp("+"))
            break;
    }
    ExpressionPtr operand = primary();
    if (acceptOp("**")) {
        std::vector<OperatorChain::Step> exponent;
        {
            const NestingLevel level = nestingLevel();
            exponent.push_back({u'^', unary()});
        }
        operand = std::make_unique<OperatorChain>(std::move(operand), std::move(exponent));
    }
    for (int i = negations % 2 == 0 ? std::min(negations, 2) : 1; i > 0; --i)
        operand = std::make_unique<Unary>(Unary::Negate, std::move(operand));
    return operand;
}

ExpressionPtr Parser::primary()
{
    const SqlToken &current = token();
    switch (current.kind) {
    case SqlToken::Number: {
        ++m_pos;
        bool whole = false;
        const qint64 value = current.text.toLongLong(&whole);
        return std::make_unique<Literal>(whole ? QVariant(value) : toNumber(current.text));
    }
    case SqlToken::String: {
        ++m_pos;
        const QString text = current.stringValue();
        return std::make_unique<Literal>(text.isEmpty() ? QVariant() : QVariant(text));
    }
    case SqlToken::Bind:
    case SqlToken::QuotedName: return nameExpression(false);
    case SqlToken::Operator:
        if (acceptOp("(")) {
            if (word("SELECT") || word("WITH"))
                error(QStringLiteral("PLS-00405: subquery not allowed in this context"));
            ExpressionPtr inner = expression();
            expectOp(")");
            return inner;
        }
        unexpected("an expression");
    case SqlToken::Word:
        if (acceptWord("NULL"))
            return std::make_unique<Literal>(QVariant());
        if (acceptWord("TRUE"))
            return std::make_unique<Literal>(true);
        if (acceptWord("FALSE"))
            return std::make_unique<Literal>(false);
        if (word("CASE"))
            return caseExpression();
        if ((word("DATE") || word("TIMESTAMP")) && token(1).kind == SqlToken::String) {
            EmbeddedSql literal;
            appendSql(literal, m_pos, m_pos + 2);
            m_pos += 2;
            return std::make_unique<SqlExpression>(std::move(literal));
        }
        if (word("INTERVAL") && token(1).kind == SqlToken::String)
            return intervalLiteral();
        if (word("EXISTS") || word("PRIOR"))
            unsupported();
        return nameExpression(false);
    case SqlToken::Space: break;
    }
    unexpected("an expression");
}

// INTERVAL 'text' unit [(precision)] [TO unit [(precision)]], held as Oracle writes the interval.
ExpressionPtr Parser::intervalLiteral()
{
    const int literalAt = m_pos + 1;
    m_pos += 2;
    QStringList units;
    for (int part = 0; part < 2; ++part) {
        if (!(word("YEAR") || word("MONTH") || word("DAY") || word("HOUR") || word("MINUTE") || word("SECOND")))
            unexpected("YEAR MONTH DAY HOUR MINUTE SECOND");
        units.append(token().name());
        ++m_pos;
        if (acceptOp("(")) {
            while (m_pos < m_tokens.size() && !op(")"))
                ++m_pos;
            expectOp(")");
        }
        if (part == 1 || !acceptWord("TO"))
            break;
    }
    try {
        return std::make_unique<Literal>(DatetimeLiteral::intervalText(m_tokens.at(literalAt).stringValue(), units.first(), units.value(1)));
    } catch (const OracleError &error) {
        errorAt(literalAt, error.message());
    }
}

ExpressionPtr Parser::caseExpression()
{
    expectWord("CASE");
    ExpressionPtr selector = word("WHEN") ? nullptr : expression();
    std::vector<CaseExpression::When> whens;
    while (acceptWord("WHEN")) {
        CaseExpression::When when;
        when.test = expression();
        expectWord("THEN");
        when.result = expression();
        whens.push_back(std::move(when));
    }
    ExpressionPtr otherwise = acceptWord("ELSE") ? expression() : nullptr;
    expectWord("END");
    return std::make_unique<CaseExpression>(std::move(selector), std::move(whens), std::move(otherwise));
}

ExpressionPtr Parser::variableRef(const Symbol &symbol, const QString &name)
{
    if (symbol.packageFrame)
        return std::make_unique<PackageVariableRef>(symbol.packageFrame, symbol.slot, symbol.type, name, symbol.constant);
    return std::make_unique<VariableRef>(m_scope->level() - symbol.level, symbol.slot, symbol.type, name, symbol.constant);
}

ExpressionPtr Parser::nameExpression(bool asStatement)
{
    const int start = m_pos;
    if (token().kind == SqlToken::Bind && m_trigger)
        return triggerRowField();
    if (token().kind == SqlToken::Bind) {
        ExpressionPtr bind = std::make_unique<HostBindRef>(token().text.mid(1));
        ++m_pos;
        return variableSuffixes(std::move(bind), nullptr);
    }
    const QString first = takeName();
    if (first == u"SQL" && acceptOp("%")) {
        const QString attribute = takeName();
        if (attribute == u"BULK_ROWCOUNT" || attribute == u"BULK_EXCEPTIONS")
            return bulkAttribute(attribute);
        return std::make_unique<SqlAttribute>(attribute);
    }
    if (first == u"SQLCODE" && !m_scope->find(first))
        return std::make_unique<ErrorInfo>(ErrorInfo::Code, nullptr);
    if (first == u"SQLERRM" && !m_scope->find(first)) {
        ExpressionPtr code;
        if (acceptOp("(")) {
            code = expression();
            expectOp(")");
        }
        return std::make_unique<ErrorInfo>(ErrorInfo::Message, std::move(code));
    }
    if (const Symbol *symbol = m_scope->find(first))
        return symbolExpression(*symbol, first, start);
    if (ExpressionPtr attribute = op("(") ? nullptr : selfAttribute(first))
        return attribute;
    // Also in a routine a trigger calls, which reads the event of the trigger running it.
    if ((first == u"INSERTING" || first == u"UPDATING" || first == u"DELETING") && !op("."))
        return triggerPredicate(first);
    QStringList parts{first};
    while (op(".") && atName(1)) {
        ++m_pos;
        parts.append(takeName());
    }
    // The unit's own name qualifying one of its names.
    if (const int own = ownQualifier(parts)) {
        QStringList named = parts;
        stripOwnQualifier(named, start);
        m_pos -= 2 * (int(parts.size()) - own - 1);
        return symbolExpression(*m_scope->find(named.first()), named.first(), start);
    }
    // A supplied package's handler, unless a unit of the same name is seen first.
    const bool served = m_session.database().handlerServes(m_session.schema(), parts);
    if (m_resolver && !served) {
        if (const auto found = m_resolver->resolve(parts)) {
            const Symbol &symbol = found->symbol;
            const int used = found->used;
            m_unit->uses.push_back(found->unit);
            m_pos -= 2 * (int(parts.size()) - used); // the unused names and their dots
            if (!symbol.invalidUnit.isEmpty())
                errorAt(start, QStringLiteral("PLS-00905: object %1 is invalid").arg(symbol.invalidUnit));
            return symbolExpression(symbol, parts.at(used - 1), start);
        }
    }
    return unknownCall(parts, start, asStatement);
}

ExpressionPtr Parser::triggerRowField()
{
    const int start = m_pos;
    const QString row = token().text.mid(1).toUpper();
    const bool known = (row == m_trigger->newName || row == m_trigger->oldName) && op(".", 1) && atName(2);
    const QString column = known ? token(2).name() : QString();
    if (!known || (!m_trigger->columns.isEmpty() && !m_trigger->columns.contains(column)))
        errorAt(start, QStringLiteral("PLS-00049: bad bind variable '%1'").arg(known ? row + u'.' + column : row));
    m_pos += 3;
    return std::make_unique<FieldRef>(std::make_unique<HostBindRef>(row), column, nullptr);
}

ExpressionPtr Parser::triggerPredicate(const QString &name)
{
    ExpressionPtr column;
    if (name == u"UPDATING" && acceptOp("(")) {
        column = expression();
        expectOp(")");
    }
    const DmlEvent event = name == u"INSERTING" ? DmlEvent::Insert : name == u"UPDATING" ? DmlEvent::Update : DmlEvent::Delete;
    return std::make_unique<TriggerPredicate>(event, std::move(column));
}

ExpressionPtr Parser::symbolExpression(const Symbol &symbol, const QString &name, int start)
{
    switch (symbol.kind) {
    case Symbol::Variable:
        if (op("%") && symbol.type && (symbol.type->kind == PlsqlType::RefCursor || symbol.type->kind == PlsqlType::Any))
            return cursorAttribute(symbol, name); // a cursor variable's %FOUND, ...
        return variableSuffixes(variableRef(symbol, name), symbol.type);
    case Symbol::Subprogram: return callOf(symbol, name);
    case Symbol::Cursor: return cursorAttribute(symbol, name);
    case Symbol::Type:
        if (symbol.type->kind == PlsqlType::Collection && symbol.type->collectionKind != PlsqlCollection::Associative)
            return std::make_unique<TypeConstructor>(symbol.type, constructorArguments());
        // An object type's constructors first: its own ones, then the attributes'.
        if (!symbol.type->objectType.isEmpty())
            return objectConstructor(symbol.type, name, start);
        if (symbol.type->kind == PlsqlType::Record && op("(")) {
            std::vector<ExpressionPtr> values = constructorArguments();
            if (values.size() != size_t(symbol.type->fields.size()))
                errorAt(start, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));
            return std::make_unique<TypeConstructor>(symbol.type, std::move(values));
        }
        break;
    case Symbol::Exception: break;
    }
    errorAt(start, QStringLiteral("PLS-00321: expression '%1' is inappropriate as the left hand side of an assignment statement").arg(name));
}

std::vector<ExpressionPtr> Parser::constructorArguments()
{
    std::vector<ExpressionPtr> arguments;
    expectOp("(");
    if (!acceptOp(")")) {
        do {
            arguments.push_back(expression());
        } while (acceptOp(","));
        expectOp(")");
    }
    return arguments;
}

ExpressionPtr Parser::variableSuffixes(ExpressionPtr base, TypeRef type)
{
    bool field = false;
    for (;;) {
        const bool collection = type && type->kind == PlsqlType::Collection;
        if (op(".") && atName(1)) {
            const QString member = token(1).name();
            if (collection && isCollectionMethod(member)) {
                m_pos += 2;
                return collectionMethod(std::move(base), member);
            }
            if (type && type->kind != PlsqlType::Record && type->kind != PlsqlType::Any)
                return base;
            TypeRef fieldType;
            if (type && type->kind == PlsqlType::Record) {
                const int index = int(type->fields.indexOf(member));
                if (index < 0 && !type->objectType.isEmpty()) {
                    if (const auto method = objectMember(*type, member); method && method->kind == Symbol::Subprogram) {
                        m_pos += 2;
                        return callOf(*method, member, std::move(base));
                    }
                }
                if (index < 0)
                    errorAt(m_pos + 1, QStringLiteral("PLS-00302: component '%1' must be declared").arg(member));
                fieldType = type->fieldTypes.at(index);
            }
            m_pos += 2;
            TargetPtr record = asTarget(std::move(base));
            if (!record)
                unexpected(";");
            base = std::make_unique<FieldRef>(std::move(record), member, fieldType);
            type = fieldType;
            field = true;
            continue;
        }
        if (collection && op("(")) {
            ++m_pos;
            ExpressionPtr index = expression();
            expectOp(")");
            type = type->element;
            base = std::make_unique<ElementRef>(asTarget(std::move(base)), std::move(index), type);
            continue;
        }
        // A record's cursor field (a CURSOR expression's column fetched into a %ROWTYPE record).
        if (field && op("%") && (!type || type->kind == PlsqlType::RefCursor || type->kind == PlsqlType::Any)
            && token(1).isAnyWord({"FOUND", "NOTFOUND", "ISOPEN", "ROWCOUNT"})) {
            ++m_pos;
            return std::make_unique<CursorAttribute>(asTarget(std::move(base)), takeName());
        }
        return base;
    }
}

ExpressionPtr Parser::collectionMethod(ExpressionPtr base, const QString &method)
{
    std::vector<ExpressionPtr> arguments;
    if (acceptOp("(")) {
        if (!acceptOp(")")) {
            do {
                arguments.push_back(expression());
            } while (acceptOp(","));
            expectOp(")");
        }
    }
    if (method == u"EXTEND" || method == u"TRIM" || method == u"DELETE") {
        m_collectionChange = std::make_unique<CollectionChange>(asTarget(std::move(base)), method, std::move(arguments));
        return std::make_unique<Literal>(QVariant());
    }
    ExpressionPtr argument = arguments.empty() ? nullptr : std::move(arguments.front());
    if ((method == u"NEXT" || method == u"PRIOR" || method == u"EXISTS") && !argument)
        unexpected("(");
    return std::make_unique<CollectionMethod>(std::move(base), method, std::move(argument));
}

std::vector<Parser::RawArgument> Parser::rawArguments()
{
    std::vector<RawArgument> list;
    if (!acceptOp("("))
        return list;
    if (acceptOp(")"))
        return list;
    do {
        RawArgument argument;
        argument.token = m_pos;
        if (atName() && op("=>", 1)) {
            argument.name = takeName();
            ++m_pos;
        }
        argument.value = expression();
        list.push_back(std::move(argument));
    } while (acceptOp(","));
    expectOp(")");
    return list;
}

std::optional<CallArguments> Parser::bindArguments(std::vector<RawArgument> &raw, const QStringList &names, const QList<bool> &outputs,
                                                   const QList<bool> &optional)
{
    std::vector<int> slotOf(raw.size(), -1);
    std::vector<bool> used(size_t(names.size()), false);
    int position = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const int index = raw.at(i).name.isEmpty() ? position++ : int(names.indexOf(raw.at(i).name));
        if (index < 0 || index >= names.size() || used.at(size_t(index)))
            return std::nullopt;
        if (outputs.value(index) && !dynamic_cast<const Target *>(raw.at(i).value.get()))
            return std::nullopt;
        used[size_t(index)] = true;
        slotOf[i] = index;
    }
    for (int i = 0; i < names.size(); ++i) {
        if (!used.at(size_t(i)) && !optional.value(i))
            return std::nullopt;
    }
    CallArguments arguments;
    arguments.values.resize(size_t(names.size()));
    arguments.targets.resize(size_t(names.size()), nullptr);
    for (size_t i = 0; i < raw.size(); ++i) {
        const int index = slotOf.at(i);
        if (outputs.value(index))
            arguments.targets[size_t(index)] = dynamic_cast<const Target *>(raw.at(i).value.get());
        arguments.values[size_t(index)] = std::move(raw[i].value);
    }
    return arguments;
}

ExpressionPtr Parser::callOf(const Symbol &symbol, const QString &name, ExpressionPtr self)
{
    const int start = m_pos;
    std::vector<RawArgument> raw = rawArguments();
    const bool explicitSelf = self != nullptr;
    if (self)
        raw.insert(raw.begin(), RawArgument{QString(), std::move(self), start});
    if (ExpressionPtr call = boundCall(symbol, raw, false))
        return call;
    if (!explicitSelf) {
        if (ExpressionPtr implicit = selfReference()) {
            raw.insert(raw.begin(), RawArgument{QString(), std::move(implicit), start});
            if (ExpressionPtr call = boundCall(symbol, raw, false))
                return call;
        }
    }
    errorAt(start - 1, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));
}

ExpressionPtr Parser::boundCall(const Symbol &symbol, std::vector<RawArgument> &raw, bool selfByValue)
{
    for (Routine *routine : symbol.overloads) {
        QStringList names;
        QList<bool> outputs;
        QList<bool> optional;
        for (const Parameter &parameter : routine->parameters) {
            names.append(parameter.name);
            outputs.append(parameter.out && !(selfByValue && outputs.isEmpty()));
            optional.append(parameter.defaultValue != nullptr);
        }
        if (!overloadFits(*routine, raw))
            continue;
        if (auto arguments = bindArguments(raw, names, outputs, optional)) {
            RoutineLocation location;
            location.routine = routine;
            if (symbol.packageFrame)
                location.outerFrame = symbol.packageFrame;
            else if (symbol.level >= 0) // a stored procedure has none
                location.hops = m_scope->level() - symbol.level;
            return std::make_unique<RoutineCall>(std::move(location), std::move(*arguments));
        }
    }
    return nullptr;
}

std::optional<Symbol> Parser::objectMember(const PlsqlType &type, const QString &member)
{
    const QString owner = type.objectType.section(u'.', 0, 0);
    const QString name = type.objectType.section(u'.', 1);
    if (owner == m_unitOwner && name == m_unitName) {
        // The type's own methods: its package's scope, the outermost.
        const Scope *package = m_scope;
        while (package->parent())
            package = package->parent();
        const Symbol *symbol = package->findHere(member);
        return symbol ? std::optional(*symbol) : std::nullopt;
    }
    if (!m_resolver)
        return std::nullopt;
    auto found = m_resolver->resolve({owner, name, member});
    if (!found || found->used != 3)
        return std::nullopt;
    m_unit->uses.push_back(found->unit);
    return found->symbol;
}

ExpressionPtr Parser::objectConstructor(const TypeRef &type, const QString &name, int start)
{
    // A static method named through its type within the type's own body.
    if (op(".") && atName(1)) {
        const QString member = token(1).name();
        const auto method = objectMember(*type, member);
        if (!method || method->kind != Symbol::Subprogram)
            errorAt(m_pos + 1, QStringLiteral("PLS-00302: component '%1' must be declared").arg(member));
        m_pos += 2;
        return callOf(*method, member);
    }
    const int open = m_pos;
    if (const auto constructors = objectMember(*type, ObjectTypeSource::constructorName(name)); constructors && op("(")) {
        std::vector<RawArgument> raw = rawArguments();
        raw.insert(raw.begin(), RawArgument{QString(), std::make_unique<Literal>(type->newObject()), open});
        if (ExpressionPtr call = boundCall(*constructors, raw, true))
            return call;
        m_pos = open; // none of the user's takes these: the attributes' constructor
    }
    std::vector<ExpressionPtr> attributes;
    expectOp("(");
    if (!acceptOp(")")) {
        do {
            attributes.push_back(expression());
        } while (acceptOp(","));
        expectOp(")");
    }
    if (attributes.size() != size_t(type->fields.size()))
        errorAt(start, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));
    return std::make_unique<ObjectConstructor>(type, std::move(attributes));
}

ExpressionPtr Parser::selfReference()
{
    const Symbol *self = m_scope->find(QStringLiteral("SELF"));
    if (!self || self->kind != Symbol::Variable || !self->type || self->type->objectType.isEmpty())
        return nullptr;
    return variableRef(*self, QStringLiteral("SELF"));
}

ExpressionPtr Parser::selfAttribute(const QString &name)
{
    ExpressionPtr self = selfReference();
    if (!self)
        return nullptr;
    const TypeRef type = static_cast<const VariableRef &>(*self).type();
    const int index = int(type->fields.indexOf(name));
    if (index < 0)
        return nullptr;
    const TypeRef fieldType = type->fieldTypes.at(index);
    return variableSuffixes(std::make_unique<FieldRef>(asTarget(std::move(self)), name, fieldType), fieldType);
}

bool Parser::overloadFits(const Routine &routine, const std::vector<RawArgument> &raw) const
{
    // Literal arguments choose among overloads by kind: text for text, numbers for numbers.
    size_t position = 0;
    for (const RawArgument &argument : raw) {
        const Parameter *parameter = nullptr;
        if (argument.name.isEmpty()) {
            if (position < routine.parameters.size())
                parameter = &routine.parameters.at(position++);
        } else {
            for (const Parameter &candidate : routine.parameters) {
                if (candidate.name == argument.name)
                    parameter = &candidate;
            }
        }
        const auto *literal = dynamic_cast<const Literal *>(argument.value.get());
        if (!parameter || !literal || !parameter->type)
            continue;
        const QVariant &value = literal->value();
        const PlsqlType::Kind kind = parameter->type->kind;
        if (value.typeId() == QMetaType::QString && (kind == PlsqlType::Number || kind == PlsqlType::Integer))
            return false;
        if (isNumber(value) && kind == PlsqlType::Text)
            return false;
    }
    return true;
}

ExpressionPtr Parser::unknownCall(const QStringList &parts, int start, bool asStatement)
{
    if (parts.size() == 2 && parts.join(u'.') == u"OWA.NUM_CGI_VARS")
        return std::make_unique<SuppliedPackageVariable>(parts.join(u'.'));
    const QString mangled = mangledRoutineName(parts);
    const bool utility = parts.size() >= 2 && parts.at(parts.size() - 2) == u"DBMS_UTILITY";
    if (utility && (parts.last() == u"FORMAT_ERROR_BACKTRACE" || parts.last() == u"FORMAT_ERROR_STACK" || parts.last() == u"FORMAT_CALL_STACK")) {
        if (acceptOp("("))
            expectOp(")");
        const ErrorInfo::Kind kind = parts.last() == u"FORMAT_ERROR_STACK" ? ErrorInfo::Stack
            : parts.last() == u"FORMAT_CALL_STACK"                         ? ErrorInfo::CallStack
                                                                            : ErrorInfo::Backtrace;
        return std::make_unique<ErrorInfo>(kind, nullptr);
    }
    if (parts.size() == 1 && parts.first() == u"RAISE_APPLICATION_ERROR" && op("(")) {
        // RAISE_APPLICATION_ERROR(num, msg [, keeperrorstack]), its arguments by position or by name.
        static const QStringList names{QStringLiteral("NUM"), QStringLiteral("MSG"), QStringLiteral("KEEPERRORSTACK")};
        std::vector<RawArgument> raw = rawArguments();
        std::vector<ExpressionPtr> arguments(size_t(names.size()));
        qsizetype position = 0;
        bool matched = raw.size() <= arguments.size();
        for (RawArgument &argument : raw) {
            const qsizetype index = argument.name.isEmpty() ? position++ : names.indexOf(argument.name);
            if (!matched || index < 0 || arguments.at(size_t(index))) {
                matched = false;
                break;
            }
            arguments.at(size_t(index)) = std::move(argument.value);
        }
        if (!matched || !arguments.at(0) || !arguments.at(1))
            errorAt(start, QStringLiteral("PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'"));
        if (!arguments.back())
            arguments.pop_back();
        return std::make_unique<ApplicationError>(std::move(arguments));
    }
    if (const EmulatedRoutine *routine = m_session.database().routine(mangled)) {
        std::vector<RawArgument> raw = rawArguments();
        QList<bool> optional(routine->parameters.size(), true);
        auto arguments = bindArguments(raw, routine->parameters, routine->outputs, optional);
        if (!arguments)
            errorAt(start, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(parts.last()));
        return std::make_unique<HandlerCall>(*routine, std::move(*arguments));
    }
    const QString name = parts.join(u'.');
    const BuiltinFunction::Body body = parts.size() == 1 ? builtinBody(name) : nullptr;
    if (asStatement && !body) {
        const OracleError notDeclared = [&] {
            try {
                errorAt(start, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
            } catch (const OracleError &error) {
                return error;
            }
        }();
        m_pos = statementEnd();
        if (m_nameProblems && !routineExists(parts))
            recordNameProblem(start, Ignored::Statement, m_tokens.at(start).offset, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name), 201);
        return std::make_unique<MissingRoutine>(parts, notDeclared);
    }
    if (!op("(")) { // SYSDATE, USER, a sequence's NEXTVAL, ...
        if (isUndeclaredName(parts, start, m_pos)) {
            const QString notDeclared = QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name);
            if (!m_nameProblems)
                errorAt(start, notDeclared);
            recordNameProblem(m_statementStart, m_statementKind, m_tokens.at(start).offset, notDeclared, 201);
        }
        return sqlFragment(start, m_pos);
    }
    const int open = m_pos;
    int close = open;
    for (int depth = 0; close < m_tokens.size(); ++close) {
        if (m_tokens.at(close).isOperator(QLatin1StringView("(")))
            ++depth;
        else if (m_tokens.at(close).isOperator(QLatin1StringView(")")) && --depth == 0)
            break;
    }
    if (close == m_tokens.size()) { // the call's text would run past the block's end
        m_pos = close;
        unexpected(")");
    }
    // Arguments in SQL's own syntax (CAST(x AS t), EXTRACT(YEAR FROM d), named ones) go to SQL whole.
    std::vector<ExpressionPtr> arguments;
    ++m_pos;
    if (!acceptOp(")")) {
        do {
            if (atName() && op("=>", 1))
                return sqlFragment(start, close + 1);
            arguments.push_back(expression());
        } while (acceptOp(","));
        if (!acceptOp(")"))
            return sqlFragment(start, close + 1);
    }
    return std::make_unique<BuiltinFunction>(name, body, std::move(arguments));
}

bool Parser::routineExists(const QStringList &parts) const
{
    // The server's supplied packages are there, though some have no handler here (they fail when run).
    static const QStringList supplied = {QStringLiteral("SYS"), QStringLiteral("DBMS_"), QStringLiteral("UTL_"), QStringLiteral("OWA"),
                                         QStringLiteral("HTP"), QStringLiteral("HTF"), QStringLiteral("APEX_"), QStringLiteral("CTX_")};
    if (parts.size() > 1 && std::any_of(supplied.cbegin(), supplied.cend(), [&](const QString &prefix) { return parts.first().startsWith(prefix); }))
        return true;
    const EmulatorDatabase &database = m_session.database();
    const QString schema = m_unitOwner.isEmpty() ? m_session.schema() : m_unitOwner;
    const QStringList types{QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE")};
    // name, package.member or schema.name, schema.package.member
    return database.resolveObject(schema, parts.size() > 2 ? parts.first() : QString(), parts.size() > 2 ? parts.at(1) : parts.first(), types)
        || (parts.size() == 2 && database.resolveObject(schema, parts.first(), parts.at(1), types));
}

bool Parser::isUndeclaredName(const QStringList &parts, int start, int end) const
{
    static const QSet<QString> sqlNames = {
        QStringLiteral("SYSDATE"),         QStringLiteral("SYSTIMESTAMP"), QStringLiteral("CURRENT_DATE"),
        QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("LOCALTIMESTAMP"), QStringLiteral("USER"),
        QStringLiteral("UID"),             QStringLiteral("DBTIMEZONE"),   QStringLiteral("SESSIONTIMEZONE"),
        QStringLiteral("NULL"),            QStringLiteral("TRUE"),         QStringLiteral("FALSE")};
    // The event attribute functions of system triggers (ORA_SYSEVENT, ORA_DICT_OBJ_OWNER, ...) and
    // their older names are the server's public functions.
    static const QSet<QString> eventAttributes = {
        QStringLiteral("SYSEVENT"),             QStringLiteral("DICTIONARY_OBJ_TYPE"), QStringLiteral("DICTIONARY_OBJ_NAME"),
        QStringLiteral("DICTIONARY_OBJ_OWNER"), QStringLiteral("LOGIN_USER"),          QStringLiteral("INSTANCE_NUM"),
        QStringLiteral("DATABASE_NAME"),        QStringLiteral("DES_ENCRYPTED_PASSWORD")};
    if (parts.size() == 1
        && (sqlNames.contains(parts.first()) || eventAttributes.contains(parts.first()) || parts.first().startsWith(u"ORA_")))
        return false;
    if (parts.size() > 1 && (parts.last() == u"NEXTVAL" || parts.last() == u"CURRVAL" || routineExists(parts)))
        return false;
    // Whatever else SQL answers for (a pseudo-column, a niladic function) it answers for here too.
    const int from = m_tokens.at(start).offset;
    const SqlToken &last = m_tokens.at(end - 1);
    try {
        PreparedStatement probe(m_session, QStringLiteral("SELECT %1 FROM DUAL").arg(m_source.mid(from, last.offset + last.text.size() - from)));
    } catch (const OracleError &error) {
        return error.code() == 904;
    }
    return false;
}

ExpressionPtr Parser::sqlFragment(int first, int end)
{
    EmbeddedSql sql;
    appendSql(sql, first, end);
    m_pos = end;
    return std::make_unique<SqlExpression>(std::move(sql));
}

QSet<QString> Parser::columnNames(int first, int end) const
{
    QStringList words;
    for (int i = first; i < end; ++i) {
        WorkCheckpoint::pass();
        if (m_tokens.at(i).kind == SqlToken::Word || m_tokens.at(i).kind == SqlToken::QuotedName)
            words.append(m_tokens.at(i).name());
    }
    words.removeDuplicates();
    if (words.isEmpty())
        return {};
    QStringList placeholders;
    std::vector<BindValue> binds;
    for (const QString &name : std::as_const(words)) {
        BindValue bind;
        bind.name = QStringLiteral("W%1").arg(binds.size());
        bind.value = name;
        placeholders.append(u':' + bind.name);
        binds.push_back(std::move(bind));
    }
    PreparedStatement statement(m_session, QStringLiteral("SELECT DISTINCT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE TABLE_NAME IN (%1)")
                                               .arg(placeholders.join(u',')));
    const std::unique_ptr<RowSource> rows = statement.execute(binds, ExecuteMode::Normal);
    QList<DriverRow> fetched;
    while (rows && rows->fetch(500, fetched) == 500) {
    }
    QSet<QString> columns;
    for (const DriverRow &row : fetched)
        columns.insert(row.value(0).toString());
    return columns;
}

void Parser::appendSql(EmbeddedSql &sql, int first, int end, const QSet<QString> *knownColumns)
{
    const int saved = m_pos;
    // In SQL a column hides a PL/SQL variable of the same name.
    const QSet<QString> columns = knownColumns ? *knownColumns : columnNames(first, end);
    int previousEnd = first < m_tokens.size() ? m_tokens.at(first).offset : int(m_source.size());
    QString text;
    for (int i = first; i < end; ++i) {
        WorkCheckpoint::pass();
        const SqlToken &current = m_tokens.at(i);
        text += m_source.mid(previousEnd, current.offset - previousEnd);
        previousEnd = current.offset + int(current.text.size());
        const bool qualified = i > 0 && m_tokens.at(i - 1).isOperator(QLatin1StringView("."));
        const Symbol *symbol = current.kind == SqlToken::Word && !qualified && !(i + 1 < end && m_tokens.at(i + 1).isOperator(QLatin1StringView("=>")))
                                 ? m_scope->find(current.name())
                                 : nullptr;
        const bool call = i + 1 < end && m_tokens.at(i + 1).isOperator(QLatin1StringView("("));
        const bool variable = symbol && symbol->kind == Symbol::Variable && !columns.contains(current.name())
                           && (!call || (symbol->type && symbol->type->kind == PlsqlType::Collection));
        if (current.kind != SqlToken::Bind && !variable) {
            text += current.text;
            continue;
        }
        m_pos = i;
        ExpressionPtr value;
        if (current.kind == SqlToken::Bind) {
            value = nameExpression(false);
        } else {
            ++m_pos;
            value = variableSuffixes(variableRef(*symbol, current.name()), symbol->type);
        }
        if (m_pos > end)
            unexpected(";");
        const SqlToken &last = m_tokens.at(m_pos - 1);
        previousEnd = last.offset + int(last.text.size());
        i = m_pos - 1;
        sql.values.push_back(std::move(value));
        const QString placeholder = QStringLiteral(":V__%1").arg(sql.values.size());
        // TABLE(collection variable): its rows, read from the JSON text a collection is bound as.
        const bool table = symbol && symbol->type && symbol->type->kind == PlsqlType::Collection && m_pos == i + 1 && i >= first + 2
                        && m_tokens.at(i - 2).isWord(QLatin1StringView("TABLE")) && m_tokens.at(i - 1).isOperator(QLatin1StringView("("))
                        && m_pos < end && m_tokens.at(m_pos).isOperator(QLatin1StringView(")"));
        if (!table) {
            text += placeholder;
            continue;
        }
        text.chop(current.offset - m_tokens.at(i - 2).offset);
        CollectionRows rows;
        if (symbol->type->element && symbol->type->element->kind == PlsqlType::Record)
            rows.attributes = symbol->type->element->fields;
        text += CollectionTableRewrite::rowsSubquery(placeholder, rows, QStringLiteral("EMU$ROWS_V__%1").arg(sql.values.size()));
        previousEnd = m_tokens.at(m_pos).offset + 1;
        i = m_pos;
    }
    m_pos = saved;
    sql.text += positionalCalls(text, [this](const QString &routine) -> std::optional<QStringList> {
        const EmulatedRoutine *found = m_session.database().routine(routine);
        return found ? std::optional(found->parameters) : std::nullopt;
    });
}

} // namespace plsql
