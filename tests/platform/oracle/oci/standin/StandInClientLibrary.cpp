// A stand-in for the Oracle client library that executes what it is sent. It exports the calls the
// client-library backend resolves (platform/oracle/oci/OciApi.h) with the signatures, buffer forms
// and return codes of Oracle's published OCI reference, and serves them from the Demo database: each
// session begun is one Demo session, each statement one of its cursors.
//
// Served by: the driver a test hands over (standInServe), else a Demo database of its own in memory,
// made at the first logon with that logon's password, which answers to any database name.
// Controls for tests: standInServe, and standInLoseConnections, after which every logged-on session
// has lost its connection (ORA-03113 on its next call, ORA-03114 after).

#include "StandInBuffers.h"

#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include <QScopeGuard>
#include <QRegularExpression>
#include <atomic>
#include <cstring>

using namespace oci;
using namespace standin;

namespace {

constexpr ub1 OCI_PARAM_OUT = 2;

// Served logons.
QMutex servedMutex;
// Not owned. The test must keep the driver alive until it has called standInServe with something
// else.
OracleDriver *servedByHost = nullptr;
std::shared_ptr<EmulatorDriver> ownDemo;
// Counts the simulated network failures. A server remembers the count of its logon, and a
// difference seen on a later call means that its connection is gone.
std::atomic<unsigned> lossGeneration{0};

// The driver a logon to `server` goes to: the host's, or the stand-in's own Demo database, which
// answers to every database name (the program sends the name "Demo" to its in-process driver).
OracleDriver &servedDriver(const QString &server, const QString &password)
{
    // Held to the end, so two first logons cannot both create the database, and no name is
    // registered twice.
    const QMutexLocker lock(&servedMutex);
    if (servedByHost)
        return *servedByHost;
    static std::shared_ptr<EmulatorDatabase> demo;
    if (!ownDemo) {
        ownDemo = std::make_shared<EmulatorDriver>();
        demo = DemoDatabase::createInMemory(password);
    }
    // A name seen for the first time is registered for the same database object, so data written
    // under one name is visible under the others.
    if (!ownDemo->database(server))
        ownDemo->addDatabase(server, demo);
    return *ownDemo;
}

// Does nothing if the pointer is null or is not an error handle; the caller then has only the
// return code to go by.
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
    // Clearing first ensures that a record found after the call belongs to this call and not to an
    // earlier one.
    clearError(err);
    try {
        return call();
    } catch (const OracleError &error) {
        return fail(err, error);
    } catch (const std::exception &error) {
        // Exceptions without an Oracle code are stored with code 0. OCIErrorGet still reports
        // them, because it treats a record as empty only if the message is empty too.
        setError(err, 0, QString::fromLocal8Bit(error.what()));
        return OCI_ERROR;
    }
}

// Turns a success with a warning into the status that tells the caller to read the error handle.
// It is to be used last, since a later clearError would wipe the text.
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
    // A loss is noticed here, on the next use, and not when it is triggered. If the server logged
    // on at count 0 and the count is now 1, the connection is dropped and the loss is remembered
    // for the check below.
    if (server->connection && server->generation != lossGeneration) {
        server->connection.reset();
        server->lost = true;
    }
    if (!server->connection) {
        // Reading and clearing the flag in one step makes the first call after a loss report the
        // broken channel and later ones report that there is no connection, until a new logon.
        if (std::exchange(server->lost, false))
            throw OracleError::fromCode(OracleError::ConnectionLostCode, QStringLiteral("end-of-file on communication channel"));
        throw OracleError::fromCode(OracleError::NotConnectedCode, QStringLiteral("not connected to ORACLE"));
    }
    // The caller gets a shared owner, so the connection lives to the end of its call even if
    // another thread detaches the server meanwhile.
    return server->connection;
}

// A null or wrong handle, or a context without a server, becomes the not-connected error instead
// of a null pointer that callers would have to test.
std::shared_ptr<DriverConnection> connectionOf(OCISvcCtx *svc)
{
    auto *context = as<ServiceContext>(svc);
    return connectionOf(context ? context->server : nullptr);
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
    // Words outside the table give 0. For those OCIStmtPrepare2 can still change the type to a
    // query once the driver has parsed the text.
    return types.value(word, 0);
}

// Reads one row of the binds in the order in which the statement holds them. The execute step
// depends on that order when it writes results back by index.
std::vector<BindValue> bindValues(const Statement &statement, int row)
{
    // Only the SELECT type counts as a query. Every other statement, DML included, sends its binds
    // as InOut, cursor binds excepted, and so has its values written back afterwards.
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

// Turns the caller's arrays into one column of values per placeholder: two binds and three
// iterations give two columns of three values. Each column has as many entries as there are
// iterations, nulls included.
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
    // Comes before the state is reset, so a lost connection raises its error while the statement
    // still has its former state.
    auto connection = connectionOf(statement.context->server);
    DriverCursor &cursor = *statement.cursor;
    // Results of the previous execution are discarded, including row errors on the error handle
    // and a piecewise value left half read. Binds and defines stay, which is what allows a
    // statement to be executed again.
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
    // Switches automatic commit off on every way out, exceptions included; otherwise the session's
    // next statement would commit by itself.
    const auto automaticCommitOff = qScopeGuard([&] { connection->setAutoCommit(false); });
    try {
        // Thrown inside the try block so that the offset conversion below applies to it too. The
        // error stays stored, and each further execute raises it again.
        if (statement.prepareError)
            throw *statement.prepareError;
        // Batch mode takes the array route even for a single iteration, since its errors have to
        // be delivered per row.
        if ((mode & OCI_BATCH_ERRORS) != 0 || iterations > 1) {
            ArrayExecuteResult result = cursor.executeArray(arrayBinds(statement, iterations));
            // The row errors move to the error handle, where OCIParamGet reads them one at a time;
            // the statement keeps their count for its attribute. The call still succeeds, with
            // information.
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
            // The driver's own answer is asked as well, because the statement type was first
            // derived from nothing more than the leading word.
            if (statement.statementType == OCI_STMT_SELECT || cursor.isQuery()) {
                statement.columns = cursor.columns();
                // After a describe the columns are known but nothing is open, so a fetch fails
                // with ORA-01002 until the statement has been executed normally.
                statement.open = !describeOnly;
            } else {
                for (size_t i = 0; i < values.size(); ++i)
                    putOutValue(*statement.binds[i], values[i], statement.context);
            }
        }
    } catch (const OracleError &error) {
        // The driver counts characters and the attribute counts bytes of the UTF-8 text. In
        // "SELECT é, x" an offset of 10 characters becomes 11 bytes, because the accented letter
        // takes two.
        if (error.offset() > 0)
            statement.parseErrorOffset = ub2(QString::fromUtf8(statement.text).left(error.offset()).toUtf8().size());
        throw;
    }
    // Row errors have already filled the record and must not be overwritten by a warning.
    if (status == OCI_SUCCESS)
        status = warnedWith(reinterpret_cast<OCIError *>(err), cursor.warning());
    return status;
}

bool isPiecewise(const Define *define)
{
    return define && (define->mode & OCI_DYNAMIC_FETCH) != 0;
}

// Hands the next piece of the value under way into the room the caller supplied.
sword continuePieces(Statement &statement)
{
    // Delivers one piece per call. A value of 10 bytes with room for 4 goes out as 4, 4 and 2: the
    // first two calls ask for more data and the third finishes the value. An empty value finishes
    // in a single call with length 0.
    while (statement.nextPiece < statement.pieces.size()) {
        PieceTransfer &transfer = statement.pieces[statement.nextPiece];
        // No room has been supplied yet, so the caller must first use OCIStmtGetPieceInfo and
        // OCIStmtSetPieceInfo and then fetch again.
        if (!transfer.buffer)
            return OCI_NEED_DATA;
        // The caller's length works both ways: it holds the room on entry and the number of bytes
        // delivered on return.
        const qsizetype size = std::min<qsizetype>(transfer.value.size() - transfer.offset, qsizetype(*transfer.length));
        std::memcpy(transfer.buffer, transfer.value.constData() + transfer.offset, size_t(size));
        *transfer.length = ub4(size);
        if (transfer.indicator)
            *transfer.indicator = 0;
        transfer.offset += size;
        // Forgetting the buffer forces the caller to supply room for each piece; a second fetch
        // without it copies nothing and asks again.
        transfer.buffer = nullptr;
        if (transfer.offset < transfer.value.size()) {
            transfer.piece = OCI_NEXT_PIECE;
            return OCI_NEED_DATA;
        }
        ++statement.nextPiece;
        // Another piecewise column follows, so its first piece needs room of its own before
        // anything can be copied.
        if (statement.nextPiece < statement.pieces.size())
            return OCI_NEED_DATA;
    }
    statement.pieces.clear();
    statement.nextPiece = 0;
    // The row counts as fetched only now, when its last piece has been handed over. Until then the
    // attribute reads 0.
    statement.rowsFetched = 1;
    return OCI_SUCCESS;
}

sword fetch(Statement &statement, Error *err, ub4 rows)
{
    // A value under way comes first: the call continues it and ignores the row count until all
    // pieces have been delivered.
    if (!statement.pieces.empty())
        return continuePieces(statement);
    // A fetch of zero rows cancels the cursor. Fetching after that is out of sequence until the
    // statement is executed again.
    if (rows == 0) {
        if (statement.open && statement.cursor)
            statement.cursor->close();
        statement.open = false;
        statement.rowsFetched = 0;
        return OCI_SUCCESS;
    }
    if (!statement.open)
        return fail(reinterpret_cast<OCIError *>(err), 1002, QStringLiteral("fetch out of sequence"));
    // Called for its exception alone: a session that has lost its connection must fail here and
    // not go on reading rows from the cursor.
    if (statement.context)
        connectionOf(statement.context->server);
    statement.rowsFetched = 0;
    // Once the end has been seen the cursor is not asked again, and further fetches report no data
    // with zero rows.
    if (statement.exhausted)
        return OCI_NO_DATA;
    // Each column needs a define before a row is taken from the cursor. Failing later would lose
    // the rows already read.
    for (int column = 0; column < statement.columns.size(); ++column) {
        if (size_t(column) >= statement.defines.size() || !statement.defines[size_t(column)])
            return fail(reinterpret_cast<OCIError *>(err), 24374,
                        QStringLiteral("define not done before fetch or execute and fetch"));
    }
    if (plainDefines(statement)) {
        DefineSink sink(statement);
        const int count = statement.cursor->fetchInto(int(rows), sink);
        // Fewer rows than requested means the end. If 100 are asked for and 40 come, the call
        // returns no data together with 40 valid rows, so the count must be read even then. If
        // exactly 100 come, the end shows on the next call.
        statement.exhausted = count < int(rows);
        statement.rowsFetched = ub4(count);
        return statement.exhausted ? OCI_NO_DATA : OCI_SUCCESS;
    }
    QList<DriverRow> fetched;
    // General route: rows arrive as QVariants and are converted cell by cell, which also covers
    // LOBs, timestamps, objects and nested cursors.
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
                // LONG columns are sent as UTF-8 text, other piecewise types as raw bytes. The
                // transfer holds the complete value, so the cursor is not needed again to deliver
                // it.
                transfer.value = define->dataType == SQLT_LNG ? textOf(value).toUtf8() : bytesOf(value);
                statement.pieces.push_back(std::move(transfer));
            }
        }
    }
    // Ordinary columns of the row are already in their buffers at this point, but the row is
    // complete only after continuePieces has served the queued values.
    if (!statement.pieces.empty())
        return OCI_NEED_DATA;
    statement.rowsFetched = ub4(count);
    return statement.exhausted ? OCI_NO_DATA : OCI_SUCCESS;
}

// Callers name T explicitly so that the number of bytes written equals the size of the variable
// the attribute is read into. Copying bytes makes no demand on its alignment.
template<class T>
void put(void *attribute, T value)
{
    std::memcpy(attribute, &value, sizeof value);
}

// Hands out a pointer into the handle's own text and not a copy, so it is valid only as long as
// that handle exists and its text is unchanged.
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
        // After a failed prepare the cursor has no statement to report on, so the count is given
        // as 0 without asking it; the function code below follows the same rule.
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
    // Worked out anew for each attribute read. The type pointer may leave this function because it
    // refers to a descriptor of static lifetime and not to the local description.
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
    // Accepts a signed offset such as -05:30, which gives -330 minutes, or +2:00, which gives 120.
    // Anything else, a region name for instance, counts as 0.
    if (!match.hasMatch())
        return 0;
    const int minutes = match.captured(2).toInt() * 60 + match.captured(3).toInt();
    return match.captured(1) == u"-" ? -minutes : minutes;
}

// If several privilege bits are set, the first one tested here wins; with none of them the logon
// is a normal one.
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
    // Connecting happens without the server's mutex. OCIBreak takes that mutex after signalling
    // the logon and would have to wait for the whole logon if it were held here. The password is
    // passed along because the first logon may create the database with it.
    auto connection = std::shared_ptr<DriverConnection>(servedDriver(params.server, params.password).connect(params, server.logonBreak));
    // Has to be read before the connection is moved into the server.
    const std::optional<OracleError> warning = connection->logonWarning();
    {
        const QMutexLocker lock(&server.mutex);
        server.connection = std::move(connection);
        // Remembering the current count ties this session to failures from now on; earlier ones do
        // not concern it.
        server.generation = lossGeneration;
        server.lost = false;
    }
    return warnedWith(err, warning);
}

} // namespace

// C linkage and default visibility keep the names unmangled and exported, so they can be looked up
// by name in the loaded library.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

// --- controls for tests ----------------------------------------------------------------------------

// Logons from now on go to `driver` (the test's own Demo database); nullptr: to the stand-in's own.
STANDIN_EXPORT void standInServe(OracleDriver *driver)
{
    // Sessions already logged on keep the connection they have; only later logons see the change.
    const QMutexLocker lock(&servedMutex);
    servedByHost = driver;
}

// Every logged-on session loses its connection, as when the network goes down.
STANDIN_EXPORT void standInLoseConnections()
{
    // Nothing is closed here. Each server compares its stored count on its next call and drops the
    // connection then, while sessions begun afterwards store the new count.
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
    // The cast is checked at run time, so a parent of another kind is refused in the same way as a
    // null one.
    if (!as<Environment>(parent))
        return OCI_INVALID_HANDLE;
    // Kept as the base type on purpose: the untyped pointer given out must be the address of the
    // Handle part, because the as template casts it back to Handle before looking for the real
    // type.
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
    // The type argument is not needed, as deletion goes through the common base. Deleting a null
    // handle does nothing.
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
    // Ordinary LOBs and files share one class; the kind given here tells them apart.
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
    // The real type of the handle decides, not the type argument. A context stores plain pointers,
    // so the server and session handles must outlive their use through it. Attributes that no
    // branch knows are accepted without effect.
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
    // Remains an error unless a branch recognises both the handle and the attribute; the common
    // exit then reports ORA-24315.
    sword status = OCI_ERROR;
    if (const auto *statement = as<Statement>(handle))
        status = statementAttribute(*statement, attribute, size, which);
    else if (const auto *parameter = as<Parameter>(handle))
        status = parameterAttribute(*parameter, attribute, size, which);
    else if (const auto *user = as<UserSession>(handle); user && which == OCI_ATTR_TRANSACTION_IN_PROGRESS)
        return guarded(err, [&] {
            put<boolean>(attribute, connectionOf(user->server)->inTransaction() ? 1 : 0);
            return OCI_SUCCESS;
        });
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
    // There is at most one record, so a caller that loops over record numbers stops at the second.
    // Both code and message must be empty for the record to count as absent.
    if (recordNo != 1 || (error->record.code == 0 && error->record.message.isEmpty()))
        return OCI_NO_DATA;
    *errorCode = error->record.code;
    const QByteArray message = error->record.message.toUtf8() + '\n';
    if (buffer && bufferSize > 0) {
        // One byte is reserved for the terminator: a buffer of 10 takes at most 9 bytes of
        // message.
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
        // For row errors the caller passes in an error handle of its own, which is filled and not
        // created. Positions start at 0 here, whereas the columns of a statement below start at 1.
        auto *row = as<Error>(*param);
        if (!row || position >= error->rows.size())
            return fail(err, 24334, QStringLiteral("no descriptor for this position"));
        row->record = {error->rows[position].error.code(), error->rows[position].error.message()};
        // The row number travels in a field of its own and is read back as the row offset
        // attribute of the filled handle.
        row->rowOffset = ub4(error->rows[position].row);
        return OCI_SUCCESS;
    }
    const auto *statement = as<Statement>(handle);
    if (!statement)
        return OCI_INVALID_HANDLE;
    // Position 0 must be refused before the subtraction below. Each successful call creates a new
    // parameter, which the caller has to free.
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
    // Attaching just notes the database name. No connection is made until a session begins, so a
    // wrong name shows up only at logon.
    target->connectString = text(dblink, dblinkLength).trimmed();
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIServerDetach(OCIServer *server, OCIError *err, ub4)
{
    auto *target = as<Server>(server);
    if (!target)
        return OCI_INVALID_HANDLE;
    clearError(err);
    // Declared outside the locked block so that the connection, if this is its last owner, is
    // closed after the mutex has been released.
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
    // Either handle kind is accepted; a service context stands for the server it was given.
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
        // Other credential kinds send neither user name nor password, even if the session handle
        // carries them.
        if (credentials == OCI_CRED_RDBMS) {
            params.userName = user->userName;
            params.password = user->password;
        }
        params.connectMode = connectModeOf(mode);
        // Gives the session handle its way to the connection, which OCIAttrGet needs to answer
        // whether a transaction is in progress.
        user->server = context->server;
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
        // Leaves the server attached with its name intact, so another session can begin on it.
        // Calls made before that fail as not connected.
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
        // Without the authentication flag the change runs on the existing session, which must be
        // logged on. With it, an attached server is enough, as needed when an expired password
        // prevents a normal logon.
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
        // Fetching the connection is part of the test: a simulated loss is raised there, before
        // the driver is asked.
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
    // Meant to be called from another thread while a call is running. A logon still under way has
    // no connection yet, so it is signalled separately and first.
    server->logonBreak.breakLogon();
    std::shared_ptr<DriverConnection> connection;
    {
        const QMutexLocker lock(&server->mutex);
        // A shared copy is taken under the lock and used after its release, so the connection
        // cannot disappear while it is being interrupted and other calls do not wait for the
        // break.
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
        // Owned here until the very end: if the session is gone and creating the cursor throws,
        // the statement is freed and the caller's pointer stays unset.
        auto statement = std::make_unique<Statement>();
        statement->context = context;
        statement->text = QByteArray(reinterpret_cast<const char *>(sql), qsizetype(sqlLength));
        statement->statementType = statementTypeOf(statement->text);
        statement->cursor = connectionOf(svc)->createCursor();
        // The server parses at execute: an error here is kept for then.
        try {
            statement->cursor->prepare(QString::fromUtf8(statement->text));
            // Corrects the type guessed from the first word when the driver recognises a query
            // behind it.
            if (statement->cursor->isQuery())
                statement->statementType = OCI_STMT_SELECT;
        } catch (const OracleError &error) {
            // A lost connection is no parse error and is reported at once. For anything else
            // prepare succeeds, and the caller sees the stored error at execute.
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
    // Defines and binds are owned by the statement and go with it, so their handles must not be
    // used afterwards. A pointer that is not a statement casts to null, and nothing is deleted.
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
    // Zero iterations make sense for a query, which is then just opened, and for a describe. Any
    // other statement would do nothing, so it is refused.
    if (statement->statementType != OCI_STMT_SELECT && iterations == 0 && (mode & OCI_DESCRIBE_ONLY) == 0)
        return fail(err, 24333, QStringLiteral("zero iteration count"));
    // The service context argument is only checked for its kind; the statement runs on the context
    // it was prepared with.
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
    // Between piecewise values the list is empty and the index 0, so this test also catches a call
    // made when no transfer is in progress.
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
    // The addresses are kept, not the contents. The buffer, the length and the indicator must
    // remain valid until the next fetch has written through them.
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
    // Positions may be defined in any order. Defining position 3 first leaves null entries for 1
    // and 2, which a fetch reports as missing defines if the result has those columns.
    if (statement->defines.size() < position)
        statement->defines.resize(position);
    // Replaces and destroys an earlier define at this position, which invalidates its handle. The
    // statement owns the new one, but the buffers remain the caller's and must last until fetching
    // is done.
    statement->defines[position - 1] = std::move(made);
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCIDefineObject(OCIDefine *define, OCIError *err, const OCIType *type, void **instances, ub4 *,
                                     void **, ub4 *)
{
    auto *target = as<Define>(define);
    if (!target)
        return OCI_INVALID_HANDLE;
    clearError(err);
    // The array belongs to the caller; putValue stores one instance pointer per row in it. This
    // call comes after OCIDefineByPos, which creates the define.
    target->objects = instances;
    target->type = reinterpret_cast<TypeDescriptor *>(const_cast<OCIType *>(type));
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
    // Placeholder names are compared without the colon and in upper case, so ":id" and "ID" mean
    // the same bind.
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
    // Binding a name again replaces the former bind, frees its handle and moves the name to the
    // end of the list. Keeping both would send two values for one placeholder.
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
        // LOB offsets start at 1, so 0 would become a negative position after the subtraction
        // below.
        if (offset < 1)
            return fail(err, 24801, QStringLiteral("illegal parameter value in OCI lob function"));
        QByteArray bytes;
        if (locator->text) {
            const QString whole = lobContent(*locator).toString();
            // Amounts and offsets count characters for text. From "HELLO", offset 2 and amount 3
            // give "ELL"; an amount of 0 reads to the end, since mid takes -1 as no limit.
            const QString part = whole.mid(qsizetype(offset - 1), *charAmount ? qsizetype(*charAmount) : -1);
            bytes = part.toUtf8();
            *charAmount = oraub8(part.size());
        } else {
            bytes = lobContent(*locator).toByteArray().mid(qsizetype(offset - 1), *byteAmount ? qsizetype(*byteAmount) : -1);
        }
        // A read is not split: if the UTF-8 bytes do not fit, the call fails and copies nothing.
        // Text can need more bytes than the number of characters requested.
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
        // Only locators made by OCILobCreateTemporary can be written; one that carries a column's
        // LOB is refused.
        if (!locator->temporary)
            return fail(err, 22275, QStringLiteral("invalid LOB locator specified"));
        const QByteArray written(static_cast<const char *>(buffer), qsizetype(*byteAmount));
        if (locator->text) {
            const QString text = QString::fromUtf8(written);
            // Keeps what lies before the offset and appends the new text, so nothing behind the
            // written part survives: "ABCDEF" written with "xy" at offset 3 becomes "ABxy".
            // Consecutive pieces therefore have to arrive in ascending order.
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
    // Drops a LOB fetched earlier, as lobContent would otherwise return that one and ignore what
    // is written.
    locator->fetched.reset();
    locator->temporary = true;
    locator->text = lobType == OCI_TEMP_CLOB;
    // Starts with an empty value of the right type, so the length is 0 and the writes can extend
    // it.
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
    // Releases the content but not the locator, which remains the caller's until OCIDescriptorFree
    // and can be made temporary again.
    locator->content.clear();
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCILobFileOpen(OCISvcCtx *, OCIError *err, OCILobLocator *file, ub1)
{
    auto *locator = as<LobLocator>(file);
    if (!locator)
        return OCI_INVALID_HANDLE;
    clearError(err);
    // Files are read as bytes; with this flag off, OCILobRead2 counts bytes and does no text
    // conversion.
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
    // All parts are checked before the first one is stored, so a rejected value leaves the
    // descriptor as it was. The fraction is in nanoseconds and must stay below one full second.
    if (!date.isValid() || !time.isValid() || fraction >= 1000000000)
        return fail(err, 1858, QStringLiteral("a non-numeric character was found where a numeric was expected"));
    clearError(err);
    target->date = date;
    target->time = time;
    target->nanoseconds = fraction;
    // Without a zone the machine's offset for this very date and time applies, so daylight saving
    // time is taken into account.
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
    // A plain timestamp has no zone to report, even though its descriptor holds an offset.
    if (source->kind == OCI_DTYPE_TIMESTAMP)
        return fail(err, 1878, QStringLiteral("specified field not found in datetime or interval"));
    // Division and remainder both round toward zero, so hours and minutes carry the same sign:
    // -330 minutes give -5 and -30.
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
    // The comparison includes equality to leave room for the terminator: a text of 9 bytes needs a
    // buffer of 10. The length returned does not count the terminator.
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
    // The reference obtained from the describe is itself the address of the type descriptor, so
    // after this null check a cast is all the lookup there is.
    if (!typeRef)
        return fail(err, 21560, QStringLiteral("argument 3 is null, invalid, or out of range"));
    clearError(err);
    *tdo = reinterpret_cast<OCIType *>(const_cast<OCIRef *>(typeRef));
    return OCI_SUCCESS;
}

STANDIN_EXPORT ub2 OCITypeTypeCode(OCIEnv *, OCIError *, const OCIType *tdo)
{
    // Type descriptors are passed by their own address and not as a Handle, so they are cast
    // directly; the as template must not be used on them.
    return tdo ? reinterpret_cast<const TypeDescriptor *>(tdo)->typeCode : 0;
}

STANDIN_EXPORT sword OCIObjectFree(OCIEnv *, OCIError *err, void *instance, ub2)
{
    clearError(err);
    // Ends the life of an instance created by a fetch. Pointers obtained from it through
    // OCICollGetElem or OCIStringPtr become invalid as well.
    delete static_cast<ObjectInstance *>(instance);
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCITypeCollElem(OCIEnv *, OCIError *err, const OCIType *tdo, OCITypeElem **element)
{
    auto *type = reinterpret_cast<TypeDescriptor *>(const_cast<OCIType *>(tdo));
    // Only collections have an element type, so object types and null are refused here. The
    // element returned is part of the type descriptor and needs no freeing.
    if (!type || type->typeCode != TYPECODE_NAMEDCOLLECTION)
        return fail(err, 22161, QStringLiteral("type code [%1] is not valid").arg(type ? type->typeCode : 0));
    clearError(err);
    *element = reinterpret_cast<OCITypeElem *>(&type->element);
    return OCI_SUCCESS;
}

STANDIN_EXPORT ub2 OCITypeElemTypeCode(OCIEnv *, OCIError *, const OCITypeElem *element)
{
    return element ? reinterpret_cast<const ElementDescriptor *>(element)->typeCode : 0;
}

STANDIN_EXPORT sword OCICollSize(OCIEnv *, OCIError *err, const OCIColl *collection, sb4 *size)
{
    const auto *instance = reinterpret_cast<const ObjectInstance *>(collection);
    if (!instance)
        return OCI_INVALID_HANDLE;
    clearError(err);
    *size = sb4(instance->elements.size());
    return OCI_SUCCESS;
}

STANDIN_EXPORT sword OCICollGetElem(OCIEnv *, OCIError *err, const OCIColl *collection, sb4 index, boolean *exists,
                                    void **element, void **elementIndicator)
{
    auto *instance = reinterpret_cast<ObjectInstance *>(const_cast<OCIColl *>(collection));
    if (!instance)
        return OCI_INVALID_HANDLE;
    clearError(err);
    *exists = index >= 0 && size_t(index) < instance->elements.size();
    // An index outside the collection is no error: the call succeeds, reports that the element
    // does not exist and leaves the other results untouched. Indexes start at 0.
    if (!*exists)
        return OCI_SUCCESS;
    CollectionElement &item = instance->elements[size_t(index)];
    // Strings are returned through one more level of indirection than numbers and dates: the
    // caller receives the address of a string pointer. That pointer has to live somewhere, so it
    // is kept in the element itself.
    item.textPointer = &item.text;
    // Taken from the instance and not from the shared type, whose code may since have been changed
    // by another collection of the same name.
    const ub2 typeCode = instance->elementTypeCode;
    *element = typeCode == OCI_TYPECODE_NUMBER    ? static_cast<void *>(item.number.data())
             : typeCode == OCI_TYPECODE_DATE      ? static_cast<void *>(&item.date)
             : typeCode == OCI_TYPECODE_BDOUBLE   ? static_cast<void *>(&item.real)
             : typeCode == OCI_TYPECODE_OBJECT    ? static_cast<void *>(&item)
                                                  : static_cast<void *>(&item.textPointer);
    if (elementIndicator)
        *elementIndicator = &item.indicator;
    return OCI_SUCCESS;
}

STANDIN_EXPORT OraText *OCIStringPtr(OCIEnv *, const OCIString *text)
{
    auto *string = reinterpret_cast<CacheString *>(const_cast<OCIString *>(text));
    // Points into the element's own UTF-8 bytes, without copying. OCIStringSize gives their number
    // in bytes, not characters.
    return string ? reinterpret_cast<OraText *>(string->utf8.data()) : nullptr;
}

STANDIN_EXPORT ub4 OCIStringSize(OCIEnv *, const OCIString *text)
{
    const auto *string = reinterpret_cast<const CacheString *>(text);
    return string ? ub4(string->utf8.size()) : 0;
}
