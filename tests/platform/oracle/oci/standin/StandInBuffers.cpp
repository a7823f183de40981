/*
 * Moves values between QVariants and the raw buffers, descriptors and handles that a caller
 * registered as defines and binds. A column is first described, which tells the caller what to
 * allocate. Fetched values then reach the defines either as QVariants through putValue or directly
 * through a DefineSink, which may be used only once plainDefines has accepted the statement.
 * Around an execute, boundValue reads a bind row into a QVariant and putOutValue writes results
 * back into the first row. Across these paths an indicator of -1 stands for null, and inline
 * values lie one value size apart.
 */
#include "StandInBuffers.h"

#include "StandInValues.h"

#include "platform/oracle/driver/NestedRows.h"
#include "platform/oracle/driver/NumberValue.h"

#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <cstring>
#include <map>

namespace standin {

namespace {

constexpr ub2 TypeCodeObject = 108;
constexpr qsizetype UnknownTextSize = 4000;
constexpr qsizetype UnknownRawSize = 2000;
// Upper bound for the byte size of a described text column; describe multiplies characters by four
// and would otherwise exceed it for long columns.
constexpr qsizetype MaxTextSize = 32767;

// Shared by every object column. It has static lifetime because describe hands out its address,
// which must outlive the Description it was copied into.
const TypeDescriptor objectType{TypeCodeObject, {}};

// The type descriptor of a collection type, pinned for as long as the library is loaded. The Demo
// has no catalog of collection types: the element type is learned from each collection it serves,
// before the caller can read an element.
TypeDescriptor &collectionTypeNamed(const QString &typeName)
{
    // Guards lookup and insertion together. The reference returned below stays valid after the
    // lock is released, since entries are never erased and each descriptor has its own heap
    // allocation.
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<TypeDescriptor>> types;
    const QMutexLocker lock(&mutex);
    // Upper-casing makes spellings such as hr.num_list and HR.NUM_LIST share one descriptor. A
    // first lookup inserts an empty pointer, which is filled just below.
    auto &type = types[typeName.toUpper()];
    if (!type)
        type = std::make_unique<TypeDescriptor>(TypeDescriptor{TYPECODE_NAMEDCOLLECTION, {}});
    return *type;
}

} // namespace

// --- describe ------------------------------------------------------------------------------------


Description describe(const ColumnInfo &column)
{
    // Starts from the defaults in Description, so a branch sets only what differs for its type.
    // Sizes left at 0 mean that the branch reports none.
    Description d;
    const QString name = column.typeName.toUpper();
    // The size counts characters, and UTF-8 needs up to four bytes for one. A column of 100 gives
    // 100 characters and 400 bytes; one of 10000 gives 40000 bytes, capped to 32767; one without a
    // positive size gives 4000 and 16000.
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
            // Any other float type is reported as a NUMBER with scale -127, the combination by
            // which Oracle's describe tells a FLOAT from an ordinary NUMBER. A missing precision
            // becomes 126.
            d.dataType = SQLT_NUM;
            d.precision = sb2(column.precision > 0 ? column.precision : 126);
            d.scale = -127;
        }
        break;
    case OracleType::Boolean: d.dataType = SQLT_BOL; break;
    case OracleType::Date: d.dataType = SQLT_DAT; d.dataSize = 7; break;
    case OracleType::Timestamp:
        // LOCAL has to be tested before ZONE, because the name TIMESTAMP WITH LOCAL TIME ZONE
        // contains both words and would otherwise be described as the plain time zone type.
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
    case OracleType::Collection: d.dataType = SQLT_NTY; d.type = &collectionTypeNamed(column.typeName); break;
    }
    // Comes after the switch so that a national column gets the national character form whichever
    // branch described it.
    if (column.isNational())
        d.form = SQLCS_NCHAR;
    return d;
}

// Splits the type name at its first dot: HR.NUM_LIST gives schema HR and type NUM_LIST. Without a
// dot, indexOf returns -1, so the schema becomes SYS and mid(0) keeps the whole name. The texts
// are stored as UTF-8 in the parameter because attribute reads return pointers into them. The
// caller owns the result.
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
    // The shortest form that reads back to the same double keeps 0.1 as "0.1" instead of exposing
    // its binary tail. Booleans need their own case below because QVariant would spell them as
    // words, which are no number text.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

// Numbers of these types go through numberTextOf so that text and number buffers show the same
// digits. A LOB is read whole, and an empty reference gives a null string.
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

// Binary counterpart of textOf: a LOB reference is read in full, other values use QVariant's own
// conversion to bytes.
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
    // With a slot of 4 and a value of 10 bytes, 4 are copied, the length says 4, the indicator
    // says 10 and the return code is 1406. The cut falls on a byte, so it can split a multi-byte
    // UTF-8 character.
    const qsizetype copied = std::min(room, bytes.size());
    std::memcpy(slot, bytes.constData(), size_t(copied));
    if (length)
        *length = ub2(copied);
    // A positive indicator carries the full size of a cut value. It is capped at 0x7FFF because
    // sb2 is signed, and a larger size could wrap to a negative number and look like a null.
    const bool cut = copied < bytes.size();
    *indicator = cut ? sb2(std::min<qsizetype>(bytes.size(), 0x7FFF)) : 0;
    if (returnCode)
        *returnCode = cut ? 1406 : 0;
}

// Stores whole seconds and the fraction apart: 12:30:15.250 becomes 12:30:15 and 250000000
// nanoseconds. The offset is kept in minutes, so two hours east of UTC is 120.
void putDateTime(DateTime &target, const QVariant &value)
{
    const QDateTime local = value.toDateTime().toLocalTime();
    target.date = local.date();
    target.time = QTime(local.time().hour(), local.time().minute(), local.time().second());
    target.nanoseconds = ub4(local.time().msec()) * 1000000;
    target.offsetMinutes = local.offsetFromUtc() / 60;
}

// The cursor must already be executed, because its columns are read here. Defines belong to the
// previous result of the handle and are dropped, so the caller has to define again before
// fetching.
void openOn(Statement &statement, ServiceContext *context, std::shared_ptr<DriverCursor> cursor)
{
    statement.context = context;
    // The parameter is empty after this move; later lines must reach the cursor through the
    // statement.
    statement.cursor = std::move(cursor);
    statement.statementType = OCI_STMT_SELECT;
    statement.columns = statement.cursor->columns();
    statement.defines.clear();
    statement.open = true;
    statement.exhausted = false;
}

namespace {

// A collection of scalars arrives as rows of exactly one column, whose type decides the element
// code. Any other number of columns means that the elements are objects.
ub2 elementTypeCode(const QList<ColumnInfo> &columns)
{
    if (columns.size() != 1)
        return OCI_TYPECODE_OBJECT;
    switch (columns.first().type) {
    case OracleType::Integer:
    case OracleType::Int64:
    case OracleType::Number: return OCI_TYPECODE_NUMBER;
    case OracleType::Float: return OCI_TYPECODE_BDOUBLE;
    case OracleType::Date: return OCI_TYPECODE_DATE;
    case OracleType::Object: return OCI_TYPECODE_OBJECT;
    default: return OCI_TYPECODE_VARCHAR2;
    }
}

// Fills just the member that matches the type code, the same one OCICollGetElem later picks by
// that code. A null element carries only its indicator, and an object element has nothing beyond
// it.
CollectionElement collectionElement(ub2 typeCode, const QVariant &value)
{
    CollectionElement element;
    element.indicator = value.isValid() ? 0 : -1;
    if (!value.isValid())
        return element;
    switch (typeCode) {
    case OCI_TYPECODE_NUMBER:
        element.number = StandInValues::varnum(numberTextOf(value));
        // The caller receives a bare pointer to these bytes and may read a full OCINumber through
        // it, so the short VARNUM is padded with zeros to that size.
        element.number.resize(qsizetype(OCINumberSize), '\0');
        break;
    case OCI_TYPECODE_BDOUBLE: element.real = value.toDouble(); break;
    case OCI_TYPECODE_DATE: {
        const QDateTime stamp = value.toDateTime().toLocalTime();
        element.date = {sb2(stamp.date().year()), ub1(stamp.date().month()), ub1(stamp.date().day()),
                        ub1(stamp.time().hour()), ub1(stamp.time().minute()), ub1(stamp.time().second())};
        break;
    }
    case OCI_TYPECODE_OBJECT: break;
    default: element.text.utf8 = textOf(value).toUtf8(); break;
    }
    return element;
}

// A fetched object or collection as the object cache holds it.
ObjectInstance *newInstance(TypeDescriptor *type, const QVariant &value)
{
    auto *instance = new ObjectInstance{value, 0, {}};
    // Anything but nested rows is kept as the plain value with no elements.
    if (!type || value.metaType() != QMetaType::fromType<NestedRows>())
        return instance;
    const NestedRows nested = value.value<NestedRows>();
    instance->elementTypeCode = elementTypeCode(nested.columns);
    // The descriptor is shared by all collections of this type name and is overwritten by the next
    // one fetched, which is why the instance keeps an element code of its own.
    type->element.typeCode = instance->elementTypeCode;
    for (const DriverRow &row : nested.rows)
        instance->elements.push_back(collectionElement(instance->elementTypeCode, row.value(0)));
    return instance;
}

} // namespace

// Writes one value in the form its define asked for. For objects, null is a null instance pointer
// and the indicators stay untouched; a non-null instance belongs to the caller until
// OCIObjectFree.
void putValue(Define &define, int row, const QVariant &value, ServiceContext *context)
{
    sb2 unused = 0;
    // Without an indicator array the writes land in a local, so the code below needs no further
    // checks.
    sb2 &indicator = define.indicators ? define.indicators[row] : unused;
    if (define.dataType == SQLT_NTY) {
        if (define.objects)
            define.objects[row] = value.isValid() ? newInstance(define.type, value) : nullptr;
        return;
    }
    if (!value.isValid()) {
        indicator = -1;
        return;
    }
    indicator = 0;
    // The buffer is read in two ways: inline values start at row times the value size, while
    // descriptor types use it as an array of pointers indexed by row. The pointer has a meaning
    // only in the branches that cast it.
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
        // Clears the bytes behind a number shorter than its slot, so nothing of an earlier row
        // remains there.
        std::memset(slot, 0, size_t(define.valueSize));
        std::memcpy(slot, number.constData(), size_t(std::min<qsizetype>(number.size(), define.valueSize)));
        if (length)
            *length = ub2(number.size());
        break;
    }
    case SQLT_DAT: StandInValues::putDate(value.toDateTime().toLocalTime(), slot); break;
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
        // A locator holds either a LOB reference or plain content. The other one must be emptied,
        // because lobContent prefers the reference whenever it is set.
        locator->fetched = value.metaType() == QMetaType::fromType<LobRef>() ? value.value<LobRef>() : LobRef();
        locator->content = locator->fetched ? QVariant() : value;
        locator->text = define.dataType == SQLT_CLOB;
        break;
    }
    case SQLT_RSET: {
        const NestedRows rows = value.value<NestedRows>();
        auto cursor = std::make_shared<NestedRowsCursor>(rows);
        std::vector<BindValue> none;
        // The nested cursor takes no binds and has to run before openOn, which asks it for its
        // columns.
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

// Reverses putDateTime, dropping what is finer than a millisecond: 123456789 nanoseconds become
// 123. A plain timestamp is taken as wall-clock time, while the zoned kinds are placed at their
// offset and then converted to local time.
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
    // Exactly -1 means null; with any other indicator value the buffer is read.
    if (bind.indicators && bind.indicators[row] == -1)
        return {};
    const char *slot = static_cast<const char *>(bind.value) + qsizetype(row) * bind.valueSize;
    const qsizetype length = bind.lengths ? bind.lengths[row] : bind.valueSize;
    void *pointer = bind.value ? static_cast<void *const *>(bind.value)[row] : nullptr;
    qint32 longLength = 0;
    switch (bind.dataType) {
    // The first byte counts the bytes that follow it. It is read as unsigned because char may be
    // signed.
    case SQLT_VNU: return numberValue(StandInValues::numberText(QByteArray(slot + 1, quint8(slot[0]))));
    case SQLT_DAT: return StandInValues::dateFromBytes(slot);
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ: return dateTimeOf(*as<DateTime>(pointer), bind.dataType);
    case SQLT_BIN: return QByteArray(slot, length);
    case SQLT_LVB:
    case SQLT_LVC:
        // These forms start with a four-byte length followed by the data. The length is copied out
        // because the slot need not be aligned for an integer.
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
    // The search for the terminator stops at the slot's end, so a text that fills the slot
    // completely is still read within bounds.
    case SQLT_STR: return QString::fromUtf8(slot, qsizetype(strnlen(slot, size_t(bind.valueSize))));
    default: return QString::fromUtf8(slot, length);
    }
}

void putOutValue(Bind &bind, BindValue &value, ServiceContext *context)
{
    if (bind.dataType == SQLT_RSET) {
        // A block that opened no cursor leaves the caller's statement handle as it was.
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
    case SQLT_DAT: StandInValues::putDate(value.value.toDateTime().toLocalTime(), slot); break;
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ: putDateTime(*as<DateTime>(pointer), value.value); break;
    case SQLT_CLOB:
    case SQLT_BLOB:
    case SQLT_BFILE: {
        auto *locator = as<LobLocator>(pointer);
        // Without this reset lobContent would go on serving the LOB the locator held before.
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
    case SQLT_LVC: {
        const QByteArray bytes = bind.dataType == SQLT_LVB ? bytesOf(value.value) : textOf(value.value).toUtf8();
        // Four bytes of the slot go to the length prefix. With a slot of 104 and 150 bytes to
        // return, 100 are copied, the prefix says 100 and the indicator reports 150.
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

// Keeps plain pointers to the statement's defines, so none may be replaced or removed while the
// sink is in use. Indicators are later written without a null check, which plainDefines has to
// guarantee beforehand.
DefineSink::DefineSink(Statement &statement)
    : m_statement(statement)
{
    for (const auto &define : statement.defines)
        m_defines.push_back(define.get());
}

void DefineSink::putNull(int field)
{
    indicator(field) = -1;
}

void DefineSink::putInteger(int field, qint64 value)
{
    putNumber(field, value, 0);
}

// A double define takes the bytes as they are, and a VARNUM is encoded in place if the value is
// finite. Everything else, including infinities and NaN, takes the slower route through a
// QVariant.
void DefineSink::putReal(int field, double value)
{
    if (define(field).dataType == SQLT_BDOUBLE)
        putBytes(field, QByteArrayView(reinterpret_cast<const char *>(&value), sizeof value));
    else if (takesVarnum(field) && std::isfinite(value))
        placedNumber(field, StandInValues::putVarnum(value, slot(field)));
    else
        putValue(field, value);
}

void DefineSink::putScaled(int field, qint64 mantissa, int scale)
{
    putNumber(field, mantissa, scale);
}

void DefineSink::putDateTime(int field, qint64 julianDay, int msecsOfDay)
{
    const QDate date = QDate::fromJulianDay(julianDay);
    const QTime time = QTime::fromMSecsSinceStartOfDay(msecsOfDay);
    if (define(field).dataType != SQLT_DAT)
        return putValue(field, QDateTime(date, time));
    indicator(field) = 0;
    StandInValues::putDate(date, time, slot(field));
}

void DefineSink::putText(int field, QStringView text)
{
    putUtf8(field, text.toUtf8());
}

void DefineSink::putUtf8(int field, QByteArrayView text)
{
    Define &target = define(field);
    if (target.dataType != SQLT_CHR && target.dataType != SQLT_AFC)
        return putValue(field, QString::fromUtf8(text));
    // The qualified name is required: inside the class the member putBytes hides the free
    // function, and only the free one cuts long values and sets lengths and return codes.
    standin::putBytes(slot(field), target.valueSize, text, &indicator(field), target.lengths ? target.lengths + m_row : nullptr,
                      target.returnCodes ? target.returnCodes + m_row : nullptr);
}

void DefineSink::putValue(int field, const QVariant &value)
{
    standin::putValue(define(field), m_row, value, m_statement.context);
}

char *DefineSink::slot(int field) const
{
    return static_cast<char *>(define(field).value) + qsizetype(m_row) * define(field).valueSize;
}

// Copies without comparing against the slot size, so it suits fixed-size values only, such as the
// double from putReal.
void DefineSink::putBytes(int field, QByteArrayView bytes) const
{
    indicator(field) = 0;
    std::memcpy(slot(field), bytes.data(), size_t(bytes.size()));
}

// The value is the mantissa divided by ten to the scale: 12345 with scale 2 is 123.45, spelled
// "12345e-2" when it has to go through a QVariant.
void DefineSink::putNumber(int field, qint64 mantissa, int scale)
{
    if (!takesVarnum(field)) {
        const QString text = QString::number(mantissa) + QStringLiteral("e-") + QString::number(scale);
        return putValue(field, numberValue(text));
    }
    placedNumber(field, StandInValues::putVarnum(mantissa, scale, slot(field)));
}

// The encoder is not told how large the slot is, so a slot below the full VARNUM size must use
// putValue, which limits its copy.
bool DefineSink::takesVarnum(int field) const
{
    return define(field).dataType == SQLT_VNU && define(field).valueSize >= StandInValues::VarnumSize;
}

void DefineSink::placedNumber(int field, int size)
{
    indicator(field) = 0;
    if (define(field).lengths)
        define(field).lengths[m_row] = ub2(size);
}

// Accepts a statement only if each define exists, uses the default mode, has indicators and takes
// an inline type. A gap left by OCIDefineByPos is a null entry and sends the fetch down the
// general path.
bool plainDefines(const Statement &statement)
{
    return std::all_of(statement.defines.begin(), statement.defines.end(), [](const auto &define) {
        static const QList<ub2> plain = {SQLT_CHR, SQLT_AFC, SQLT_VNU, SQLT_DAT, SQLT_BDOUBLE, SQLT_BIN};
        return define && define->mode == OCI_DEFAULT && define->indicators && plain.contains(define->dataType);
    });
}

} // namespace standin
