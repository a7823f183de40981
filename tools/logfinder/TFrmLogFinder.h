#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class SyntaxEditor;
class TLogFileFinderThread;

// "Log Finder": finds the rows of a large text file that hold a text, on a worker thread, within
// limits on the bytes read, the rows read and the rows found. It never touches the database.
class TFrmLogFinder : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmLogFinder(QWidget *parent = nullptr);
    ~TFrmLogFinder() override;

    // Find, or Stop while a search runs.
    void bFindClick();
    bool isSearching() const { return LogFileFinderThread != nullptr; }

    QLineEdit *EPathToLogFile;
    QComboBox *CBLogFinderText;
    QCheckBox *CBTextForFindCaseSensitive;
    QCheckBox *CBMBSizeLimit;
    QLineEdit *EMbLimit;
    QRadioButton *RBFromBeginning;
    QRadioButton *RBFromEnd;
    QCheckBox *CBLogRowsLimit;
    QLineEdit *ELogRowsLimit;
    QCheckBox *CBResultRowsLimit;
    QLineEdit *EResultRowsLimit;
    QPushButton *bFind;
    QPushButton *BSaveResultToFile;
    QPushButton *BCopyResultToClipboard;
    QPushButton *BClearResult;
    SyntaxEditor *SMLogResult;
    QStatusBar *SBLogFinder;
    QTimer TimerLogFinderExecute;

protected:
    bool event(QEvent *event) override;
    void done(int result) override;

private:
    void startSearch();
    void stopSearch();
    void HandleThreadCompletion();
    void choosePath();
    void showElapsed();

    std::unique_ptr<TLogFileFinderThread> LogFileFinderThread;
    int LogFinderWorkingTime = 0;
};

// The modal "Log Finder" dialog.
void ShowLogFinder();
