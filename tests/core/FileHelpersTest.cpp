#include "core/errors/Error.h"
#include "core/files/FileHelpers.h"
#include "core/files/TempDir.h"
#include "core/system/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(FileHelpers, FileSizeIsSixtyFourBitAndZeroWithoutAFile)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.dmp"));
    writeFile(big);
    EXPECT_EQ(GetFileSize(big), 0);

    const qint64 threeGigabytes = Q_INT64_C(3) << 30;
    QFile sparse(big);
    ASSERT_TRUE(sparse.resize(threeGigabytes));
    EXPECT_EQ(GetFileSize(big), threeGigabytes);

    EXPECT_EQ(GetFileSize(dir.filePath(QStringLiteral("missing"))), 0);
    EXPECT_EQ(GetFileSize(dir.path()), 0);
}

TEST(FileHelpers, FileListsMatchTheExtensionEitherWayAndSkipFolders)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("b.sql")));
    writeFile(dir.filePath(QStringLiteral("A.SQL")));
    writeFile(dir.filePath(QStringLiteral("c.sql.bak")));
    QDir(dir.path()).mkdir(QStringLiteral("folder.sql"));

    QStringList bare {QStringLiteral("stale entry")};
    QStringList masked;
    GetFilesList(dir.path(), QStringLiteral("sql"), bare);
    GetFilesList(dir.path(), QStringLiteral("*.sql"), masked);
    EXPECT_EQ(bare, (QStringList {QStringLiteral("A.SQL"), QStringLiteral("b.sql")}));
    EXPECT_EQ(masked, bare);

    QStringList folders {QStringLiteral("kept")};
    GetFoldersList(dir.path(), folders, false);
    GetFoldersList(dir.path(), folders, true);
    EXPECT_EQ(folders, (QStringList {QStringLiteral("kept"), QStringLiteral("folder.sql"),
                                     dir.path() + QStringLiteral("/folder.sql")}));
}

TEST(FileHelpers, FileNameTest)
{
    for (const char *good : {"script.sql", "my report 2024.csv", ".hidden", "Отчёт.txt"})
        EXPECT_TRUE(TestFilename(QString::fromUtf8(good))) << good;
    for (const char *bad : {"", "a:b.sql", "a/b", "a\\b", "a*", "a?", "a\"b", "<a>", "a|b"})
        EXPECT_FALSE(TestFilename(QString::fromUtf8(bad))) << bad;
}

// A caption made into a file name stays one name inside the folder it is put in.
TEST(FileHelpers, SafeFileNameNeverLeavesItsFolder)
{
    const std::pair<const char *, const char *> cases[] = {
        {"SQL Window - New", "SQL Window - New"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"C:\\Users\\x", "C__Users_x"},
        {"a*b?c\"d<e>f|g", "a_b_c_d_e_f_g"},
        {"line\nbreak\ttab", "line_break_tab"},
        {"  ..hidden", "hidden"},
        {"...", "script"},
        {"", "script"},
    };
    for (const auto &[caption, expected] : cases)
        EXPECT_EQ(SafeFileName(QString::fromUtf8(caption)), QString::fromUtf8(expected)) << caption;
    const QString longName = SafeFileName(QString(300, u'x'));
    EXPECT_EQ(longName.size(), 100);
    EXPECT_TRUE(TestFilename(SafeFileName(QStringLiteral("a/b:c"))));
}

TEST(FileHelpers, PathCheckCreatesMissingFoldersAndLeavesNoFileBehind)
{
    QTemporaryDir dir;
    QString error = QStringLiteral("stale");

    const QString nested = dir.filePath(QStringLiteral("x/y/export.csv"));
    EXPECT_TRUE(IsValidPathAndFileName(nested, error));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("x/y"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(nested));

    const QString existing = dir.filePath(QStringLiteral("existing.csv"));
    writeFile(existing, "data");
    EXPECT_TRUE(IsValidPathAndFileName(existing, error));
    EXPECT_EQ(GetFileSize(existing), 4);

    EXPECT_FALSE(IsValidPathAndFileName(dir.filePath(QStringLiteral("bad|name.csv")), error));
    EXPECT_EQ(error, QString());

    // A folder cannot be created below a file.
    const QString blocked = existing + QStringLiteral("/sub");
    EXPECT_FALSE(IsValidPathAndFileName(blocked + QStringLiteral("/a.csv"), error));
    EXPECT_EQ(error, QStringLiteral("Directory \"%1\" don't exist").arg(blocked));
}

TEST(FileHelpers, CreateEmptyFileTruncatesAndReportsFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("portable.ini"));
    writeFile(path, "old content");
    CreateEmptyFile(path);
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(GetFileSize(path), 0);
    EXPECT_THROW(CreateEmptyFile(dir.filePath(QStringLiteral("missing/portable.ini"))), Error);
}

class TempFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_systemTemp.path().toLocal8Bit());
        m_expected = m_systemTemp.filePath(QStringLiteral("tesmora-") + QString::number(::geteuid()));
    }
    void TearDown() override { qputenv("TMPDIR", m_savedTmpDir); }

    static mode_t modeOf(const QString &path)
    {
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 0777;
    }

    QTemporaryDir m_systemTemp;
    QString m_expected;

private:
    QByteArray m_savedTmpDir;
};

TEST_F(TempFolder, IsPrivateToTheUserAndNamedByTemp)
{
    EXPECT_EQ(GetTempDir(), m_expected + u'/');
    EXPECT_EQ(modeOf(m_expected), 0700u);
    EXPECT_EQ(GetEnvVar(QStringLiteral("TEMP")), m_expected + u'/');

    // A folder left open to others is closed again.
    ::chmod(QFile::encodeName(m_expected).constData(), 0777);
    GetTempDir();
    EXPECT_EQ(modeOf(m_expected), 0700u);
}

TEST_F(TempFolder, RefusesALinkPlantedInItsPlace)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), m_expected));
    EXPECT_THROW(GetTempDir(), Error);
}

TEST(Environment, VariablesAreTrimmedWithASlash)
{
    qputenv("TESMORA_TEST_FOLDER", "  /opt/oracle ");
    EXPECT_EQ(GetEnvVar(QStringLiteral("TESMORA_TEST_FOLDER")), QStringLiteral("/opt/oracle/"));
    qunsetenv("TESMORA_TEST_FOLDER");
    EXPECT_EQ(GetEnvVar(QStringLiteral("TESMORA_TEST_FOLDER")), QStringLiteral("/"));
}

} // namespace
