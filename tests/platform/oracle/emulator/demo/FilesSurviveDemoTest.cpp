#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "tests/support/FullDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The Demo's file cannot be made or opened for writing: the message keeps Oracle's code and names the
// folder's fault as its cause, and no file is left half made.
TEST(FilesSurviveDemoStart, TheMessageNamesWhyTheFileCannotBeWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Demo.sqlite"));

    // Built here: the child's limit holds for the temporary file it is built in too.
    const auto built = DemoDatabase::createInMemory(QStringLiteral("demo"));
    const ChildOutcome full = writeOnFullDisk([&] { built->saveCopy(path); });
    EXPECT_TRUE(full.message.startsWith(QStringLiteral("ORA-01119: error in creating database file '%1'").arg(path)))
        << full.message.toStdString();
    // The size limit is an I/O error to SQLite (a full disk is "database or disk is full"); the system's
    // cause follows it.
    EXPECT_TRUE(full.message.contains(QStringLiteral("disk I/O error (File too large)"))) << full.message.toStdString();
    EXPECT_TRUE(snapshot(folder.path()).isEmpty()) << "a part of the file was left";

    DemoDatabase::open(path, QStringLiteral("demo"));
    const QMap<QString, QByteArray> made = snapshot(folder.path());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                         | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther));
    const ChildOutcome readOnly = writeWithoutPermission([&] { DemoDatabase::open(path, QStringLiteral("demo")); });
    EXPECT_TRUE(readOnly.threw);
    EXPECT_TRUE(readOnly.message.startsWith(QStringLiteral("ORA-"))) << readOnly.message.toStdString();
    EXPECT_TRUE(readOnly.message.contains(path)) << readOnly.message.toStdString();
    EXPECT_TRUE(readOnly.message.contains(QStringLiteral("readonly database"))) << readOnly.message.toStdString();
    EXPECT_EQ(snapshot(folder.path()), made);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
