#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The layouts of memo files: dBASE III ".dbt" (512-byte blocks, text ended by 0x1A), dBASE IV
// ".dbt" (block size in the header, each memo headed by its length) and FoxPro ".fpt" (big-endian
// block size, each memo headed by its kind and length).
enum class DbfMemoKind { DBase3, DBase4, FoxPro };

// The blocks that hold one memo, padded to whole blocks, in a file of `kind`.
QByteArray DbfMemoBlocks(DbfMemoKind kind, QByteArrayView text, int blockSize);

// An open memo file: the whole file read at once, memos read by block number, new memos added at
// its end (a changed memo gets new blocks; the old ones stay unused, as memo files do).
class DbfMemoFile
{
public:
    // Throws DataError naming the file when it cannot be opened or its header is damaged.
    DbfMemoFile(const QString &fileName, DbfMemoKind kind);
    DbfMemoFile(const DbfMemoFile &) = delete;
    DbfMemoFile &operator=(const DbfMemoFile &) = delete;

    QString fileName() const { return m_file.fileName(); }
    // The memo's bytes; a block outside the file or a damaged memo head is a DataError.
    QByteArray read(quint32 block) const;
    // Writes a memo at the end and returns its first block.
    quint32 append(QByteArrayView text);

private:
    [[noreturn]] void damaged(quint32 block, const QString &why) const;
    void writeAt(qint64 offset, QByteArrayView bytes);

    QFile m_file;
    DbfMemoKind m_kind;
    QByteArray m_data;
    int m_blockSize = 512;
    quint32 m_nextBlock = 1;
};
