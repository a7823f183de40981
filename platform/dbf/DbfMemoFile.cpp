/*
 * Keeps a memo file both on disk and as a full copy in memory. Opening loads every byte and works
 * out the block size; a read then cuts its memo out of the copy, while an append lays out blocks,
 * writes them to disk, updates the next-block number in the header and last brings the copy into
 * line. The encoder and the reader have to agree on each layout's head and on what its length
 * counts.
 */
#include "platform/dbf/DbfMemoFile.h"

#include "platform/data/DataError.h"

#include <QtEndian>

namespace {

constexpr char MemoEnd = 0x1A;
constexpr int MemoHeadSize = 8; // dBASE IV and FoxPro: a head before each memo's text
constexpr quint32 FoxProTextMemo = 1;

} // namespace

QByteArray DbfMemoBlocks(DbfMemoKind kind, QByteArrayView text, int blockSize)
{
    QByteArray bytes;
    switch (kind) {
    case DbfMemoKind::DBase3:
        bytes = text.toByteArray();
        bytes.replace(MemoEnd, ' '); // the memo's end mark may not occur inside it
        bytes += QByteArray(2, MemoEnd);
        break;
    case DbfMemoKind::DBase4:
        bytes = QByteArray("\xFF\xFF\x08\x00", 4) + QByteArray(4, '\0') + text.toByteArray();
        // This length counts the head as well, so 100 bytes of text are stored as 108; read()
        // takes the 8 off again. FoxPro below stores the text's length alone.
        qToLittleEndian<quint32>(quint32(text.size() + MemoHeadSize), bytes.data() + 4);
        break;
    case DbfMemoKind::FoxPro:
        bytes = QByteArray(MemoHeadSize, '\0') + text.toByteArray();
        qToBigEndian<quint32>(FoxProTextMemo, bytes.data());
        qToBigEndian<quint32>(quint32(text.size()), bytes.data() + 4);
        break;
    }
    // Rounds up to whole blocks: 600 bytes in blocks of 512 give (600 + 511) / 512 = 2 blocks,
    // 1024 bytes, the last 424 of them zeros.
    const qsizetype padded = (bytes.size() + blockSize - 1) / blockSize * blockSize;
    return bytes + QByteArray(padded - bytes.size(), '\0');
}

DbfMemoFile::DbfMemoFile(const QString &fileName, DbfMemoKind kind)
    : m_file(fileName)
    , m_kind(kind)
{
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        throw DataError(QStringLiteral("Cannot open the memo file \"%1\": %2").arg(fileName, m_file.errorString()));
    m_data = m_file.readAll();
    if (m_data.size() < 8)
        throw DataError(QStringLiteral("The memo file \"%1\" is damaged: its header is too short.").arg(fileName));
    if (m_kind == DbfMemoKind::FoxPro)
        m_blockSize = qFromBigEndian<quint16>(m_data.constData() + 6);
    else if (m_kind == DbfMemoKind::DBase4 && m_data.size() >= 22)
        m_blockSize = qFromLittleEndian<quint16>(m_data.constData() + 20);
    // The block arithmetic below divides by this size, so a zero read from the header has to stop
    // here.
    if (m_blockSize < 1)
        throw DataError(QStringLiteral("The memo file \"%1\" is damaged: its block size is %2.").arg(fileName).arg(m_blockSize));
    // New memos go after the file's last block whatever the header says: a damaged next-block
    // number inside the file would have them overwrite memos.
    m_nextBlock = quint32((m_data.size() + m_blockSize - 1) / m_blockSize);
}

void DbfMemoFile::damaged(quint32 block, const QString &why) const
{
    throw DataError(QStringLiteral("The memo file \"%1\" is damaged: block %2 %3.").arg(m_file.fileName()).arg(block).arg(why));
}

QByteArray DbfMemoFile::read(quint32 block) const
{
    const qint64 start = qint64(block) * m_blockSize;
    // Block 0 holds the header, so no memo can start there.
    if (block == 0 || start >= m_data.size())
        damaged(block, QStringLiteral("lies outside the file"));
    const QByteArrayView rest = QByteArrayView(m_data).sliced(start);
    // A dBASE IV memo without the head mark is read like a dBASE III one, as text up to the end
    // mark.
    const bool headed = m_kind == DbfMemoKind::FoxPro
                        || (m_kind == DbfMemoKind::DBase4 && rest.startsWith(QByteArrayView("\xFF\xFF\x08\x00", 4)));
    if (!headed) {
        const qsizetype end = rest.indexOf(MemoEnd);
        return rest.first(end < 0 ? rest.size() : end).toByteArray();
    }
    if (rest.size() < MemoHeadSize)
        damaged(block, QStringLiteral("has no room for its memo head"));
    const qint64 length = m_kind == DbfMemoKind::FoxPro ? qint64(qFromBigEndian<quint32>(rest.data() + 4))
                                                        : qint64(qFromLittleEndian<quint32>(rest.data() + 4)) - MemoHeadSize;
    // A dBASE IV length under 8 has turned negative by now, and one past the end would slice
    // beyond the copy.
    if (length < 0 || length > rest.size() - MemoHeadSize)
        damaged(block, QStringLiteral("names a memo longer than the file"));
    return rest.sliced(MemoHeadSize, length).toByteArray();
}

void DbfMemoFile::writeAt(qint64 offset, QByteArrayView bytes)
{
    if (!m_file.seek(offset) || m_file.write(bytes.data(), bytes.size()) != bytes.size())
        throw DataError(QStringLiteral("Cannot write the memo file \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
}

quint32 DbfMemoFile::append(QByteArrayView text)
{
    const quint32 block = m_nextBlock;
    const QByteArray blocks = DbfMemoBlocks(m_kind, text, m_blockSize);
    const qint64 offset = qint64(block) * m_blockSize;
    // The memo goes out before the header's number: if this write fails, m_nextBlock and the copy
    // are still as they were.
    writeAt(offset, blocks);
    m_nextBlock += quint32(blocks.size() / m_blockSize);
    QByteArray next(4, '\0');
    if (m_kind == DbfMemoKind::FoxPro)
        qToBigEndian<quint32>(m_nextBlock, next.data());
    else
        qToLittleEndian<quint32>(m_nextBlock, next.data());
    writeAt(0, next);
    // When the file's last block was only partly filled, the copy is shorter than the offset; the
    // gap becomes zeros so that the new blocks land where they lie on disk.
    m_data.resize(offset, '\0');
    m_data += blocks;
    m_data.replace(0, 4, next);
    return block;
}
