#pragma once

// The part of the Oracle Call Interface this backend uses, declared from Oracle's published OCI
// reference. Nothing here is needed to build: the functions are looked up in the client library
// when it is loaded at run time.

#include <cstddef>
#include <cstdint>

namespace oci {

using ub1 = std::uint8_t;
using sb1 = std::int8_t;
using ub2 = std::uint16_t;
using sb2 = std::int16_t;
using ub4 = std::uint32_t;
using sb4 = std::int32_t;
using oraub8 = std::uint64_t;
using sword = int;
using boolean = int;
using OraText = unsigned char;

struct OCIEnv;
struct OCIError;
struct OCISvcCtx;
struct OCIServer;
struct OCISession;
struct OCIStmt;
struct OCIDefine;
struct OCIBind;
struct OCIParam;
struct OCILobLocator;
struct OCIDateTime;
struct OCIInterval;
struct OCISnapshot;
struct OCIRef;
struct OCIType;
struct OCITypeElem;
struct OCIColl;
struct OCIString;

// A DATE in the object cache (a collection's element), as the published layout gives it.
struct OCIDate
{
    sb2 year;
    ub1 month;
    ub1 day;
    ub1 hour;
    ub1 minute;
    ub1 second;
};
// A NUMBER in the object cache: a length byte, then the NUMBER's bytes (the SQLT_VNU form).
constexpr size_t OCINumberSize = 22;

// Return codes.
constexpr sword OCI_SUCCESS = 0;
constexpr sword OCI_SUCCESS_WITH_INFO = 1;
constexpr sword OCI_NEED_DATA = 99;
constexpr sword OCI_NO_DATA = 100;
constexpr sword OCI_ERROR = -1;
constexpr sword OCI_INVALID_HANDLE = -2;

// Modes.
constexpr ub4 OCI_DEFAULT = 0x0;
constexpr ub4 OCI_THREADED = 0x1;
constexpr ub4 OCI_OBJECT = 0x2;
constexpr ub4 OCI_DYNAMIC_FETCH = 0x2;
constexpr ub4 OCI_BATCH_ERRORS = 0x80;
constexpr ub4 OCI_AUTH = 0x8;
constexpr ub4 OCI_DESCRIBE_ONLY = 0x10;
constexpr ub4 OCI_COMMIT_ON_SUCCESS = 0x20;
constexpr ub4 OCI_NTV_SYNTAX = 1;
constexpr ub2 OCI_FETCH_NEXT = 0x2;
constexpr ub4 OCI_CRED_RDBMS = 1;
constexpr ub4 OCI_CRED_EXT = 2;

// Privileges of OCISessionBegin.
constexpr ub4 OCI_SYSDBA = 0x2;
constexpr ub4 OCI_SYSOPER = 0x4;
constexpr ub4 OCI_SYSASM = 0x8000;
constexpr ub4 OCI_SYSBKP = 0x20000;
constexpr ub4 OCI_SYSDGD = 0x40000;
constexpr ub4 OCI_SYSKMT = 0x80000;

// Handle and descriptor types.
constexpr ub4 OCI_HTYPE_ENV = 1;
constexpr ub4 OCI_HTYPE_ERROR = 2;
constexpr ub4 OCI_HTYPE_SVCCTX = 3;
constexpr ub4 OCI_HTYPE_STMT = 4;
constexpr ub4 OCI_HTYPE_BIND = 5;
constexpr ub4 OCI_HTYPE_DEFINE = 6;
constexpr ub4 OCI_HTYPE_SERVER = 8;
constexpr ub4 OCI_HTYPE_SESSION = 9;
constexpr ub4 OCI_DTYPE_LOB = 50;
constexpr ub4 OCI_DTYPE_PARAM = 53;
constexpr ub4 OCI_DTYPE_FILE = 56;
constexpr ub4 OCI_DTYPE_INTERVAL_YM = 62;
constexpr ub4 OCI_DTYPE_INTERVAL_DS = 63;
constexpr ub4 OCI_DTYPE_TIMESTAMP = 68;
constexpr ub4 OCI_DTYPE_TIMESTAMP_TZ = 69;
constexpr ub4 OCI_DTYPE_TIMESTAMP_LTZ = 70;

// Attributes.
constexpr ub4 OCI_ATTR_DATA_SIZE = 1;
constexpr ub4 OCI_ATTR_DATA_TYPE = 2;
constexpr ub4 OCI_ATTR_NAME = 4;
constexpr ub4 OCI_ATTR_PRECISION = 5;
constexpr ub4 OCI_ATTR_SCALE = 6;
constexpr ub4 OCI_ATTR_IS_NULL = 7;
constexpr ub4 OCI_ATTR_TYPE_NAME = 8;
constexpr ub4 OCI_ATTR_SCHEMA_NAME = 9;
constexpr ub4 OCI_ATTR_SERVER = 6;
constexpr ub4 OCI_ATTR_SESSION = 7;
constexpr ub4 OCI_ATTR_ROW_COUNT = 9;
constexpr ub4 OCI_ATTR_SQLFNCODE = 10;
constexpr ub4 OCI_ATTR_PREFETCH_ROWS = 11;
constexpr ub4 OCI_ATTR_PARAM_COUNT = 18;
constexpr ub4 OCI_ATTR_NUM_DML_ERRORS = 73;
constexpr ub4 OCI_ATTR_DML_ROW_OFFSET = 74;
constexpr ub4 OCI_ATTR_USERNAME = 22;
constexpr ub4 OCI_ATTR_PASSWORD = 23;
constexpr ub4 OCI_ATTR_STMT_TYPE = 24;
constexpr ub4 OCI_ATTR_CHARSET_FORM = 32;
constexpr ub4 OCI_ATTR_PARSE_ERROR_OFFSET = 129;
constexpr ub4 OCI_ATTR_REF_TDO = 110;
constexpr ub4 OCI_ATTR_ROWS_FETCHED = 197;
constexpr ub4 OCI_ATTR_CHAR_USED = 285;
constexpr ub4 OCI_ATTR_CHAR_SIZE = 286;
constexpr ub4 OCI_ATTR_TRANSACTION_IN_PROGRESS = 484;

constexpr ub2 OCI_STMT_SELECT = 1;
constexpr ub2 OCI_STMT_UPDATE = 2;
constexpr ub2 OCI_STMT_DELETE = 3;
constexpr ub2 OCI_STMT_INSERT = 4;
constexpr ub2 OCI_STMT_CREATE = 5;
constexpr ub2 OCI_STMT_DROP = 6;
constexpr ub2 OCI_STMT_ALTER = 7;
constexpr ub2 OCI_STMT_MERGE = 16;

// External data types (SQLT_*) and the internal codes a describe reports for datetime columns.
constexpr ub2 SQLT_CHR = 1;
constexpr ub2 SQLT_NUM = 2;
constexpr ub2 SQLT_STR = 5;
constexpr ub2 SQLT_VNU = 6;
constexpr ub2 SQLT_LNG = 8;
constexpr ub2 SQLT_RID = 11;
constexpr ub2 SQLT_DAT = 12;
constexpr ub2 SQLT_BFLOAT = 21;
constexpr ub2 SQLT_BDOUBLE = 22;
constexpr ub2 SQLT_BIN = 23;
constexpr ub2 SQLT_LBI = 24;
constexpr ub2 SQLT_LVC = 94;
constexpr ub2 SQLT_LVB = 95;
constexpr ub2 SQLT_AFC = 96;
constexpr ub2 SQLT_IBFLOAT = 100;
constexpr ub2 SQLT_IBDOUBLE = 101;
constexpr ub2 SQLT_CUR = 102;
constexpr ub2 SQLT_RDD = 104;
constexpr ub2 SQLT_NTY = 108;
constexpr ub2 SQLT_CLOB = 112;
constexpr ub2 SQLT_BLOB = 113;
constexpr ub2 SQLT_BFILE = 114;
constexpr ub2 SQLT_RSET = 116;
constexpr ub2 SQLT_JSON = 119;
constexpr ub2 SQLT_VEC = 127;
constexpr ub2 SQLT_ODT = 156;
constexpr ub2 TYPECODE_NAMEDCOLLECTION = 122;
// Type codes of a collection's elements.
constexpr ub2 OCI_TYPECODE_VARCHAR = 1;
constexpr ub2 OCI_TYPECODE_NUMBER = 2;
constexpr ub2 OCI_TYPECODE_INTEGER = 3;
constexpr ub2 OCI_TYPECODE_FLOAT = 4;
constexpr ub2 OCI_TYPECODE_DECIMAL = 7;
constexpr ub2 OCI_TYPECODE_VARCHAR2 = 9;
constexpr ub2 OCI_TYPECODE_DATE = 12;
constexpr ub2 OCI_TYPECODE_REAL = 21;
constexpr ub2 OCI_TYPECODE_DOUBLE = 22;
constexpr ub2 OCI_TYPECODE_CHAR = 96;
constexpr ub2 OCI_TYPECODE_BFLOAT = 100;
constexpr ub2 OCI_TYPECODE_BDOUBLE = 101;
constexpr ub2 OCI_TYPECODE_OBJECT = 108;
constexpr ub2 OCI_TYPECODE_SMALLINT = 246;
constexpr ub2 OCI_TYPECODE_NCHAR = 286;
constexpr ub2 OCI_TYPECODE_NVARCHAR2 = 287;
constexpr ub2 TYPECODE_TIMESTAMP = 180;
constexpr ub2 TYPECODE_TIMESTAMP_TZ = 181;
constexpr ub2 TYPECODE_INTERVAL_YM = 182;
constexpr ub2 TYPECODE_INTERVAL_DS = 183;
constexpr ub2 SQLT_TIMESTAMP = 187;
constexpr ub2 SQLT_TIMESTAMP_TZ = 188;
constexpr ub2 SQLT_INTERVAL_YM = 189;
constexpr ub2 SQLT_INTERVAL_DS = 190;
constexpr ub2 SQLT_DATE = 184;
constexpr ub2 TYPECODE_UROWID = 208;
constexpr ub2 TYPECODE_TIMESTAMP_LTZ = 231;
constexpr ub2 SQLT_TIMESTAMP_LTZ = 232;
constexpr ub2 SQLT_BOL = 252;

constexpr ub1 SQLCS_IMPLICIT = 1;
constexpr ub1 SQLCS_NCHAR = 2;
constexpr ub2 AL32UTF8 = 873;
constexpr ub1 OCI_TEMP_BLOB = 1;
constexpr ub1 OCI_TEMP_CLOB = 2;
constexpr ub2 OCI_DURATION_SESSION = 10;
constexpr int OCI_TYPEGET_HEADER = 0;
constexpr ub2 OCI_OBJECTFREE_FORCE = 0x0001;
constexpr ub1 OCI_ONE_PIECE = 0;
constexpr ub1 OCI_FIRST_PIECE = 1;
constexpr ub1 OCI_NEXT_PIECE = 2;
constexpr sb4 SB4MAXVAL = 0x7FFFFFFF;
constexpr ub1 OCI_FILE_READONLY = 1;
constexpr ub4 OCI_ERROR_MAXMSG_SIZE = 3072;

// The functions, as pointers to be filled from the loaded library.
struct Functions
{
    sword (*OCIEnvNlsCreate)(OCIEnv **envp, ub4 mode, void *ctxp, void *(*malocfp)(void *, size_t),
                             void *(*ralocfp)(void *, void *, size_t), void (*mfreefp)(void *, void *),
                             size_t xtramemSize, void **usrmempp, ub2 charset, ub2 ncharset);
    sword (*OCIHandleAlloc)(const void *parent, void **handle, ub4 type, size_t xtramemSize, void **usrmempp);
    sword (*OCIHandleFree)(void *handle, ub4 type);
    sword (*OCIDescriptorAlloc)(const void *parent, void **descriptor, ub4 type, size_t xtramemSize, void **usrmempp);
    sword (*OCIDescriptorFree)(void *descriptor, ub4 type);
    sword (*OCIAttrSet)(void *handle, ub4 handleType, void *attribute, ub4 size, ub4 attributeType, OCIError *err);
    sword (*OCIAttrGet)(const void *handle, ub4 handleType, void *attribute, ub4 *size, ub4 attributeType,
                        OCIError *err);
    sword (*OCIErrorGet)(void *handle, ub4 recordNo, OraText *sqlState, sb4 *errorCode, OraText *buffer,
                         ub4 bufferSize, ub4 type);
    sword (*OCIServerAttach)(OCIServer *server, OCIError *err, const OraText *dblink, sb4 dblinkLength, ub4 mode);
    sword (*OCIServerDetach)(OCIServer *server, OCIError *err, ub4 mode);
    sword (*OCIServerVersion)(void *handle, OCIError *err, OraText *buffer, ub4 bufferSize, ub1 handleType);
    sword (*OCISessionBegin)(OCISvcCtx *svc, OCIError *err, OCISession *session, ub4 credentials, ub4 mode);
    sword (*OCISessionEnd)(OCISvcCtx *svc, OCIError *err, OCISession *session, ub4 mode);
    sword (*OCIPasswordChange)(OCISvcCtx *svc, OCIError *err, const OraText *userName, ub4 userNameLength,
                               const OraText *oldPassword, ub4 oldPasswordLength, const OraText *newPassword,
                               ub4 newPasswordLength, ub4 mode);
    sword (*OCIPing)(OCISvcCtx *svc, OCIError *err, ub4 mode);
    sword (*OCIBreak)(void *handle, OCIError *err);
    sword (*OCIReset)(void *handle, OCIError *err);
    sword (*OCITransCommit)(OCISvcCtx *svc, OCIError *err, ub4 flags);
    sword (*OCITransRollback)(OCISvcCtx *svc, OCIError *err, ub4 flags);
    sword (*OCIStmtPrepare2)(OCISvcCtx *svc, OCIStmt **stmt, OCIError *err, const OraText *text, ub4 textLength,
                             const OraText *key, ub4 keyLength, ub4 language, ub4 mode);
    sword (*OCIStmtRelease)(OCIStmt *stmt, OCIError *err, const OraText *key, ub4 keyLength, ub4 mode);
    sword (*OCIStmtExecute)(OCISvcCtx *svc, OCIStmt *stmt, OCIError *err, ub4 iters, ub4 rowOffset,
                            const OCISnapshot *snapIn, OCISnapshot *snapOut, ub4 mode);
    sword (*OCIStmtFetch2)(OCIStmt *stmt, OCIError *err, ub4 rows, ub2 orientation, sb4 offset, ub4 mode);
    sword (*OCIStmtGetPieceInfo)(const OCIStmt *stmt, OCIError *err, void **handle, ub4 *handleType, ub1 *inOut,
                                 ub4 *iteration, ub4 *index, ub1 *piece);
    sword (*OCIStmtSetPieceInfo)(void *handle, ub4 handleType, OCIError *err, const void *buffer, ub4 *length,
                                 ub1 piece, const void *indicator, ub2 *returnCode);
    sword (*OCIParamGet)(const void *handle, ub4 handleType, OCIError *err, void **param, ub4 position);
    sword (*OCIDefineByPos)(OCIStmt *stmt, OCIDefine **define, OCIError *err, ub4 position, void *value,
                            sb4 valueSize, ub2 dataType, void *indicator, ub2 *returnLength, ub2 *returnCode,
                            ub4 mode);
    sword (*OCIBindByName)(OCIStmt *stmt, OCIBind **bind, OCIError *err, const OraText *placeholder,
                           sb4 placeholderLength, void *value, sb4 valueSize, ub2 dataType, void *indicator,
                           ub2 *actualLength, ub2 *returnCode, ub4 maxArrayLength, ub4 *currentElements, ub4 mode);
    sword (*OCILobGetLength2)(OCISvcCtx *svc, OCIError *err, OCILobLocator *lob, oraub8 *length);
    sword (*OCILobRead2)(OCISvcCtx *svc, OCIError *err, OCILobLocator *lob, oraub8 *byteAmount, oraub8 *charAmount,
                         oraub8 offset, void *buffer, oraub8 bufferLength, ub1 piece, void *context,
                         void *callback, ub2 charsetId, ub1 charsetForm);
    sword (*OCILobWrite2)(OCISvcCtx *svc, OCIError *err, OCILobLocator *lob, oraub8 *byteAmount,
                          oraub8 *charAmount, oraub8 offset, void *buffer, oraub8 bufferLength, ub1 piece,
                          void *context, void *callback, ub2 charsetId, ub1 charsetForm);
    sword (*OCILobCreateTemporary)(OCISvcCtx *svc, OCIError *err, OCILobLocator *lob, ub2 charsetId,
                                   ub1 charsetForm, ub1 lobType, boolean cache, ub2 duration);
    sword (*OCILobFreeTemporary)(OCISvcCtx *svc, OCIError *err, OCILobLocator *lob);
    sword (*OCILobFileOpen)(OCISvcCtx *svc, OCIError *err, OCILobLocator *file, ub1 mode);
    sword (*OCILobFileClose)(OCISvcCtx *svc, OCIError *err, OCILobLocator *file);
    sword (*OCIDateTimeConstruct)(void *handle, OCIError *err, OCIDateTime *value, sb2 year, ub1 month, ub1 day,
                                  ub1 hour, ub1 minute, ub1 second, ub4 fraction, const OraText *timeZone,
                                  size_t timeZoneLength);
    sword (*OCIDateTimeGetDate)(void *handle, OCIError *err, const OCIDateTime *value, sb2 *year, ub1 *month,
                                ub1 *day);
    sword (*OCIDateTimeGetTime)(void *handle, OCIError *err, OCIDateTime *value, ub1 *hour, ub1 *minute,
                                ub1 *second, ub4 *fraction);
    sword (*OCIDateTimeGetTimeZoneOffset)(void *handle, OCIError *err, const OCIDateTime *value, sb1 *hours,
                                          sb1 *minutes);
    sword (*OCITypeByRef)(OCIEnv *env, OCIError *err, const OCIRef *typeRef, ub2 pinDuration, int getOption,
                          OCIType **tdo);
    ub2 (*OCITypeTypeCode)(OCIEnv *env, OCIError *err, const OCIType *tdo);
    sword (*OCIDefineObject)(OCIDefine *define, OCIError *err, const OCIType *type, void **instances,
                             ub4 *instanceSizes, void **indicators, ub4 *indicatorSizes);
    sword (*OCIObjectFree)(OCIEnv *env, OCIError *err, void *instance, ub2 flags);
    sword (*OCITypeCollElem)(OCIEnv *env, OCIError *err, const OCIType *tdo, OCITypeElem **element);
    ub2 (*OCITypeElemTypeCode)(OCIEnv *env, OCIError *err, const OCITypeElem *element);
    sword (*OCICollSize)(OCIEnv *env, OCIError *err, const OCIColl *collection, sb4 *size);
    sword (*OCICollGetElem)(OCIEnv *env, OCIError *err, const OCIColl *collection, sb4 index, boolean *exists,
                            void **element, void **elementIndicator);
    OraText *(*OCIStringPtr)(OCIEnv *env, const OCIString *text);
    ub4 (*OCIStringSize)(OCIEnv *env, const OCIString *text);
    sword (*OCIIntervalToText)(void *handle, OCIError *err, const OCIInterval *value, ub1 leadingPrecision,
                               ub1 fractionPrecision, OraText *buffer, size_t bufferLength, size_t *resultLength);
};

} // namespace oci
