/*
 * Adds printing and file export to a grid's popup menu, both working through the shared DM_Dlg
 * module. The handlers hold the grid by reference and are tied to `parent`, so the grid must live
 * as long as `parent` or the menu's actions do.
 */
#include "editors/framework/GridOutputActions.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/export/GridDocumentExports.h"
#include "platform/grid/export/GridTextExports.h"
#include "shell/dialogs/TDM_Dlg.h"

#include <QMenu>
#include <QPrinter>

#include <memory>

namespace {

void exportWholeGrid(const DataGrid &grid, const QString &extension, QWidget *parent)
{
    if (!DM_Dlg)
        return;
    // The dialog is shared with other callers, so name, extension and filter are set anew each
    // time; "csv" gives the filter "CSV|*.csv".
    SharedFileDialog &dialog = DM_Dlg->SaveDialog1;
    dialog.FileName.clear();
    dialog.DefaultExt = extension;
    dialog.Filter = extension.toUpper() + QStringLiteral("|*.") + extension;
    if (!dialog.Execute(parent))
        return;
    // An extension other than csv or html falls through to plain text.
    std::unique_ptr<TDBGridEhExport> exporter;
    if (extension == u"csv")
        exporter = std::make_unique<TDBGridEhExportAsCSV>();
    else if (extension == u"html")
        exporter = std::make_unique<TDBGridEhExportAsHTML>();
    else
        exporter = std::make_unique<TDBGridEhExportAsText>();
    DataSetExportRows rows = DataSetExportRows::allOf(grid);
    exporter->ExportToFile(dialog.FileName, rows);
}

} // namespace

void AddGridOutputActions(QMenu &menu, DataGrid &grid, QWidget *parent)
{
    menu.addAction(QStringLiteral("Print"), parent, [&grid] {
        // Tested at the click, not when the menu is built.
        if (!DM_Dlg)
            return;
        DM_Dlg->PrintDBGridEh1.setGrid(&grid);
        DM_Dlg->PrintDBGridEh1.print(DM_Dlg->printer());
    });
    QMenu *exports = menu.addMenu(QStringLiteral("Export"));
    exports->setObjectName(QStringLiteral("mExport"));
    for (const char *format : {"txt", "csv", "html"}) {
        const QString extension = QString::fromLatin1(format);
        exports->addAction(extension.toUpper() + QStringLiteral(" file"), parent,
                           [&grid, extension, parent] { exportWholeGrid(grid, extension, parent); })
            ->setObjectName(QStringLiteral("mExport") + extension.toUpper());
    }
}
