#pragma once

#include "tools/export/TBaseExportTread.h"
#include "tools/export/TableFileExports.h"

// One table (or the rows its where text picks) as a DBF file with the fields chosen on the DBF tab.
// The file is written in one piece: a Break or a failure leaves any former file as it was.
class TDBFExportThread : public TBaseExportTread
{
    Q_OBJECT

public:
    TDBFExportThread(OracleSession &session, ExportOutput output, QString tableName, QString where,
                     DbfFieldCheck fields, std::optional<DbfCodePage> oem);

    const QString ATableName;

protected:
    void run() override;
    QString brokenOutputText() const override;

private:
    const DbfFieldCheck m_fields;
    const std::optional<DbfCodePage> m_oem;
};
