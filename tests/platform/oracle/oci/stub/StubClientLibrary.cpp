// A recording stand-in for the Oracle client library. It exports the functions the backend looks
// up, writes one journal line per call that matters to the tests, and answers from a script the
// test gives it (stubScript): the logon's outcome, and per statement text its type, execute status,
// select list, rows, out values and row errors. A break it receives stays pending until OCIReset
// and fails the next server call with ORA-01013, as a real server would; a test can run its own
// code inside a call (stubOnCall) to send a break at a chosen moment.

#include "platform/oracle/oci/OciApi.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace oci;
using json = nlohmann::json;

// A zero result makes OCIEnvNlsCreate fail before it hands out an environment.
extern "C" int stubCompanionLoaded();

namespace {

constexpr ub2 SQLT_BOL = 252;

// One struct stands behind the handles, descriptors, type descriptors and object instances, so an
// opaque pointer from the caller can be cast back without asking its kind first. Which fields mean
// something depends on the role. Binds, defines and collection elements belong to the Object that
// holds them and go with it.
struct Object
{
    explicit Object(ub4 handleType)
        : type(handleType)
    {
    }
    ub4 type;

    // error handle
    sb4 code = 0;
    std::string text;
    ub4 rowOffset = 0;
    json rowErrors; // of the last array execute: [[row, code, text], ...]

    // statement
    json script;
    // Indexed by position - 1, with null for a position not defined yet. ownedDefines holds the
    // objects, so defining a position again replaces the pointer here while the earlier define
    // lives on until the statement is freed.
    std::vector<Object *> defines;
    std::vector<std::unique_ptr<Object>> binds;
    std::vector<std::unique_ptr<Object>> ownedDefines;
    // Index of the next scripted row to hand out. It goes back to 0 at each execute that is not
    // broken.
    size_t nextRow = 0;
    ub4 fetched = 0;
    bool executed = false;
    // a LONG value being handed over in pieces
    int pieceColumn = -1;
    // A copy of the whole value; pieceOffset counts the bytes already handed over.
    std::string pieceValue;
    size_t pieceOffset = 0;
    ub1 piece = OCI_FIRST_PIECE;
    // The caller's buffer and length from OCIStmtSetPieceInfo. They are kept as pointers and used
    // by the next fetch, so both must live until then.
    void *pieceBuffer = nullptr;
    ub4 *pieceLength = nullptr;

    // define and bind
    std::string name;
    // What this points at depends on the define: column buffers of valueSize bytes per row, an
    // array of descriptor or statement pointers, the instance array given to OCIDefineObject, or
    // the statement itself for a piecewise define.
    void *value = nullptr;
    sb4 valueSize = 0;
    ub2 dataType = 0;
    // One entry per row: -1 for null, 0 for a whole value, and the full length for a text that was
    // cut.
    sb2 *indicators = nullptr;
    ub2 *lengths = nullptr;
    ub4 mode = 0;
    ub1 form = SQLCS_IMPLICIT;

    // select-list parameter
    json column;

    // LOB locator, interval, a collection's text element
    std::string content;

    // collection instance: its elements from the row's value, an array of texts, nulls and
    // {"deleted": true} for the place of a deleted element
    std::vector<std::unique_ptr<Object>> elements;
    // OCICollGetElem hands out addresses inside this vector and the next, so both are filled in
    // one go and must not grow afterwards.
    std::vector<Object *> elementPointers;
    std::vector<sb2> elementIndicators;
};

// Shared by all handles for as long as the library is loaded. Scripts, hooks and a pending break
// therefore carry over from one connection to the next until something replaces or uses them.
struct State
{
    std::recursive_mutex mutex;
    std::vector<std::string> journal;
    json logon = json::object();
    json commit = json::object();
    std::map<std::string, json> statements;
    std::map<std::string, std::function<void()>> hooks;
    bool breakPending = false;
    ub4 environmentMode = 0;
    std::string environmentHome;
    // Holds the text stubJournal returned, so that its pointer outlives the call.
    std::string joined;
    // Type descriptors, pinned as long as the library is loaded, as the describe's own handles are not.
    std::vector<std::unique_ptr<Object>> types;
};

State &state()
{
    // Built on first use, which C++ makes safe when several threads arrive at once.
    static State instance;
    return instance;
}

using Lock = std::lock_guard<std::recursive_mutex>;

void record(const std::string &line)
{
    const Lock lock(state().mutex);
    state().journal.push_back(line);
}

std::string hex(ub4 value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", value);
    return buffer;
}

Object *object(const void *handle)
{
    return static_cast<Object *>(const_cast<void *>(handle));
}

// A column's type descriptor: its describe, which OCITypeTypeCode and OCITypeElemTypeCode read.
Object *pinnedType(const json &column)
{
    const Lock lock(state().mutex);
    // The column is copied, because the parameter handle it comes from can be freed while the type
    // is still in use. Each call adds another descriptor, and the list keeps them all.
    auto type = std::make_unique<Object>(OCI_DTYPE_PARAM);
    type->column = column;
    state().types.push_back(std::move(type));
    return state().types.back().get();
}

// Leaves the error in the caller's handle, where OCIErrorGet picks it up, and gives the status
// back so that a caller can return it directly. The handle must not be null. A later success does
// not clear the record.
sword fail(OCIError *err, sb4 code, const std::string &text, sword status = OCI_ERROR)
{
    Object *e = object(err);
    e->code = code;
    e->text = text;
    return status;
}

// Runs what the test hung on `point`, once.
void hook(const std::string &point)
{
    std::function<void()> callback;
    {
        const Lock lock(state().mutex);
        const auto found = state().hooks.find(point);
        if (found == state().hooks.end())
            return;
        // The callback is taken out of the map first and run after the lock is released. It may
        // thus hang a new callback on the same point, or wait for another thread that needs the
        // state, without a deadlock.
        callback = found->second;
        state().hooks.erase(found);
    }
    callback();
}

// A server round trip: the test's code for this call runs first; a pending break then ends it.
bool broken(const char *function, OCIError *err)
{
    // The hook has to come before the check: a callback that sends OCIBreak then ends this very
    // call and not the one after it.
    hook(function);
    const Lock lock(state().mutex);
    if (!state().breakPending)
        return false;
    // The call that reports the break also uses it up, so the following call goes through even
    // without an OCIReset.
    state().breakPending = false;
    fail(err, 1013, "ORA-01013: user requested cancel of current operation");
    return true;
}

// The scripted outcome of a call: {"status": 1, "error": [24344, "ORA-24344: ..."]}.
sword outcome(const json &script, OCIError *err)
{
    // Without a "status" the call succeeds. The error is recorded independently of the status, so
    // a script can pair a warning text with OCI_SUCCESS_WITH_INFO.
    const sword status = script.value("status", OCI_SUCCESS);
    if (script.contains("error"))
        fail(err, script["error"][0].get<sb4>(), script["error"][1].get<std::string>());
    return status;
}

ub2 statementType(const std::string &sql)
{
    // The match is exact: the word must be in lower case and end at a space or at the end of the
    // text. "SELECT 1" or "select" followed by a line break gives 0, unless the script names a
    // "stmtType" itself.
    const std::string word = sql.substr(0, sql.find(' '));
    static const std::map<std::string, ub2> types = {
        {"select", OCI_STMT_SELECT}, {"with", OCI_STMT_SELECT}, {"update", OCI_STMT_UPDATE},
        {"delete", OCI_STMT_DELETE}, {"insert", OCI_STMT_INSERT}, {"merge", OCI_STMT_MERGE},
        {"create", 5},              {"begin", 8},                {"declare", 9},
    };
    const auto found = types.find(word);
    return found == types.end() ? 0 : found->second;
}

// Writes exactly as many bytes as T has, so the type at the call must be the one the caller's
// variable has for that attribute. That is why the calls in OCIAttrGet cast to ub1, ub2 or ub4.
template<class T>
void put(void *attribute, T value)
{
    std::memcpy(attribute, &value, sizeof value);
}

void putText(void *attribute, ub4 *size, const std::string &text)
{
    static thread_local std::vector<std::string> kept;
    kept.push_back(text);
    *static_cast<const char **>(attribute) = kept.back().c_str();
    if (size)
        *size = ub4(text.size());
}

// Seven-byte DATE from "YYYY-MM-DD HH:MI:SS".
void writeDate(char *target, const std::string &text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Fields missing from the text stay 0, so "2024-02-29" alone means midnight and gives the
    // bytes 120, 124, 2, 29, 1, 1, 1.
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    const unsigned char bytes[7] = {static_cast<unsigned char>(y / 100 + 100), static_cast<unsigned char>(y % 100 + 100),
                                    static_cast<unsigned char>(mo), static_cast<unsigned char>(d),
                                    static_cast<unsigned char>(h + 1), static_cast<unsigned char>(mi + 1),
                                    static_cast<unsigned char>(s + 1)};
    std::memcpy(target, bytes, sizeof bytes);
}

// Puts one scripted value into row `row` of the arrays the define describes. Other than for object
// columns, the define needs an indicator array; for text it needs a length array as well.
void writeValue(Object *define, ub4 row, const json &value, ub1 columnForm)
{
    // Object columns leave before the indicators are touched: a null value shows as a null
    // instance pointer.
    if (define->dataType == SQLT_NTY) {
        // An instance "in the object cache", which the backend must free.
        Object *instance = value.is_null() ? nullptr : new Object(SQLT_NTY);
        if (instance)
            instance->script = value;
        static_cast<void **>(define->value)[row] = instance;
        return;
    }
    define->indicators[row] = value.is_null() ? -1 : 0;
    if (define->lengths)
        define->lengths[row] = 0;
    if (value.is_null())
        return;
    // Multiplied as size_t, so that a large array of wide columns does not wrap in 32 bits.
    // Columns fetched into descriptors or statements ignore this address and index an array of
    // pointers instead.
    char *slot = static_cast<char *>(define->value) + std::size_t(row) * std::size_t(define->valueSize);
    switch (define->dataType) {
    case SQLT_CLOB:
    case SQLT_BLOB:
    case SQLT_BFILE:
    case SQLT_INTERVAL_DS:
    case SQLT_INTERVAL_YM: {
        // The caller allocated the descriptor and keeps owning it. The content waits there for
        // OCILobRead2 or OCIIntervalToText, and the form is what OCILobRead2 compares with the one
        // it is asked for.
        Object *descriptor = static_cast<Object **>(define->value)[row];
        descriptor->dataType = define->dataType;
        descriptor->content = value.get<std::string>();
        descriptor->form = columnForm;
        return;
    }
    case SQLT_BOL: {
        // The buffer receives a whole int, not a single byte, so valueSize must have room for one.
        const int flag = value.get<bool>() ? 1 : 0;
        std::memcpy(slot, &flag, sizeof flag);
        return;
    }
    case SQLT_DAT: writeDate(slot, value.get<std::string>()); return;
    case SQLT_RSET: {
        // A nested cursor: its child statement, executed, serves the value's own columns and rows.
        Object *child = static_cast<Object **>(define->value)[row];
        // The value brings its own "columns" and "rows", so fetchRows can serve the child like any
        // other statement. The row counter starts over because the same child handle may be filled
        // again for a later parent row.
        child->script = value;
        child->nextRow = 0;
        child->executed = true;
        return;
    }
    default: {
        // Values that are not strings are written as their JSON text, the number 12.5 as "12.5".
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        // A text longer than its slot is cut and the indicator tells the full length: "abcdef" in
        // a slot of 4 gives length 4 and indicator 6.
        const std::size_t size = std::min<std::size_t>(text.size(), std::size_t(define->valueSize));
        std::memcpy(slot, text.data(), size);
        define->lengths[row] = ub2(size);
        if (size < text.size())
            define->indicators[row] = sb2(text.size());
    }
    }
}

// Null is accepted, so an undefined position counts as not piecewise.
bool isPiecewise(const Object *define)
{
    return define && (define->mode & OCI_DYNAMIC_FETCH) != 0;
}

// The next piece of the LONG value under way into the room the backend supplied.
sword continuePiece(Object *stmt)
{
    // A piece is the smallest of what is left, the caller's room and the script's "pieceSize", 1
    // MiB by default. Ten bytes into a room of 4 go out as 4, 4 and 2, with OCI_NEED_DATA after
    // the first two. The length variable is read as the room and then overwritten with the bytes
    // written, so the caller must set it anew for each piece.
    const std::size_t pieceSize = stmt->script.value("pieceSize", std::size_t(1) << 20);
    const std::size_t size = std::min({stmt->pieceValue.size() - stmt->pieceOffset, std::size_t(*stmt->pieceLength), pieceSize});
    std::memcpy(stmt->pieceBuffer, stmt->pieceValue.data() + stmt->pieceOffset, size);
    *stmt->pieceLength = ub4(size);
    stmt->pieceOffset += size;
    if (stmt->pieceOffset < stmt->pieceValue.size()) {
        stmt->piece = OCI_NEXT_PIECE;
        return OCI_NEED_DATA;
    }
    // Ends the transfer, so that the next fetch moves on to a new row. The row counts as fetched
    // only now, with its last piece.
    stmt->pieceColumn = -1;
    stmt->fetched = 1;
    return OCI_SUCCESS;
}

sword fetchRows(Object *stmt, OCIError *err, ub4 rows)
{
    // A value under way comes first. Its row was already taken from the script, so the fetch must
    // finish it before it looks at further rows.
    if (stmt->pieceColumn >= 0)
        return continuePiece(stmt);
    const json &columns = stmt->script["columns"];
    const json &data = stmt->script["rows"];
    // Checked before a row is taken, so a fetch refused for a missing define loses no data.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i >= stmt->defines.size() || !stmt->defines[i])
            return fail(err, 24374, "ORA-24374: define not done before fetch or execute and fetch");
    }
    stmt->fetched = 0;
    while (stmt->fetched < rows && stmt->nextRow < data.size()) {
        const json &row = data[stmt->nextRow++];
        for (std::size_t i = 0; i < columns.size(); ++i) {
            Object *define = stmt->defines[i];
            if (isPiecewise(define)) {
                // A null LONG starts no transfer, and the row is completed within this fetch.
                if (!row[i].is_null()) {
                    stmt->pieceColumn = int(i);
                    stmt->pieceValue = row[i].get<std::string>();
                    stmt->pieceOffset = 0;
                    stmt->piece = OCI_FIRST_PIECE;
                }
                continue;
            }
            writeValue(define, stmt->fetched, row[i], columns[i].value("form", SQLCS_IMPLICIT));
        }
        // The row's other columns are in their buffers by now. The LONG itself moves in later
        // fetches, each after an OCIStmtSetPieceInfo that supplies the room.
        if (stmt->pieceColumn >= 0)
            return OCI_NEED_DATA;
        ++stmt->fetched;
    }
    // OCI_NO_DATA can come with rows: of 5 rows fetched 3 at a time, the second fetch returns it
    // with 2 rows, which OCI_ATTR_ROWS_FETCHED tells. With exactly 3 rows the first fetch succeeds
    // and the second brings none.
    return stmt->fetched < rows ? OCI_NO_DATA : OCI_SUCCESS;
}

// Out values of a statement: {":NAME": "text"}, written into CHR buffers and LOB locators.
void writeOuts(Object *stmt)
{
    if (!stmt->script.contains("outs"))
        return;
    for (const auto &bind : stmt->binds) {
        // The key must equal the placeholder as it was given to OCIBindByName, colon and case
        // included. Binds the script does not name keep their buffers unchanged.
        const auto found = stmt->script["outs"].find(bind->name);
        if (found == stmt->script["outs"].end())
            continue;
        const std::string text = found->get<std::string>();
        if (bind->dataType == SQLT_CLOB || bind->dataType == SQLT_BLOB) {
            // A LOB bind's value is the address of the locator pointer, hence the extra
            // dereference.
            Object *locator = *static_cast<Object **>(bind->value);
            locator->dataType = bind->dataType;
            locator->content = text;
            locator->form = bind->form;
        } else {
            std::memcpy(bind->value, text.data(), std::min<std::size_t>(text.size(), std::size_t(bind->valueSize)));
            if (bind->lengths)
                *bind->lengths = ub2(text.size());
        }
        *bind->indicators = 0;
    }
}

// The text values of each row of an array execute, for the journal.
void recordRows(Object *stmt, ub4 iterations)
{
    for (ub4 row = 0; row < iterations; ++row) {
        std::string line = "row " + std::to_string(row);
        for (const auto &bind : stmt->binds) {
            // A line reads "row 0 :ID=7 :NAME=NULL". A bind of a type other than SQLT_CHR also
            // shows as NULL, and a text bind without a length array shows as empty.
            const bool null = bind->indicators && bind->indicators[row] == -1;
            std::string text = "NULL";
            if (!null && bind->dataType == SQLT_CHR)
                text = std::string(static_cast<const char *>(bind->value) + std::size_t(row) * std::size_t(bind->valueSize),
                                   bind->lengths ? bind->lengths[row] : 0);
            line += " " + bind->name + "=" + text;
        }
        record(line);
    }
}

std::size_t characters(const std::string &utf8)
{
    std::size_t count = 0;
    for (const unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

} // namespace

// C linkage keeps the plain names by which the functions are looked up, and default visibility
// exports them even when the library is built with hidden symbols.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

// --- the test's controls ---

// Adds to the script: {"logon": {...}, "commit": {...}, "statements": [{"sql": ..., ...}]}.
STUB_EXPORT void stubScript(const char *text)
{
    // Parsed before the lock is taken, so a text that is not JSON throws with the state unchanged.
    const json script = json::parse(text);
    const Lock lock(state().mutex);
    if (script.contains("logon"))
        state().logon = script["logon"];
    if (script.contains("commit"))
        state().commit = script["commit"];
    // A statement with the same text replaces the earlier entry, and the others stay. Statements
    // already prepared hold their own copy and do not see the change.
    for (const json &statement : script.value("statements", json::array()))
        state().statements[statement["sql"].get<std::string>()] = statement;
}

STUB_EXPORT void stubClearJournal()
{
    const Lock lock(state().mutex);
    // Scripts, hooks and a pending break are left as they are.
    state().journal.clear();
}

// The calls so far, one line each.
STUB_EXPORT const char *stubJournal()
{
    const Lock lock(state().mutex);
    // The returned pointer is good until the next call, which rebuilds the text in the same
    // string.
    state().joined.clear();
    for (const std::string &line : state().journal)
        state().joined += line + "\n";
    return state().joined.c_str();
}

// Runs `callback(context)` once, inside the next call of `function` ("OCITransCommit"), or as that
// call is about to return successfully ("OCIStmtExecute:after").
STUB_EXPORT void stubOnCall(const char *function, void (*callback)(void *), void *context)
{
    const Lock lock(state().mutex);
    // A second callback for the same point replaces the first. The name has to be one that a
    // function passes to broken(), or "OCIStmtExecute:after"; under another name the callback
    // stays waiting. The context must live until the callback has run.
    state().hooks[function] = [callback, context] { callback(context); };
}

STUB_EXPORT unsigned stubEnvironmentMode()
{
    return state().environmentMode;
}

// ORACLE_HOME as the environment was created.
STUB_EXPORT const char *stubEnvironmentHome()
{
    return state().environmentHome.c_str();
}

// --- the client library's functions ---

STUB_EXPORT sword OCIEnvNlsCreate(OCIEnv **envp, ub4 mode, void *, void *(*)(void *, size_t),
                                  void *(*)(void *, void *, size_t), void (*)(void *, void *), size_t, void **, ub2, ub2)
{
    // Read at this moment, so that a test can tell whether the variable was set before the
    // environment was created. An unset variable is kept as empty text.
    const char *home = std::getenv("ORACLE_HOME");
    {
        const Lock lock(state().mutex);
        state().environmentMode = mode;
        state().environmentHome = home ? home : "";
    }
    record("OCIEnvNlsCreate mode=" + hex(mode));
    // The mode, the home and the journal line are stored before this check, so an attempt that
    // fails still shows.
    if (!stubCompanionLoaded())
        return OCI_ERROR;
    *envp = reinterpret_cast<OCIEnv *>(new Object(OCI_HTYPE_ENV));
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIHandleAlloc(const void *, void **handle, ub4 type, size_t, void **)
{
    *handle = new Object(type);
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIHandleFree(void *handle, ub4)
{
    // Freeing a statement handle takes its binds and defines with it, which is why those must not
    // be freed on their own.
    delete object(handle);
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIDescriptorAlloc(const void *, void **descriptor, ub4 type, size_t, void **)
{
    *descriptor = new Object(type);
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIDescriptorFree(void *descriptor, ub4)
{
    // Also frees the parameters OCIParamGet allocates. The pinned type descriptors belong to the
    // state and must not come here.
    delete object(descriptor);
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIAttrSet(void *handle, ub4 handleType, void *attribute, ub4 size, ub4 attributeType, OCIError *)
{
    // The text is taken by its size, as it need not end in a zero byte. Attributes other than this
    // and the bind form are accepted without being stored or journaled.
    if (handleType == OCI_HTYPE_SESSION && attributeType == OCI_ATTR_USERNAME)
        record("OCIAttrSet username=" + std::string(static_cast<const char *>(attribute), size));
    if (handleType == OCI_HTYPE_BIND && attributeType == OCI_ATTR_CHARSET_FORM) {
        Object *bind = object(handle);
        bind->form = *static_cast<ub1 *>(attribute);
        record("OCIAttrSet " + bind->name + " form=" + std::to_string(bind->form));
    }
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIAttrGet(const void *handle, ub4 handleType, void *attribute, ub4 *size, ub4 attributeType, OCIError *err)
{
    // Answers come from the script for statements and columns, and from the handle for the rows
    // fetched and a row error's offset. An attribute not listed still returns OCI_SUCCESS and
    // leaves the caller's variable as it was.
    Object *o = object(handle);
    // The stub is a client too old to tell whether a transaction is open.
    if (handleType == OCI_HTYPE_SESSION && attributeType == OCI_ATTR_TRANSACTION_IN_PROGRESS)
        return fail(err, 24315, "ORA-24315: illegal attribute type");
    if (handleType == OCI_HTYPE_STMT) {
        const json &script = o->script;
        switch (attributeType) {
        case OCI_ATTR_STMT_TYPE: put(attribute, ub2(script.value("stmtType", 0))); break;
        case OCI_ATTR_SQLFNCODE: put(attribute, ub2(script.value("functionCode", 0))); break;
        case OCI_ATTR_PARAM_COUNT: put(attribute, ub4(script.value("columns", json::array()).size())); break;
        case OCI_ATTR_ROW_COUNT: put(attribute, ub4(script.value("rowCount", 0))); break;
        case OCI_ATTR_ROWS_FETCHED: put(attribute, o->fetched); break;
        case OCI_ATTR_PARSE_ERROR_OFFSET: put(attribute, ub2(0)); break;
        // Tells the caller how many row errors to collect through OCIParamGet, at the positions 0
        // to count - 1.
        case OCI_ATTR_NUM_DML_ERRORS: put(attribute, ub4(script.value("rowErrors", json::array()).size())); break;
        default: break;
        }
        return OCI_SUCCESS;
    }
    if (handleType == OCI_HTYPE_ERROR && attributeType == OCI_ATTR_DML_ROW_OFFSET) {
        put(attribute, o->rowOffset);
        return OCI_SUCCESS;
    }
    if (handleType == OCI_DTYPE_PARAM) {
        const json &c = o->column;
        switch (attributeType) {
        case OCI_ATTR_DATA_TYPE: put(attribute, ub2(c.value("type", SQLT_CHR))); break;
        case OCI_ATTR_DATA_SIZE: put(attribute, ub2(c.value("size", 0))); break;
        case OCI_ATTR_CHAR_SIZE: put(attribute, ub2(c.value("size", 0))); break;
        case OCI_ATTR_PRECISION: put(attribute, sb2(c.value("precision", 0))); break;
        case OCI_ATTR_SCALE: put(attribute, sb1(c.value("scale", 0))); break;
        case OCI_ATTR_IS_NULL: put(attribute, ub1(1)); break;
        case OCI_ATTR_CHARSET_FORM: put(attribute, ub1(c.value("form", SQLCS_IMPLICIT))); break;
        case OCI_ATTR_NAME: putText(attribute, size, c.value("name", "")); break;
        case OCI_ATTR_SCHEMA_NAME: putText(attribute, size, c.value("schema", "")); break;
        case OCI_ATTR_TYPE_NAME: putText(attribute, size, c.value("typeName", "")); break;
        // The attribute receives the pinned copy's pointer, which OCITypeByRef later passes on as
        // the type itself.
        case OCI_ATTR_REF_TDO: put(attribute, static_cast<void *>(pinnedType(c))); break;
        default: break;
        }
    }
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIErrorGet(void *handle, ub4, OraText *, sb4 *errorCode, OraText *buffer, ub4 bufferSize, ub4)
{
    const Object *e = object(handle);
    *errorCode = e->code;
    // Cuts the text to the buffer and ends it with a zero byte.
    std::snprintf(reinterpret_cast<char *>(buffer), bufferSize, "%s", e->text.c_str());
    // Code 0 means that nothing was recorded. The record number is not looked at; a handle holds
    // one error.
    return e->code ? OCI_SUCCESS : OCI_NO_DATA;
}

STUB_EXPORT sword OCIServerAttach(OCIServer *, OCIError *err, const OraText *dblink, sb4 dblinkLength, ub4)
{
    // Journaled ahead of broken(), so an attach that a break ends is in the journal too.
    record("OCIServerAttach " + std::string(reinterpret_cast<const char *>(dblink), std::size_t(dblinkLength)));
    return broken("OCIServerAttach", err) ? OCI_ERROR : OCI_SUCCESS;
}

STUB_EXPORT sword OCIServerDetach(OCIServer *, OCIError *, ub4)
{
    record("OCIServerDetach");
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIServerVersion(void *, OCIError *, OraText *buffer, ub4 bufferSize, ub1)
{
    std::snprintf(reinterpret_cast<char *>(buffer), bufferSize, "Oracle Database 23ai Free Release 23.0.0.0.0 - Production");
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCISessionBegin(OCISvcCtx *, OCIError *err, OCISession *, ub4 credentials, ub4 mode)
{
    record("OCISessionBegin credentials=" + std::to_string(credentials) + " mode=" + hex(mode));
    // A break wins over the scripted logon: the script's outcome counts only when the call was not
    // broken.
    if (broken("OCISessionBegin", err))
        return OCI_ERROR;
    // Held while the outcome is read, since stubScript replaces the same object.
    const Lock lock(state().mutex);
    return outcome(state().logon, err);
}

STUB_EXPORT sword OCISessionEnd(OCISvcCtx *, OCIError *, OCISession *, ub4)
{
    record("OCISessionEnd");
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIPasswordChange(OCISvcCtx *, OCIError *err, const OraText *userName, ub4 userNameLength,
                                    const OraText *, ub4, const OraText *, ub4, ub4 mode)
{
    // Of the credentials, the user name is the one that reaches the journal; neither password
    // does.
    record("OCIPasswordChange user=" + std::string(reinterpret_cast<const char *>(userName), userNameLength)
           + " mode=" + hex(mode));
    return broken("OCIPasswordChange", err) ? OCI_ERROR : OCI_SUCCESS;
}

STUB_EXPORT sword OCIPing(OCISvcCtx *, OCIError *err, ub4)
{
    record("OCIPing");
    return broken("OCIPing", err) ? OCI_ERROR : OCI_SUCCESS;
}

STUB_EXPORT sword OCIBreak(void *, OCIError *)
{
    record("OCIBreak");
    const Lock lock(state().mutex);
    // Sets a flag and interrupts nothing by itself. The next broken() finds it, which is the
    // current call's own check when the break comes from that call's hook.
    state().breakPending = true;
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIReset(void *, OCIError *)
{
    record("OCIReset");
    const Lock lock(state().mutex);
    // Drops a break that no call has reported yet, so that it cannot hit an unrelated later call.
    state().breakPending = false;
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCITransCommit(OCISvcCtx *, OCIError *err, ub4)
{
    record("OCITransCommit");
    if (broken("OCITransCommit", err))
        return OCI_ERROR;
    const Lock lock(state().mutex);
    return outcome(state().commit, err);
}

STUB_EXPORT sword OCITransRollback(OCISvcCtx *, OCIError *err, ub4)
{
    record("OCITransRollback");
    return broken("OCITransRollback", err) ? OCI_ERROR : OCI_SUCCESS;
}

STUB_EXPORT sword OCIStmtPrepare2(OCISvcCtx *, OCIStmt **stmt, OCIError *, const OraText *text, ub4 textLength,
                                  const OraText *, ub4, ub4, ub4)
{
    const std::string sql(reinterpret_cast<const char *>(text), textLength);
    record("OCIStmtPrepare2 " + sql);
    auto *statement = new Object(OCI_HTYPE_STMT);
    {
        const Lock lock(state().mutex);
        // Found by the exact text, spaces and case included. A text without a script gets an empty
        // one and acts as a statement that succeeds without columns, rows or out values. Preparing
        // does not fail; a scripted error shows at execute.
        const auto found = state().statements.find(sql);
        statement->script = found != state().statements.end() ? found->second : json::object();
    }
    // Filled in here because OCI_ATTR_STMT_TYPE is answered from the script.
    if (!statement->script.contains("stmtType"))
        statement->script["stmtType"] = statementType(sql);
    *stmt = reinterpret_cast<OCIStmt *>(statement);
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIStmtRelease(OCIStmt *stmt, OCIError *, const OraText *, ub4, ub4)
{
    delete object(stmt);
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIStmtExecute(OCISvcCtx *, OCIStmt *stmt, OCIError *err, ub4 iterations, ub4, const OCISnapshot *,
                                 OCISnapshot *, ub4 mode)
{
    Object *s = object(stmt);
    record("OCIStmtExecute iters=" + std::to_string(iterations) + " mode=" + hex(mode));
    if (broken("OCIStmtExecute", err))
        return OCI_ERROR;
    // Bind values are read now and not when they were bound, so the caller's arrays must still be
    // in place at this point.
    if (mode & OCI_BATCH_ERRORS)
        recordRows(s, iterations);
    // A repeated execute starts again at the first scripted row.
    s->nextRow = 0;
    s->fetched = 0;
    s->executed = true;
    sword status = outcome(s->script.value("execute", json::object()), err);
    // A failed execute writes no out values and does not run the "after" hook.
    if (status == OCI_ERROR)
        return status;
    writeOuts(s);
    if (!s->script.value("rowErrors", json::array()).empty()) {
        // Kept in the error handle, because that is the handle the caller passes to OCIParamGet to
        // collect them. The status becomes OCI_SUCCESS_WITH_INFO even where the script gave
        // another one that is not an error.
        object(err)->rowErrors = s->script["rowErrors"];
        status = fail(err, 24381, "ORA-24381: error(s) in array DML", OCI_SUCCESS_WITH_INFO);
    }
    // The break check of this call is over, so a break sent from here hits the next server call,
    // such as the first fetch.
    hook("OCIStmtExecute:after");
    return status;
}

STUB_EXPORT sword OCIStmtFetch2(OCIStmt *stmt, OCIError *err, ub4 rows, ub2, sb4, ub4)
{
    Object *s = object(stmt);
    // Fetching no rows closes the cursor. It returns before broken(), so it neither runs a hook
    // nor uses up a pending break.
    if (rows == 0) {
        record("OCIStmtFetch2 close");
        return OCI_SUCCESS;
    }
    // Further pieces of a value skip the hook and the break check; both apply when the fetch
    // starts on a new row.
    if (s->pieceColumn < 0 && broken("OCIStmtFetch2", err))
        return OCI_ERROR;
    return fetchRows(s, err, rows);
}

STUB_EXPORT sword OCIStmtGetPieceInfo(const OCIStmt *stmt, OCIError *, void **handle, ub4 *handleType, ub1 *inOut,
                                      ub4 *iteration, ub4 *index, ub1 *piece)
{
    // Valid only after a fetch returned OCI_NEED_DATA: otherwise pieceColumn is -1 and names no
    // define.
    const Object *s = object(stmt);
    *handle = s->defines[std::size_t(s->pieceColumn)];
    *handleType = OCI_HTYPE_DEFINE;
    *inOut = 1;
    *iteration = 0;
    *index = 0;
    *piece = s->piece;
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIStmtSetPieceInfo(void *handle, ub4, OCIError *, const void *buffer, ub4 *length, ub1 piece,
                                      const void *, ub2 *)
{
    record("OCIStmtSetPieceInfo piece=" + std::to_string(piece));
    // A piecewise define keeps its statement where other defines keep their buffer.
    Object *define = object(handle);
    Object *stmt = static_cast<Object *>(define->value);
    // Nothing is copied yet. The next OCIStmtFetch2 writes into this buffer and then stores the
    // piece's size in `length`.
    stmt->pieceBuffer = const_cast<void *>(buffer);
    stmt->pieceLength = length;
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIParamGet(const void *handle, ub4 handleType, OCIError *, void **param, ub4 position)
{
    const Object *o = object(handle);
    if (handleType == OCI_HTYPE_STMT) {
        auto *p = new Object(OCI_DTYPE_PARAM);
        // Positions of a select list start at 1. The new parameter holds a copy of the column and
        // belongs to the caller, who frees it with OCIDescriptorFree.
        p->column = o->script["columns"][position - 1];
        *param = p;
        return OCI_SUCCESS;
    }
    // A row error of an array execute, into the error handle the caller allocated.
    const json &rowError = o->rowErrors.at(position);
    Object *target = object(*param);
    target->rowOffset = rowError[0].get<ub4>();
    target->code = rowError[1].get<sb4>();
    target->text = rowError[2].get<std::string>();
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIDefineByPos(OCIStmt *stmt, OCIDefine **define, OCIError *, ub4 position, void *value,
                                 sb4 valueSize, ub2 dataType, void *indicator, ub2 *returnLength, ub2 *, ub4 mode)
{
    record("OCIDefineByPos " + std::to_string(position) + " type=" + std::to_string(dataType) + " mode=" + hex(mode));
    Object *s = object(stmt);
    auto d = std::make_unique<Object>(OCI_HTYPE_DEFINE);
    d->dataType = dataType;
    // OCIStmtSetPieceInfo is given the define and not its statement, so a piecewise define has to
    // lead back to it.
    d->value = (mode & OCI_DYNAMIC_FETCH) ? static_cast<void *>(s) : value;
    d->valueSize = valueSize;
    d->indicators = static_cast<sb2 *>(indicator);
    d->lengths = returnLength;
    d->mode = mode;
    // Defining position 3 first makes room for three and leaves the first two null, which
    // fetchRows reports as ORA-24374 if they are still missing.
    if (s->defines.size() < position)
        s->defines.resize(position, nullptr);
    s->defines[position - 1] = d.get();
    *define = reinterpret_cast<OCIDefine *>(d.get());
    s->ownedDefines.push_back(std::move(d));
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIBindByName(OCIStmt *stmt, OCIBind **bind, OCIError *, const OraText *placeholder,
                                sb4 placeholderLength, void *value, sb4 valueSize, ub2 dataType, void *indicator,
                                ub2 *actualLength, ub2 *, ub4, ub4 *, ub4)
{
    const std::string name(reinterpret_cast<const char *>(placeholder), std::size_t(placeholderLength));
    record("OCIBindByName " + name + " type=" + std::to_string(dataType));
    auto b = std::make_unique<Object>(OCI_HTYPE_BIND);
    b->name = name;
    // The buffers stay the caller's and are read or written at execute, so they must outlive the
    // bind call.
    b->value = value;
    b->valueSize = valueSize;
    b->dataType = dataType;
    b->indicators = static_cast<sb2 *>(indicator);
    b->lengths = actualLength;
    *bind = reinterpret_cast<OCIBind *>(b.get());
    object(stmt)->binds.push_back(std::move(b));
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCILobGetLength2(OCISvcCtx *, OCIError *, OCILobLocator *lob, oraub8 *length)
{
    // A BLOB is measured in bytes, other LOBs in characters: "é" is 2 as a BLOB and 1 as a CLOB.
    const Object *l = object(lob);
    *length = l->dataType == SQLT_BLOB ? l->content.size() : characters(l->content);
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCILobRead2(OCISvcCtx *, OCIError *err, OCILobLocator *lob, oraub8 *byteAmount, oraub8 *charAmount,
                              oraub8, void *buffer, oraub8 bufferLength, ub1, void *, void *, ub2, ub1 charsetForm)
{
    const Object *l = object(lob);
    record("OCILobRead2 form=" + std::to_string(charsetForm));
    if (broken("OCILobRead2", err))
        return OCI_ERROR;
    // A locator must be read in the form it was fetched, bound or created with; this shows a
    // caller that mixes up the national and the database character set.
    if (charsetForm != l->form)
        return fail(err, 24806, "ORA-24806: LOB form mismatch");
    // Each read starts at the first byte, whatever offset is passed, and delivers at most one
    // buffer.
    const std::size_t size = std::min<std::size_t>(l->content.size(), bufferLength);
    std::memcpy(buffer, l->content.data(), size);
    *byteAmount = size;
    *charAmount = characters(l->content.substr(0, size));
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCILobWrite2(OCISvcCtx *, OCIError *, OCILobLocator *lob, oraub8 *byteAmount, oraub8 *, oraub8,
                               void *buffer, oraub8, ub1, void *, void *, ub2, ub1 charsetForm)
{
    record("OCILobWrite2 form=" + std::to_string(charsetForm));
    // Replaces the whole content, with the amount counted in bytes.
    object(lob)->content.assign(static_cast<const char *>(buffer), std::size_t(*byteAmount));
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCILobCreateTemporary(OCISvcCtx *, OCIError *, OCILobLocator *lob, ub2, ub1 charsetForm, ub1,
                                        boolean, ub2)
{
    record("OCILobCreateTemporary form=" + std::to_string(charsetForm));
    // Kept for the form check of a later OCILobRead2.
    object(lob)->form = charsetForm;
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCILobFreeTemporary(OCISvcCtx *, OCIError *, OCILobLocator *)
{
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCILobFileOpen(OCISvcCtx *, OCIError *, OCILobLocator *, ub1)
{
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCILobFileClose(OCISvcCtx *, OCIError *, OCILobLocator *)
{
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIDateTimeConstruct(void *, OCIError *, OCIDateTime *, sb2, ub1, ub1, ub1, ub1, ub1, ub4,
                                       const OraText *, size_t)
{
    // The parts passed in are not stored. The three getters below answer with midnight of
    // 2000-01-01 at offset zero for any descriptor.
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIDateTimeGetDate(void *, OCIError *, const OCIDateTime *, sb2 *year, ub1 *month, ub1 *day)
{
    *year = 2000;
    *month = 1;
    *day = 1;
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIDateTimeGetTime(void *, OCIError *, OCIDateTime *, ub1 *hour, ub1 *minute, ub1 *second, ub4 *fraction)
{
    *hour = *minute = *second = 0;
    *fraction = 0;
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIDateTimeGetTimeZoneOffset(void *, OCIError *, const OCIDateTime *, sb1 *hours, sb1 *minutes)
{
    *hours = *minutes = 0;
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCITypeByRef(OCIEnv *, OCIError *, const OCIRef *typeRef, ub2, int, OCIType **tdo)
{
    *tdo = reinterpret_cast<OCIType *>(const_cast<OCIRef *>(typeRef));
    return OCI_SUCCESS;
}

// The stub's type of a column is the column's describe handle: its "typeCode", an object's by default.
STUB_EXPORT ub2 OCITypeTypeCode(OCIEnv *, OCIError *, const OCIType *tdo)
{
    return ub2(object(tdo)->column.value("typeCode", 108));
}

STUB_EXPORT sword OCIDefineObject(OCIDefine *define, OCIError *, const OCIType *type, void **instances, ub4 *, void **, ub4 *)
{
    record(std::string("OCIDefineObject") + (type ? "" : " without a type"));
    // From here on the define's value is the instance array, into which writeValue puts one
    // pointer per row. The call therefore belongs after OCIDefineByPos and before the fetch.
    object(define)->value = instances;
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCIObjectFree(OCIEnv *, OCIError *, void *instance, ub2)
{
    // Journaled so that a test can see that fetched instances are given back. The elements go with
    // the instance, and with them the pointers OCICollGetElem and OCIStringPtr handed out.
    record("OCIObjectFree");
    delete object(instance);
    return OCI_SUCCESS;
}

// The interval's text ("+01 02:03:04.123456") with as many fraction digits as asked for.
STUB_EXPORT sword OCIIntervalToText(void *, OCIError *, const OCIInterval *value, ub1 leadingPrecision,
                                    ub1 fractionPrecision, OraText *buffer, size_t bufferLength, size_t *resultLength)
{
    record("OCIIntervalToText leading=" + std::to_string(leadingPrecision)
           + " fraction=" + std::to_string(fractionPrecision));
    std::string text = object(value)->content;
    const std::size_t point = text.find('.');
    // With 3 fraction digits "+01 02:03:04.123456" becomes "+01 02:03:04.123"; with 0 the point
    // goes as well.
    if (point != std::string::npos)
        text = fractionPrecision == 0 ? text.substr(0, point) : text.substr(0, point + 1 + fractionPrecision);
    *resultLength = std::min(text.size(), bufferLength);
    // No zero byte is added, so the caller has to go by the result length.
    std::memcpy(buffer, text.data(), *resultLength);
    return OCI_SUCCESS;
}

// A collection column's element type is its describe's "elementTypeCode", VARCHAR2 by default.
STUB_EXPORT sword OCITypeCollElem(OCIEnv *, OCIError *, const OCIType *tdo, OCITypeElem **element)
{
    *element = reinterpret_cast<OCITypeElem *>(const_cast<OCIType *>(tdo));
    return OCI_SUCCESS;
}

STUB_EXPORT ub2 OCITypeElemTypeCode(OCIEnv *, OCIError *, const OCITypeElem *element)
{
    return ub2(object(element)->column.value("elementTypeCode", 9));
}

STUB_EXPORT sword OCICollSize(OCIEnv *, OCIError *, const OCIColl *collection, sb4 *size)
{
    Object *instance = object(collection);
    record("OCICollSize");
    *size = instance->script.is_array() ? sb4(instance->script.size()) : 0;
    // The elements are built on the first call and kept. OCICollGetElem relies on this, so the
    // size has to be asked for before any element.
    if (instance->elements.empty()) {
        for (const json &value : instance->script) {
            auto element = std::make_unique<Object>(SQLT_NTY);
            // Nulls and deleted places get an empty element too, so that positions here match
            // those in the script.
            element->content = value.is_string() ? value.get<std::string>() : std::string();
            instance->elementPointers.push_back(element.get());
            instance->elementIndicators.push_back(value.is_null() ? -1 : 0);
            instance->elements.push_back(std::move(element));
        }
    }
    return OCI_SUCCESS;
}

STUB_EXPORT sword OCICollGetElem(OCIEnv *, OCIError *, const OCIColl *collection, sb4 index, boolean *exists,
                                 void **element, void **elementIndicator)
{
    Object *instance = object(collection);
    record("OCICollGetElem " + std::to_string(index));
    // Positions start at 0, and a negative one turns into a huge number that fails the range
    // check. For ["a", null, {"deleted": true}] the size is 3, position 1 exists with indicator
    // -1, and position 2 does not exist.
    const auto at = std::size_t(index);
    *exists = at < instance->elements.size() && !instance->script[at].is_object();
    if (!*exists)
        return OCI_SUCCESS;
    *element = &instance->elementPointers[at];
    *elementIndicator = &instance->elementIndicators[at];
    return OCI_SUCCESS;
}

STUB_EXPORT OraText *OCIStringPtr(OCIEnv *, const OCIString *text)
{
    // Points into the element itself, so the text is good until the instance is freed. Its length
    // comes from OCIStringSize, in bytes.
    return reinterpret_cast<OraText *>(object(text)->content.data());
}

STUB_EXPORT ub4 OCIStringSize(OCIEnv *, const OCIString *text)
{
    return ub4(object(text)->content.size());
}
