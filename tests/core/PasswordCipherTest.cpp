#include "core/crypto/PasswordCipher.h"
#include "core/crypto/PasswordKey.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

QByteArray binary(const StoredPassword &stored) { return QByteArray::fromBase64(stored.text().toLatin1()); }

TEST(PasswordCipherTest, StoredFormSizesAndRoundTrips)
{
    const std::pair<QString, int> cases[] = {
        {"", 32}, {"tiger", 32}, {QString(15, u'x'), 32}, {QString(16, u'x'), 48}, {QString(33, u'y'), 64},
        {QString::fromUtf8("pässwörd ✓"), 32},
    };
    for (const auto &[password, bytes] : cases) {
        const StoredPassword stored = CodePassw(password, key);
        EXPECT_EQ(binary(stored).size(), bytes) << password.toStdString();
        EXPECT_EQ(DecodePassw(stored, key), password);
    }
    EXPECT_EQ(CodePassw("", key).text().size(), 44);
}

TEST(PasswordCipherTest, EachEncipheringDiffers)
{
    const StoredPassword first = CodePassw("tiger", key);
    const StoredPassword second = CodePassw("tiger", key);
    EXPECT_NE(first, second);
    EXPECT_EQ(DecodePassw(second, key), "tiger");
}

TEST(PasswordCipherTest, TextThatIsNoStoredPasswordUnderTheKeyCannotBeRead)
{
    const StoredPassword genuine = CodePassw("tiger", key);
    QByteArray lastBlockBroken = binary(genuine);
    lastBlockBroken[lastBlockBroken.size() - 1] = char(lastBlockBroken.back() ^ 0x40);

    const QString cases[] = {
        "my secret!",
        "tiger",
        QString::fromLatin1(QByteArray(16, 'a').toBase64()),
        QString::fromLatin1(lastBlockBroken.toBase64()),
        genuine.text().left(20),
        genuine.text() + "#",
    };
    for (const QString &text : cases)
        EXPECT_EQ(DecodePassw(StoredPassword(text), key), std::nullopt) << text.toStdString();
    // Another key: refused by the check value, and by the cipher text alone in rows stored without one.
    const QByteArray otherKey(16, 'k');
    EXPECT_EQ(genuine.keyCheck(), PasswordKeyCheck(key));
    EXPECT_NE(PasswordKeyCheck(otherKey), PasswordKeyCheck(key));
    EXPECT_EQ(DecodePassw(genuine, otherKey), std::nullopt);
    EXPECT_EQ(DecodePassw(StoredPassword(genuine.text()), otherKey), std::nullopt);
    EXPECT_EQ(DecodePassw(StoredPassword(genuine.text()), key), "tiger");
}

TEST(PasswordCipherTest, TrailingPartialBlockIsIgnored)
{
    QByteArray bytes = binary(CodePassw("scott", key));
    bytes.append("xyz");
    EXPECT_EQ(DecodePassw(StoredPassword(QString::fromLatin1(bytes.toBase64())), key), "scott");
}

TEST(PasswordKeyTest, KeyIsMadeOnceAndReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("password.key");

    const QByteArray made = InstallationPasswordKey(path).PasswordKey();
    EXPECT_EQ(made.size(), InstallationPasswordKey::KeySize);
    EXPECT_EQ(std::filesystem::status(path.toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(InstallationPasswordKey(path).PasswordKey(), made);
    EXPECT_NE(InstallationPasswordKey(dir.filePath("other.key")).PasswordKey(), made);
}

TEST(PasswordKeyTest, DamagedKeyFileIsReportedAndKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("password.key");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0011zz\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    EXPECT_THROW(InstallationPasswordKey(path).PasswordKey(), Error);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "0011zz\n");
}

TEST(PasswordKeyTest, InstancesStartingTogetherAgreeOnOneKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("password.key");
    std::vector<QByteArray> keys(8);
    std::vector<std::thread> instances;
    for (QByteArray &made : keys)
        instances.emplace_back([&made, &path] { made = InstallationPasswordKey(path).PasswordKey(); });
    for (std::thread &instance : instances)
        instance.join();
    for (const QByteArray &made : keys)
        EXPECT_EQ(made, keys.front());
    EXPECT_EQ(InstallationPasswordKey(path).PasswordKey(), keys.front());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"password.key"});
}

TEST(PasswordKeyTest, AKeyFileOthersCanReadIsTightenedWithAWarning)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("password.key");
    const QByteArray made = InstallationPasswordKey(path).PasswordKey();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QStringList shown;
    Messages::install([&shown](const MessageRequest &request) {
        shown.append(request.text);
        return int(mrOk);
    });

    EXPECT_EQ(InstallationPasswordKey(path).PasswordKey(), made);
    Messages::install({});
    EXPECT_EQ(std::filesystem::status(path.toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains("readable by other users")) << shown.front().toStdString();
}

TEST(PasswordKeyTest, DefaultKeyLivesInTheSettingsFolder)
{
    const StoredPassword stored = CodePassw("tiger");
    EXPECT_EQ(DecodePassw(stored), "tiger");
    EXPECT_EQ(PasswordKeys::get().PasswordKey().size(), 16);
}

} // namespace
