/*
 * Completes "description|patterns" filters with standard entries and converts them to Qt's form.
 */
#include "core/dialogs/FileDialogFilter.h"

QString AddStandardFilterEntries(const QString &filter)
{
    // Lower case lets the search below find "SQL|*.SQL" as an existing entry.
    QString result = filter.toLower();
    for (const QString &entry : {QStringLiteral("sql|*.sql"), QStringLiteral("txt|*.txt"), QStringLiteral("any|*.*")}) {
        if (result.contains(entry))
            continue;
        // An empty filter gets no leading separator, which would shift every pair by one.
        if (!result.isEmpty())
            result += u'|';
        result += entry;
    }
    return result;
}

QStringList FileDialogNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    // Steps by pairs; a last description without patterns is dropped, so "sql|*.sql|txt" yields
    // one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(u';', u' ');
        nameFilters << QStringLiteral("%1 (%2)").arg(parts.at(i).trimmed(), patterns);
    }
    return nameFilters;
}
