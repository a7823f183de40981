#pragma once

#include <QString>
#include <QStringList>

// File dialog filters are written as "description|patterns|description|patterns", patterns
// separated by ";" ("sql|*.sql|Package|*.pks;*.pkb").

// The filter in lower case with the "sql", "txt" and "any" entries appended where missing.
QString AddStandardFilterEntries(const QString &filter);

// The filter as Qt name filters: "sql (*.sql)", "Package (*.pks *.pkb)".
QStringList FileDialogNameFilters(const QString &filter);
