#pragma once

#include "sqlwindows/export/GridExportOptions.h"

#include <QStringList>

class DataGrid;
class Field;
class QWidget;
class TFrmGridExportSettings;

// What a grid's export commands need of the window they serve: the grid and the window, and the
// steps where windows differ (a query result knows its table, its keys and its session; a file
// viewer asks for them).
class GridExportHost
{
public:
    virtual DataGrid &exportGrid() = 0;
    virtual QWidget &exportWindow() = 0;
    // Checks and presets before the settings dialog shows; a check that fails ends the export
    // (ShowError).
    virtual void prepareExport(TFrmGridExportSettings &dialog, TwjExportType format) = 0;
    // After the dialog: the options' last word (an SQL export's table and keys); false ends the
    // export silently.
    virtual bool completeExport(GridExportOptions &options) = 0;

    enum class AllRows { InGrid, Written, BrokenOff };
    // "All" rows: written by the host from their source (Written, or BrokenOff by the user), or
    // in the grid by now, for the grid's rows to be exported (InGrid).
    virtual AllRows exportAllRows(const GridExportOptions &, const QString & /*fileName*/, const QStringList & /*columns*/)
    {
        return AllRows::InGrid;
    }
    // A field whose cells stand for values the grid does not hold (an exporter marks them).
    virtual bool isPlaceholderField(const Field &) const { return false; }

protected:
    ~GridExportHost() = default;
};
