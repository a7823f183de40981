#pragma once

#include "core/files/ScriptFileFormat.h"

#include <QObject>
#include <functional>

class QMenu;
class QsciScintilla;
class TFrmMain;
class TFrmMDIChildWithScript;

// The main window's file commands: Open, Save, Save As, Save All, "Email ...", and the File Encoding
// and File Format menus of the Edit menu, which set how the active editor's text is written.
class FileCommands : public QObject
{
    Q_OBJECT

public:
    explicit FileCommands(TFrmMain &main);

    void OpenFile();
    void Save(bool saveAs);
    void SaveAll();
    void NewEmail();

    // Rebuilds the menus for the active editor: every entry but the current one is enabled; all are
    // disabled without an editor.
    void fillEncodingMenu(QMenu &menu);
    void fillFormatMenu(QMenu &menu);

private:
    TFrmMDIChildWithScript *activeScriptWindow() const;
    // An entry that applies the format `change` makes of the editor's; enabled when that differs.
    void addFormatEntry(QMenu &menu, const char *caption, const std::function<bool(ScriptFileFormat &)> &change);

    TFrmMain &m_main;
};
