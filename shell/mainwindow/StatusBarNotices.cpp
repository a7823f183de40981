#include "shell/mainwindow/StatusBarNotices.h"

#include <QStatusBar>

void StatusBarNotices::show(const QString &text)
{
    m_statusBar.showMessage(text);
}

void StatusBarNotices::clear(const QString &text)
{
    // Only the notice's own text goes: the status bar may show something else by now.
    if (m_statusBar.currentMessage() == text)
        m_statusBar.clearMessage();
}
