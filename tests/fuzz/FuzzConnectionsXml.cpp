// "connections.xml": the stored connections as the connection manager reads and writes them.
#include "FuzzSupport.h"

#include "shell/connections/ConnectionsTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <exception>

namespace {

// The file is written as every memory-table file is: a line break inside a value becomes CR LF.
QString withOneLineBreak(QString value)
{
    return value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    const QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("connections.xml"));
    {
        QFile file(fileName);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        file.write(fuzzBytes(data, size));
    }
    ConnectionsTable table(fileName);
    try {
        table.load();
    } catch (const std::exception &) {
        // A damaged file is refused: the table keeps its rows (none yet), and the file is kept beside itself.
        FUZZ_CHECK(table.count() == 0);
        FUZZ_CHECK(QFile::exists(fileName + QStringLiteral(".damaged")));
        return 0;
    }
    table.save();
    ConnectionsTable again(fileName);
    again.load();
    FUZZ_CHECK(again.count() == table.count());
    for (int row = 0; row < table.count(); ++row) {
        const ConnectionRecord first = table.recordAt(row);
        const ConnectionRecord second = again.recordAt(row);
        FUZZ_CHECK(second.id == first.id);
        FUZZ_CHECK(withOneLineBreak(second.listText()) == withOneLineBreak(first.listText()));
        FUZZ_CHECK(second.password == first.password);
        FUZZ_CHECK(second.protection == first.protection);
    }
    return 0;
}
