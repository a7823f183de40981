// The DBF viewer's reader with its memo and code-page files. The input's first four bytes (little endian)
// give the length of the table file that follows in their low 24 bits; the rest is its memo file. The top
// byte chooses: bit 0 the FoxPro memo name (".fpt") instead of ".dbt", bit 1 a ".cpg" file, whose text is
// one of kCodePageTexts by bits 2 to 4. Every value of every record is read: a damaged file gives a
// DataError, never a crash or a hang.
#include "FuzzSupport.h"

#include "platform/data/DataError.h"
#include "platform/dbf/DbfTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>

namespace {

const char *const kCodePageTexts[] = {"UTF-8", "1251", "65001", " cp1252\r\n", "OEM", "", "ANSI 1250", "\xff\xfe" "8"};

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
    const quint32 header = qFromLittleEndian<quint32>(data);
    const size_t tableSize = std::min<size_t>(header & 0xFFFFFF, size - 4);
    const quint32 choice = header >> 24;
    static QTemporaryDir folder;
    for (const char *name : {"fuzz.dbt", "fuzz.fpt", "fuzz.cpg"})
        QFile::remove(folder.filePath(QString::fromLatin1(name)));
    const QString table = folder.filePath(QStringLiteral("fuzz.dbf"));
    writeFile(table, fuzzBytes(data + 4, tableSize));
    writeFile(folder.filePath((choice & 1) != 0 ? QStringLiteral("fuzz.fpt") : QStringLiteral("fuzz.dbt")),
              fuzzBytes(data + 4 + tableSize, size - 4 - tableSize));
    if ((choice & 2) != 0)
        writeFile(folder.filePath(QStringLiteral("fuzz.cpg")), QByteArray(kCodePageTexts[(choice >> 2) & 7]));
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
