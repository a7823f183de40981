#pragma once

#include <QString>

// The export kinds of the result grid and the tools that share its exporters. The ordinals are
// fixed: callers test the SQL kinds (1 to 7) and the keyed SQL kinds (4 to 7) by range.
enum TwjExportType {
    etUnknownWj,
    etSQL_InsertWj,
    etSQL_InsertAllWj,
    etSQL_InsertAsSelectWj,
    etSQL_InsertDeleteWj,
    etSQL_UpdateWj,
    etSQL_MergeWj,
    etSQL_MergeInsertWj,
    etCSVWj,
    etXLSWj,
    etXLSxWj,
    etXMLWj,
    etHTMLWj,
    etTXTWj,
    etRTFWj,
    etDBFWj,
};

// The file extension of the kind, without the dot; empty for etUnknownWj.
QString GetWjExportTypeExtension(TwjExportType AValue);

inline bool isSqlExportType(TwjExportType kind)
{
    return kind >= etSQL_InsertWj && kind <= etSQL_MergeInsertWj;
}

// The SQL kinds that need the key columns of the target table.
inline bool isKeyedSqlExportType(TwjExportType kind)
{
    return kind >= etSQL_InsertDeleteWj && kind <= etSQL_MergeInsertWj;
}
