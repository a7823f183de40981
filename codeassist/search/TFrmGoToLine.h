#pragma once

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QPushButton;
class QsciScintilla;

// "Go to Line": a line number, with the numbers used before in this run.
class TFrmGoToLine : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HistoryLimit = 10;

    explicit TFrmGoToLine(QWidget *parent = nullptr);

    QComboBox *const CBNewLineNumber;
    QPushButton *const btnGoToNewLineNumber;

    // The number typed, once "Go" accepted it.
    int lineNumber() const { return m_lineNumber; }

    // "Go": a number that is no integer is refused with a message; a new one goes to the history.
    void btnGoToNewLineNumberClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_lineNumber = 0;
};

// The text last left in the number box and the history, newest first; kept for the run.
extern QString LastFindNum;
extern QStringList ItemsFindNum;

// The caret's line for a typed line number: 1 to the editor's line count.
int ClampedLineNumber(int number, int lineCount);

// Asks for a line number and puts the caret at the start of that line.
void ShowGoToLineDlg(QsciScintilla &pSynEdit);
// Ctrl+G or Alt+G (no other modifier) on a usable editor opens the dialog; the key is then
// accepted, and true returned, so that nothing else handles it.
bool ShowGoToLineDialog(QKeyEvent &Key, QsciScintilla *pSynEdit);
