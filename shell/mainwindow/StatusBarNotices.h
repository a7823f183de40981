#pragma once

#include "core/files/BookkeepingFiles.h"

class QStatusBar;

// The failed writes of the program's own files, said in the main window's status bar: they stay until
// the file is written again (no dialog: these writes happen on timers and around the user's work).
class StatusBarNotices : public BookkeepingNotices
{
public:
    explicit StatusBarNotices(QStatusBar &statusBar) : m_statusBar(statusBar) {}

    void show(const QString &text) override;
    void clear(const QString &text) override;

private:
    QStatusBar &m_statusBar;
};
