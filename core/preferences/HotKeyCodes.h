#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <optional>

// Stored hot keys are 16-bit shortcut words: a Windows virtual-key code in the low byte plus 0x2000
// for Shift, 0x4000 for Ctrl and 0x8000 for Alt. The stored files keep that form; these map it to
// Qt keys and back through one table.
namespace HotKeyCodes {

inline constexpr quint16 kShift = 0x2000;
inline constexpr quint16 kCtrl = 0x4000;
inline constexpr quint16 kAlt = 0x8000;

// The Qt key of a virtual-key code; nullopt for a code the table lacks. Number-pad keys carry
// Qt::KeypadModifier.
std::optional<QKeyCombination> keyFromVirtualKey(int virtualKey);
std::optional<int> virtualKeyFromKey(QKeyCombination key); // modifiers other than keypad ignored

// A stored word as a Qt key combination; nullopt for 0 (no shortcut) or an unknown code.
std::optional<QKeyCombination> keyFromShortcut(quint16 shortcut);
// A key with its modifiers as a stored word; nullopt for keys without a virtual-key code.
std::optional<quint16> shortcutFromKey(QKeyCombination key);

// The stored word as a key sequence; empty for none.
QKeySequence keySequence(quint16 shortcut);

} // namespace HotKeyCodes
