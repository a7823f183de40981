/*
 * Shows the update check and the download in one dialog. A start-up check runs while the form is
 * hidden and opens it only for a newer version; a check on demand opens it at once. Both share
 * startCheck and m_check, so one check runs at a time. The download button starts an
 * UpdateDownload, whose progress and result come back through signals. Closing the dialog aborts a
 * running download.
 */
#include "shell/updates/TFrmCheckForUpdates.h"

#include "core/desktop/DesktopShell.h"
#include "core/files/TempDir.h"
#include "core/messages/Messages.h"
#include "core/settings/SettingsStore.h"
#include "shell/app/ProgramVersion.h"
#include "shell/updates/UpdateServer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

TFrmCheckForUpdates *FrmCheckForUpdates = nullptr;

namespace {

// The label is rich text, so the caption is escaped and the address encoded to keep their
// characters from being read as markup.
QLabel *linkLabel(const QString &caption, const QUrl &url, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded), caption.toHtmlEscaped()),
                             parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) { ShellOpen(link); });
    return label;
}

} // namespace

TFrmCheckForUpdates::TFrmCheckForUpdates(QWidget *parent, QNetworkAccessManager *network)
    : QDialog(parent)
    , m_network(network)
{
    setObjectName(QStringLiteral("FrmCheckForUpdates"));
    setWindowTitle(QStringLiteral("Check for updates"));
    if (!m_network) {
        // Applies to the whole application, and is set only when the form creates its own network
        // manager.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        m_network = new QNetworkAccessManager(this);
    }
    const QUrl base(Preferences().text(QStringLiteral("UpdateServerAddress")));
    m_server = new UpdateServer(*m_network, base, this);

    LabelCurrentVersion = new QLabel(Program_Version, this);
    LabelCheckResult = new QLabel(QStringLiteral("Checking for available updates..."), this);
    ProgressBar1 = new QProgressBar(this);
    LabelChangelog = linkLabel(QStringLiteral("change log"), m_server->urlOf(QString::fromLatin1(kChangelogPath)), this);
    LabelChangelog->hide();
    LabelLink = linkLabel(base.host(), base, this);
    // The doubled ampersand shows as a single one; a lone one would mark a shortcut key.
    btnDownloadAndInstall = new QPushButton(QStringLiteral("Download && Install"), this);
    btnDownloadAndInstall->hide();
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    TimerStayOnTop = new QTimer(this);
    TimerStayOnTop->setInterval(3000);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Current version:"), this), 0, 0);
    layout->addWidget(LabelCurrentVersion, 0, 1);
    layout->addWidget(LabelCheckResult, 1, 0, 1, 2);
    layout->addWidget(ProgressBar1, 2, 0, 1, 2);
    layout->addWidget(LabelChangelog, 3, 0);
    layout->addWidget(LabelLink, 3, 1, Qt::AlignRight);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnDownloadAndInstall);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons, 4, 0, 1, 2);
    showMarquee(true);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDownloadAndInstall, &QPushButton::clicked, this, &TFrmCheckForUpdates::DownloadUpdateProg);
    // Brings the window to the front every three seconds while the timer runs.
    connect(TimerStayOnTop, &QTimer::timeout, this, [this] {
        raise();
        activateWindow();
    });
    FrmCheckForUpdates = this;
}

TFrmCheckForUpdates::~TFrmCheckForUpdates()
{
    // A form created later may have taken over the pointer, and destroying this one must not clear
    // it.
    if (FrmCheckForUpdates == this)
        FrmCheckForUpdates = nullptr;
}

void TFrmCheckForUpdates::CheckForUpdates()
{
    startCheck();
}

void TFrmCheckForUpdates::CheckOnlineUpdates()
{
    // An earlier start-up check may have left the timer running.
    TimerStayOnTop->stop();
    LabelCheckResult->setText(QStringLiteral("Checking for available updates..."));
    showMarquee(true);
    ProgressBar1->show();
    startCheck();
    // Blocks until the dialog is closed, but its event loop still delivers the check's result, so
    // the check has to be started before this line.
    exec();
}

void TFrmCheckForUpdates::startCheck()
{
    if (m_check)
        return; // the running check will show its result
    m_check = new TCheckForUpdatesThread(*m_server, Program_Version, this);
    connect(m_check, &TCheckForUpdatesThread::finished, this, &TFrmCheckForUpdates::HandleCheckForUpdatesTerminate);
    m_check->start();
}

void TFrmCheckForUpdates::HandleCheckForUpdatesTerminate()
{
    TCheckForUpdatesThread *check = m_check;
    if (!check)
        return;
    // The check is still emitting its signal here, so it cannot be deleted directly. Its fields
    // stay readable below, and clearing m_check lets the next check start.
    check->deleteLater();
    m_check = nullptr;
    ProgressBar1->hide();
    LabelCheckResult->setText(CheckResultText(check->pExistNewVersion, check->sNewVersion));
    LabelCheckResult->setToolTip(check->Err);
    const bool newer = check->pExistNewVersion == nvExistNewVersion;
    btnDownloadAndInstall->setEnabled(newer);
    btnDownloadAndInstall->setVisible(newer);
    LabelChangelog->setVisible(newer);
    // Only a form that is not on screen gets here, as after a start-up check or when the dialog
    // was closed while the check ran. Without a newer version it stays hidden and the failure or
    // result is not announced.
    if (newer && !isVisible()) {
        show();
        TimerStayOnTop->start();
    }
    Q_EMIT checkFinished();
}

void TFrmCheckForUpdates::DownloadUpdateProg()
{
    const QByteArray publicKey = Preferences().text(QStringLiteral("UpdatePublicKey")).toUtf8();
    if (publicKey.trimmed().isEmpty()) {
        // Nothing could verify the setup: fetching it would only waste the download.
        LabelCheckResult->setText(
            QStringLiteral("No update signing key is set; the update cannot be verified and is not downloaded."));
        return;
    }
    // Keeps a second click from starting another download while this one runs;
    // handleDownloadFinished enables the button again.
    btnDownloadAndInstall->setEnabled(false);
    LabelChangelog->hide();
    showMarquee(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    LabelCheckResult->setText(QStringLiteral("Downloading..."));
    m_download = new UpdateDownload(*m_server, publicKey, GetTempDir(), this);
    connect(m_download, &UpdateDownload::progress, this, &TFrmCheckForUpdates::downloadProgress);
    connect(m_download, &UpdateDownload::finished, this, &TFrmCheckForUpdates::handleDownloadFinished);
    m_download->start();
}

void TFrmCheckForUpdates::downloadProgress(qint64 received, qint64 total)
{
    // Without a known total there is no proportion to show.
    if (total <= 0)
        return;
    const QString text = DownloadProgressText(received, total);
    // The label's text doubles as the record of the last update, so the bar and label change only
    // when the wording does.
    if (text == LabelCheckResult->text())
        return;
    // Kilobytes keep large files within the bar's int range.
    ProgressBar1->setMaximum(int(total / 1024));
    // Same unit as the maximum: 5,242,880 of 10,485,760 bytes gives 5120 of 10240, half the bar.
    ProgressBar1->setValue(int(received / 1024));
    LabelCheckResult->setText(text);
}

void TFrmCheckForUpdates::handleDownloadFinished(bool ok, const QString &result)
{
    if (m_download)
        m_download->deleteLater();
    // Cleared before downloadFinished is emitted, so a receiver finds the form ready for another
    // download.
    m_download = nullptr;
    LabelCheckResult->clear();
    ProgressBar1->hide();
    showMarquee(true);
    LabelChangelog->show();
    btnDownloadAndInstall->setEnabled(true);
    Q_EMIT downloadFinished(ok, result);
    if (ok) {
        // The setup is kept for the user to install; the program runs nothing it downloaded.
        LabelCheckResult->setText(QStringLiteral("The new version was saved to ") + result);
        OpenDirectoryAndLocateFile(result);
    } else if (!result.isEmpty()) {
        // An aborted download arrives with an empty message and is not reported as an error.
        ShowErrorMsg(QStringLiteral("Error update.\r\n") + result);
    }
}

void TFrmCheckForUpdates::showMarquee(bool marquee)
{
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    ProgressBar1->setRange(0, marquee ? 0 : 100);
}

void TFrmCheckForUpdates::done(int result)
{
    // Accepting and rejecting both pass through done(), so the timer cannot keep raising a closed
    // window. A running check is not stopped here, only the download.
    TimerStayOnTop->stop();
    if (m_download)
        m_download->abort();
    QDialog::done(result);
}
