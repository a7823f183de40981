#include "sqlwindows/export/ResultGridExport.h"

#include "core/desktop/DesktopShell.h"
#include "core/errors/ExceptionPolicy.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/settings/SettingsStore.h"
#include "core/system/Environment.h"
#include "core/text/StringLists.h"
#include "platform/data/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/export/GridDocumentExports.h"
#include "platform/grid/export/GridSpreadsheetExports.h"
#include "platform/grid/export/GridTextExports.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/query/SingleTableSelect.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/export/ExportProgress.h"
#include "sqlwindows/export/QueryExportRows.h"
#include "sqlwindows/export/TDBGridEhExportAsDBF.h"
#include "sqlwindows/export/TDBGridEhExportAsSQL.h"
#include "sqlwindows/export/TDBGridEhExportAsXML.h"
#include "sqlwindows/export/TDBGridEhExportForINClause.h"
#include "sqlwindows/export/TFrmGridExportSettings.h"
#include "sqlwindows/export/UniqueIndexColumns.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

struct MenuItem
{
    const char *toolbarCaption;
    const char *popupCaption;
    TwjExportType kind;
};

constexpr MenuItem SqlItems[] = {
    {"Insert", "Insert", etSQL_InsertWj},
    {"Insert All", "Insert All", etSQL_InsertAllWj},
    {"Insert as Select", "Insert as Select", etSQL_InsertAsSelectWj},
    {"Update", "Update", etSQL_UpdateWj},
    {"Insert && Delete", "Delete && Insert", etSQL_InsertDeleteWj},
    {"Merge", "Merge", etSQL_MergeWj},
    {"Merge (Insert only)", "Merge (Insert only)", etSQL_MergeInsertWj},
};

constexpr MenuItem FileItems[] = {
    {"CSV", "CSV", etCSVWj},   {"XLS", "XLS", etXLSWj},   {"XLSx", "XLSX", etXLSxWj}, {"XML", "XML", etXMLWj},
    {"HTML", "HTML", etHTMLWj}, {"TXT", "TXT", etTXTWj}, {"RTF", "RTF", etRTFWj},    {"DBF", "DBF", etDBFWj},
};



// Whether a finished export is opened in its program: a temporary file always, a chosen file for
// the kinds that are read rather than kept, never what went to the clipboard nor a DBF table.
bool opensAfterExport(const GridExportOptions &options)
{
    if (options.target == GridExportTarget::Clipboard || options.kind == etDBFWj)
        return false;
    if (options.target == GridExportTarget::TempFile)
        return true;
    return isSqlExportType(options.kind) || options.kind == etXMLWj;
}

} // namespace

ResultGridExport::ResultGridExport(GridExportHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

QMenu *ResultGridExport::createExportMenu(QWidget *parent, bool toolbarCaptions)
{
    auto *menu = new QMenu(QStringLiteral("Export"), parent);
    menu->setObjectName(toolbarCaptions ? QStringLiteral("PMExport") : QStringLiteral("PopupExport"));
    const auto add = [this](QMenu &to, const MenuItem &item, bool toolbar) {
        QAction *action = to.addAction(QString::fromLatin1(toolbar ? item.toolbarCaption : item.popupCaption));
        action->setData(int(item.kind));
        connect(action, &QAction::triggered, this, [this, kind = item.kind] {
            runGuarded([&] {
                SaveSelectedInGridInto(kind);
                return true;
            });
        });
    };
    QMenu *sql = menu->addMenu(QStringLiteral("SQL"));
    for (const MenuItem &item : SqlItems)
        add(*sql, item, toolbarCaptions);
    for (const MenuItem &item : FileItems)
        add(*menu, item, toolbarCaptions);
    return menu;
}

TFrmGridExportSettings &ResultGridExport::settingsDialog()
{
    if (TFrmGridExportSettings *dialog = TFrmGridExportSettings::global())
        return *dialog;
    // Without the program's own dialog (a form outside the main window) the form keeps one.
    return *new TFrmGridExportSettings(m_host.exportWindow().window());
}

void ResultGridExport::SaveSelectedInGridInto(TwjExportType format)
{
    DataGrid &grid = m_host.exportGrid();
    if (!grid.dataSet())
        return;
    if (!grid.dataSet()->isActive())
        ShowError(QStringLiteral("Dataset is empty."));
    TFrmGridExportSettings &dialog = settingsDialog();
    dialog.SetExportType(format);
    if (DataSetExportRows::hasSelection(grid))
        dialog.RBExportSelected->setChecked(true);
    else if (dialog.RBExportSelected->isChecked())
        dialog.RBExportFetched->setChecked(true);
    m_host.prepareExport(dialog, format);
    if (dialog.ShowModalWT(format) != QDialog::Accepted)
        return;
    GridExportOptions options = dialog.options();
    if (!m_host.completeExport(options))
        return;
    const QString extension = GetWjExportTypeExtension(format);
    QString fileName;
    if (options.target == GridExportTarget::File) {
        SharedFileDialog &save = DM_Dlg->SaveDialog1;
        save.Filter = extension + QStringLiteral("|*.") + extension;
        save.DefaultExt = extension;
        save.FileName.clear();
        if (!save.Execute(&m_host.exportWindow()))
            return;
        fileName = save.FileName;
    } else if (options.target == GridExportTarget::TempFile) {
        fileName = QDir(GetEnvVar(QStringLiteral("TEMP"))).filePath(QStringLiteral("temp_") + GetNewGUID() + u'.' + extension);
    }
    GridExportHost::AllRows allRows = GridExportHost::AllRows::InGrid;
    if (options.rows == GridExportRows::All) {
        QStringList names;
        const DataSetExportRows shown = rowsFor(options);
        for (const GridExportColumn &column : shown.columns())
            names.append(column.name);
        allRows = m_host.exportAllRows(options, fileName, names);
    }
    if (allRows == GridExportHost::AllRows::BrokenOff)
        return;
    if (allRows == GridExportHost::AllRows::InGrid)
        Export(options, fileName);
    if (opensAfterExport(options))
        ShellOpen(fileName);
}

DataSetExportRows ResultGridExport::rowsFor(const GridExportOptions &options) const
{
    const DataGrid &grid = m_host.exportGrid();
    DataSetExportRows rows = options.rows == GridExportRows::Selected && DataSetExportRows::hasSelection(grid)
        ? DataSetExportRows::selectionOf(grid)
        : DataSetExportRows::allOf(grid);
    const DataSet &table = *grid.dataSet();
    if (isKeyedSqlExportType(options.kind))
        // The keyed statements need the key values even where the selection left the key column out.
        for (const QString &key : options.keyColumns())
            if (const Field *field = table.findField(DeleteKavichki(key)))
                rows.addColumn(exportColumnOf(table, field->index()));
    for (GridExportColumn &column : rows.mutableColumns())
        column.placeholder = m_host.isPlaceholderField(table.field(column.field));
    return rows;
}

std::unique_ptr<TDBGridEhExport> ResultGridExport::CreateExporter(const GridExportOptions &options)
{
    std::unique_ptr<TDBGridEhExport> exporter;
    if (isSqlExportType(options.kind)) {
        auto sql = TDBGridEhExportAsSQL::create(options.kind, SqlExportPreferences::fromPreferences(Preferences()));
        sql->TableName = options.tableName;
        sql->HintsStr = options.hints;
        sql->SetDefineOff = options.setDefineOff;
        sql->CommitEveryRows = options.commitEveryRows;
        sql->KeyColumns = options.keyColumns();
        exporter = std::move(sql);
    } else if (options.kind == etCSVWj) {
        auto csv = std::make_unique<TDBGridEhExportAsCSV>();
        csv->separator = options.csvSeparator;
        csv->quote = options.csvQuote;
        exporter = std::move(csv);
    } else {
        switch (options.kind) {
        case etTXTWj: exporter = std::make_unique<TDBGridEhExportAsText>(); break;
        case etHTMLWj: exporter = std::make_unique<TDBGridEhExportAsHTML>(); break;
        case etRTFWj: exporter = std::make_unique<TDBGridEhExportAsRTF>(); break;
        case etXLSWj: exporter = std::make_unique<TDBGridEhExportAsXLS>(); break;
        case etXLSxWj: exporter = std::make_unique<TDBGridEhExportAsXLSX>(); break;
        case etXMLWj: exporter = std::make_unique<TDBGridEhExportAsXML>(); break;
        case etDBFWj: exporter = std::make_unique<TDBGridEhExportAsDBF>(); break;
        default: throw std::invalid_argument("no exporter for this kind");
        }
    }
    exporter->columnTitles = options.columnTitles;
    // RTF escapes every character to ASCII and needs no Unicode file encoding.
    exporter->bUnicode = options.unicode && options.kind != etRTFWj;
    return exporter;
}

void ResultGridExport::CopyForINClause()
{
    const DataGrid &grid = m_host.exportGrid();
    if (!grid.dataSet() || !grid.dataSet()->isActive() || !DataSetExportRows::hasSelection(grid))
        return;
    GridExportOptions options;
    options.rows = GridExportRows::Selected;
    DataSetExportRows rows = rowsFor(options);
    TDBGridEhExportForINClause exporter(SqlLiteralFormat::fromPreferences(Preferences()));
    QApplication::clipboard()->setText(exporter.ExportToText(rows));
}

void ResultGridExport::Export(const GridExportOptions &options, const QString &fileName)
{
    DataSetExportRows rows = rowsFor(options);
    const std::unique_ptr<TDBGridEhExport> exporter = CreateExporter(options);
    if (options.target == GridExportTarget::Clipboard && exporter->hasTextForm())
        QApplication::clipboard()->setText(exporter->ExportToText(rows));
    else
        exporter->ExportToFile(fileName, rows);
}
