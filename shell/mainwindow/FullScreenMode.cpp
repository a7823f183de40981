#include "shell/mainwindow/FullScreenMode.h"

#include <QWidget>

void FullScreenMode::toggle(QWidget &window)
{
    m_on = !m_on;
    if (m_on) {
        m_wasMaximized = window.isMaximized();
        window.showNormal();
        window.setWindowFlag(Qt::FramelessWindowHint, true);
        window.showMaximized();
    } else {
        window.setWindowFlag(Qt::FramelessWindowHint, false);
        if (m_wasMaximized)
            window.showMaximized();
        else
            window.showNormal();
    }
}
