#pragma once

#include "sqlwindows/export/GridExportOptions.h"

#include <QObject>
#include <memory>

class DataSetExportRows;
class QMenu;
class QWidget;
class TDBGridEhExport;
class TFrmGridExportSettings;
class TFrmQuerySelectResult;

// The export commands of a result form: the export menus and SaveSelectedInGridInto, which asks the
// settings dialog, picks the rows and the target, runs the exporter and opens what it wrote.
class ResultGridExport : public QObject
{
    Q_OBJECT

public:
    explicit ResultGridExport(TFrmQuerySelectResult &form);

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

    // All rows of the statement, read again on a worker and streamed to the exporter, with a
    // progress dialog and Break; false when the user broke it off.
    bool ExportAllRows(const GridExportOptions &options, const QString &fileName);

private:
    TFrmGridExportSettings &settingsDialog();
    DataSetExportRows rowsFor(const GridExportOptions &options) const;
    void prepareDialog(TFrmGridExportSettings &dialog, TwjExportType format);

    TFrmQuerySelectResult &m_form;
};
