/*
 * Writes the table front to back. The constructor checks the field lengths, opens the files and
 * puts down a header that counts no records; appendRecord() then adds one fixed-length record per
 * call, and finish() closes the data and returns to the header with the real count. Memo text goes
 * to the second file while its record is being built, and the record keeps just the block number.
 * File failures reach the caller as DataError through check().
 */
#include "platform/dbf/DbfWriter.h"

#include "platform/data/DataError.h"
#include "platform/dbf/DbfFieldBytes.h"
#include "platform/dbf/DbfMemoFile.h"
#include "platform/dbf/DbfStructure.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr int MemoBlock = 512;
using DbfLayout::FieldDescriptorSize;
using DbfLayout::FileEnd;
using DbfLayout::HeaderEnd;
using DbfLayout::HeaderSize;

QString asciiName(const QString &name)
{
    QString cut;
    // Each unusable character becomes an underscore, so only an empty name falls back to FIELD.
    for (const QChar c : name.toUpper())
        cut += (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_')) ? c : QChar(u'_');
    return cut.isEmpty() ? QStringLiteral("FIELD") : cut;
}

} // namespace

QStringList DbfFieldNames(const QStringList &names)
{
    QStringList result;
    QSet<QString> taken;
    for (const QString &name : names) {
        const QString base = asciiName(name).left(10);
        QString unique = base;
        // The tail takes the place of the last characters, which keeps the name within 10.
        // CUSTOMER_NAME and CUSTOMER_NUMBER are both cut to CUSTOMER_N, so the second becomes
        // CUSTOMER_1 and a third would become CUSTOMER_2.
        for (int n = 1; taken.contains(unique); ++n) {
            const QString tail = u'_' + QString::number(n);
            unique = base.left(10 - tail.size()) + tail;
        }
        taken.insert(unique);
        result.append(unique);
    }
    return result;
}

QString DbfWriter::memoFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    // The memo file follows the case of the table's suffix: ORDERS.DBF gets ORDERS.DBT, while
    // orders.dbf, or a name without a suffix, gets the lower-case form.
    return info.dir().filePath(info.completeBaseName() + (info.suffix() == info.suffix().toUpper() && !info.suffix().isEmpty()
                                                              ? QStringLiteral(".DBT")
                                                              : QStringLiteral(".dbt")));
}

QString DbfWriter::codePageFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".cpg"));
}

DbfWriter::DbfWriter(const QString &fileName, QList<DbfField> fields, std::optional<DbfCodePage> oem)
    : m_fileName(fileName)
    , m_fields(std::move(fields))
    , m_table(fileName)
    , m_oem(oem)
{
    if (m_oem)
        m_codec = DbfTextCodec(DbfCodecName(m_oem->oemPage));
    bool hasMemo = false;
    for (DbfField &field : m_fields) {
        // A memo field holds a block number written as ten characters, so the length given by the
        // caller is overridden.
        if (field.type == 'M')
            field.length = 10;
        if (field.length < 1 || field.length > 254)
            throw DataError(QStringLiteral("The DBF field %1 cannot be %2 bytes long.").arg(field.name).arg(field.length));
        // The sum starts at 1, for the deletion mark that precedes the fields in each record.
        m_recordSize += field.length;
        hasMemo = hasMemo || field.type == 'M';
    }
    check(m_table.open(), m_table);
    if (hasMemo) {
        m_memo = std::make_unique<DurableFile>(memoFileName(fileName));
        // Block 0 is kept for the number of the next free block, which finish() fills in; memo
        // text therefore starts at block 1.
        check(m_memo->open() && m_memo->write(QByteArray(MemoBlock, '\0')), *m_memo);
    }
    // This header holds the place. Its size depends on the fields alone, so finish() can write it
    // again over the same bytes without touching the records.
    writeHeader(0);
}

DbfWriter::~DbfWriter() = default;

void DbfWriter::check(bool done, const DurableFile &file)
{
    if (!done)
        throw DataError(file.failure());
}

void DbfWriter::writeHeader(quint32 records)
{
    QByteArray header(HeaderSize, '\0');
    header[0] = char(m_memo ? 0x83 : 0x03);
    const QDate today = QDate::currentDate();
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    qToLittleEndian<quint32>(records, header.data() + 4);
    // The header length includes the closing byte: with the format's 32-byte header and 32-byte
    // descriptors, three fields give 32 + 96 + 1 = 129, where the first record starts.
    qToLittleEndian<quint16>(quint16(HeaderSize + FieldDescriptorSize * m_fields.size() + 1), header.data() + 8);
    qToLittleEndian<quint16>(quint16(m_recordSize), header.data() + 10);
    if (m_oem)
        header[DbfLayout::CodePageByteOffset] = char(m_oem->oemByte);
    for (const DbfField &field : std::as_const(m_fields)) {
        QByteArray descriptor(FieldDescriptorSize, '\0');
        // The name has 11 bytes before the type, so cutting it to 10 leaves a terminating zero.
        const QByteArray name = field.name.toLatin1().left(10);
        std::copy(name.begin(), name.end(), descriptor.begin());
        descriptor[11] = field.type;
        descriptor[16] = char(quint8(field.length));
        descriptor[17] = char(quint8(field.decimals));
        header += descriptor;
    }
    header += HeaderEnd;
    check(m_table.seek(0), m_table);
    check(m_table.write(header), m_table);
}

QByteArray DbfWriter::memoReference(const QString &text)
{
    // Null and empty text both become a blank reference and use no block.
    if (text.isEmpty())
        return QByteArray(10, ' ');
    const QByteArray bytes = DbfMemoBlocks(DbfMemoKind::DBase3, m_codec.encode(text), MemoBlock);
    check(m_memo->write(bytes), *m_memo);
    const quint32 block = m_nextMemoBlock;
    // The numbering relies on the memo bytes filling whole blocks. Text that takes 1024 bytes at
    // block 1 returns 1 and moves the next free block to 3.
    m_nextMemoBlock += quint32(bytes.size() / MemoBlock);
    return QByteArray::number(block).rightJustified(10, ' ');
}

QByteArray DbfWriter::fieldBytes(const DbfField &field, const QVariant &value)
{
    if (field.type != 'M')
        return DbfFieldBytes(field, value, m_codec);
    return memoReference(!value.isValid() || value.isNull() ? QString() : value.toString());
}

void DbfWriter::appendRecord(const QVariantList &values)
{
    QByteArray record(1, ' ');
    record.reserve(m_recordSize);
    // A list shorter than the fields is filled up with nulls, because value() returns an invalid
    // QVariant past the end.
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        record += fieldBytes(m_fields.at(i), values.value(i));
    check(m_table.write(record), m_table);
    ++m_records;
}

void DbfWriter::finish()
{
    // The end mark has to be written first, since writeHeader() moves the file position to the
    // start.
    check(m_table.write(QByteArray(1, FileEnd)), m_table);
    writeHeader(m_records);
    if (m_memo) {
        check(m_memo->seek(0), *m_memo);
        QByteArray next(4, '\0');
        qToLittleEndian<quint32>(m_nextMemoBlock, next.data());
        // The memo file is finished before the table, so a failure here throws while the table is
        // still unfinished.
        check(m_memo->write(next) && m_memo->finish(), *m_memo);
    }
    check(m_table.finish(), m_table);
    if (m_oem)
        return;
    DurableFile codePage(codePageFileName(m_fileName));
    check(codePage.open() && codePage.write("UTF-8") && codePage.finish(), codePage);
}
