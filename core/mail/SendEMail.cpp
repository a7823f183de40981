#include "core/mail/SendEMail.h"

#include "core/mail/MailRequest.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace {

bool sendThroughXdgEmail(const MailRequest &mail)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(XdgEmailArguments(mail));
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace

void SendEMail(const QStringList &Mail)
{
    const MailRequest mail = MailRequest::fromLines(Mail);
    if (sendThroughXdgEmail(mail) || QDesktopServices::openUrl(MailtoUrl(mail)))
        return;
    QMessageBox::critical(nullptr, QStringLiteral("Error"), QStringLiteral("Error while trying to send email"));
}
