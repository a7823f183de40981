#include "core/desktop/DesktopShell.h"
#include "core/errors/Error.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(DesktopShell, TargetsWithASchemeAreUrlsAndTheRestLocalFiles)
{
    EXPECT_EQ(ShellTargetUrl(QStringLiteral("https://example.com/a?b=1")), QUrl(QStringLiteral("https://example.com/a?b=1")));
    EXPECT_EQ(ShellTargetUrl(QStringLiteral("mailto:dba@example.com")), QUrl(QStringLiteral("mailto:dba@example.com")));
    EXPECT_EQ(ShellTargetUrl(QStringLiteral("/tmp/a #1.sql")), QUrl::fromLocalFile(QStringLiteral("/tmp/a #1.sql")));
    EXPECT_EQ(ShellTargetUrl(QStringLiteral("notes.txt")), QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("notes.txt"))));
}

TEST(DesktopShell, LocatingInAMissingFolderFailsClearly)
{
    try {
        OpenDirectoryAndLocateFile(QStringLiteral("/no/such/folder/trace.trc"));
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Directory /no/such/folder not found"));
    }
    EXPECT_FALSE(OpenFolderAndSelectFile(QStringLiteral("/no/such/folder/trace.trc")));
}

} // namespace
