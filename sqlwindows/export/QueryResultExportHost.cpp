#include "sqlwindows/export/QueryResultExportHost.h"

#include "core/errors/ExceptionPolicy.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/query/SingleTableSelect.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/export/ExportProgress.h"
#include "sqlwindows/export/QueryExportRows.h"
#include "sqlwindows/export/ResultGridExport.h"
#include "sqlwindows/export/TFrmGridExportSettings.h"
#include "sqlwindows/export/UniqueIndexColumns.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

// Rows a page when all rows stream to an exporter: few round trips, little held at a time.
constexpr int AllRowsPage = 5000;

} // namespace

DataGrid &QueryResultExportHost::exportGrid()
{
    return m_form.DBGridSelectResult();
}

QWidget &QueryResultExportHost::exportWindow()
{
    return m_form;
}

bool QueryResultExportHost::completeExport(GridExportOptions &options)
{
    if (isKeyedSqlExportType(options.kind) && options.keyColumns().isEmpty())
        ShowError(QStringLiteral("Key or unique columns not found"));
    return true;
}

bool QueryResultExportHost::isPlaceholderField(const Field &field) const
{
    return m_form.result().placeholderOf(field).has_value();
}

void QueryResultExportHost::prepareExport(TFrmGridExportSettings &dialog, TwjExportType format)
{
    const OracleSession *session = m_form.result().pOraQuery->session();
    if (isKeyedSqlExportType(format) && !(session && session->isConnected()))
        ShowError(QStringLiteral("You haven't connected to database"));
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

GridExportHost::AllRows QueryResultExportHost::exportAllRows(const GridExportOptions &options, const QString &fileName,
                                                             const QStringList &columns)
{
    if (!m_form.result().CanFetchMore())
        return AllRows::InGrid;
    if (m_form.result().pOraQuery->hasCursor()) {
        m_form.tbFetchAllRecordsClick();
        return AllRows::InGrid;
    }
    OracleQuery &source = *m_form.result().pOraQuery;
    OracleSession *session = source.session();
    const std::unique_ptr<TDBGridEhExport> exporter = ResultGridExport::CreateExporter(options);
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
    const SessionRunScope running(session, m_form.window()->windowTitle());
    const bool done = RunExportWithProgress(
        &m_form, session,
        [&](const std::function<bool(qint64)> &rowWritten) {
            query.open();
            QueryExportRows rows(query, columns);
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
    return done ? AllRows::Written : AllRows::BrokenOff;
}

