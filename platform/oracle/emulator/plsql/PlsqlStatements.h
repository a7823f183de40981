#pragma once

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/plsql/PlsqlExpressions.h"

#include <QString>

namespace plsql {

// An exception a handler names or RAISE raises: a user's (told apart by its declaration) or one
// with an Oracle code.
// The code a predefined exception name (NO_DATA_FOUND, ...) stands for; 0 for other names.
int predefinedExceptionCode(const QString &name);

struct ExceptionRef
{
    const void *identity = nullptr;
    int code = 0;
    QString name;

    bool matches(const OracleError &error) const;
    [[noreturn]] void raise() const;
};

// [DECLARE ...] BEGIN ... [EXCEPTION WHEN ... THEN ...] END
class Block : public Statement
{
public:
    struct Handler
    {
        std::vector<ExceptionRef> exceptions; // empty: OTHERS
        StatementList body;
    };
    StatementList declarations;
    StatementList body;
    std::vector<Handler> handlers;

    Flow execute(Runtime &runtime) const override;
};

// A variable's start: its initial value or its type's.
class Declaration : public Statement
{
public:
    Declaration(std::unique_ptr<VariableRef> variable, ExpressionPtr initial) : m_variable(std::move(variable)), m_initial(std::move(initial)) {}
    Flow execute(Runtime &runtime) const override;
    bool traced() const override { return m_initial != nullptr; }

private:
    std::unique_ptr<VariableRef> m_variable;
    ExpressionPtr m_initial;
};

class Assignment : public Statement
{
public:
    Assignment(TargetPtr target, ExpressionPtr value);
    Flow execute(Runtime &runtime) const override;

private:
    // x := x || ...: the text grows where it is, so that a loop building a long text is not
    // quadratic.
    void append(Runtime &runtime, const OperatorChain &chain) const;

    TargetPtr m_target;
    ExpressionPtr m_value;
    const OperatorChain *m_appended = nullptr; // m_value when it appends to the target
};

// A procedure call: the call expression, its result dropped.
class CallStatement : public Statement
{
public:
    explicit CallStatement(ExpressionPtr call) : m_call(std::move(call)) {}
    Flow execute(Runtime &runtime) const override;

private:
    ExpressionPtr m_call;
};

struct Branch
{
    ExpressionPtr condition;
    StatementList body;
};

class IfStatement : public Statement
{
public:
    std::vector<Branch> branches;
    StatementList otherwise;

    Flow execute(Runtime &runtime) const override;
};

// CASE [selector] WHEN ... THEN ... [ELSE ...] END CASE; no branch taken and no ELSE is ORA-06592.
class CaseStatement : public Statement
{
public:
    ExpressionPtr selector;
    std::vector<Branch> branches;
    bool hasElse = false;
    StatementList otherwise;

    Flow execute(Runtime &runtime) const override;
};

class LoopStatement : public Statement
{
public:
    enum Kind { Basic, While, NumericFor };
    Kind kind = Basic;
    QString label;
    ExpressionPtr condition; // While
    ExpressionPtr low;       // NumericFor
    ExpressionPtr high;
    bool reverse = false;
    std::unique_ptr<VariableRef> counter;
    StatementList body;

    Flow execute(Runtime &runtime) const override;

private:
    // Runs the body once; nothing when the loop goes on, else the flow the loop ends with.
    std::optional<Flow> iterate(Runtime &runtime) const;
};

// What a loop labelled `label` does when its body ended with `flow`: nothing when it goes on,
// else the flow the loop ends with.
std::optional<Flow> loopContinuation(Runtime &runtime, Flow flow, const QString &label);

// EXIT / CONTINUE [label] [WHEN condition]
class ExitStatement : public Statement
{
public:
    ExitStatement(Flow flow, QString label, ExpressionPtr condition) : m_flow(flow), m_label(std::move(label)), m_condition(std::move(condition)) {}
    Flow execute(Runtime &runtime) const override;

private:
    Flow m_flow;
    QString m_label;
    ExpressionPtr m_condition;
};

class ReturnStatement : public Statement
{
public:
    explicit ReturnStatement(ExpressionPtr value) : m_value(std::move(value)) {}
    Flow execute(Runtime &runtime) const override;

private:
    ExpressionPtr m_value;
};

// PIPE ROW (row): adds a row to the rows a pipelined function gives.
class PipeRowStatement : public Statement
{
public:
    PipeRowStatement(int rowsSlot, TypeRef rowType, ExpressionPtr row) : m_rowsSlot(rowsSlot), m_rowType(std::move(rowType)), m_row(std::move(row)) {}
    Flow execute(Runtime &runtime) const override;

private:
    int m_rowsSlot;
    TypeRef m_rowType;
    ExpressionPtr m_row;
};

// RAISE name, or a bare RAISE inside a handler.
class RaiseStatement : public Statement
{
public:
    explicit RaiseStatement(std::optional<ExceptionRef> exception) : m_exception(std::move(exception)) {}
    Flow execute(Runtime &runtime) const override;

private:
    std::optional<ExceptionRef> m_exception;
};

// INSERT, UPDATE, DELETE, MERGE, COMMIT, ROLLBACK, SAVEPOINT, ... with PL/SQL values bound; DML's
// RETURNING ... [BULK COLLECT] INTO stores the changed rows' values into `returning`.
class SqlStatement : public Statement
{
public:
    explicit SqlStatement(EmbeddedSql sql, std::vector<TargetPtr> returning = {}, bool bulk = false)
        : m_sql(std::move(sql)), m_returning(std::move(returning)), m_bulk(bulk)
    {
    }
    Flow execute(Runtime &runtime) const override;

private:
    EmbeddedSql m_sql;
    std::vector<TargetPtr> m_returning;
    bool m_bulk;
};

// SELECT ... [BULK COLLECT] INTO targets FROM ...
class SelectInto : public Statement
{
public:
    SelectInto(EmbeddedSql query, std::vector<TargetPtr> targets, bool bulk)
        : m_query(std::move(query)), m_targets(std::move(targets)), m_bulk(bulk)
    {
    }
    Flow execute(Runtime &runtime) const override;

private:
    EmbeddedSql m_query;
    std::vector<TargetPtr> m_targets;
    bool m_bulk;
};

// OPEN :cursor FOR query (a REF CURSOR handed to the client).
class OpenBindFor : public Statement
{
public:
    OpenBindFor(QString bind, EmbeddedSql query, ExpressionPtr dynamicText)
        : m_bind(std::move(bind)), m_query(std::move(query)), m_dynamicText(std::move(dynamicText))
    {
    }
    Flow execute(Runtime &runtime) const override;

private:
    QString m_bind;
    EmbeddedSql m_query;
    ExpressionPtr m_dynamicText;
};

// EXECUTE IMMEDIATE text [INTO targets] [USING arguments] [RETURNING INTO targets]
class ExecuteImmediate : public Statement
{
public:
    ExpressionPtr text;
    std::vector<TargetPtr> into;
    bool bulk = false;
    std::vector<TargetPtr> returning;
    bool returningBulk = false;
    std::vector<ExpressionPtr> arguments;
    std::vector<const Target *> outputs; // per argument: where an OUT value goes
    std::vector<TargetPtr> ownedOutputs;

    Flow execute(Runtime &runtime) const override;
};

// collection.EXTEND / TRIM / DELETE
class CollectionChange : public Statement
{
public:
    CollectionChange(TargetPtr collection, QString method, std::vector<ExpressionPtr> arguments)
        : m_collection(std::move(collection)), m_method(std::move(method)), m_arguments(std::move(arguments))
    {
    }
    Flow execute(Runtime &runtime) const override;

private:
    TargetPtr m_collection;
    QString m_method;
    std::vector<ExpressionPtr> m_arguments;
};

// Stores a fetched row into INTO targets: one value each, or the whole row into one record.
void assignRow(Runtime &runtime, const std::vector<TargetPtr> &targets, const QList<QVariant> &row);
// BULK COLLECT: the rows into collections, one per column or one of records; `append` keeps what
// they held (FORALL's later rounds).
void collectRows(Runtime &runtime, const std::vector<TargetPtr> &targets, const QList<QList<QVariant>> &rows, bool append = false);
// Dynamic SQL's placeholders renamed :U__1, :U__2, ... after the USING arguments they take.
QString withUsingBinds(const QString &text, size_t argumentCount);

} // namespace plsql
