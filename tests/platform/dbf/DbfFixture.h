/*
 * Lays out a DBF table in memory from columns and ready-made record bytes, and writes or reads
 * whole files for the tests. The lengths in the header come from the columns, while records are
 * added unchecked, so the caller pads each one to the record length.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

// Builds the bytes of a DBF file by hand, for layouts and damage the writer never makes.
struct DbfBytes
{
    struct Column
    {
        QByteArray name;
        char type;
        int length;
        int decimals = 0;
    };

    quint8 version = 0x03;
    quint8 codePageByte = 0;
    QList<Column> columns;
    QList<QByteArray> records; // each with its deletion mark, fields as bytes

    int recordLength() const
    {
        // Starts at 1 for the deletion mark: columns of 3 and 10 bytes give 14.
        int length = 1;
        for (const Column &column : columns)
            length += column.length;
        return length;
    }

    QByteArray bytes() const
    {
        QByteArray header(32, '\0');
        header[0] = char(version);
        header[1] = 126;
        header[2] = 1;
        header[3] = 1;
        qToLittleEndian<quint32>(quint32(records.size()), header.data() + 4);
        // The header size is also the offset of the first record: 32 bytes, 32 more per column and
        // the closing 0x0D, so 97 for two columns.
        qToLittleEndian<quint16>(quint16(32 + 32 * columns.size() + 1), header.data() + 8);
        qToLittleEndian<quint16>(quint16(recordLength()), header.data() + 10);
        header[29] = char(codePageByte);
        for (const Column &column : columns) {
            QByteArray descriptor(32, '\0');
            descriptor.replace(0, column.name.size(), column.name);
            descriptor[11] = column.type;
            descriptor[16] = char(column.length);
            descriptor[17] = char(column.decimals);
            header += descriptor;
        }
        header += '\x0D';
        for (const QByteArray &record : records)
            header += record;
        return header + '\x1A';
    }
};

inline void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the fixture");
}

inline QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
