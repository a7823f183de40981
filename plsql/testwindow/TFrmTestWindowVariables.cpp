// The test window's variables in its editors while a run is stopped: the hover hint with a
// variable's value, the editor menu's Set variable, Add to and Remove from Watches, and the small
// set-value panel.

#include "plsql/testwindow/TFrmTestWindow.h"

#include "core/editor/ScriptEditorRules.h"
#include "core/messages/Messages.h"
#include "platform/editor/EditorBytes.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "plsql/testwindow/WatchListModel.h"
#include "shell/mdichild/ScriptEditorEvents.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>

// Enter assigns, Escape or leaving the edit closes the panel.
class SetVariablePanelKeys : public QObject
{
public:
    // The two callbacks are kept as members and run from inside the event filter, so whatever they
    // capture must live as long as this object does. Its parent is the window that both of them
    // capture.
    SetVariablePanelKeys(QObject *parent, std::function<void()> enter, std::function<void()> close)
        : QObject(parent)
        , m_enter(std::move(enter))
        , m_close(std::move(close))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Focus loss is passed on by returning false, so the line edit still does its own focus
        // handling. Hiding the panel takes the focus away as well, so this branch can run right
        // after Enter or Escape; hiding an already hidden panel changes nothing.
        if (event->type() == QEvent::FocusOut) {
            m_close();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        // Enter and Escape are swallowed by the true at the end; other keys go on to the line edit
        // as normal typing.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape)
            m_close();
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            m_enter();
        else
            return false;
        return true;
    }

private:
    std::function<void()> m_enter;
    std::function<void()> m_close;
};

// The panel belongs to no layout of the window: it floats as a direct child, hidden until
// ShowPanelSetVariable places it.
void TFrmTestWindow::createSetVariablePanel()
{
    PanelSetVariable = new QFrame(this);
    PanelSetVariable->setObjectName(QStringLiteral("PanelSetVariable"));
    PanelSetVariable->setFrameShape(QFrame::Box);
    PanelSetVariable->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(PanelSetVariable);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new QLabel(QStringLiteral("New value")));
    ENewValue = new QLineEdit;
    ENewValue->setObjectName(QStringLiteral("ENewValue"));
    ENewValue->setMinimumWidth(160);
    layout->addWidget(ENewValue);
    PanelSetVariable->hide();
    ENewValue->installEventFilter(new SetVariablePanelKeys(
        this,
        [this] {
            // The edit's tool tip carries the variable name from ShowPanelSetVariable to this
            // handler. Name and text are taken before the panel is hidden.
            const QString name = ENewValue->toolTip();
            const QString value = ENewValue->text();
            PanelSetVariable->hide();
            // The last argument asks for a read back, so a watch row of the same name shows the
            // value the variable really got.
            SetVariableNewValue(name, value, true);
            if (SyntaxEditor *editor = variablesEditor())
                editor->setFocus();
        },
        [this] { PanelSetVariable->hide(); }));
}

// ALeft and ATop are in the window's coordinates. The old text is cleared and the name put into
// the tool tip on each call, because one panel serves all variables; raise() lifts it above
// sibling widgets that would otherwise cover it.
void TFrmTestWindow::ShowPanelSetVariable(const QString &AVariableName, int ALeft, int ATop)
{
    ENewValue->clear();
    ENewValue->setToolTip(AVariableName);
    PanelSetVariable->adjustSize();
    PanelSetVariable->move(ALeft, ATop);
    PanelSetVariable->show();
    PanelSetVariable->raise();
    ENewValue->setFocus();
}

// The output page counts as current when it is SMOutput itself or a container around it; otherwise
// the editor of the current debug page is taken.
SyntaxEditor *TFrmTestWindow::variablesEditor() const
{
    const QWidget *page = PCTestScript->currentWidget();
    if (page && (page == SMOutput || page->isAncestorOf(SMOutput)))
        return SMOutput;
    return debugPageEditor(PCDebug->currentIndex());
}

// Returns the token index, or -1 without an editor or its analysis. The lookup starts from the
// selection's start, not from the caret, and text is left untouched when no identifier is found.
int TFrmTestWindow::variableTokenAtCaret(QString &text) const
{
    SyntaxEditor *editor = variablesEditor();
    PlsqlAnalysis *analysis = editor ? editor->analysis() : nullptr;
    if (!analysis)
        return -1;
    const int offset = charOffsetFromPosition(*editor, editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART));
    const int token = IdentifierTokenAt(*analysis, offset);
    if (token >= 0)
        text = analysis->tokenText(token).toString();
    return token;
}

bool TFrmTestWindow::IsVariableFromCursor()
{
    QString name;
    return m_debug->state() != DebugController::State::Idle && variableTokenAtCaret(name) >= 0;
}

bool TFrmTestWindow::IsVariableInWatches()
{
    QString name;
    return variableTokenAtCaret(name) >= 0 && m_watchList.indexOfName(name) >= 0;
}

void TFrmTestWindow::AddVariableFromCursor()
{
    QString name;
    if (variableTokenAtCaret(name) >= 0)
        addWatch(name);
}

void TFrmTestWindow::RemoveVariableFromCursor()
{
    QString name;
    if (variableTokenAtCaret(name) < 0)
        return;
    if (const int row = m_watchList.indexOfName(name); row >= 0)
        deleteWatchRows({row});
}

void TFrmTestWindow::SetVariableFromCursor()
{
    QString name;
    SyntaxEditor *editor = variablesEditor();
    if (!editor || variableTokenAtCaret(name) < 0)
        return;
    const long position = editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const QPoint caret(int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position)),
                       int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position)));
    const int lineHeight = int(editor->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0L));
    const QPoint at = editor->viewport()->mapTo(this, caret);
    ShowPanelSetVariable(name, at.x() + 8, at.y() + lineHeight + 87);
}

void TFrmTestWindow::SetValue1Click()
{
    const int row = m_watchModel->listIndex(DBGridWatchList->currentIndex());
    if (m_watchList.rows().empty())
        ShowError(QStringLiteral("Watch list is empty"));
    if (row < 0 || m_watchList.rows()[size_t(row)].VarName.trimmed().isEmpty())
        ShowError(QStringLiteral("Variable name is empty"));
    // m_watchMenuPoint was stored in window coordinates when the grid's menu was requested, so the
    // panel opens at that spot.
    ShowPanelSetVariable(m_watchList.rows()[size_t(row)].VarName.trimmed(), m_watchMenuPoint.x(), m_watchMenuPoint.y());
}

// False means no read was started and show will not be called from here. Otherwise show runs
// later, from the callback of the debugger's read.
bool TFrmTestWindow::GetVariableHint(SyntaxEditor &editor, int token, std::function<void(const QString &)> show)
{
    editorEvents().setCurrentEditor(editor);
    PlsqlAnalysis *analysis = editor.analysis();
    if (!m_debug->isStopped() || !analysis)
        return false;
    const auto &tokens = analysis->tokens();
    if (token < 0 || token >= int(tokens.size()) || tokens[size_t(token)].kind != TokenKind::Identifier)
        return false;
    // The dotted name around the token, with an element's index when "(" follows.
    const TextSpan span = DottedTokens(*analysis, token);
    int last = span.end;
    if (last + 1 < int(tokens.size()) && analysis->tokenText(last + 1) == u"(") {
        // For "names(2)" the span grows from "names" to the closing parenthesis, so the element is
        // read and not the whole collection. Without a closing parenthesis the plain name is kept.
        int close = last + 1;
        while (close < int(tokens.size()) && analysis->tokenText(close) != u")")
            ++close;
        if (close < int(tokens.size()))
            last = close;
    }
    QString name;
    for (int part = span.start; part <= last; ++part)
        name += analysis->tokenText(part);
    // A watched variable is shown in the format of its watch row; any other name is read with an
    // empty format.
    const int watched = m_watchList.indexOfName(name);
    const QString format = watched < 0 ? QString() : m_watchList.rows()[size_t(watched)].Format;
    return GetVariableValueFromScript(name, format, [name, show = std::move(show)](const QString &value, const QString &error) {
        show(error.isEmpty() ? QStringLiteral(" %1 = %2").arg(name, value) : error);
    });
}
