#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// A SELECT that reads one table (no join, set operator, grouping, aggregate or DISTINCT), so that
// each of its rows is one row of that table and can be found again by ROWID.
struct SingleTableSelect
{
    QString table;              // as written, e.g. `scott.emp` or `"Emp"`
    QString qualifier;          // the alias, else the table
    qsizetype fromOffset = 0;   // where the FROM keyword begins
    qsizetype starOffset = -1;  // the select list is a lone "*" there; else -1
    bool listsRowId = false;    // the select list has the table's ROWID itself, under that name

    static std::optional<SingleTableSelect> parse(QStringView sql);
};

// The statement with the table's ROWID added as the last column of its select list (a lone "*"
// qualified, as Oracle needs it beside another column).
QString withRowId(const QString &sql, const SingleTableSelect &select);

// The plain tables and views the FROM list of a query's outermost SELECT reads, joined ones
// included, each as written (`scott.emp`, `"Emp"`) and in order; sub-queries, table functions and
// remote tables are left out.
QStringList selectedTables(QStringView sql);
