#pragma once

#include "editors/framework/TFrmTemplateObjectEditor.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// The editor of an external procedure library: owner, name and the path of its shared library file,
// written as one CREATE OR REPLACE. Works on the main session; loads on the GUI thread.
class TFrmEditorLibrary : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorLibrary(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;

protected:
    void GenerateSQL() override;

private:
    QWidget *buildPanel();
    void btnOpenDialogClick();

    QComboBox *CBOwner;
    QLineEdit *EName;
    QLineEdit *EDLLPath;
    QToolButton *btnOpenDialog;
};
