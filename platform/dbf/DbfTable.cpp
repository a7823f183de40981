/*
 * Presents a DBF file as an editable data set. Opening locks the file, loads it whole into m_data,
 * parses the header, picks the text codec, opens the memo file if one is needed and lists the
 * records not marked deleted in m_records. From then on a storage row is an index into m_records,
 * and values are decoded from m_data on demand. Changes are written to disk first and copied into
 * m_data after, so a failed write throws before the copy changes. A last, read-only field carries
 * the record number, which the driver uses as key.
 */
#include "platform/dbf/DbfTable.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSetDriver.h"
#include "platform/data/Decimal.h"
#include "platform/dbf/DbfCodePages.h"
#include "platform/dbf/DbfFieldBytes.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <sys/file.h>

namespace {

QByteArrayView trimmedBytes(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && (bytes.at(begin) == ' ' || bytes.at(begin) == '\0'))
        ++begin;
    while (end > begin && (bytes.at(end - 1) == ' ' || bytes.at(end - 1) == '\0'))
        --end;
    return bytes.sliced(begin, end - begin);
}

// An N field without decimals narrow enough for any of its values to fit a 64-bit integer; wider
// ones hold decimals.
bool isIntegerField(const DbfField &field)
{
    // Eighteen nines stay below the 64-bit limit of about 9.22e18; nineteen would pass it.
    return field.type == 'N' && field.decimals == 0 && field.length <= 18;
}

// An exact number "[-]digits[.digits]" as mantissa and scale, when it has at most 18 digits.
std::optional<Decimal::Scaled> scaledNumber(QByteArrayView text)
{
    // Example: "-12.50" gives mantissa 1250 with scale 2, returned as -1250 and 2.
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    qint64 mantissa = 0;
    int digits = 0;
    // -1 means that no decimal point has been seen; a second point then falls through to the digit
    // test and is refused.
    int scale = -1;
    for (const char c : text) {
        if (c == '.' && scale < 0) {
            scale = 0;
            continue;
        }
        // The nineteenth digit ends the attempt before the mantissa can overflow. Leading zeros
        // count as digits too.
        if (c < '0' || c > '9' || ++digits > 18)
            return std::nullopt;
        mantissa = mantissa * 10 + (c - '0');
        if (scale >= 0)
            ++scale;
    }
    if (digits == 0)
        return std::nullopt;
    return Decimal::Scaled{negative ? -mantissa : mantissa, std::max(scale, 0)};
}

bool isNumericField(const DbfField &field)
{
    return field.type == 'N' || field.type == 'F';
}

// What a numeric field holds: "[sign]digits[.digits]", for an F field also with an exponent.
bool isNumberText(QByteArrayView text, bool withExponent)
{
    qsizetype i = 0;
    const auto digitsFrom = [&text, &i]() -> qsizetype {
        const qsizetype start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    qsizetype digits = digitsFrom();
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += digitsFrom();
    }
    // Digits may stand on either side of the point, so "5." and ".5" pass, while a lone "." or
    // sign does not.
    if (digits == 0)
        return false;
    if (withExponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        if (digitsFrom() == 0)
            return false;
    }
    // Anything left over, such as the second part of "12 3" or an exponent in an N field, makes
    // the text no number.
    return i == text.size();
}

// The field's text when it holds a number: nothing for a blank field or an overflow mark ("***").
std::optional<QByteArrayView> numberText(QByteArrayView bytes)
{
    const QByteArrayView text = trimmedBytes(bytes);
    if (text.isEmpty() || text.front() == '*')
        return std::nullopt;
    return text;
}

bool isReadableNumber(QByteArrayView text, const DbfField &field)
{
    // A well-formed F text can still be too large for a double, such as "1E999", so the converted
    // value has to be finite as well.
    return isNumberText(text, field.type == 'F')
           && (field.type != 'F' || std::isfinite(text.toByteArray().toDouble()));
}

bool isUnreadableNumber(QByteArrayView bytes, const DbfField &field)
{
    const std::optional<QByteArrayView> text = numberText(bytes);
    return text && !isReadableNumber(*text, field);
}

// A value that is not what its field holds (an exponent in an N field, "nan" in an F field) reads as
// NULL; the table counts them when it opens.
QVariant numberValue(QByteArrayView bytes, const DbfField &field)
{
    const std::optional<QByteArrayView> number = numberText(bytes);
    if (!number || !isReadableNumber(*number, field))
        return {};
    const QByteArrayView text = *number;
    if (field.type == 'F')
        return QVariant(text.toByteArray().toDouble());
    // Up to 18 digits take this quick way; longer numbers go through Decimal::parse below.
    if (const std::optional<Decimal::Scaled> scaled = scaledNumber(text)) {
        // A field declared without decimals may still hold "1.5"; that value stays a Decimal so
        // its fraction is not lost.
        if (isIntegerField(field) && scaled->scale == 0)
            return QVariant(scaled->mantissa);
        return QVariant::fromValue(Decimal::fromScaled(scaled->mantissa, scaled->scale));
    }
    const std::optional<Decimal> exact = Decimal::parse(QString::fromLatin1(text));
    return exact ? QVariant::fromValue(*exact) : QVariant();
}

QVariant dateValue(QByteArrayView bytes)
{
    const QByteArrayView text = trimmedBytes(bytes);
    // Exactly eight digits are required, so a blank or partly filled date reads as NULL.
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    // Digit by digit: parsing through a date format costs more than the rest of the record.
    const auto number = [&text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (text.at(i) - '0');
        return value;
    };
    // "20240315" splits into 2024, 3 and 15. A day that does not exist, such as "20240230", fails
    // isValid() and reads as NULL.
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant logicalValue(char mark)
{
    switch (mark) {
    case 'T': case 't': case 'Y': case 'y':
        return true;
    case 'F': case 'f': case 'N': case 'n':
        return false;
    // A "?", a blank or another mark is an unknown value, hence NULL and not false.
    default:
        return {};
    }
}

FieldDef fieldDefOf(const DbfField &field)
{
    FieldDef def{field.name, FieldKind::String, 0, false};
    switch (field.type) {
    case 'C':
        def.size = field.length;
        break;
    case 'N':
        // The kind has to match what numberValue() returns: whole numbers for narrow fields
        // without decimals, Decimal for the others.
        def.kind = isIntegerField(field) ? FieldKind::LargeInt : FieldKind::FMTBcd;
        def.size = def.kind == FieldKind::FMTBcd ? field.length : 0;
        break;
    case 'F':
        def.kind = FieldKind::Float;
        break;
    case 'D':
        def.kind = FieldKind::Date;
        break;
    case 'L':
        def.kind = FieldKind::Boolean;
        break;
    // Only M gets here, because fields are added for readable columns alone and the other readable
    // types have their own case.
    default:
        def.kind = FieldKind::Memo;
        break;
    }
    return def;
}

// The file beside `fileName` with its base name and one of `suffixes` (matched in any case).
QString besideFile(const QString &fileName, const QStringList &suffixes)
{
    const QFileInfo info(fileName);
    const QDir dir = info.dir();
    // The order of the suffixes decides when several files exist, and for each one the lower-case
    // name is tried before the upper-case one.
    for (const QString &suffix : suffixes)
        for (const QString &candidate : {suffix.toLower(), suffix.toUpper()}) {
            const QString path = dir.filePath(info.completeBaseName() + u'.' + candidate);
            if (QFileInfo::exists(path))
                return path;
        }
    return {};
}

DbfMemoKind memoKindOf(quint8 version, const QString &memoFileName)
{
    // These version bytes settle the layout by themselves; for the others the memo file's suffix
    // tells FoxPro from dBASE III.
    if (version == 0x8B || version == 0x8E || version == 0xCB)
        return DbfMemoKind::DBase4;
    return memoFileName.endsWith(QStringLiteral(".fpt"), Qt::CaseInsensitive) ? DbfMemoKind::FoxPro : DbfMemoKind::DBase3;
}

} // namespace

DbfTable::DbfTable(const QString &fileName, const QString &legacyCodePage, QObject *parent)
    : DataSet(parent)
    , m_fileName(fileName)
    , m_legacyCodePage(legacyCodePage)
{
}

DbfTable::~DbfTable() = default;

std::optional<DbfField> DbfTable::dbfField(const QString &name) const
{
    for (const DbfColumn &column : m_structure.columns)
        if (column.readable && column.field.name.compare(name, Qt::CaseInsensitive) == 0)
            return column.field;
    return std::nullopt;
}

std::optional<int> DbfTable::rowOfRecord(qint64 record) const
{
    // Binary search works because m_records ascends: opening fills it in record order, an append
    // adds the highest number and a removal keeps the order. Comparing as 64-bit keeps a negative
    // or oversized key from wrapping onto a real record.
    const auto found = std::lower_bound(m_records.begin(), m_records.end(), record,
                                        [](quint32 a, qint64 b) { return qint64(a) < b; });
    if (found == m_records.end() || qint64(*found) != record)
        return std::nullopt;
    return int(found - m_records.begin());
}

void DbfTable::setOem(bool oem)
{
    // A code page named by the file wins over the caller's choice.
    if (m_fileNamesCodePage)
        return;
    m_oem = oem;
    chooseCodec();
}

void DbfTable::readCodePage()
{
    // Both are reset first, since the table may be opened again after its header or .cpg file has
    // changed.
    m_namedCodec.reset();
    m_fileNamesCodePage = false;
    if (const std::optional<DbfCodePage> page = DbfCodePageOfByte(m_structure.codePageByte)) {
        // A code page has one header byte for its OEM form and one for its Windows form; the byte
        // that matched tells which of the two the text uses.
        m_oem = m_structure.codePageByte == page->oemByte;
        m_namedCodec = DbfCodecName(m_oem ? page->oemPage : page->windowsPage);
        m_fileNamesCodePage = true;
        return;
    }
    const QString cpgName = besideFile(m_fileName, {QStringLiteral("cpg")});
    if (cpgName.isEmpty())
        return;
    QFile cpg(cpgName);
    if (!cpg.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot read the file \"%1\": %2").arg(cpgName, cpg.errorString()));
    const QString named = QString::fromLatin1(cpg.read(64)).trimmed();
    if (named.compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0 || named.compare(QStringLiteral("UTF8"), Qt::CaseInsensitive) == 0
        || named == QStringLiteral("65001")) {
        // A present but empty name stands for UTF-8, which chooseCodec() tells apart from no name
        // at all.
        m_namedCodec = QByteArray();
    } else if (const std::optional<DbfCodePage> page = DbfCodePageOfWindows(named)) {
        m_namedCodec = DbfCodecName(page->windowsPage);
    } else {
        // A name that is not recognised counts as none, so the legacy code page applies and m_oem
        // keeps its setting.
        return;
    }
    m_oem = false;
    m_fileNamesCodePage = true;
}

void DbfTable::chooseCodec()
{
    // Needs readCodePage() to have run for the open file. Without a named codec the legacy page
    // decides: its OEM or Windows half as m_oem says, page 850 for OEM when the legacy page is
    // unknown, or else the legacy name itself as codec name.
    if (m_namedCodec) {
        m_codec = m_namedCodec->isEmpty() ? DbfTextCodec() : DbfTextCodec(*m_namedCodec);
        return;
    }
    const std::optional<DbfCodePage> legacy = DbfCodePageOfWindows(m_legacyCodePage);
    if (m_oem)
        m_codec = DbfTextCodec(DbfCodecName(legacy ? legacy->oemPage : 850));
    else
        m_codec = legacy ? DbfTextCodec(DbfCodecName(legacy->windowsPage)) : DbfTextCodec(m_legacyCodePage.toLatin1());
}

void DbfTable::addFieldsOfColumns()
{
    clearFields();
    // Maps field index to column index. With columns C, an unreadable kind and N it becomes {0,
    // 2}, and the record number is field 2.
    m_fieldColumns.clear();
    for (int i = 0; i < m_structure.columns.size(); ++i) {
        const DbfColumn &column = m_structure.columns.at(i);
        if (!column.readable)
            continue;
        addField(fieldDefOf(column.field));
        m_fieldColumns.push_back(i);
    }
    // Has to be added last: storageValue() takes an index past m_fieldColumns as the record
    // number.
    addField(FieldDef{recordFieldName(), FieldKind::LargeInt, 0, false});
    field(fieldCount() - 1).setReadOnly(true);
}

void DbfTable::internalOpen()
{
    m_file.setFileName(m_fileName);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        throw DataError(QStringLiteral("Cannot open the file \"%1\": %2").arg(m_fileName, m_file.errorString()));
    try {
        // Taken before reading, so that another program honouring the lock cannot change the file
        // between the read and later writes. LOCK_NB fails at once where a plain lock would wait.
        if (::flock(m_file.handle(), LOCK_EX | LOCK_NB) != 0)
            throw DataError(QStringLiteral("The file \"%1\" is in use by another window or program.").arg(m_fileName));
        m_data = m_file.readAll();
        // Everything below depends on this: the code page byte, the columns and the record
        // positions. It also checks the record count against the size, which keeps recordData()
        // inside m_data.
        m_structure = DbfStructure::parse(m_data, m_data.size(), m_fileName);
        readCodePage();
        chooseCodec();
        if (m_structure.hasMemo()) {
            const QString memoName = besideFile(m_fileName, {QStringLiteral("dbt"), QStringLiteral("fpt")});
            if (memoName.isEmpty())
                throw DataError(QStringLiteral("The memo file of \"%1\" is missing.").arg(m_fileName));
            m_memo = std::make_unique<DbfMemoFile>(memoName, memoKindOf(m_structure.version, memoName));
        }
        addFieldsOfColumns();
        m_records.clear();
        m_records.reserve(m_structure.recordCount);
        m_deletedCount = 0;
        for (quint32 record = 0; record < m_structure.recordCount; ++record) {
            // The first byte of a record is its deletion mark. Deleted records keep their numbers,
            // so with record 1 of 0 to 2 deleted, m_records is {0, 2}.
            if (*recordData(record) == DbfLayout::DeletedMark)
                ++m_deletedCount;
            else
                m_records.push_back(record);
        }
        countUnreadableValues();
    } catch (...) {
        // Closes the file, and with it the lock, so that a failed opening does not keep others
        // out.
        internalClose();
        throw;
    }
}

void DbfTable::countUnreadableValues()
{
    m_unreadableCount = 0;
    for (const DbfColumn &column : m_structure.columns) {
        if (!isNumericField(column.field))
            continue;
        // Goes through m_records, so it has to run after the list is filled, and deleted records
        // do not count.
        for (const quint32 record : m_records) {
            if (isUnreadableNumber(QByteArrayView(recordData(record) + column.offset, column.field.length), column.field))
                ++m_unreadableCount;
        }
    }
}

void DbfTable::internalClose()
{
    // Also runs after an opening that failed halfway, when the memo file may not exist yet. The
    // structure and the counts keep their last values until the next opening.
    m_memo.reset();
    m_file.close(); // gives up the lock
    m_data.clear();
    m_records.clear();
}

const char *DbfTable::recordData(quint32 record) const
{
    // The pointer is good only until m_data next changes, as putRecord() may move the buffer.
    return m_data.constData() + m_structure.recordOffset(record);
}

QVariant DbfTable::memoValue(QByteArrayView reference) const
{
    quint32 block = 0;
    // A four-byte field holds the block number in binary; wider ones hold it as text, such as "
    // 12" for block 12.
    if (reference.size() == 4) {
        block = qFromLittleEndian<quint32>(reference.data());
    } else {
        const QByteArrayView digits = trimmedBytes(reference);
        if (!digits.isEmpty()) {
            bool ok = false;
            block = digits.toByteArray().toUInt(&ok);
            // Text such as "12a", or a number beyond 32 bits, is an error and not NULL, because
            // treating it as empty would hide a lost memo.
            if (!ok)
                throw DataError(QStringLiteral("The file \"%1\" is damaged: a memo reference reads \"%2\".")
                                    .arg(m_fileName, QString::fromLatin1(digits)));
        }
    }
    // Block 0, or a blank reference, means that the record has no memo. It is the same value
    // columnBytes() writes for empty text.
    if (block == 0)
        return {};
    const QByteArray bytes = m_memo->read(block);
    return bytes.isEmpty() ? QVariant() : QVariant(m_codec.decode(bytes));
}

QVariant DbfTable::decodeValue(const char *record, const DbfColumn &column) const
{
    // A view into the record without a copy. It has at least one byte, since parsing refuses
    // fields of length zero, so front() below has something to read.
    const QByteArrayView bytes(record + column.offset, column.field.length);
    switch (column.field.type) {
    case 'C': {
        // Leading blanks are part of the text; trailing ones pad it.
        qsizetype end = bytes.size();
        while (end > 0 && (bytes.at(end - 1) == ' ' || bytes.at(end - 1) == '\0'))
            --end;
        return end == 0 ? QVariant() : QVariant(m_codec.decode(bytes.first(end)));
    }
    case 'N':
    case 'F':
        return numberValue(bytes, column.field);
    case 'D':
        return dateValue(bytes);
    case 'L':
        return logicalValue(bytes.front());
    default:
        return memoValue(bytes);
    }
}

QVariant DbfTable::storageValue(int storageRow, int fieldIndex) const
{
    const quint32 record = m_records[size_t(storageRow)];
    if (size_t(fieldIndex) >= m_fieldColumns.size())
        return QVariant(qint64(record));
    return decodeValue(recordData(record), m_structure.columns.at(m_fieldColumns[size_t(fieldIndex)]));
}

QByteArray DbfTable::columnBytes(const DbfColumn &column, const QVariant &value)
{
    // For a memo this does more than convert: it appends the text to the memo file and returns the
    // reference to store. Call it only for a value that is about to be written.
    if (column.field.type != 'M')
        return DbfFieldBytes(column.field, value, m_codec);
    const QString text = value.isNull() ? QString() : value.toString();
    // Empty text takes no block and is stored as reference 0.
    const quint32 block = text.isEmpty() ? 0 : m_memo->append(m_codec.encode(text));
    if (column.field.length == 4) {
        QByteArray reference(4, '\0');
        qToLittleEndian<quint32>(block, reference.data());
        return reference;
    }
    // Block 12 in a field of ten becomes eight blanks and "12"; block 0 becomes all blanks.
    return (block == 0 ? QByteArray() : QByteArray::number(block)).rightJustified(column.field.length, ' ');
}

void DbfTable::writeAt(qint64 offset, QByteArrayView bytes)
{
    // A write that stores fewer bytes than asked counts as failed too.
    if (!m_file.seek(offset) || m_file.write(bytes.data(), bytes.size()) != bytes.size())
        throw DataError(QStringLiteral("Cannot write the file \"%1\": %2").arg(m_fileName, m_file.errorString()));
}

void DbfTable::putRecord(quint32 record, const QByteArray &bytes)
{
    const qint64 offset = m_structure.recordOffset(record);
    // Disk first: if this throws, m_data still shows the record as it was.
    writeAt(offset, bytes);
    // Only an append reaches past the end; an update stays within the bytes already there.
    if (offset + bytes.size() > m_data.size())
        m_data.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_data.begin() + offset);
}

void DbfTable::storageUpdate(int storageRow, const QVariantList &values, const QVariantList &oldValues)
{
    const quint32 record = m_records[size_t(storageRow)];
    // Starting from the old record also keeps its deletion mark and the columns that are not shown
    // as fields.
    QByteArray bytes(recordData(record), m_structure.recordLength);
    // Only the changed fields are written again, so the others keep their bytes exactly.
    for (size_t i = 0; i < m_fieldColumns.size(); ++i) {
        const qsizetype at = qsizetype(i);
        if (values.value(at) == oldValues.value(at))
            continue;
        const DbfColumn &column = m_structure.columns.at(m_fieldColumns[i]);
        // The new bytes have to be exactly as long as the field, or the fields after it would
        // shift.
        bytes.replace(column.offset, column.field.length, columnBytes(column, values.value(at)));
    }
    // One write for the whole record, after all conversions: a value that does not fit throws
    // earlier and leaves the record untouched.
    putRecord(record, bytes);
}

int DbfTable::storageAppend(const QVariantList &values)
{
    // The blanks serve as the live mark in byte 0 and as the empty value of columns that are not
    // shown.
    QByteArray bytes(m_structure.recordLength, ' ');
    for (size_t i = 0; i < m_fieldColumns.size(); ++i) {
        const DbfColumn &column = m_structure.columns.at(m_fieldColumns[i]);
        bytes.replace(column.offset, column.field.length, columnBytes(column, values.value(qsizetype(i))));
    }
    const quint32 record = m_structure.recordCount;
    // The record overwrites the old end mark and brings a new one. With a header of 97 bytes and
    // records of 19, record 10 fills bytes 287 to 305 and the mark lies at 306.
    putRecord(record, bytes + DbfLayout::FileEnd);
    // Ends the copy right after the new end mark, 307 bytes in that example, dropping anything it
    // held beyond.
    m_data.truncate(m_structure.recordOffset(record + 1) + 1);
    // Bytes 1 to 7 of the header: the date of the last change in three bytes, with 2024 stored as
    // 124, then the record count at offset 4. It is written after the record, so that a failure in
    // between leaves a count that does not include the new record.
    QByteArray header(7, '\0');
    const QDate today = QDate::currentDate();
    header[0] = char(today.year() - 1900);
    header[1] = char(today.month());
    header[2] = char(today.day());
    qToLittleEndian<quint32>(record + 1, header.data() + 3);
    writeAt(1, header);
    m_data.replace(1, header.size(), header);
    m_structure.recordCount = record + 1;
    // The new number is higher than all before it, which keeps m_records sorted for rowOfRecord().
    m_records.push_back(record);
    return int(m_records.size()) - 1;
}

void DbfTable::prepareStorageRemove(int storageRow)
{
    const quint32 record = m_records[size_t(storageRow)];
    const char mark = DbfLayout::DeletedMark;
    // Deleting only sets the mark; the record's other bytes and its place in the file stay. The
    // write that can fail is done here, while the row is still listed, and storageRemove() then
    // drops the row from memory.
    writeAt(m_structure.recordOffset(record), QByteArrayView(&mark, 1));
    m_data[m_structure.recordOffset(record)] = mark;
}

void DbfTable::storageRemove(int storageRow)
{
    // Later rows move up by one, but their record numbers do not change.
    m_records.erase(m_records.begin() + storageRow);
    ++m_deletedCount;
}

std::unique_ptr<DataSetDriver> DbfTableDriver(DbfTable &table)
{
    auto driver = std::make_unique<DataSetDriver>();
    driver->setProviderDataSet(&table);
    // Record numbers make a usable key because deleting never renumbers records here, while row
    // numbers shift.
    driver->setKeyFields(DbfTable::recordFieldName());
    // The table is captured by reference, so it has to outlive the driver.
    driver->findProviderRow = [&table](const QVariantList &keyValues) {
        return table.rowOfRecord(keyValues.value(0).toLongLong());
    };
    return driver;
}
