/*
 * Loads editor preferences from a settings store into a QsciScintilla widget and checks what the
 * widget then reports. Changed settings reach the editor only through another
 * LoadSynMemoPreferences call.
 */
#include "core/preferences/EditorPreferences.h"
#include "core/settings/SettingsStore.h"

#include "platform/editor/Scintilla.h"
#include <gtest/gtest.h>

namespace {

TEST(EditorPreferencesTest, PreferencesReachTheEditor)
{
    SettingsStore settings;
    settings.setInteger(QStringLiteral("CBEditorTabMode"), 1);
    settings.setInteger(QStringLiteral("SEEditorTabsChars"), 8);
    settings.setInteger(QStringLiteral("CBEditorIndent"), 1);
    settings.setBoolean(QStringLiteral("CBEditorWrapLines"), true);
    QsciScintilla editor;
    LoadSynMemoPreferences(editor, settings);
    EXPECT_TRUE(editor.indentationsUseTabs());
    EXPECT_EQ(editor.tabWidth(), 8);
    // CBEditorIndent holds a choice number, and choice 1 means no automatic indentation.
    EXPECT_FALSE(editor.autoIndent());
    EXPECT_EQ(editor.wrapMode(), QsciScintilla::WrapWord);
    EXPECT_EQ(editor.color(), settings.color(QStringLiteral("PanelEditorFontColor")));
    EXPECT_FALSE(tabChangesFocus(editor));

    settings.setInteger(QStringLiteral("CBEditorTabMode"), 3);
    // Mode 3 is loaded twice on purpose: repeating it must not pile up, so that one load with mode
    // 2 lets Tab stay in the editor again.
    LoadSynMemoPreferences(editor, settings);
    LoadSynMemoPreferences(editor, settings);
    EXPECT_TRUE(tabChangesFocus(editor));
    EXPECT_FALSE(editor.indentationsUseTabs());
    settings.setInteger(QStringLiteral("CBEditorTabMode"), 2);
    LoadSynMemoPreferences(editor, settings);
    EXPECT_FALSE(tabChangesFocus(editor));
}

} // namespace
