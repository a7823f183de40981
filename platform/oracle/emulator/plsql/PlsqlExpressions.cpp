/*
 * Evaluates the expression nodes of a PL/SQL block against a Runtime and hands results back as
 * QVariant, where a null one also stands for an unknown truth value. A node evaluates its child
 * nodes first, so control runs down the tree and values come back up. Nodes that can be written to
 * also offer reference, which yields the storage itself, and assign, which puts a value there;
 * field and element nodes chain through the reference of the node they sit on. Work that the C++
 * code does not handle goes to the session as a SELECT with binds. The nodes hold no run state: it
 * lives in the Runtime and its session, and failures leave as thrown OracleErrors.
 */
#include "platform/oracle/emulator/plsql/PlsqlExpressions.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/plsql/PlsqlCursor.h"
#include "platform/oracle/emulator/plsql/PlsqlObject.h"
#include "platform/oracle/emulator/plsql/PlsqlRoutine.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/OracleValue.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <algorithm>

namespace plsql {

namespace {

// Non-const for a write, which detaches the variable's value; a read must take the const form, or
// every element read would copy the whole collection.
template<typename Value>
auto &constructedCollection(Value &value)
{
    // A null pointer means the value holds no collection; that raises the same error as one that
    // was never constructed.
    auto *collection = collectionOf(value);
    if (!collection || !collection->constructed)
        uninitializedCollection();
    return *collection;
}

// The key of an index; a table or varray must hold its position.
PlsqlKey elementKey(const PlsqlCollection &collection, const QVariant &index)
{
    const PlsqlKey key = keyOf(collection, index);
    if (collection.kind != PlsqlCollection::Associative) {
        // Positions run from 1 to extent: with an extent of 3, indexes 0 and 4 raise ORA-06533. A
        // position inside the range may still have no element, which is left to the caller to
        // handle.
        const qint64 position = std::get<qint64>(key);
        if (position < 1 || position > collection.extent)
            throw OracleError::fromCode(6533, QStringLiteral("Subscript beyond count"));
    }
    return key;
}

// The result points into the collection, so the collection must outlive it. An index that passes
// elementKey but has no element raises ORA-01403.
const QVariant &elementValue(const PlsqlCollection &collection, const QVariant &index)
{
    const auto found = collection.elements.find(elementKey(collection, index));
    if (found == collection.elements.end())
        throw OracleError::fromCode(1403, QStringLiteral("no data found"));
    return found->second;
}

// The element's storage; an associative array gains it.
QVariant &elementStorage(PlsqlCollection &collection, const QVariant &index)
{
    const PlsqlKey key = elementKey(collection, index);
    const auto found = collection.elements.find(key);
    if (found != collection.elements.end())
        return found->second;
    // For a table or varray this can only refill an empty position within extent, because
    // elementKey has already refused the rest.
    return collection.elements[key] = collection.elementInitial;
}

// Matches in one loop: on a mismatch it only goes back to just after the last % (matching one more
// character there), so that no pattern takes more than text times pattern steps.
bool likeMatches(QStringView text, QStringView pattern, QChar escape)
{
    // With text "aab" and pattern "%ab", the % sets afterPercent to 1 and resumeAt to 0. The first
    // a matches, then the second a fails against b, so p returns to 1 and t to 1. From there "ab"
    // matches and both run out together.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype afterPercent = -1; // the pattern position after the last %
    qsizetype resumeAt = 0;      // where the text takes up again when the match behind it fails
    while (t < text.size()) {
        WorkCheckpoint::pass();
        if (p < pattern.size()) {
            const QChar c = pattern.at(p);
            // An escaped character must match literally, so a mismatch skips the wildcard branches
            // and goes straight to the retry below. An escape that ends the pattern escapes
            // nothing and is treated there like an ordinary pattern character.
            if (!escape.isNull() && c == escape && p + 1 < pattern.size()) {
                if (text.at(t) == pattern.at(p + 1)) {
                    ++t;
                    p += 2;
                    continue;
                }
            } else if (c == u'%') {
                // This must come before the literal comparison, or a % in the text would use up
                // the wildcard as a plain character. The % first takes no text at all; the retry
                // below lengthens it.
                afterPercent = ++p;
                resumeAt = t;
                continue;
            } else if (c == u'_' || c == text.at(t)) {
                ++t;
                ++p;
                continue;
            }
        }
        // Before the first % each pattern character has a fixed place in the text, so no retry
        // could help.
        if (afterPercent < 0)
            return false;
        p = afterPercent;
        t = ++resumeAt;
    }
    // The text is used up, so what remains of the pattern must match nothing, which only % can do:
    // "ab" matches "ab%%" but not "ab_".
    while (p < pattern.size() && pattern.at(p) == u'%')
        ++p;
    return p == pattern.size();
}

QString errorMessageForCode(int code)
{
    if (code == 0)
        return QStringLiteral("ORA-0000: normal, successful completion");
    if (code == 1)
        return QStringLiteral("User-Defined Exception");
    if (code == 100)
        return QStringLiteral("ORA-01403: no data found");
    // The sign is turned round in the text: code 5 gives "-5: non-ORACLE exception ", with the
    // trailing space.
    if (code > 0)
        return QStringLiteral("-%1: non-ORACLE exception ").arg(code);
    // The first number is padded to five digits and the second is not: -942 gives "ORA-00942:
    // Message 942 not found".
    return QStringLiteral("ORA-%1: Message %2 not found").arg(-code, 5, 10, QLatin1Char('0')).arg(-code);
}

} // namespace

// Callers use the collection right after this call without another check, so it must always throw.
void uninitializedCollection()
{
    throw OracleError::fromCode(6531, QStringLiteral("Reference to uninitialized collection"));
}

// Returns a copy, so a later write to the slot does not change a value already read.
QVariant VariableRef::evaluate(Runtime &runtime) const
{
    return runtime.slot(m_hops, m_slot);
}

// Converts to the declared type before storing, so a conversion that throws leaves the old value
// in the slot.
void VariableRef::assign(Runtime &runtime, const QVariant &value) const
{
    runtime.slot(m_hops, m_slot) = m_type->converted(value, runtime.dateFormat());
}

// Gives the slot itself, for changes in place by a field or element node. Writes through it skip
// the conversion that assign does.
QVariant &VariableRef::reference(Runtime &runtime) const
{
    return runtime.slot(m_hops, m_slot);
}

// True only if the other expression is this very variable; one that merely contains it, such as a
// call with it as argument, does not count.
bool VariableRef::isReadBy(const Expression &other) const
{
    const auto *variable = dynamic_cast<const VariableRef *>(&other);
    return variable && variable->m_hops == m_hops && variable->m_slot == m_slot;
}

void PackageVariableRef::assign(Runtime &runtime, const QVariant &value) const
{
    reference(runtime) = m_type->converted(value, runtime.dateFormat());
}

QVariant &PackageVariableRef::reference(Runtime &runtime) const
{
    // The package is looked up through the runtime at each access, so the node keeps no pointer to
    // its slots.
    return m_package(runtime)->slots[size_t(m_slot)];
}

QVariant HostBindRef::evaluate(Runtime &runtime) const
{
    return runtime.hostBind(m_name).value;
}

void HostBindRef::assign(Runtime &runtime, const QVariant &value) const
{
    BindValue &bind = runtime.hostBind(m_name);
    // A cursor is released from its handle into the bind's cursor member, and the bind's value
    // stays as it was.
    if (value.metaType() == QMetaType::fromType<CursorHandle>()) {
        bind.cursor = value.value<CursorHandle>()->release(runtime);
        return;
    }
    if (const PlsqlCollection *collection = collectionOf(value)) {
        // No array binds here: a collection reaches a client as its elements, one per line.
        QStringList lines;
        // Lines follow the order of the keys, which are themselves dropped: elements a and b
        // become "a", a line break, then "b".
        for (const auto &[key, element] : collection->elements)
            lines.append(toText(element));
        // A collection without elements leaves the bind null rather than holding an empty text.
        bind.value = lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
        return;
    }
    // The bind's own type decides the conversion, since a host bind has no declared PL/SQL type
    // here.
    bind.value = oracleValue(sqlValue(value), bind.type, LobForm::Content);
}

QVariant &HostBindRef::reference(Runtime &runtime) const
{
    return runtime.hostBind(m_name).value;
}

bool HostBindRef::isReadBy(const Expression &other) const
{
    const auto *bind = dynamic_cast<const HostBindRef *>(&other);
    return bind && bind->m_name == m_name;
}

QVariant FieldRef::evaluate(Runtime &runtime) const
{
    const QVariant record = m_record->evaluate(runtime);
    const PlsqlRecord *fields = recordOf(record);
    // This test must precede the field lookup, which would otherwise report the attribute as
    // undeclared.
    if (!fields && m_type && isNull(record))
        return {}; // an attribute of an atomically null object
    // An index of -1 covers both a value that is no record and a record without this field, so
    // both end in PLS-00302.
    const int index = fields ? fields->indexOf(m_field) : -1;
    if (index < 0)
        throw OracleError::fromCode(6550, QStringLiteral("PLS-00302: component '%1' must be declared").arg(m_field));
    return fields->values.at(index);
}

// Reaches the field in place through the parent's own reference, so for a(i).f the element is
// found first and then its field. Where evaluate reads null from a null object, this raises
// ORA-06530, since there is no record to write into.
QVariant &FieldRef::reference(Runtime &runtime) const
{
    QVariant &record = m_record->reference(runtime);
    PlsqlRecord *fields = recordOf(record);
    if (!fields && m_type && isNull(record))
        throw OracleError::fromCode(6530, QStringLiteral("Reference to uninitialized composite"));
    const int index = fields ? fields->indexOf(m_field) : -1;
    if (index < 0)
        throw OracleError::fromCode(6550, QStringLiteral("PLS-00302: component '%1' must be declared").arg(m_field));
    return fields->values[index];
}

void FieldRef::assign(Runtime &runtime, const QVariant &value) const
{
    // Without a known type the value is stored as it comes.
    reference(runtime) = m_type ? m_type->converted(value, runtime.dateFormat()) : value;
}

QVariant ElementRef::evaluate(Runtime &runtime) const
{
    // The const local selects the read form of constructedCollection, so reading one element does
    // not detach the whole collection.
    const QVariant collection = m_collection->evaluate(runtime);
    return elementValue(constructedCollection(collection), m_index->evaluate(runtime));
}

QVariant &ElementRef::reference(Runtime &runtime) const
{
    // The index is worked out before the storage is taken: it may call a routine that changes the
    // collection, and a reference taken earlier could then point to storage that is gone.
    const QVariant index = m_index->evaluate(runtime);
    return elementStorage(constructedCollection(m_collection->reference(runtime)), index);
}

void ElementRef::assign(Runtime &runtime, const QVariant &value) const
{
    // For a new key of an associative array, reference first adds the initial element, which the
    // assigned value then replaces.
    reference(runtime) = m_type ? m_type->converted(value, runtime.dateFormat()) : value;
}

QVariant Unary::evaluate(Runtime &runtime) const
{
    const QVariant value = m_operand->evaluate(runtime);
    if (m_op == Not) {
        const auto truthValue = toBoolean(value);
        // NOT of an unknown value stays unknown, so null comes back instead of TRUE.
        return truthValue ? QVariant(!*truthValue) : QVariant();
    }
    if (isNull(value))
        return {};
    // Negation is computed as 0 minus the value: 5 gives -5. The result is used without a check,
    // so arithmetic must accept two numbers.
    return *arithmetic(u'-', qint64(0), toNumber(value));
}

// Recognises the form x := x || a || b, where the target itself comes first and each step is a
// concatenation. Then the tail from appendedText is enough to extend the target, without building
// the whole text again.
bool OperatorChain::appendsTo(const Target &target) const
{
    return target.isReadBy(*m_first) && std::all_of(m_steps.begin(), m_steps.end(), [](const Step &step) { return step.op == u'|'; });
}

// Leaves out the first operand, so the result is right only for a chain that appendsTo has
// accepted. The operands are evaluated before the caller gets the text, so one that reads the
// target still sees its old value.
QString OperatorChain::appendedText(Runtime &runtime) const
{
    QString text;
    for (const Step &step : m_steps)
        text += toText(step.operand->evaluate(runtime), runtime.dateFormat());
    return text;
}

QVariant OperatorChain::evaluate(Runtime &runtime) const
{
    QVariant value = m_first->evaluate(runtime);
    // Steps apply strictly from left to right, so precedence must already be settled by the shape
    // of the tree. The index moves inside the body because one pass may take several || steps: 2 +
    // 3 || 'x' first gives 5, then "5x".
    for (size_t i = 0; i < m_steps.size();) {
        if (m_steps[i].op == u'|') {
            // A run of || appends to one text.
            QString text = toText(value, runtime.dateFormat());
            for (; i < m_steps.size() && m_steps[i].op == u'|'; ++i)
                text += toText(m_steps[i].operand->evaluate(runtime), runtime.dateFormat());
            // Oracle treats an empty string as null, so an empty result must not stay a text.
            value = text.isEmpty() ? QVariant() : QVariant(text);
            continue;
        }
        const Step &step = m_steps[i++];
        const QVariant operand = step.operand->evaluate(runtime);
        // A null operand makes this step null but does not end the chain: later operands are still
        // evaluated, and a later || can again produce text.
        if (isNull(value) || isNull(operand)) {
            value = QVariant();
        } else if (auto number = arithmetic(step.op, value, operand)) {
            value = *std::move(number);
        } else {
            // Dates and intervals: SQL knows their arithmetic.
            std::vector<BindValue> binds = inBinds({{QStringLiteral("A"), value}, {QStringLiteral("B"), operand}});
            // Exponentiation needs the POWER function, as Oracle SQL has no operator for it. The
            // operands travel as binds, so their values are never written into the statement text.
            const QString expression = step.op == u'^' ? QStringLiteral("POWER(:A, :B)") : QStringLiteral(":A %1 :B").arg(step.op);
            value = runtime.session().selectValue(QStringLiteral("SELECT ") + expression, binds);
        }
    }
    return value;
}

QVariant Comparison::evaluate(Runtime &runtime) const
{
    const QVariant left = m_left->evaluate(runtime);
    const QVariant right = m_right->evaluate(runtime);
    // Both sides have been evaluated by now, so a call on the right runs even when the left is
    // null.
    if (isNull(left) || isNull(right))
        return {};
    // One three-way result serves the six operators: for 3 <= 5 the order is negative, so
    // LessEqual gives TRUE.
    const int order = compare(left, right);
    switch (m_op) {
    case Equal: return order == 0;
    case NotEqual: return order != 0;
    case Less: return order < 0;
    case LessEqual: return order <= 0;
    case Greater: return order > 0;
    case GreaterEqual: return order >= 0;
    }
    return {};
}

QVariant Logical::evaluate(Runtime &runtime) const
{
    bool unknown = false;
    for (const ExpressionPtr &operand : m_operands) {
        const auto value = toBoolean(operand->evaluate(runtime));
        // The deciding value is the opposite of m_and. Once it turns up, the remaining operands
        // are not evaluated, so calls in them do not run.
        if (value && *value != m_and)
            return *value; // FALSE AND ..., TRUE OR ...
        // An unknown operand cannot end the loop, as a later one may still decide: NULL AND FALSE
        // is FALSE, while NULL AND TRUE is null.
        unknown = unknown || !value;
    }
    return unknown ? QVariant() : QVariant(m_and);
}

QVariant IsNullTest::evaluate(Runtime &runtime) const
{
    const QVariant value = m_operand->evaluate(runtime);
    const PlsqlCollection *collection = collectionOf(value);
    // A constructed collection without elements is not null; what counts is whether it was
    // constructed.
    const bool null = collection ? !collection->constructed : isNull(value);
    return null != m_negated;
}

QVariant LikeTest::evaluate(Runtime &runtime) const
{
    const QVariant value = m_value->evaluate(runtime);
    const QVariant pattern = m_pattern->evaluate(runtime);
    const QString escape = m_escape ? toText(m_escape->evaluate(runtime)) : QString();
    if (isNull(value) || isNull(pattern))
        return {};
    // Only the first character of the escape text is used. A null QChar switches escaping off in
    // likeMatches.
    return likeMatches(toText(value), toText(pattern), escape.isEmpty() ? QChar() : escape.front()) != m_negated;
}

QVariant BetweenTest::evaluate(Runtime &runtime) const
{
    const QVariant value = m_value->evaluate(runtime);
    const QVariant low = m_low->evaluate(runtime);
    const QVariant high = m_high->evaluate(runtime);
    if (isNull(value) || isNull(low) || isNull(high))
        return {};
    // Both bounds are inclusive: 1 BETWEEN 1 AND 3 compares as 0 and negative, which is TRUE. The
    // tested value was evaluated once, so a call in it runs once for both comparisons.
    return (compare(value, low) >= 0 && compare(value, high) <= 0) != m_negated;
}

QVariant InList::evaluate(Runtime &runtime) const
{
    const QVariant value = m_value->evaluate(runtime);
    if (isNull(value))
        return {};
    // A null item leaves the answer open unless a later item matches: 2 IN (1, NULL) is null, 2 IN
    // (1, NULL, 2) is TRUE and 2 NOT IN (1, NULL) is null. A match returns at once, leaving the
    // later items unevaluated.
    bool sawNull = false;
    for (const ExpressionPtr &item : m_list) {
        const QVariant candidate = item->evaluate(runtime);
        if (isNull(candidate))
            sawNull = true;
        else if (compare(value, candidate) == 0)
            return !m_negated;
    }
    return sawNull ? QVariant() : QVariant(m_negated);
}

QVariant CaseExpression::evaluate(Runtime &runtime) const
{
    // The selector is evaluated once, however many branches follow.
    const QVariant selector = m_selector ? m_selector->evaluate(runtime) : QVariant();
    for (const When &when : m_whens) {
        const QVariant test = when.test->evaluate(runtime);
        // With a selector, null equals nothing, so WHEN NULL is never taken. Without one, a test
        // that comes out unknown counts as not taken.
        const bool taken = m_selector ? !isNull(selector) && !isNull(test) && compare(selector, test) == 0 : toBoolean(test).value_or(false);
        if (taken)
            return when.result->evaluate(runtime);
    }
    return m_else ? m_else->evaluate(runtime) : QVariant();
}

// An empty entry is an omitted argument: its value stays null and its given flag false, which
// tells it apart from a NULL passed on purpose.
std::vector<QVariant> CallArguments::evaluate(Runtime &runtime, std::vector<bool> &given) const
{
    std::vector<QVariant> result(values.size());
    given.assign(values.size(), false);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values.at(i)) {
            result[i] = values.at(i)->evaluate(runtime);
            given[i] = true;
        }
    }
    return result;
}

// Targets and results pair up by position, so results must be at least as long as targets. An
// empty target marks an argument that takes nothing back.
void CallArguments::storeOutputs(Runtime &runtime, const std::vector<QVariant> &results) const
{
    for (size_t i = 0; i < targets.size(); ++i) {
        if (targets.at(i))
            targets.at(i)->assign(runtime, results.at(i));
    }
}

QVariant RoutineCall::evaluate(Runtime &runtime) const
{
    std::vector<bool> given;
    std::vector<QVariant> values = m_arguments.evaluate(runtime, given);
    // The enclosing frame comes from outerFrame if that is set, or else from walking outwards: 0
    // hops gives the running frame, 1 hop the one around it. With negative hops the routine gets
    // no enclosing frame.
    Frame *outer = nullptr;
    if (m_location.outerFrame) {
        outer = m_location.outerFrame(runtime);
    } else if (m_location.hops >= 0) {
        outer = runtime.frame();
        for (int i = 0; i < m_location.hops; ++i)
            outer = outer->outer;
    }
    const QVariant result = runtime.call(*m_location.routine, outer, values, given);
    // The same vector carries the arguments in and the outputs back. If the call throws, this line
    // is not reached and the caller's targets keep their values.
    m_arguments.storeOutputs(runtime, values);
    return result;
}

QVariant HandlerCall::evaluate(Runtime &runtime) const
{
    std::vector<bool> given;
    // The given flags go no further here, so the handler's body sees an omitted argument as a
    // plain null.
    const std::vector<QVariant> values = m_arguments.evaluate(runtime, given);
    QList<QVariant> arguments(values.begin(), values.end());
    RoutineContext context(runtime.session(), arguments);
    const QVariant result = m_routine.body(context);
    // The list is read again after the body has run, and its entries go to the targets by
    // position.
    m_arguments.storeOutputs(runtime, std::vector<QVariant>(arguments.begin(), arguments.end()));
    return result;
}

QVariant BuiltinFunction::evaluate(Runtime &runtime) const
{
    std::vector<QVariant> values;
    values.reserve(m_arguments.size());
    for (const ExpressionPtr &argument : m_arguments)
        values.push_back(argument->evaluate(runtime));
    if (m_body) {
        // An empty result means the body leaves this case to SQL. The values already evaluated are
        // used again there, so no argument is evaluated twice.
        if (auto result = m_body(values))
            return *std::move(result);
    }
    QStringList placeholders;
    std::vector<BindValue> binds;
    for (size_t i = 0; i < values.size(); ++i) {
        BindValue bind;
        bind.name = QStringLiteral("A__%1").arg(i + 1);
        bind.value = sqlValue(values.at(i));
        placeholders.append(u':' + bind.name);
        binds.push_back(std::move(bind));
    }
    // A name without arguments gets no parentheses, as SYSDATE requires; with two arguments the
    // call reads NAME(:A__1, :A__2).
    const QString call = placeholders.isEmpty() ? m_name : QStringLiteral("%1(%2)").arg(m_name, placeholders.join(QStringLiteral(", ")));
    return runtime.session().selectValue(QStringLiteral("SELECT ") + call, binds);
}

// Names count from 1 in the order of values, so the statement text must refer to them as :V__1,
// :V__2 and so on. Each call evaluates the values afresh.
std::vector<BindValue> EmbeddedSql::binds(Runtime &runtime) const
{
    std::vector<BindValue> result;
    result.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        BindValue bind;
        bind.name = QStringLiteral("V__%1").arg(i + 1);
        bind.value = sqlValue(values.at(i)->evaluate(runtime));
        result.push_back(std::move(bind));
    }
    return result;
}

QVariant SqlExpression::evaluate(Runtime &runtime) const
{
    std::vector<BindValue> binds = m_sql.binds(runtime);
    return runtime.session().selectValue(QStringLiteral("SELECT ") + m_sql.text, binds);
}

QVariant ApplicationError::evaluate(Runtime &runtime) const
{
    // Arguments left out count as null, and each is evaluated only when asked for.
    const auto argument = [&](size_t i) { return i < m_arguments.size() ? m_arguments.at(i)->evaluate(runtime) : QVariant(); };
    const qint64 number = toInteger(argument(0));
    // Both ends are allowed: -20000 and -20999 pass, while -19999 and -21000 raise ORA-21000.
    if (number > -20000 || number < -20999)
        throw OracleError::fromCode(21000, QStringLiteral("error number argument to raise_application_error of %1 is out of range").arg(number));
    // fromCode takes the number without its sign, so -20001 goes in as 20001.
    const OracleError raised = OracleError::fromCode(int(-number), toText(argument(1)));
    const QVariant keep = argument(2);
    // Earlier errors are kept only if the third argument is true and a handler is running;
    // otherwise the new error goes out alone.
    if (!runtime.isHandling() || keep.isNull() || !keep.toBool())
        throw raised;
    // The code stays that of the new error; the handled stack is only added to its message on a
    // new line.
    throw OracleError(raised.code(), raised.message() + u'\n' + runtime.handledStack(), raised.offset());
}

QVariant ErrorInfo::evaluate(Runtime &runtime) const
{
    switch (m_kind) {
    case Code: return runtime.handledCode();
    case Message:
        if (m_code)
            return errorMessageForCode(int(toInteger(m_code->evaluate(runtime))));
        // With no code argument and no running handler, the message is the one for code 0, normal
        // completion.
        return runtime.isHandling() ? runtime.handledMessage() : errorMessageForCode(0);
    case Backtrace:
    case Stack:
    case CallStack: return formatted(m_kind, &runtime);
    }
    return {};
}

// The runtime may be null. Backtrace and error stack are then null, as they are outside a handler,
// and the call stack takes its empty form.
QVariant ErrorInfo::formatted(Kind kind, const Runtime *runtime)
{
    const bool handling = runtime && runtime->isHandling();
    switch (kind) {
    case Backtrace: return handling ? QVariant(runtime->handledBacktrace()) : QVariant();
    case Stack: return handling ? QVariant(runtime->handledErrorStack()) : QVariant();
    case CallStack: return runtime ? runtime->callStack() : Runtime::emptyCallStack();
    default: return {};
    }
}

QVariant SqlAttribute::evaluate(Runtime &runtime) const
{
    return runtime.sqlAttribute(m_attribute);
}

QVariant CollectionMethod::evaluate(Runtime &runtime) const
{
    const QVariant value = m_collection->evaluate(runtime);
    const PlsqlCollection *collection = collectionOf(value);
    // EXISTS comes before the check for construction because it answers FALSE where the methods
    // below raise an error.
    if (m_method == u"EXISTS") {
        if (!collection || !collection->constructed)
            return false;
        const QVariant index = m_argument->evaluate(runtime);
        // Uses keyOf and not elementKey, so a position out of range gives FALSE instead of
        // ORA-06533.
        return !isNull(index) && collection->elements.count(keyOf(*collection, index)) > 0;
    }
    if (!collection || !collection->constructed)
        uninitializedCollection();
    const auto &elements = collection->elements;
    // Counts the elements present, which can be fewer than extent when positions are empty.
    if (m_method == u"COUNT")
        return qint64(elements.size());
    if (m_method == u"LIMIT")
        return collection->kind == PlsqlCollection::Varray ? QVariant(collection->limit) : QVariant();
    if (m_method == u"FIRST")
        return elements.empty() ? QVariant() : keyValue(elements.begin()->first);
    if (m_method == u"LAST")
        return elements.empty() ? QVariant() : keyValue(elements.rbegin()->first);
    const QVariant index = m_argument ? m_argument->evaluate(runtime) : QVariant();
    if (isNull(index))
        return {};
    const PlsqlKey key = keyOf(*collection, index);
    if (m_method == u"NEXT") {
        // The index itself need not exist: with keys 1, 3 and 7, NEXT of 3 or of 4 is 7, and NEXT
        // of 7 is null.
        const auto next = elements.upper_bound(key);
        return next == elements.end() ? QVariant() : keyValue(next->first);
    }
    // Whatever method is left is taken as PRIOR. The search finds the first key not below the
    // index, and the one before it is the answer: with keys 1, 3 and 7, PRIOR of 4 is 3 and PRIOR
    // of 1 is null.
    auto prior = elements.lower_bound(key);
    if (prior == elements.begin())
        return {};
    return keyValue((--prior)->first);
}

QVariant TypeConstructor::evaluate(Runtime &runtime) const
{
    QVariant value = m_type->initialValue();
    if (PlsqlRecord *record = recordOf(value)) {
        // Values fill the fields by position, and fields beyond the last value keep their initial
        // content.
        for (size_t i = 0; i < m_values.size(); ++i)
            record->values[qsizetype(i)] = m_type->fieldTypes.at(qsizetype(i))->converted(m_values.at(i)->evaluate(runtime), runtime.dateFormat());
        return value;
    }
    PlsqlCollection *collection = collectionOf(value);
    // Set even when no values follow, since this flag is what separates an empty collection from
    // an uninitialized one.
    collection->constructed = true;
    // Checked before the elements are evaluated, so calls in them do not run for a varray that is
    // too long.
    if (collection->kind == PlsqlCollection::Varray && qint64(m_values.size()) > collection->limit)
        throw OracleError::fromCode(6532, QStringLiteral("Subscript outside of limit"));
    for (const ExpressionPtr &element : m_values)
        collection->elements[++collection->extent] = m_type->element ? m_type->element->converted(element->evaluate(runtime), runtime.dateFormat())
                                                                      : element->evaluate(runtime);
    return value;
}

QVariant ObjectConstructor::evaluate(Runtime &runtime) const
{
    // Starts from newObject where TypeConstructor uses initialValue, and needs a record from it,
    // as the pointer below is used without a check.
    QVariant value = m_type->newObject();
    PlsqlRecord *object = recordOf(value);
    for (size_t i = 0; i < m_attributes.size(); ++i)
        object->values[qsizetype(i)] = m_type->fieldTypes.at(qsizetype(i))->converted(m_attributes.at(i)->evaluate(runtime), runtime.dateFormat());
    return value;
}

// The value is found by name in the session's package state, not in a frame slot, so it does not
// depend on which routine is running.
QVariant SuppliedPackageVariable::evaluate(Runtime &runtime) const
{
    return runtime.session().packageState().value(m_name);
}

void SuppliedPackageVariable::assign(Runtime &runtime, const QVariant &value) const
{
    // Stored as it comes: unlike the package variables above, this node applies no declared type.
    runtime.session().packageState().insert(m_name, value);
}

QVariant &SuppliedPackageVariable::reference(Runtime &runtime) const
{
    return runtime.session().packageState()[m_name];
}

} // namespace plsql
