#include "shell/app/TesmoraApplication.h"

#include "core/errors/ExceptionPolicy.h"
#include "shell/app/ProgramVersion.h"

const QString TesmoraApplication::applicationTitle = QStringLiteral("Tesmora for Oracle");

TesmoraApplication::TesmoraApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tesmora"));
    setApplicationDisplayName(applicationTitle);
    setApplicationVersion(GetAppVersion());
}

bool TesmoraApplication::notify(QObject *receiver, QEvent *event)
{
    return runGuarded([&] { return QApplication::notify(receiver, event); });
}
