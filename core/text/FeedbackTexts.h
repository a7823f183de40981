#pragma once

#include <QString>

// Texts that windows show about statements and field values.

// "1 row updated", "3 rows inserted"; empty for SQL function codes other than INSERT, UPDATE, DELETE, MERGE.
QString GetMsgRowProcessed(qint64 RowsProcessed, int SQLType);

// "no rows selected", "1 row selected", "<n> rows selected".
QString GetStrRowsSelected(qint64 ARecordCount);

// The placeholder a grid shows instead of a large value ("(BLOB)", "(CLOB)" ...), by the data-access layer's
// field data-type code; empty for values shown as they are.
QString GetBlobDisplayText(int ADataType);

// "String", "Integer", "Float" or "Date" for a field data-type code of that family; empty otherwise.
QString GetFieldTypeAsString(int FieldType);
