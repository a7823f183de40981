/*
 * Keeps the table of a test script's bind variables and carries values between it and an
 * SqlCommand. Rows come either from scanning the script for binds or from a result set describing
 * a procedure's arguments. SetTestScriptVariables turns the rows into typed binds before a run,
 * and ShowResultParams brings simple results back into them afterwards. Variables of the
 * substitution type have no bind type; SubstitutedScript writes their values into the script text
 * instead. Rows and binds are matched by name without regard to case, through find.
 */
#include "plsql/testwindow/TestParams.h"

#include "platform/oracle/sql/SqlCommand.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

struct ParamTypeInfo
{
    int code;
    const char *name;
};

// The order here is also the order in which TestParamTypes returns the codes.
constexpr ParamTypeInfo kParamTypes[] = {
    {tptInteger, "Integer"}, {tptFloat, "Float"}, {tptString, "String"}, {tptDate, "Date"},
    {tptSubstitution, "Substitution"}, {tptRaw, "Raw"}, {tptCursor, "Cursor"}, {tptClob, "CLOB"},
    {tptBlob, "BLOB"}, {tptBFile, "BFile"}, {tptBoolean, "Boolean"},
};

// Strings longer than this travel as a CLOB: a PL/SQL VARCHAR2 holds no more.
constexpr int kMaxPlsqlString = 32767;

// Type names are compared exactly, in upper case. An unlisted type gives tptNone, for which
// GetDataTypeFromParamCode has no bind type.
int argumentTypeCode(const QString &dataType, const QVariant &precision, const QVariant &scale)
{
    static const QStringList strings = {"VARCHAR2", "VARCHAR", "NVARCHAR", "CHAR", "NCHAR",
                                        "CHARACTER", "STRING", "BYTE", "INTERVAL"};
    static const QStringList numbers = {"NUMBER", "BINARY_DOUBLE", "BINARY_FLOAT", "BINARY_INTEGER", "DEC",
                                        "DECIMAL", "DOUBLE", "FLOAT", "INT", "INTEGER", "NUMERIC",
                                        "PLS_INTEGER", "REAL", "SMALLINT"};
    if (strings.contains(dataType))
        return tptString;
    // A null precision converts to 0, so a number with neither precision nor scale is an Integer.
    // Precision 8 without a scale is still Integer, precision 10 is Float, and any given scale
    // makes it Float.
    if (numbers.contains(dataType))
        return scale.isNull() && precision.toInt() <= 8 ? tptInteger : tptFloat;
    if (dataType == u"DATE" || dataType == u"DATETIME" || dataType == u"TIMESTAMP")
        return tptDate;
    if (dataType == u"RAW" || dataType == u"LONG RAW" || dataType == u"LONG")
        return tptRaw;
    if (dataType == u"REF CURSOR")
        return tptCursor;
    if (dataType == u"CLOB" || dataType == u"NCLOB" || dataType == u"XMLTYPE")
        return tptClob;
    if (dataType == u"BLOB")
        return tptBlob;
    if (dataType == u"BFILE")
        return tptBFile;
    if (dataType == u"PL/SQL BOOLEAN")
        return tptInteger;
    return tptNone;
}

// Anything but IN and OUT binds both ways. That includes the empty direction of a row added by the
// script scan, where the text alone does not tell how the variable is used.
BindDirection directionOf(const QString &inOut)
{
    if (inOut == u"IN")
        return BindDirection::In;
    if (inOut == u"OUT")
        return BindDirection::Out;
    return BindDirection::InOut;
}

// The grid's text as the bind value of the type; text the type cannot take is passed as it is, so
// the statement fails with the layer's own message.
QVariant bindValueOf(const QString &text, int type)
{
    bool ok = false;
    if (type == tptInteger) {
        const qlonglong value = text.trimmed().toLongLong(&ok);
        return ok ? QVariant(value) : QVariant(text);
    }
    if (type == tptFloat) {
        const double value = text.trimmed().toDouble(&ok);
        return ok ? QVariant(value) : QVariant(text);
    }
    // Other types, dates among them, are bound as the text in the grid.
    return text;
}

// A null result becomes an empty text, and date values get one fixed layout independent of the
// locale.
QString resultText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return value.toString();
}

} // namespace

QString TestParamTypeName(int type)
{
    for (const ParamTypeInfo &info : kParamTypes) {
        if (info.code == type)
            return QString::fromLatin1(info.name);
    }
    return {};
}

// An empty result also tells SetTestScriptVariables that the type is edited as plain text, so a
// type added here starts taking its value from editedValue.
QString TestParamPlaceholder(int type)
{
    switch (type) {
    case tptRaw: return QStringLiteral("(Raw)");
    case tptCursor: return QStringLiteral("(Cursor)");
    case tptClob: return QStringLiteral("(CLOB)");
    case tptBlob: return QStringLiteral("(BLOB)");
    case tptBFile: return QStringLiteral("(BFile)");
    default: return {};
    }
}

QList<int> TestParamTypes()
{
    QList<int> codes;
    for (const ParamTypeInfo &info : kParamTypes)
        codes.append(info.code);
    return codes;
}

// Substitution, Boolean and unknown codes give nothing, and the bind then keeps the default type
// of BindValue.
std::optional<OracleType> GetDataTypeFromParamCode(int code)
{
    switch (code) {
    case tptInteger: return OracleType::Int64;
    case tptFloat: return OracleType::Float;
    case tptString: return OracleType::String;
    case tptDate: return OracleType::Date;
    case tptRaw: return OracleType::Raw;
    case tptCursor: return OracleType::Cursor;
    case tptClob: return OracleType::Clob;
    case tptBlob: return OracleType::Blob;
    case tptBFile: return OracleType::BFile;
    default: return std::nullopt;
    }
}

// The pointer goes into rows, so it must not be kept across an insertion or a clear. Null means
// there is no such variable.
TestParamRow *TestParams::find(const QString &variable)
{
    for (TestParamRow &row : rows) {
        if (row.Variable.compare(variable, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

const TestParamRow *TestParams::find(const QString &variable) const
{
    // The cast is harmless because the other overload only searches and changes nothing.
    return const_cast<TestParams *>(this)->find(variable);
}

// Rows are never removed here. A variable that has gone from the script is only unchecked, so its
// type and value are still there if it comes back.
void TestParams::ScanTestScriptVariables(const QString &script)
{
    SqlCommand command;
    command.setSql(script);
    for (TestParamRow &row : rows)
        row.CheckedParam = false;
    for (const BindValue &param : command.params()) {
        // A name met a second time finds the row added for the first, so repeated binds do not
        // produce duplicate rows.
        if (TestParamRow *row = find(param.name)) {
            row->CheckedParam = true;
            continue;
        }
        TestParamRow row;
        row.Variable = param.name;
        row.Type = tptString;
        rows.push_back(row);
    }
}

// Replaces all rows, unless there are no argument rows, in which case the existing ones are kept.
void TestParams::ScanTestScriptVariablesFromQParams(const QStringList &columns, const QList<QVariantList> &argumentRows)
{
    if (argumentRows.isEmpty())
        return;
    const auto column = [&columns](const char *name) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns.at(i).compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
                return int(i);
        }
        // A missing column gives -1, and QVariantList::value() answers that with an invalid
        // variant, which reads as empty text or null.
        return -1;
    };
    const int inOut = column("IN_OUT"), name = column("ARGUMENT_NAME"), dataType = column("DATA_TYPE");
    const int precision = column("DATA_PRECISION"), scale = column("DATA_SCALE");
    rows.clear();
    for (const QVariantList &argument : argumentRows) {
        const QString type = argument.value(dataType).toString();
        const QString argumentName = argument.value(name).toString();
        // An unnamed argument of a composite type gets no row. Any other unnamed argument becomes
        // the variable "result".
        if (argumentName.isEmpty() && (type == u"OBJECT" || type == u"TABLE" || type == u"PL/SQL RECORD"))
            continue;
        TestParamRow row;
        row.InOut = argument.value(inOut).toString();
        row.Variable = argumentName.isEmpty() ? QStringLiteral("result") : argumentName;
        row.Type = argumentTypeCode(type, argument.value(precision), argument.value(scale));
        rows.push_back(row);
    }
}

// With t as a substitution of value "emp", "select * from :t where id = :id" becomes "select *
// from emp where id = :id". Ordinary binds stay as they are, and a script without substitutions is
// returned unchanged.
QString TestParams::SubstitutedScript(const QString &script) const
{
    SqlCommand parsed;
    parsed.setSql(script);
    QStringList substituted;
    for (const BindValue &param : parsed.params()) {
        const TestParamRow *row = find(param.name);
        if (row && row->Type == tptSubstitution)
            substituted.append(param.name);
    }
    if (substituted.isEmpty())
        return script;
    // The colon must not follow a word character, $ or #, and a letter or underscore must come
    // after it, so the := of an assignment is not taken for a reference.
    static const QRegularExpression reference(QStringLiteral("(?<![\\w$#]):([A-Za-z_][\\w$#]*)"));
    QString result;
    // Marks the end of the script text already dealt with. It moves only on a replacement, so
    // skipped references are copied along with the text around them.
    qsizetype copied = 0;
    for (auto it = reference.globalMatch(script); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!substituted.contains(match.captured(1), Qt::CaseInsensitive))
            continue;
        result += QStringView(script).mid(copied, match.capturedStart() - copied);
        // The row exists, since a name enters substituted only after find has returned one for it.
        result += find(match.captured(1))->Value;
        copied = match.capturedEnd();
    }
    return result + QStringView(script).mid(copied);
}

void TestParams::SetTestScriptVariables(SqlCommand &command)
{
    if (rows.empty())
        return;
    for (BindValue &param : command.params()) {
        const QString name = param.name;
        // Everything but the name is reset, so no value, size or type from an earlier run remains.
        // A bind without a row stays in this state.
        param = BindValue{};
        param.name = name;
        const TestParamRow *row = find(name);
        if (!row)
            continue;
        param.direction = directionOf(row->InOut);
        if (const std::optional<OracleType> type = GetDataTypeFromParamCode(row->Type))
            param.type = *type;
        // Values travel as Unicode text; an out string gets the backend's PL/SQL size, an in string
        // its own length, and one beyond a PL/SQL string's size goes as a CLOB.
        if (param.type == OracleType::String && row->Value.size() > kMaxPlsqlString)
            param.type = OracleType::Clob;
        // Must follow the switch to CLOB: a text of 32768 characters has become a CLOB by now and
        // gets no string size.
        if (param.type == OracleType::String && param.direction == BindDirection::In)
            param.size = int(row->Value.size());
        // editedValue counts only for types with a placeholder, where the grid's text is not the
        // value itself. With neither it nor any text the bind keeps its default value.
        if (row->editedValue.isValid() && !TestParamPlaceholder(row->Type).isEmpty())
            param.value = row->editedValue;
        else if (!row->Value.isEmpty())
            param.value = bindValueOf(row->Value, row->Type);
    }
    // Remembers the values as they were before the run, since ShowResultParams may overwrite them.
    for (TestParamRow &row : rows)
        row.OLDValue = row.Value;
}

void TestParams::ShowResultParams(const SqlCommand &command)
{
    for (const BindValue &param : command.params()) {
        TestParamRow *row = find(param.name);
        // The range check relies on the numeric order of the type codes. Types outside it keep
        // their text in the grid, and a null result empties the row's value.
        if (row && row->Type >= tptInteger && row->Type <= tptDate)
            row->Value = resultText(param.value);
    }
}
