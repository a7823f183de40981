#include "platform/oracle/emulator/SqliteRows.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/DeclaredType.h"
#include "platform/oracle/emulator/OracleDateFormat.h"
#include "platform/oracle/emulator/OracleValue.h"
#include "platform/oracle/emulator/SqliteValue.h"

#include <sqlite3.h>

namespace {

ColumnInfo describe(sqlite3_stmt *statement, int column, bool hasRow)
{
    ColumnInfo info;
    info.name = QString::fromUtf8(sqlite3_column_name(statement, column));
    const char *declared = sqlite3_column_decltype(statement, column);
    if (declared) {
        const DeclaredType type = parseDeclaredType(QString::fromUtf8(declared));
        info.typeName = type.name;
        info.type = type.valueType();
        info.size = type.isCharacter || type.name == u"RAW" ? type.length : 0;
        info.precision = type.hasPrecision ? type.precision : 0;
        info.scale = type.hasScale ? type.scale : 0;
        return info;
    }
    if (info.name == u"ROWID") {
        info.type = OracleType::RowId;
        info.typeName = QStringLiteral("ROWID");
        return info;
    }
    info.type = OracleType::String;
    info.typeName = QStringLiteral("VARCHAR2");
    info.size = 4000;
    if (!hasRow)
        return info;
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        info.type = OracleType::Number;
        info.typeName = QStringLiteral("NUMBER");
        info.size = 0;
        break;
    case SQLITE_TEXT:
        if (parseStoredDate(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column))))) {
            info.type = OracleType::Date;
            info.typeName = QStringLiteral("DATE");
            info.size = 0;
        }
        break;
    case SQLITE_BLOB:
        info.type = OracleType::Raw;
        info.typeName = QStringLiteral("RAW");
        info.size = 2000;
        break;
    default: break;
    }
    return info;
}

} // namespace

SqliteRows::SqliteRows(sqlite3_stmt *statement, bool describeOnly, ErrorMapper errorMapper)
    : m_statement(statement)
    , m_errorMapper(std::move(errorMapper))
{
    if (!describeOnly)
        step();
    for (int column = 0; column < sqlite3_column_count(statement); ++column)
        m_columns.append(describe(statement, column, m_hasRow));
}

void SqliteRows::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw m_errorMapper();
    m_hasRow = rc == SQLITE_ROW;
}

int SqliteRows::fetch(int maxRows, QList<DriverRow> &rows)
{
    int count = 0;
    while (m_hasRow && count < maxRows) {
        DriverRow row;
        row.reserve(m_columns.size());
        for (int column = 0; column < m_columns.size(); ++column)
            row.append(oracleValue(variantFromColumn(m_statement, column), m_columns.at(column).type, LobForm::Locator));
        rows.append(std::move(row));
        ++count;
        step();
    }
    return count;
}
