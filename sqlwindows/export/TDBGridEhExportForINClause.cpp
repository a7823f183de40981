#include "sqlwindows/export/TDBGridEhExportForINClause.h"

#include "core/names/ObjectNames.h"
#include "sqlwindows/export/InListCondition.h"

TDBGridEhExportForINClause::TDBGridEhExportForINClause(SqlLiteralFormat format)
    : m_format(std::move(format))
{
}

void TDBGridEhExportForINClause::WritePrefix()
{
    m_exported.clear();
    m_tuples.clear();
    for (int column = 0; column < columns().size(); ++column)
        if (isExportableColumn(columns().at(column)))
            m_exported.append(column);
}

void TDBGridEhExportForINClause::WriteRecord()
{
    QStringList tuple;
    for (const int column : std::as_const(m_exported))
        tuple.append(GetValueFromFieldWj(value(column), columns().at(column).kind, m_format));
    if (!tuple.isEmpty())
        m_tuples.append(tuple);
}

void TDBGridEhExportForINClause::WriteSuffix()
{
    QStringList names;
    for (const int column : std::as_const(m_exported))
        names.append(GetEngName(columns().at(column).name));
    InListLayout layout;
    layout.open = QStringLiteral(" in (\r\n");
    layout.separator = QStringLiteral(",\r\n");
    layout.orJoin = QStringLiteral("\r\nor ");
    Write(InListCondition(names, m_tuples, layout));
}
