/*
 * Sorts a key into ignore, clear or set, and for set uses HotKeyCodes to get both the stored word
 * and its display text.
 */
#include "core/preferences/HotKeyCapture.h"

#include "core/preferences/HotKeyCodes.h"

#include <QKeySequence>

HotKeyCapture HotKeyCapture::forKey(QKeyCombination key)
{
    const Qt::Key code = key.key();
    // Without the keypad flag, pad arrows and the pad's Delete count as plain keys here. The
    // unchanged key is what gets converted below, so pad digits keep their own codes.
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & ~Qt::KeypadModifier;
    switch (code) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (modifiers == Qt::NoModifier)
            return {};
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (modifiers == Qt::NoModifier)
            return {Action::Clear, 0, {}};
        break;
    default:
        break;
    }
    const std::optional<quint16> stored = HotKeyCodes::shortcutFromKey(key);
    if (!stored)
        return {};
    return {Action::Set, *stored, HotKeyCodes::keySequence(*stored).toString(QKeySequence::NativeText)};
}
