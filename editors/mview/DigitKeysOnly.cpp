/*
 * Swallows a key press whose text starts with a printable character, unless it is a single digit;
 * keys without printable text pass through.
 */
#include "editors/mview/DigitKeysOnly.h"

#include <QKeyEvent>

bool DigitKeysOnly::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool typed = !text.isEmpty() && text.at(0).isPrint();
        if (typed && !(text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9'))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
