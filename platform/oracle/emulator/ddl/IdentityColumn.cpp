/*
 * Parses an identity clause out of a column definition and turns it into an ordinary sequence plus
 * a column default that calls it. read() gathers the clause into an object; create() then runs a
 * CREATE SEQUENCE built from its options and hands back the default, while record() stores the
 * generation mode. No separate link from column to sequence is kept: sequenceOf() recovers the
 * sequence's name from the text of the default. The patterns there, defaultClause() and
 * dictionaryDefault() therefore have to change together.
 */
#include "platform/oracle/emulator/ddl/IdentityColumn.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/DdlExecutor.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QRegularExpression>

std::optional<IdentityColumn> IdentityColumn::read(const SqlTokens &tokens, int pos, int &end)
{
    const auto word = [&](int at, const char *text) { return at < tokens.size() && tokens.at(at).isWord(QLatin1StringView(text)); };
    // `end` is written only on success, so a caller keeps its own position when nothing is
    // returned.
    if (!word(pos, "GENERATED"))
        return std::nullopt;
    int at = pos + 1;
    IdentityColumn identity;
    if (word(at, "ALWAYS")) {
        ++at;
    } else if (word(at, "BY") && word(at + 1, "DEFAULT")) {
        at += 2;
        identity.m_generation = QStringLiteral("BY DEFAULT");
        if (word(at, "ON") && word(at + 1, "NULL")) {
            at += 2;
            identity.m_generation = QStringLiteral("BY DEFAULT ON NULL");
        }
    }
    // GENERATED also opens other clauses: in GENERATED ALWAYS AS (A + B) the word IDENTITY is
    // missing, and the column is left to other code.
    if (!word(at, "AS") || !word(at + 1, "IDENTITY"))
        return std::nullopt;
    at += 2;
    if (at < tokens.size() && tokens.at(at).isOperator(QLatin1StringView("("))) {
        QStringList words;
        int depth = 0;
        // The outer parentheses are dropped and nested ones kept: (START WITH 100) gives "START
        // WITH 100". The step after the loop passes the closing parenthesis.
        for (; at < tokens.size(); ++at) {
            if (tokens.at(at).isOperator(QLatin1StringView("(")) && depth++ == 0)
                continue;
            if (tokens.at(at).isOperator(QLatin1StringView(")")) && --depth == 0)
                break;
            words.append(tokens.at(at).text);
        }
        ++at;
        identity.m_options = words.join(u' ');
    } else {
        // The options may also follow bare, as the dictionary's DDL writes them.
        QStringList words;
        // Without parentheses the list ends at the first token that cannot belong to it: in START
        // WITH 100 NOT NULL it stops at NOT, and `end` points there for the column's remaining
        // clauses. A minus sign counts only after an option word.
        while (at < tokens.size()) {
            const SqlToken &token = tokens.at(at);
            const bool optionWord = token.isAnyWord({"START", "WITH", "INCREMENT", "BY", "MINVALUE", "NOMINVALUE", "MAXVALUE",
                                                     "NOMAXVALUE", "CACHE", "NOCACHE", "ORDER", "NOORDER", "CYCLE", "NOCYCLE",
                                                     "KEEP", "NOKEEP", "SCALE", "NOSCALE", "LIMIT", "VALUE"});
            const bool value = token.kind == SqlToken::Number || (token.isOperator(QLatin1StringView("-")) && !words.isEmpty());
            if (!optionWord && !value)
                break;
            words.append(token.text);
            ++at;
        }
        identity.m_options = words.join(u' ');
    }
    end = at;
    return identity;
}

QString IdentityColumn::create(EmulatorSession &session, const QString &owner) const
{
    sqlite3 *db = session.database().handle();
    // One above the highest object number in the catalog, or 1 when it is empty: with 73 as the
    // highest the sequence becomes ISEQ$$_74.
    const qint64 id = selectSqliteValue(db, QStringLiteral("SELECT COALESCE(MAX(OBJECT_ID), 0) + 1 FROM emu_objects")).toLongLong();
    const QualifiedName sequence{owner, QStringLiteral("ISEQ$$_%1").arg(id)};
    const QString sql = QStringLiteral("CREATE SEQUENCE \"%1\".\"%2\" %3").arg(sequence.owner, sequence.name, m_options);
    const SqlTokens tokens = significantTokens(tokenizeSql(sql));
    // Going through the normal DDL path lets the sequence's options be read as those of any CREATE
    // SEQUENCE.
    runDdl(session, sql, tokens, classifyStatement(tokens));
    return defaultClause(sequence);
}

void IdentityColumn::record(sqlite3 *db, const QString &owner, const QString &table, const QString &column) const
{
    // The column name is part of the attribute's key, as in "IDENTITY ID", and recording the same
    // column again replaces its mode.
    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_table_attributes VALUES (?, ?, ?, ?)"),
               {owner, table, QString(QStringLiteral("IDENTITY ") + column), m_generation});
}

QString IdentityColumn::defaultClause(const QualifiedName &sequence)
{
    // SQLite accepts a function call as a default only inside parentheses.
    return QStringLiteral("DEFAULT (ORA_NEXTVAL('%1', '%2')) NOT NULL").arg(sequence.owner, sequence.name);
}

std::optional<QualifiedName> IdentityColumn::sequenceOf(const QString &defaultText)
{
    // The digits after ISEQ$$_ tell an identity's default from one that draws on a user's
    // sequence, such as "HR"."EMP_SEQ".nextval. Both patterns are anchored, so a default that
    // merely contains such a call does not match.
    static const QRegularExpression call(QStringLiteral("^\\(?ORA_NEXTVAL\\('([^']*)', '(ISEQ\\$\\$_\\d+)'\\)\\)?$"));
    static const QRegularExpression dictionary(QStringLiteral("^\"([^\"]*)\"\\.\"(ISEQ\\$\\$_\\d+)\"\\.nextval$"));
    QRegularExpressionMatch match = call.match(defaultText.trimmed());
    if (!match.hasMatch())
        match = dictionary.match(defaultText.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return QualifiedName{match.captured(1), match.captured(2)};
}

QString IdentityColumn::dictionaryDefault(const QualifiedName &sequence)
{
    return QStringLiteral("\"%1\".\"%2\".nextval").arg(sequence.owner, sequence.name);
}

void IdentityColumn::dropSequences(sqlite3 *db, const QualifiedName &table)
{
    // The sequences are found through the column defaults, so this has to run while the table's
    // columns are still in emu_tab_columns. The names are collected before anything is deleted.
    SqliteStatement defaults(db, QStringLiteral("SELECT DATA_DEFAULT FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ?"));
    defaults.bind(1, table.owner).bind(2, table.name);
    QList<QualifiedName> sequences;
    while (defaults.next()) {
        if (const auto sequence = sequenceOf(defaults.value(0).toString()))
            sequences.append(*sequence);
    }
    for (const QualifiedName &sequence : std::as_const(sequences)) {
        execSqlite(db, QStringLiteral("DELETE FROM emu_sequences WHERE SEQUENCE_OWNER = ? AND SEQUENCE_NAME = ?"), {sequence.owner, sequence.name});
        execSqlite(db, QStringLiteral("DELETE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'SEQUENCE'"),
                   {sequence.owner, sequence.name});
    }
}
