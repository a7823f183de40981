#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The update server's files. Its answers are outside input: only HTTPS, any status other than
// success (redirects included) is a failure, and a body larger than the caller's limit is refused.
class UpdateServer : public QObject
{
    Q_OBJECT

public:
    // ok, body, error message (empty when aborted)
    using Done = std::function<void(bool, const QByteArray &, const QString &)>;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    UpdateServer(QNetworkAccessManager &network, const QUrl &base, QObject *parent = nullptr);

    QUrl urlOf(const QString &path) const;
    // GETs `path` below the base address; `done` runs once, on the GUI thread.
    void fetch(const QString &path, qint64 maxBytes, Done done, Progress progress = {});
    // Ends the running fetch; its `done` reports a failure with an empty message.
    void abort();

private:
    QNetworkAccessManager &m_network;
    QUrl m_base;
    QPointer<QNetworkReply> m_reply;
};
