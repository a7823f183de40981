#pragma once

#include <QStringList>

// Hands the message (request lines, see MailRequest::fromLines) to the user's mail client: through
// xdg-email when it is installed, else by opening a mailto URL. Shows "Error while trying to send email"
// when neither works.
void SendEMail(const QStringList &Mail);
