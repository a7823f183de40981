#include "shell/windowlist/ListedWindowState.h"

template<class T>
void ListedWindowState::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void ListedWindowState::setCaptions(const QString &full, const QString &shortText, const QString &hint)
{
    if (full == m_captionFull && shortText == m_captionShort && hint == m_hint)
        return;
    m_captionFull = full;
    m_captionShort = shortText;
    m_hint = hint;
    Q_EMIT changed();
}

void ListedWindowState::setIndicator(const ColorfulPanelState &indicator)
{
    assign(m_indicator, indicator);
}

void ListedWindowState::setCanExecute(bool value)
{
    assign(m_canExecute, value);
}

void ListedWindowState::setCanBreak(bool value)
{
    assign(m_canBreak, value);
}

void ListedWindowState::setPanelColor(const QColor &color)
{
    assign(m_panelColor, color);
}

void ListedWindowState::setSid(int sid)
{
    assign(m_sid, sid);
}

void ListedWindowState::setFileName(const QString &fileName)
{
    assign(m_fileName, fileName);
}
