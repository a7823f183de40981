#include "platform/oracle/emulator/packages/DynamicSqlPackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/StatementKind.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <map>
#include <memory>

namespace {

// One DBMS_SQL cursor: its statement once parsed, the values bound by name, and the row fetched last.
struct DynamicCursor
{
    QString sql;
    std::unique_ptr<PreparedStatement> statement;
    std::vector<BindValue> binds;
    std::unique_ptr<RowSource> rows;
    DriverRow row;
};

// A session's open cursors by number.
struct DynamicCursors
{
    std::map<qint64, DynamicCursor> open;
    qint64 next = 1;
};

} // namespace

Q_DECLARE_METATYPE(std::shared_ptr<DynamicCursors>)

namespace {

const QString stateKey = QStringLiteral("DBMS_SQL");

DynamicCursors &cursorsOf(EmulatorSession &session)
{
    QVariant &slot = session.packageState()[stateKey];
    if (!slot.canConvert<std::shared_ptr<DynamicCursors>>() || !slot.value<std::shared_ptr<DynamicCursors>>())
        slot = QVariant::fromValue(std::make_shared<DynamicCursors>());
    return *slot.value<std::shared_ptr<DynamicCursors>>();
}

DynamicCursor &cursorOf(RoutineContext &context)
{
    DynamicCursors &cursors = cursorsOf(context.session());
    const auto found = context.argument(0).isNull() ? cursors.open.end() : cursors.open.find(context.argument(0).toLongLong());
    if (found == cursors.open.end())
        throw OracleError::fromCode(29471, QStringLiteral("DBMS_SQL access denied"));
    return found->second;
}

DynamicCursor &parsedCursorOf(RoutineContext &context)
{
    DynamicCursor &cursor = cursorOf(context);
    if (!cursor.statement)
        throw OracleError::fromCode(1003, QStringLiteral("no statement parsed"));
    return cursor;
}

OracleType bindTypeOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return OracleType::Number;
    case QMetaType::QByteArray: return OracleType::Raw;
    case QMetaType::QDateTime: return OracleType::Date;
    case QMetaType::Bool: return OracleType::Boolean;
    default: return OracleType::String;
    }
}

// A statement given as text or as a VARCHAR2S / VARCHAR2A table of its pieces (lb..ub, joined).
QString statementText(const QVariant &value)
{
    if (const PlsqlCollection *pieces = plsql::collectionOf(value)) {
        QString text;
        for (const auto &[key, piece] : pieces->elements)
            text += piece.toString();
        return text;
    }
    return value.toString();
}

void parse(RoutineContext &context)
{
    DynamicCursor &cursor = cursorOf(context);
    cursor.rows.reset();
    cursor.binds.clear();
    cursor.sql = statementText(context.argument(1)).trimmed();
    cursor.statement = std::make_unique<PreparedStatement>(context.session(), cursor.sql);
    if (classifyStatement(significantTokens(tokenizeSql(cursor.sql))).family == StatementKind::Ddl) {
        std::vector<BindValue> none;
        cursor.statement->execute(none, ExecuteMode::Normal);
    }
}

void bindVariable(RoutineContext &context)
{
    DynamicCursor &cursor = parsedCursorOf(context);
    QString name = context.argument(1).toString().trimmed();
    if (name.startsWith(u':'))
        name.remove(0, 1);
    const QVariant value = context.argument(2);
    for (BindValue &bind : cursor.binds) {
        if (bind.name.compare(name, Qt::CaseInsensitive) == 0) {
            bind.value = value;
            bind.type = bindTypeOf(value);
            return;
        }
    }
    BindValue bind;
    bind.name = name;
    bind.value = value;
    bind.type = bindTypeOf(value);
    // A block may assign it: VARIABLE_VALUE reads it back.
    bind.direction = BindDirection::InOut;
    cursor.binds.push_back(std::move(bind));
}

QVariant execute(RoutineContext &context)
{
    DynamicCursor &cursor = parsedCursorOf(context);
    cursor.rows.reset();
    cursor.row.clear();
    if (classifyStatement(significantTokens(tokenizeSql(cursor.sql))).family == StatementKind::Ddl)
        return 0;
    cursor.rows = cursor.statement->execute(cursor.binds, ExecuteMode::Normal);
    return cursor.statement->isQuery() ? qint64(0) : cursor.statement->rowsProcessed();
}

QVariant fetchRows(RoutineContext &context)
{
    DynamicCursor &cursor = parsedCursorOf(context);
    if (!cursor.rows)
        throw OracleError::fromCode(1002, QStringLiteral("fetch out of sequence"));
    QList<DriverRow> rows;
    cursor.row.clear();
    if (cursor.rows->fetch(1, rows) == 0)
        return 0;
    cursor.row = rows.first();
    return 1;
}

void columnValue(RoutineContext &context)
{
    const DynamicCursor &cursor = parsedCursorOf(context);
    const qint64 position = context.argument(1).toLongLong();
    if (!cursor.rows || position < 1 || position > cursor.rows->columns().size())
        throw OracleError::fromCode(1007, QStringLiteral("variable not in select list"));
    context.setArgument(2, cursor.row.value(position - 1));
}

void variableValue(RoutineContext &context)
{
    const DynamicCursor &cursor = parsedCursorOf(context);
    QString name = context.argument(1).toString().trimmed();
    if (name.startsWith(u':'))
        name.remove(0, 1);
    for (const BindValue &bind : cursor.binds) {
        if (bind.name.compare(name, Qt::CaseInsensitive) == 0) {
            context.setArgument(2, bind.value);
            return;
        }
    }
    throw OracleError::fromCode(1006, QStringLiteral("bind variable does not exist"));
}

// Oracle's type codes as DESCRIBE_COLUMNS gives them.
int typeCodeOf(const ColumnInfo &column)
{
    switch (column.type) {
    case OracleType::FixedChar: return 96;
    case OracleType::Long: return 8;
    case OracleType::Integer:
    case OracleType::Int64:
    case OracleType::Number: return 2;
    case OracleType::Float: return column.typeName == u"BINARY_FLOAT" ? 100 : 101;
    case OracleType::Date: return 12;
    case OracleType::Timestamp: return 180;
    case OracleType::Interval: return 183;
    case OracleType::Raw: return 23;
    case OracleType::LongRaw: return 24;
    case OracleType::Clob:
    case OracleType::NClob: return 112;
    case OracleType::Blob: return 113;
    case OracleType::BFile: return 114;
    case OracleType::RowId: return 11;
    case OracleType::Cursor: return 102;
    default: return 1;
    }
}

// DESCRIBE_COLUMNS(c, col_cnt, desc_t): a DESC_TAB of DESC_REC records, one a column; the third
// form adds the type's name.
void describeColumns(RoutineContext &context, bool withTypeName)
{
    const DynamicCursor &cursor = parsedCursorOf(context);
    if (!cursor.statement->isQuery())
        throw OracleError::fromCode(1003, QStringLiteral("no statement parsed"));
    std::vector<BindValue> binds = cursor.binds;
    const std::unique_ptr<RowSource> described = cursor.statement->execute(binds, ExecuteMode::DescribeOnly);
    const QList<ColumnInfo> columns = described ? described->columns() : QList<ColumnInfo>();
    QStringList fields = {QStringLiteral("COL_TYPE"),       QStringLiteral("COL_MAX_LEN"),   QStringLiteral("COL_NAME"),
                          QStringLiteral("COL_NAME_LEN"),   QStringLiteral("COL_SCHEMA_NAME"), QStringLiteral("COL_SCHEMA_NAME_LEN"),
                          QStringLiteral("COL_PRECISION"),  QStringLiteral("COL_SCALE"),     QStringLiteral("COL_CHARSETID"),
                          QStringLiteral("COL_CHARSETFORM"), QStringLiteral("COL_NULL_OK")};
    if (withTypeName)
        fields << QStringLiteral("COL_TYPE_NAME") << QStringLiteral("COL_TYPE_NAME_LEN");
    PlsqlCollection table;
    for (const ColumnInfo &column : columns) {
        const bool text = column.type == OracleType::String || column.type == OracleType::FixedChar;
        PlsqlRecord record;
        record.fields = fields;
        record.values = {typeCodeOf(column), column.size > 0 ? column.size : (text ? 4000 : 22), column.name, int(column.name.size()),
                         QString(), 0, column.precision, column.scale, text ? 873 : 0, text ? 1 : 0, column.nullable};
        if (withTypeName)
            record.values << column.typeName << int(column.typeName.size());
        table.elements[qint64(++table.extent)] = QVariant::fromValue(record);
    }
    context.setArgument(1, int(columns.size()));
    context.setArgument(2, QVariant::fromValue(table));
}

} // namespace

void registerDynamicSqlPackage(EmulatorDatabase &database)
{
    const QString c = QStringLiteral("C");
    database.registerRoutine(QStringLiteral("DBMS_SQL.NATIVE"), emulatedConstant(1));
    database.registerRoutine(QStringLiteral("DBMS_SQL.V6"), emulatedConstant(0));
    database.registerRoutine(QStringLiteral("DBMS_SQL.V7"), emulatedConstant(2));
    database.registerRoutine(QStringLiteral("DBMS_SQL.OPEN_CURSOR"), emulatedFunction({QStringLiteral("SECURITY_LEVEL")}, [](RoutineContext &context) {
                                 DynamicCursors &cursors = cursorsOf(context.session());
                                 const qint64 number = cursors.next++;
                                 cursors.open[number];
                                 return QVariant(number);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_SQL.PARSE"),
                             emulatedProcedure({c, QStringLiteral("STATEMENT"), QStringLiteral("LANGUAGE_FLAG")}, {false, false, false}, parse));
    database.registerRoutine(QStringLiteral("DBMS_SQL.BIND_VARIABLE"),
                             emulatedProcedure({c, QStringLiteral("NAME"), QStringLiteral("VALUE"), QStringLiteral("OUT_VALUE_SIZE")},
                                               {false, false, false, false}, bindVariable));
    database.registerRoutine(QStringLiteral("DBMS_SQL.DEFINE_COLUMN"),
                             emulatedProcedure({c, QStringLiteral("POSITION"), QStringLiteral("COLUMN"), QStringLiteral("COLUMN_SIZE")},
                                               {false, false, false, false}, [](RoutineContext &context) { parsedCursorOf(context); }));
    database.registerRoutine(QStringLiteral("DBMS_SQL.EXECUTE"), emulatedFunction({c}, execute));
    database.registerRoutine(QStringLiteral("DBMS_SQL.FETCH_ROWS"), emulatedFunction({c}, fetchRows));
    database.registerRoutine(QStringLiteral("DBMS_SQL.EXECUTE_AND_FETCH"), emulatedFunction({c, QStringLiteral("EXACT")}, [](RoutineContext &context) {
                                 execute(context);
                                 return fetchRows(context);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_SQL.COLUMN_VALUE"),
                             emulatedProcedure({c, QStringLiteral("POSITION"), QStringLiteral("VALUE")}, {false, false, true}, columnValue));
    database.registerRoutine(QStringLiteral("DBMS_SQL.VARIABLE_VALUE"),
                             emulatedProcedure({c, QStringLiteral("NAME"), QStringLiteral("VALUE")}, {false, false, true}, variableValue));
    for (const char *name : {"DBMS_SQL.DESCRIBE_COLUMNS", "DBMS_SQL.DESCRIBE_COLUMNS2", "DBMS_SQL.DESCRIBE_COLUMNS3"}) {
        const bool withTypeName = QByteArray(name).endsWith('3');
        database.registerRoutine(QString::fromLatin1(name),
                                 emulatedProcedure({c, QStringLiteral("COL_CNT"), QStringLiteral("DESC_T")}, {false, true, true},
                                                   [withTypeName](RoutineContext &context) { describeColumns(context, withTypeName); }));
    }
    database.registerRoutine(QStringLiteral("DBMS_SQL.IS_OPEN"), emulatedFunction({c}, [](RoutineContext &context) {
                                 const DynamicCursors &cursors = cursorsOf(context.session());
                                 return QVariant(!context.argument(0).isNull() && cursors.open.count(context.argument(0).toLongLong()) > 0);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_SQL.CLOSE_CURSOR"), emulatedProcedure({c}, {true}, [](RoutineContext &context) {
                                 cursorOf(context);
                                 cursorsOf(context.session()).open.erase(context.argument(0).toLongLong());
                                 context.setArgument(0, QVariant());
                             }));
}
