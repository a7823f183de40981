/*
 * Converts between stored 16-bit shortcut codes and Qt key combinations, in both directions. A
 * code is a key number with modifier bits added, and a side without a counterpart yields an empty
 * optional.
 */
#include "core/preferences/HotKeyCodes.h"

#include <gtest/gtest.h>

namespace {

using namespace HotKeyCodes;

// For example, 16463 is 0x4000 + 79, Ctrl with the letter O, and 8219 is 0x2000 + 27, Shift with
// Escape.
TEST(HotKeyCodesTest, StoredShortcutsMapBothWays)
{
    const struct
    {
        quint16 stored;
        QKeyCombination key;
    } cases[] = {
        {16463, Qt::ControlModifier | Qt::Key_O},
        {119, QKeyCombination(Qt::Key_F8)},
        {8219, Qt::ShiftModifier | Qt::Key_Escape},
        {8315, Qt::ShiftModifier | Qt::Key_F12},
        {0x8000 | 0x4000 | 0x2E, Qt::AltModifier | Qt::ControlModifier | Qt::Key_Delete},
        {0x4000 | 0x6B, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus},
        {0x4000 | 0xBD, Qt::ControlModifier | Qt::Key_Minus},
        {0x31, QKeyCombination(Qt::Key_1)},
        {0x87, QKeyCombination(Qt::Key_F24)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(keyFromShortcut(c.stored), c.key) << c.stored;
        EXPECT_EQ(shortcutFromKey(c.key), c.stored) << c.stored;
    }
}

TEST(HotKeyCodesTest, UnknownCodesAndKeysHaveNoCounterpart)
{
    // Zero means no shortcut, so keySequence turns it into an empty sequence.
    EXPECT_FALSE(keyFromShortcut(0));
    EXPECT_FALSE(keyFromShortcut(0x4000 | 0xFF));
    EXPECT_FALSE(shortcutFromKey(QKeyCombination(Qt::Key_VolumeUp)));
    EXPECT_TRUE(keySequence(0).isEmpty());
    EXPECT_EQ(keySequence(16467), QKeySequence(Qt::ControlModifier | Qt::Key_S));
    // The number-pad Enter has no code of its own.
    EXPECT_EQ(shortcutFromKey(Qt::KeypadModifier | Qt::Key_Enter), 0x0D);
}

} // namespace
