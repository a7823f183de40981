#include "shell/app/TesmoraApplication.h"

#include "core/errors/ExceptionPolicy.h"
#include "platform/data/AllocatorArena.h"
#include "platform/data/LocalTimeZone.h"
#include "platform/oracle/session/BreakableWait.h"
#include "shell/app/ProgramVersion.h"

#include <QEvent>
#include <optional>

const QString TesmoraApplication::applicationTitle = QStringLiteral("Tesmora for Oracle");

TesmoraApplication::TesmoraApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // No display name: the window system would append it to every caption, and the main window's
    // caption already starts with the program's title.
    setApplicationName(QStringLiteral("Tesmora"));
    setApplicationVersion(GetAppVersion());
    pinLocalTimeZone();
    tuneAllocator();
}

bool TesmoraApplication::notify(QObject *receiver, QEvent *event)
{
    // A session call from a paint waits in place: a nested event loop there would paint again.
    std::optional<BreakableWait::NoNestedLoop> inPaint;
    if (event->type() == QEvent::Paint)
        inPaint.emplace();
    return runGuarded([&] { return QApplication::notify(receiver, event); });
}
