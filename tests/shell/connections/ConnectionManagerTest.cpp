#include "ConnectionFixture.h"

#include "shell/connections/TFrmConnections.h"
#include "tests/support/GuiTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QByteArray tnsEntries(const QStringList &aliases)
{
    QByteArray text;
    for (const QString &alias : aliases)
        text += alias.toUtf8() + " = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = db)(PORT = 1521))"
                                 "(CONNECT_DATA = (SERVICE_NAME = " + alias.toUtf8() + ")))\n";
    return text;
}

QStringList items(const QComboBox &box)
{
    QStringList result;
    for (int i = 0; i < box.count(); ++i)
        result.append(box.itemText(i));
    return result;
}

class ConnectionManagerTest : public ConnectionFixture
{
protected:
    void SetUp() override
    {
        ConnectionFixture::SetUp();
        qputenv("TNS_ADMIN", dir.path().toLocal8Bit());
        writeTnsFile({QStringLiteral("ALPHA")});
        manager = std::make_unique<TFrmConnections>(*controller);
        manager->show();
    }

    void TearDown() override
    {
        manager.reset();
        qunsetenv("TNS_ADMIN");
        ConnectionFixture::TearDown();
    }

    QString tnsFile() const { return dir.filePath(QStringLiteral("tnsnames.ora")); }

    void writeTnsFile(const QStringList &aliases) const
    {
        QFile file(tnsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(tnsEntries(aliases));
    }

    std::unique_ptr<TFrmConnections> manager;
};

// Editors save in place, by renaming a new file over the old one, or by deleting the file and
// writing it anew later; the alias list follows each of them, several times in a row.
TEST_F(ConnectionManagerTest, TheAliasListFollowsTheTnsFileHoweverItIsSaved)
{
    ASSERT_EQ(items(*manager->CBDataBaseList), QStringList{QStringLiteral("ALPHA")});
    manager->CBDataBaseList->setCurrentText(QStringLiteral("typed"));

    const QList<std::pair<const char *, std::function<void(const QStringList &)>>> saves{
        {"in place", [this](const QStringList &aliases) { writeTnsFile(aliases); }},
        {"renamed over",
         [this](const QStringList &aliases) {
             QSaveFile file(tnsFile());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(tnsEntries(aliases));
             ASSERT_TRUE(file.commit());
         }},
        {"deleted and rewritten",
         [this](const QStringList &aliases) {
             ASSERT_TRUE(QFile::remove(tnsFile()));
             ASSERT_TRUE(GuiTest::waitFor([this] { return manager->CBDataBaseList->count() == 0; }));
             writeTnsFile(aliases);
         }},
    };
    QStringList aliases{QStringLiteral("ALPHA")};
    for (int round = 0; round < 2; ++round) {
        for (const auto &[how, save] : saves) {
            aliases.append(QStringLiteral("BETA%1").arg(aliases.size()));
            save(aliases);
            aliases.sort();
            EXPECT_TRUE(GuiTest::waitFor([&] { return items(*manager->CBDataBaseList) == aliases; }))
                << how << ": " << items(*manager->CBDataBaseList).join(u',').toStdString();
        }
    }
    EXPECT_EQ(manager->CBDataBaseList->currentText(), QStringLiteral("typed"));
}

} // namespace
