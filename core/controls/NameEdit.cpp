#include "core/controls/NameEdit.h"

#include <QCheckBox>
#include <QLineEdit>

void UpperCaseTypingUnlessChecked(QLineEdit &edit, const QCheckBox &caseSensitive)
{
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit, &caseSensitive](const QString &text) {
        if (caseSensitive.isChecked() || text == text.toUpper())
            return;
        const int cursor = edit.cursorPosition();
        edit.setText(text.toUpper());
        edit.setCursorPosition(cursor);
    });
}
