#pragma once

class QWidget;

// Full screen that keeps the desktop's panels visible: the window loses its frame and is maximised;
// leaving gives the frame back and the window state it had before.
class FullScreenMode
{
public:
    void toggle(QWidget &window);
    bool isOn() const { return m_on; }

private:
    bool m_on = false;
    bool m_wasMaximized = false;
};
