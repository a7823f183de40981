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
#include "shell/dialogs/TDM_Dlg.h"
#include "sqlwindows/SessionRuns.h"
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

// Rows a page when all rows stream to an exporter: few round trips, little held at a time.
constexpr int AllRowsPage = 5000;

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

ResultGridExport::ResultGridExport(TFrmQuerySelectResult &form)
    : QObject(&form)
    , m_form(form)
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
    return *new TFrmGridExportSettings(m_form.window());
}

void ResultGridExport::prepareDialog(TFrmGridExportSettings &dialog, TwjExportType format)
{
    if (DataSetExportRows::hasSelection(m_form.DBGridSelectResult()))
        dialog.RBExportSelected->setChecked(true);
    else if (dialog.RBExportSelected->isChecked())
        dialog.RBExportFetched->setChecked(true);
    if (!isSqlExportType(format))
        return;
    const QString table = selectedTables(m_form.result().pOraQuery->sql()).value(0);
    dialog.ETableName->setText(table);
    dialog.CBUnique->clear();
    if (!isKeyedSqlExportType(format) || table.isEmpty())
        return;
    QString owner;
    QString name;
    GetObjOwnAndName(table, owner, name);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QString keys = GetUniqueIndexesColumns(m_form.result().pOraQuery->session(), DeleteKavichki(owner), DeleteKavichki(name));
    if (!keys.isEmpty()) {
        dialog.CBUnique->addItems(keys.split(QStringLiteral("\r\n")));
        dialog.CBUnique->setCurrentIndex(0);
    }
}

void ResultGridExport::SaveSelectedInGridInto(TwjExportType format)
{
    DataGrid &grid = m_form.DBGridSelectResult();
    if (!grid.dataSet())
        return;
    if (!grid.dataSet()->isActive())
        ShowError(QStringLiteral("Dataset is empty."));
    OracleSession *session = m_form.result().pOraQuery->session();
    if (isKeyedSqlExportType(format) && !(session && session->isConnected()))
        ShowError(QStringLiteral("You haven't connected to database"));
    TFrmGridExportSettings &dialog = settingsDialog();
    dialog.SetExportType(format);
    prepareDialog(dialog, format);
    if (dialog.ShowModalWT(format) != QDialog::Accepted)
        return;
    GridExportOptions options = dialog.options();
    if (isKeyedSqlExportType(format) && options.keyColumns().isEmpty())
        ShowError(QStringLiteral("Key or unique columns not found"));
    const QString extension = GetWjExportTypeExtension(format);
    QString fileName;
    if (options.target == GridExportTarget::File) {
        SharedFileDialog &save = DM_Dlg->SaveDialog1;
        save.Filter = extension + QStringLiteral("|*.") + extension;
        save.DefaultExt = extension;
        save.FileName.clear();
        if (!save.Execute(&m_form))
            return;
        fileName = save.FileName;
    } else if (options.target == GridExportTarget::TempFile) {
        fileName = QDir(GetEnvVar(QStringLiteral("TEMP"))).filePath(QStringLiteral("temp_") + GetNewGUID() + u'.' + extension);
    }
    if (options.rows == GridExportRows::All && m_form.result().CanFetchMore() && !m_form.result().pOraQuery->hasCursor()) {
        if (!ExportAllRows(options, fileName))
            return;
    } else {
        // A cursor's rows cannot be read a second time: they come into the grid first.
        if (options.rows == GridExportRows::All && m_form.result().CanFetchMore())
            m_form.tbFetchAllRecordsClick();
        Export(options, fileName);
    }
    if (opensAfterExport(options))
        ShellOpen(fileName);
}

DataSetExportRows ResultGridExport::rowsFor(const GridExportOptions &options) const
{
    const DataGrid &grid = m_form.DBGridSelectResult();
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
        column.placeholder = m_form.result().placeholderOf(table.field(column.field)).has_value();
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
    const DataGrid &grid = m_form.DBGridSelectResult();
    if (!grid.dataSet() || !grid.dataSet()->isActive() || !DataSetExportRows::hasSelection(grid))
        return;
    GridExportOptions options;
    options.rows = GridExportRows::Selected;
    DataSetExportRows rows = rowsFor(options);
    TDBGridEhExportForINClause exporter(SqlLiteralFormat::fromPreferences(Preferences()));
    QApplication::clipboard()->setText(exporter.ExportToText(rows));
}

bool ResultGridExport::ExportAllRows(const GridExportOptions &options, const QString &fileName)
{
    OracleQuery &source = *m_form.result().pOraQuery;
    OracleSession *session = source.session();
    QStringList names;
    const DataSetExportRows shown = rowsFor(options);
    for (const GridExportColumn &column : shown.columns())
        names.append(column.name);
    const std::unique_ptr<TDBGridEhExport> exporter = CreateExporter(options);
    // The statement runs again on its own one-directional query, so the rows pass to the exporter
    // page by page and never all sit in memory, the grid's table included.
    OracleQuery query(session);
    query.command() = source.command();
    query.setServerFilter(source.serverFilter(), source.serverFilterBinds());
    query.setFieldTextForm(source.fieldTextForm());
    query.setUniDirectional(true);
    query.setFetchRows(AllRowsPage);
    const bool toClipboard = options.target == GridExportTarget::Clipboard && exporter->hasTextForm();
    QString text;
    const SessionRunScope running(session);
    const bool done = RunExportWithProgress(
        &m_form,
        [&](const std::function<bool(qint64)> &rowWritten) {
            query.open();
            QueryExportRows rows(query, names);
            exporter->rowWritten = rowWritten;
            if (toClipboard)
                text = exporter->ExportToText(rows);
            else
                exporter->ExportToFile(fileName, rows);
            query.close();
        },
        [&query] { query.breakExec(); });
    if (done && toClipboard)
        QApplication::clipboard()->setText(text);
    return done;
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
