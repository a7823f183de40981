#pragma once

#include "platform/oracle/emulator/database/PlsqlEngine.h"
#include "platform/oracle/emulator/plsql/PlsqlCursor.h"
#include "platform/oracle/emulator/plsql/PlsqlRoutine.h"
#include "platform/oracle/emulator/plsql/PlsqlScope.h"
#include "platform/oracle/emulator/sql/StackDepth.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QSet>
#include <memory>
#include <set>
#include <vector>

class EmulatorSession;

namespace plsql {

// Everything one parse made; the statement tree points into it.
struct ParsedUnit
{
    std::vector<std::unique_ptr<Routine>> routines;
    std::vector<std::unique_ptr<int>> exceptionIdentities;
    std::vector<std::unique_ptr<CursorDeclaration>> cursors;
    std::vector<std::unique_ptr<Scope>> scopes;
    // Stored units the tree calls into, kept while it lives.
    std::vector<std::shared_ptr<const void>> uses;
    // The block, routine or package state (its variables and initialisation) that runs.
    Routine *main = nullptr;
    // A package specification's names, for the units that use them.
    Scope *scope = nullptr;
    // The lines its statements and initialised declarations start on: where a debugger may stop.
    std::set<int> statementLines;
};

// Looks up the stored units a unit calls (procedures, functions, package members); nothing when
// the name is none of them.
class UnitResolver
{
public:
    virtual ~UnitResolver() = default;
    struct Resolved
    {
        Symbol symbol;
        int used = 0;                      // how many of the parts named it
        std::shared_ptr<const void> unit;  // what to keep alive while the caller's tree lives
    };
    // `parts` as written (1 to 3 names): the procedure, function, package variable, exception,
    // cursor or type they name.
    virtual std::optional<Resolved> resolve(const QStringList &parts) = 0;
};

// What a trigger's body names besides its own declarations: its :NEW and :OLD rows (the columns
// of its table) and the INSERTING, UPDATING and DELETING predicates.
struct TriggerContext
{
    QString newName = QStringLiteral("NEW");
    QString oldName = QStringLiteral("OLD");
    QStringList columns;
};

// Parses PL/SQL into the tree the runtime runs. Names resolve as they are declared; unknown
// calls resolve when they run. Errors raise ORA-06550 with line and column.
class Parser
{
public:
    // `tokens`: the significant tokens of `source`; lines count from `lineStart` (an offset).
    Parser(EmulatorSession &session, const QString &source, SqlTokens tokens, int lineStart = 0);
    ~Parser();

    void setResolver(UnitResolver *resolver) { m_resolver = resolver; }
    // Compiling a stored unit: a call of a routine nothing declares and SQL reading a table that is not
    // there are recorded in `problems`, as Oracle records them, rather than failing only when run.
    void setNameProblems(std::vector<CompileProblem> *problems) { m_nameProblems = problems; }

    // DECLARE ... BEGIN ... END; or CALL name(arguments)
    std::unique_ptr<ParsedUnit> parseAnonymousBlock();
    // The source of a stored PROCEDURE or FUNCTION.
    std::unique_ptr<ParsedUnit> parseRoutineUnit(const QString &owner);
    // PACKAGE name IS ... END; its variables' declarations become the main routine's.
    std::unique_ptr<ParsedUnit> parsePackageSpec(const QString &owner);
    // PACKAGE BODY name IS ... [BEGIN ...] END; completing `spec`.
    std::unique_ptr<ParsedUnit> parsePackageBody(ParsedUnit &spec);
    // A trigger's body (from its DECLARE or BEGIN): its rows are the host binds named by `context`.
    std::unique_ptr<ParsedUnit> parseTriggerBody(const QString &owner, const QString &name, const TriggerContext &context);

    // The position after the last token read.
    int position() const { return m_pos; }

private:
    struct RawArgument
    {
        QString name; // empty when positional
        ExpressionPtr value;
        int token = 0;
    };

    // tokens
    bool word(const char *text, int ahead = 0) const;
    bool op(const char *text, int ahead = 0) const;
    bool atName(int ahead = 0) const;
    bool acceptWord(const char *text);
    bool acceptOp(const char *text);
    void expectWord(const char *text);
    void expectOp(const char *text);
    QString takeName();
    const SqlToken &token(int ahead = 0) const;
    int lineOf(int tokenIndex) const;
    // The line and column of a character of the source.
    std::pair<int, int> positionOf(int offset) const;
    [[noreturn]] void error(const QString &text) const;
    [[noreturn]] void errorAt(int tokenIndex, const QString &text) const;
    [[noreturn]] void unsupported() const;
    [[noreturn]] void unexpected(const char *expected) const;
    void pushScope(int level);
    // One level deeper: a statement in a statement, a subprogram in a subprogram, an expression in an
    // expression. Past the parser's limit PLS-00102.
    NestingLevel nestingLevel();
    // The ";" that ends the statement at the current position.
    int statementEnd() const;

    // declarations
    void declarations(StatementList &out);
    void variableDeclaration(StatementList &out);
    void typeDeclaration();
    void subtypeDeclaration();
    void declareType(const QString &name, TypeRef type);
    // [NOT NULL] after a type
    TypeRef notNullClause(TypeRef type);
    // END LOOP [label];
    void loopEnd();
    void pragma();
    Routine *subprogramHeading();
    void subprogram();
    // IS|AS declarations BEGIN ... END [name];
    std::unique_ptr<Block> subprogramBody();
    void cursorDeclaration();
    // How many leading `parts` qualify a name by the unit being compiled ("PKG.X", "SCOTT.PKG.X",
    // "SCOTT.PROC"); 0 when they name something else.
    int ownQualifier(const QStringList &parts) const;
    // Drops the unit's own qualifier from `parts`; raises PLS-00302 at `start` when the name after it
    // is not declared (yet).
    bool stripOwnQualifier(QStringList &parts, int start) const;
    TypeRef parseType();
    // Whether a type's name that PL/SQL declares nowhere is a stored type (through synonyms) or one
    // of the server's own.
    bool isStoredOrBuiltinType(const QString &name) const;
    // PLS-00201 for the type `name` read at token `start`: recorded for a declaration being compiled,
    // raised anywhere else.
    void undeclaredType(const QString &name, int start);
    TypeRef rowType(const QStringList &parts, int start);
    TypeRef cursorRowType(const CursorDeclaration &cursor);
    // The row of the query whose text starts at token `first`.
    TypeRef describedRow(const EmbeddedSql &query, int first);
    CursorDeclaration &newCursor(const QString &name);
    FrameLocator locatorOf(const Symbol &symbol) const;
    std::vector<ExpressionPtr> cursorArguments(const CursorDeclaration &cursor);
    TargetPtr cursorTarget();
    std::vector<Parameter> parameterList();
    std::unique_ptr<VariableRef> declareVariable(const QString &name, TypeRef type, bool constant);

    // statements
    StatementList statements(std::initializer_list<const char *> terminators);
    StatementPtr statement();
    std::unique_ptr<Block> block();
    void blockBody(Block &block);
    void exceptionHandlers(Block &block);
    StatementPtr ifStatement();
    StatementPtr caseStatement();
    StatementPtr loopStatement(const QString &label);
    StatementPtr exitStatement(Flow flow);
    StatementPtr returnStatement();
    StatementPtr pipeRowStatement();
    StatementPtr raiseStatement();
    StatementPtr sqlStatement();
    StatementPtr selectInto();
    StatementPtr openStatement();
    StatementPtr openCursor();
    StatementPtr fetchStatement();
    StatementPtr closeStatement();
    StatementPtr forallStatement();
    StatementPtr executeImmediate();
    StatementPtr nameStatement();
    bool isCursorLoopSource() const;
    StatementPtr cursorForLoop(const QString &record, const QString &label);
    std::vector<TargetPtr> targetList();
    // `constantAllowed`: a cursor variable passed IN, which FETCH and CLOSE use all the same.
    TargetPtr target(bool constantAllowed = false);
    ExceptionRef exceptionName();

    // expressions
    ExpressionPtr expression();
    ExpressionPtr orExpression();
    ExpressionPtr andExpression();
    // operand (AND|OR operand)...: one list, however long, in a loop.
    ExpressionPtr logicalChain(bool isAnd, ExpressionPtr (Parser::*operand)());
    ExpressionPtr notExpression();
    ExpressionPtr comparison();
    ExpressionPtr additive();
    ExpressionPtr multiplicative();
    ExpressionPtr unary();
    ExpressionPtr primary();
    ExpressionPtr caseExpression();
    ExpressionPtr intervalLiteral();
    ExpressionPtr nameExpression(bool asStatement);
    // :NEW.column or :OLD.column in a trigger.
    ExpressionPtr triggerRowField();
    ExpressionPtr triggerPredicate(const QString &name);
    ExpressionPtr variableRef(const Symbol &symbol, const QString &name);
    ExpressionPtr symbolExpression(const Symbol &symbol, const QString &name, int start);
    // (a, b, ...) after a type's name.
    std::vector<ExpressionPtr> constructorArguments();
    ExpressionPtr variableSuffixes(ExpressionPtr base, TypeRef type);
    ExpressionPtr collectionMethod(ExpressionPtr base, const QString &method);
    ExpressionPtr cursorAttribute(const Symbol &symbol, const QString &name);
    ExpressionPtr bulkAttribute(const QString &attribute);
    // A call of `symbol`'s routines with the arguments that follow; `self` is a method's SELF, its
    // first argument. Within an object type's method a sibling member called without SELF gets
    // the running method's.
    ExpressionPtr callOf(const Symbol &symbol, const QString &name, ExpressionPtr self = nullptr);
    // The overload of `symbol` that takes `raw`; `selfByValue` passes a constructor's SELF (IN OUT)
    // as a value, whose changes the call returns.
    ExpressionPtr boundCall(const Symbol &symbol, std::vector<RawArgument> &raw, bool selfByValue);
    // Object types: a member of the type's package (a method, a constructor of the user's own), a
    // call of its constructor, and the running method's SELF and its attributes, read unqualified.
    std::optional<Symbol> objectMember(const PlsqlType &type, const QString &member);
    ExpressionPtr objectConstructor(const TypeRef &type, const QString &name, int start);
    ExpressionPtr comparisonOf(Comparison::Op kind, ExpressionPtr left, ExpressionPtr right);
    ExpressionPtr selfReference();
    ExpressionPtr selfAttribute(const QString &name);
    bool overloadFits(const Routine &routine, const std::vector<RawArgument> &raw) const;
    ExpressionPtr unknownCall(const QStringList &parts, int start, bool asStatement);
    // Whether a unit of that name is there to call, as a compile sees it (a supplied package always is).
    bool routineExists(const QStringList &parts) const;
    // While compiling a stored unit: records `error` of the SQL statement at token `first` when it is
    // a missing table (ORA-00942); false for any other error.
    bool recordMissingTable(const EmbeddedSql &sql, const OracleError &error, int first);
    // While compiling a stored unit: whether the SQL at token `first` reads only tables that exist.
    void checkTables(const EmbeddedSql &sql, int first);
    // What Oracle's compiler leaves out of a unit for a name that is not there.
    enum class Ignored { Statement, SqlStatement, Item };
    // Marks the statement or declaration being read for as long as it lives, the outer one again after.
    class StatementMark
    {
    public:
        StatementMark(int &start, Ignored &kind, int at, Ignored what)
            : m_start(start), m_kind(kind), m_outerStart(start), m_outerKind(kind)
        {
            start = at;
            kind = what;
        }
        ~StatementMark()
        {
            m_start = m_outerStart;
            m_kind = m_outerKind;
        }
        StatementMark(const StatementMark &) = delete;
        StatementMark &operator=(const StatementMark &) = delete;

    private:
        int &m_start;
        Ignored &m_kind;
        const int m_outerStart;
        const Ignored m_outerKind;
    };
    // "PL/SQL: [SQL ]Statement ignored" or "PL/SQL: Item ignored" at token `statement`, then `text` at
    // `offset` of the source.
    void recordNameProblem(int statement, Ignored what, int offset, const QString &text, int number);
    // Whether the name of tokens [start, end), read in an expression and declared nowhere in PL/SQL,
    // is no name SQL knows either (SYSDATE, USER, a sequence's NEXTVAL are).
    bool isUndeclaredName(const QStringList &parts, int start, int end) const;
    std::vector<RawArgument> rawArguments();
    std::optional<CallArguments> bindArguments(std::vector<RawArgument> &raw, const QStringList &names, const QList<bool> &outputs,
                                               const QList<bool> &optional);
    ExpressionPtr sqlFragment(int first, int end);
    // The columns of the tables whose names occur in tokens [first, end).
    QSet<QString> columnNames(int first, int end) const;
    // SQL text of tokens [first, end) with PL/SQL names and binds turned into :V__n binds; a name
    // among `columns` (by default: of the tables named in the range) stays a column.
    void appendSql(EmbeddedSql &sql, int first, int end, const QSet<QString> *columns = nullptr);

    EmulatorSession &m_session;
    QString m_source;
    SqlTokens m_tokens;
    QList<int> m_lineStarts;
    int m_lineStart;
    int m_pos = 0;
    UnitResolver *m_resolver = nullptr;
    std::unique_ptr<ParsedUnit> m_unit;
    Scope *m_scope = nullptr;
    Routine *m_routine = nullptr;
    // The stored unit being compiled: a name qualified by it is its own, resolved from what the
    // parser has read so far, never by compiling the unit again.
    QString m_unitOwner;
    QString m_unitName;
    StatementPtr m_collectionChange; // EXTEND, TRIM or DELETE met while reading a name
    const TriggerContext *m_trigger = nullptr; // set while a trigger's body is parsed
    int m_nesting = 0;
    std::vector<CompileProblem> *m_nameProblems = nullptr;
    // The statement or declaration being read, which a name not there makes Oracle's compiler ignore.
    int m_statementStart = 0;
    Ignored m_statementKind = Ignored::Statement;
};

} // namespace plsql
