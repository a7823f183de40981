/*
 * Keeps the list of connections to compare with in a memory table, one row for a connection and
 * its chosen schema. CreateTable lays out the fields from kConnFields, Add turns a connection
 * record into a row, and RecordAt turns a row back into a record for logging on. Reading goes by
 * field name, while Add writes by position, so the order of kConnFields and that of the appended
 * values must agree.
 */
#include "tools/compare/ConnForCompare.h"

#include "platform/data/MemTable.h"

namespace {

struct ConnField
{
    const char *name;
    FieldKind kind;
    int size;
};

// As the connection manager's table names them, so that a copied row keeps its values by name.
const ConnField kConnFields[] = {
    {"ID", FieldKind::Integer, 0},          {"username", FieldKind::String, 255},
    {"password", FieldKind::String, 255},   {"PasswordKeyCheck", FieldKind::String, 255},
    {"database", FieldKind::String, 255},   {"mode", FieldKind::String, 255},
    {"type", FieldKind::String, 255},       {"savepassword", FieldKind::Boolean, 0},
    {"ConnType", FieldKind::Integer, 0},    {"RowColor", FieldKind::Integer, 0},
    {"Host", FieldKind::String, 100},       {"Port", FieldKind::String, 30},
    {"ServiceName", FieldKind::String, 100}, {"SnOrSID", FieldKind::Integer, 0},
    {"DBAndDirect", FieldKind::String, 200}, {"Conn", FieldKind::String, 100},
    {"SelectedSchema", FieldKind::String, 30},
};

// A null in the table comes back as an empty string, which toInt() in RecordAt then turns into 0.
QString textAt(const MemTable &table, int row, const char *field)
{
    return table.valueAt(row, table.fieldByName(QString::fromLatin1(field)).index()).toString();
}

} // namespace

namespace ConnForCompare {

void CreateTable(MemTable &table)
{
    table.close();
    table.clearFields();
    for (const ConnField &field : kConnFields)
        table.addField({QString::fromLatin1(field.name), field.kind, field.size});
    table.open();
}

QString DBAndDirect(const ConnectionRecord &record)
{
    if (!record.isDirect())
        return record.database;
    // For host db1, port 1521 and service name ORCL this gives db1:1521:sn=ORCL, or
    // db1:1521:sid=ORCL when sid is set.
    return record.host + u':' + record.port + u':' + (record.sid ? QStringLiteral("sid=") : QStringLiteral("sn="))
           + record.serviceName;
}

QString Conn(const ConnectionRecord &record)
{
    return record.userName + u'@' + DBAndDirect(record);
}

bool Add(MemTable &table, const ConnectionRecord &record)
{
    for (int row = 0; row < table.recordCount(); ++row) {
        const auto same = [&](const char *field, const QString &value) {
            return textAt(table, row, field).compare(value, Qt::CaseInsensitive) == 0;
        };
        if (same("username", record.userName) && same("password", record.password.text())
            && same("database", record.database))
            return false;
    }
    // One more than the last row's number, which keeps the ids distinct while rows stay in the
    // order they were appended: after 1, 2, 3 with row 2 deleted, the next is 4.
    const int id = table.isEmpty() ? 1 : table.valueAt(table.recordCount() - 1, 0).toInt() + 1;
    table.appendRow({id, record.userName, record.password.text(), record.password.keyCheck(), record.database,
                     record.mode, record.type, record.savePassword(), record.connType,
                     record.rowColor ? QVariant(*record.rowColor) : QVariant(), record.host, record.port,
                     record.serviceName, record.sid ? 1 : 0, DBAndDirect(record), Conn(record), record.userName});
    return true;
}

// Rebuilds the record that a logon is made from. The password goes back in its stored form
// together with its key check. The table's ID is left out, being the list's own numbering and not
// the id of the stored connection.
ConnectionRecord RecordAt(const MemTable &table, int row)
{
    ConnectionRecord record;
    record.userName = textAt(table, row, "username");
    record.password = StoredPassword(textAt(table, row, "password"), textAt(table, row, "PasswordKeyCheck"));
    record.database = textAt(table, row, "database");
    record.mode = textAt(table, row, "mode");
    record.type = textAt(table, row, "type");
    record.connType = textAt(table, row, "ConnType").toInt();
    record.host = textAt(table, row, "Host");
    record.port = textAt(table, row, "Port");
    record.serviceName = textAt(table, row, "ServiceName");
    record.sid = textAt(table, row, "SnOrSID").toInt() != 0;
    return record;
}

QString SelectedSchemaAt(const MemTable &table, int row)
{
    return textAt(table, row, "SelectedSchema");
}

} // namespace ConnForCompare
