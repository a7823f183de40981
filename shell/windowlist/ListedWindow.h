#pragma once

class ListedWindowState;
class OracleSession;
class QString;

// The window list's side of a task window: the state it reports and the commands the list's menus
// give it. The main window's TaskWindow extends it, so every task window is listed; a sub-window
// whose widget is none is listed by its title alone and offers no session commands.
class ListedWindow
{
public:
    virtual ~ListedWindow() = default;

    virtual ListedWindowState &listedState() = 0;
    // Renaming from the list: the window takes the caption as its entry and window caption.
    virtual void SetPanelCaptionAbsolute(const QString &caption) = 0;
    virtual void ExecuteSQL() = 0;
    virtual void BreakSQL() = 0;
    // The window's Oracle session; null when it has none.
    virtual OracleSession *windowSession() const = 0;
};
