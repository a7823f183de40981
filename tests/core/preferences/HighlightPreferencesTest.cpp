/*
 * Builds HighlightPreferences from stored settings and checks the token styles, separator, staples
 * and keyword case. A background is optional in the result: it is left out when it equals the
 * editor's own background or when backgrounds are switched off.
 */
#include "core/preferences/HighlightPreferences.h"
#include "core/settings/SettingsStore.h"
#include "tests/core/settings/FolderLocations.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(HighlightPreferencesTest, ColoursEqualToTheEditorBackgroundCountAsNone)
{
    QTemporaryDir dir;
    SettingsStore settings(SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path()));
    // With equal bytes, 0xEEEEEE reads the same in either byte order, so the comparison with the
    // editor background doesn't depend on it.
    settings.setInteger(QStringLiteral("PanelEditorBackgroundColor"), 0xEEEEEE);
    settings.setBoolean(QStringLiteral("CBWordsWithBackground"), true);
    settings.setInteger(QStringLiteral("PanelColorUISHBkgKeywords"), 0xEEEEEE);
    settings.setInteger(QStringLiteral("PanelColorUISHBkgStrings"), 0x00FFFF);
    settings.setInteger(QStringLiteral("PanelColorUISHBkgFunctionSeparator"), 0xEEEEEE);
    settings.setInteger(QStringLiteral("CBEditorKeywordCase"), 1);

    HighlightPreferences prefs = highlightPreferences(settings);
    // The entries are indexed below, so a wrong size must end the test here. The position isn't
    // the style number: entry 2 carries style 4.
    ASSERT_EQ(prefs.tokenStyles.size(), 6);
    EXPECT_EQ(prefs.tokenStyles[0].style, 1);
    EXPECT_FALSE(prefs.tokenStyles[0].background);
    EXPECT_EQ(prefs.tokenStyles[2].style, 4);
    // 0x00FFFF has blue 00, green FF and red FF, which makes yellow.
    EXPECT_EQ(prefs.tokenStyles[2].background, QColor(0xFF, 0xFF, 0x00)); // stored as 0x00BBGGRR
    EXPECT_TRUE(prefs.tokenStyles[3].italic); // comments
    EXPECT_FALSE(prefs.functionSeparatorColor);
    EXPECT_EQ(prefs.keywordCase, HighlightPreferences::KeywordCase::Upper);

    // Without "Words with background" no kind has one; switching highlighting off switches off every
    // kind, the separator and the staples.
    settings.setBoolean(QStringLiteral("CBWordsWithBackground"), false);
    settings.setBoolean(QStringLiteral("CBEditorSHEnabled"), false);
    prefs = highlightPreferences(settings);
    EXPECT_FALSE(prefs.tokenStyles[2].background);
    EXPECT_TRUE(std::none_of(prefs.tokenStyles.begin(), prefs.tokenStyles.end(), [](auto &s) { return s.enabled; }));
    EXPECT_FALSE(prefs.functionSeparator || prefs.ifStaples || prefs.loopStaples || prefs.cursorStaples);
}

} // namespace
