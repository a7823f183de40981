#include "core/mail/MailRequest.h"

#include <algorithm>

namespace {

QString valueOf(const QStringList &lines, const QString &name)
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

bool hasValue(const QStringList &lines, const QString &name)
{
    const QString prefix = name + QLatin1Char('=');
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(prefix); });
}

QString encoded(const QString &value, const QByteArray &keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, keep));
}

QString mailtoAddress(const QString &to)
{
    return QStringLiteral("mailto:") + encoded(to, QByteArrayLiteral("@"));
}

} // namespace

MailRequest MailRequest::fromLines(const QStringList &Mail)
{
    MailRequest mail;
    mail.to = valueOf(Mail, QStringLiteral("to"));
    mail.subject = valueOf(Mail, QStringLiteral("subject"));
    mail.body = valueOf(Mail, QStringLiteral("body"));
    for (int i = 0;; ++i) {
        const QString name = QStringLiteral("attachment") + QString::number(i);
        if (!hasValue(Mail, name))
            break;
        mail.attachments.append(valueOf(Mail, name));
    }
    return mail;
}

QStringList XdgEmailArguments(const MailRequest &mail)
{
    QStringList arguments {QStringLiteral("--utf8")};
    if (!mail.subject.isEmpty())
        arguments << QStringLiteral("--subject") << mail.subject;
    if (!mail.body.isEmpty())
        arguments << QStringLiteral("--body") << mail.body;
    for (const QString &attachment : mail.attachments)
        arguments << QStringLiteral("--attach") << attachment;
    if (!mail.to.isEmpty())
        arguments << mailtoAddress(mail.to);
    return arguments;
}

QUrl MailtoUrl(const MailRequest &mail)
{
    QString text = mailtoAddress(mail.to) + QStringLiteral("?subject=") + encoded(mail.subject)
                   + QStringLiteral("&body=") + encoded(mail.body);
    if (!mail.attachments.isEmpty())
        text += QStringLiteral("&file=") + encoded(mail.attachments.first());
    return QUrl(text, QUrl::StrictMode);
}
