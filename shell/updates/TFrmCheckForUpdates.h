#pragma once

#include "shell/updates/CheckForUpdates.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QTimer;
class UpdateServer;

// "Check for updates": the result of a check, the change log and web-site links, and the verified
// download of the new setup.
class TFrmCheckForUpdates : public QDialog
{
    Q_OBJECT

public:
    // The server address and signing key come from the preferences; `network` is the program's
    // own (system proxy) unless a test passes one.
    explicit TFrmCheckForUpdates(QWidget *parent = nullptr, QNetworkAccessManager *network = nullptr);
    ~TFrmCheckForUpdates() override;

    // The check at start-up: the window shows only when a newer version exists.
    void CheckForUpdates();
    // Help > Check Online Updates: the window shows modally while the check runs.
    void CheckOnlineUpdates();

    QLabel *LabelCurrentVersion;
    QLabel *LabelCheckResult;
    QProgressBar *ProgressBar1;
    QLabel *LabelChangelog;
    QLabel *LabelLink;
    QPushButton *btnDownloadAndInstall;
    QPushButton *btnClose;
    QTimer *TimerStayOnTop;

Q_SIGNALS:
    // A check has shown its result.
    void checkFinished();
    // A download ended; `result` is the saved file or the error (empty when aborted).
    void downloadFinished(bool ok, const QString &result);

protected:
    void done(int result) override;

private:
    void startCheck();
    void HandleCheckForUpdatesTerminate();
    void DownloadUpdateProg();
    void downloadProgress(qint64 received, qint64 total);
    void handleDownloadFinished(bool ok, const QString &result);
    void showMarquee(bool marquee);

    QNetworkAccessManager *m_network;
    UpdateServer *m_server;
    QPointer<TCheckForUpdatesThread> m_check;
    QPointer<UpdateDownload> m_download;
};

extern TFrmCheckForUpdates *FrmCheckForUpdates;
