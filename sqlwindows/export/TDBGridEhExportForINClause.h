#pragma once

#include "platform/grid/export/TDBGridEhExport.h"
#include "sqlwindows/export/ExportValueLiteral.h"

#include <QStringList>

// The exported rows as an IN condition for the clipboard: "ID in (" and the values one per line,
// "(A, B) in (" and a parenthesised tuple per row for several columns. Values are SQL literals of
// the values; lists longer than Oracle takes are split into conditions joined by OR, and a row
// holding a null matches it with IS NULL.
class TDBGridEhExportForINClause : public TDBGridEhExport
{
public:
    explicit TDBGridEhExportForINClause(SqlLiteralFormat format);

protected:
    void WritePrefix() override;
    void WriteRecord() override;
    void WriteSuffix() override;

private:
    SqlLiteralFormat m_format;
    QList<int> m_exported;
    QList<QStringList> m_tuples;
};
