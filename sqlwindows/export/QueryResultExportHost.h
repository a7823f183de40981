#pragma once

#include "sqlwindows/export/GridExportHost.h"

class TFrmQuerySelectResult;

// The result form's side of the grid export: the connection check, the statement's table and its
// unique keys preset, the key check, and "All" rows read again from the statement.
class QueryResultExportHost final : public GridExportHost
{
public:
    explicit QueryResultExportHost(TFrmQuerySelectResult &form)
        : m_form(form)
    {
    }

    DataGrid &exportGrid() override;
    QWidget &exportWindow() override;
    void prepareExport(TFrmGridExportSettings &dialog, TwjExportType format) override;
    bool completeExport(GridExportOptions &options) override;
    // All rows of the statement, read again on a worker and streamed to the exporter, with a
    // progress dialog and Break; a cursor's rows, which cannot be read twice, come into the grid.
    AllRows exportAllRows(const GridExportOptions &options, const QString &fileName, const QStringList &columns) override;
    bool isPlaceholderField(const Field &field) const override;

private:
    TFrmQuerySelectResult &m_form;
};
