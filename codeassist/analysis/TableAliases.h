#pragma once

#include <QString>
#include <vector>

class PlsqlAnalysis;

// One table reference of a statement.
struct TTablesAliases
{
    // A plain reference as written (owner.name, a quoted name with its quotes); a sub-query in FROM
    // from its "(" to its ")"; for a WITH entry a query in parentheses that gives the entry's
    // columns and no rows.
    QString TableName;
    QString Alias;         // as written; empty when none
    int StartPosition = 0; // 0-based offset of the alias, or of the "(" of a sub-query or WITH entry
    bool FromWith = false; // an entry of the WITH clause, its alias the WITH name
};

using TablesAliasesList = std::vector<TTablesAliases>;

// Appends the tables, views and sub-queries that the statement around the 0-based offset reads
// from, in the order met: UPDATE targets, WITH entries, then the FROM items (with the caret inside
// a sub-query, that sub-query's own items where it is met). AWithWith tells whether a WITH entry
// was added. Nothing outside a statement (a BEGIN block, a declaration); bad SQL ends the walk
// early with what was found.
void GetAliases(PlsqlAnalysis &analysis, int pCursorPos, TablesAliasesList &TablesAliasesList, bool &AWithWith);
