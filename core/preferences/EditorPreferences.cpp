/*
 * Reads the shared editor settings into an EditorOptions value and applies that to a given editor.
 * The store is read afresh on each call, so a changed setting reaches an open editor through
 * another call of LoadSynMemoPreferences.
 */
#include "core/preferences/EditorPreferences.h"

#include "core/settings/SettingsStore.h"

EditorOptions editorOptions(const SettingsStore &settings)
{
    using TabMode = EditorOptions::TabMode;
    EditorOptions options;
    options.font = settings.font(QStringLiteral("SynMemoDemoFont"));
    options.color = settings.color(QStringLiteral("PanelEditorFontColor"));
    options.paper = settings.color(QStringLiteral("PanelEditorBackgroundColor"));
    switch (settings.integer(QStringLiteral("CBEditorTabMode"))) {
    case 0: options.tabMode = TabMode::Spaces; break;
    case 1: options.tabMode = TabMode::TabCharacter; break;
    case 3: options.tabMode = TabMode::ChangeFocus; break;
    // Index 2 lands here, and so does a value outside the list.
    default: options.tabMode = TabMode::SmartTab; break;
    }
    options.tabWidth = settings.integer(QStringLiteral("SEEditorTabsChars"));
    // Only index 1 turns automatic indenting off; an unselected -1 leaves it on.
    options.autoIndent = settings.integer(QStringLiteral("CBEditorIndent")) != 1;
    options.indentWidth = settings.integer(QStringLiteral("SEEditorIndentChars"));
    options.showSpecialCharacters = settings.boolean(QStringLiteral("CBEditorShowSpecialCharactersByDefault"));
    options.wrapLines = settings.boolean(QStringLiteral("CBEditorWrapLines"));
    return options;
}

void LoadSynMemoPreferences(QsciScintilla &editor, const SettingsStore &settings)
{
    applyEditorOptions(editor, editorOptions(settings));
}
