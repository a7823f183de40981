#pragma once

#include <QWidget>

class QLabel;

// The small window that tells a run has finished while the main window is inactive. "Show"
// brings the main window to the foreground, "Close" just closes.
class TFrmNotification : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmNotification(QWidget *mainWindow);

    // Shows the window with the caption at the bottom right of the screen's work area.
    void showFinished(const QString &caption);

private:
    void LShowClick();

    QWidget *m_mainWindow;
};
