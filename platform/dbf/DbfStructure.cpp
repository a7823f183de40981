/*
 * Turns the first bytes of a table file into a checked description of its layout. Parsing goes
 * from the fixed header to the field descriptors, adding up column offsets on the way, and then
 * tests the sums against the record length and the file size. A structure that is returned
 * therefore has at least one column, and the records it counts lie within the given size.
 */
#include "platform/dbf/DbfStructure.h"

#include "platform/data/DataError.h"

#include <QtEndian>
#include <algorithm>

namespace {

[[noreturn]] void damagedHeader(const QString &fileName, const QString &why)
{
    throw DataError(QStringLiteral("The file \"%1\" is not a DBF table or is damaged: %2.").arg(fileName, why));
}

// dBASE III/IV with and without memo, FoxBASE, FoxPro and Visual FoxPro.
bool isKnownVersion(quint8 version)
{
    static constexpr quint8 known[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43, 0x63, 0x7B,
                                       0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
    return std::find(std::begin(known), std::end(known), version) != std::end(known);
}

bool isReadableType(char type)
{
    return QByteArrayView("CNFDLM").contains(type);
}

} // namespace

bool DbfStructure::hasMemo() const
{
    // Only readable columns count, so an M column with a blank name does not make the table need a
    // memo file.
    for (const DbfColumn &column : columns)
        if (column.readable && column.field.type == 'M')
            return true;
    return false;
}

DbfStructure DbfStructure::parse(QByteArrayView bytes, qint64 fileSize, const QString &fileName)
{
    if (bytes.size() < DbfLayout::HeaderSize + 1)
        damagedHeader(fileName, QStringLiteral("the header is too short"));
    DbfStructure structure;
    structure.version = quint8(bytes.at(0));
    structure.recordCount = qFromLittleEndian<quint32>(bytes.data() + DbfLayout::RecordCountOffset);
    structure.headerLength = qFromLittleEndian<quint16>(bytes.data() + 8);
    structure.recordLength = qFromLittleEndian<quint16>(bytes.data() + 10);
    structure.codePageByte = quint8(bytes.at(DbfLayout::CodePageByteOffset));
    if (!isKnownVersion(structure.version))
        damagedHeader(fileName, QStringLiteral("unknown version byte %1").arg(structure.version, 2, 16, QChar(u'0')));
    // The length must cover the fixed part and one more byte, and may not pass the bytes given,
    // since the loop below reads up to it.
    if (structure.headerLength < DbfLayout::HeaderSize + 1 || structure.headerLength > bytes.size())
        damagedHeader(fileName, QStringLiteral("the header length %1 does not fit the file").arg(structure.headerLength));
    // Byte 0 of a record is its deletion mark, so fields start at 1: fields of 10 and 8 bytes get
    // offsets 1 and 11, and the sum ends at 19.
    int offset = 1;
    for (qsizetype at = DbfLayout::HeaderSize; at < structure.headerLength && bytes.at(at) != DbfLayout::HeaderEnd; at += DbfLayout::FieldDescriptorSize) {
        if (at + DbfLayout::FieldDescriptorSize > structure.headerLength)
            damagedHeader(fileName, QStringLiteral("the field list has no end mark"));
        const QByteArrayView descriptor = bytes.sliced(at, DbfLayout::FieldDescriptorSize);
        const qsizetype nameEnd = descriptor.first(11).indexOf('\0');
        DbfColumn column;
        column.field.name = QString::fromLatin1(descriptor.first(nameEnd < 0 ? 11 : nameEnd)).trimmed();
        column.field.type = char(QChar::toUpper(char16_t(quint8(descriptor.at(11)))));
        column.field.length = quint8(descriptor.at(16));
        column.field.decimals = quint8(descriptor.at(17));
        column.offset = offset;
        column.readable = isReadableType(column.field.type) && !column.field.name.isEmpty();
        if (column.field.length == 0)
            damagedHeader(fileName, QStringLiteral("the field %1 has no length").arg(column.field.name));
        offset += column.field.length;
        structure.columns.append(column);
    }
    if (structure.columns.isEmpty())
        damagedHeader(fileName, QStringLiteral("it has no fields"));
    // With at least one column of at least one byte the sum is 2 or more, so passing this test
    // also keeps the divisor below from being zero.
    if (offset > structure.recordLength)
        damagedHeader(fileName, QStringLiteral("its fields take %1 bytes, more than the record length %2").arg(offset).arg(structure.recordLength));
    // With a header of 97 bytes and records of 19, a file of 288 bytes has room for 191 / 19 = 10
    // records; a single end mark after them makes no difference.
    const qint64 room = (fileSize - structure.headerLength) / structure.recordLength;
    if (structure.recordCount > room)
        damagedHeader(fileName, QStringLiteral("it names %1 records but holds room for %2").arg(structure.recordCount).arg(room));
    return structure;
}
