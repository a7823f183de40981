/*
 * Checks how the settings folder is chosen: a portable.ini beside the executable selects the
 * executable's folder, otherwise Tesmora under the configuration folder is used, or under .config
 * in the home folder when no configuration folder is given. Two tests pass the paths in; the last
 * asks for the running program's folder and so depends on the environment.
 */
#include "core/files/SettingsDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(SettingsDir, PortableMarkerBesideTheExecutableWinsAndIsTestedOnEveryCall)
{
    QTemporaryDir exeDir;
    const QString marker = exeDir.filePath(QStringLiteral("portable.ini"));

    EXPECT_EQ(settingsDirFor(exeDir.path(), QStringLiteral("/cfg"), QStringLiteral("/home/u")),
              QStringLiteral("/cfg/Tesmora/"));
    touch(marker);
    EXPECT_EQ(settingsDirFor(exeDir.path(), QStringLiteral("/cfg"), QStringLiteral("/home/u")), exeDir.path() + u'/');
    QFile::remove(marker);
    EXPECT_EQ(settingsDirFor(exeDir.path(), QStringLiteral("/cfg"), QStringLiteral("/home/u")),
              QStringLiteral("/cfg/Tesmora/"));
}

TEST(SettingsDir, PerUserFolderFallsBackToHomeConfig)
{
    QTemporaryDir exeDir;
    EXPECT_EQ(settingsDirFor(exeDir.path(), QString(), QStringLiteral("/home/u")),
              QStringLiteral("/home/u/.config/Tesmora/"));
    // Blanks count as no configuration folder, and the slash that ends the home path must not be
    // doubled.
    EXPECT_EQ(settingsDirFor(exeDir.path(), QStringLiteral("  "), QStringLiteral("/home/u/")),
              QStringLiteral("/home/u/.config/Tesmora/"));
}

TEST(SettingsDir, FirstUseCreatesThePerUserFolder)
{
    const QString dir = GetProgramSettingsDir();
    EXPECT_TRUE(dir.endsWith(QStringLiteral("/Tesmora/")));
    EXPECT_TRUE(dir.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_TRUE(QDir(dir).exists());
    // Equality, not a bit test: permissions for group or others would fail it.
    EXPECT_EQ(std::filesystem::status(dir.toStdString()).permissions(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(IsPortableApplication());
}

} // namespace
