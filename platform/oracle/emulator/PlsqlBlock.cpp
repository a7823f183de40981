#include "platform/oracle/emulator/PlsqlBlock.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/EmulatorDatabase.h"
#include "platform/oracle/emulator/EmulatorSession.h"
#include "platform/oracle/emulator/NamedArguments.h"
#include "platform/oracle/emulator/OracleValue.h"
#include "platform/oracle/emulator/PreparedStatement.h"
#include "platform/oracle/emulator/ResultCursor.h"
#include "platform/oracle/emulator/RoutineContext.h"
#include "platform/oracle/emulator/SqliteStatement.h"

#include <QDateTime>
#include <QSet>
#include <optional>

namespace {

const QString kLocalPrefix = QStringLiteral("L__");

struct Range
{
    int first; // token indexes, end exclusive
    int end;
};

// How a statement hands control on: to the next, out of the innermost loop, or out of the routine.
enum class Flow { Normal, Exit, Return };

// A procedure declared in a block: its parameter names and where its declarations start.
struct LocalProcedure
{
    QStringList parameters;
    int body = 0;
};

class BlockRunner
{
public:
    BlockRunner(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, std::vector<BindValue> &binds)
        : m_session(session)
        , m_sql(sql)
        , m_tokens(tokens)
        , m_binds(binds)
    {
    }

    void run()
    {
        if (word(0, "CALL")) {
            int end = int(m_tokens.size());
            if (m_tokens.last().isOperator(QLatin1StringView(";")))
                --end;
            statement({1, end});
            return;
        }
        if (!word(0, "DECLARE") && !word(0, "BEGIN"))
            compileError(0, QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting one of the following: begin")
                                .arg(tokenText(0)));
        block(word(0, "DECLARE") ? 1 : 0);
    }

private:
    bool word(int pos, const char *text) const
    {
        return pos >= 0 && pos < m_tokens.size() && m_tokens.at(pos).isWord(QLatin1StringView(text));
    }
    bool op(int pos, const char *text) const
    {
        return pos >= 0 && pos < m_tokens.size() && m_tokens.at(pos).isOperator(QLatin1StringView(text));
    }
    QString tokenText(int pos) const { return pos < m_tokens.size() ? m_tokens.at(pos).text : QStringLiteral("end-of-file"); }
    int offsetOf(int pos) const { return pos < m_tokens.size() ? m_tokens.at(pos).offset : int(m_sql.size()); }
    QString textOf(const Range &range) const
    {
        if (range.first >= range.end)
            return {};
        const SqlToken &last = m_tokens.at(range.end - 1);
        return m_sql.mid(m_tokens.at(range.first).offset, last.offset + last.text.size() - m_tokens.at(range.first).offset);
    }

    QPair<int, int> lineAndColumn(int offset) const
    {
        const QString before = m_sql.left(offset);
        return {int(before.count(u'\n')) + 1, offset - int(before.lastIndexOf(u'\n'))};
    }

    [[noreturn]] void compileError(int pos, const QString &text) const
    {
        const auto [line, column] = lineAndColumn(offsetOf(pos));
        const QString where = QStringLiteral("ORA-06550: line %1, column %2:\n").arg(line).arg(column);
        throw OracleError(6550, where + text + u'\n' + where + QStringLiteral("PL/SQL: Statement ignored"), offsetOf(pos));
    }

    [[noreturn]] void unsupported(int pos) const
    {
        compileError(pos, QStringLiteral("PLS-00999: implementation restriction (may be temporary) \"%1\" is not supported "
                                         "by this database").arg(tokenText(pos)));
    }

    // DECLARE name [CONSTANT] type [:= expr | DEFAULT expr]; PROCEDURE name (...) IS ... END; ... up to BEGIN
    int declarations(int pos)
    {
        while (pos < m_tokens.size() && !word(pos, "BEGIN")) {
            if (word(pos, "PROCEDURE")) {
                pos = localProcedure(pos);
                continue;
            }
            int end = pos;
            while (end < m_tokens.size() && !op(end, ";"))
                ++end;
            if (word(pos, "CURSOR") || word(pos, "TYPE") || word(pos, "FUNCTION") || word(pos, "PRAGMA"))
                unsupported(pos);
            const QString name = m_tokens.at(pos).name();
            if (isLineArrayType(pos + 1, end))
                m_lineArrays.insert(name);
            QVariant value;
            for (int i = pos + 1; i < end; ++i) {
                if (op(i, ":=") || word(i, "DEFAULT")) {
                    value = evaluate(textOf({i + 1, end}));
                    break;
                }
            }
            m_locals.insert(name, value);
            pos = end + 1;
        }
        return pos;
    }

    // PROCEDURE name [(parameter type, ...)] IS|AS declarations BEGIN ... END [name]; -> past its ";"
    int localProcedure(int pos)
    {
        LocalProcedure procedure;
        const QString name = m_tokens.value(pos + 1).name();
        int i = pos + 2;
        if (op(i, "(")) {
            int depth = 0;
            bool expectName = true;
            for (; i < m_tokens.size(); ++i) {
                if (op(i, "(")) {
                    expectName = depth == 0;
                    ++depth;
                } else if (op(i, ")") && --depth == 0) {
                    ++i;
                    break;
                } else if (depth == 1 && op(i, ",")) {
                    expectName = true;
                } else if (expectName) {
                    procedure.parameters.append(m_tokens.at(i).name());
                    expectName = false;
                }
            }
        }
        if (!word(i, "IS") && !word(i, "AS"))
            unsupported(i);
        procedure.body = i + 1;
        int begin = procedure.body;
        while (begin < m_tokens.size() && !word(begin, "BEGIN")) {
            if (word(begin, "PROCEDURE") || word(begin, "FUNCTION"))
                unsupported(begin);
            ++begin;
        }
        m_procedures.insert(name, procedure);
        return statementEnd(begin, int(m_tokens.size())) + 1;
    }

    bool opensBlock(int pos) const
    {
        return !word(pos - 1, "END") && (word(pos, "BEGIN") || word(pos, "IF") || word(pos, "LOOP") || word(pos, "CASE"));
    }

    // The END that closes the BEGIN, IF, LOOP or CASE at `pos`.
    int matchingEnd(int pos) const
    {
        int depth = 0;
        for (int i = pos; i < m_tokens.size(); ++i) {
            if (opensBlock(i))
                ++depth;
            else if (word(i, "END") && --depth == 0)
                return i;
        }
        compileError(int(m_tokens.size()), QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\" when expecting "
                                                          "one of the following: end"));
    }

    // The ";" that ends the statement starting at `pos`.
    int statementEnd(int pos, int end) const
    {
        int i = pos;
        if (word(pos, "FOR") || word(pos, "WHILE")) {
            while (i < end && !word(i, "LOOP"))
                ++i;
        } else if (word(pos, "DECLARE")) {
            while (i < end && !word(i, "BEGIN")) {
                if (word(i, "PROCEDURE") || word(i, "FUNCTION")) {
                    while (i < end && !word(i, "BEGIN"))
                        ++i;
                    i = matchingEnd(i);
                }
                ++i;
            }
        }
        if (i < end && opensBlock(i))
            i = matchingEnd(i);
        int depth = 0;
        for (; i < end; ++i) {
            depth += op(i, "(") ? 1 : (op(i, ")") ? -1 : 0);
            if (depth == 0 && op(i, ";"))
                return i;
        }
        compileError(end, QStringLiteral("PLS-00103: Encountered the symbol \"END\" when expecting one of the following: ;"));
    }

    // The positions of `words` in tokens[first, end) outside nested blocks and parentheses.
    QList<int> topLevelWords(int first, int end, std::initializer_list<const char *> words) const
    {
        QList<int> found;
        int depth = 0;
        for (int i = first; i < end; ++i) {
            if (opensBlock(i) || op(i, "(")) {
                ++depth;
            } else if (word(i, "END") || op(i, ")")) {
                --depth;
            } else if (depth == 0) {
                for (const char *text : words) {
                    if (word(i, text))
                        found.append(i);
                }
            }
        }
        return found;
    }

    Flow runSequence(int pos, int end)
    {
        while (pos < end) {
            const int last = statementEnd(pos, end);
            if (last > pos) {
                const Flow flow = statement({pos, last});
                if (flow != Flow::Normal)
                    return flow;
            }
            pos = last + 1;
        }
        return Flow::Normal;
    }

    // [declarations] BEGIN statements [EXCEPTION handlers] END, its declarations starting at `pos`.
    Flow block(int pos)
    {
        const int begin = declarations(pos);
        if (!word(begin, "BEGIN"))
            compileError(begin, QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting one of the following: begin")
                                    .arg(tokenText(begin)));
        const int end = matchingEnd(begin);
        const QList<int> exception = topLevelWords(begin + 1, end, {"EXCEPTION"});
        try {
            return runSequence(begin + 1, exception.isEmpty() ? end : exception.first());
        } catch (const OracleError &error) {
            if (exception.isEmpty() || error.code() == 6550 || error.code() == OracleError::CancelledCode || error.isConnectionLoss())
                throw;
            const QList<int> handlers = topLevelWords(exception.first() + 1, end, {"WHEN"});
            for (int h = 0; h < handlers.size(); ++h) {
                const int handlerEnd = h + 1 < handlers.size() ? handlers.at(h + 1) : end;
                const QList<int> then = topLevelWords(handlers.at(h) + 1, handlerEnd, {"THEN"});
                if (then.isEmpty())
                    unsupported(handlers.at(h));
                if (handles(handlers.at(h) + 1, then.first(), error.code()))
                    return runSequence(then.first() + 1, handlerEnd);
            }
            throw;
        }
    }

    // Whether the exception names in tokens[first, end) ("a OR b") take an error of `code`.
    bool handles(int first, int end, int code) const
    {
        static const QHash<QString, int> predefined = {
            {QStringLiteral("NO_DATA_FOUND"), 1403}, {QStringLiteral("TOO_MANY_ROWS"), 1422},
            {QStringLiteral("DUP_VAL_ON_INDEX"), 1}, {QStringLiteral("ZERO_DIVIDE"), 1476},
            {QStringLiteral("VALUE_ERROR"), 6502},   {QStringLiteral("INVALID_NUMBER"), 1722}};
        for (int i = first; i < end; ++i) {
            const QString name = m_tokens.at(i).name();
            if (name == u"OTHERS" || predefined.value(name, -1) == code)
                return true;
        }
        return false;
    }

    bool condition(int first, int end)
    {
        return evaluate(QStringLiteral("CASE WHEN ") + textOf({first, end}) + QStringLiteral(" THEN 1 ELSE 0 END")).toInt() == 1;
    }

    // IF c THEN s [ELSIF c THEN s]... [ELSE s] END IF
    Flow ifStatement(const Range &range)
    {
        const int end = matchingEnd(range.first);
        const QList<int> parts = topLevelWords(range.first + 1, end, {"THEN", "ELSIF", "ELSE"});
        int conditionStart = range.first + 1;
        for (int i = 0; i < parts.size(); ++i) {
            const int partEnd = i + 1 < parts.size() ? parts.at(i + 1) : end;
            if (word(parts.at(i), "ELSE"))
                return runSequence(parts.at(i) + 1, partEnd);
            if (word(parts.at(i), "ELSIF")) {
                conditionStart = parts.at(i) + 1;
                continue;
            }
            if (condition(conditionStart, parts.at(i)))
                return runSequence(parts.at(i) + 1, partEnd);
        }
        return Flow::Normal;
    }

    // [FOR i IN [REVERSE] a .. b | WHILE c] LOOP s END LOOP
    Flow loopStatement(const Range &range)
    {
        int loop = range.first;
        while (!word(loop, "LOOP"))
            ++loop;
        const int end = matchingEnd(loop);
        const auto body = [&]() {
            m_session.checkBreak();
            const Flow flow = runSequence(loop + 1, end);
            return flow;
        };
        if (word(range.first, "WHILE")) {
            while (condition(range.first + 1, loop)) {
                const Flow flow = body();
                if (flow != Flow::Normal)
                    return flow == Flow::Exit ? Flow::Normal : flow;
            }
            return Flow::Normal;
        }
        if (word(range.first, "FOR")) {
            const QString counter = m_tokens.at(range.first + 1).name();
            const bool reverse = word(range.first + 3, "REVERSE");
            const int from = range.first + (reverse ? 4 : 3);
            int dots = from;
            while (dots < loop && !op(dots, ".."))
                ++dots;
            if (!word(range.first + 2, "IN") || dots == loop)
                unsupported(range.first);
            const qint64 low = evaluate(textOf({from, dots})).toLongLong();
            const qint64 high = evaluate(textOf({dots + 1, loop})).toLongLong();
            const std::optional<QVariant> saved = m_locals.contains(counter) ? std::optional(m_locals.value(counter)) : std::nullopt;
            Flow result = Flow::Normal;
            for (qint64 i = reverse ? high : low; reverse ? i >= low : i <= high; i += reverse ? -1 : 1) {
                m_locals.insert(counter, i);
                const Flow flow = body();
                if (flow != Flow::Normal) {
                    result = flow == Flow::Exit ? Flow::Normal : flow;
                    break;
                }
            }
            if (saved)
                m_locals.insert(counter, *saved);
            else
                m_locals.remove(counter);
            return result;
        }
        for (;;) {
            const Flow flow = body();
            if (flow != Flow::Normal)
                return flow == Flow::Exit ? Flow::Normal : flow;
        }
    }

    // The expression text with locals turned into binds, and the binds that go with it.
    QString withLocals(const QString &text, std::vector<BindValue> &binds) const
    {
        const QString positional = positionalCalls(text, [this](const QString &routine) -> std::optional<QStringList> {
            const EmulatedRoutine *found = m_session.database().routine(routine);
            return found ? std::optional(found->parameters) : std::nullopt;
        });
        QString out;
        for (const SqlToken &token : tokenizeSql(positional)) {
            if (token.kind == SqlToken::Word && m_locals.contains(token.name()) && !out.trimmed().endsWith(u'.'))
                out += u':' + kLocalPrefix + token.name();
            else
                out += token.text;
        }
        for (const BindValue &bind : m_binds) {
            BindValue copy;
            copy.name = bind.name;
            copy.type = bind.type;
            copy.value = bind.value;
            binds.push_back(std::move(copy));
        }
        for (auto it = m_locals.cbegin(); it != m_locals.cend(); ++it) {
            BindValue local;
            local.name = kLocalPrefix + it.key();
            local.value = it.value();
            binds.push_back(std::move(local));
        }
        return out;
    }

    // DBMS_OUTPUT.CHARARR, the line array GET_LINES fills (held as its lines joined by line feeds).
    bool isLineArrayType(int first, int end) const
    {
        QStringList parts;
        for (int i = first; i < end && !op(i, ":=") && !word(i, "DEFAULT"); ++i) {
            if (!op(i, "."))
                parts.append(m_tokens.at(i).name());
        }
        return parts.size() >= 2 && parts.last() == u"CHARARR" && parts.at(parts.size() - 2) == u"DBMS_OUTPUT";
    }

    // The text with every element `array(index)` of a line array replaced by its line as a literal.
    QString withLineArrayElements(const QString &text)
    {
        if (m_lineArrays.isEmpty())
            return text;
        const SqlTokens tokens = tokenizeSql(text);
        QString out;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const SqlToken &token = tokens.at(i);
            qsizetype open = i + 1;
            while (open < tokens.size() && tokens.at(open).kind == SqlToken::Space)
                ++open;
            if (token.kind != SqlToken::Word || !m_lineArrays.contains(token.name()) || open >= tokens.size()
                || !tokens.at(open).isOperator(QLatin1StringView("("))) {
                out += token.text;
                continue;
            }
            int depth = 0;
            qsizetype close = open;
            QString index;
            for (; close < tokens.size(); ++close) {
                if (tokens.at(close).isOperator(QLatin1StringView("(")))
                    ++depth;
                else if (tokens.at(close).isOperator(QLatin1StringView(")")) && --depth == 0)
                    break;
                if (close > open)
                    index += tokens.at(close).text;
            }
            const QStringList lines = m_locals.value(token.name()).toString().split(u'\n');
            const qsizetype at = evaluate(index).toLongLong() - 1;
            if (at < 0 || at >= lines.size() || m_locals.value(token.name()).isNull())
                throw OracleError::fromCode(1403, QStringLiteral("no data found"));
            out += u'\'' + QString(lines.at(at)).replace(u'\'', QLatin1String("''")) + u'\'';
            i = close;
        }
        return out;
    }

    // Oracle's "a || b" takes a null as empty text (and an empty result as null); SQLite's gives null.
    static QString withOracleConcatenation(const QString &expression)
    {
        const SqlTokens tokens = tokenizeSql(expression);
        QStringList operands(QString{});
        int depth = 0;
        for (const SqlToken &token : tokens) {
            if (token.isOperator(QLatin1StringView("(")) || token.isWord(QLatin1StringView("CASE")))
                ++depth;
            else if (token.isOperator(QLatin1StringView(")")) || token.isWord(QLatin1StringView("END")))
                --depth;
            if (depth == 0 && token.isOperator(QLatin1StringView("||")))
                operands.append(QString{});
            else
                operands.last() += token.text;
        }
        if (operands.size() < 2)
            return expression;
        // SQLite's char() is the empty text: the SQL rewriter reads a '' literal as null, as Oracle does.
        const QString empty = QStringLiteral("char()");
        QStringList kept;
        for (const QString &operand : operands)
            kept.append(QStringLiteral("COALESCE((%1), %2)").arg(operand, empty));
        return QStringLiteral("NULLIF(%1, %2)").arg(kept.join(QStringLiteral(" || ")), empty);
    }

    QVariant evaluate(const QString &expression)
    {
        std::vector<BindValue> binds;
        const QString text = withLocals(withOracleConcatenation(withLineArrayElements(expression)), binds);
        return m_session.selectValue(QStringLiteral("SELECT ") + text, binds);
    }

    qint64 runSql(const QString &statementText)
    {
        std::vector<BindValue> binds;
        const QString text = withLocals(withLineArrayElements(statementText), binds);
        return m_session.execute(text, binds);
    }

    BindValue *findBind(const QString &name)
    {
        for (BindValue &bind : m_binds) {
            if (bind.name.compare(name, Qt::CaseInsensitive) == 0)
                return &bind;
        }
        return nullptr;
    }

    // Stores into a ":bind" or a local variable.
    void assign(int pos, const QVariant &value)
    {
        const SqlToken &target = m_tokens.at(pos);
        if (target.kind == SqlToken::Bind) {
            BindValue *bind = findBind(target.text.mid(1));
            if (!bind)
                throw OracleError::fromCode(1008, QStringLiteral("not all variables bound"), target.offset);
            bind->value = oracleValue(value, bind->type, LobForm::Content);
            return;
        }
        if (!m_locals.contains(target.name()))
            compileError(pos, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(target.name()));
        m_locals.insert(target.name(), value);
    }

    Flow statement(const Range &range)
    {
        m_session.checkBreak();
        const int pos = range.first;
        try {
            if (word(pos, "NULL") && range.end == pos + 1)
                return Flow::Normal;
            if (op(pos + 1, ":=") && (m_tokens.at(pos).kind == SqlToken::Bind || m_tokens.at(pos).kind == SqlToken::Word)) {
                assign(pos, evaluate(textOf({pos + 2, range.end})));
                return Flow::Normal;
            }
            if (word(pos, "SELECT")) {
                selectInto(range);
                return Flow::Normal;
            }
            for (const char *sqlWord : {"INSERT", "UPDATE", "DELETE", "MERGE", "COMMIT", "ROLLBACK", "SAVEPOINT"}) {
                if (word(pos, sqlWord)) {
                    runSql(textOf(range));
                    return Flow::Normal;
                }
            }
            if (word(pos, "EXECUTE") && word(pos + 1, "IMMEDIATE")) {
                runSql(evaluate(textOf({pos + 2, range.end})).toString());
                return Flow::Normal;
            }
            if (word(pos, "OPEN") && word(pos + 2, "FOR")) {
                openFor(range);
                return Flow::Normal;
            }
            if (word(pos, "IF"))
                return ifStatement(range);
            if (word(pos, "LOOP") || word(pos, "FOR") || word(pos, "WHILE"))
                return loopStatement(range);
            if (word(pos, "BEGIN") || word(pos, "DECLARE"))
                return block(word(pos, "DECLARE") ? pos + 1 : pos);
            if (word(pos, "EXIT"))
                return !word(pos + 1, "WHEN") || condition(pos + 2, range.end) ? Flow::Exit : Flow::Normal;
            if (word(pos, "RETURN") && range.end == pos + 1)
                return Flow::Return;
            if (word(pos, "CASE") || word(pos, "RETURN") || word(pos, "RAISE"))
                unsupported(pos);
            call(range);
            return Flow::Normal;
        } catch (const OracleError &error) {
            if (error.code() == 6550 || error.code() == OracleError::CancelledCode || error.isConnectionLoss()
                || error.message().contains(QLatin1StringView("ORA-06512")))
                throw;
            const int line = lineAndColumn(offsetOf(pos)).first;
            throw OracleError(error.code(), error.message() + QStringLiteral("\nORA-06512: at line %1").arg(line), error.offset());
        }
    }

    void selectInto(const Range &range)
    {
        int into = -1;
        int from = -1;
        int depth = 0;
        for (int i = range.first; i < range.end; ++i) {
            depth += op(i, "(") ? 1 : (op(i, ")") ? -1 : 0);
            if (depth == 0 && into < 0 && word(i, "INTO"))
                into = i;
            if (depth == 0 && into >= 0 && word(i, "FROM")) {
                from = i;
                break;
            }
        }
        if (into < 0)
            compileError(range.first, QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement"));
        QList<int> targets;
        for (int i = into + 1; i < (from < 0 ? range.end : from); ++i) {
            if (!op(i, ","))
                targets.append(i);
        }
        const QString query = textOf({range.first, into}) + u' ' + (from < 0 ? QString() : textOf({from, range.end}));
        std::vector<BindValue> binds;
        const QString text = withLocals(query, binds);
        PreparedStatement statement(m_session, text);
        const std::unique_ptr<RowSource> rows = statement.execute(binds, ExecuteMode::Normal);
        QList<DriverRow> fetched;
        rows->fetch(2, fetched);
        if (fetched.isEmpty())
            throw OracleError::fromCode(1403, QStringLiteral("no data found"));
        if (fetched.size() > 1)
            throw OracleError::fromCode(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
        for (int i = 0; i < targets.size(); ++i)
            assign(targets.at(i), fetched.first().value(i));
    }

    void openFor(const Range &range)
    {
        const SqlToken &target = m_tokens.at(range.first + 1);
        BindValue *bind = target.kind == SqlToken::Bind ? findBind(target.text.mid(1)) : nullptr;
        if (!bind)
            compileError(range.first + 1, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(target.name()));
        std::vector<BindValue> binds;
        const QString text = withLocals(textOf({range.first + 3, range.end}), binds);
        auto statement = std::make_unique<PreparedStatement>(m_session, text);
        std::unique_ptr<RowSource> rows = statement->execute(binds, ExecuteMode::Normal);
        bind->cursor = makeOpenCursor(m_session, std::move(statement), std::move(rows));
    }

    // name[.name...][(arguments)]
    void call(const Range &range)
    {
        QStringList parts;
        int pos = range.first;
        while (pos < range.end && (m_tokens.at(pos).kind == SqlToken::Word || m_tokens.at(pos).kind == SqlToken::QuotedName)) {
            parts.append(m_tokens.at(pos).name());
            if (!op(pos + 1, "."))
                break;
            pos += 2;
        }
        if (parts.isEmpty())
            unsupported(range.first);
        ++pos;
        QList<Range> arguments;
        if (op(pos, "(")) {
            int depth = 0;
            int start = pos + 1;
            for (int i = pos; i < range.end; ++i) {
                if (op(i, "("))
                    ++depth;
                else if (op(i, ")") && --depth == 0) {
                    if (i > start)
                        arguments.append({start, i});
                    break;
                } else if (depth == 1 && op(i, ",")) {
                    arguments.append({start, i});
                    start = i + 1;
                }
            }
        }
        const QString name = mangledRoutineName(parts);
        if (parts.size() == 1 && m_procedures.contains(name)) {
            callLocal(m_procedures.value(name), arguments, parts.first());
            return;
        }
        if (name == u"RAISE_APPLICATION_ERROR") {
            const int number = -evaluate(textOf(arguments.value(0))).toInt();
            const QString message = evaluate(textOf(arguments.value(1))).toString();
            throw OracleError::fromCode(number, message);
        }
        const EmulatedRoutine *routine = m_session.database().routine(name);
        if (!routine)
            missingRoutine(range.first, parts);
        QList<int> targets(routine->parameters.size(), -1);
        QList<QVariant> values(routine->parameters.size());
        for (int i = 0; i < arguments.size(); ++i) {
            Range argument = arguments.at(i);
            int index = i;
            if (op(argument.first + 1, "=>")) {
                index = int(routine->parameters.indexOf(m_tokens.at(argument.first).name()));
                if (index < 0)
                    compileError(argument.first, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(parts.last()));
                argument.first += 2;
            }
            if (index >= values.size())
                compileError(argument.first, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(parts.last()));
            if (routine->outputs.value(index) && argument.end == argument.first + 1)
                targets[index] = argument.first;
            values[index] = evaluate(textOf(argument));
        }
        RoutineContext context(m_session, values);
        routine->body(context);
        for (int i = 0; i < targets.size(); ++i) {
            if (targets.at(i) >= 0)
                assign(targets.at(i), values.value(i));
        }
    }

    // Runs a block's own procedure with its parameters as locals (IN parameters only).
    void callLocal(const LocalProcedure &procedure, const QList<Range> &arguments, const QString &name)
    {
        QHash<QString, QVariant> values;
        for (int i = 0; i < arguments.size(); ++i) {
            Range argument = arguments.at(i);
            QString parameter = procedure.parameters.value(i);
            if (op(argument.first + 1, "=>")) {
                parameter = m_tokens.at(argument.first).name();
                argument.first += 2;
            }
            if (!procedure.parameters.contains(parameter))
                compileError(argument.first, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));
            values.insert(parameter, evaluate(textOf(argument)));
        }
        const QHash<QString, QVariant> saved = m_locals;
        for (const QString &parameter : procedure.parameters)
            m_locals.insert(parameter, values.value(parameter));
        try {
            block(procedure.body);
        } catch (...) {
            restoreLocals(saved, procedure.parameters);
            throw;
        }
        restoreLocals(saved, procedure.parameters);
    }

    // The caller's values of names a procedure's parameters hid; its other changes stay.
    void restoreLocals(const QHash<QString, QVariant> &saved, const QStringList &parameters)
    {
        for (const QString &parameter : parameters) {
            if (saved.contains(parameter))
                m_locals.insert(parameter, saved.value(parameter));
            else
                m_locals.remove(parameter);
        }
    }

    [[noreturn]] void missingRoutine(int pos, const QStringList &parts) const
    {
        const QString owner = parts.size() > 2 ? parts.first() : (parts.size() == 2 ? parts.first() : QString());
        const QString object = parts.size() > 2 ? parts.at(1) : parts.first();
        const auto unit = m_session.database().resolveObject(m_session.schema(), parts.size() == 2 ? QString() : owner, object,
                                                             {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE")});
        if (!unit)
            compileError(pos, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(parts.join(u'.')));
        const QVariant status = selectSqliteValue(m_session.database().handle(),
                                                  QStringLiteral("SELECT MIN(STATUS) FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ?"),
                                                  {unit->owner, unit->name});
        if (status.toString() == u"INVALID")
            compileError(pos, QStringLiteral("PLS-00905: object %1.%2 is invalid").arg(unit->owner, unit->name));
        compileError(pos, QStringLiteral("PLS-00999: implementation restriction (may be temporary) %1 has no handler in this database")
                              .arg(parts.join(u'.')));
    }

    EmulatorSession &m_session;
    const QString &m_sql;
    const SqlTokens &m_tokens;
    std::vector<BindValue> &m_binds;
    QHash<QString, QVariant> m_locals;
    QSet<QString> m_lineArrays;
    QHash<QString, LocalProcedure> m_procedures;
};

} // namespace

void runPlsqlBlock(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, std::vector<BindValue> &binds)
{
    BlockRunner(session, sql, tokens, binds).run();
}
