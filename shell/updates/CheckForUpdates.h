#pragma once

#include "shell/updates/UpdateVersions.h"

#include <QObject>
#include <QString>

class UpdateServer;

// The server paths of the update files.
inline constexpr char kUpdatesXmlPath[] = "download/updates.xml";
inline constexpr char kChangelogPath[] = "download/changelog.txt";
inline constexpr char kSetupPath[] = "download/Tesmora_Setup.exe";
// The setup's detached signature, beside it.
inline constexpr char kSetupSignaturePath[] = "download/Tesmora_Setup.exe.sig";

// One check of the server's newest version. The request runs asynchronously in the network
// layer; `finished` comes on the GUI thread once the fields below are final.
class TCheckForUpdatesThread : public QObject
{
    Q_OBJECT

public:
    TCheckForUpdatesThread(UpdateServer &server, const QString &programVersion, QObject *parent = nullptr);

    void start();

    TExistNewVersion pExistNewVersion = nvNone;
    QString sNewVersion;
    // Why the check failed; empty when it did not.
    QString Err;

Q_SIGNALS:
    void finished();

private:
    void handleUpdatesXml(bool ok, const QByteArray &body, const QString &error);

    UpdateServer &m_server;
    QString m_programVersion;
};

// Downloads the setup and its signature, keeps the setup only when the signature verifies against
// the public key, and saves it into `folder`. Nothing downloaded is ever run.
class UpdateDownload : public QObject
{
    Q_OBJECT

public:
    UpdateDownload(UpdateServer &server, const QByteArray &publicKeyPem, const QString &folder,
                   QObject *parent = nullptr);

    void start();
    // Stops the download; `finished` then reports a failure with an empty message.
    void abort();

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    // On success `result` is the saved file, else the error message (empty when aborted).
    void finished(bool ok, const QString &result);

private:
    void handleSignature(const QByteArray &setup, const QByteArray &signature);

    UpdateServer &m_server;
    QByteArray m_publicKey;
    QString m_folder;
};
