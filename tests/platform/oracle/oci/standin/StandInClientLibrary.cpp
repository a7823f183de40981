// A stand-in for the Oracle client library that executes what it is sent. It exports the calls the
// client-library backend resolves (platform/oracle/oci/OciApi.h) with the signatures, buffer forms
// and return codes of Oracle's published OCI reference, and serves them from the Demo database: each
// session begun is one Demo session, each statement one of its cursors.
//
// Served by: the driver a test hands over (standInServe), else a Demo database of its own in memory,
// made at the first logon with that logon's password, which answers to any database name.
// Controls for tests: standInServe, and standInLoseConnections, after which every logged-on session
// has lost its connection (ORA-03113 on its next call, ORA-03114 after).

#include "StandInHandles.h"
#include "StandInValues.h"

#include "platform/data/RowSink.h"
#include "platform/oracle/driver/NestedRows.h"
#include "platform/oracle/driver/NumberValue.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include <QLocale>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTimeZone>
#include <atomic>
#include <cstring>

using namespace oci;
using namespace standin;

namespace {

constexpr ub1 OCI_PARAM_OUT = 2;
constexpr ub2 TypeCodeObject = 108;
constexpr ub2 SQLT_LVC_ = SQLT_LVC;
constexpr qsizetype UnknownTextSize = 4000;
constexpr qsizetype UnknownRawSize = 2000;
constexpr qsizetype MaxTextSize = 32767;

// Served logons.
QMutex servedMutex;
OracleDriver *servedByHost = nullptr;
std::shared_ptr<EmulatorDriver> ownDemo;
std::atomic<unsigned> lossGeneration{0};

// The driver a logon to `server` goes to: the host's, or the stand-in's own Demo database, which
// answers to every database name (the program sends the name "Demo" to its in-process driver).
OracleDriver &servedDriver(const QString &server, const QString &password)
{
    const QMutexLocker lock(&servedMutex);
    if (servedByHost)
        return *servedByHost;
    static std::shared_ptr<EmulatorDatabase> demo;
    if (!ownDemo) {
        ownDemo = std::make_shared<EmulatorDriver>();
        demo = DemoDatabase::createInMemory(password);
    }
    if (!ownDemo->database(server))
        ownDemo->addDatabase(server, demo);
    return *ownDemo;
}

template<class T>
T *as(const void *handle)
{
    return dynamic_cast<T *>(static_cast<Handle *>(const_cast<void *>(handle)));
}

void setError(OCIError *err, int code, const QString &message)
{
    if (auto *error = as<Error>(err))
        error->record = {code, message};
}

sword fail(OCIError *err, const OracleError &error)
{
    setError(err, error.code(), error.message());
    return OCI_ERROR;
}

sword fail(OCIError *err, int code, const QString &text)
{
    return fail(err, OracleError::fromCode(code, text));
}

void clearError(OCIError *err)
{
    if (auto *error = as<Error>(err))
        error->record = {};
}

// Runs a call and turns what it throws into the error handle's record; no exception leaves the library.
template<class Call>
sword guarded(OCIError *err, Call &&call)
{
    clearError(err);
    try {
        return call();
    } catch (const OracleError &error) {
        return fail(err, error);
    } catch (const std::exception &error) {
        setError(err, 0, QString::fromLocal8Bit(error.what()));
        return OCI_ERROR;
    }
}

sword warnedWith(OCIError *err, const std::optional<OracleError> &warning)
{
    if (!warning)
        return OCI_SUCCESS;
    setError(err, warning->code(), warning->message());
    return OCI_SUCCESS_WITH_INFO;
}

QString text(const OraText *data, qsizetype length)
{
    return data ? QString::fromUtf8(reinterpret_cast<const char *>(data), length) : QString();
}

// The Demo session behind a server handle; raises the loss errors once its connection is gone.
std::shared_ptr<DriverConnection> connectionOf(Server *server)
{
    if (!server)
        throw OracleError::fromCode(OracleError::NotConnectedCode, QStringLiteral("not connected to ORACLE"));
    const QMutexLocker lock(&server->mutex);
    if (server->connection && server->generation != lossGeneration) {
        server->connection.reset();
        server->lost = true;
    }
    if (!server->connection) {
        if (std::exchange(server->lost, false))
            throw OracleError::fromCode(OracleError::ConnectionLostCode, QStringLiteral("end-of-file on communication channel"));
        throw OracleError::fromCode(OracleError::NotConnectedCode, QStringLiteral("not connected to ORACLE"));
    }
    return server->connection;
}

std::shared_ptr<DriverConnection> connectionOf(OCISvcCtx *svc)
{
    auto *context = as<ServiceContext>(svc);
    return connectionOf(context ? context->server : nullptr);
}

// --- describe ------------------------------------------------------------------------------------

struct Description
{
    ub2 dataType = SQLT_CHR;
    ub1 form = SQLCS_IMPLICIT;
    sb2 precision = 0;
    sb1 scale = 0;
    ub2 dataSize = 0;
    ub2 charSize = 0;
    const TypeDescriptor *type = nullptr;
};

const TypeDescriptor objectType{TypeCodeObject};
const TypeDescriptor collectionType{TYPECODE_NAMEDCOLLECTION};

Description describe(const ColumnInfo &column)
{
    Description d;
    const QString name = column.typeName.toUpper();
    const auto textSize = [&](ub2 type) {
        d.dataType = type;
        d.charSize = ub2(column.size > 0 ? column.size : UnknownTextSize);
        d.dataSize = ub2(std::min<qsizetype>(qsizetype(d.charSize) * 4, MaxTextSize));
    };
    switch (column.type) {
    case OracleType::Unknown:
    case OracleType::String: textSize(SQLT_CHR); break;
    case OracleType::FixedChar: textSize(SQLT_AFC); break;
    case OracleType::Long: d.dataType = SQLT_LNG; break;
    case OracleType::Integer:
    case OracleType::Int64:
    case OracleType::Number:
        d.dataType = SQLT_NUM;
        d.precision = sb2(column.precision);
        d.scale = sb1(column.scale);
        break;
    case OracleType::Float:
        if (name == u"BINARY_FLOAT") {
            d.dataType = SQLT_IBFLOAT;
        } else if (name == u"BINARY_DOUBLE") {
            d.dataType = SQLT_IBDOUBLE;
        } else {
            d.dataType = SQLT_NUM;
            d.precision = sb2(column.precision > 0 ? column.precision : 126);
            d.scale = -127;
        }
        break;
    case OracleType::Boolean: d.dataType = SQLT_BOL; break;
    case OracleType::Date: d.dataType = SQLT_DAT; d.dataSize = 7; break;
    case OracleType::Timestamp:
        d.dataType = name.contains(u"LOCAL") ? TYPECODE_TIMESTAMP_LTZ
                   : name.contains(u"ZONE")  ? TYPECODE_TIMESTAMP_TZ
                                             : TYPECODE_TIMESTAMP;
        d.scale = sb1(column.scale > 0 ? column.scale : 6);
        break;
    case OracleType::Interval:
        d.dataType = name.contains(u"YEAR") ? TYPECODE_INTERVAL_YM : TYPECODE_INTERVAL_DS;
        d.precision = 2;
        d.scale = 6;
        break;
    case OracleType::Raw:
        d.dataType = SQLT_BIN;
        d.dataSize = ub2(column.size > 0 ? column.size : UnknownRawSize);
        break;
    case OracleType::LongRaw: d.dataType = SQLT_LBI; break;
    case OracleType::Clob: d.dataType = SQLT_CLOB; break;
    case OracleType::NClob: d.dataType = SQLT_CLOB; d.form = SQLCS_NCHAR; break;
    case OracleType::Blob: d.dataType = SQLT_BLOB; break;
    case OracleType::BFile: d.dataType = SQLT_BFILE; break;
    case OracleType::RowId: d.dataType = name == u"UROWID" ? TYPECODE_UROWID : SQLT_RDD; break;
    case OracleType::Cursor: d.dataType = SQLT_RSET; break;
    case OracleType::Object: d.dataType = SQLT_NTY; d.type = &objectType; break;
    case OracleType::Collection: d.dataType = SQLT_NTY; d.type = &collectionType; break;
    }
    if (column.isNational())
        d.form = SQLCS_NCHAR;
    return d;
}

Parameter *newParameter(const ColumnInfo &column)
{
    auto *parameter = new Parameter(column);
    parameter->name = column.name.toUtf8();
    const QString typeName = column.typeName;
    const auto dot = typeName.indexOf(u'.');
    parameter->schemaName = dot < 0 ? QByteArray("SYS") : typeName.left(dot).toUtf8();
    parameter->typeName = typeName.mid(dot + 1).toUtf8();
    return parameter;
}

// --- values into buffers ---------------------------------------------------------------------------

QString numberTextOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return numberTextOf(value);
    if (value.canConvert<LobRef>() && value.metaType() == QMetaType::fromType<LobRef>()) {
        const LobRef lob = value.value<LobRef>();
        return lob ? lob->readText() : QString();
    }
    return value.toString();
}

QByteArray bytesOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<LobRef>()) {
        const LobRef lob = value.value<LobRef>();
        return lob ? lob->readBytes() : QByteArray();
    }
    return value.toByteArray();
}

// Copies `bytes` into a slot of `room` bytes; a value longer than the slot is cut and says so.
void putBytes(char *slot, qsizetype room, QByteArrayView bytes, sb2 *indicator, ub2 *length, ub2 *returnCode)
{
    const qsizetype copied = std::min(room, bytes.size());
    std::memcpy(slot, bytes.constData(), size_t(copied));
    if (length)
        *length = ub2(copied);
    const bool cut = copied < bytes.size();
    *indicator = cut ? sb2(std::min<qsizetype>(bytes.size(), 0x7FFF)) : 0;
    if (returnCode)
        *returnCode = cut ? 1406 : 0;
}

void putDateTime(DateTime &target, const QVariant &value)
{
    const QDateTime local = value.toDateTime().toLocalTime();
    target.date = local.date();
    target.time = QTime(local.time().hour(), local.time().minute(), local.time().second());
    target.nanoseconds = ub4(local.time().msec()) * 1000000;
    target.offsetMinutes = local.offsetFromUtc() / 60;
}

// An executed cursor placed into a statement handle: a REF CURSOR bind or a nested cursor column.
void openOn(Statement &statement, ServiceContext *context, std::shared_ptr<DriverCursor> cursor)
{
    statement.context = context;
    statement.cursor = std::move(cursor);
    statement.statementType = OCI_STMT_SELECT;
    statement.columns = statement.cursor->columns();
    statement.defines.clear();
    statement.open = true;
    statement.exhausted = false;
}

void putValue(Define &define, int row, const QVariant &value, ServiceContext *context)
{
    sb2 unused = 0;
    sb2 &indicator = define.indicators ? define.indicators[row] : unused;
    if (define.dataType == SQLT_NTY) {
        if (define.objects)
            define.objects[row] = value.isValid() ? new ObjectInstance{value} : nullptr;
        return;
    }
    if (!value.isValid()) {
        indicator = -1;
        return;
    }
    indicator = 0;
    char *slot = static_cast<char *>(define.value) + qsizetype(row) * define.valueSize;
    void *pointer = define.value ? static_cast<void **>(define.value)[row] : nullptr;
    ub2 *length = define.lengths ? define.lengths + row : nullptr;
    ub2 *returnCode = define.returnCodes ? define.returnCodes + row : nullptr;
    switch (define.dataType) {
    case SQLT_CHR:
    case SQLT_AFC:
        putBytes(slot, define.valueSize, textOf(value).toUtf8(), &indicator, length, returnCode);
        break;
    case SQLT_VNU: {
        const QByteArray number = StandInValues::varnum(numberTextOf(value));
        std::memset(slot, 0, size_t(define.valueSize));
        std::memcpy(slot, number.constData(), size_t(std::min<qsizetype>(number.size(), define.valueSize)));
        if (length)
            *length = ub2(number.size());
        break;
    }
    case SQLT_DAT: std::memcpy(slot, StandInValues::dateBytes(value.toDateTime().toLocalTime()).constData(), 7); break;
    case SQLT_BDOUBLE: {
        const double number = value.toDouble();
        std::memcpy(slot, &number, sizeof number);
        break;
    }
    case SQLT_BOL: {
        const int flag = value.toBool() ? 1 : 0;
        std::memcpy(slot, &flag, sizeof flag);
        break;
    }
    case SQLT_BIN: putBytes(slot, define.valueSize, bytesOf(value), &indicator, length, returnCode); break;
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ: putDateTime(*as<DateTime>(pointer), value); break;
    case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS: as<Interval>(pointer)->text = value.toString(); break;
    case SQLT_CLOB:
    case SQLT_BLOB:
    case SQLT_BFILE: {
        auto *locator = as<LobLocator>(pointer);
        locator->fetched = value.metaType() == QMetaType::fromType<LobRef>() ? value.value<LobRef>() : LobRef();
        locator->content = locator->fetched ? QVariant() : value;
        locator->text = define.dataType == SQLT_CLOB;
        break;
    }
    case SQLT_RSET: {
        const NestedRows rows = value.value<NestedRows>();
        auto cursor = std::make_shared<NestedRowsCursor>(rows);
        std::vector<BindValue> none;
        cursor->execute(none, ExecuteMode::Normal);
        openOn(*as<Statement>(pointer), context, std::move(cursor));
        break;
    }
    default:
        throw OracleError::fromCode(3115, QStringLiteral("unsupported network datatype or representation"));
    }
}

// --- binds ---------------------------------------------------------------------------------------

OracleType bindType(const Bind &bind)
{
    const bool national = bind.form == SQLCS_NCHAR;
    switch (bind.dataType) {
    case SQLT_VNU:
    case SQLT_NUM: return OracleType::Number;
    case SQLT_DAT: return OracleType::Date;
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ: return OracleType::Timestamp;
    case SQLT_BIN:
    case SQLT_LVB: return OracleType::Raw;
    case SQLT_LBI: return OracleType::LongRaw;
    case SQLT_CLOB: return national ? OracleType::NClob : OracleType::Clob;
    case SQLT_BLOB: return OracleType::Blob;
    case SQLT_BFILE: return OracleType::BFile;
    case SQLT_RSET: return OracleType::Cursor;
    case SQLT_BDOUBLE: return OracleType::Float;
    case SQLT_BOL: return OracleType::Boolean;
    default: return OracleType::String;
    }
}

QDateTime dateTimeOf(const DateTime &value, ub2 dataType)
{
    const QTime time = value.time.addMSecs(qint64(value.nanoseconds / 1000000));
    if (dataType == SQLT_TIMESTAMP)
        return QDateTime(value.date, time);
    return QDateTime(value.date, time, QTimeZone(value.offsetMinutes * 60)).toLocalTime();
}

QVariant lobContent(const LobLocator &locator)
{
    if (locator.fetched)
        return locator.text ? QVariant(locator.fetched->readText()) : QVariant(locator.fetched->readBytes());
    return locator.content;
}

QVariant boundValue(const Bind &bind, int row)
{
    if (bind.indicators && bind.indicators[row] == -1)
        return {};
    const char *slot = static_cast<const char *>(bind.value) + qsizetype(row) * bind.valueSize;
    const qsizetype length = bind.lengths ? bind.lengths[row] : bind.valueSize;
    void *pointer = bind.value ? static_cast<void *const *>(bind.value)[row] : nullptr;
    qint32 longLength = 0;
    switch (bind.dataType) {
    case SQLT_VNU: return numberValue(StandInValues::numberText(QByteArray(slot + 1, quint8(slot[0]))));
    case SQLT_DAT: return StandInValues::dateFromBytes(slot);
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ: return dateTimeOf(*as<DateTime>(pointer), bind.dataType);
    case SQLT_BIN: return QByteArray(slot, length);
    case SQLT_LVB:
    case SQLT_LVC_:
        std::memcpy(&longLength, slot, sizeof longLength);
        return bind.dataType == SQLT_LVB ? QVariant(QByteArray(slot + 4, longLength))
                                         : QVariant(QString::fromUtf8(slot + 4, longLength));
    case SQLT_CLOB:
    case SQLT_BLOB:
    case SQLT_BFILE: return lobContent(*as<LobLocator>(pointer));
    case SQLT_RSET: return {};
    case SQLT_BDOUBLE: {
        double number = 0;
        std::memcpy(&number, slot, sizeof number);
        return number;
    }
    case SQLT_BOL: {
        int flag = 0;
        std::memcpy(&flag, slot, sizeof flag);
        return flag != 0;
    }
    case SQLT_STR: return QString::fromUtf8(slot, qsizetype(strnlen(slot, size_t(bind.valueSize))));
    default: return QString::fromUtf8(slot, length);
    }
}

// Writes an out value back into the bind's first row.
void putOutValue(Bind &bind, BindValue &value, ServiceContext *context)
{
    if (bind.dataType == SQLT_RSET) {
        if (value.cursor)
            openOn(**static_cast<Statement **>(bind.value), context, value.cursor);
        return;
    }
    sb2 unused = 0;
    sb2 &indicator = bind.indicators ? bind.indicators[0] : unused;
    if (!value.value.isValid()) {
        indicator = -1;
        return;
    }
    indicator = 0;
    char *slot = static_cast<char *>(bind.value);
    void *pointer = bind.value ? *static_cast<void **>(bind.value) : nullptr;
    switch (bind.dataType) {
    case SQLT_VNU: {
        const QByteArray number = StandInValues::varnum(numberTextOf(value.value));
        std::memcpy(slot, number.constData(), size_t(std::min<qsizetype>(number.size(), bind.valueSize)));
        break;
    }
    case SQLT_DAT: std::memcpy(slot, StandInValues::dateBytes(value.value.toDateTime().toLocalTime()).constData(), 7); break;
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ: putDateTime(*as<DateTime>(pointer), value.value); break;
    case SQLT_CLOB:
    case SQLT_BLOB:
    case SQLT_BFILE: {
        auto *locator = as<LobLocator>(pointer);
        locator->fetched.reset();
        locator->text = bind.dataType == SQLT_CLOB;
        locator->content = locator->text ? QVariant(textOf(value.value)) : QVariant(bytesOf(value.value));
        break;
    }
    case SQLT_BDOUBLE: {
        const double number = value.value.toDouble();
        std::memcpy(slot, &number, sizeof number);
        break;
    }
    case SQLT_BOL: {
        const int flag = value.value.toBool() ? 1 : 0;
        std::memcpy(slot, &flag, sizeof flag);
        break;
    }
    case SQLT_LVB:
    case SQLT_LVC_: {
        const QByteArray bytes = bind.dataType == SQLT_LVB ? bytesOf(value.value) : textOf(value.value).toUtf8();
        const auto copied = qint32(std::min<qsizetype>(bytes.size(), bind.valueSize - 4));
        std::memcpy(slot, &copied, sizeof copied);
        std::memcpy(slot + 4, bytes.constData(), size_t(copied));
        if (copied < bytes.size())
            indicator = sb2(std::min<qsizetype>(bytes.size(), 0x7FFF));
        break;
    }
    case SQLT_BIN: putBytes(slot, bind.valueSize, bytesOf(value.value), &indicator, bind.lengths, nullptr); break;
    default: putBytes(slot, bind.valueSize, textOf(value.value).toUtf8(), &indicator, bind.lengths, nullptr); break;
    }
}

// --- statements ----------------------------------------------------------------------------------

ub2 statementTypeOf(const QByteArray &sql)
{
    static const QRegularExpression firstWord(QStringLiteral(R"(^(?:\s|\(|--[^\n]*\n|/\*.*?\*/)*([A-Za-z]+))"),
                                              QRegularExpression::DotMatchesEverythingOption);
    const QString word = firstWord.match(QString::fromUtf8(sql)).captured(1).toLower();
    static const QHash<QString, ub2> types = {
        {QStringLiteral("select"), OCI_STMT_SELECT}, {QStringLiteral("with"), OCI_STMT_SELECT},
        {QStringLiteral("update"), OCI_STMT_UPDATE}, {QStringLiteral("delete"), OCI_STMT_DELETE},
        {QStringLiteral("insert"), OCI_STMT_INSERT}, {QStringLiteral("create"), 5},
        {QStringLiteral("drop"), 6},                 {QStringLiteral("alter"), 7},
        {QStringLiteral("begin"), 8},                {QStringLiteral("declare"), 9},
        {QStringLiteral("call"), 10},                {QStringLiteral("merge"), OCI_STMT_MERGE},
    };
    return types.value(word, 0);
}

std::vector<BindValue> bindValues(const Statement &statement, int row)
{
    const bool query = statement.statementType == OCI_STMT_SELECT;
    std::vector<BindValue> values;
    for (const auto &bind : statement.binds) {
        BindValue value;
        value.name = bind->name;
        value.type = bindType(*bind);
        value.national = bind->form == SQLCS_NCHAR;
        // The server knows which placeholders a block assigns; a query's and a DML's are read only.
        value.direction = value.type == OracleType::Cursor ? BindDirection::Out
                        : query                            ? BindDirection::In
                                                           : BindDirection::InOut;
        value.value = boundValue(*bind, row);
        values.push_back(std::move(value));
    }
    return values;
}

std::vector<ArrayBind> arrayBinds(const Statement &statement, ub4 iterations)
{
    std::vector<ArrayBind> columns;
    for (const auto &bind : statement.binds) {
        ArrayBind column;
        column.name = bind->name;
        column.type = bindType(*bind);
        column.national = bind->form == SQLCS_NCHAR;
        for (ub4 row = 0; row < iterations; ++row)
            column.values.append(boundValue(*bind, int(row)));
        columns.push_back(std::move(column));
    }
    return columns;
}

sword execute(Statement &statement, Error *err, ub4 iterations, ub4 mode)
{
    auto connection = connectionOf(statement.context->server);
    DriverCursor &cursor = *statement.cursor;
    statement.open = false;
    statement.exhausted = false;
    statement.pending.clear();
    statement.pieces.clear();
    statement.parseErrorOffset = 0;
    err->rows.clear();
    statement.rowErrorCount = 0;
    sword status = OCI_SUCCESS;
    // Commit on success is part of the call, as the server does it.
    const bool commit = (mode & OCI_COMMIT_ON_SUCCESS) != 0;
    connection->setAutoCommit(commit);
    const auto automaticCommitOff = qScopeGuard([&] { connection->setAutoCommit(false); });
    try {
        if (statement.prepareError)
            throw *statement.prepareError;
        if ((mode & OCI_BATCH_ERRORS) != 0 || iterations > 1) {
            ArrayExecuteResult result = cursor.executeArray(arrayBinds(statement, iterations));
            err->rows = std::move(result.errors);
            statement.rowErrorCount = ub4(err->rows.size());
            if (!err->rows.empty()) {
                err->record = {24381, QStringLiteral("ORA-24381: error(s) in array DML")};
                status = OCI_SUCCESS_WITH_INFO;
            }
        } else {
            std::vector<BindValue> values = bindValues(statement, 0);
            const bool describeOnly = (mode & OCI_DESCRIBE_ONLY) != 0;
            cursor.execute(values, describeOnly ? ExecuteMode::DescribeOnly : ExecuteMode::Normal);
            if (statement.statementType == OCI_STMT_SELECT || cursor.isQuery()) {
                statement.columns = cursor.columns();
                statement.open = !describeOnly;
            } else {
                for (size_t i = 0; i < values.size(); ++i)
                    putOutValue(*statement.binds[i], values[i], statement.context);
            }
        }
    } catch (const OracleError &error) {
        if (error.offset() > 0)
            statement.parseErrorOffset = ub2(QString::fromUtf8(statement.text).left(error.offset()).toUtf8().size());
        throw;
    }
    if (status == OCI_SUCCESS)
        status = warnedWith(reinterpret_cast<OCIError *>(err), cursor.warning());
    return status;
}

// Rows the Demo puts straight into plain define buffers, without a QVariant per value.
class DefineSink : public RowSink
{
public:
    DefineSink(Statement &statement)
        : m_statement(statement)
    {
    }
    int rows() const { return m_row; }

    void putNull(int field) override { indicator(field) = -1; }
    void putInteger(int field, qint64 value) override { putNumber(field, value, 0); }
    void putReal(int field, double value) override
    {
        if (define(field).dataType == SQLT_BDOUBLE)
            putBytes(field, QByteArray(reinterpret_cast<const char *>(&value), sizeof value));
        else
            putValue(field, value);
    }
    void putScaled(int field, qint64 mantissa, int scale) override { putNumber(field, mantissa, scale); }
    void putDateTime(int field, qint64 julianDay, int msecsOfDay) override
    {
        if (define(field).dataType != SQLT_DAT)
            return putValue(field, QDateTime(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(msecsOfDay)));
        indicator(field) = 0;
        std::memcpy(slot(field), StandInValues::dateBytes(julianDay, msecsOfDay).constData(), 7);
    }
    void putText(int field, QStringView text) override { putUtf8(field, text.toUtf8()); }
    void putUtf8(int field, QByteArrayView text) override
    {
        if (define(field).dataType != SQLT_CHR && define(field).dataType != SQLT_AFC)
            return putValue(field, QString::fromUtf8(text));
        Define &target = define(field);
        ::putBytes(slot(field), target.valueSize, text, &indicator(field),
                   target.lengths ? target.lengths + m_row : nullptr, target.returnCodes ? target.returnCodes + m_row : nullptr);
    }
    void putValue(int field, const QVariant &value) override
    {
        ::putValue(define(field), m_row, value, m_statement.context);
    }
    void endRow() override { ++m_row; }

private:
    Define &define(int field) const { return *m_statement.defines[size_t(field)]; }
    sb2 &indicator(int field) const { return define(field).indicators[m_row]; }
    char *slot(int field) const
    {
        return static_cast<char *>(define(field).value) + qsizetype(m_row) * define(field).valueSize;
    }
    void putBytes(int field, const QByteArray &bytes) const
    {
        indicator(field) = 0;
        std::memcpy(slot(field), bytes.constData(), size_t(bytes.size()));
    }
    void putNumber(int field, qint64 mantissa, int scale)
    {
        if (define(field).dataType != SQLT_VNU)
            return putValue(field, scale == 0 ? QVariant(mantissa) : numberValue(QString::number(mantissa) + QStringLiteral("e-") + QString::number(scale)));
        const QByteArray number = StandInValues::varnum(mantissa, scale);
        std::memset(slot(field), 0, size_t(define(field).valueSize));
        putBytes(field, number);
        if (define(field).lengths)
            define(field).lengths[m_row] = ub2(number.size());
    }

    Statement &m_statement;
    int m_row = 0;
};

// Whether every define takes its value in its own buffer, so the rows can go in without a QVariant.
bool plainDefines(const Statement &statement)
{
    return std::all_of(statement.defines.begin(), statement.defines.end(), [](const auto &define) {
        static const QList<ub2> plain = {SQLT_CHR, SQLT_AFC, SQLT_VNU, SQLT_DAT, SQLT_BDOUBLE, SQLT_BIN};
        return define && define->mode == OCI_DEFAULT && define->indicators && plain.contains(define->dataType);
    });
}

bool isPiecewise(const Define *define)
{
    return define && (define->mode & OCI_DYNAMIC_FETCH) != 0;
}

// Hands the next piece of the value under way into the room the caller supplied.
sword continuePieces(Statement &statement)
{
    while (statement.nextPiece < statement.pieces.size()) {
        PieceTransfer &transfer = statement.pieces[statement.nextPiece];
        if (!transfer.buffer)
            return OCI_NEED_DATA;
        const qsizetype size = std::min<qsizetype>(transfer.value.size() - transfer.offset, qsizetype(*transfer.length));
        std::memcpy(transfer.buffer, transfer.value.constData() + transfer.offset, size_t(size));
        *transfer.length = ub4(size);
        if (transfer.indicator)
            *transfer.indicator = 0;
        transfer.offset += size;
        transfer.buffer = nullptr;
        if (transfer.offset < transfer.value.size()) {
            transfer.piece = OCI_NEXT_PIECE;
            return OCI_NEED_DATA;
        }
        ++statement.nextPiece;
        if (statement.nextPiece < statement.pieces.size())
            return OCI_NEED_DATA;
    }
    statement.pieces.clear();
    statement.nextPiece = 0;
    statement.rowsFetched = 1;
    return OCI_SUCCESS;
}

sword fetch(Statement &statement, Error *err, ub4 rows)
{
    if (!statement.pieces.empty())
        return continuePieces(statement);
    if (rows == 0) {
        if (statement.open && statement.cursor)
            statement.cursor->close();
        statement.open = false;
        statement.rowsFetched = 0;
        return OCI_SUCCESS;
    }
    if (!statement.open)
        return fail(reinterpret_cast<OCIError *>(err), 1002, QStringLiteral("fetch out of sequence"));
    if (statement.context)
        connectionOf(statement.context->server);
    statement.rowsFetched = 0;
    if (statement.exhausted)
        return OCI_NO_DATA;
    for (int column = 0; column < statement.columns.size(); ++column) {
        if (size_t(column) >= statement.defines.size() || !statement.defines[size_t(column)])
            return fail(reinterpret_cast<OCIError *>(err), 24374,
                        QStringLiteral("define not done before fetch or execute and fetch"));
    }
    if (plainDefines(statement)) {
        DefineSink sink(statement);
        const int count = statement.cursor->fetchInto(int(rows), sink);
        statement.exhausted = count < int(rows);
        statement.rowsFetched = ub4(count);
        return statement.exhausted ? OCI_NO_DATA : OCI_SUCCESS;
    }
    QList<DriverRow> fetched;
    const int count = statement.cursor->fetch(int(rows), fetched);
    statement.exhausted = count < int(rows);
    for (int row = 0; row < count; ++row) {
        const DriverRow &values = fetched[row];
        for (size_t column = 0; column < statement.defines.size(); ++column) {
            Define *define = statement.defines[column].get();
            const QVariant &value = values.value(qsizetype(column));
            if (!isPiecewise(define)) {
                putValue(*define, row, value, statement.context);
                continue;
            }
            if (value.isValid()) {
                PieceTransfer transfer;
                transfer.define = define;
                transfer.value = define->dataType == SQLT_LNG ? textOf(value).toUtf8() : bytesOf(value);
                statement.pieces.push_back(std::move(transfer));
            }
        }
    }
    if (!statement.pieces.empty())
        return OCI_NEED_DATA;
    statement.rowsFetched = ub4(count);
    return statement.exhausted ? OCI_NO_DATA : OCI_SUCCESS;
}

template<class T>
void put(void *attribute, T value)
{
    std::memcpy(attribute, &value, sizeof value);
}

void putText(void *attribute, ub4 *size, const QByteArray &text)
{
    *static_cast<const char **>(attribute) = text.constData();
    if (size)
        *size = ub4(text.size());
}

sword statementAttribute(const Statement &statement, void *attribute, ub4 *size, ub4 which)
{
    switch (which) {
    case OCI_ATTR_STMT_TYPE: put<ub2>(attribute, statement.statementType); return OCI_SUCCESS;
    case OCI_ATTR_PARAM_COUNT: put<ub4>(attribute, ub4(statement.columns.size())); return OCI_SUCCESS;
    case OCI_ATTR_ROWS_FETCHED: put<ub4>(attribute, statement.rowsFetched); return OCI_SUCCESS;
    case OCI_ATTR_ROW_COUNT:
        put<ub4>(attribute, statement.cursor && !statement.prepareError ? ub4(statement.cursor->rowsProcessed()) : 0);
        return OCI_SUCCESS;
    case OCI_ATTR_SQLFNCODE:
        put<ub2>(attribute, statement.cursor && !statement.prepareError ? ub2(statement.cursor->sqlFunctionCode()) : 0);
        return OCI_SUCCESS;
    case OCI_ATTR_PARSE_ERROR_OFFSET: put<ub2>(attribute, statement.parseErrorOffset); return OCI_SUCCESS;
    case OCI_ATTR_NUM_DML_ERRORS: put<ub4>(attribute, statement.rowErrorCount); return OCI_SUCCESS;
    default: break;
    }
    Q_UNUSED(size);
    return OCI_ERROR;
}

sword parameterAttribute(const Parameter &parameter, void *attribute, ub4 *size, ub4 which)
{
    const Description d = describe(parameter.column);
    switch (which) {
    case OCI_ATTR_DATA_TYPE: put<ub2>(attribute, d.dataType); return OCI_SUCCESS;
    case OCI_ATTR_DATA_SIZE: put<ub2>(attribute, d.dataSize); return OCI_SUCCESS;
    case OCI_ATTR_CHAR_SIZE: put<ub2>(attribute, d.charSize); return OCI_SUCCESS;
    case OCI_ATTR_PRECISION: put<sb2>(attribute, d.precision); return OCI_SUCCESS;
    case OCI_ATTR_SCALE: put<sb1>(attribute, d.scale); return OCI_SUCCESS;
    case OCI_ATTR_IS_NULL: put<ub1>(attribute, parameter.column.nullable ? 1 : 0); return OCI_SUCCESS;
    case OCI_ATTR_CHARSET_FORM: put<ub1>(attribute, d.form); return OCI_SUCCESS;
    case OCI_ATTR_NAME: putText(attribute, size, parameter.name); return OCI_SUCCESS;
    case OCI_ATTR_SCHEMA_NAME: putText(attribute, size, parameter.schemaName); return OCI_SUCCESS;
    case OCI_ATTR_TYPE_NAME: putText(attribute, size, parameter.typeName); return OCI_SUCCESS;
    case OCI_ATTR_REF_TDO: put<const void *>(attribute, d.type); return OCI_SUCCESS;
    default: return OCI_ERROR;
    }
}

int offsetMinutesOf(const OraText *zone, size_t length)
{
    static const QRegularExpression offset(QStringLiteral(R"(^([+-])(\d{1,2}):(\d{2})$)"));
    const auto match = offset.match(text(zone, qsizetype(length)).trimmed());
    if (!match.hasMatch())
        return 0;
    const int minutes = match.captured(2).toInt() * 60 + match.captured(3).toInt();
    return match.captured(1) == u"-" ? -minutes : minutes;
}

ConnectMode connectModeOf(ub4 mode)
{
    if (mode & OCI_SYSDBA)
        return cmSysDBA;
    if (mode & OCI_SYSOPER)
        return cmSysOper;
    if (mode & OCI_SYSASM)
        return cmSysASM;
    if (mode & OCI_SYSBKP)
        return cmSysBkp;
    if (mode & OCI_SYSDGD)
        return cmSysDG;
    if (mode & OCI_SYSKMT)
        return cmSysKM;
    return cmNormal;
}

// Logs the service context's session on at its server.
sword logOn(ServiceContext &context, OCIError *err, ConnectParams params)
{
    Server &server = *context.server;
    params.server = server.connectString;
    auto connection = std::shared_ptr<DriverConnection>(servedDriver(params.server, params.password).connect(params, server.logonBreak));
    const std::optional<OracleError> warning = connection->logonWarning();
    {
        const QMutexLocker lock(&server.mutex);
        server.connection = std::move(connection);
        server.generation = lossGeneration;
        server.lost = false;
    }
    return warnedWith(err, warning);
}

} // namespace

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

// --- controls for tests ----------------------------------------------------------------------------

// Logons from now on go to `driver` (the test's own Demo database); nullptr: to the stand-in's own.
STANDIN_EXPORT void standInServe(OracleDriver *driver)
{
    const QMutexLocker lock(&servedMutex);
    servedByHost = driver;
}

// Every logged-on session loses its connection, as when the network goes down.
STANDIN_EXPORT void standInLoseConnections()
{
    ++lossGeneration;
}

// --- environment and handles ---------------------------------------------------------------------

STANDIN_EXPORT sword OCIEnvNlsCreate(OCIEnv **envp, ub4 mode, void *, void *(*)(void *, size_t),
                                     void *(*)(void *, void *, size_t), void (*)(void *, void *), size_t, void **, ub2, ub2)
{
    *envp = reinterpret_cast<OCIEnv *>(static_cast<Handle *>(new Environment(mode)));
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIHandleAlloc(const void *parent, void **handle, ub4 type, size_t, void **)
{
    if (!as<Environment>(parent))
        return OCI_INVALID_HANDLE;
    Handle *made = nullptr;
    switch (type) {
    case OCI_HTYPE_ERROR: made = new Error; break;
    case OCI_HTYPE_SERVER: made = new Server; break;
    case OCI_HTYPE_SVCCTX: made = new ServiceContext; break;
    case OCI_HTYPE_SESSION: made = new UserSession; break;
    case OCI_HTYPE_STMT: made = new Statement; break;
    default: return OCI_INVALID_HANDLE;
    }
    *handle = made;
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIHandleFree(void *handle, ub4)
{
    delete static_cast<Handle *>(handle);
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIDescriptorAlloc(const void *parent, void **descriptor, ub4 type, size_t, void **)
{
    if (!as<Environment>(parent))
        return OCI_INVALID_HANDLE;
    Handle *made = nullptr;
    switch (type) {
    case OCI_DTYPE_LOB:
    case OCI_DTYPE_FILE: made = new LobLocator(type); break;
    case OCI_DTYPE_TIMESTAMP:
    case OCI_DTYPE_TIMESTAMP_TZ:
    case OCI_DTYPE_TIMESTAMP_LTZ: made = new DateTime(type); break;
    case OCI_DTYPE_INTERVAL_YM:
    case OCI_DTYPE_INTERVAL_DS: made = new Interval(type); break;
    default: return OCI_INVALID_HANDLE;
    }
    *descriptor = made;
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIDescriptorFree(void *descriptor, ub4)
{
    delete static_cast<Handle *>(descriptor);
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIAttrSet(void *handle, ub4, void *attribute, ub4 size, ub4 which, OCIError *err)
{
    auto *target = static_cast<Handle *>(handle);
    if (!target)
        return OCI_INVALID_HANDLE;
    if (auto *context = as<ServiceContext>(target)) {
        if (which == OCI_ATTR_SERVER)
            context->server = as<Server>(attribute);
        else if (which == OCI_ATTR_SESSION)
            context->session = as<UserSession>(attribute);
    } else if (auto *session = as<UserSession>(target)) {
        const QString value = text(static_cast<const OraText *>(attribute), qsizetype(size));
        if (which == OCI_ATTR_USERNAME)
            session->userName = value;
        else if (which == OCI_ATTR_PASSWORD)
            session->password = value;
    } else if (auto *bind = as<Bind>(target)) {
        if (which == OCI_ATTR_CHARSET_FORM)
            bind->form = *static_cast<const ub1 *>(attribute);
    }
    clearError(err);
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIAttrGet(const void *handle, ub4, void *attribute, ub4 *size, ub4 which, OCIError *err)
{
    sword status = OCI_ERROR;
    if (const auto *statement = as<Statement>(handle))
        status = statementAttribute(*statement, attribute, size, which);
    else if (const auto *parameter = as<Parameter>(handle))
        status = parameterAttribute(*parameter, attribute, size, which);
    else if (const auto *error = as<Error>(handle); error && which == OCI_ATTR_DML_ROW_OFFSET) {
        put<ub4>(attribute, error->rowOffset);
        status = OCI_SUCCESS;
    } else if (!handle) {
        return OCI_INVALID_HANDLE;
    }
    if (status != OCI_SUCCESS)
        return fail(err, 24315, QStringLiteral("illegal attribute type"));
    return status;
}

STANDIN_EXPORT sword OCIErrorGet(void *handle, ub4 recordNo, OraText *, sb4 *errorCode, OraText *buffer, ub4 bufferSize,
                                 ub4)
{
    const auto *error = as<Error>(handle);
    if (!error)
        return OCI_INVALID_HANDLE;
    if (recordNo != 1 || (error->record.code == 0 && error->record.message.isEmpty()))
        return OCI_NO_DATA;
    *errorCode = error->record.code;
    const QByteArray message = error->record.message.toUtf8() + '\n';
    if (buffer && bufferSize > 0) {
        const size_t length = std::min<size_t>(size_t(message.size()), bufferSize - 1);
        std::memcpy(buffer, message.constData(), length);
        buffer[length] = 0;
    }
    return OCI_SUCCESS;
}

// The row errors of an array execute: OCIParamGet on the error handle fills a row's error handle.
STANDIN_EXPORT sword OCIParamGet(const void *handle, ub4, OCIError *err, void **param, ub4 position)
{
    if (const auto *error = as<Error>(handle)) {
        auto *row = as<Error>(*param);
        if (!row || position >= error->rows.size())
            return fail(err, 24334, QStringLiteral("no descriptor for this position"));
        row->record = {error->rows[position].error.code(), error->rows[position].error.message()};
        row->rowOffset = ub4(error->rows[position].row);
        return OCI_SUCCESS;
    }
    const auto *statement = as<Statement>(handle);
    if (!statement)
        return OCI_INVALID_HANDLE;
    if (position < 1 || position > ub4(statement->columns.size()))
        return fail(err, 24334, QStringLiteral("no descriptor for this position"));
    *param = static_cast<Handle *>(newParameter(statement->columns[qsizetype(position) - 1]));
    return OCI_SUCCESS;
}

// --- sessions ------------------------------------------------------------------------------------

STANDIN_EXPORT sword OCIServerAttach(OCIServer *server, OCIError *err, const OraText *dblink, sb4 dblinkLength, ub4)
{
    auto *target = as<Server>(server);
    if (!target)
        return OCI_INVALID_HANDLE;
    clearError(err);
    target->connectString = text(dblink, dblinkLength).trimmed();
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIServerDetach(OCIServer *server, OCIError *err, ub4)
{
    auto *target = as<Server>(server);
    if (!target)
        return OCI_INVALID_HANDLE;
    clearError(err);
    std::shared_ptr<DriverConnection> connection;
    {
        const QMutexLocker lock(&target->mutex);
        connection = std::move(target->connection);
    }
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIServerVersion(void *handle, OCIError *err, OraText *buffer, ub4 bufferSize, ub1)
{
    auto *server = as<Server>(handle);
    if (auto *context = as<ServiceContext>(handle))
        server = context->server;
    return guarded(err, [&] {
        const QByteArray version = "Oracle Database Release " + connectionOf(server)->serverVersion().toUtf8() + " - Production";
        const size_t length = std::min<size_t>(size_t(version.size()), bufferSize - 1);
        std::memcpy(buffer, version.constData(), length);
        buffer[length] = 0;
        return OCI_SUCCESS;
    });
}

STANDIN_EXPORT sword OCISessionBegin(OCISvcCtx *svc, OCIError *err, OCISession *session, ub4 credentials, ub4 mode)
{
    auto *context = as<ServiceContext>(svc);
    auto *user = as<UserSession>(session);
    if (!context || !context->server || !user)
        return OCI_INVALID_HANDLE;
    return guarded(err, [&] {
        ConnectParams params;
        if (credentials == OCI_CRED_RDBMS) {
            params.userName = user->userName;
            params.password = user->password;
        }
        params.connectMode = connectModeOf(mode);
        return logOn(*context, err, params);
    });
}

STANDIN_EXPORT sword OCISessionEnd(OCISvcCtx *svc, OCIError *err, OCISession *, ub4)
{
    auto *context = as<ServiceContext>(svc);
    if (!context || !context->server)
        return OCI_INVALID_HANDLE;
    clearError(err);
    std::shared_ptr<DriverConnection> connection;
    {
        const QMutexLocker lock(&context->server->mutex);
        connection = std::move(context->server->connection);
    }
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIPasswordChange(OCISvcCtx *svc, OCIError *err, const OraText *userName, ub4 userNameLength,
                                       const OraText *oldPassword, ub4 oldPasswordLength, const OraText *newPassword,
                                       ub4 newPasswordLength, ub4 mode)
{
    auto *context = as<ServiceContext>(svc);
    if (!context || !context->server)
        return OCI_INVALID_HANDLE;
    const QString user = text(userName, userNameLength);
    const QString oldText = text(oldPassword, oldPasswordLength);
    const QString newText = text(newPassword, newPasswordLength);
    return guarded(err, [&] {
        if ((mode & OCI_AUTH) == 0) {
            connectionOf(svc)->changePassword(user, oldText, newText);
            return OCI_SUCCESS;
        }
        // Logs on with the old password and sets the new one in the same call.
        ConnectParams params;
        params.userName = user;
        params.password = oldText;
        params.newPassword = newText;
        params.connectMode = connectModeOf(mode & ~OCI_AUTH);
        return logOn(*context, err, params);
    });
}

STANDIN_EXPORT sword OCIPing(OCISvcCtx *svc, OCIError *err, ub4)
{
    return guarded(err, [&] {
        connectionOf(svc)->ping();
        return OCI_SUCCESS;
    });
}

STANDIN_EXPORT sword OCIBreak(void *handle, OCIError *)
{
    auto *server = as<Server>(handle);
    if (auto *context = as<ServiceContext>(handle))
        server = context->server;
    if (!server)
        return OCI_INVALID_HANDLE;
    server->logonBreak.breakLogon();
    std::shared_ptr<DriverConnection> connection;
    {
        const QMutexLocker lock(&server->mutex);
        connection = server->connection;
    }
    if (connection)
        connection->breakCall();
    return OCI_SUCCESS;
}

// A break ends the call it reached; nothing of it stays on the channel.
STANDIN_EXPORT sword OCIReset(void *handle, OCIError *err)
{
    clearError(err);
    return handle ? OCI_SUCCESS : OCI_INVALID_HANDLE;
}

STANDIN_EXPORT sword OCITransCommit(OCISvcCtx *svc, OCIError *err, ub4)
{
    return guarded(err, [&] {
        connectionOf(svc)->commit();
        return OCI_SUCCESS;
    });
}

STANDIN_EXPORT sword OCITransRollback(OCISvcCtx *svc, OCIError *err, ub4)
{
    return guarded(err, [&] {
        connectionOf(svc)->rollback();
        return OCI_SUCCESS;
    });
}

// --- statements ----------------------------------------------------------------------------------

STANDIN_EXPORT sword OCIStmtPrepare2(OCISvcCtx *svc, OCIStmt **stmt, OCIError *err, const OraText *sql, ub4 sqlLength,
                                     const OraText *, ub4, ub4, ub4)
{
    auto *context = as<ServiceContext>(svc);
    if (!context)
        return OCI_INVALID_HANDLE;
    return guarded(err, [&] {
        auto statement = std::make_unique<Statement>();
        statement->context = context;
        statement->text = QByteArray(reinterpret_cast<const char *>(sql), qsizetype(sqlLength));
        statement->statementType = statementTypeOf(statement->text);
        statement->cursor = connectionOf(svc)->createCursor();
        // The server parses at execute: an error here is kept for then.
        try {
            statement->cursor->prepare(QString::fromUtf8(statement->text));
            if (statement->cursor->isQuery())
                statement->statementType = OCI_STMT_SELECT;
        } catch (const OracleError &error) {
            if (error.isConnectionLoss())
                throw;
            statement->prepareError = error;
        }
        *stmt = reinterpret_cast<OCIStmt *>(static_cast<Handle *>(statement.release()));
        return OCI_SUCCESS;
    });
}

STANDIN_EXPORT sword OCIStmtRelease(OCIStmt *stmt, OCIError *err, const OraText *, ub4, ub4)
{
    clearError(err);
    delete as<Statement>(stmt);
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIStmtExecute(OCISvcCtx *svc, OCIStmt *stmt, OCIError *err, ub4 iterations, ub4, const OCISnapshot *,
                                    OCISnapshot *, ub4 mode)
{
    auto *statement = as<Statement>(stmt);
    auto *error = as<Error>(err);
    if (!statement || !error || !as<ServiceContext>(svc))
        return OCI_INVALID_HANDLE;
    if (statement->statementType != OCI_STMT_SELECT && iterations == 0 && (mode & OCI_DESCRIBE_ONLY) == 0)
        return fail(err, 24333, QStringLiteral("zero iteration count"));
    return guarded(err, [&] { return execute(*statement, error, iterations, mode); });
}

STANDIN_EXPORT sword OCIStmtFetch2(OCIStmt *stmt, OCIError *err, ub4 rows, ub2, sb4, ub4)
{
    auto *statement = as<Statement>(stmt);
    auto *error = as<Error>(err);
    if (!statement || !error)
        return OCI_INVALID_HANDLE;
    return guarded(err, [&] { return fetch(*statement, error, rows); });
}

STANDIN_EXPORT sword OCIStmtGetPieceInfo(const OCIStmt *stmt, OCIError *err, void **handle, ub4 *handleType, ub1 *inOut,
                                         ub4 *iteration, ub4 *index, ub1 *piece)
{
    auto *statement = as<Statement>(stmt);
    if (!statement)
        return OCI_INVALID_HANDLE;
    if (statement->nextPiece >= statement->pieces.size())
        return fail(err, 24374, QStringLiteral("no piece is under way"));
    const PieceTransfer &transfer = statement->pieces[statement->nextPiece];
    *handle = static_cast<Handle *>(transfer.define);
    *handleType = OCI_HTYPE_DEFINE;
    *inOut = OCI_PARAM_OUT;
    *iteration = 0;
    *index = 0;
    *piece = transfer.piece;
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIStmtSetPieceInfo(void *handle, ub4, OCIError *err, const void *buffer, ub4 *length, ub1,
                                         const void *indicator, ub2 *)
{
    auto *define = as<Define>(handle);
    if (!define)
        return OCI_INVALID_HANDLE;
    clearError(err);
    Statement *statement = define->statement;
    if (!statement || statement->nextPiece >= statement->pieces.size())
        return fail(err, 24374, QStringLiteral("no piece is under way"));
    PieceTransfer &transfer = statement->pieces[statement->nextPiece];
    transfer.buffer = const_cast<void *>(buffer);
    transfer.length = length;
    transfer.indicator = static_cast<sb2 *>(const_cast<void *>(indicator));
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIDefineByPos(OCIStmt *stmt, OCIDefine **define, OCIError *err, ub4 position, void *value,
                                    sb4 valueSize, ub2 dataType, void *indicator, ub2 *returnLength, ub2 *returnCode,
                                    ub4 mode)
{
    auto *statement = as<Statement>(stmt);
    if (!statement)
        return OCI_INVALID_HANDLE;
    if (position < 1)
        return fail(err, 24334, QStringLiteral("no descriptor for this position"));
    clearError(err);
    auto made = std::make_unique<Define>();
    made->value = value;
    made->valueSize = valueSize;
    made->dataType = dataType;
    made->indicators = static_cast<sb2 *>(indicator);
    made->lengths = returnLength;
    made->returnCodes = returnCode;
    made->mode = mode;
    made->statement = statement;
    *define = reinterpret_cast<OCIDefine *>(static_cast<Handle *>(made.get()));
    if (statement->defines.size() < position)
        statement->defines.resize(position);
    statement->defines[position - 1] = std::move(made);
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIDefineObject(OCIDefine *define, OCIError *err, const OCIType *, void **instances, ub4 *, void **,
                                     ub4 *)
{
    auto *target = as<Define>(define);
    if (!target)
        return OCI_INVALID_HANDLE;
    clearError(err);
    target->objects = instances;
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIBindByName(OCIStmt *stmt, OCIBind **bind, OCIError *err, const OraText *placeholder,
                                   sb4 placeholderLength, void *value, sb4 valueSize, ub2 dataType, void *indicator,
                                   ub2 *actualLength, ub2 *, ub4, ub4 *, ub4)
{
    auto *statement = as<Statement>(stmt);
    if (!statement)
        return OCI_INVALID_HANDLE;
    clearError(err);
    QString name = text(placeholder, placeholderLength);
    if (name.startsWith(u':'))
        name.remove(0, 1);
    name = name.toUpper();
    auto made = std::make_unique<Bind>();
    made->name = name;
    made->value = value;
    made->valueSize = valueSize;
    made->dataType = dataType;
    made->indicators = static_cast<sb2 *>(indicator);
    made->lengths = actualLength;
    *bind = reinterpret_cast<OCIBind *>(static_cast<Handle *>(made.get()));
    std::erase_if(statement->binds, [&](const auto &existing) { return existing->name == name; });
    statement->binds.push_back(std::move(made));
    return OCI_SUCCESS;
}

// --- LOBs ----------------------------------------------------------------------------------------

STANDIN_EXPORT sword OCILobGetLength2(OCISvcCtx *, OCIError *err, OCILobLocator *lob, oraub8 *length)
{
    auto *locator = as<LobLocator>(lob);
    if (!locator)
        return OCI_INVALID_HANDLE;
    return guarded(err, [&] {
        if (locator->fetched)
            *length = oraub8(locator->fetched->length());
        else
            *length = oraub8(locator->text ? locator->content.toString().size() : locator->content.toByteArray().size());
        return OCI_SUCCESS;
    });
}

STANDIN_EXPORT sword OCILobRead2(OCISvcCtx *, OCIError *err, OCILobLocator *lob, oraub8 *byteAmount, oraub8 *charAmount,
                                 oraub8 offset, void *buffer, oraub8 bufferLength, ub1, void *, void *, ub2, ub1)
{
    auto *locator = as<LobLocator>(lob);
    if (!locator)
        return OCI_INVALID_HANDLE;
    return guarded(err, [&] {
        if (offset < 1)
            return fail(err, 24801, QStringLiteral("illegal parameter value in OCI lob function"));
        QByteArray bytes;
        if (locator->text) {
            const QString whole = lobContent(*locator).toString();
            const QString part = whole.mid(qsizetype(offset - 1), *charAmount ? qsizetype(*charAmount) : -1);
            bytes = part.toUtf8();
            *charAmount = oraub8(part.size());
        } else {
            bytes = lobContent(*locator).toByteArray().mid(qsizetype(offset - 1), *byteAmount ? qsizetype(*byteAmount) : -1);
        }
        if (oraub8(bytes.size()) > bufferLength)
            return fail(err, 24801, QStringLiteral("illegal parameter value in OCI lob function"));
        std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
        *byteAmount = oraub8(bytes.size());
        return OCI_SUCCESS;
    });
}

STANDIN_EXPORT sword OCILobWrite2(OCISvcCtx *, OCIError *err, OCILobLocator *lob, oraub8 *byteAmount, oraub8 *charAmount,
                                  oraub8 offset, void *buffer, oraub8, ub1, void *, void *, ub2, ub1)
{
    auto *locator = as<LobLocator>(lob);
    if (!locator)
        return OCI_INVALID_HANDLE;
    return guarded(err, [&] {
        if (!locator->temporary)
            return fail(err, 22275, QStringLiteral("invalid LOB locator specified"));
        const QByteArray written(static_cast<const char *>(buffer), qsizetype(*byteAmount));
        if (locator->text) {
            const QString text = QString::fromUtf8(written);
            locator->content = QString(locator->content.toString().left(qsizetype(offset - 1)) + text);
            *charAmount = oraub8(text.size());
        } else {
            locator->content = QByteArray(locator->content.toByteArray().left(qsizetype(offset - 1)) + written);
        }
        return OCI_SUCCESS;
    });
}

STANDIN_EXPORT sword OCILobCreateTemporary(OCISvcCtx *, OCIError *err, OCILobLocator *lob, ub2, ub1, ub1 lobType, boolean,
                                           ub2)
{
    auto *locator = as<LobLocator>(lob);
    if (!locator)
        return OCI_INVALID_HANDLE;
    clearError(err);
    locator->fetched.reset();
    locator->temporary = true;
    locator->text = lobType == OCI_TEMP_CLOB;
    locator->content = locator->text ? QVariant(QString()) : QVariant(QByteArray());
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCILobFreeTemporary(OCISvcCtx *, OCIError *err, OCILobLocator *lob)
{
    auto *locator = as<LobLocator>(lob);
    if (!locator)
        return OCI_INVALID_HANDLE;
    clearError(err);
    locator->temporary = false;
    locator->content.clear();
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCILobFileOpen(OCISvcCtx *, OCIError *err, OCILobLocator *file, ub1)
{
    auto *locator = as<LobLocator>(file);
    if (!locator)
        return OCI_INVALID_HANDLE;
    clearError(err);
    locator->text = false;
    locator->fileOpen = true;
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCILobFileClose(OCISvcCtx *, OCIError *err, OCILobLocator *file)
{
    auto *locator = as<LobLocator>(file);
    if (!locator)
        return OCI_INVALID_HANDLE;
    clearError(err);
    locator->fileOpen = false;
    return OCI_SUCCESS;
}

// --- date-time values, intervals, objects ----------------------------------------------------------

STANDIN_EXPORT sword OCIDateTimeConstruct(void *, OCIError *err, OCIDateTime *value, sb2 year, ub1 month, ub1 day, ub1 hour,
                                          ub1 minute, ub1 second, ub4 fraction, const OraText *timeZone,
                                          size_t timeZoneLength)
{
    auto *target = as<DateTime>(value);
    if (!target)
        return OCI_INVALID_HANDLE;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid() || fraction >= 1000000000)
        return fail(err, 1858, QStringLiteral("a non-numeric character was found where a numeric was expected"));
    clearError(err);
    target->date = date;
    target->time = time;
    target->nanoseconds = fraction;
    target->offsetMinutes = timeZoneLength > 0 ? offsetMinutesOf(timeZone, timeZoneLength)
                                               : QDateTime(date, time).offsetFromUtc() / 60;
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIDateTimeGetDate(void *, OCIError *err, const OCIDateTime *value, sb2 *year, ub1 *month, ub1 *day)
{
    const auto *source = as<DateTime>(value);
    if (!source)
        return OCI_INVALID_HANDLE;
    clearError(err);
    *year = sb2(source->date.year());
    *month = ub1(source->date.month());
    *day = ub1(source->date.day());
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIDateTimeGetTime(void *, OCIError *err, OCIDateTime *value, ub1 *hour, ub1 *minute, ub1 *second,
                                        ub4 *fraction)
{
    const auto *source = as<DateTime>(value);
    if (!source)
        return OCI_INVALID_HANDLE;
    clearError(err);
    *hour = ub1(source->time.hour());
    *minute = ub1(source->time.minute());
    *second = ub1(source->time.second());
    *fraction = source->nanoseconds;
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIDateTimeGetTimeZoneOffset(void *, OCIError *err, const OCIDateTime *value, sb1 *hours, sb1 *minutes)
{
    const auto *source = as<DateTime>(value);
    if (!source)
        return OCI_INVALID_HANDLE;
    if (source->kind == OCI_DTYPE_TIMESTAMP)
        return fail(err, 1878, QStringLiteral("specified field not found in datetime or interval"));
    clearError(err);
    *hours = sb1(source->offsetMinutes / 60);
    *minutes = sb1(source->offsetMinutes % 60);
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIIntervalToText(void *, OCIError *err, const OCIInterval *value, ub1, ub1, OraText *buffer,
                                       size_t bufferLength, size_t *resultLength)
{
    const auto *source = as<Interval>(value);
    if (!source)
        return OCI_INVALID_HANDLE;
    const QByteArray bytes = source->text.toUtf8();
    if (size_t(bytes.size()) >= bufferLength)
        return fail(err, 1891, QStringLiteral("Datetime/Interval internal error"));
    clearError(err);
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = 0;
    *resultLength = size_t(bytes.size());
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCITypeByRef(OCIEnv *, OCIError *err, const OCIRef *typeRef, ub2, int, OCIType **tdo)
{
    if (!typeRef)
        return fail(err, 21560, QStringLiteral("argument 3 is null, invalid, or out of range"));
    clearError(err);
    *tdo = reinterpret_cast<OCIType *>(const_cast<OCIRef *>(typeRef));
    return OCI_SUCCESS;
}

STANDIN_EXPORT ub2 OCITypeTypeCode(OCIEnv *, OCIError *, const OCIType *tdo)
{
    return tdo ? reinterpret_cast<const TypeDescriptor *>(tdo)->typeCode : 0;
}

STANDIN_EXPORT sword OCIObjectFree(OCIEnv *, OCIError *err, void *instance, ub2)
{
    clearError(err);
    delete static_cast<ObjectInstance *>(instance);
    return OCI_SUCCESS;
}
