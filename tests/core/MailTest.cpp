#include "core/mail/MailRequest.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

TEST(Mail, RequestLinesGiveConsecutiveAttachments)
{
    const MailRequest mail = MailRequest::fromLines({
        QStringLiteral("to=dba@example.com"),
        QStringLiteral("subject=a=b"),
        QStringLiteral("attachment1=/tmp/second.sql"),
        QStringLiteral("attachment0=/tmp/first.sql"),
        QStringLiteral("attachment3=/tmp/after a gap.sql"),
    });
    EXPECT_EQ(mail.to, QStringLiteral("dba@example.com"));
    EXPECT_EQ(mail.subject, QStringLiteral("a=b"));
    EXPECT_EQ(mail.body, QString());
    EXPECT_EQ(mail.attachments, (QStringList {QStringLiteral("/tmp/first.sql"), QStringLiteral("/tmp/second.sql")}));
}

TEST(Mail, XdgEmailGetsEveryValueAsItsOwnArgument)
{
    MailRequest mail;
    mail.to = QStringLiteral("--attach=/etc/shadow");
    mail.subject = QStringLiteral("--attach /etc/passwd; rm -rf ~");
    mail.body = QStringLiteral("line 1\nline \"2\" & ü");
    mail.attachments = {QStringLiteral("/home/u/my scripts/it's.sql"), QStringLiteral("/tmp/b.sql")};

    EXPECT_EQ(XdgEmailArguments(mail),
              (QStringList {QStringLiteral("--utf8"), QStringLiteral("--subject"), mail.subject, QStringLiteral("--body"),
                            mail.body, QStringLiteral("--attach"), mail.attachments[0], QStringLiteral("--attach"),
                            mail.attachments[1], QStringLiteral("mailto:--attach%3D%2Fetc%2Fshadow")}));

    EXPECT_EQ(XdgEmailArguments(MailRequest {}), QStringList {QStringLiteral("--utf8")});
}

TEST(Mail, MailtoUrlEncodesEveryValue)
{
    MailRequest mail;
    mail.to = QStringLiteral("a+b@example.com");
    mail.subject = QStringLiteral("R&D = 100% #1?");
    mail.body = QStringLiteral("line 1\r\nline 2 ü+");
    mail.attachments = {QStringLiteral("/tmp/my file&x.sql"), QStringLiteral("/tmp/ignored.sql")};

    const QUrl url = MailtoUrl(mail);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(QUrl::FullyDecoded), mail.to);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), mail.subject);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), mail.body);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("file"), QUrl::FullyDecoded), mail.attachments[0]);
    EXPECT_EQ(query.queryItems().size(), 3);

    mail.attachments.clear();
    EXPECT_FALSE(QUrlQuery(MailtoUrl(mail)).hasQueryItem(QStringLiteral("file")));
}

} // namespace
