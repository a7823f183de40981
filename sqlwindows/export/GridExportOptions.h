#pragma once

#include "sqlwindows/export/WjExportType.h"

#include <QChar>
#include <QString>
#include <QStringList>

enum class GridExportRows { Selected, Fetched, All };
enum class GridExportTarget { TempFile, File, Clipboard };

// Everything one grid export needs to know besides the rows: what the settings dialog gathered.
struct GridExportOptions
{
    TwjExportType kind = etUnknownWj;
    GridExportRows rows = GridExportRows::Fetched;
    GridExportTarget target = GridExportTarget::TempFile;
    bool unicode = false;
    bool columnTitles = true;
    // SQL kinds.
    QString tableName;
    QString hints; // "/*+ ... */ " or empty
    QString uniqueColumns; // "C1, C2" as the user chose or typed them
    bool setDefineOff = false;
    int commitEveryRows = -1;
    // CSV.
    QChar csvSeparator = u';';
    QChar csvQuote;

    // The key names of uniqueColumns, trimmed, empty ones left out.
    QStringList keyColumns() const;
};
