#pragma once

#include <QDialog>

class EditorFileButtons;
class QPlainTextEdit;
class QPushButton;

// "Text Editor": a plain multi-line text box to view or edit a text value that is not SQL. OK
// counts only when the text changed.
class TFrmTextEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmTextEditor(QWidget *parent = nullptr);

    // Shows the text from its start, read-only when asked; it is the text a change is measured against.
    void setText(const QString &text, bool readOnly);
    QString text() const;

    void done(int result) override;

    QPlainTextEdit *Memo1;
    EditorFileButtons *files;
    QPushButton *bOK;
    QPushButton *bCancel;

private:
    QString MemoryMemo;
    bool m_crLf = false;
};

// The modal text editor AWidth pixels wide (at least 200) on a copy of AText. True only when OK was
// pressed on a changed text, which then replaces AText unless AReadOnly.
bool ShowTextEditor(QString &AText, int AWidth, bool AReadOnly);
