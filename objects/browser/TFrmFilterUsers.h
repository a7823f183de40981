#pragma once

#include "objects/browser/UsersFilter.h"
#include "shell/dialogs/TBaseForm.h"

class QLineEdit;
class QsciScintilla;

// "Users Filter": the owners to preselect in the browser's owner box, and the WHERE and ORDER BY
// texts that restrict its list of owners. OK tries the texts on the server before it keeps them.
class TFrmFilterUsers : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFrmFilterUsers(QWidget *parent = nullptr);

    QLineEdit *EDefualtUser = nullptr;
    QsciScintilla *SMWhereClause = nullptr;
    QsciScintilla *SMOrderByClause = nullptr;

    // The filter as the dialog's fields hold it.
    UsersFilter filter() const;

    void LoadSetup();
    void SaveSetup();
    // Gives the owner list's query the filter's statement (comments removed); it is not opened here.
    void DoChangeUsersFilterForDataSet();

    void btnOKClick();

protected:
    void done(int result) override;
};

extern TFrmFilterUsers *FrmFilterUsers;
