#include "platform/oracle/emulator/sqlite/SqliteRows.h"

#include "platform/data/RowSink.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/DeclaredType.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sql/OracleValue.h"
#include "platform/oracle/emulator/sqlite/SqliteStepping.h"
#include "platform/oracle/emulator/sqlite/SqliteValue.h"

#include <QByteArray>
#include <QHash>
#include <charconv>
#include <cmath>
#include <sqlite3.h>

namespace {

// Statements run again and again (DML a row at a time, a loop's query) describe the same few
// declarations: each is parsed once a thread.
const DeclaredType &declaredType(const char *declared)
{
    thread_local QHash<QByteArray, DeclaredType> parsed;
    const QByteArray key(declared);
    auto found = parsed.find(key);
    if (found == parsed.end())
        found = parsed.insert(key, parseDeclaredType(QString::fromUtf8(key)));
    return *found;
}

// A table's row number itself as the ROWID column of a query's result (SqlRewriter names it so);
// the emulator's own statements read row numbers as numbers, named "rowid" by SQLite or otherwise.
bool isRowNumber(sqlite3_stmt *statement, int column)
{
    const char *declared = sqlite3_column_decltype(statement, column);
    const char *origin = sqlite3_column_origin_name(statement, column);
    return declared && origin && qstrcmp(sqlite3_column_name(statement, column), "ROWID") == 0
        && qstricmp(declared, "INTEGER") == 0 && qstricmp(origin, "rowid") == 0;
}

ColumnInfo describe(sqlite3_stmt *statement, int column, bool hasRow)
{
    ColumnInfo info;
    info.name = QString::fromUtf8(sqlite3_column_name(statement, column));
    if (isRowNumber(statement, column)) {
        info.type = OracleType::RowId;
        info.typeName = QStringLiteral("ROWID");
        return info;
    }
    const char *declared = sqlite3_column_decltype(statement, column);
    if (declared) {
        const DeclaredType &type = declaredType(declared);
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

QByteArrayView columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(statement, column));
}

// A REAL as a NUMBER: its 15 significant digits, exactly as oracleNumberValue reads them, but
// straight into a mantissa and a scale instead of through text and a QVariant.
void putNumber(int column, double value, RowSink &sink)
{
    char text[32];
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 15);
    qint64 mantissa = 0;
    int scale = 0;
    bool fraction = false;
    const char *c = text;
    const bool negative = *c == '-';
    c += negative;
    for (; c != end && *c != 'e'; ++c) {
        if (*c == '.') {
            fraction = true;
            continue;
        }
        mantissa = mantissa * 10 + (*c - '0');
        scale += fraction;
    }
    if (c != end) {
        int exponent = 0;
        std::from_chars(c + 1 + (c[1] == '+'), end, exponent);
        scale -= exponent;
    }
    sink.putScaled(column, negative ? -mantissa : mantissa, scale);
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
    const int rc = stepSqlite(m_statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw m_errorMapper();
    m_hasRow = rc == SQLITE_ROW;
}

namespace {

// Oracle hands a CHAR value out blank-padded to its declared length; the rows keep it unpadded.
QString paddedFixedChar(QString text, int size)
{
    if (text.size() < size)
        text.append(QString(size - text.size(), u' '));
    return text;
}

} // namespace

int SqliteRows::fetch(int maxRows, QList<DriverRow> &rows)
{
    int count = 0;
    while (m_hasRow && count < maxRows) {
        DriverRow row;
        row.reserve(m_columns.size());
        for (int column = 0; column < m_columns.size(); ++column) {
            const ColumnInfo &info = m_columns.at(column);
            if (info.type == OracleType::RowId && sqlite3_column_type(m_statement, column) == SQLITE_INTEGER) {
                char text[rowIdLength];
                row.append(QString::fromLatin1(rowIdText(sqlite3_column_int64(m_statement, column), text)));
                continue;
            }
            QVariant value = oracleValue(variantFromColumn(m_statement, column), info.type, LobForm::Locator);
            if (info.type == OracleType::FixedChar && !value.isNull())
                value = paddedFixedChar(value.toString(), info.size);
            row.append(std::move(value));
        }
        rows.append(std::move(row));
        ++count;
        step();
    }
    return count;
}

int SqliteRows::fetchInto(int maxRows, RowSink &sink)
{
    int count = 0;
    while (m_hasRow && count < maxRows) {
        for (int column = 0; column < m_columns.size(); ++column)
            putColumn(column, sink);
        sink.endRow();
        ++count;
        step();
    }
    return count;
}

// The common column types go from the SQLite value to the sink directly; the rest, and values
// stored in an unexpected form, take the path of fetch().
void SqliteRows::putColumn(int column, RowSink &sink) const
{
    const int stored = sqlite3_column_type(m_statement, column);
    if (stored == SQLITE_NULL) {
        sink.putNull(column);
        return;
    }
    const OracleType type = m_columns.at(column).type;
    switch (type) {
    case OracleType::Integer:
    case OracleType::Int64:
        if (stored == SQLITE_INTEGER) {
            sink.putInteger(column, sqlite3_column_int64(m_statement, column));
            return;
        }
        break;
    case OracleType::Number:
        if (stored == SQLITE_INTEGER) {
            sink.putScaled(column, sqlite3_column_int64(m_statement, column), 0);
            return;
        }
        if (stored == SQLITE_FLOAT && std::isfinite(sqlite3_column_double(m_statement, column))) {
            putNumber(column, sqlite3_column_double(m_statement, column), sink);
            return;
        }
        break;
    case OracleType::Float:
        if (stored == SQLITE_INTEGER || stored == SQLITE_FLOAT) {
            sink.putReal(column, sqlite3_column_double(m_statement, column));
            return;
        }
        break;
    case OracleType::Date:
        if (stored == SQLITE_TEXT) {
            if (const auto date = parseStoredDate(columnText(m_statement, column)))
                sink.putDateTime(column, date->julianDay, date->msecsOfDay);
            else
                sink.putNull(column);
            return;
        }
        break;
    case OracleType::FixedChar:
        if (stored == SQLITE_TEXT) {
            sink.putText(column, paddedFixedChar(QString::fromUtf8(columnText(m_statement, column)), m_columns.at(column).size));
            return;
        }
        break;
    case OracleType::RowId:
        if (stored == SQLITE_INTEGER) {
            char text[rowIdLength];
            sink.putUtf8(column, rowIdText(sqlite3_column_int64(m_statement, column), text));
            return;
        }
        [[fallthrough]];
    case OracleType::String:
    case OracleType::Long:
    case OracleType::Clob:
    case OracleType::NClob:
        if (stored == SQLITE_TEXT) {
            sink.putUtf8(column, columnText(m_statement, column));
            return;
        }
        break;
    default:
        break;
    }
    sink.putValue(column, oracleValue(variantFromColumn(m_statement, column), type, LobForm::Content));
}
