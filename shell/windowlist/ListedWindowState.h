#pragma once

#include "shell/windowlist/TColorfulPanelWj.h"

#include <QColor>
#include <QObject>
#include <QString>

// What a task window shows of itself in the window list: its entry captions, the indicator's
// state, what it may do now, the entry colour, its session's SID and its file. The window owns it
// and sets it; the list reads it and follows changed().
class ListedWindowState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QString &captionFull() const { return m_captionFull; }
    const QString &captionShort() const { return m_captionShort; }
    // The entry's hint: the window's own caption.
    const QString &hint() const { return m_hint; }
    void setCaptions(const QString &full, const QString &shortText, const QString &hint);

    const ColorfulPanelState &indicator() const { return m_indicator; }
    void setIndicator(const ColorfulPanelState &indicator);

    bool canExecute() const { return m_canExecute; }
    bool canBreak() const { return m_canBreak; }
    void setCanExecute(bool value);
    void setCanBreak(bool value);

    // The entry's background; invalid for the system's button face.
    const QColor &panelColor() const { return m_panelColor; }
    void setPanelColor(const QColor &color);

    // 0 while the window session's SID is not known.
    int sid() const { return m_sid; }
    void setSid(int sid);

    // The file of a script window; empty for other windows and unsaved text.
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);

Q_SIGNALS:
    void changed();

private:
    template<class T>
    void assign(T &field, const T &value);

    QString m_captionFull;
    QString m_captionShort;
    QString m_hint;
    ColorfulPanelState m_indicator;
    bool m_canExecute = false;
    bool m_canBreak = false;
    QColor m_panelColor;
    int m_sid = 0;
    QString m_fileName;
};
