#pragma once

#include "core/services/CodeAssistServices.h"

#include <QDialog>

class CompletionDropDownController;
class DataSet;
class EditorFileButtons;
class QLabel;
class QPushButton;
class SyntaxEditor;

// "SQL Text Editor": SQL or PL/SQL viewed or edited with the program's highlighting. OK counts only
// when the text changed. For a check condition (steChecks) it offers the table's columns and the SQL
// functions in a completion list.
class TFrmSQLTextEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmSQLTextEditor(QWidget *parent = nullptr);

    // The kind, the column table (may be null) and the text a change is measured against; the
    // text shows from its start, read-only when asked, with the caption under it.
    void setUp(const QString &text, bool readOnly, TSQLTextEditorType type, DataSet *columns,
               const QString &caption);

    void done(int result) override;

    SyntaxEditor *SynMemo1;
    QLabel *LabelText;
    EditorFileButtons *files;
    QPushButton *bOK;
    QPushButton *bCancel;

protected:
    // Clears the caption and attaches the PL/SQL highlighting; a subclass's set-up runs after it.
    void FormCreate();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool editorKeyPressed(QKeyEvent &event);

    TSQLTextEditorType FSQLTextEditorType = steUnknown;
    DataSet *MT1 = nullptr;
    QString MemoryMemo;
    CompletionDropDownController *m_completion = nullptr;
};

// The modal SQL text editor on a copy of AText; true, with AText replaced, only when OK was pressed
// on a changed text.
bool ShowSQLTextEditor(QString &AText, bool bReadOnly, TSQLTextEditorType SQLTextEditorType, DataSet *MT1,
                       const QString &ACaptionText);
