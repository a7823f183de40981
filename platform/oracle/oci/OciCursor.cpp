/*
 * Runs SQL statements through the client library and pages their rows out, either as variants or
 * straight into a row sink. A statement comes from prepare() and is then executed, or arrives
 * already executed as a REF CURSOR handle; statement() hides which of the two is in use. Executing
 * a query describes its columns into m_columns and a parallel list of defines, which own the fetch
 * buffers. fetchRows() sizes those buffers, fetches batch by batch and lets a callback read each
 * batch before the next one overwrites it. m_open and m_exhausted decide whether a fetch may still
 * go to the server, and close() resets both.
 */
#include "platform/oracle/oci/OciCursor.h"

#include "platform/data/RowSink.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/oci/OciBind.h"
#include "platform/oracle/oci/OciDefine.h"

#include <algorithm>

using namespace oci;

namespace {

// Rows of 100 bytes would fit 83,886 times into the byte limit, so this cap decides for them; from
// 8,389 bytes a row the byte limit does.
constexpr int MaxBatchRows = 1000;
// Fetch buffers of one batch stay below this size.
constexpr qsizetype MaxBatchBytes = 8 * 1024 * 1024;

} // namespace

OciCursor::OciCursor(std::shared_ptr<OciSession> session)
    : m_session(std::move(session))
{
}

// Takes over the handle and leaves m_prepared null, so releasePrepared() never gives this
// statement back and execute() refuses it. Rows can be fetched at once.
OciCursor::OciCursor(std::shared_ptr<OciSession> session, OciHandle executedStatement)
    : m_session(std::move(session))
    , m_refCursor(std::move(executedStatement))
{
    describe();
    m_open = true;
}

OciCursor::~OciCursor()
{
    releasePrepared();
}

// At most one of the two is set, because prepare() drops the REF CURSOR. The result is null before
// the first prepare().
OCIStmt *OciCursor::statement() const
{
    return m_prepared ? m_prepared : m_refCursor.as<OCIStmt>();
}

// Ignores the status of the release, as it also runs in the destructor. After a logoff the
// statement is no longer given back, only forgotten.
void OciCursor::releasePrepared()
{
    // The statement holds the addresses of the define buffers, but nothing fetches into them any
    // more from here on.
    m_defines.clear();
    if (m_prepared && m_session->loggedOn)
        m_session->api().OCIStmtRelease(m_prepared, m_session->err(), nullptr, 0, OCI_DEFAULT);
    m_prepared = nullptr;
}

// T must have the exact width the library writes for the attribute, such as ub2 for the statement
// type and ub4 for row counts: the value goes through an untyped pointer, so nothing else checks
// it. A statement must exist.
template<class T>
T OciCursor::attribute(ub4 attribute) const
{
    T value{};
    m_session->check(m_session->api().OCIAttrGet(statement(), OCI_HTYPE_STMT, &value, nullptr, attribute, m_session->err()));
    return value;
}

void OciCursor::checkStatement(sword status) const
{
    // The end of the rows arrives as OCI_NO_DATA and is no failure; fetchRows() recognises it by
    // the row count.
    if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO || status == OCI_NO_DATA)
        return;
    // The offset read below uses the same error handle, so the statement's error is first caught
    // as an exception. The status of that read is not checked, which keeps it from replacing the
    // real error.
    try {
        m_session->check(status);
    } catch (const OracleError &error) {
        ub2 byteOffset = 0;
        m_session->api().OCIAttrGet(statement(), OCI_HTYPE_STMT, &byteOffset, nullptr, OCI_ATTR_PARSE_ERROR_OFFSET,
                                    m_session->err());
        // Without a position the original exception goes on unchanged.
        if (byteOffset == 0)
            throw;
        // The library counts bytes of the UTF-8 text, callers count characters. With one two-byte
        // letter such as é before the error, byte offset 12 becomes character offset 11.
        const int offset = int(QString::fromUtf8(m_sql.left(byteOffset)).size());
        throw OracleError(error.code(), error.message(), offset);
    }
}

void OciCursor::prepare(const QString &sql)
{
    m_session->requireLoggedOn();
    // The open query is ended while its statement still exists; releasing first would leave
    // close() nothing to fetch on.
    close();
    releasePrepared();
    m_refCursor = OciHandle();
    m_columns.clear();
    // Kept as a member because checkStatement() needs the bytes sent to translate an error offset.
    m_sql = toOci(sql);
    // This does not parse the text on the server, so a syntax error shows up in execute() and not
    // here.
    m_session->check(m_session->api().OCIStmtPrepare2(m_session->svc(), &m_prepared, m_session->err(),
                                                      reinterpret_cast<const OraText *>(m_sql.constData()),
                                                      ub4(m_sql.size()), nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT));
}

bool OciCursor::isQuery() const
{
    return statement() && attribute<ub2>(OCI_ATTR_STMT_TYPE) == OCI_STMT_SELECT;
}

// Returns the raw status, since callers need it for warnings as well as for errors. The buffers
// belong to the caller because output values are read from them after the call; holding them by
// pointer keeps each OciBind at its address while the vector grows.
template<class Binds>
sword OciCursor::run(const Binds &binds, std::vector<std::unique_ptr<OciBind>> &buffers, ub4 iterations, ub4 mode)
{
    for (const auto &value : binds) {
        buffers.push_back(std::make_unique<OciBind>(m_session, value));
        buffers.back()->bind(m_prepared);
    }
    const RunningCall call(*m_session);
    return m_session->api().OCIStmtExecute(m_session->svc(), m_prepared, m_session->err(), iterations, 0, nullptr,
                                           nullptr, mode);
}

void OciCursor::execute(std::vector<BindValue> &binds, ExecuteMode mode)
{
    if (!m_prepared)
        throw OracleError(0, QStringLiteral("No statement has been prepared."));
    // Ends the query of an earlier run, so one prepared statement can be executed repeatedly.
    close();
    const bool query = isQuery();
    const bool describeOnly = mode == ExecuteMode::DescribeOnly;
    // A commit would end a query's fetch (ORA-01002 on SELECT ... FOR UPDATE): only other
    // statements commit on success.
    const bool commit = m_session->autoCommit && !query && !describeOnly;
    const ub4 executeMode = describeOnly ? OCI_DESCRIBE_ONLY : commit ? OCI_COMMIT_ON_SUCCESS : OCI_DEFAULT;
    std::vector<std::unique_ptr<OciBind>> buffers;
    m_warning.reset();
    // Zero iterations open a query without fetching, which is needed here because no column
    // buffers are defined yet. Other statements run once.
    const sword status = run(binds, buffers, query || describeOnly ? 0 : 1, executeMode);
    checkStatement(status);
    m_warning = m_session->warningOf(status);

    if (!query && !describeOnly && !m_session->autoCommit)
        m_session->noteTransactionState(attribute<ub2>(OCI_ATTR_STMT_TYPE));
    // A describe-only run of a query fills the columns too, so columns() answers although fetching
    // returns nothing.
    if (query)
        describe();
    // Set only after describe() succeeded: a cursor without its defines must not be fetched from.
    m_open = query && !describeOnly;
    // run() appended the buffers in the order of the binds, so equal indexes belong together.
    for (size_t i = 0; i < binds.size(); ++i)
        buffers[i]->writeBack(binds[i]);
}

ArrayExecuteResult OciCursor::executeArray(const std::vector<ArrayBind> &binds)
{
    if (!m_prepared)
        throw OracleError(0, QStringLiteral("No statement has been prepared."));
    const auto type = attribute<ub2>(OCI_ATTR_STMT_TYPE);
    // Only these statements can run once per array row; queries, PL/SQL and DDL are turned away
    // before anything is sent.
    if (type != OCI_STMT_INSERT && type != OCI_STMT_UPDATE && type != OCI_STMT_DELETE && type != OCI_STMT_MERGE)
        throw notArrayDmlError();
    const int rows = arrayRowCount(binds);
    close();
    m_warning.reset();
    // The library rejects an execution with zero iterations for DML, so an empty array ends here
    // with an empty result.
    if (rows == 0)
        return {};
    // Batch errors let every row run and keep the failures of each for reading afterwards.
    const ub4 mode = OCI_BATCH_ERRORS | (m_session->autoCommit ? OCI_COMMIT_ON_SUCCESS : OCI_DEFAULT);
    std::vector<std::unique_ptr<OciBind>> buffers;
    const sword status = run(binds, buffers, ub4(rows), mode);
    // Failures of single rows come back as success with information, so this throws only when the
    // call as a whole failed.
    checkStatement(status);
    // "Error(s) in array DML" only announces the row errors read below.
    constexpr int RowErrorsCode = 24381;
    if (auto warning = m_session->warningOf(status); warning && warning->code() != RowErrorsCode)
        m_warning = std::move(warning);
    // Set without looking at how many rows succeeded.
    if (!m_session->autoCommit)
        m_session->inTransaction = true;
    return {rowsProcessed(), batchErrors()};
}

std::vector<ArrayRowError> OciCursor::batchErrors() const
{
    OciSession &s = *m_session;
    std::vector<ArrayRowError> errors;
    const auto count = attribute<ub4>(OCI_ATTR_NUM_DML_ERRORS);
    for (ub4 i = 0; i < count; ++i) {
        // Each row error is copied into an error handle of its own, because the session's handle
        // holds the whole list.
        const OciHandle rowError = OciHandle::handle(s.env, OCI_HTYPE_ERROR);
        void *handle = rowError.get();
        // Row errors are numbered from 0, unlike the column parameters in describe(), which start
        // at 1.
        s.check(s.api().OCIParamGet(s.err(), OCI_HTYPE_ERROR, s.err(), &handle, i));
        ub4 row = 0;
        // The offset is the zero-based index into the bind arrays: a failure of the third row
        // gives 2.
        s.check(s.api().OCIAttrGet(handle, OCI_HTYPE_ERROR, &row, nullptr, OCI_ATTR_DML_ROW_OFFSET, s.err()));
        errors.push_back({int(row), s.env->lastError(OCI_ERROR, static_cast<OCIError *>(handle))});
    }
    std::sort(errors.begin(), errors.end(), [](const ArrayRowError &a, const ArrayRowError &b) { return a.row < b.row; });
    return errors;
}

// Rebuilds m_columns and m_defines together, so that index i in both stands for select-list
// position i + 1. The statement must have been executed or described before.
void OciCursor::describe()
{
    OciSession &s = *m_session;
    m_columns.clear();
    m_defines.clear();
    const auto count = attribute<ub4>(OCI_ATTR_PARAM_COUNT);
    for (ub4 position = 1; position <= count; ++position) {
        void *param = nullptr;
        s.check(s.api().OCIParamGet(statement(), OCI_HTYPE_STMT, s.err(), &param, position));
        // As in attribute(), the type of the variable passed in must match the width of the
        // attribute.
        const auto get = [&](auto &value, ub4 attribute) {
            s.check(s.api().OCIAttrGet(param, OCI_DTYPE_PARAM, &value, nullptr, attribute, s.err()));
        };
        const auto getText = [&](ub4 attribute) {
            OraText *text = nullptr;
            ub4 size = 0;
            s.check(s.api().OCIAttrGet(param, OCI_DTYPE_PARAM, &text, &size, attribute, s.err()));
            return fromOci(reinterpret_cast<const char *>(text), qsizetype(size));
        };
        // These are the widths of a describe read from an executed statement; precision, for one,
        // is sb2 here but a single byte in an explicit describe.
        ub2 dataType = 0, dataSize = 0, charSize = 0;
        sb2 precision = 0;
        sb1 scale = 0;
        ub1 nullable = 1, charsetForm = 0;
        get(dataType, OCI_ATTR_DATA_TYPE);
        get(dataSize, OCI_ATTR_DATA_SIZE);
        get(precision, OCI_ATTR_PRECISION);
        get(scale, OCI_ATTR_SCALE);
        get(nullable, OCI_ATTR_IS_NULL);
        get(charsetForm, OCI_ATTR_CHARSET_FORM);
        get(charSize, OCI_ATTR_CHAR_SIZE);
        const QString objectType = dataType == SQLT_NTY ? getText(OCI_ATTR_SCHEMA_NAME) + u'.' + getText(OCI_ATTR_TYPE_NAME)
                                                        : QString();

        OciColumnType kind = classifyColumn(dataType, charsetForm, precision, scale, objectType);
        if (kind.storage == OciStorage::Object) {
            OCIRef *typeRef = nullptr;
            get(typeRef, OCI_ATTR_REF_TDO);
            s.check(s.api().OCITypeByRef(s.env->env(), s.err(), typeRef, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER,
                                         &kind.objectType));
            // Nested tables and VARRAYs describe as objects too; only their type tells them apart.
            if (s.api().OCITypeTypeCode(s.env->env(), s.err(), kind.objectType) == TYPECODE_NAMEDCOLLECTION)
                kind.type = OracleType::Collection;
        }
        ColumnInfo column;
        column.name = getText(OCI_ATTR_NAME);
        column.type = kind.type;
        column.typeName = kind.typeName;
        // Text sizes count characters where the server gives them: VARCHAR2(10 CHAR) may report 40
        // bytes, yet gives 10. The define multiplies by the bytes per character itself.
        column.size = kind.storage == OciStorage::Text ? (charSize ? charSize : dataSize)
                    : kind.storage == OciStorage::Binary ? dataSize
                                                         : 0;
        column.precision = kind.storage == OciStorage::Number ? precision : 0;
        column.scale = kind.storage == OciStorage::Number ? scale : 0;
        column.nullable = nullable != 0;
        // Freed only now, as the name above is still read from it.
        s.api().OCIDescriptorFree(param, OCI_DTYPE_PARAM);

        m_columns.append(column);
        // An interval's text needs its leading and fraction precisions, which a describe gives as
        // precision and scale; SECOND(0) has no fraction digits.
        m_defines.push_back(std::make_unique<OciDefine>(m_session, kind, column, precision > 0 ? precision : 9,
                                                        std::clamp<int>(scale, 0, 9)));
    }
    // The new defines have no buffers yet. Keeping an old count would let defineBatch() return
    // early and the fetch run without them.
    m_batchRows = 0;
}

void OciCursor::defineBatch(int rows)
{
    // Starting at 1 keeps the division below valid when the columns add no width.
    qsizetype rowWidth = 1;
    bool piecewise = false;
    for (const auto &define : m_defines) {
        rowWidth += define->rowWidth();
        piecewise = piecewise || define->isPiecewise();
    }
    // LONG columns are fetched a row at a time, as the server requires. Otherwise a batch is as
    // large as the caller asks for, within the bounds: each batch is a round trip to the server.
    const qsizetype fitting = std::min<qsizetype>(MaxBatchBytes / rowWidth, rows);
    // With rows of 40,000 bytes and 500 asked for, 209 fit and the batch is 209. A row wider than
    // the byte limit still gets a batch of 1.
    const int batch = piecewise ? 1 : int(std::clamp<qsizetype>(fitting, 1, MaxBatchRows));
    if (batch <= m_batchRows)
        return;
    m_batchRows = batch;
    for (size_t i = 0; i < m_defines.size(); ++i)
        m_defines[i]->define(statement(), ub4(i + 1), m_batchRows);
}

sword OciCursor::fetchBatch(int rows)
{
    // Once per call is enough, because a statement with piecewise columns fetches one row at a
    // time.
    for (const auto &define : m_defines)
        define->startRow();
    const RunningCall call(*m_session);
    const auto fetchNext = [&] {
        return m_session->api().OCIStmtFetch2(statement(), m_session->err(), ub4(rows), OCI_FETCH_NEXT, 0, OCI_DEFAULT);
    };
    sword status = fetchNext();
    // The library stops whenever it needs room for a piece; repeating the same fetch continues the
    // row. Statements without LONG columns never enter the loop.
    while (status == OCI_NEED_DATA) {
        supplyPiece();
        status = fetchNext();
    }
    return status;
}

void OciCursor::supplyPiece()
{
    OciSession &s = *m_session;
    void *handle = nullptr;
    ub4 handleType = 0, iteration = 0, index = 0;
    ub1 inOut = 0, piece = 0;
    s.check(s.api().OCIStmtGetPieceInfo(statement(), s.err(), &handle, &handleType, &inOut, &iteration, &index, &piece));
    // The library names the column only by its define handle, so the owner has to be searched for.
    const auto define = std::find_if(m_defines.begin(), m_defines.end(), [&](const auto &d) { return d->owns(handle); });
    if (define == m_defines.end())
        throw OracleError(0, QStringLiteral("The client library asked for a piece of a value this statement did not define."));
    (*define)->supplyPiece(handleType, piece);
}

// Returns fewer than maxRows only when the rows have ended or the cursor is not open. `deliver`
// must read the buffers before it returns, as the next batch reuses them.
int OciCursor::fetchRows(int maxRows, const std::function<void(int fetched)> &deliver)
{
    if (!m_open || m_exhausted)
        return 0;
    // The buffers grow to the largest page asked for; a page of a few rows keeps them small.
    defineBatch(maxRows);
    int appended = 0;
    while (appended < maxRows && !m_exhausted) {
        // With narrow rows and maxRows 2500 the batches are 1000, 1000 and 500.
        const int wanted = std::min(m_batchRows, maxRows - appended);
        try {
            checkStatement(fetchBatch(wanted));
        } catch (const OracleError &error) {
            throw withXmlHint(error);
        }
        const auto fetched = int(attribute<ub4>(OCI_ATTR_ROWS_FETCHED));
        // A short batch marks the end. If the last row exactly fills a batch, one more fetch finds
        // 0 rows and sets this.
        m_exhausted = fetched < wanted;
        deliver(fetched);
        appended += fetched;
    }
    return appended;
}

// Appends to `rows` and leaves what is already there, which lets a caller collect several pages in
// one list.
int OciCursor::fetch(int maxRows, QList<DriverRow> &rows)
{
    return fetchRows(maxRows, [&](int fetched) {
        for (int row = 0; row < fetched; ++row) {
            DriverRow values;
            values.reserve(qsizetype(m_defines.size()));
            for (const auto &define : m_defines)
                values.append(define->value(row));
            rows.append(values);
        }
    });
}

// Hands values over field by field, so plain types reach the sink without a QVariant in between.
int OciCursor::fetchInto(int maxRows, RowSink &sink)
{
    return fetchRows(maxRows, [&](int fetched) {
        for (int row = 0; row < fetched; ++row) {
            for (size_t field = 0; field < m_defines.size(); ++field)
                m_defines[field]->putInto(row, sink, int(field));
            sink.endRow();
        }
    });
}

OracleError OciCursor::withXmlHint(const OracleError &error) const
{
    constexpr int XmlTooLongCode = 19011;
    const bool hasXml = std::any_of(m_columns.begin(), m_columns.end(),
                                    [](const ColumnInfo &column) { return column.type == OracleType::Object; });
    // Other errors, and this one without an object column in the result, pass through unchanged.
    if (error.code() != XmlTooLongCode || !hasXml)
        return error;
    return OracleError(error.code(),
                       error.message()
                           + QStringLiteral("\nXMLType values are fetched as text up to the server's VARCHAR2 limit; "
                                            "select a longer one as a CLOB: XMLSERIALIZE(DOCUMENT column AS CLOB)."),
                       error.offset());
}

QList<ColumnInfo> OciCursor::columns() const
{
    return m_columns;
}

// Belongs to the last execution; fetching does not change it.
std::optional<OracleError> OciCursor::warning() const
{
    return m_warning;
}

int OciCursor::sqlFunctionCode() const
{
    return statement() ? attribute<ub2>(OCI_ATTR_SQLFNCODE) : 0;
}

// For a query this is the number of rows fetched so far, for DML the number of rows affected.
qint64 OciCursor::rowsProcessed() const
{
    return statement() ? qint64(attribute<ub4>(OCI_ATTR_ROW_COUNT)) : 0;
}

// Leaves the statement prepared and the columns described, so it can be executed again. The status
// of the closing fetch is ignored.
void OciCursor::close()
{
    if (m_open && m_session->loggedOn) {
        // Fetching no rows ends the open query and frees its server cursor.
        m_session->api().OCIStmtFetch2(statement(), m_session->err(), 0, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
    }
    m_open = false;
    m_exhausted = false;
    // Makes the next fetch define its buffers anew.
    m_batchRows = 0;
}
