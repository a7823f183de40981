// The DBF viewer's reader with its memo file. The input's first four bytes (little endian) give the
// length of the table file that follows; the rest is its memo file, under both memo names. Every value
// of every record is read: a damaged file gives a DataError, never a crash or a hang.
#include "FuzzSupport.h"

#include "platform/data/DataError.h"
#include "platform/dbf/DbfTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    if (size < 4)
        return 0;
    const size_t tableSize = std::min<size_t>(qFromLittleEndian<quint32>(data), size - 4);
    static QTemporaryDir folder;
    const QString table = folder.filePath(QStringLiteral("fuzz.dbf"));
    writeFile(table, fuzzBytes(data + 4, tableSize));
    const QByteArray memo = fuzzBytes(data + 4 + tableSize, size - 4 - tableSize);
    for (const char *name : {"fuzz.dbt", "fuzz.fpt"})
        writeFile(folder.filePath(QString::fromLatin1(name)), memo);
    try {
        DbfTable dbf(table, QStringLiteral("windows-1251"));
        dbf.open();
        for (int record = 0; record < dbf.recordCount(); ++record) {
            for (int field = 0; field < dbf.fieldCount(); ++field)
                dbf.valueAt(record, field);
        }
    } catch (const DataError &) {
    }
    return 0;
}
