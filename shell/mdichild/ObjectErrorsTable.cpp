#include "shell/mdichild/ObjectErrorsTable.h"

#include "platform/data/MemTable.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

void CreateObjectErrorsTable(MemTable &table)
{
    table.addField({QStringLiteral("ATTRIBUTE"), FieldKind::String, 9});
    table.addField({QStringLiteral("LINE"), FieldKind::Float});
    table.addField({QStringLiteral("POSITION"), FieldKind::Float});
    table.addField({QStringLiteral("TEXT"), FieldKind::String, 4000});
    table.open();
}

ObjectErrorsQuery ObjectErrorsQueryOf(const QString &objectType, const QString &objectOwner, const QString &objectName)
{
    ObjectErrorsQuery query;
    query.sql = DM->TS.GetText(GetOracleVersion() > 9 ? QStringLiteral("GetErrors") : QStringLiteral("GetErrorsOra9"));
    const bool otherOwner = objectOwner != DM->User;
    query.sql.replace(QLatin1String("&owner"), otherOwner ? QStringLiteral("owner = :o and ") : QString());
    query.sql.replace(QLatin1String("&view_errors"), otherOwner ? QStringLiteral("all_errors") : QStringLiteral("user_errors"));
    query.names = QStringList{QStringLiteral("t"), QStringLiteral("n")};
    query.values = QVariantList{objectType, objectName};
    if (otherOwner) {
        query.names.append(QStringLiteral("o"));
        query.values.append(objectOwner);
    }
    return query;
}
