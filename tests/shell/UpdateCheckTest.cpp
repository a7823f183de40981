#include "core/crypto/DetachedSignature.h"
#include "core/errors/Error.h"
#include "core/settings/SettingsStore.h"
#include "shell/app/ProgramVersion.h"
#include "shell/updates/CheckForUpdates.h"
#include "shell/updates/TFrmCheckForUpdates.h"
#include "shell/updates/UpdateServer.h"
#include "shell/updates/UpdateVersions.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// A server answer: status, body, or a network error.
struct Answer
{
    int status = 200;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

class FakeReply : public QNetworkReply
{
public:
    FakeReply(const QNetworkRequest &request, const Answer &answer, QObject *parent)
        : QNetworkReply(parent)
        , m_body(answer.body)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        if (answer.error == QNetworkReply::NoError)
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, answer.status);
        QTimer::singleShot(0, this, [this, answer] {
            if (isFinished())
                return;
            if (answer.error != QNetworkReply::NoError) {
                setError(answer.error, QStringLiteral("Host not found"));
                Q_EMIT errorOccurred(answer.error);
            } else {
                Q_EMIT readyRead();
                if (isFinished())
                    return; // aborted while reading
                Q_EMIT downloadProgress(m_body.size(), m_body.size());
            }
            setFinished(true);
            Q_EMIT finished();
        });
    }

    void abort() override
    {
        if (isFinished())
            return;
        setError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
        setFinished(true);
        Q_EMIT finished();
    }
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_body.size()) - m_read);
        std::copy_n(m_body.constData() + m_read, count, data);
        m_read += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

// Answers requests by path; anything else is a host that cannot be found.
class FakeNetwork : public QNetworkAccessManager
{
public:
    QMap<QString, Answer> answers;
    QStringList requested;

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        requested.append(request.url().toString());
        const auto answer = answers.constFind(request.url().path());
        return new FakeReply(request, answer != answers.cend() ? *answer : Answer{0, {}, QNetworkReply::HostNotFoundError},
                             this);
    }
};

QByteArray updatesXml(const char *version)
{
    return QByteArray("<?xml version=\"1.0\"?><updates><lastversion>") + version + "</lastversion></updates>";
}

TEST(UpdateVersions, ComparesMajorMinorRelease)
{
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"2.1.5", "2.2.0", false}, {"2.2.0", "2.1.5", true}, {"3.0.0", "2.1.5", true},
        {"2.1.5", "2.1.5", false}, {"2.1.10", "2.1.9", true}, {"", "2.1.5", false},
    };
    for (const auto &[server, program, newer] : cases)
        EXPECT_EQ(ChechUpdXMLOnNewVersion(QString::fromLatin1(server), QString::fromLatin1(program)), newer) << server;
    EXPECT_THROW(ChechUpdXMLOnNewVersion(QStringLiteral("2.x.1"), QStringLiteral("2.1.5")), Error);
    EXPECT_THROW(ChechUpdXMLOnNewVersion(QStringLiteral("2.1"), QStringLiteral("2.1.5")), Error);

    EXPECT_EQ(GetUpdVersionInf(QString::fromLatin1(updatesXml("2.4.1"))), QStringLiteral("2.4.1"));
    EXPECT_EQ(GetUpdVersionInf(QStringLiteral("<updates><version>2.4.1</version></updates>")), QString());
}

TEST(UpdateVersions, IntervalDecidesWhetherTheStartUpCheckIsDue)
{
    const QDateTime now(QDate(2026, 5, 10), QTime(12, 0));
    const std::tuple<UpdateInterval, QDateTime, bool> cases[] = {
        {UpdateInterval::ApplicationStart, now, true},
        {UpdateInterval::Daily, {}, true},
        {UpdateInterval::Daily, now.addSecs(-3600), false},
        {UpdateInterval::Daily, now.addDays(-1), true},
        {UpdateInterval::Weekly, now.addDays(-6), false},
        {UpdateInterval::Weekly, now.addDays(-7), true},
        {UpdateInterval::Monthly, now.addDays(-20), false},
        {UpdateInterval::Monthly, now.addMonths(-1), true},
        {UpdateInterval::Daily, now.addDays(30), true}, // a clock set back
        {UpdateInterval::Never, {}, false},
    };
    for (const auto &[interval, last, due] : cases)
        EXPECT_EQ(IsUpdateCheckDue(interval, last, now), due) << int(interval) << last.toString().toStdString();
}

class UpdateServerTest : public ::testing::Test
{
protected:
    TExistNewVersion check(const Answer &answer, QString *newVersion = nullptr)
    {
        network.answers.insert(QStringLiteral("/download/updates.xml"), answer);
        TCheckForUpdatesThread thread(server, QStringLiteral("2.1.5"));
        QSignalSpy finished(&thread, &TCheckForUpdatesThread::finished);
        thread.start();
        EXPECT_TRUE(finished.count() == 1 || finished.wait());
        if (newVersion)
            *newVersion = thread.sNewVersion;
        return thread.pExistNewVersion;
    }

    FakeNetwork network;
    UpdateServer server{network, QUrl(QStringLiteral("https://updates.example/"))};
};

TEST_F(UpdateServerTest, CheckReportsOnlyASuccessfulAnswer)
{
    QString version;
    EXPECT_EQ(check({200, updatesXml("2.2.0")}, &version), nvExistNewVersion);
    EXPECT_EQ(version, QStringLiteral("2.2.0"));
    EXPECT_EQ(check({200, updatesXml("2.1.5")}), nvLatestVersion);
    EXPECT_EQ(check({200, updatesXml("2.0.9")}), nvLatestVersion);
    // Errors, redirects, a missing element, a damaged version, an unreachable host.
    EXPECT_EQ(check({500, updatesXml("9.0.0")}), nvNotConnect);
    EXPECT_EQ(check({302, updatesXml("9.0.0")}), nvNotConnect);
    EXPECT_EQ(check({200, "<updates/>"}), nvNotConnect);
    EXPECT_EQ(check({200, updatesXml("9.x.0")}), nvNotConnect);
    EXPECT_EQ(check({0, {}, QNetworkReply::HostNotFoundError}), nvNotConnect);
    // An answer far larger than any version file is refused.
    EXPECT_EQ(check({200, updatesXml("9.0.0") + QByteArray(100000, ' ')}), nvNotConnect);
    EXPECT_EQ(network.requested.value(0), QStringLiteral("https://updates.example/download/updates.xml"));
}

TEST_F(UpdateServerTest, OnlyHttpsIsAsked)
{
    UpdateServer plain(network, QUrl(QStringLiteral("http://updates.example/")));
    TCheckForUpdatesThread thread(plain, QStringLiteral("2.1.5"));
    QSignalSpy finished(&thread, &TCheckForUpdatesThread::finished);
    thread.start();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(thread.pExistNewVersion, nvNotConnect);
    EXPECT_TRUE(network.requested.isEmpty());
}

// An Ed25519 key pair; the public key as PEM.
class SigningKey
{
public:
    SigningKey()
        : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
    {
    }
    ~SigningKey() { EVP_PKEY_free(m_key); }

    QByteArray publicPem() const
    {
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, m_key);
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        QByteArray pem(data, size);
        BIO_free(bio);
        return pem;
    }

    QByteArray sign(const QByteArray &data) const
    {
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        size_t size = 0;
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char *>(data.constData()), data.size());
        QByteArray signature(qsizetype(size), '\0');
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                       reinterpret_cast<const unsigned char *>(data.constData()), data.size());
        EVP_MD_CTX_free(context);
        return signature;
    }

private:
    EVP_PKEY *m_key;
};

TEST_F(UpdateServerTest, DownloadKeepsOnlyASetupSignedByTheProgramsKey)
{
    const SigningKey key, otherKey;
    const QByteArray setup("MZ setup program");
    QTemporaryDir folder;
    const auto download = [&](const QByteArray &signature, QString &result) {
        network.answers.insert(QStringLiteral("/download/Tesmora_Setup.exe"), {200, setup});
        network.answers.insert(QStringLiteral("/download/Tesmora_Setup.exe.sig"), {200, signature});
        UpdateDownload run(server, key.publicPem(), folder.path());
        QSignalSpy finished(&run, &UpdateDownload::finished);
        run.start();
        EXPECT_TRUE(finished.wait());
        result = finished.value(0).value(1).toString();
        return finished.value(0).value(0).toBool();
    };
    const QString saved = folder.filePath(QStringLiteral("Tesmora_Setup.exe"));
    QString result;
    EXPECT_FALSE(download(otherKey.sign(setup), result));
    EXPECT_FALSE(result.isEmpty());
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_FALSE(download(key.sign(setup + "x"), result));
    EXPECT_FALSE(QFile::exists(saved));

    ASSERT_TRUE(download(key.sign(setup), result));
    EXPECT_EQ(result, saved);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), setup);
    // Without a configured key nothing verifies.
    EXPECT_FALSE(VerifyDetachedSignature(setup, key.sign(setup), {}));
}

TEST_F(UpdateServerTest, ClosingTheWindowAbortsTheDownload)
{
    Program_Version = QStringLiteral("2.1.5");
    Preferences().setText(QStringLiteral("UpdateServerAddress"), QStringLiteral("https://updates.example/"));
    network.answers.insert(QStringLiteral("/download/updates.xml"), {200, updatesXml("3.0.0")});
    network.answers.insert(QStringLiteral("/download/Tesmora_Setup.exe"), {200, "setup"});
    TFrmCheckForUpdates window(nullptr, &network);
    QSignalSpy checked(&window, &TFrmCheckForUpdates::checkFinished);
    window.CheckForUpdates();
    ASSERT_TRUE(checked.wait());
    // At start-up the window appears only for a newer version.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.LabelCheckResult->text(), QStringLiteral("Available new version 3.0.0"));
    EXPECT_TRUE(window.btnDownloadAndInstall->isVisible());

    QSignalSpy downloaded(&window, &TFrmCheckForUpdates::downloadFinished);
    // Without a signing key nothing could verify the setup, so nothing is downloaded.
    network.requested.clear();
    window.btnDownloadAndInstall->click();
    EXPECT_EQ(window.LabelCheckResult->text(),
              QStringLiteral("No update signing key is set; the update cannot be verified and is not downloaded."));
    EXPECT_TRUE(network.requested.isEmpty());
    EXPECT_EQ(downloaded.count(), 0);

    Preferences().setText(QStringLiteral("UpdatePublicKey"), QString::fromLatin1(SigningKey().publicPem()));
    window.btnDownloadAndInstall->click();
    window.reject();
    ASSERT_TRUE(downloaded.count() == 1 || downloaded.wait());
    EXPECT_FALSE(downloaded.value(0).value(0).toBool());
    EXPECT_TRUE(downloaded.value(0).value(1).toString().isEmpty()); // aborted, nothing to report

    network.answers.insert(QStringLiteral("/download/updates.xml"), {200, updatesXml("2.1.5")});
    TFrmCheckForUpdates quiet(nullptr, &network);
    QSignalSpy quietChecked(&quiet, &TFrmCheckForUpdates::checkFinished);
    quiet.CheckForUpdates();
    ASSERT_TRUE(quietChecked.wait());
    EXPECT_FALSE(quiet.isVisible());
    EXPECT_EQ(quiet.LabelCheckResult->text(), QStringLiteral("You have the latest version."));
}

} // namespace
