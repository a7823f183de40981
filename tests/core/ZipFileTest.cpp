#include "core/errors/Error.h"
#include "core/zip/ZipFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads archives with the independent unzip program.
QByteArray runUnzip(const QStringList &arguments)
{
    QProcess unzip;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    unzip.setProcessEnvironment(environment);
    unzip.start(QStringLiteral("unzip"), arguments);
    EXPECT_TRUE(unzip.waitForFinished(60000)) << unzip.errorString().toStdString();
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    return unzip.readAllStandardOutput();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(ZipFile, ArchiveNameKeepsTheWholeFileName)
{
    EXPECT_EQ(ZipFileNameFor(QStringLiteral("/x/exp.2024.csv")), QStringLiteral("/x/exp.2024.csv.zip"));
    EXPECT_EQ(ZipFileNameFor(QStringLiteral("/x/dump")), QStringLiteral("/x/dump.zip"));
}

TEST(ZipFile, RoundTripThroughAnIndependentReader)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Отчёт 1.csv"));
    QByteArray content = QByteArray("id;name\n").repeated(20000);
    for (int i = 0; i < 300000; ++i)
        content += static_cast<char>(QRandomGenerator::global()->bounded(256));
    writeFile(source, content);
    const QString archive = dir.filePath(QStringLiteral("Отчёт 1.csv.zip"));
    writeFile(archive, "an older archive that must be replaced");

    CreateZipFile(source);

    EXPECT_EQ(QString::fromUtf8(runUnzip({QStringLiteral("-Z1"), archive})).trimmed(),
              QStringLiteral("Отчёт 1.csv"));
    EXPECT_EQ(runUnzip({QStringLiteral("-p"), archive}), content);
    EXPECT_LT(QFileInfo(archive).size(), content.size());
    runUnzip({QStringLiteral("-tq"), archive});
}

TEST(ZipFile, FailuresThrowAndKeepEveryFile)
{
    QTemporaryDir dir;
    EXPECT_THROW(CreateZipFile(dir.filePath(QStringLiteral("missing.csv"))), Error);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing.csv.zip"))));

    // Zipping an archive would write over the very file being read.
    const QString archive = dir.filePath(QStringLiteral("data.zip"));
    writeFile(archive, "original");
    EXPECT_THROW(CreateZipFile(archive, archive), Error);
    QFile kept(archive);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("original"));
}

} // namespace
