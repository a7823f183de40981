#pragma once

#include "core/services/CodeAssistServices.h"
#include "platform/data/MemTable.h"

#include <QObject>
#include <QPointer>
#include <functional>

class BackgroundReads;
class PanelDropDownList;
class QTimer;
class SyntaxEditor;

// The completion drop-down of one task window: the keys that open it at once (Ctrl+Space, F6) or
// after the delay (".", "@", "%" typed), the keys while it is shown, the filter on the typed
// prefix, its place under the caret and the insertion of the chosen name or template.
//
// The dictionary's rows are read on a worker (BackgroundReads): the list opens when they are
// there, if the caret still stands after the word it was asked for; typing never waits for the
// session.
class CompletionDropDownController : public QObject, public CompletionDropDown
{
    Q_OBJECT

public:
    // Fills the offered rows for the editor's caret.
    using RowLoader = std::function<void(MemTable &rows, SyntaxEditor &editor)>;

    // Offers what the dictionary and the editor's text know of the word at the caret.
    explicit CompletionDropDownController(QWidget &window);
    // Offers the rows of its own loader, loaded at once.
    CompletionDropDownController(QWidget &window, RowLoader loader);
    ~CompletionDropDownController() override;

    void setDelay(int milliseconds) override;
    void FormKeyDown(QKeyEvent &event) override;
    void FormKeyUp(QKeyEvent &event) override;
    void hideDropDown() override;

    // Opens the drop-down for the window's active editor; nothing when no editor has the focus or
    // no row fits the word. The dictionary's rows may come later: see dictionaryReads().
    void GetAutoCompleteList();
    // Narrows the rows to the prefix at the caret of the current editor.
    void UpdateAutoCompleteFilter();
    // Replaces the word at the caret by the current row's name or template.
    void DBGridDropDownListDblClick();

    PanelDropDownList &panel() const { return *m_panel; }
    MemTable &popupData() { return MT_PopupData; }
    QTimer &timer() const { return *TimerDropDown; }
    // The worker of the dictionary's rows; nullptr before the first list of the dictionary.
    BackgroundReads *dictionaryReads() const { return m_dictionaryReads; }

private:
    SyntaxEditor *activeEditor() const;
    bool triggerIgnored(SyntaxEditor &editor) const;
    void focusEditor();
    void searchKeys(QKeyEvent &event, SyntaxEditor &editor);
    void TimerDropDownTimer();
    void placeUnderCaret(SyntaxEditor &editor);
    void keepInsideWindow(int caretLineHeight);
    // Fills the rows; false after an error, which is shown.
    bool loadRows(const std::function<void()> &load);
    void requestDictionaryRows(SyntaxEditor &editor);
    void showList(SyntaxEditor &editor);

    QWidget &m_window;
    RowLoader m_loadRows;
    MemTable MT_PopupData;
    PanelDropDownList *m_panel;
    QTimer *TimerDropDown;
    BackgroundReads *m_dictionaryReads = nullptr;
    QPointer<SyntaxEditor> m_current;
    int FCodeAssistentCallPosition = 0;
};
