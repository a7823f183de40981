#pragma once

#include <QKeyCombination>
#include <QString>

// What a key released on the hot-keys page does to the current row.
struct HotKeyCapture
{
    enum class Action { Ignore, Clear, Set };

    Action action = Action::Ignore;
    quint16 keys = 0;     // the stored word, for Set
    QString visibleKeys;  // the shortcut as shown, for Set

    // Modifiers alone, Tab and the plain arrows that move between rows are ignored; a plain
    // Backspace or Delete clears the row; any other key is the new shortcut (keys without a stored
    // code are ignored).
    static HotKeyCapture forKey(QKeyCombination key);
};
