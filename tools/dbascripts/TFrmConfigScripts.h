#pragma once

#include "shell/dialogs/TBaseForm.h"

#include <functional>

class DataGrid;
class MemTable;
class QAction;
class QPushButton;
class SyntaxEditor;

// "DBA Scripts Config": edits the DBA scripts table (name, menu visibility, order and text of each
// script). Save writes the table to the scripts file and lets the menu be rebuilt; Close writes nothing.
// Closing in any way cancels a pending edit.
class TFrmConfigScripts : public TBaseForm
{
    Q_OBJECT

public:
    // `saved` runs after the table was written (the menu's rebuild).
    TFrmConfigScripts(MemTable &scripts, QString fileName, std::function<void()> saved, QWidget *parent = nullptr);

    void tbAddClick();
    void tbDelClick();
    void tbUpClick();
    void tbDownClick();
    // Writes the file; an error is shown and the dialog stays open.
    void bSaveClick();

    QAction *tbAdd;
    QAction *tbDel;
    QAction *tbPost;
    QAction *tbCancel;
    QAction *tbUp;
    QAction *tbDown;
    DataGrid *DBGridScripts;
    SyntaxEditor *DBSyntaxMemo1;
    QPushButton *bClose;
    QPushButton *bSave;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createScriptsGroup();
    void followState();
    void showCurrentScript();
    void showCurrentRow();
    void takeEditedScript();

    MemTable &m_scripts;
    const QString m_fileName;
    const std::function<void()> m_saved;
    bool m_showingScript = false;
};
