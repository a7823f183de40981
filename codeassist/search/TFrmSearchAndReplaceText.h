#pragma once

#include "platform/editor/EditorSearch.h"
#include "platform/editor/Scintilla.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

// The one search-and-replace window of the program: a tool window that stays on top and searches
// the editor it was opened for, else the main window's active editor. It keeps the search and
// replacement histories and its options in "PropStorage.ini" and can turn transparent.
class TFrmSearchAndReplaceText : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HistoryLimit = 30;
    static constexpr int ExtendedHeight = 260;
    static constexpr int CompactHeight = 193;

    explicit TFrmSearchAndReplaceText(QWidget *parent = nullptr);
    ~TFrmSearchAndReplaceText() override;

    QComboBox *const cbSearchText;
    QComboBox *const cbReplaceText;
    QCheckBox *const cbSearchCaseSensitive;
    QCheckBox *const cbSearchWholeWords;
    QCheckBox *const cbRegularExpression;
    QGroupBox *const rgSearchDirection;
    QRadioButton *const rbForward;
    QRadioButton *const rbBackward;
    QGroupBox *const rgSearchScope;
    QRadioButton *const rbGlobal;
    QRadioButton *const rbSelection;
    QCheckBox *const CBCycle;
    QPushButton *const bSearchNext;
    QPushButton *const bSearchAll;
    QPushButton *const bReplace;
    QPushButton *const bReplaceAll;
    QPushButton *const btnCancel;
    QToolButton *const SBExtend;
    QSlider *const TrackBarTransparency;
    QCheckBox *const cbLoose;
    QLabel *const LabelState;

    // The editor the next search works on; nullptr for the main window's active editor.
    void setTarget(QsciScintilla *editor) { m_target = editor; }
    QsciScintilla *target() const { return m_target; }

    QString ReplaceText() const;
    // The first 10 replacements, newest first, one a line; written back as the whole history.
    QString ReplaceTextHistory() const;
    void setReplaceTextHistory(const QString &lines);

    // The window's opacity as alpha (255 opaque) for the transparency position and activation.
    static int AlphaFor(int position, bool onLosingFocus, bool active);

    void bSearchNextClick();
    void bSearchAllClick();
    void bReplaceClick();
    void bReplaceAllClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QsciScintilla *chooseEditor() const;
    // Hides the result line, checks the scope and the search text and updates the histories. The
    // editor to work on, or nullptr to stop.
    QsciScintilla *SearchReplaceText();
    EditorSearchOptions options(bool all) const;
    void showState(const QString &text, const QColor &color);
    void notFound();
    void UpdTransparency();
    void applyExtended();
    void LoadProperties();
    void SaveProperties() const;

    QPointer<QsciScintilla> m_target;
};

// The one window, nullptr until first used.
extern QPointer<TFrmSearchAndReplaceText> FrmSearchAndReplaceText;

// Shows the window for `ASyntMemo` (the active editor when nullptr); a new window is centred over
// `AFindWindow`. A selection over three or more lines sets the scope to the selection, one inside a
// line to the whole text.
void CreateSearchWindow(QWidget *AFindWindow, QsciScintilla *ASyntMemo);
// Makes the window anew (the old one saves its settings first), owned by AFindWindow's window so
// that a modal editor can use it; then as CreateSearchWindow.
void ReCreateSearchWindow(QWidget *AFindWindow, QsciScintilla *ASyntMemo);
// Repeats the last search on `ASyntMemo`; shows the window when it has no search text, creates it
// when there is none.
void FindNextF3(QWidget *AFindWindow, QsciScintilla *ASyntMemo);
// Closes the window when it is shown; false when it was not.
bool CloseSearchWindow();
