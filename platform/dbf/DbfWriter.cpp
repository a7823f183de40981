#include "platform/dbf/DbfWriter.h"

#include "platform/data/DataError.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr int HeaderSize = 32;
constexpr int FieldDescriptorSize = 32;
constexpr int MemoBlock = 512;
constexpr char HeaderEnd = 0x0D;
constexpr char FileEnd = 0x1A;

QByteArray rightAligned(const QByteArray &text, int length)
{
    return QByteArray(length - text.size(), ' ') + text;
}

QByteArray leftAligned(const QByteArray &text, int length)
{
    return text + QByteArray(length - text.size(), ' ');
}

QString asciiName(const QString &name)
{
    QString cut;
    for (const QChar c : name.toUpper())
        cut += (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_')) ? c : QChar(u'_');
    return cut.isEmpty() ? QStringLiteral("FIELD") : cut;
}

// The text of a plain decimal number with at most `decimals` places, rounded half away from zero.
QByteArray roundedNumber(QByteArray text, int decimals)
{
    const qsizetype givenPoint = text.indexOf('.');
    if (givenPoint < 0 || text.size() - givenPoint - 1 <= decimals)
        return text;
    const bool negative = text.startsWith('-');
    if (negative || text.startsWith('+'))
        text.remove(0, 1);
    qsizetype point = text.indexOf('.');
    if (point < 0) {
        point = text.size();
        text += '.';
    }
    text += QByteArray(std::max<qsizetype>(0, decimals + 1 - (text.size() - point - 1)), '0');
    const bool up = text.at(point + 1 + decimals) >= '5';
    text.truncate(decimals > 0 ? point + 1 + decimals : point);
    for (qsizetype i = text.size() - 1; up && i >= -1; --i) {
        if (i < 0) {
            text.prepend('1');
            break;
        }
        if (text.at(i) == '.')
            continue;
        if (text.at(i) < '9') {
            text[i] = char(text.at(i) + 1);
            break;
        }
        text[i] = '0';
    }
    const bool zero = std::all_of(text.cbegin(), text.cend(), [](char c) { return c == '0' || c == '.'; });
    return negative && !zero ? '-' + text : text;
}

QByteArray numberText(const QVariant &value, int decimals)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return QByteArray::number(value.toLongLong());
    if (value.typeId() == QMetaType::Double)
        return QByteArray::number(value.toDouble(), 'f', decimals);
    // Exact numbers come as text in the storage form; their digits are kept, extra decimals rounded.
    const QByteArray text = value.toString().trimmed().toLatin1();
    if (text.contains('e') || text.contains('E'))
        return QByteArray::number(value.toDouble(), 'f', decimals);
    return roundedNumber(text, decimals);
}

} // namespace

QStringList DbfFieldNames(const QStringList &names)
{
    QStringList result;
    QSet<QString> taken;
    for (const QString &name : names) {
        const QString base = asciiName(name).left(10);
        QString unique = base;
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
    if (m_oem) {
        m_oemEncoder.emplace(DbfCodecName(m_oem->oemPage).constData(), QStringConverter::Flag::Stateless);
        if (!m_oemEncoder->isValid())
            throw DataError(QStringLiteral("The code page %1 is not available.").arg(m_oem->oemPage));
    }
    bool hasMemo = false;
    for (DbfField &field : m_fields) {
        if (field.type == 'M')
            field.length = 10;
        if (field.length < 1 || field.length > 254)
            throw DataError(QStringLiteral("The DBF field %1 cannot be %2 bytes long.").arg(field.name).arg(field.length));
        m_recordSize += field.length;
        hasMemo = hasMemo || field.type == 'M';
    }
    if (!m_table.open(QIODevice::WriteOnly))
        throw DataError(QStringLiteral("Cannot create the file \"%1\": %2").arg(fileName, m_table.errorString()));
    if (hasMemo) {
        m_memo = std::make_unique<QSaveFile>(memoFileName(fileName));
        if (!m_memo->open(QIODevice::WriteOnly))
            throw DataError(QStringLiteral("Cannot create the file \"%1\": %2").arg(m_memo->fileName(), m_memo->errorString()));
        m_memo->write(QByteArray(MemoBlock, '\0'));
    }
    writeHeader(0);
}

DbfWriter::~DbfWriter() = default;

void DbfWriter::check(qint64 written, qint64 expected, const QSaveFile &file) const
{
    if (written != expected)
        throw DataError(QStringLiteral("Cannot write the file \"%1\": %2").arg(file.fileName(), file.errorString()));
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
    qToLittleEndian<quint16>(quint16(HeaderSize + FieldDescriptorSize * m_fields.size() + 1), header.data() + 8);
    qToLittleEndian<quint16>(quint16(m_recordSize), header.data() + 10);
    if (m_oem)
        header[29] = char(m_oem->oemByte);
    for (const DbfField &field : std::as_const(m_fields)) {
        QByteArray descriptor(FieldDescriptorSize, '\0');
        const QByteArray name = field.name.toLatin1().left(10);
        std::copy(name.begin(), name.end(), descriptor.begin());
        descriptor[11] = field.type;
        descriptor[16] = char(quint8(field.length));
        descriptor[17] = char(quint8(field.decimals));
        header += descriptor;
    }
    header += HeaderEnd;
    m_table.seek(0);
    check(m_table.write(header), header.size(), m_table);
}

QByteArray DbfWriter::memoReference(const QString &text)
{
    if (text.isEmpty())
        return QByteArray(10, ' ');
    QByteArray bytes = encoded(text);
    bytes.replace(FileEnd, ' '); // the memo's end mark may not occur inside it
    bytes += QByteArray(2, FileEnd);
    const qsizetype padded = (bytes.size() + MemoBlock - 1) / MemoBlock * MemoBlock;
    bytes += QByteArray(padded - bytes.size(), '\0');
    check(m_memo->write(bytes), bytes.size(), *m_memo);
    const quint32 block = m_nextMemoBlock;
    m_nextMemoBlock += quint32(padded / MemoBlock);
    return rightAligned(QByteArray::number(block), 10);
}

QByteArray DbfWriter::fieldBytes(const DbfField &field, const QVariant &value)
{
    const bool null = !value.isValid() || value.isNull();
    QByteArray bytes;
    switch (field.type) {
    case 'M':
        return memoReference(null ? QString() : value.toString());
    case 'D':
        bytes = null ? QByteArray() : value.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        break;
    case 'L':
        bytes = null ? QByteArray("?") : QByteArray(value.toBool() ? "T" : "F");
        break;
    case 'N':
        bytes = null ? QByteArray() : numberText(value, field.decimals);
        break;
    default:
        bytes = null ? QByteArray() : fittingText(field, value.toString());
        break;
    }
    if (bytes.size() > field.length)
        throw DataError(QStringLiteral("The value %1 does not fit the DBF field %2 (%3 bytes).")
                            .arg(value.toString().left(40), field.name)
                            .arg(field.length));
    return field.type == 'N' ? rightAligned(bytes, field.length) : leftAligned(bytes, field.length);
}

QByteArray DbfWriter::encoded(const QString &text)
{
    if (!m_oemEncoder)
        return text.toUtf8();
    return m_oemEncoder->encode(text);
}

QByteArray DbfWriter::fittingText(const DbfField &field, QString text)
{
    QByteArray bytes = encoded(text);
    while (field.cutToFit && bytes.size() > field.length) {
        text.chop(text.size() > 1 && text.back().isLowSurrogate() ? 2 : 1);
        bytes = encoded(text);
    }
    return bytes;
}

void DbfWriter::appendRecord(const QVariantList &values)
{
    QByteArray record(1, ' ');
    record.reserve(m_recordSize);
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        record += fieldBytes(m_fields.at(i), values.value(i));
    check(m_table.write(record), record.size(), m_table);
    ++m_records;
}

void DbfWriter::finish()
{
    check(m_table.write(QByteArray(1, FileEnd)), 1, m_table);
    writeHeader(m_records);
    if (m_memo) {
        m_memo->seek(0);
        QByteArray next(4, '\0');
        qToLittleEndian<quint32>(m_nextMemoBlock, next.data());
        check(m_memo->write(next), 4, *m_memo);
        if (!m_memo->commit())
            throw DataError(QStringLiteral("Cannot write the file \"%1\": %2").arg(m_memo->fileName(), m_memo->errorString()));
    }
    if (!m_table.commit())
        throw DataError(QStringLiteral("Cannot write the file \"%1\": %2").arg(m_fileName, m_table.errorString()));
    if (m_oem)
        return;
    QSaveFile codePage(codePageFileName(m_fileName));
    if (!codePage.open(QIODevice::WriteOnly) || codePage.write("UTF-8") != 5 || !codePage.commit())
        throw DataError(QStringLiteral("Cannot write the file \"%1\": %2").arg(codePage.fileName(), codePage.errorString()));
}
