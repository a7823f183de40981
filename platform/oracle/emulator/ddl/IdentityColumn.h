#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QString>
#include <optional>

class EmulatorSession;
struct sqlite3;

// An identity column (GENERATED [ALWAYS | BY DEFAULT [ON NULL]] AS IDENTITY [(options)]): its values
// come from a sequence of its own, named as Oracle names it, which the column's default draws on.
class IdentityColumn
{
public:
    // Reads the clause starting at `tokens[pos]` (the word GENERATED); `end` gets the index after it.
    // Nothing when no identity clause starts there.
    static std::optional<IdentityColumn> read(const SqlTokens &tokens, int pos, int &end);

    // The options as sequence options, e.g. "START WITH 100 INCREMENT BY 1".
    const QString &sequenceOptions() const { return m_options; }
    // ALWAYS, BY DEFAULT or BY DEFAULT ON NULL.
    const QString &generation() const { return m_generation; }
    // Keeps how the column generates beside the table's attributes, where the dictionary reads it.
    void record(sqlite3 *db, const QString &owner, const QString &table, const QString &column) const;

    // Creates the column's sequence in `owner`'s schema; returns the default clause that draws on it.
    QString create(EmulatorSession &session, const QString &owner) const;

    // The default clause a column's sequence gives; what the dictionary shows of it.
    static QString defaultClause(const QualifiedName &sequence);
    // The sequence behind a default, as SQLite or the dictionary holds it, when it is an identity's.
    static std::optional<QualifiedName> sequenceOf(const QString &defaultText);
    // Drops the sequences of a table's identity columns, which go with the table.
    static void dropSequences(sqlite3 *db, const QualifiedName &table);
    // Oracle's form of such a default: "OWNER"."ISEQ$$_n".nextval.
    static QString dictionaryDefault(const QualifiedName &sequence);

private:
    QString m_options;
    QString m_generation = QStringLiteral("ALWAYS");
};
