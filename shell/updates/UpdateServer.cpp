#include "shell/updates/UpdateServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

UpdateServer::UpdateServer(QNetworkAccessManager &network, const QUrl &base, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_base(base)
{
}

QUrl UpdateServer::urlOf(const QString &path) const
{
    return m_base.resolved(QUrl(path));
}

void UpdateServer::fetch(const QString &path, qint64 maxBytes, Done done, Progress progress)
{
    const QUrl url = urlOf(path);
    if (url.scheme() != u"https" || !url.isValid()) {
        done(false, {}, QStringLiteral("The update server must be an HTTPS address: ") + url.toString());
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply *reply = m_network.get(request);
    m_reply = reply;
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, this, [reply, body, tooLarge, maxBytes] {
        if (*tooLarge)
            return;
        const QByteArray chunk = reply->readAll();
        if (body->size() + chunk.size() > maxBytes) {
            *tooLarge = true;
            body->clear();
            reply->abort();
            return;
        }
        body->append(chunk);
    });
    if (progress)
        connect(reply, &QNetworkReply::downloadProgress, this, progress);
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, tooLarge, maxBytes, done] {
        // One answer per request, whatever the reply signals afterwards.
        QObject::disconnect(reply, nullptr, this, nullptr);
        reply->deleteLater();
        if (m_reply == reply)
            m_reply = nullptr;
        if (*tooLarge) {
            done(false, {}, QStringLiteral("The server's answer is larger than %1 bytes.").arg(maxBytes));
            return;
        }
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            done(false, {}, {});
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            done(false, {}, reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                       : QStringLiteral("HTTP status %1").arg(status));
            return;
        }
        if (body->size() + reply->bytesAvailable() > maxBytes) {
            done(false, {}, QStringLiteral("The server's answer is larger than %1 bytes.").arg(maxBytes));
            return;
        }
        body->append(reply->readAll());
        done(true, *body, {});
    });
}

void UpdateServer::abort()
{
    if (m_reply)
        m_reply->abort();
}
