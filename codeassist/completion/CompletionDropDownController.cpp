/*
 * Runs the completion drop-down of one window, from the key that asks for it to the text it
 * inserts. A typed trigger character starts a timer, while Ctrl+Space and F6 ask at once; both
 * ways end in GetAutoCompleteList, which fills MT_PopupData through a given loader or through
 * background dictionary reads. showList then places, filters and shows the panel, further typing
 * narrows the rows, and a chosen row replaces the word at the caret. m_current is the editor the
 * list was asked for; filtering and insertion work on it even while the list has the focus.
 */
#include "codeassist/completion/CompletionDropDownController.h"

#include "codeassist/CodeAssistance.h"
#include "codeassist/completion/CompletionListLoader.h"
#include "codeassist/completion/CompletionText.h"
#include "codeassist/completion/PanelDropDownList.h"
#include "codeassist/completion/PopupData.h"
#include "codeassist/reads/BackgroundReads.h"
#include "codeassist/search/TFrmSearchAndReplaceText.h"
#include "core/editor/EditorHelpers.h"
#include "core/messages/Messages.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/EditorBytes.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "platform/oracle/driver/OracleError.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kShortListRows = 10;
constexpr int kShortListHeight = 210;
constexpr int kLongListHeight = 400;

// The caret line without its line break, and the caret's 0-based column in it.
struct CaretLine
{
    QString text;
    int column = 0;
    int lineStart = 0; // character offset of the line
};

CaretLine caretLineOf(SyntaxEditor &editor)
{
    const int caret = editor.caretOffset();
    const LineColumn position = lineColumnFromCharOffset(editor, caret);
    CaretLine line;
    line.text = editor.text(position.line - 1);
    while (line.text.endsWith(u'\n') || line.text.endsWith(u'\r'))
        line.text.chop(1);
    // Line and column count from 1 here, the struct from 0: offset 57 at column 8 gives column 7
    // and a line start of 50.
    line.column = position.column - 1;
    line.lineStart = caret - line.column;
    return line;
}

bool isCommentOrString(PlsqlAnalysis &analysis, int caret)
{
    if (caret <= 0)
        return false;
    const int token = analysis.tokenAtOrBefore(caret - 1);
    if (token < 0)
        return false;
    const PlsqlToken &found = analysis.tokens()[size_t(token)];
    // The token found may lie before the caret with blanks between, and the end() test drops it: a
    // comment ending at 8 does not count for a caret at 12. A caret right at the token's end still
    // counts as inside.
    return found.end() >= caret && (found.kind == TokenKind::Comment || found.kind == TokenKind::String);
}

// The template of a row that came without one (a cached list keeps no templates).
QString templateOf(const MemTable &rows, int record)
{
    const QString own = rows.valueAt(record, pfTemplate).toString();
    if (!own.isEmpty() || !DM_SPR)
        return own;
    const MemTable &templates = DM_SPR->MT_Template;
    const QString name = rows.valueAt(record, pfName).toString();
    // The search goes by name alone, so the type is compared afterwards; otherwise a row could get
    // the template of a different kind of object with the same name.
    const std::optional<int> row = templates.findRow(QStringLiteral("Name"), {name});
    if (!row || templates.valueAt(*row, pfType).toString() != rows.valueAt(record, pfType).toString())
        return {};
    return templates.valueAt(*row, templates.fieldByName(QStringLiteral("Template")).index()).toString();
}

// A list of the dictionary asked for and not yet shown.
struct DictionaryListRequest
{
    CompletionRequest request;
    QPointer<SyntaxEditor> editor;
    quint64 revision = 0;                   // of the editor's analysis when it was asked
    std::unique_ptr<PlsqlAnalysis> ownText; // the asked text, once the editor's has changed
    QString word;                           // before the caret when it was asked
    bool failed = false;

    // The editor's analysis while it still has the asked text, else an analysis of that text.
    PlsqlAnalysis *analysis()
    {
        PlsqlAnalysis *current = editor ? editor->analysis() : nullptr;
        // The caret and line in the request fit only the text they were taken from, and the
        // revision tells whether the editor still has it. After an edit the saved text gets an
        // analysis of its own, made once and reused by later passes. A request made without an
        // analysis just takes what the editor has now.
        if (!request.editor.analysis || (current && current->textRevision() == revision))
            return current;
        if (!ownText && DM) {
            ownText = std::make_unique<PlsqlAnalysis>(*DM->SyntAnalyzerPLSQL);
            ownText->setText(request.text);
        }
        return ownText.get();
    }
};

} // namespace

CompletionDropDownController::CompletionDropDownController(QWidget &window)
    : CompletionDropDownController(window, {})
{
}

CompletionDropDownController::CompletionDropDownController(QWidget &window, RowLoader loader)
    : QObject(&window)
    , m_window(window)
    , m_loadRows(std::move(loader))
    , m_panel(nullptr)
    , TimerDropDown(new QTimer(this))
{
    CreatePopupDataTable(MT_PopupData);
    m_panel = new PanelDropDownList(MT_PopupData, window);
    TimerDropDown->setSingleShot(true);
    TimerDropDown->setInterval(500);
    connect(TimerDropDown, &QTimer::timeout, this, &CompletionDropDownController::TimerDropDownTimer);
    connect(m_panel, &PanelDropDownList::itemChosen, this,
            &CompletionDropDownController::DBGridDropDownListDblClick);
    connect(m_panel, &PanelDropDownList::closeRequested, this, [this] {
        hideDropDown();
        focusEditor();
    });
    connect(m_panel, &PanelDropDownList::focusLeft, this, &CompletionDropDownController::hideDropDown);
    connect(m_panel, &PanelDropDownList::backToEditor, this, [this] {
        focusEditor();
        if (m_current) {
            // SCI_DELETEBACK acts in the editor as Backspace does. The shorter prefix can let more
            // rows through, so the filter and the width are worked out again.
            m_current->SendScintilla(QsciScintilla::SCI_DELETEBACK);
            UpdateAutoCompleteFilter();
            m_panel->ReCalcPanelDropDownListWidth();
        }
    });
    connect(m_panel, &PanelDropDownList::contextSearchToggled, this, [this] {
        UpdateAutoCompleteFilter();
        m_panel->ReCalcPanelDropDownListWidth();
    });
}

CompletionDropDownController::~CompletionDropDownController()
{
    delete m_panel; // it shows this object's rows
}

void CompletionDropDownController::setDelay(int milliseconds)
{
    TimerDropDown->setInterval(std::max(milliseconds, 1));
}

SyntaxEditor *CompletionDropDownController::activeEditor() const
{
    auto *editor = qobject_cast<SyntaxEditor *>(QApplication::focusWidget());
    return editor && m_window.isAncestorOf(editor) ? editor : nullptr;
}

void CompletionDropDownController::focusEditor()
{
    if (m_current && m_current->isVisible())
        m_current->setFocus();
}

void CompletionDropDownController::hideDropDown()
{
    m_panel->hide();
}

bool CompletionDropDownController::triggerIgnored(SyntaxEditor &editor) const
{
    if (PlsqlAnalysis *analysis = editor.analysis(); analysis && isCommentOrString(*analysis, editor.caretOffset()))
        return true;
    if (!m_window.inherits("TFrmCommandWindow"))
        return false;
    // A script call ("@file"), typed alone or after the five-character prompt.
    const QString line = caretLineOf(editor).text;
    return line.startsWith(u'@') || (line.size() > 5 && line.at(5) == u'@');
}

void CompletionDropDownController::FormKeyDown(QKeyEvent &event)
{
    SyntaxEditor *editor = activeEditor();
    if (!editor)
        return;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    // Shift is allowed, since @ and % need it on many keyboards; the keypad flag was removed above
    // so that a keypad key compares like its main counterpart.
    const bool plainText = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString typed = event.text();
    if (plainText && (typed == u"." || typed == u"@" || typed == u"%")) {
        if (triggerIgnored(*editor))
            return;
        TimerDropDown->stop();
        if (Preferences().boolean(QStringLiteral("CBCodeAssistantAutomaticallyActivated"))) {
            m_current = editor;
            // The key event comes before the character is in the text, so the expected caret is
            // one further: a dot typed at 20 gives 21. TimerDropDownTimer asks for the list only
            // if the caret is still there.
            FCodeAssistentCallPosition = editor->caretOffset() + 1;
            TimerDropDown->start();
        }
        return;
    }
    const int key = event.key();
    if ((key == Qt::Key_Space && modifiers == Qt::ControlModifier) || key == Qt::Key_F6) {
        event.accept();
        GetAutoCompleteList();
        return;
    }
    if (m_panel->isVisible()) {
        // The list is open but the editor has the focus: these keys close it without taking a row.
        // A row is taken only after the focus has moved into the list.
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Escape:
            event.accept();
            hideDropDown();
            focusEditor();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The key that enters the list only enters it: Enter then takes the highlighted row.
            event.accept();
            m_panel->DBGridDropDownList().setFocus();
            return;
        default:
            // No return here: the key still reaches searchKeys, so F3 closes the list and searches
            // again.
            if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
                hideDropDown();
                focusEditor();
            }
            break;
        }
    }
    searchKeys(event, *editor);
}

// Esc closes the search window; Ctrl+F and Ctrl+R open it, F3 searches again.
void CompletionDropDownController::searchKeys(QKeyEvent &event, SyntaxEditor &editor)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // Esc is accepted only if a search window was closed; otherwise the event stays open for
        // other handlers.
        if (CloseSearchWindow())
            event.accept();
    } else if ((key == Qt::Key_F || key == Qt::Key_R) && modifiers == Qt::ControlModifier) {
        event.accept();
        CreateSearchWindow(&m_window, &editor);
    } else if (key == Qt::Key_F3 && modifiers == Qt::NoModifier) {
        event.accept();
        FindNextF3(&m_window, &editor);
    }
}

void CompletionDropDownController::FormKeyUp(QKeyEvent &event)
{
    // Keys released in the list reach the window too; only the editor's narrow the list.
    if (!m_panel->isVisible() || !activeEditor())
        return;
    // By key release the typed character is in the text, unlike in FormKeyDown, so the filter sees
    // the new prefix.
    UpdateAutoCompleteFilter();
    if (event.key() == Qt::Key_Left || event.key() == Qt::Key_Backspace)
        m_panel->ReCalcPanelDropDownListWidth();
}

void CompletionDropDownController::TimerDropDownTimer()
{
    TimerDropDown->stop();
    SyntaxEditor *editor = activeEditor();
    // Typing on or moving the caret during the delay changes the offset, and the list is then not
    // asked for.
    if (editor && editor->caretOffset() == FCodeAssistentCallPosition)
        GetAutoCompleteList();
}

void CompletionDropDownController::GetAutoCompleteList()
{
    hideDropDown();
    SyntaxEditor *editor = activeEditor();
    if (!editor)
        return;
    m_current = editor;
    // Dictionary rows may arrive later, so that path leaves showing the list to its own callback.
    // A loader given at construction has filled the table when loadRows returns, and the list can
    // be shown at once.
    if (!m_loadRows) {
        requestDictionaryRows(*editor);
        return;
    }
    if (loadRows([&] { m_loadRows(MT_PopupData, *editor); }))
        showList(*editor);
}

bool CompletionDropDownController::loadRows(const std::function<void()> &load)
{
    MT_PopupData.setFilter({});
    try {
        const ControlsDisabled quiet(MT_PopupData);
        load();
    } catch (const OracleError &error) {
        // The load may have changed rows before it failed, so the panel rereads them before the
        // message appears.
        m_panel->reloadRows();
        ShowErrorMsg(error.message());
        return false;
    }
    return true;
}

void CompletionDropDownController::requestDictionaryRows(SyntaxEditor &editor)
{
    if (!DM) {
        MT_PopupData.emptyTable();
        return;
    }
    if (!m_dictionaryReads)
        m_dictionaryReads = new BackgroundReads(DM->OraSessionMain, this);
    const CaretLine line = caretLineOf(editor);
    // Both callbacks share this request. It holds copies of the text, line and caret, so later
    // edits do not change the question, and a QPointer to the editor, which may be gone by the
    // time of the answer.
    auto asked = std::make_shared<DictionaryListRequest>();
    asked->request.text = editor.text();
    asked->request.caretLine = line.text;
    asked->request.caretColumn = line.column;
    asked->request.caret = editor.caretOffset();
    asked->request.editor = CodeAssistance::wordEditorOf(editor);
    asked->editor = &editor;
    asked->revision = asked->request.editor.analysis ? asked->request.editor.analysis->textRevision() : 0;
    asked->word = CompletionWordBeforeCaret(line.text, line.column);
    const auto pass = [this, asked](DictionaryReads &reads) {
        if (!DM)
            return;
        // The editor may have been edited or closed since the request was made, so each pass
        // fetches the analysis anew.
        asked->request.editor.analysis = asked->analysis();
        asked->failed = !loadRows([&] {
            try {
                CompletionListLoader(*DM, CodeAssistance::cacheOf(*DM), MT_PopupData, reads)
                    .LoadAutoCompletePopupData(asked->request);
            } catch (const OracleError &) {
                // A read this pass lacked may be what failed it: only a whole pass tells.
                if (reads.complete())
                    throw;
            }
        });
    };
    const auto answered = [this, asked] {
        SyntaxEditor *editor = asked->editor;
        if (asked->failed || !editor || editor != m_current || editor != activeEditor())
            return;
        const CaretLine now = caretLineOf(*editor);
        // The answer is still good if the user has only typed on: asked at "em", it is shown at
        // "emp" but dropped at "e" or "de". An empty asked word fits whatever follows.
        if (CompletionWordBeforeCaret(now.text, now.column).startsWith(asked->word, Qt::CaseInsensitive))
            showList(*editor);
    };
    m_dictionaryReads->submit(pass, answered);
}

void CompletionDropDownController::showList(SyntaxEditor &editor)
{
    placeUnderCaret(editor);
    UpdateAutoCompleteFilter();
    if (MT_PopupData.isEmpty())
        return;
    m_panel->RefreshCodeAssistentVisibleColumns();
    m_panel->ReCalcPanelDropDownListWidth();
    // Up to 10 rows get a height of 210, from 11 on 400. The size must be set before
    // keepInsideWindow, which moves or trims the panel by its geometry.
    m_panel->resize(m_panel->width(),
                    MT_PopupData.recordCount() <= kShortListRows ? kShortListHeight : kLongListHeight);
    const int lineHeight = int(editor.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0L));
    keepInsideWindow(lineHeight);
    m_panel->show();
    m_panel->raise();
    // The focus belongs in the editor, so that further typing goes into the text and narrows the
    // list.
    if (!editor.hasFocus())
        editor.setFocus();
}

void CompletionDropDownController::placeUnderCaret(SyntaxEditor &editor)
{
    const long position = editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const int x = int(editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = int(editor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position));
    const int lineHeight = int(editor.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0L));
    // The caret's point is relative to the editor's viewport and the panel is placed in the
    // window, hence the mapping. With y 40 and a line height of 16 the panel starts at 57, leaving
    // the typed line visible.
    const QPoint atWindow = editor.viewport()->mapTo(&m_window, QPoint(x, y + lineHeight + 1));
    m_panel->move(atWindow);
}

void CompletionDropDownController::keepInsideWindow(int caretLineHeight)
{
    QRect panel = m_panel->geometry();
    const int clientWidth = m_window.width();
    const int clientHeight = m_window.height();
    // In a window 800 wide, a panel 300 wide at 600 moves to 497. The left edge is checked second,
    // so a panel wider than the window starts at 0 and is cut at the right.
    if (clientWidth < panel.right())
        panel.moveLeft(clientWidth - panel.width() - 3);
    if (panel.left() < 0)
        panel.moveLeft(0);
    if (panel.bottom() > clientHeight) {
        // The panel stays below the caret and is only shortened when more than 150 pixels remain
        // under its top, or when its top is under 50 and there is little room above. In a window
        // 600 high, a top of 400 stays below, while 500 goes above.
        if (panel.top() + 150 < clientHeight || panel.top() < 50) {
            panel.setBottom(clientHeight - 2);
        } else {
            const int above = panel.top() - caretLineHeight;
            if (panel.height() < above) {
                // With a top of 500 and a line height of 16, `above` is 484, and a panel 210 high
                // moves to 274 and ends just over the caret line. One too tall for that space
                // starts at 1 and is cut to end there.
                panel.moveTop(above - panel.height());
            } else {
                panel.setTop(1);
                panel.setHeight(above - 1);
            }
        }
    }
    m_panel->setGeometry(panel);
}

void CompletionDropDownController::UpdateAutoCompleteFilter()
{
    QString prefix;
    if (m_current) {
        const CaretLine line = caretLineOf(*m_current);
        prefix = CompletionFilterPrefix(line.text, line.column);
    }
    if (prefix.isEmpty()) {
        MT_PopupData.setFilter({});
    } else {
        const bool anywhere = m_panel->btnContextSearch().isChecked();
        // The filter outlives this call, so it captures copies of the prefix and the button state;
        // a change of either needs a new call. With the prefix "na", ENAME passes only when the
        // button is checked.
        MT_PopupData.setFilter([prefix, anywhere](const RecordRef &record) {
            const QString name = record.value(pfName).toString();
            return anywhere ? name.contains(prefix, Qt::CaseInsensitive) : name.startsWith(prefix, Qt::CaseInsensitive);
        });
    }
    m_panel->reloadRows();
}

void CompletionDropDownController::DBGridDropDownListDblClick()
{
    const int record = m_panel->currentRecord();
    if (record < 0 || !m_current) {
        hideDropDown();
        return;
    }
    SyntaxEditor &editor = *m_current;
    const CaretLine line = caretLineOf(editor);
    const CompletionWordSpan word = CompletionReplacedWord(line.text, line.column);
    const int wordStart = line.lineStart + word.start;
    const QString templateText = templateOf(MT_PopupData, record);
    FormattedTemplate inserted;
    if (templateText.isEmpty())
        inserted.text = MT_PopupData.valueAt(record, pfName).toString();
    else
        inserted = GetFormatTemplate(templateText, word.start, EditorLineBreak(editor));
    // Grouped so that a single undo brings the typed word back.
    editor.beginUndoAction();
    // Scintilla positions count bytes, while these offsets count characters; the two differ after
    // non-ASCII text, hence the conversion.
    replaceRange(editor, positionFromCharOffset(editor, wordStart), positionFromCharOffset(editor, line.lineStart + word.end),
                 inserted.text);
    editor.endUndoAction();
    // wordStart still holds, because the text before it did not change. A negative caretOffset
    // puts the caret behind the inserted text: ENAME inserted at 57 leaves it at 62.
    editor.setCaretOffset(wordStart + (inserted.caretOffset >= 0 ? inserted.caretOffset : int(inserted.text.size())));
    hideDropDown();
    focusEditor();
}
