#include "platform/oracle/driver/DriverCursor.h"

#include "platform/data/RowSink.h"
#include "platform/oracle/driver/DriverLob.h"

int DriverCursor::fetchInto(int maxRows, RowSink &sink)
{
    QList<DriverRow> rows;
    const int read = fetch(maxRows, rows);
    putDriverRows(rows, columns(), sink);
    return read;
}

void putDriverRows(const QList<DriverRow> &rows, const QList<ColumnInfo> &columns, RowSink &sink)
{
    for (const DriverRow &row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            const QVariant &value = row.at(i);
            if (value.userType() != qMetaTypeId<LobRef>()) {
                sink.putValue(i, value);
                continue;
            }
            const LobRef lob = value.value<LobRef>();
            const OracleType type = columns.value(i).type;
            const bool text = type == OracleType::Clob || type == OracleType::NClob;
            sink.putValue(i, text ? QVariant(lob->readText()) : QVariant(lob->readBytes()));
        }
        sink.endRow();
    }
}
