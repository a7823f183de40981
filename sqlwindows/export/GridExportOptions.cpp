#include "sqlwindows/export/GridExportOptions.h"

QStringList GridExportOptions::keyColumns() const
{
    QStringList names;
    for (const QString &name : uniqueColumns.split(u','))
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
            names.append(trimmed);
    return names;
}
