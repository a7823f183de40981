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
    // An edit of the name or path since the load is a change; its script is the CREATE OR REPLACE.
    bool IsChangedForm() override;
    void GenerateSQL() override;

private:
    QWidget *buildPanel();
    QStringList shownValues() const;
    void bOpenDialogClick();

    QLineEdit *EDirectoryName;
    QLineEdit *EDirectoryPath;
    QToolButton *bOpenDialog;
    QStringList m_shown; // the name and path as the load left them
};
