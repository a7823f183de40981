#include "objects/invalid/InvalidObjectsList.h"

#include "platform/data/MemTable.h"

InvalidObjectsQuery InvalidObjectsQueryFor(const QString &ownerItem, const QString &currentUser)
{
    InvalidObjectsQuery query;
    const bool own = ownerItem == kCurrentUserItem;
    query.sql = QStringLiteral("select ") + (own ? QStringLiteral(":current_user") : QString())
        + QStringLiteral(" owner, object_name, object_type, last_ddl_time from sys.")
        + (own ? QStringLiteral("user") : QStringLiteral("all"))
        + QStringLiteral("_objects where status = 'INVALID' and object_name not like 'BIN$%' ");
    if (own) {
        query.names.append(QStringLiteral("current_user"));
        query.values.append(currentUser);
    } else if (ownerItem != kAllUsersItem) {
        query.sql += QStringLiteral("and owner = :owner ");
        query.names.append(QStringLiteral("owner"));
        query.values.append(ownerItem);
    }
    query.sql += QStringLiteral("order by owner, decode(object_type, 'SYNONYM', '0', object_type), object_name");
    return query;
}

void CreateInvalidObjectsTable(MemTable &table)
{
    // Dictionary names are up to 128 characters; the full name holds two and a dot.
    table.addField({QStringLiteral("OWNER"), FieldKind::String, 128});
    table.addField({QStringLiteral("OBJECT_NAME"), FieldKind::String, 128});
    table.addField({QStringLiteral("OBJECT_TYPE"), FieldKind::String, 23});
    table.addField({QStringLiteral("LAST_DDL_TIME"), FieldKind::DateTime});
    table.addField({QStringLiteral("FullObjName"), FieldKind::String, 257});
    table.addField({QStringLiteral("State"), FieldKind::Integer});
    table.addField({QStringLiteral("Img"), FieldKind::Integer});
    table.open();
}

QStringList InvalidObjectErrorsMail(const QString &type, const QString &owner, const QString &name,
                                    const MemTable &errors, const QString &productAddress)
{
    const QString subject = QStringLiteral("Compilation errors for ") + type + u' ' + owner + u'.' + name;
    QString text;
    const int line = errors.fieldByName(QStringLiteral("LINE")).index();
    const int position = errors.fieldByName(QStringLiteral("POSITION")).index();
    const int message = errors.fieldByName(QStringLiteral("TEXT")).index();
    for (int row = 0; row < errors.recordCount(); ++row)
        text += QStringLiteral("Line: ") + errors.valueAt(row, line).toString() + QStringLiteral(" Position: ")
            + errors.valueAt(row, position).toString() + QStringLiteral(" Error Text: ")
            + errors.valueAt(row, message).toString() + QStringLiteral("\r\n");
    const QString body = QStringLiteral("\r\n") + subject + QStringLiteral("\r\n") + text + QStringLiteral("\r\n").repeated(8)
        + QStringLiteral("generated Tesmora for Oracle\r\n") + productAddress;
    return {QStringLiteral("subject=") + subject, QStringLiteral("body=") + body};
}
