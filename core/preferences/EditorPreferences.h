#pragma once

#include "platform/editor/EditorOptions.h"

class QsciScintilla;
class SettingsStore;

// The shared editor preferences (font and colours of the demo editor, tabs, indent, special
// characters, wrapping) as options for one editor.
EditorOptions editorOptions(const SettingsStore &settings);

// Applies them to an editor; every window calls it for its editors from its own LoadPreferences.
void LoadSynMemoPreferences(QsciScintilla &editor, const SettingsStore &settings);
