#pragma once

// sql/: the Oracle dialect turned into SQLite text, knowing the database only through RewriteContext:
// the rewriter and its restructuring rewrites, query blocks, clauses, literals, statement kinds, date
// formats and Oracle values. The lowest layer of the emulator: it includes no other folder of it.

#include "platform/oracle/emulator/sql/CollectionTableRewrite.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// An Oracle object as the emulator stores it: owner and name, upper case unless quoted.
struct QualifiedName
{
    QString owner;
    QString name;

    // The SQLite table, view or index that holds it.
    QString physical() const { return owner + u'.' + name; }
    bool operator==(const QualifiedName &) const = default;
};

// What the rewriter needs to know about the database it writes for.
struct RewriteContext
{
    QString currentSchema;
    // Resolves a referenced table or view (schema empty when not written), following synonyms.
    std::function<std::optional<QualifiedName>(const QString &schema, const QString &name)> resolveTable;
    // Whether SQLite knows a function of that (mangled) name.
    std::function<bool(const QString &name)> isFunction;
    // A routine's parameter names in order (by mangled name), for calls in named notation.
    std::function<std::optional<QStringList>(const QString &name)> routineParameters;
    // The column names of an Oracle query, for the clauses whose columns depend on their source (PIVOT).
    std::function<QStringList(const QString &query)> queryColumns;
    // Raises the error a table named over a database link ("name@link") meets.
    std::function<void(const QString &link)> reachLink;
    // The rows of the collection a function or type named in TABLE(...) gives.
    CollectionTableRewrite::Lookup collectionRows;
};

// SQLite text for one Oracle statement, with the way back to the original offsets.
class RewrittenSql
{
public:
    QString text;

    // The original offset of a character of `text`.
    int originalOffset(int rewrittenOffset) const;
    // The original offset of the first place `text` names `name` (case-insensitive), -1 if none.
    int originalOffsetOfName(const QString &name) const;

    void append(const QString &piece, int originalOffset);

private:
    struct Mark
    {
        int rewritten;
        int original;
    };
    QList<Mark> m_marks;
};

// Turns the Oracle dialect that the program and simple user SQL use into SQLite's: object names to
// their physical tables, pseudo-columns and packaged calls to registered functions, ROWNUM limits to
// LIMIT, q-quotes to plain literals, "/" to real division, MINUS to EXCEPT.
RewrittenSql rewriteOracleSql(const QString &sql, const RewriteContext &context);

// A name as SQLite text: in double quotes, inner ones doubled, so that any name is taken as a name.
// Every name put into SQLite text goes through it.
QString quotedIdentifier(const QString &name);
// A text as an SQL string literal, inner quotes doubled.
QString sqlLiteral(const QString &value);

// The SQLite name under which an Oracle routine `part1.part2...` is registered: the last two parts
// joined by "__" (a packaged routine) or the one part.
QString mangledRoutineName(const QStringList &parts);
