#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/plsql/PlsqlStatements.h"
#include "platform/oracle/emulator/plsql/PlsqlRoutine.h"

#include <QList>
#include <memory>

class PreparedStatement;
class RowSource;

namespace plsql {

// An open (or closed) cursor: an explicit cursor's or a cursor variable's. Cursor variables that
// are assigned to one another share it.
class CursorState
{
public:
    CursorState();
    ~CursorState();

    bool isOpen() const { return m_rows != nullptr; }
    void open(Runtime &runtime, const QString &query, std::vector<BindValue> binds);
    // Opens it on rows read already: a CURSOR expression's value fetched into a cursor variable.
    void openOn(std::unique_ptr<RowSource> rows);
    // Up to `count` rows; fewer at the end.
    QList<DriverRow> fetch(Runtime &runtime, int count);
    void close();
    // %FOUND, %NOTFOUND, %ROWCOUNT, %ISOPEN
    QVariant attribute(const QString &name) const;
    // Hands the open cursor to a client's REF CURSOR bind.
    std::unique_ptr<DriverCursor> release(Runtime &runtime);

private:
    std::unique_ptr<PreparedStatement> m_statement;
    std::unique_ptr<RowSource> m_rows;
    qint64 m_rowCount = 0;
    bool m_fetched = false;
    bool m_lastFound = false;
};

using CursorHandle = std::shared_ptr<CursorState>;

// The cursor state a slot holds, made when the slot has none.
CursorState &cursorIn(QVariant &slot);
// Raises ORA-01001 when the slot holds no open cursor. A CURSOR expression's rows fetched into the slot
// open as a cursor there.
CursorState &openCursorIn(QVariant &slot);

// CURSOR name [(parameters)] IS query. Its parameters and state are variables of the routine it
// is declared in; the query's names resolve there too.
struct CursorDeclaration
{
    QString name;
    std::vector<Parameter> parameters;
    std::vector<int> parameterSlots;
    EmbeddedSql query;
    TypeRef rowType;
    int slot = -1;
};

// Where a cursor's routine frame is from the running one: `hops` out, or a package's state.
struct FrameLocator
{
    int hops = 0;
    std::function<Frame *(Runtime &)> package;

    Frame *locate(Runtime &runtime) const;
};

// Opens an explicit cursor with its arguments (missing ones take the parameters' defaults).
class CursorOpening
{
public:
    CursorOpening(const CursorDeclaration &cursor, FrameLocator locator, std::vector<ExpressionPtr> arguments)
        : m_cursor(cursor), m_locator(std::move(locator)), m_arguments(std::move(arguments))
    {
    }
    // Opens it; raises ORA-06511 when it is open already.
    CursorState &open(Runtime &runtime) const;

private:
    const CursorDeclaration &m_cursor;
    FrameLocator m_locator;
    std::vector<ExpressionPtr> m_arguments;
};

class OpenCursor : public Statement
{
public:
    explicit OpenCursor(CursorOpening opening) : m_opening(std::move(opening)) {}
    Flow execute(Runtime &runtime) const override;

private:
    CursorOpening m_opening;
};

// OPEN cursor_variable FOR query | text [USING ...]
class OpenVariableFor : public Statement
{
public:
    OpenVariableFor(TargetPtr variable, EmbeddedSql query, ExpressionPtr dynamicText, std::vector<ExpressionPtr> arguments)
        : m_variable(std::move(variable)), m_query(std::move(query)), m_dynamicText(std::move(dynamicText)), m_arguments(std::move(arguments))
    {
    }
    Flow execute(Runtime &runtime) const override;

private:
    TargetPtr m_variable;
    EmbeddedSql m_query;
    ExpressionPtr m_dynamicText;
    std::vector<ExpressionPtr> m_arguments;
};

// FETCH cursor [BULK COLLECT] INTO targets [LIMIT n]
class FetchCursor : public Statement
{
public:
    FetchCursor(TargetPtr cursor, std::vector<TargetPtr> targets, bool bulk, ExpressionPtr limit)
        : m_cursor(std::move(cursor)), m_targets(std::move(targets)), m_bulk(bulk), m_limit(std::move(limit))
    {
    }
    Flow execute(Runtime &runtime) const override;

private:
    TargetPtr m_cursor;
    std::vector<TargetPtr> m_targets;
    bool m_bulk;
    ExpressionPtr m_limit;
};

class CloseCursor : public Statement
{
public:
    explicit CloseCursor(TargetPtr cursor) : m_cursor(std::move(cursor)) {}
    Flow execute(Runtime &runtime) const override;

private:
    TargetPtr m_cursor;
};

// cursor%FOUND, %NOTFOUND, %ROWCOUNT, %ISOPEN
class CursorAttribute : public Expression
{
public:
    CursorAttribute(TargetPtr cursor, QString attribute) : m_cursor(std::move(cursor)), m_attribute(std::move(attribute)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    TargetPtr m_cursor;
    QString m_attribute;
};

// FOR record IN cursor[(arguments)] | (query) LOOP ... END LOOP: the cursor closes however the
// loop ends.
class CursorForLoop : public Statement
{
public:
    CursorForLoop(CursorOpening opening, std::unique_ptr<VariableRef> record, QString label, StatementList body)
        : m_opening(std::move(opening)), m_record(std::move(record)), m_label(std::move(label)), m_body(std::move(body))
    {
    }
    Flow execute(Runtime &runtime) const override;

private:
    CursorOpening m_opening;
    std::unique_ptr<VariableRef> m_record;
    QString m_label;
    StatementList m_body;
};

// FORALL i IN low .. high | INDICES OF collection [BETWEEN low AND high] | VALUES OF collection
// [SAVE EXCEPTIONS] statement
class Forall : public Statement
{
public:
    std::unique_ptr<VariableRef> index;
    ExpressionPtr low;
    ExpressionPtr high;
    ExpressionPtr collection; // INDICES OF or VALUES OF
    bool valuesOf = false;
    bool saveExceptions = false;
    StatementPtr statement;

    Flow execute(Runtime &runtime) const override;

private:
    // The index values the rounds take, in order.
    std::vector<qint64> indexes(Runtime &runtime) const;
};

// SQL%BULK_ROWCOUNT and SQL%BULK_EXCEPTIONS, as collections.
class BulkAttribute : public Target
{
public:
    explicit BulkAttribute(bool exceptions) : m_exceptions(exceptions) {}
    QVariant evaluate(Runtime &runtime) const override { return reference(runtime); }
    void assign(Runtime &runtime, const QVariant &value) const override;
    QVariant &reference(Runtime &runtime) const override;

private:
    bool m_exceptions;
};

// The type of SQL%BULK_EXCEPTIONS' elements.
TypeRef bulkExceptionsType();

} // namespace plsql

Q_DECLARE_METATYPE(plsql::CursorHandle)
