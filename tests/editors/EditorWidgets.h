#pragma once

#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "platform/editor/SyntaxEditor.h"

#include <QPushButton>
#include <QTest>
#include <stdexcept>

// The editor's widget of that object name; a missing one fails the test with its name.
template<class Widget>
Widget &child(QWidget &editor, const char *name)
{
    auto *found = editor.findChild<Widget *>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(name);
    return *found;
}

// The SQL panel's script as the user sees it after pressing SQL (and SQL again to go back).
inline QString sqlPanelOf(TFrmTemplateObjectEditor &editor)
{
    QTest::mouseClick(&child<QPushButton>(editor, "bSQLMode"), Qt::LeftButton);
    const QString text = editor.activeEditor()->text();
    QTest::mouseClick(&child<QPushButton>(editor, "bSQLMode"), Qt::LeftButton);
    return text;
}
