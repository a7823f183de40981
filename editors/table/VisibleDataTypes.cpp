#include "editors/table/VisibleDataTypes.h"

QStringList VisibleTableDataTypes()
{
    return {QStringLiteral("blob"),     QStringLiteral("clob"),        QStringLiteral("char()"),
            QStringLiteral("date"),     QStringLiteral("integer"),     QStringLiteral("long"),
            QStringLiteral("long raw"), QStringLiteral("nclob"),       QStringLiteral("number"),
            QStringLiteral("nvarchar2()"), QStringLiteral("raw()"),    QStringLiteral("timestamp"),
            QStringLiteral("varchar2()"), QStringLiteral("xmltype")};
}
