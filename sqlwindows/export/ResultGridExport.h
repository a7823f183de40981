#pragma once

#include "sqlwindows/export/GridExportHost.h"

#include <QObject>
#include <memory>

class DataSetExportRows;
class QMenu;
class QWidget;
class TDBGridEhExport;
class TFrmGridExportSettings;

// The export commands of a grid: the export menus and SaveSelectedInGridInto, which asks the
// settings dialog, picks the rows and the target, runs the exporter and opens what it wrote. The
// host window (a result form, a file viewer) adds what only it knows.
class ResultGridExport : public QObject
{
    Q_OBJECT

public:
    ResultGridExport(GridExportHost &host, QObject *parent);

    // The export menu: the toolbar's (PMExport) or the grid popup's captions.
    QMenu *createExportMenu(QWidget *parent, bool toolbarCaptions);

    void SaveSelectedInGridInto(TwjExportType format);
    // "Copy for IN clause": the selected values as an IN condition on the clipboard.
    void CopyForINClause();

    // Writes the rows the options choose into fileName (or the clipboard). "All" rows are the
    // rows the grid has; the dialog step fetches the rest first.
    void Export(const GridExportOptions &options, const QString &fileName);

    // The exporter for the options' kind, configured from them and the preferences.
    static std::unique_ptr<TDBGridEhExport> CreateExporter(const GridExportOptions &options);

    // The rows and columns the options choose from the grid.
    DataSetExportRows rowsFor(const GridExportOptions &options) const;

private:
    TFrmGridExportSettings &settingsDialog();

    GridExportHost &m_host;
};
