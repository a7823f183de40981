#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include "platform/oracle/emulator/sql/AnalyticRewrites.h"
#include "platform/oracle/emulator/sql/DatetimeLiteral.h"
#include "platform/oracle/emulator/sql/GroupingSetsRewrite.h"
#include "platform/oracle/emulator/sql/HierarchicalQueryRewrite.h"
#include "platform/oracle/emulator/sql/JsonRewrite.h"
#include "platform/oracle/emulator/sql/NamedArguments.h"
#include "platform/oracle/emulator/sql/OperatorPlan.h"
#include "platform/oracle/emulator/sql/OuterJoinRewrite.h"
#include "platform/oracle/emulator/sql/PivotRewrite.h"
#include "platform/oracle/emulator/sql/RowLimitClause.h"
#include "platform/oracle/emulator/sql/RownumFirstRewrite.h"
#include "platform/oracle/emulator/sql/TableFunctionRewrite.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <QSet>

namespace {

enum class Clause { Other, SelectList, FromList };

// How the next name is read when a table is expected there.
enum class TableRole {
    None,
    Define,    // a name being created, dropped or altered: the current schema unless written
    Reference, // an existing table or view, through synonyms
    Source,    // a FROM or JOIN item: a reference that also gets its alias
};

const QSet<QString> &wordsThatAreNoAlias()
{
    static const QSet<QString> words = {
        QStringLiteral("WHERE"), QStringLiteral("JOIN"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"),
        QStringLiteral("INNER"), QStringLiteral("OUTER"), QStringLiteral("FULL"), QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("ON"), QStringLiteral("USING"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"), QStringLiteral("UNION"), QStringLiteral("MINUS"), QStringLiteral("INTERSECT"),
        QStringLiteral("EXCEPT"), QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("HAVING"),
        QStringLiteral("SET"), QStringLiteral("AS"), QStringLiteral("FOR"), QStringLiteral("VALUES"),
        QStringLiteral("LIMIT"), QStringLiteral("RETURNING"), QStringLiteral("WINDOW"), QStringLiteral("SELECT"),
        QStringLiteral("FETCH"), QStringLiteral("OFFSET")};
    return words;
}

const QSet<QString> &wordsEndingFromList()
{
    static const QSet<QString> words = {
        QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("HAVING"),
        QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("UNION"), QStringLiteral("INTERSECT"),
        QStringLiteral("MINUS"), QStringLiteral("EXCEPT"), QStringLiteral("SET"), QStringLiteral("VALUES"),
        QStringLiteral("FOR")};
    return words;
}

// An ORDER BY list's item being read: Oracle sorts NULLs as the largest values, so an item that does
// not say where they go gets NULLS LAST, or NULLS FIRST when descending.
struct OrderItem
{
    bool listOpen = false;
    bool nullsWritten = false;
    bool descending = false;
};

// What the rewriter knows of one parenthesis level.
struct Level
{
    Clause clause = Clause::Other;
    int limit = -1; // a LIMIT from ROWNUM, written when the level closes
    OrderItem order;
};

class Rewriter
{
public:
    Rewriter(const QString &sql, const RewriteContext &context)
        : m_context(context)
    {
        QString space;
        for (const SqlToken &token : tokenizeSql(sql)) {
            if (token.kind == SqlToken::Space) {
                space += token.text;
                continue;
            }
            m_tokens.append(token);
            m_spaceBefore.append(space);
            space.clear();
        }
        m_trailingSpace = space;
        m_levels.append(Level());
        m_operators.emplace(m_tokens);
    }

    RewrittenSql run()
    {
        m_updateOrDelete = !m_tokens.isEmpty() && (m_tokens.first().isWord(QLatin1StringView("UPDATE"))
                                                   || m_tokens.first().isWord(QLatin1StringView("DELETE")));
        m_query = !m_tokens.isEmpty() && (m_tokens.first().isWord(QLatin1StringView("SELECT"))
                                          || m_tokens.first().isWord(QLatin1StringView("WITH")));
        m_createIndex = m_tokens.size() > 2 && m_tokens.first().isWord(QLatin1StringView("CREATE"))
            && (m_tokens.at(1).isWord(QLatin1StringView("INDEX")) || m_tokens.at(2).isWord(QLatin1StringView("INDEX")));
        while (m_pos < m_tokens.size()) {
            WorkCheckpoint::pass();
            step();
        }
        endOrderItem();
        closeLevel();
        m_out.append(m_trailingSpace, -1);
        return m_out;
    }

private:
    const SqlToken *tokenAt(int pos) const { return pos >= 0 && pos < m_tokens.size() ? &m_tokens.at(pos) : nullptr; }
    bool wordAt(int pos, QLatin1StringView word) const
    {
        const SqlToken *token = tokenAt(pos);
        return token && token->isWord(word);
    }
    bool operatorAt(int pos, QLatin1StringView op) const
    {
        const SqlToken *token = tokenAt(pos);
        return token && token->isOperator(op);
    }
    bool isNameToken(int pos) const
    {
        const SqlToken *token = tokenAt(pos);
        return token && (token->kind == SqlToken::Word || token->kind == SqlToken::QuotedName);
    }

    void emit(const QString &text, int pos)
    {
        // Oracle needs no space between '' and FROM; once '' is NULL, SQLite would read NULLFROM.
        const QString &space = m_spaceBefore.at(pos);
        const QString calls = m_operators->takeBefore(pos);
        const QString written = calls + text;
        const bool glued = space.isEmpty() && !m_out.text.isEmpty() && !written.isEmpty() && wouldJoin(m_out.text.back(), written.front());
        m_out.append(glued ? QStringLiteral(" ") : space, m_tokens.at(pos).offset);
        m_out.append(written, m_tokens.at(pos).offset);
    }
    // Whether two characters side by side would read as one token.
    static bool wouldJoin(QChar before, QChar after)
    {
        const auto wordCharacter = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; };
        return (wordCharacter(before) && wordCharacter(after)) || (before == after && (before == u'\'' || before == u'"'));
    }
    void emitMore(const QString &text) { m_out.append(text, -1); }
    void emitAndAdvance(const QString &text)
    {
        emit(text, m_pos);
        ++m_pos;
    }

    // The dotted name starting at the cursor: its parts and the number of tokens it spans.
    QStringList dottedName(int *tokenCount) const
    {
        QStringList parts{m_tokens.at(m_pos).name()};
        int pos = m_pos;
        while (operatorAt(pos + 1, QLatin1StringView(".")) && isNameToken(pos + 2)) {
            parts.append(m_tokens.at(pos + 2).name());
            pos += 2;
        }
        *tokenCount = pos - m_pos + 1;
        return parts;
    }

    QString writtenName(int first, int count) const
    {
        QString text;
        for (int pos = first; pos < first + count; ++pos) {
            const SqlToken &token = m_tokens.at(pos);
            // A column named like a word SQLite reserves (DEFERRABLE in ALL_CONSTRAINTS) is quoted.
            const bool reserved = pos > first && token.kind == SqlToken::Word
                && (token.isWord(QLatin1StringView("DEFERRABLE")) || token.isWord(QLatin1StringView("LIMIT")));
            text += reserved ? quotedIdentifier(token.text.toUpper()) : (token.kind == SqlToken::Word ? plainName(token.text) : token.text);
        }
        return text;
    }

    // Rewrites the token at the cursor (or the construct it starts) and moves past it, closing the
    // operator calls that end there.
    void step()
    {
        const int from = m_pos;
        rewriteToken();
        for (int i = from; i < m_pos; ++i) {
            emitMore(m_operators->takeAfter(i));
            nameOperatorColumn(i);
        }
    }

    // A select-list column that is an operator chain as a whole keeps the name Oracle gives it
    // ("SAL*12"), not the calls' text.
    void nameOperatorColumn(int last)
    {
        int first = 0;
        const QString name = m_operators->chainEndingAt(last, &first);
        if (!name.isEmpty() && isWholeSelectItem(first, last))
            emitMore(QStringLiteral(" AS ") + quotedIdentifier(name));
    }

    // Whether tokens[first, last] are a select-list item of their own, without an alias.
    bool isWholeSelectItem(int first, int last) const
    {
        if (m_levels.last().clause != Clause::SelectList)
            return false;
        const SqlToken *before = tokenAt(first - 1);
        const SqlToken *after = tokenAt(last + 1);
        const bool itemStart = before && (before->isAnyWord({"SELECT", "DISTINCT", "UNIQUE", "ALL"}) || before->isOperator(QLatin1StringView(",")));
        const bool itemEnd = !after || after->isWord(QLatin1StringView("FROM")) || after->isOperator(QLatin1StringView(","))
                          || after->isOperator(QLatin1StringView(")"));
        return itemStart && itemEnd;
    }

    void rewriteToken()
    {
        const SqlToken &token = m_tokens.at(m_pos);
        if (m_levels.last().order.listOpen)
            readOrderItem(token);
        if (const QString replacement = m_operators->replacement(m_pos); !replacement.isNull()) {
            emitAndAdvance(replacement);
            return;
        }
        if (m_expect != TableRole::None && isNameToken(m_pos)) {
            tableName();
            return;
        }
        if (!token.isOperator(QLatin1StringView("(")))
            m_expect = TableRole::None;
        switch (token.kind) {
        case SqlToken::Word:
        case SqlToken::QuotedName: name(); return;
        case SqlToken::String:
            // Oracle has no empty strings: '' is NULL.
            emit(token.stringValue().isEmpty() ? QStringLiteral("NULL") : sqlLiteral(token.stringValue()), m_pos);
            break;
        case SqlToken::Bind: emit(token.text.toUpper(), m_pos); break;
        case SqlToken::Operator: punctuation(); return;
        default: emit(token.text, m_pos); break;
        }
        ++m_pos;
    }

    void punctuation()
    {
        const SqlToken &token = m_tokens.at(m_pos);
        if (token.isOperator(QLatin1StringView("("))) {
            emit(token.text, m_pos);
            m_expect = TableRole::None;
            m_levels.append(Level());
        } else if (token.isOperator(QLatin1StringView(")"))) {
            closeLevel();
            if (m_levels.size() > 1)
                m_levels.removeLast();
            emit(token.text, m_pos);
        } else if (token.isOperator(QLatin1StringView(","))) {
            emit(token.text, m_pos);
            if (m_levels.last().clause == Clause::FromList)
                m_expect = TableRole::Source;
        } else if (token.isOperator(QLatin1StringView("/"))) {
            // Oracle divides numbers exactly; SQLite would truncate two integers.
            emit(QStringLiteral("* 1.0 /"), m_pos);
        } else {
            emit(token.text, m_pos);
        }
        ++m_pos;
    }

    // Follows an ORDER BY list at the current level: its items end at commas, and the list at the
    // level's end or at a clause after it (a row limit, FOR UPDATE, a window's frame).
    void readOrderItem(const SqlToken &token)
    {
        static const QSet<QString> listEnds = {
            QStringLiteral("FETCH"), QStringLiteral("OFFSET"), QStringLiteral("LIMIT"), QStringLiteral("FOR"),
            QStringLiteral("ROWS"), QStringLiteral("RANGE"), QStringLiteral("GROUPS"), QStringLiteral("UNION"),
            QStringLiteral("INTERSECT"), QStringLiteral("MINUS"), QStringLiteral("EXCEPT")};
        OrderItem &order = m_levels.last().order;
        if (token.isOperator(QLatin1StringView(",")) || token.isOperator(QLatin1StringView(")"))
            || (token.kind == SqlToken::Word && listEnds.contains(token.text.toUpper()))) {
            endOrderItem();
            order.listOpen = token.isOperator(QLatin1StringView(","));
            return;
        }
        order.nullsWritten = order.nullsWritten || token.isWord(QLatin1StringView("NULLS"));
        order.descending = token.isWord(QLatin1StringView("DESC"));
    }

    void endOrderItem()
    {
        OrderItem &order = m_levels.last().order;
        if (order.listOpen && !order.nullsWritten)
            emitMore(order.descending ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        order = OrderItem();
    }

    void closeLevel()
    {
        if (m_levels.last().limit >= 0) {
            // OFFSET 0 keeps SQLite from merging the block into the one around it or handing it that
            // block's order, either of which would let other rows through; Oracle merges no block
            // that reads ROWNUM either.
            emitMore(QStringLiteral(" LIMIT %1 OFFSET 0").arg(m_levels.last().limit));
            m_levels.last().limit = -1;
        }
    }

    void tableName()
    {
        const TableRole role = m_expect;
        m_expect = TableRole::None;
        int count = 0;
        const QStringList parts = dottedName(&count);
        const int first = m_pos;
        m_pos += count;
        if (operatorAt(m_pos, QLatin1StringView("@")) && isNameToken(m_pos + 1) && m_context.reachLink) {
            ++m_pos;
            int linkCount = 0;
            const QStringList link = dottedName(&linkCount);
            m_context.reachLink(link.join(u'.'));
        }
        if (parts.size() > 2) {
            emit(writtenName(first, count), first);
            return;
        }
        const QString schema = parts.size() == 2 ? parts.first() : QString();
        std::optional<QualifiedName> target;
        if (role == TableRole::Define)
            target = QualifiedName{schema.isEmpty() ? m_context.currentSchema : schema, parts.last()};
        else if (m_context.resolveTable)
            target = m_context.resolveTable(schema, parts.last());
        emit(target ? quotedIdentifier(target->physical()) : writtenName(first, count), first);
        if (role == TableRole::Source && target)
            alias(parts.last());
    }

    // Keeps column references written with the table's own name working after the rename, and gives
    // UPDATE and DELETE the AS that SQLite wants before an alias.
    void alias(const QString &tableName)
    {
        const bool needsAs = m_updateOrDelete && m_levels.size() == 1;
        if (wordAt(m_pos, QLatin1StringView("AS")))
            return;
        const SqlToken *next = tokenAt(m_pos);
        const bool written = next
            && ((next->kind == SqlToken::Word && !wordsThatAreNoAlias().contains(next->text.toUpper()))
                || next->kind == SqlToken::QuotedName);
        if (written) {
            if (needsAs)
                emitMore(QStringLiteral(" AS"));
            return;
        }
        emitMore((needsAs ? QStringLiteral(" AS ") : QStringLiteral(" ")) + quotedIdentifier(tableName));
    }

    bool afterDot() const { return operatorAt(m_pos - 1, QLatin1StringView(".")); }

    void name()
    {
        const SqlToken &token = m_tokens.at(m_pos);
        if (token.kind == SqlToken::Word && !afterDot() && keyword(token.text.toUpper()))
            return;
        if (operatorAt(m_pos + 1, QLatin1StringView(".")) && isNameToken(m_pos + 2)) {
            dottedReference();
            return;
        }
        emit(token.kind == SqlToken::Word ? plainName(token.text) : token.text, m_pos);
        ++m_pos;
    }

    // SQLite takes "#" only inside quotes, and DEFERRABLE (a column of the constraint views) is one of
    // its keywords that never stands for a name; in a query it is one.
    QString plainName(const QString &word) const
    {
        const QString upper = word.toUpper();
        return word.contains(u'#') || (m_query && upper == u"DEFERRABLE") ? quotedIdentifier(upper) : upper;
    }

    void dottedReference()
    {
        int count = 0;
        const QStringList parts = dottedName(&count);
        const int first = m_pos;
        m_pos += count;
        const QString last = parts.last();
        if (last == u"NEXTVAL" || last == u"CURRVAL") {
            const QString schema = parts.size() > 2 ? parts.at(parts.size() - 3) : QString();
            emit(QStringLiteral("ORA_%1(%2, %3)").arg(last, sqlLiteral(schema), sqlLiteral(parts.at(parts.size() - 2))), first);
            // Oracle heads the column with the pseudo-column's name alone.
            if (isWholeSelectItem(first, m_pos - 1))
                emitMore(QStringLiteral(" AS ") + quotedIdentifier(last));
            return;
        }
        if (last == u"ROWID") {
            rowid(writtenName(first, count), first);
            return;
        }
        // UPDATE's SET alias.column = ...: SQLite names the column alone.
        if (m_setList && parts.size() == 2 && operatorAt(m_pos, QLatin1StringView("="))
            && (wordAt(first - 1, QLatin1StringView("SET")) || operatorAt(first - 1, QLatin1StringView(",")))) {
            const SqlToken &column = m_tokens.at(first + 2);
            emit(column.kind == SqlToken::Word ? plainName(column.text) : column.text, first);
            return;
        }
        const QString routine = mangledRoutineName(parts);
        if (operatorAt(m_pos, QLatin1StringView("("))) {
            emit(routine, first);
            return;
        }
        if (m_context.isFunction && m_context.isFunction(routine)) {
            emit(routine + QStringLiteral("()"), first);
            return;
        }
        emit(writtenName(first, count), first);
    }

    // The ROWID pseudo-column `name` written at `first` (the cursor past it): Oracle's text, except
    // as a plain column of a query's own result, which passes SQLite's row number on for the rows
    // to write as that text (SqliteRows), without a function call a row.
    void rowid(const QString &name, int first)
    {
        const bool column = m_levels.last().clause == Clause::SelectList
            && (operatorAt(m_pos, QLatin1StringView(",")) || wordAt(m_pos, QLatin1StringView("FROM")));
        emit(column && m_query && m_levels.size() == 1 ? name : QStringLiteral("ORA_ROWID(%1)").arg(name), first);
        if (column)
            emitMore(QStringLiteral(" AS \"ROWID\""));
    }

    // Handles the words that steer the rewrite; false when the word is emitted as a plain name.
    bool keyword(const QString &word)
    {
        if (m_updateOrDelete && m_levels.size() == 1 && (word == u"SET" || word == u"WHERE" || word == u"RETURNING" || word == u"LOG"))
            m_setList = word == u"SET";
        if (word == u"SELECT") {
            m_levels.last().clause = Clause::SelectList;
        } else if (word == u"FROM") {
            m_levels.last().clause = Clause::FromList;
            emitAndAdvance(word);
            m_expect = TableRole::Source;
            return true;
        } else if (word == u"JOIN") {
            emitAndAdvance(word);
            m_expect = TableRole::Source;
            return true;
        } else if (word == u"ORDER" && wordAt(m_pos + 1, QLatin1StringView("BY"))) {
            m_levels.last().clause = Clause::Other;
            emitAndAdvance(word);
            emitAndAdvance(QStringLiteral("BY"));
            m_levels.last().order.listOpen = true;
            return true;
        } else if (wordsEndingFromList().contains(word)) {
            m_levels.last().clause = Clause::Other;
            if (word == u"MINUS") {
                emitAndAdvance(QStringLiteral("EXCEPT"));
                return true;
            }
        } else if (word == u"INTO" && (wordAt(m_pos - 1, QLatin1StringView("INSERT")) || wordAt(m_pos - 1, QLatin1StringView("MERGE")))) {
            emitAndAdvance(word);
            m_expect = TableRole::Reference;
            return true;
        } else if (word == u"UPDATE" && m_pos == 0) {
            emitAndAdvance(word);
            m_expect = TableRole::Source;
            return true;
        } else if (word == u"DELETE" && m_pos == 0) {
            emitAndAdvance(word);
            if (!wordAt(m_pos, QLatin1StringView("FROM"))) {
                emitMore(QStringLiteral(" FROM"));
                m_expect = TableRole::Source;
            }
            return true;
        } else if (word == u"TABLE" || word == u"VIEW" || word == u"INDEX") {
            static const QSet<QString> definers = {
                QStringLiteral("CREATE"), QStringLiteral("TEMPORARY"), QStringLiteral("DROP"), QStringLiteral("TRUNCATE"),
                QStringLiteral("ALTER"), QStringLiteral("LOCK"), QStringLiteral("REPLACE"), QStringLiteral("FORCE"),
                QStringLiteral("UNIQUE"), QStringLiteral("BITMAP"), QStringLiteral("EDITIONABLE")};
            const SqlToken *previous = tokenAt(m_pos - 1);
            if (previous && previous->kind == SqlToken::Word && definers.contains(previous->text.toUpper())) {
                emitAndAdvance(word);
                m_expect = TableRole::Define;
                return true;
            }
        } else if (word == u"ON" && m_createIndex) {
            emitAndAdvance(word);
            m_expect = TableRole::Reference;
            return true;
        } else if (word == u"REFERENCES") {
            // The parent may be the table being created: SQLite checks it only when rows come.
            emitAndAdvance(word);
            m_expect = TableRole::Define;
            return true;
        } else if (word == u"SYSDATE" || word == u"SYSTIMESTAMP" || word == u"USER" || word == u"UID" || isSessionTime(word)) {
            if (operatorAt(m_pos + 1, QLatin1StringView("(")) && !isSessionTime(word))
                return false;
            // A column default keeps the word as typed: the dictionary shows SQLite's text of it.
            const bool columnDefault = wordAt(m_pos - 1, QLatin1StringView("DEFAULT"));
            if (columnDefault && isSessionTime(word))
                return false; // SQLite's own word, kept as typed
            const QString written = columnDefault ? m_tokens.at(m_pos).text : word;
            const bool time = word != u"USER" && word != u"UID";
            if (time && !columnDefault) {
                // One time for the whole execution of the statement, whatever its fetches.
                emitAndAdvance(word == u"SYSDATE" || word == u"CURRENT_DATE" ? QStringLiteral("SYSDATE(0)") : QStringLiteral("SYSTIMESTAMP(0)"));
                skipPrecision();
                return true;
            }
            const QString call = (time ? written : QStringLiteral("ORA_") + written) + QStringLiteral("()");
            emitAndAdvance(columnDefault ? u'(' + call + u')' : call);
            return true;
        } else if ((word == u"DATE" || word == u"TIMESTAMP") && tokenAt(m_pos + 1) && tokenAt(m_pos + 1)->kind == SqlToken::String) {
            emit(sqlLiteral(DatetimeLiteral::storedText(word, m_tokens.at(m_pos + 1).stringValue())), m_pos);
            m_pos += 2;
            return true;
        } else if ((word == u"OFFSET" || word == u"FETCH") && RowLimitClause::startsAt(m_tokens, m_pos)) {
            int end = m_pos;
            emit(RowLimitClause::sqlite(m_tokens, m_pos, end), m_pos);
            m_pos = end;
            return true;
        } else if (word == u"EXTRACT" && operatorAt(m_pos + 1, QLatin1StringView("(")) && tokenAt(m_pos + 2)
                   && tokenAt(m_pos + 2)->kind == SqlToken::Word && wordAt(m_pos + 3, QLatin1StringView("FROM"))) {
            // EXTRACT(field FROM value): the level its parenthesis opens is closed by its ")".
            emit(QStringLiteral("ORA_EXTRACT(%1,").arg(sqlLiteral(m_tokens.at(m_pos + 2).text.toUpper())), m_pos);
            m_pos += 4;
            m_levels.append(Level());
            return true;
        } else if (word == u"NEW" && isConstructorCall(m_pos + 1)) {
            ++m_pos; // NEW before a type's constructor calls the constructor as it is
            return true;
        } else if (word == u"ROWNUM") {
            rownum();
            return true;
        } else if (word == u"ROWID" && !operatorAt(m_pos + 1, QLatin1StringView("."))) {
            ++m_pos;
            rowid(QStringLiteral("ROWID"), m_pos - 1);
            return true;
        } else if ((word == u"BYTE" || word == u"CHAR") && tokenAt(m_pos - 1) && tokenAt(m_pos - 1)->kind == SqlToken::Number
                   && operatorAt(m_pos + 1, QLatin1StringView(")"))) {
            ++m_pos; // a length semantics SQLite's type names do not take
            return true;
        }
        return false;
    }

    // Whether a type's name ([schema.]type) followed by "(" starts at `pos`.
    bool isConstructorCall(int pos) const
    {
        if (!isNameToken(pos))
            return false;
        if (operatorAt(pos + 1, QLatin1StringView(".")) && isNameToken(pos + 2))
            pos += 2;
        return operatorAt(pos + 1, QLatin1StringView("("));
    }

    // The session's own times, which read the database's time here (the session's zone is the server's).
    static bool isSessionTime(const QString &word)
    {
        return word == u"CURRENT_DATE" || word == u"CURRENT_TIMESTAMP" || word == u"LOCALTIMESTAMP";
    }
    // CURRENT_TIMESTAMP(3), LOCALTIMESTAMP(0): a precision the whole seconds held here make no use of.
    void skipPrecision()
    {
        if (operatorAt(m_pos, QLatin1StringView("(")) && tokenAt(m_pos + 1) && tokenAt(m_pos + 1)->kind == SqlToken::Number
            && operatorAt(m_pos + 2, QLatin1StringView(")")))
            m_pos += 3;
    }

    // "ROWNUM <= n" and its kin become a LIMIT of the enclosing query; elsewhere ROWNUM numbers the rows.
    void rownum()
    {
        const SqlToken *op = tokenAt(m_pos + 1);
        const SqlToken *bound = tokenAt(m_pos + 2);
        if (m_levels.last().clause != Clause::SelectList && op && bound && bound->kind == SqlToken::Number
            && op->kind == SqlToken::Operator && !m_operators->inChain(m_pos) && !m_operators->inChain(m_pos + 2)) {
            const int n = bound->text.toInt();
            int limit = -1;
            if (op->text == u"<=")
                limit = n;
            else if (op->text == u"<")
                limit = n - 1;
            else if (op->text == u"=" && n == 1)
                limit = 1;
            if (limit >= 0) {
                int &levelLimit = m_levels.last().limit;
                levelLimit = levelLimit < 0 ? std::max(limit, 0) : std::min(levelLimit, std::max(limit, 0));
                emit(QStringLiteral("1=1"), m_pos);
                m_pos += 3;
                return;
            }
        }
        emitAndAdvance(QStringLiteral("ROW_NUMBER() OVER ()"));
    }

    const RewriteContext &m_context;
    SqlTokens m_tokens;
    QStringList m_spaceBefore;
    QString m_trailingSpace;
    RewrittenSql m_out;
    int m_pos = 0;
    QList<Level> m_levels; // one per open parenthesis, the statement's own first
    std::optional<OperatorPlan> m_operators;
    TableRole m_expect = TableRole::None;
    bool m_updateOrDelete = false;
    bool m_setList = false; // in an UPDATE's SET list
    bool m_query = false;
    bool m_createIndex = false;
};

} // namespace

int RewrittenSql::originalOffset(int rewrittenOffset) const
{
    int original = 0;
    for (const Mark &mark : m_marks) {
        if (mark.rewritten > rewrittenOffset)
            break;
        if (mark.original >= 0)
            original = mark.original;
    }
    return original;
}

int RewrittenSql::originalOffsetOfName(const QString &name) const
{
    const QString wanted = name.section(u'.', -1).toUpper();
    for (int i = 0; i < m_marks.size(); ++i) {
        const int end = i + 1 < m_marks.size() ? m_marks.at(i + 1).rewritten : int(text.size());
        QString piece = text.mid(m_marks.at(i).rewritten, end - m_marks.at(i).rewritten).trimmed().toUpper();
        piece.remove(u'"');
        if (m_marks.at(i).original >= 0 && (piece == wanted || piece.endsWith(u'.' + wanted)))
            return m_marks.at(i).original;
    }
    return -1;
}

void RewrittenSql::append(const QString &piece, int originalOffset)
{
    if (piece.isEmpty())
        return;
    m_marks.append({int(text.size()), originalOffset});
    text += piece;
}

RewrittenSql rewriteOracleSql(const QString &sql, const RewriteContext &context)
{
    // Text-to-text rewrites first: they hand on Oracle text that the token rewrite then finishes.
    QString text = KeepDenseRank::rewrite(RatioToReport::rewrite(ListaggWithinGroup::rewrite(sql)));
    text = PivotRewrite::apply(text, context.queryColumns);
    text = OuterJoinRewrite::apply(text);
    text = HierarchicalQueryRewrite::apply(text);
    text = RownumFirstRewrite::apply(text);
    text = TableFunctionRewrite::apply(text);
    text = CollectionTableRewrite::apply(text, context.collectionRows);
    text = GroupingSetsRewrite::apply(text);
    text = JsonRewrite::apply(text);
    if (context.routineParameters)
        text = positionalCalls(text, context.routineParameters);
    return Rewriter(text, context).run();
}

QString quotedIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QLatin1StringView("\"\"")) + u'"';
}

QString sqlLiteral(const QString &value)
{
    return u'\'' + QString(value).replace(u'\'', QLatin1StringView("''")) + u'\'';
}

QString mangledRoutineName(const QStringList &parts)
{
    if (parts.size() < 2)
        return parts.value(0);
    return parts.at(parts.size() - 2) + QStringLiteral("__") + parts.last();
}
