#pragma once

#include "editors/framework/TFrmTemplateObjectEditor.h"

class QLineEdit;
class QToolButton;

// The editor of a directory object: its name and server path, written as one CREATE OR REPLACE.
// Works on the main session.
class TFrmEditorDirectory : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDirectory(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;

protected:
    void GenerateSQL() override;

private:
    QWidget *buildPanel();
    void bOpenDialogClick();

    QLineEdit *EDirectoryName;
    QLineEdit *EDirectoryPath;
    QToolButton *bOpenDialog;
};
