#pragma once

#include "tools/export/TBaseExportTread.h"

// How the XML tab writes its document.
struct XmlExportOptions
{
    QString columns = QStringLiteral("*"); // the select list
    bool readable = true;
    bool addEmptyRecord = true;
};

// One table (or the rows its where text picks) as an XML document. The file is written in one piece:
// a Break or a failure leaves any former file as it was.
class TXMLExportThread : public TBaseExportTread
{
    Q_OBJECT

public:
    TXMLExportThread(OracleSession &session, ExportOutput output, QString tableName, QString where,
                     XmlExportOptions options);

    const QString ATableName;

protected:
    void run() override;
    QString brokenOutputText() const override;

private:
    const XmlExportOptions m_options;
};
