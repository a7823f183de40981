#pragma once

#include "platform/dbf/DbfField.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// The fixed numbers of the DBF layout.
namespace DbfLayout {
inline constexpr int HeaderSize = 32;
inline constexpr int FieldDescriptorSize = 32;
inline constexpr char HeaderEnd = 0x0D;
inline constexpr char FileEnd = 0x1A;
inline constexpr char LiveMark = ' ';
inline constexpr char DeletedMark = '*';
inline constexpr int RecordCountOffset = 4;
inline constexpr int CodePageByteOffset = 29;
} // namespace DbfLayout

// One field of a table as its header describes it, with where it lies in a record.
struct DbfColumn
{
    DbfField field;
    int offset = 0; // in the record, after the deletion mark
    // C, N, F, D, L or M: shown as a field. Others (FoxPro's null flags, binary kinds) are kept
    // unchanged in the records they are in.
    bool readable = false;
};

// The header of a dBASE III/IV or FoxPro table.
struct DbfStructure
{
    quint8 version = 0;
    quint32 recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    quint8 codePageByte = 0;
    QList<DbfColumn> columns;

    bool hasMemo() const;
    qint64 recordOffset(quint32 record) const { return headerLength + qint64(record) * recordLength; }

    // Reads the header of a file of `fileSize` bytes from its first bytes (all of the header);
    // a damaged header, or a record count beyond the file's size, is a DataError naming `fileName`.
    static DbfStructure parse(QByteArrayView bytes, qint64 fileSize, const QString &fileName);
};
