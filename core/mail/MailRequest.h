#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// A message for the user's mail client.
struct MailRequest
{
    QString to;
    QString subject;
    QString body;
    QStringList attachments; // full paths

    // Reads the request lines "to=...", "subject=...", "body=...", "attachment0=...", "attachment1=..."
    // (attachments numbered from 0; the first missing number ends them).
    static MailRequest fromLines(const QStringList &Mail);
};

// The arguments for xdg-email: each value its own argument, the recipient as a mailto URL so that no
// address can pass for an option.
QStringList XdgEmailArguments(const MailRequest &mail);

// "mailto:" with the recipient, subject, body and the first attachment ("file"), every value
// percent-encoded.
QUrl MailtoUrl(const MailRequest &mail);
