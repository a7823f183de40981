#pragma once

// The handles and descriptors of the stand-in client library. Every one starts with its kind, so a
// pointer the caller hands back can be checked before it is used.

#include "platform/oracle/driver/ColumnInfo.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/DriverLob.h"
#include "platform/oracle/driver/LogonBreak.h"
#include "platform/oracle/oci/OciApi.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <memory>
#include <vector>

namespace standin {

using namespace oci;

struct Handle
{
    explicit Handle(ub4 handleKind)
        : kind(handleKind)
    {
    }
    virtual ~Handle() = default;
    ub4 kind;
};

struct Environment : Handle
{
    explicit Environment(ub4 environmentMode)
        : Handle(OCI_HTYPE_ENV)
        , mode(environmentMode)
    {
    }
    ub4 mode;
};

struct ErrorRecord
{
    sb4 code = 0;
    QString message;
};

struct Error : Handle
{
    Error()
        : Handle(OCI_HTYPE_ERROR)
    {
    }
    ErrorRecord record;
    ub4 rowOffset = 0;               // of a row error of an array execute
    std::vector<ArrayRowError> rows; // the row errors of the last array execute
};

// A server connection: the Demo session logged on through it, once a session began.
struct Server : Handle
{
    Server()
        : Handle(OCI_HTYPE_SERVER)
    {
    }
    QString connectString;
    LogonBreak logonBreak;
    // Guarded: a break comes from another thread.
    QMutex mutex;
    std::shared_ptr<DriverConnection> connection;
    bool lost = false;           // lost on demand: the first call after says so, later ones are not connected
    unsigned generation = 0;     // of the losses on demand, when it logged on
};

struct UserSession : Handle
{
    UserSession()
        : Handle(OCI_HTYPE_SESSION)
    {
    }
    QString userName;
    QString password;
    Server *server = nullptr; // once begun
};

struct ServiceContext : Handle
{
    ServiceContext()
        : Handle(OCI_HTYPE_SVCCTX)
    {
    }
    Server *server = nullptr;
    UserSession *session = nullptr;
};

struct Bind : Handle
{
    Bind()
        : Handle(OCI_HTYPE_BIND)
    {
    }
    QString name; // without the colon, upper case
    void *value = nullptr;
    sb4 valueSize = 0;
    ub2 dataType = 0;
    sb2 *indicators = nullptr;
    ub2 *lengths = nullptr;
    ub1 form = SQLCS_IMPLICIT;
};

// The type descriptor of a collection's elements.
struct ElementDescriptor
{
    ub2 typeCode = OCI_TYPECODE_VARCHAR2;
};

// The type descriptor of an object or collection column.
struct TypeDescriptor
{
    ub2 typeCode;
    ElementDescriptor element;
};

struct Statement;

struct Define : Handle
{
    Define()
        : Handle(OCI_HTYPE_DEFINE)
    {
    }
    void *value = nullptr;
    sb4 valueSize = 0;
    ub2 dataType = 0;
    sb2 *indicators = nullptr;
    ub2 *lengths = nullptr;
    ub2 *returnCodes = nullptr;
    ub4 mode = OCI_DEFAULT;
    void **objects = nullptr; // OCIDefineObject's instances
    TypeDescriptor *type = nullptr; // and their type
    Statement *statement = nullptr;
};

// A value being handed over in pieces (LONG, LONG RAW fetched with OCI_DYNAMIC_FETCH).
struct PieceTransfer
{
    Define *define = nullptr;
    QByteArray value;
    qsizetype offset = 0;
    ub1 piece = OCI_FIRST_PIECE;
    void *buffer = nullptr;
    ub4 *length = nullptr;
    sb2 *indicator = nullptr;
};

struct Statement : Handle
{
    Statement()
        : Handle(OCI_HTYPE_STMT)
    {
    }
    ServiceContext *context = nullptr;
    QByteArray text;
    std::shared_ptr<DriverCursor> cursor;
    std::optional<OracleError> prepareError; // the server parses at execute
    ub2 statementType = 0;
    QList<ColumnInfo> columns;
    std::vector<std::unique_ptr<Bind>> binds;
    std::vector<std::unique_ptr<Define>> defines; // by position - 1
    bool open = false;
    bool exhausted = false;
    ub4 rowsFetched = 0;
    ub2 parseErrorOffset = 0;
    ub4 rowErrorCount = 0;
    // Rows a fetch read but could not hand over yet (a piecewise value under way).
    QList<DriverRow> pending;
    std::vector<PieceTransfer> pieces;
    size_t nextPiece = 0;
};

// A select-list item of a described statement.
struct Parameter : Handle
{
    explicit Parameter(ColumnInfo info)
        : Handle(OCI_DTYPE_PARAM)
        , column(std::move(info))
    {
    }
    ColumnInfo column;
    QByteArray name;
    QByteArray schemaName;
    QByteArray typeName;
};

struct LobLocator : Handle
{
    explicit LobLocator(ub4 descriptorKind)
        : Handle(descriptorKind)
    {
    }
    LobRef fetched;    // a column value, read on demand
    QVariant content;  // a temporary LOB or an out value: QString or QByteArray
    bool text = true;
    bool temporary = false;
    bool fileOpen = false;
};

struct DateTime : Handle
{
    explicit DateTime(ub4 descriptorKind)
        : Handle(descriptorKind)
    {
    }
    QDate date;
    QTime time;
    ub4 nanoseconds = 0;
    int offsetMinutes = 0;
};

struct Interval : Handle
{
    explicit Interval(ub4 descriptorKind)
        : Handle(descriptorKind)
    {
    }
    QString text;
};

// A VARCHAR2 in the object cache (OCIString).
struct CacheString
{
    QByteArray utf8;
};

// An element of a fetched collection, in the form its element type code gives.
struct CollectionElement
{
    sb2 indicator = 0;
    QByteArray number; // OCINumberSize bytes
    CacheString text;
    CacheString *textPointer = nullptr; // an OCIString element is handed out as an OCIString **
    OCIDate date{};
    double real = 0;
};

// An object instance a fetch placed in the object cache; a collection's with its elements.
struct ObjectInstance
{
    QVariant value;
    ub2 elementTypeCode = 0;
    std::vector<CollectionElement> elements;
};

} // namespace standin
