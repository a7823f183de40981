/*
 * Executes PL/SQL statements against a Runtime. A statement's execute returns a Flow that tells
 * the surrounding block or loop whether to go on, leave or repeat a loop, or return from the
 * routine; EXIT and CONTINUE also leave their label in the runtime, where loopContinuation picks
 * it up. Errors travel as OracleError exceptions, which Block::execute compares with its handlers
 * through ExceptionRef. SQL statements collect their binds first, run the text, and then store
 * rows through assignRow or collectRows. Dynamic SQL takes the same path once its RETURNING list
 * is split off and its binds are renamed.
 */
#include "platform/oracle/emulator/plsql/PlsqlStatements.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/driver/ResultCursor.h"
#include "platform/oracle/emulator/plsql/PlsqlObject.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sqlite/RowSource.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"
#include "platform/oracle/sql/SqlToken.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <QHash>
#include <algorithm>

namespace plsql {

namespace {

// One predefined exception. The text leaves out the "ORA-nnnnn" prefix, which ExceptionRef::raise
// adds where it builds a whole message.
struct Predefined
{
    const char *name;
    int code;
    const char *text;
};

// Searched by name in predefinedExceptionCode and by code in standardText. Both take the first
// match, so a code listed twice would give the text of its earlier row.
const Predefined kPredefined[] = {
    {"NO_DATA_FOUND", 1403, "no data found"},
    {"NO_DATA_NEEDED", NoDataNeeded, "no more rows needed"},
    {"TOO_MANY_ROWS", 1422, "exact fetch returns more than requested number of rows"},
    {"DUP_VAL_ON_INDEX", 1, "unique constraint violated"},
    {"ZERO_DIVIDE", 1476, "divisor is equal to zero"},
    {"VALUE_ERROR", 6502, "PL/SQL: numeric or value error"},
    {"INVALID_NUMBER", 1722, "invalid number"},
    {"INVALID_CURSOR", 1001, "invalid cursor"},
    {"CURSOR_ALREADY_OPEN", 6511, "PL/SQL: cursor already open"},
    {"COLLECTION_IS_NULL", 6531, "Reference to uninitialized collection"},
    {"SUBSCRIPT_BEYOND_COUNT", 6533, "Subscript beyond count"},
    {"SUBSCRIPT_OUTSIDE_LIMIT", 6532, "Subscript outside of limit"},
    {"CASE_NOT_FOUND", 6592, "CASE not found while executing CASE statement"},
    {"STORAGE_ERROR", 6500, "PL/SQL: storage error"},
    {"PROGRAM_ERROR", 6501, "PL/SQL: program error"},
    {"ROWTYPE_MISMATCH", 6504, "PL/SQL: Return types of Result Set variables or query do not match"},
    {"ACCESS_INTO_NULL", 6530, "Reference to uninitialized composite"},
    {"SELF_IS_NULL", 30625, "method dispatch on NULL SELF argument is disallowed"},
    {"LOGIN_DENIED", 1017, "invalid username/password; logon denied"},
    {"NOT_LOGGED_ON", 1012, "not logged on"},
    {"TIMEOUT_ON_RESOURCE", 51, "timeout occurred while waiting for a resource"},
    {"SYS_INVALID_ROWID", 1410, "invalid ROWID"},
};

// Gives an empty text for a code the table lacks, which can happen when a declared exception is
// tied to some other error number.
QString standardText(int code)
{
    for (const Predefined &predefined : kPredefined) {
        if (predefined.code == code)
            return QString::fromLatin1(predefined.text);
    }
    return {};
}

// A condition without a truth value counts as false: IF and CASE move on to the next branch, WHILE
// ends, and EXIT WHEN stays in the loop.
bool isTruthy(const QVariant &value)
{
    return toBoolean(value).value_or(false);
}

// The rows of a query run with PL/SQL values bound; all of them or, for a single-row fetch, two.
QList<DriverRow> queryRows(Runtime &runtime, const QString &text, std::vector<BindValue> &binds, bool all)
{
    PreparedStatement statement(runtime.session(), text);
    const std::unique_ptr<RowSource> rows = statement.execute(binds, ExecuteMode::Normal);
    QList<DriverRow> fetched;
    if (all) {
        // A batch shorter than 1000 marks the end, so 2500 rows take three fetches of 1000, 1000
        // and 500. The break check between batches lets a long fetch be cancelled. A statement
        // without a row source gives an empty list.
        while (rows && rows->fetch(1000, fetched) == 1000)
            runtime.session().checkBreak();
    } else if (rows) {
        // Two rows are enough for storeSingleRow to tell exactly one row from too many, without
        // reading the rest.
        rows->fetch(2, fetched);
    }
    return fetched;
}

// SELECT INTO's rules: exactly one row.
void storeSingleRow(Runtime &runtime, const std::vector<TargetPtr> &targets, const QList<DriverRow> &rows)
{
    if (rows.isEmpty())
        throw OracleError::fromCode(1403, QStringLiteral("no data found"));
    if (rows.size() > 1)
        throw OracleError::fromCode(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
    // Reached only with exactly one row, so neither of the two errors changes the row count or a
    // target here.
    runtime.setRowCount(1);
    assignRow(runtime, targets, rows.first());
}

// Unlike the single-row case, no rows is not an error: the row count becomes 0 and the collections
// end up empty.
void storeAllRows(Runtime &runtime, const std::vector<TargetPtr> &targets, const QList<DriverRow> &rows)
{
    runtime.setRowCount(rows.size());
    collectRows(runtime, targets, rows);
}

// Runs DML with a RETURNING clause and stores what it returns: BULK COLLECT takes every row; else
// one row's values, NULLs when no row changed, and a statement that changed more rows fails whole.
void runReturning(Runtime &runtime, const QString &text, std::vector<BindValue> &binds, const void *statement,
                  const std::vector<TargetPtr> &targets, bool bulk)
{
    QList<DriverRow> rows;
    if (bulk) {
        // With appendBulkRows set, the rows are added behind those that earlier runs stored
        // instead of replacing them.
        runtime.executeSql(text, binds, statement, &rows);
        collectRows(runtime, targets, rows, runtime.appendBulkRows);
        return;
    }
    // How many rows the statement changes is known only after it has run, so it runs under a
    // savepoint. The error below leaves before release(), which is what allows the change to be
    // undone.
    EmulatorDatabase::WorkSavepoint returning(runtime.session().database(), runtime.session().id(), "PLSQL$RETURNING");
    runtime.executeSql(text, binds, statement, &rows);
    if (rows.size() > 1)
        throw OracleError::fromCode(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
    returning.release();
    if (!rows.isEmpty()) {
        assignRow(runtime, targets, rows.first());
        return;
    }
    // No row changed is not an error here, unlike in SELECT INTO.
    for (const TargetPtr &target : targets)
        target->assign(runtime, QVariant());
}

// Dynamic DML's "RETURNING expressions INTO :a, :b": the statement without its INTO list (which
// SQLite does not take), and how many binds the list names.
struct DynamicReturning
{
    // For a statement without such a clause, the text is the original one and binds is 0.
    QString text;
    size_t binds = 0;
};

// Scans the tokens for RETURNING and then INTO, both outside parentheses. Other statements than
// INSERT, UPDATE and DELETE come back untouched, so a SELECT or a PL/SQL block keeps its own INTO.
DynamicReturning splitReturning(const QString &text)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(text));
    if (tokens.isEmpty() || !tokens.first().isAnyWord({"INSERT", "UPDATE", "DELETE"}))
        return {text, 0};
    // Counts open parentheses, so that words inside a subquery or an expression list are not taken
    // for the clause.
    int depth = 0;
    int returning = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken &token = tokens.at(i);
        depth += token.isOperator(QLatin1StringView("(")) ? 1 : (token.isOperator(QLatin1StringView(")")) ? -1 : 0);
        if (depth != 0)
            continue;
        // INTO counts only after RETURNING was seen, which keeps the INTO of INSERT INTO from
        // matching. The short form RETURN is accepted too and rewritten as RETURNING below.
        if (returning < 0 && (token.isWord(QLatin1StringView("RETURNING")) || token.isWord(QLatin1StringView("RETURN")))) {
            returning = i;
        } else if (returning >= 0 && token.isWord(QLatin1StringView("INTO"))) {
            const SqlToken &keyword = tokens.at(returning);
            DynamicReturning result;
            // "DELETE FROM t RETURNING id INTO :a" becomes "DELETE FROM t RETURNING id " with
            // binds 1. The text from INTO onwards is dropped.
            result.text = text.left(keyword.offset) + QStringLiteral("RETURNING")
                        + text.mid(keyword.offset + keyword.text.size(), token.offset - keyword.offset - keyword.text.size());
            // Binds are counted by position, so a name that appears twice in the list counts
            // twice.
            for (int j = i + 1; j < tokens.size(); ++j)
                result.binds += tokens.at(j).kind == SqlToken::Bind;
            return result;
        }
    }
    return {text, 0};
}

} // namespace

// Fills one collection per target from the rows. Every target must refer to a collection; a scalar
// or a record among them raises an error when its turn comes.
void collectRows(Runtime &runtime, const std::vector<TargetPtr> &targets, const QList<QList<QVariant>> &rows, bool append)
{
    for (size_t t = 0; t < targets.size(); ++t) {
        QVariant &storage = targets.at(t)->reference(runtime);
        PlsqlCollection *collection = collectionOf(storage);
        if (!collection)
            throw OracleError::fromCode(6550, QStringLiteral("PLS-00497: cannot mix between single row and multi-row (BULK) in INTO list"));
        // Without append the old contents go, even when there are no new rows. A collection that
        // was never constructed starts empty in both cases.
        if (!append || !collection->constructed) {
            collection->elements.clear();
            collection->extent = 0;
        }
        // Set even when no rows came, so the result is an empty collection and not a null one.
        collection->constructed = true;
        // A single collection of records takes each row whole, field by field. Otherwise the
        // target at position t takes column t: SELECT a, b BULK COLLECT INTO x, y puts a into x
        // and b into y.
        PlsqlRecord *recordTemplate = recordOf(collection->elementInitial);
        for (const DriverRow &row : rows) {
            QVariant element;
            if (recordTemplate && targets.size() == 1) {
                PlsqlRecord record = *recordTemplate;
                for (int i = 0; i < record.values.size(); ++i)
                    record.values[i] = row.value(i);
                element = QVariant::fromValue(record);
            } else {
                element = row.value(int(t));
            }
            // The extent is the highest index handed out so far, so the keys run 1, 2, 3 and so
            // on, and appended rows continue after the last one.
            collection->elements[++collection->extent] = element;
        }
    }
}


// By position in SQL, by first use of each name in a PL/SQL block.
QString withUsingBinds(const QString &text, size_t argumentCount)
{
    // Renames the binds to :U__1, :U__2 and so on, the names ExecuteImmediate gives its arguments.
    // In SQL "a = :x OR b = :x" needs two arguments and becomes :U__1 and :U__2; in "BEGIN p(:x,
    // :x); END;" both become :U__1 and one argument is enough.
    const SqlTokens tokens = tokenizeSql(text);
    bool block = false;
    for (const SqlToken &token : tokens) {
        // The first token that is not a space decides whether the text is a block.
        if (token.kind != SqlToken::Space) {
            block = token.isWord(QLatin1StringView("BEGIN")) || token.isWord(QLatin1StringView("DECLARE"));
            break;
        }
    }
    QHash<QString, int> byName;
    int next = 0;
    QString out;
    for (const SqlToken &token : tokens) {
        if (token.kind != SqlToken::Bind) {
            out += token.text;
            continue;
        }
        // Upper-casing makes :a and :A the same bind in a block.
        const QString name = token.text.mid(1).toUpper();
        int index = block ? byName.value(name, -1) : -1;
        if (index < 0) {
            index = next++;
            byName.insert(name, index);
        }
        // The index counts from 0, so with two arguments the third distinct bind has index 2 and
        // is refused.
        if (size_t(index) >= argumentCount)
            throw OracleError::fromCode(1008, QStringLiteral("not all variables bound"));
        out += QStringLiteral(":U__%1").arg(index + 1);
    }
    return out;
}

// Returns 0 for a name that is not predefined. The comparison is exact, so the name must come in
// upper case.
int predefinedExceptionCode(const QString &name)
{
    for (const Predefined &predefined : kPredefined) {
        if (name == QLatin1StringView(predefined.name))
            return predefined.code;
    }
    return 0;
}

// An exception can match in two ways: a declared one by its identity, and one with an error number
// by that number. A declared exception tied to a number therefore also catches the same error
// raised by SQL. Code 0 means no number and matches by identity alone.
bool ExceptionRef::matches(const OracleError &error) const
{
    if (identity) {
        const auto *user = dynamic_cast<const UserException *>(&error);
        if (user && user->identity() == identity)
            return true;
    }
    return code != 0 && error.code() == code;
}

void ExceptionRef::raise() const
{
    // Without an identity the exception is known by its code only, and a plain OracleError is
    // enough for handlers to match it.
    if (!identity)
        throw OracleError::fromCode(code, standardText(code));
    // A declared exception without a number is reported as 6510 if nothing handles it. Its
    // identity travels along, so that handlers can still tell it from other declared ones.
    if (code == 0)
        throw UserException(identity, 6510, QStringLiteral("ORA-06510: PL/SQL: unhandled user-defined exception"));
    const QString text = standardText(code);
    // The code is padded to five digits: 1403 gives "ORA-01403: no data found".
    throw UserException(identity, code, QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text));
}

// Stores one row in the targets by position. A single record target takes the whole row in its
// fields, otherwise there must be one target per column. The count is checked before a value is
// stored, so a mismatch changes nothing: 913 means the row has too many columns and 947 too few.
void assignRow(Runtime &runtime, const std::vector<TargetPtr> &targets, const QList<QVariant> &row)
{
    if (targets.size() == 1) {
        QVariant &storage = targets.front()->reference(runtime);
        // An object is one value, which a single column (its JSON text, its constructor) fills whole.
        if (PlsqlRecord *record = recordOf(storage); record && (record->objectType.isEmpty() || row.size() != 1)) {
            if (record->values.size() != row.size())
                throw OracleError::fromCode(row.size() > record->values.size() ? 913 : 947,
                                            row.size() > record->values.size() ? QStringLiteral("too many values")
                                                                               : QStringLiteral("not enough values"));
            for (int i = 0; i < row.size(); ++i)
                record->values[i] = row.at(i);
            return;
        }
    }
    if (int(targets.size()) != row.size())
        throw OracleError::fromCode(row.size() > int(targets.size()) ? 913 : 947,
                                    row.size() > int(targets.size()) ? QStringLiteral("too many values") : QStringLiteral("not enough values"));
    for (size_t i = 0; i < targets.size(); ++i)
        targets.at(i)->assign(runtime, row.at(int(i)));
}

Flow Block::execute(Runtime &runtime) const
{
    // The declarations run outside the try, so an error in one goes to the enclosing block and not
    // to this block's own handlers, as PL/SQL requires.
    runtime.run(declarations);
    if (handlers.empty())
        return runtime.run(body);
    try {
        return runtime.run(body);
    } catch (const OracleError &error) {
        // Some errors must end the whole call, so not even WHEN OTHERS gets to see them.
        if (isUncatchable(error))
            throw;
        for (const Handler &handler : handlers) {
            // A handler without exception names is WHEN OTHERS and takes whatever reaches it.
            // Handlers are tried in order and the first that fits wins.
            bool taken = handler.exceptions.empty();
            for (const ExceptionRef &exception : handler.exceptions)
                taken = taken || exception.matches(error);
            if (!taken)
                continue;
            // The current exception is kept for the handler's time, so that a bare RAISE in its
            // body can throw it again.
            runtime.beginHandling(std::current_exception(), error);
            // Ends the handling however the body is left, be it normally, by RETURN or by a new
            // error. Without it the runtime would go on treating the old error as the current one.
            struct EndHandling
            {
                Runtime &runtime;
                ~EndHandling() { runtime.endHandling(); }
            } end{runtime};
            // This runs outside the try, so an error raised in a handler goes to the enclosing
            // block and not to a sibling handler.
            return runtime.run(handler.body);
        }
        throw;
    }
}

// Runs each time the block is entered, so a block inside a loop starts with fresh variables on
// every pass. The initial value is converted to the declared type, and without one the type's own
// initial value is used.
Flow Declaration::execute(Runtime &runtime) const
{
    QVariant &storage = m_variable->reference(runtime);
    storage = m_initial ? m_variable->type()->converted(m_initial->evaluate(runtime), runtime.dateFormat()) : m_variable->type()->initialValue();
    return Flow::Normal;
}

// Recognises "s := s || ..." once, when the statement is built, so that running it can grow the
// text in place instead of copying it. m_appended points into the expression that m_value owns and
// lives as long as it does.
Assignment::Assignment(TargetPtr target, ExpressionPtr value)
    : m_target(std::move(target))
    , m_value(std::move(value))
{
    const auto *chain = dynamic_cast<const OperatorChain *>(m_value.get());
    if (chain && chain->appendsTo(*m_target))
        m_appended = chain;
}

Flow Assignment::execute(Runtime &runtime) const
{
    if (m_appended)
        append(runtime, *m_appended);
    else
        m_target->assign(runtime, m_value->evaluate(runtime));
    return Flow::Normal;
}

void Assignment::append(Runtime &runtime, const OperatorChain &chain) const
{
    // The tail is worked out before the text is taken out of its storage, as its expressions may
    // read the target themselves.
    const QString tail = chain.appendedText(runtime);
    QVariant &storage = m_target->reference(runtime);
    // A text is taken out of its storage, so that nothing else shares it while it grows.
    const bool ownText = storage.typeId() == QMetaType::QString;
    // Only a value that is not text needs a copy, since a moved text can be restored by cutting
    // off its tail.
    const QVariant original = ownText ? QVariant() : storage;
    QString text = ownText ? std::move(*static_cast<QString *>(storage.data())) : toText(storage);
    // The length to go back to on failure. With "abc" and the tail "de", kept is 3, and if "abcde"
    // does not fit the target, the text is cut back to "abc".
    const qsizetype kept = text.size();
    text += tail;
    try {
        // An empty text is stored as NULL, because Oracle does not tell the two apart.
        m_target->assign(runtime, text.isEmpty() ? QVariant() : QVariant(text));
    } catch (...) {
        // A value that does not fit leaves the target as it was.
        text.truncate(kept);
        // The old value is written straight to the storage and not through assign, since it was
        // valid there before. The reference is fetched again after the failed assignment.
        m_target->reference(runtime) = ownText ? QVariant(text) : original;
        throw;
    }
}

// Only the effects of the call matter here; a value it may give is dropped.
Flow CallStatement::execute(Runtime &runtime) const
{
    m_call->evaluate(runtime);
    return Flow::Normal;
}

// Conditions are evaluated in order and only up to the first true one, so later conditions have no
// effects once a branch is taken.
Flow IfStatement::execute(Runtime &runtime) const
{
    for (const Branch &branch : branches) {
        if (isTruthy(branch.condition->evaluate(runtime)))
            return runtime.run(branch.body);
    }
    return runtime.run(otherwise);
}

Flow CaseStatement::execute(Runtime &runtime) const
{
    // The selector is evaluated once, however many branches follow. Without a selector each branch
    // holds a condition of its own.
    const QVariant value = selector ? selector->evaluate(runtime) : QVariant();
    for (const Branch &branch : branches) {
        const QVariant test = branch.condition->evaluate(runtime);
        // NULL equals nothing, so a null selector passes over every branch, even WHEN NULL, and
        // ends at ELSE.
        const bool taken = selector ? !isNull(value) && !isNull(test) && compare(value, test) == 0 : isTruthy(test);
        if (taken)
            return runtime.run(branch.body);
    }
    // A missing ELSE is an error, while an empty one does nothing, so an empty list of statements
    // could not tell the two apart.
    if (!hasElse)
        throw OracleError::fromCode(6592, standardText(6592));
    return runtime.run(otherwise);
}

// Decides what a loop does after a pass of its body: no value means go on with the next pass, a
// value means the loop ends with that flow. For EXIT outer inside an inner loop, the pending label
// differs from the inner one, so the inner loop ends with Exit; the outer loop then matches the
// label, clears it and ends with Normal. Return goes through all loops unchanged.
std::optional<Flow> loopContinuation(Runtime &runtime, Flow flow, const QString &label)
{
    if (flow == Flow::Normal)
        return std::nullopt;
    if ((flow == Flow::Exit || flow == Flow::Continue) && (runtime.pendingLabel.isEmpty() || runtime.pendingLabel == label)) {
        runtime.pendingLabel.clear();
        return flow == Flow::Exit ? std::optional(Flow::Normal) : std::nullopt;
    }
    return flow;
}

std::optional<Flow> LoopStatement::iterate(Runtime &runtime) const
{
    // Checked on every pass, so that a loop without an end can still be cancelled.
    runtime.session().checkBreak();
    return loopContinuation(runtime, runtime.run(body), label);
}

Flow LoopStatement::execute(Runtime &runtime) const
{
    switch (kind) {
    case Basic:
        for (;;) {
            if (const auto end = iterate(runtime))
                return *end;
        }
    case While:
        while (isTruthy(condition->evaluate(runtime))) {
            if (const auto end = iterate(runtime))
                return *end;
        }
        return Flow::Normal;
    case NumericFor: {
        // Both bounds are evaluated once, before the first pass, so changes the body makes to
        // their variables do not alter the number of passes.
        const QVariant from = low->evaluate(runtime);
        const QVariant to = high->evaluate(runtime);
        if (isNull(from) || isNull(to))
            valueError(QStringLiteral("FOR loop index is null"));
        // The index is a PLS_INTEGER: bounds past it overflow, and the 64-bit steps never do.
        const qint64 first = counter->type()->converted(from, runtime.dateFormat()).toLongLong();
        const qint64 last = counter->type()->converted(to, runtime.dateFormat()).toLongLong();
        QVariant &index = counter->reference(runtime);
        // REVERSE keeps the bounds in their written order and only walks backwards: 1..3 gives 3,
        // 2, 1. When the low bound is above the high one, the body does not run in either
        // direction.
        for (qint64 i = reverse ? last : first; reverse ? i >= first : i <= last; i += reverse ? -1 : 1) {
            // The index is set anew from i on each pass, so the count does not depend on what is
            // stored in the variable.
            index = i;
            if (const auto end = iterate(runtime))
                return *end;
        }
        return Flow::Normal;
    }
    }
    return Flow::Normal;
}

// Serves EXIT and CONTINUE alike, with m_flow telling which. The label is set even when empty, and
// an empty label makes the innermost loop take the flow.
Flow ExitStatement::execute(Runtime &runtime) const
{
    if (m_condition && !isTruthy(m_condition->evaluate(runtime)))
        return Flow::Normal;
    runtime.pendingLabel = m_label;
    return m_flow;
}

// The value waits in the runtime while Flow::Return makes the surrounding loops end one after
// another.
Flow ReturnStatement::execute(Runtime &runtime) const
{
    if (m_value)
        runtime.returnValue = m_value->evaluate(runtime);
    return Flow::Return;
}

Flow PipeRowStatement::execute(Runtime &runtime) const
{
    // The row is evaluated before the limits are checked, so its expressions also run for the row
    // that is refused.
    const QVariant row = m_rowType ? m_rowType->converted(m_row->evaluate(runtime), runtime.dateFormat()) : m_row->evaluate(runtime);
    Frame *frame = runtime.frame();
    PlsqlCollection *rows = collectionOf(frame->slots[size_t(m_rowsSlot)]);
    // The error comes with the first row beyond those needed: with rowsNeeded 10, ten rows are
    // stored and the eleventh PIPE ROW raises it, which ends a function that would otherwise go on
    // piping.
    if (rows->extent >= frame->rowsNeeded)
        throw OracleError::fromCode(NoDataNeeded, standardText(NoDataNeeded));
    // A function that pipes without end meets the session's memory bound, checked as rows come.
    if (rows->extent >= PlsqlCollection::MaxElements)
        throw OracleError::fromCode(4030, QStringLiteral("out of process memory when trying to allocate %1 elements").arg(rows->extent + 1));
    WorkCheckpoint::pass();
    rows->constructed = true;
    rows->elements[++rows->extent] = row;
    return Flow::Normal;
}

Flow RaiseStatement::execute(Runtime &runtime) const
{
    if (m_exception)
        m_exception->raise();
    // A RAISE without a name throws the error being handled again, which Block::execute handed
    // over in beginHandling. This call does not return.
    runtime.reraise();
}

Flow SqlStatement::execute(Runtime &runtime) const
{
    // The binds take their values before the statement runs, so a variable used both in the
    // statement and in RETURNING INTO goes in with its old value.
    std::vector<BindValue> binds = m_sql.binds(runtime);
    if (m_returning.empty()) {
        runtime.executeSql(m_sql.text, binds, this);
        return Flow::Normal;
    }
    runReturning(runtime, m_sql.text, binds, this, m_returning, m_bulk);
    return Flow::Normal;
}

Flow SelectInto::execute(Runtime &runtime) const
{
    std::vector<BindValue> binds = m_query.binds(runtime);
    // The rows are fetched before a target is written, so "SELECT x + 1 INTO x" with x bound from
    // the variable reads the old value.
    const QList<DriverRow> rows = queryRows(runtime, m_query.text, binds, m_bulk);
    if (m_bulk)
        storeAllRows(runtime, m_targets, rows);
    else
        storeSingleRow(runtime, m_targets, rows);
    return Flow::Normal;
}

Flow OpenBindFor::execute(Runtime &runtime) const
{
    BindValue &bind = runtime.hostBind(m_bind);
    std::vector<BindValue> binds = m_query.binds(runtime);
    const QString text = m_dynamicText ? toText(m_dynamicText->evaluate(runtime)) : m_query.text;
    auto statement = std::make_unique<PreparedStatement>(runtime.session(), text);
    std::unique_ptr<RowSource> rows = statement->execute(binds, ExecuteMode::Normal);
    // The cursor takes over both the statement and its rows, which must outlive this call because
    // the host reads them later. The bind is set only after the query has run, so a failing query
    // leaves its cursor alone.
    bind.cursor = makeOpenCursor(runtime.session(), std::move(statement), std::move(rows));
    return Flow::Normal;
}

Flow ExecuteImmediate::execute(Runtime &runtime) const
{
    const QString source = toText(text->evaluate(runtime)).trimmed();
    // A text that is empty or holds only spaces is refused here, before it is split into tokens.
    if (source.isEmpty())
        throw OracleError::fromCode(900, QStringLiteral("invalid SQL statement"));
    const DynamicReturning dynamic = splitReturning(source);
    // Without a RETURNING INTO clause the statement's returning binds take the last USING OUT arguments.
    std::vector<TargetPtr> aliases;
    // Refers either to the RETURNING INTO targets written in PL/SQL or to the aliases, which are
    // filled further down but seen through this same reference.
    const std::vector<TargetPtr> &returnTargets = returning.empty() ? aliases : returning;
    size_t bound = arguments.size();
    if (dynamic.binds > 0 && returning.empty()) {
        if (dynamic.binds > arguments.size())
            throw OracleError::fromCode(1008, QStringLiteral("not all variables bound"));
        // The last arguments belong to the INTO list. For "UPDATE t SET a = :1 RETURNING b INTO
        // :2" USING 5, OUT v, binds is 1 and bound drops from 2 to 1, so 5 is bound as usual and v
        // receives b.
        bound -= dynamic.binds;
        for (size_t i = bound; i < arguments.size(); ++i) {
            if (!outputs.at(i))
                throw OracleError::fromCode(6536, QStringLiteral("IN bind variable bound to an OUT position"));
            // The outputs still own their targets, while the list to be filled holds owning
            // pointers, so each target is wrapped instead of moved.
            aliases.push_back(std::make_unique<TargetAlias>(*outputs.at(i)));
        }
    }
    // The statement's INTO list and the targets must agree in number. A RETURNING INTO clause in
    // PL/SQL also fails when the statement itself has no such list.
    if (dynamic.binds != returnTargets.size() && (dynamic.binds > 0 || !returning.empty()))
        throw OracleError::fromCode(1008, QStringLiteral("not all variables bound"));
    const QString sql = withUsingBinds(dynamic.text, bound);
    std::vector<BindValue> binds;
    for (size_t i = 0; i < bound; ++i) {
        BindValue bind;
        bind.name = QStringLiteral("U__%1").arg(i + 1);
        // An argument without an expression has nothing to pass in and starts as NULL.
        bind.value = arguments.at(i) ? sqlValue(arguments.at(i)->evaluate(runtime)) : QVariant();
        bind.direction = outputs.at(i) ? BindDirection::InOut : BindDirection::In;
        binds.push_back(std::move(bind));
    }
    // With INTO the statement is run as a query, and its row rules are those of SELECT INTO.
    if (!into.empty()) {
        const QList<DriverRow> rows = queryRows(runtime, sql, binds, bulk);
        if (bulk)
            storeAllRows(runtime, into, rows);
        else
            storeSingleRow(runtime, into, rows);
        return Flow::Normal;
    }
    if (!returnTargets.empty()) {
        runReturning(runtime, sql, binds, nullptr, returnTargets, returningBulk);
        return Flow::Normal;
    }
    runtime.executeSql(sql, binds);
    // No returning binds are left at this point, so bound equals the number of arguments and each
    // output finds its bind at the same position.
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (outputs.at(i))
            outputs.at(i)->assign(runtime, binds.at(i).value);
    }
    return Flow::Normal;
}

Flow CollectionChange::execute(Runtime &runtime) const
{
    std::vector<QVariant> values;
    // The arguments are evaluated before the collection is looked up, as their expressions may
    // call code that changes it.
    for (const ExpressionPtr &argument : m_arguments)
        values.push_back(argument->evaluate(runtime));
    PlsqlCollection *collection = collectionOf(m_collection->reference(runtime));
    if (!collection || !collection->constructed)
        uninitializedCollection();
    auto &elements = collection->elements;
    if (m_method == u"DELETE") {
        // DELETE(n) and DELETE(m, n) do nothing for a null index or an empty range.
        if (values.empty()) {
            // Only DELETE without arguments resets the extent. After it, EXTEND starts again at
            // index 1.
            elements.clear();
            collection->extent = 0;
        } else if (std::none_of(values.cbegin(), values.cend(), isNull)) {
            // With one argument, front and back are the same value and the range is a single key.
            // DELETE(2, 4) on the indexes 1 to 5 leaves 1 and 5; after DELETE(5) the extent is
            // still 5, so EXTEND adds index 6.
            const PlsqlKey first = keyOf(*collection, values.front());
            const PlsqlKey last = keyOf(*collection, values.back());
            if (first <= last)
                elements.erase(elements.lower_bound(first), elements.upper_bound(last));
        }
        return Flow::Normal;
    }
    // Associative arrays have no extent to grow or trim, so DELETE is the only one of these
    // methods they take.
    if (collection->kind == PlsqlCollection::Associative)
        throw OracleError::fromCode(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(m_method));
    // EXTEND and TRIM without an argument change one element.
    const qint64 count = values.empty() ? 1 : toInteger(values.front());
    if (m_method == u"EXTEND") {
        // With an extent of 8 and a limit of 10, EXTEND(3) would reach 11 and is refused. Both
        // size checks cover the whole count before the first element is added, so a refused EXTEND
        // leaves the collection unchanged.
        if (collection->kind == PlsqlCollection::Varray && collection->extent + count > collection->limit)
            throw OracleError::fromCode(6532, standardText(6532));
        if (count > PlsqlCollection::MaxElements - collection->extent)
            throw OracleError::fromCode(4030, QStringLiteral("out of process memory when trying to allocate %1 elements").arg(count));
        QVariant element = collection->elementInitial;
        // EXTEND(n, i) fills the new places with copies of element i. An index that was deleted or
        // never existed has nothing to copy and raises an error.
        if (values.size() > 1) {
            const auto copied = elements.find(keyOf(*collection, values.at(1)));
            if (copied == elements.end())
                throw OracleError::fromCode(6533, standardText(6533));
            element = copied->second;
        }
        for (qint64 i = 0; i < count; ++i) {
            // The check also runs at i = 0 and then once per 65536 elements, which keeps a huge
            // EXTEND cancellable at little cost.
            if (i % 65536 == 0)
                runtime.session().checkBreak();
            // The new index is above all existing ones, so the end is the right hint and each
            // insertion avoids a search.
            elements.emplace_hint(elements.end(), ++collection->extent, element);
        }
        return Flow::Normal;
    }
    // TRIM
    if (count > collection->extent)
        throw OracleError::fromCode(6533, standardText(6533));
    // Erases by index from the top: TRIM(2) at extent 5 removes 5 and 4 and leaves 3. An index
    // already deleted still counts, as the extent drops even when there is nothing to erase.
    for (qint64 i = 0; i < count; ++i)
        elements.erase(collection->extent--);
    return Flow::Normal;
}

} // namespace plsql
