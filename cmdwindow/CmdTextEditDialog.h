#pragma once

#include <QString>

class QWidget;

// The modal editor of the SQL buffer (EDIT without an object).
class CmdTextEditDialog
{
public:
    // Shows the text; true when the user confirmed a changed text, which is then in `text`.
    static bool edit(QWidget *parent, QString &text);
};
