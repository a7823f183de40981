#include "platform/oracle/emulator/ddl/TablePartConverter.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/DeferrableNote.h"
#include "platform/oracle/emulator/ddl/IdentityColumn.h"
#include "platform/oracle/emulator/sql/UnsupportedConstruct.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QList>
#include <QSet>

namespace {

// Words that end the attributes of a USING INDEX clause: the next constraint or state.
bool endsIndexClause(const SqlToken &token)
{
    return token.kind == SqlToken::Operator
        ? token.text == u","
        : token.isAnyWord({"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "REFERENCES", "NOT", "NULL", "DEFAULT", "ENABLE",
                            "DISABLE", "VALIDATE", "NOVALIDATE", "RELY", "NORELY", "DEFERRABLE", "INITIALLY", "EXCEPTIONS"});
}

// Whether a constraint's states (and USING INDEX) start at `pos`.
bool isState(const SqlTokens &tokens, int pos)
{
    const SqlToken &token = tokens.at(pos);
    return token.isAnyWord({"ENABLE", "DISABLE", "VALIDATE", "NOVALIDATE", "RELY", "NORELY", "DEFERRABLE", "INITIALLY", "EXCEPTIONS", "USING"})
        || (token.isWord(QLatin1StringView("NOT")) && pos + 1 < tokens.size() && tokens.at(pos + 1).isWord(QLatin1StringView("DEFERRABLE")));
}

bool isTableConstraint(const SqlTokens &tokens)
{
    return !tokens.isEmpty() && tokens.first().isAnyWord({"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"});
}

// The index after the parenthesised group that starts at `pos`.
int skipGroup(const SqlTokens &tokens, int pos)
{
    int depth = 0;
    for (; pos < tokens.size(); ++pos) {
        if (tokens.at(pos).isOperator(QLatin1StringView("(")))
            ++depth;
        else if (tokens.at(pos).isOperator(QLatin1StringView(")")) && --depth == 0)
            return pos + 1;
    }
    return pos;
}

struct Edit
{
    int from; // token indexes, [from, to)
    int to;
    QString replacement;
};

} // namespace

TablePartConverter::TablePartConverter(EmulatorSession &session, const QString &owner, const QString &table)
    : m_session(session)
    , m_owner(owner)
    , m_table(table)
{
}

bool TablePartConverter::disables(const QString &part)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(part));
    if (!isTableConstraint(tokens))
        return false;
    for (const SqlToken &token : tokens)
        if (token.isWord(QLatin1StringView("DISABLE")))
            return true;
    return false;
}

QStringList TablePartConverter::takeDisabledColumnConstraints(QString &part)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(part));
    if (tokens.size() < 2 || isTableConstraint(tokens))
        return {};
    // Where each of the column's constraints starts: CONSTRAINT name, then its kind, then its states.
    QList<int> starts;
    bool named = false;
    for (int pos = 1; pos < tokens.size(); ++pos) {
        const SqlToken &token = tokens.at(pos);
        if (token.isOperator(QLatin1StringView("("))) {
            pos = skipGroup(tokens, pos) - 1;
            continue;
        }
        const SqlToken &before = tokens.at(pos - 1);
        const bool kind = token.isAnyWord({"PRIMARY", "UNIQUE", "CHECK", "REFERENCES"})
            || (token.isWord(QLatin1StringView("NOT")) && pos + 1 < tokens.size() && tokens.at(pos + 1).isWord(QLatin1StringView("NULL")))
            || (token.isWord(QLatin1StringView("NULL")) && !before.isAnyWord({"NOT", "DEFAULT", "SET"}));
        if (token.isWord(QLatin1StringView("CONSTRAINT"))) {
            starts.append(pos);
            named = true;
            ++pos;
        } else if (kind && !named) {
            starts.append(pos);
        } else if (kind) {
            named = false;
        }
    }
    const QString column = tokens.first().text;
    QStringList clauses;
    for (qsizetype i = starts.size() - 1; i >= 0; --i) {
        const int from = starts.at(i);
        const int to = i + 1 < starts.size() ? starts.at(i + 1) : int(tokens.size());
        bool disabled = false;
        int stateAt = to; // where the states start
        for (int pos = from; pos < to; ++pos) {
            if (tokens.at(pos).isOperator(QLatin1StringView("("))) {
                pos = skipGroup(tokens, pos) - 1;
                continue;
            }
            if (stateAt == to && isState(tokens, pos))
                stateAt = pos;
            disabled = disabled || tokens.at(pos).isWord(QLatin1StringView("DISABLE"));
        }
        if (!disabled)
            continue;
        const int kindAt = tokens.at(from).isWord(QLatin1StringView("CONSTRAINT")) ? from + 2 : from;
        const QString name = kindAt > from ? QStringLiteral("CONSTRAINT %1 ").arg(tokens.at(from + 1).text) : QString();
        const int bodyEnd = stateAt < tokens.size() ? tokens.at(stateAt).offset : int(part.size());
        const QString body = kindAt < tokens.size() ? part.mid(tokens.at(kindAt).offset, bodyEnd - tokens.at(kindAt).offset).trimmed() : QString();
        const SqlToken *kind = kindAt < tokens.size() ? &tokens.at(kindAt) : nullptr;
        QString clause;
        if (kind && kind->isWord(QLatin1StringView("PRIMARY")))
            clause = QStringLiteral("PRIMARY KEY (%1)").arg(column);
        else if (kind && kind->isWord(QLatin1StringView("UNIQUE")))
            clause = QStringLiteral("UNIQUE (%1)").arg(column);
        else if (kind && kind->isWord(QLatin1StringView("REFERENCES")))
            clause = QStringLiteral("FOREIGN KEY (%1) %2").arg(column, body);
        else if (kind && kind->isWord(QLatin1StringView("NOT")))
            clause = QStringLiteral("CHECK (%1 IS NOT NULL)").arg(column);
        else if (kind && kind->isWord(QLatin1StringView("CHECK")))
            clause = body;
        if (!clause.isEmpty())
            clauses.prepend(name + clause);
        const int cutEnd = to < tokens.size() ? tokens.at(to).offset : int(part.size());
        part.remove(tokens.at(from).offset, cutEnd - tokens.at(from).offset);
    }
    part = part.trimmed();
    return clauses;
}

void TablePartConverter::checkDatatype(const SqlTokens &tokens) const
{
    // Oracle's built-in types, and the words that may follow a column's name in their place.
    static const QSet<QString> known = {
        QStringLiteral("NUMBER"),   QStringLiteral("NUMERIC"),    QStringLiteral("DECIMAL"),   QStringLiteral("DEC"),
        QStringLiteral("INTEGER"),  QStringLiteral("INT"),        QStringLiteral("SMALLINT"),  QStringLiteral("FLOAT"),
        QStringLiteral("REAL"),     QStringLiteral("DOUBLE"),     QStringLiteral("BINARY_FLOAT"), QStringLiteral("BINARY_DOUBLE"),
        QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"),    QStringLiteral("NVARCHAR2"), QStringLiteral("CHAR"),
        QStringLiteral("NCHAR"),    QStringLiteral("CHARACTER"),  QStringLiteral("NATIONAL"),  QStringLiteral("LONG"),
        QStringLiteral("RAW"),      QStringLiteral("DATE"),       QStringLiteral("TIMESTAMP"), QStringLiteral("INTERVAL"),
        QStringLiteral("CLOB"),     QStringLiteral("NCLOB"),      QStringLiteral("BLOB"),      QStringLiteral("BFILE"),
        QStringLiteral("ROWID"),    QStringLiteral("UROWID"),     QStringLiteral("XMLTYPE"),   QStringLiteral("JSON"),
        QStringLiteral("BOOLEAN"),  QStringLiteral("VECTOR"),     QStringLiteral("ANYDATA"),   QStringLiteral("SDO_GEOMETRY"),
        QStringLiteral("URITYPE"),  QStringLiteral("MLSLABEL"),
        QStringLiteral("NULL"),     QStringLiteral("NOT"),        QStringLiteral("DEFAULT"),   QStringLiteral("CONSTRAINT"),
        QStringLiteral("PRIMARY"),  QStringLiteral("UNIQUE"),     QStringLiteral("CHECK"),     QStringLiteral("REFERENCES"),
        QStringLiteral("AS"),       QStringLiteral("GENERATED"),  QStringLiteral("VISIBLE"),   QStringLiteral("INVISIBLE"),
        QStringLiteral("ENCRYPT"),  QStringLiteral("COLLATE"),    QStringLiteral("SORT"),      QStringLiteral("ENABLE"),
        QStringLiteral("DISABLE"),  QStringLiteral("IDENTITY")};
    if (tokens.size() < 2 || tokens.at(1).kind != SqlToken::Word || known.contains(tokens.at(1).name())
        || (tokens.size() > 2 && tokens.at(2).isOperator(QLatin1StringView("."))))
        return;
    // A stored object or collection type, through synonyms.
    if (m_session.database().resolveObject(m_owner, QString(), tokens.at(1).name(), {QStringLiteral("TYPE")}))
        return;
    throw OracleError::fromCode(902, QStringLiteral("invalid datatype"), tokens.at(1).offset);
}

QString TablePartConverter::convert(const QString &part) const
{
    const SqlTokens tokens = significantTokens(tokenizeSql(part));
    const bool tableConstraint = isTableConstraint(tokens);
    if (!tableConstraint)
        checkDatatype(tokens);
    QList<Edit> edits;
    for (int pos = 0; pos < tokens.size();) {
        const SqlToken &token = tokens.at(pos);
        int end = pos + 1;
        if (const auto identity = IdentityColumn::read(tokens, pos, end)) {
            edits.append({pos, end, identity->create(m_session, m_owner)});
            if (!m_table.isEmpty() && pos > 0)
                identity->record(m_session.database().handle(), m_owner, m_table, tokens.first().name());
        } else if (token.isWord(QLatin1StringView("USING")) && pos + 1 < tokens.size()
                   && tokens.at(pos + 1).isWord(QLatin1StringView("INDEX"))) {
            end = pos + 2;
            if (end < tokens.size() && tokens.at(end).isOperator(QLatin1StringView("(")))
                end = skipGroup(tokens, end);
            while (end < tokens.size() && !endsIndexClause(tokens.at(end)))
                end = tokens.at(end).isOperator(QLatin1StringView("(")) ? skipGroup(tokens, end) : end + 1;
            edits.append({pos, end, {}});
        } else if (token.isWord(QLatin1StringView("DISABLE")) && !tableConstraint) {
            // A table constraint's state is the caller's (disables()); a column's own is not kept.
            throw OracleError::fromCode(3001, UnsupportedConstruct::message(QStringLiteral("disabled column constraints")), token.offset);
        } else if (token.isAnyWord({"ENABLE", "DISABLE", "VALIDATE", "NOVALIDATE", "RELY", "NORELY", "VISIBLE", "INVISIBLE", "SORT"})) {
            edits.append({pos, end, {}});
        } else if (token.isWord(QLatin1StringView("NOT")) && pos + 1 < tokens.size()
                   && tokens.at(pos + 1).isWord(QLatin1StringView("DEFERRABLE"))) {
            edits.append({pos, end = pos + 2, {}});
        } else if (token.isWord(QLatin1StringView("DEFERRABLE"))) {
            // SQLite takes these words on foreign keys alone; kept as a note the dictionary reads.
            edits.append({pos, end, DeferrableNote::deferrable()});
        } else if (token.isWord(QLatin1StringView("INITIALLY")) && pos + 1 < tokens.size()) {
            const bool deferred = tokens.at(pos + 1).isWord(QLatin1StringView("DEFERRED"));
            edits.append({pos, end = pos + 2, deferred ? DeferrableNote::initiallyDeferred() : QString()});
        } else if (token.isWord(QLatin1StringView("DEFAULT")) && pos + 2 < tokens.size()
                   && tokens.at(pos + 1).isWord(QLatin1StringView("ON")) && tokens.at(pos + 2).isWord(QLatin1StringView("NULL"))) {
            edits.append({pos + 1, end = pos + 3, {}});
        }
        pos = end;
    }
    QString text = part;
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit) {
        const int from = tokens.at(edit->from).offset;
        const int to = edit->to < tokens.size() ? tokens.at(edit->to).offset : int(part.size());
        text.replace(from, to - from, edit->replacement.isEmpty() ? QString() : edit->replacement + u' ');
    }
    return text.trimmed();
}
