/*
 * Converts between Windows virtual-key codes and Qt keys, and between stored shortcut words and Qt
 * key combinations. The shortcut functions split off or add the modifier bits and leave the key
 * itself to keyFromVirtualKey and virtualKeyFromKey. Both of these handle letters, digits and
 * function keys by arithmetic and search kTable for the rest. The trip back is not exact for each
 * key, because some Qt keys share one code.
 */
#include "core/preferences/HotKeyCodes.h"

#include <array>

namespace HotKeyCodes {
namespace {

// The keypad flag tells apart keys that Qt gives the same key value: Key_Minus is 0x6D on the
// number pad and 0xBD on the main keyboard.
struct KeyPair
{
    int virtualKey;
    Qt::Key key;
    bool keypad = false;
};

// Letters (0x41-0x5A) and digits (0x30-0x39) share their codes with Qt and are handled apart.
constexpr std::array kTable = {
    KeyPair{0x08, Qt::Key_Backspace}, KeyPair{0x09, Qt::Key_Tab}, KeyPair{0x0C, Qt::Key_Clear},
    KeyPair{0x0D, Qt::Key_Return}, KeyPair{0x13, Qt::Key_Pause}, KeyPair{0x14, Qt::Key_CapsLock},
    KeyPair{0x1B, Qt::Key_Escape}, KeyPair{0x20, Qt::Key_Space}, KeyPair{0x21, Qt::Key_PageUp},
    KeyPair{0x22, Qt::Key_PageDown}, KeyPair{0x23, Qt::Key_End}, KeyPair{0x24, Qt::Key_Home},
    KeyPair{0x25, Qt::Key_Left}, KeyPair{0x26, Qt::Key_Up}, KeyPair{0x27, Qt::Key_Right},
    KeyPair{0x28, Qt::Key_Down}, KeyPair{0x2C, Qt::Key_Print}, KeyPair{0x2D, Qt::Key_Insert},
    KeyPair{0x2E, Qt::Key_Delete}, KeyPair{0x2F, Qt::Key_Help}, KeyPair{0x5D, Qt::Key_Menu},
    KeyPair{0x60, Qt::Key_0, true}, KeyPair{0x61, Qt::Key_1, true}, KeyPair{0x62, Qt::Key_2, true},
    KeyPair{0x63, Qt::Key_3, true}, KeyPair{0x64, Qt::Key_4, true}, KeyPair{0x65, Qt::Key_5, true},
    KeyPair{0x66, Qt::Key_6, true}, KeyPair{0x67, Qt::Key_7, true}, KeyPair{0x68, Qt::Key_8, true},
    KeyPair{0x69, Qt::Key_9, true}, KeyPair{0x6A, Qt::Key_Asterisk, true}, KeyPair{0x6B, Qt::Key_Plus, true},
    KeyPair{0x6D, Qt::Key_Minus, true}, KeyPair{0x6E, Qt::Key_Period, true}, KeyPair{0x6F, Qt::Key_Slash, true},
    KeyPair{0x90, Qt::Key_NumLock}, KeyPair{0x91, Qt::Key_ScrollLock},
    KeyPair{0xBA, Qt::Key_Semicolon}, KeyPair{0xBB, Qt::Key_Equal}, KeyPair{0xBC, Qt::Key_Comma},
    KeyPair{0xBD, Qt::Key_Minus}, KeyPair{0xBE, Qt::Key_Period}, KeyPair{0xBF, Qt::Key_Slash},
    KeyPair{0xC0, Qt::Key_QuoteLeft}, KeyPair{0xDB, Qt::Key_BracketLeft}, KeyPair{0xDC, Qt::Key_Backslash},
    KeyPair{0xDD, Qt::Key_BracketRight}, KeyPair{0xDE, Qt::Key_Apostrophe},
};

// F1 to F24 are consecutive in both numberings, so an offset is enough: 0x74 is 4 past kF1 and
// gives F5.
constexpr int kF1 = 0x70;
constexpr int kF24 = 0x87;

bool isLetterOrDigit(int code)
{
    return (code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5A);
}

} // namespace

std::optional<QKeyCombination> keyFromVirtualKey(int virtualKey)
{
    if (isLetterOrDigit(virtualKey))
        return QKeyCombination(Qt::Key(virtualKey));
    if (virtualKey >= kF1 && virtualKey <= kF24)
        return QKeyCombination(Qt::Key(Qt::Key_F1 + (virtualKey - kF1)));
    for (const KeyPair &pair : kTable)
        if (pair.virtualKey == virtualKey)
            return QKeyCombination(pair.keypad ? Qt::KeypadModifier : Qt::NoModifier, pair.key);
    return std::nullopt;
}

std::optional<int> virtualKeyFromKey(QKeyCombination key)
{
    const int code = key.key();
    const bool keypad = key.keyboardModifiers().testFlag(Qt::KeypadModifier);
    // A pad digit has the same Qt key as a main one, so it must skip this branch to reach its
    // table entry: 5 on the pad gives 0x65, not 0x35.
    if (isLetterOrDigit(code) && !keypad)
        return code;
    if (code >= Qt::Key_F1 && code <= Qt::Key_F24)
        return kF1 + (code - Qt::Key_F1);
    // Enter shares its code with Return and therefore reads back as Key_Return; Backtab likewise
    // reads back as Key_Tab.
    if (code == Qt::Key_Enter)
        return 0x0D;
    if (code == Qt::Key_Backtab)
        return 0x09;
    for (const KeyPair &pair : kTable)
        if (pair.key == code && pair.keypad == keypad)
            return pair.virtualKey;
    // A number-pad key without a pad code of its own is its main-keyboard key.
    if (keypad)
        return virtualKeyFromKey(QKeyCombination(Qt::Key(code)));
    return std::nullopt;
}

std::optional<QKeyCombination> keyFromShortcut(quint16 shortcut)
{
    // Only the low byte names the key. 0x4074 splits into 0x74, F5, and the Ctrl bit.
    const std::optional<QKeyCombination> key = keyFromVirtualKey(shortcut & 0xFF);
    if (!key)
        return std::nullopt;
    // Starts from the key's own modifiers so that the keypad flag of a pad key survives.
    Qt::KeyboardModifiers modifiers = key->keyboardModifiers();
    if (shortcut & kShift)
        modifiers |= Qt::ShiftModifier;
    if (shortcut & kCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortcut & kAlt)
        modifiers |= Qt::AltModifier;
    return QKeyCombination(modifiers, key->key());
}

std::optional<quint16> shortcutFromKey(QKeyCombination key)
{
    const std::optional<int> code = virtualKeyFromKey(key);
    if (!code)
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    // The codes fit in the low byte and cannot collide with the modifier bits: Ctrl+Shift+A is
    // 0x41 + 0x4000 + 0x2000 = 0x6041. Other modifiers, such as Meta, are dropped.
    quint16 shortcut = quint16(*code);
    if (modifiers.testFlag(Qt::ShiftModifier))
        shortcut |= kShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        shortcut |= kCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        shortcut |= kAlt;
    return shortcut;
}

QKeySequence keySequence(quint16 shortcut)
{
    const std::optional<QKeyCombination> key = keyFromShortcut(shortcut);
    return key ? QKeySequence(*key) : QKeySequence();
}

} // namespace HotKeyCodes
