/*
 * Maps an export kind to its file extension: the SQL kinds are caught by range first and share
 * one, the rest are told apart in a switch.
 */
#include "sqlwindows/export/WjExportType.h"

QString GetWjExportTypeExtension(TwjExportType AValue)
{
    if (isSqlExportType(AValue))
        return QStringLiteral("sql");
    switch (AValue) {
    case etCSVWj: return QStringLiteral("csv");
    case etXLSWj: return QStringLiteral("xls");
    case etXLSxWj: return QStringLiteral("xlsx");
    case etXMLWj: return QStringLiteral("xml");
    case etHTMLWj: return QStringLiteral("html");
    case etTXTWj: return QStringLiteral("txt");
    case etRTFWj: return QStringLiteral("rtf");
    case etDBFWj: return QStringLiteral("dbf");
    default: return {};
    }
}
