/*
 * Fetches the update information and the setup through the shared UpdateServer, with callbacks
 * that end in a finished signal. The check turns the fetched XML into a version, a state and an
 * error text. The download chains two requests, setup then signature, and writes the setup to disk
 * only after the signature has been verified.
 */
#include "shell/updates/CheckForUpdates.h"

#include "core/crypto/DetachedSignature.h"
#include "core/errors/Error.h"
#include "core/files/WholeFile.h"
#include "shell/updates/UpdateServer.h"

#include <QDir>

namespace {

constexpr qint64 kUpdatesXmlLimit = 64 * 1024;
// The LL suffix makes the product 64-bit: 536,870,912 in all.
constexpr qint64 kSetupLimit = 512LL * 1024 * 1024;
constexpr qint64 kSignatureLimit = 16 * 1024;

} // namespace

TCheckForUpdatesThread::TCheckForUpdatesThread(UpdateServer &server, const QString &programVersion, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_programVersion(programVersion)
{
}

void TCheckForUpdatesThread::start()
{
    // This state stands until a version has been compared. A failed fetch, an empty version and a
    // comparison that throws all leave it unchanged.
    pExistNewVersion = nvNotConnect;
    sNewVersion.clear();
    Err.clear();
    m_server.fetch(QString::fromLatin1(kUpdatesXmlPath), kUpdatesXmlLimit,
                   [this](bool ok, const QByteArray &body, const QString &error) { handleUpdatesXml(ok, body, error); });
}

void TCheckForUpdatesThread::handleUpdatesXml(bool ok, const QByteArray &body, const QString &error)
{
    if (!ok) {
        Err = error;
    } else {
        sNewVersion = GetUpdVersionInf(QString::fromUtf8(body));
        // An empty version is not compared and sets no error text, so Err alone does not show that
        // the check succeeded.
        if (!sNewVersion.isEmpty()) {
            try {
                pExistNewVersion = ChechUpdXMLOnNewVersion(sNewVersion, m_programVersion) ? nvExistNewVersion
                                                                                           : nvLatestVersion;
            } catch (const Error &e) {
                Err = e.message();
            }
        }
    }
    // Reached on success and failure alike, after the fields are set, because receivers read them
    // in their handler.
    Q_EMIT finished();
}

UpdateDownload::UpdateDownload(UpdateServer &server, const QByteArray &publicKeyPem, const QString &folder,
                               QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_publicKey(publicKeyPem)
    , m_folder(folder)
{
}

void UpdateDownload::start()
{
    m_server.fetch(
        QString::fromLatin1(kSetupPath), kSetupLimit,
        [this](bool ok, const QByteArray &setup, const QString &error) {
            if (!ok) {
                Q_EMIT finished(false, error);
                return;
            }
            // The signature is requested only once the setup has arrived. The inner callback
            // captures the setup by value, as the outer callback's reference may be gone by the
            // time it runs.
            m_server.fetch(QString::fromLatin1(kSetupSignaturePath), kSignatureLimit,
                           [this, setup](bool signatureOk, const QByteArray &signature, const QString &signatureError) {
                               if (!signatureOk)
                                   Q_EMIT finished(false, signatureError);
                               else
                                   handleSignature(setup, signature);
                           });
        },
        [this](qint64 received, qint64 total) { Q_EMIT progress(received, total); });
}

void UpdateDownload::abort()
{
    m_server.abort();
}

void UpdateDownload::handleSignature(const QByteArray &setup, const QByteArray &signature)
{
    // Must stay ahead of the write: a setup that fails here never reaches the folder.
    if (!VerifyDetachedSignature(setup, signature, m_publicKey)) {
        Q_EMIT finished(false, QStringLiteral("The downloaded update is not signed by the program's update key. "
                                              "It was not saved."));
        return;
    }
    // Takes the part after the last slash, "Tesmora_Setup.exe", as the local file name.
    const QString path = QDir(m_folder).filePath(QString::fromLatin1(kSetupPath).section(u'/', -1));
    try {
        WriteFileWhole(path, setup);
    } catch (const Error &error) {
        Q_EMIT finished(false, error.message());
        return;
    }
    Q_EMIT finished(true, path);
}
