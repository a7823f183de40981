/*
 * Copies a picture of a window's screen to the clipboard.
 */
#include "core/desktop/ScreenCapture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

bool CopyScreenToClipboard(const QWidget &window)
{
    QScreen *screen = window.screen();
    if (!screen)
        return false;
    // Window id 0 stands for the whole screen; a null picture leaves the clipboard untouched.
    const QPixmap picture = screen->grabWindow(0);
    if (picture.isNull())
        return false;
    QGuiApplication::clipboard()->setPixmap(picture);
    return true;
}
