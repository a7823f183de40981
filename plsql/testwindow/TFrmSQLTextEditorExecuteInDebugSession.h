#pragma once

#include "codeassist/editors/TFrmSQLTextEditor.h"
#include "sqlwindows/SqlTextHistory.h"

class QToolButton;

// "Enter SQL to execute in debug session": the SQL text editor with the statements sent before, one
// dialog and one history for the main window and every test window in it.
class TFrmSQLTextEditorExecuteInDebugSession : public TFrmSQLTextEditor
{
    Q_OBJECT

public:
    explicit TFrmSQLTextEditorExecuteInDebugSession(QWidget *parent = nullptr);

    // The dialog of the main window, made on first use and going with it.
    static TFrmSQLTextEditorExecuteInDebugSession &instance(QWidget &mainWindow);

    // Shown modally with the text last shown; true and the text on OK with a text.
    bool ask(QString &text);
    void done(int result) override;

    QToolButton *tbPrevieousSQL;
    QToolButton *tbNextSQL;

private:
    void tbPrevieousSQLClick();
    void tbNextSQLClick();
    void showEntry(const QString &text);
    void updateButtons();

    SqlTextHistory FQuerysHistory;
};
