#include "shell/mdichild/ScriptEditorEvents.h"

#include "core/editor/CommentText.h"
#include "core/messages/Messages.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mdichild/EditorContextMenu.h"
#include "shell/mdichild/EditorObjectLookup.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

namespace {

bool selectionMakesSyncRange(const SyntaxEditor &editor)
{
    if (editor.isReadOnly() || !editor.hasSelectedText())
        return false;
    int lineFrom = 0;
    int indexFrom = 0;
    int lineTo = 0;
    int indexTo = 0;
    editor.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    return lineTo - lineFrom + 1 > 3 && editor.selectedText().trimmed().size() > 10;
}

TextSpan selectionSpan(const SyntaxEditor &editor)
{
    const long start = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long end = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    return {charOffsetFromPosition(editor, start), charOffsetFromPosition(editor, end)};
}

int caretLine(const SyntaxEditor &editor)
{
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    return line;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

} // namespace

ScriptEditorEvents::ScriptEditorEvents(TFrmMDIChildWithScript &window)
    : QObject(&window)
    , m_window(window)
{
}

void ScriptEditorEvents::bindMouseWheel(SyntaxEditor &editor)
{
    editor.installEventFilter(this);
    editor.viewport()->installEventFilter(this);
    if (!m_current)
        m_current = &editor;
}

void ScriptEditorEvents::bind(SyntaxEditor &editor)
{
    bindMouseWheel(editor);
    editor.showLineStates();
    m_bound.append(&editor);
    editor.viewport()->setMouseTracking(true);
    editor.SendScintilla(QsciScintilla::SCI_INDICSETSTYLE, kLinkIndicator, long(QsciScintilla::INDIC_PLAIN));
    editor.SendScintilla(QsciScintilla::SCI_INDICSETFORE, kLinkIndicator, QColor(Qt::blue));
    editor.SendScintilla(QsciScintilla::SCI_INDICSETSTYLE, kVariableIndicator, long(QsciScintilla::INDIC_FULLBOX));
    editor.SendScintilla(QsciScintilla::SCI_INDICSETFORE, kVariableIndicator, QColor(0x80, 0xC0, 0xFF));
    editor.SendScintilla(QsciScintilla::SCI_INDICSETALPHA, kVariableIndicator, 90L);
    editor.SendScintilla(QsciScintilla::SCI_INDICSETUNDER, kVariableIndicator, 1L);
    editor.SendScintilla(QsciScintilla::SCI_INDICSETSTYLE, kSyncRangeIndicator, long(QsciScintilla::INDIC_STRAIGHTBOX));
    editor.SendScintilla(QsciScintilla::SCI_INDICSETFORE, kSyncRangeIndicator, QColor(0xC0, 0xC0, 0xC0));
    editor.SendScintilla(QsciScintilla::SCI_INDICSETALPHA, kSyncRangeIndicator, 40L);
    editor.SendScintilla(QsciScintilla::SCI_INDICSETUNDER, kSyncRangeIndicator, 1L);
    editor.SendScintilla(QsciScintilla::SCI_INDICSETSTYLE, kSpanIndicator, long(QsciScintilla::INDIC_STRAIGHTBOX));
    editor.SendScintilla(QsciScintilla::SCI_INDICSETFORE, kSpanIndicator, QColor(0xFF, 0xD8, 0x60));
    editor.SendScintilla(QsciScintilla::SCI_INDICSETALPHA, kSpanIndicator, 70L);
    editor.SendScintilla(QsciScintilla::SCI_INDICSETUNDER, kSpanIndicator, 1L);
    editor.markerDefine(QsciScintilla::RightArrow, kSyncCreateMarker);
    editor.markerDefine(QsciScintilla::Minus, kSyncRemoveMarker);
    editor.setMarginMarkerMask(SyntaxEditor::kSymbolMargin, editor.marginMarkerMask(SyntaxEditor::kSymbolMargin)
                                                                 | (1 << kSyncCreateMarker) | (1 << kSyncRemoveMarker));
    editor.SendScintilla(QsciScintilla::SCI_SETMULTIPLESELECTION, 1L);
    editor.SendScintilla(QsciScintilla::SCI_SETADDITIONALSELECTIONTYPING, 1L);
    connect(&editor, &QsciScintilla::cursorPositionChanged, this, [this, &editor] { caretMoved(editor); });
    connect(&editor, &QsciScintilla::selectionChanged, this, [this, &editor] { caretMoved(editor); });
    connect(&editor, &QsciScintilla::marginClicked, this, [this, &editor](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == SyntaxEditor::kSymbolMargin)
            syncMarginClicked(editor, line);
    });
}

QList<SyntaxEditor *> ScriptEditorEvents::boundEditors() const
{
    QList<SyntaxEditor *> editors;
    for (const QPointer<SyntaxEditor> &editor : m_bound) {
        if (editor)
            editors.append(editor);
    }
    return editors;
}

SyntaxEditor *ScriptEditorEvents::editorOf(QObject *watched) const
{
    if (auto *editor = qobject_cast<SyntaxEditor *>(watched))
        return editor;
    return watched ? qobject_cast<SyntaxEditor *>(watched->parent()) : nullptr;
}

int ScriptEditorEvents::charOffsetAt(SyntaxEditor &editor, QPoint position) const
{
    const long bytes = editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINTCLOSE, long(position.x()), long(position.y()));
    return bytes < 0 ? -1 : charOffsetFromPosition(editor, bytes);
}

void ScriptEditorEvents::caretMoved(SyntaxEditor &editor)
{
    if (m_placingSyncCarets || editor.isBulkEditing())
        return;
    m_current = &editor;
    UpdateSyncEditingCount(editor);
    UpdateHightLightVariable(editor);
    showSyncMarkers(editor);
}

void ScriptEditorEvents::UpdateHightLightVariable(SyntaxEditor &editor)
{
    PlsqlAnalysis *analysis = editor.analysis();
    QString name;
    if (Preferences().boolean(QStringLiteral("CBHightlightVariables")) && analysis && !editor.hasSelectedText())
        name = VariableToHighlight(*analysis, editor.caretOffset(), FHightLightVariable);
    if (name.isEmpty() && FHightLightVariable.isEmpty())
        return;
    FHightLightVariable = name;
    editor.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kVariableIndicator);
    editor.SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0L, editor.SendScintilla(QsciScintilla::SCI_GETLENGTH));
    if (!analysis)
        return;
    for (const TextSpan &span : VariableOccurrences(*analysis, name)) {
        const long start = positionFromCharOffset(editor, span.start);
        editor.SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, start, positionFromCharOffset(editor, span.end) - start);
    }
}

void ScriptEditorEvents::SetHltToken(SyntaxEditor &editor, int token)
{
    if (token == FHltToken && m_hltEditor == &editor)
        return;
    if (m_hltEditor) {
        m_hltEditor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kLinkIndicator);
        m_hltEditor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0L,
                                   m_hltEditor->SendScintilla(QsciScintilla::SCI_GETLENGTH));
        m_hltEditor->viewport()->unsetCursor();
    }
    FHltToken = token;
    m_hltEditor = &editor;
    PlsqlAnalysis *analysis = editor.analysis();
    if (token < 0 || !analysis)
        return;
    const TextSpan tokens = DottedTokens(*analysis, token);
    const long start = positionFromCharOffset(editor, analysis->tokens()[size_t(tokens.start)].start);
    const long end = positionFromCharOffset(editor, analysis->tokens()[size_t(tokens.end)].end());
    editor.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kLinkIndicator);
    editor.SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, start, end - start);
    editor.viewport()->setCursor(Qt::PointingHandCursor);
}

void ScriptEditorEvents::SetHltTokenPoint(SyntaxEditor &editor, int start, int end)
{
    if (m_spanEditor) {
        m_spanEditor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kSpanIndicator);
        m_spanEditor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0L,
                                    m_spanEditor->SendScintilla(QsciScintilla::SCI_GETLENGTH));
    }
    m_spanEditor = &editor;
    if (start < 0 || end <= start)
        return;
    const long from = positionFromCharOffset(editor, start);
    const long to = positionFromCharOffset(editor, end);
    editor.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kSpanIndicator);
    editor.SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, from, to - from);
}

// Puts the caret on a declaration, its line in the middle of the view.
void ScriptEditorEvents::jumpTo(SyntaxEditor &editor, int offset)
{
    editor.setCaretOffset(offset);
    editor.SendScintilla(QsciScintilla::SCI_VERTICALCENTRECARET);
}

bool ScriptEditorEvents::jumpToOtherPart(const SyntaxEditor &editor, const QString &word, const QString &kind)
{
    const int part = m_window.scriptEditor(0) == &editor ? 0 : m_window.scriptEditor(1) == &editor ? 1 : -1;
    SyntaxEditor *other = part < 0 ? nullptr : m_window.scriptEditor(1 - part);
    if (!other || other == &editor)
        return false;
    QString foundKind;
    int declaredAt = -1;
    if (!CodeAssist::get().IsLocalProcedure(*other, word, kind, foundKind, declaredAt))
        return false;
    m_window.showEditor(*other);
    jumpTo(*other, declaredAt);
    other->setFocus();
    return true;
}

// Whether the clicked name may be a routine declared in the text: the unit's name (with or without
// its owner) and the word, or in windows that say so the bare word.
bool ScriptEditorEvents::namesLocalRoutine(SyntaxEditor &editor, const QString &fullName, const QString &word) const
{
    if (fullName.compare(word, Qt::CaseInsensitive) == 0)
        return m_window.BareNamesAreLocalRoutines();
    const TOraObjectWj unit = CodeAssist::get().GetOraObjectWjFromScript(editor.text(), false);
    if (unit.ObjectType == wjUnknown || unit.ObjectName.isEmpty())
        return false;
    const QString qualified = unit.ObjectName + u'.' + word;
    return fullName.compare(qualified, Qt::CaseInsensitive) == 0
        || fullName.compare(unit.ObjectOwner + u'.' + qualified, Qt::CaseInsensitive) == 0;
}

void ScriptEditorEvents::mouseMoved(SyntaxEditor &editor, QPoint position, Qt::KeyboardModifiers modifiers)
{
    PlsqlAnalysis *analysis = editor.analysis();
    int token = -1;
    if ((modifiers & Qt::ControlModifier) && analysis) {
        const int offset = charOffsetAt(editor, position);
        if (offset >= 0) {
            token = IdentifierTokenAt(*analysis, offset);
            if (token >= 0 && analysis->tokens()[size_t(token)].end() == offset)
                token = -1; // only the token under the mouse, not the one before it
        }
    }
    SetHltToken(editor, token);
}

int ScriptEditorEvents::hoveredToken(SyntaxEditor &editor, QPoint position) const
{
    PlsqlAnalysis *analysis = editor.analysis();
    const int offset = charOffsetAt(editor, position);
    return analysis && offset >= 0 ? IdentifierTokenAt(*analysis, offset) : -1;
}

QString ScriptEditorEvents::tokenHint(SyntaxEditor &editor, QPoint position)
{
    const int token = hoveredToken(editor, position);
    if (token < 0)
        return {};
    // A debugged variable's value comes later; it shows only while the mouse still rests on it.
    QPointer<SyntaxEditor> hovered(&editor);
    const QPoint global = editor.viewport()->mapToGlobal(position);
    const bool valueAsked = m_window.GetVariableHint(editor, token, [this, hovered, token, global](const QString &hint) {
        if (hovered && m_hoverEditor == hovered && hoveredToken(*hovered, m_hoverPoint) == token)
            QToolTip::showText(global, hint, hovered);
    });
    if (valueAsked)
        return {};
    PlsqlAnalysis *analysis = editor.analysis();
    const int offset = charOffsetAt(editor, position);
    QString table;
    int declaredAt = -1;
    try {
        if (!CodeAssist::get().IsAlias(editor, offset, analysis->tokenText(token).toString(), table, declaredAt))
            return {};
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("Alias for table:\n") + table;
}

bool ScriptEditorEvents::mousePressed(SyntaxEditor &editor, QMouseEvent &event)
{
    m_window.FormMouseDown();
    m_current = &editor;
    if (!(event.modifiers() & Qt::ControlModifier)
        || (event.button() != Qt::LeftButton && event.button() != Qt::RightButton))
        return false;
    PlsqlAnalysis *analysis = editor.analysis();
    const int offset = charOffsetAt(editor, event.position().toPoint());
    if (!analysis || offset < 0)
        return false;
    const TextSpan selection = selectionSpan(editor);
    if (selection.start < selection.end && offset >= selection.start && offset < selection.end)
        return false;
    const int token = IdentifierTokenAt(*analysis, offset);
    if (token < 0)
        return false;
    CodeAssistServices &codeAssist = CodeAssist::get();
    const QString word = analysis->tokenText(token).toString();
    QString aliasedTable;
    int declaredAt = -1;
    if (codeAssist.IsAlias(editor, offset, word, aliasedTable, declaredAt)) {
        jumpTo(editor, declaredAt);
        SetHltToken(editor, -1);
        return true;
    }
    const TextSpan tokens = DottedTokens(*analysis, token);
    const int from = analysis->tokens()[size_t(tokens.start)].start;
    const QString fullName = editor.text().mid(from, analysis->tokens()[size_t(tokens.end)].end() - from);
    const QString before = tokens.start > 0 ? analysis->tokenText(tokens.start - 1).toString().toLower() : QString();
    const QString kind = before == u"procedure" || before == u"function" ? before : QString();
    // A routine's own declaration leads to the same declaration in the window's other part (the
    // specification's to the body's and back).
    if (!kind.isEmpty() && tokens.start == tokens.end && jumpToOtherPart(editor, word, kind)) {
        SetHltToken(editor, -1);
        return true;
    }
    if (namesLocalRoutine(editor, fullName, word)) {
        QString foundKind;
        if (codeAssist.IsLocalProcedure(editor, word, kind, foundKind, declaredAt)) {
            jumpTo(editor, declaredAt);
            SetHltToken(editor, -1);
            return true;
        }
    }
    const ResolvedObject object = ResolveEditorObject(editor, fullName, offset).object;
    if (object.type != wjUnknown)
        ObjectOps::get().GlobOpenObjectEditor(object.type, object.owner, object.name, object.procFunc, object.dbLink, false);
    SetHltToken(editor, -1);
    return true;
}

bool ScriptEditorEvents::keyPressed(SyntaxEditor &editor, QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool keypad = modifiers & Qt::KeypadModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (event.key() == Qt::Key_0 && alt && !ctrl) {
        ZoomReset();
        return true;
    }
    if (ctrl && alt && keypad && (event.key() == Qt::Key_Plus || event.key() == Qt::Key_Minus)) {
        event.key() == Qt::Key_Plus ? ZoomIncrease() : ZoomDecrease();
        return true;
    }
    if (ctrl && !alt && keypad && event.key() == Qt::Key_Minus) {
        ToggleSingleLinesComment(editor, Preferences().boolean(QStringLiteral("CBCommentBlankLines")));
        return true;
    }
    // The bookmark keys: Ctrl+Shift+digit toggles a bookmark, Ctrl+digit goes to it. A hot key bound to
    // the same keys has taken them already (the program's shortcuts come before the editor's keys).
    if (const int digit = bookmarkDigit(event); digit >= 0 && ctrl && !alt && !keypad) {
        if (modifiers & Qt::ShiftModifier)
            toggleBookmark(editor, digit);
        else
            gotoBookmark(editor, digit);
        return true;
    }
    // The window sees the rest before the editor: the completion drop-down's and the search keys,
    // then the go-to-line key.
    m_window.FormKeyDown(event);
    return event.isAccepted() || CodeAssist::get().ShowGoToLineDialog(event, &editor);
}

bool ScriptEditorEvents::eventFilter(QObject *watched, QEvent *event)
{
    SyntaxEditor *editor = editorOf(watched);
    if (!editor)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        m_current = editor;
        break;
    case QEvent::KeyPress:
        return keyPressed(*editor, static_cast<QKeyEvent &>(*event));
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Control)
            SetHltToken(*editor, -1);
        break;
    case QEvent::MouseButtonPress:
        return watched == editor->viewport() && mousePressed(*editor, static_cast<QMouseEvent &>(*event));
    case QEvent::MouseMove:
        if (watched == editor->viewport()) {
            const auto &move = static_cast<QMouseEvent &>(*event);
            m_hoverEditor = editor;
            m_hoverPoint = move.position().toPoint();
            mouseMoved(*editor, move.position().toPoint(), move.modifiers());
        }
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        m_hoverEditor = nullptr;
        SetHltToken(*editor, -1);
        break;
    case QEvent::Wheel: {
        const auto &wheel = static_cast<QWheelEvent &>(*event);
        if (!(wheel.modifiers() & Qt::ControlModifier))
            break;
        m_current = editor;
        if (Preferences().boolean(QStringLiteral("CBUIEditorScrollText")) && wheel.angleDelta().y() != 0)
            wheel.angleDelta().y() > 0 ? ZoomIncrease() : ZoomDecrease();
        return true;
    }
    case QEvent::ContextMenu: {
        const auto &menuEvent = static_cast<QContextMenuEvent &>(*event);
        if (watched != editor->viewport())
            break;
        if (menuEvent.pos().x() >= editor->marginsWidth()) {
            if (!m_bound.contains(editor))
                return false;
            // As editors do, the caret goes where the click was, unless that was inside the selection
            // the menu is to act on; a click from the keyboard's menu key keeps it.
            if (menuEvent.reason() == QContextMenuEvent::Mouse) {
                const int clicked = charOffsetFromPosition(
                    *editor, editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT, long(menuEvent.pos().x()),
                                                   long(menuEvent.pos().y())));
                const TextSpan selection = selectionSpan(*editor);
                if (!(selection.start < selection.end && clicked >= selection.start && clicked <= selection.end))
                    editor->setCaretOffset(clicked);
            }
            m_window.PMForText().popup(*editor, menuEvent.globalPos(), editor->caretOffset());
            return true;
        }
        const int line = int(editor->lineAt(QPoint(editor->marginsWidth(), menuEvent.pos().y())));
        QMenu *menu = PopupMenuGutter(*editor, std::max(0, line), editor);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(menuEvent.globalPos());
        return true;
    }
    case QEvent::Drop:
        return watched == editor->viewport() && m_bound.contains(editor)
               && objectsDropped(*editor, static_cast<QDropEvent &>(*event));
    case QEvent::ToolTip: {
        const auto &help = static_cast<QHelpEvent &>(*event);
        if (watched != editor->viewport())
            break;
        if (help.pos().x() >= editor->marginsWidth()) {
            m_hoverEditor = editor;
            m_hoverPoint = help.pos();
            const QString hint = tokenHint(*editor, help.pos());
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help.globalPos(), hint, editor);
            return true;
        }
        const int line = int(editor->lineAt(QPoint(editor->marginsWidth(), help.pos().y())));
        const unsigned markers = line < 0 ? 0 : editor->markersAtLine(line);
        const int bookmark = bookmarkAtLine(*editor, line);
        if (markers & (1u << kSyncCreateMarker))
            QToolTip::showText(help.globalPos(), QStringLiteral("Create sync range"), editor);
        else if (markers & (1u << kSyncRemoveMarker))
            QToolTip::showText(help.globalPos(), QStringLiteral("Remove sync range"), editor);
        else if (bookmark >= 0)
            QToolTip::showText(help.globalPos(), QStringLiteral("Bookmark ") + QString::number(bookmark), editor);
        else
            break;
        return true;
    }
    default:
        break;
    }
    return false;
}

void ScriptEditorEvents::addSyncRange(SyntaxEditor &editor, TextSpan span)
{
    const long start = positionFromCharOffset(editor, span.start);
    editor.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kSyncRangeIndicator);
    editor.SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, start, positionFromCharOffset(editor, span.end) - start);
    showSyncMarkers(editor);
}

QList<TextSpan> ScriptEditorEvents::syncRanges(const SyntaxEditor &editor) const
{
    QList<TextSpan> ranges;
    const long length = editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    long position = 0;
    while (position < length) {
        const long end = editor.SendScintilla(QsciScintilla::SCI_INDICATOREND, kSyncRangeIndicator, position);
        if (editor.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, kSyncRangeIndicator, position) != 0)
            ranges.append({charOffsetFromPosition(editor, position), charOffsetFromPosition(editor, end)});
        if (end <= position)
            break;
        position = end;
    }
    return ranges;
}

void ScriptEditorEvents::UpdateSyncEditingCount(SyntaxEditor &editor)
{
    const QList<TextSpan> ranges = syncRanges(editor);
    if (ranges.isEmpty())
        return;
    const int caret = editor.caretOffset();
    const auto inside = std::find_if(ranges.cbegin(), ranges.cend(),
                                     [caret](const TextSpan &range) { return caret >= range.start && caret <= range.end; });
    if (inside == ranges.cend()) {
        editor.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kSyncRangeIndicator);
        editor.SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0L, editor.SendScintilla(QsciScintilla::SCI_GETLENGTH));
        showSyncMarkers(editor);
        return;
    }
    if (editor.hasSelectedText())
        return;
    const QString text = editor.text();
    int wordStart = caret;
    while (wordStart > inside->start && isWordCharacter(text.at(wordStart - 1)))
        --wordStart;
    int wordEnd = caret;
    while (wordEnd < inside->end && wordEnd < text.size() && isWordCharacter(text.at(wordEnd)))
        ++wordEnd;
    const QList<int> occurrences = WordOccurrences(text, *inside, text.mid(wordStart, wordEnd - wordStart));
    if (occurrences.size() < 2)
        return;
    QList<long> carets{positionFromCharOffset(editor, caret)};
    for (const int at : occurrences) {
        if (at != wordStart)
            carets.append(positionFromCharOffset(editor, at + (caret - wordStart)));
    }
    // Placing carets moves the caret again: the same carets are left as they are.
    const long count = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONS);
    bool placed = count == carets.size();
    for (long i = 0; placed && i < count; ++i) {
        placed = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONNCARET, i) == carets.at(i)
                 && editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONNANCHOR, i) == carets.at(i);
    }
    if (placed)
        return;
    m_placingSyncCarets = true;
    editor.SendScintilla(QsciScintilla::SCI_SETSELECTION, carets.first(), carets.first());
    for (qsizetype i = 1; i < carets.size(); ++i)
        editor.SendScintilla(QsciScintilla::SCI_ADDSELECTION, carets.at(i), carets.at(i));
    editor.SendScintilla(QsciScintilla::SCI_SETMAINSELECTION, 0L);
    m_placingSyncCarets = false;
}

void ScriptEditorEvents::showSyncMarkers(SyntaxEditor &editor)
{
    editor.markerDeleteAll(kSyncCreateMarker);
    editor.markerDeleteAll(kSyncRemoveMarker);
    if (selectionMakesSyncRange(editor))
        editor.markerAdd(caretLine(editor), kSyncCreateMarker);
    for (const TextSpan &range : syncRanges(editor))
        editor.markerAdd(lineColumnFromCharOffset(editor, range.start).line - 1, kSyncRemoveMarker);
}

void ScriptEditorEvents::syncMarginClicked(SyntaxEditor &editor, int line)
{
    const unsigned markers = editor.markersAtLine(line);
    if ((markers & (1u << kSyncCreateMarker)) && selectionMakesSyncRange(editor)) {
        const TextSpan span = selectionSpan(editor);
        addSyncRange(editor, span);
        const long caret = editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        editor.SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, caret);
        return;
    }
    if ((markers & (1u << kSyncRemoveMarker)) && !editor.hasSelectedText()) {
        for (const TextSpan &range : syncRanges(editor)) {
            if (lineColumnFromCharOffset(editor, range.start).line - 1 != line)
                continue;
            const long start = positionFromCharOffset(editor, range.start);
            editor.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kSyncRangeIndicator);
            editor.SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, start, positionFromCharOffset(editor, range.end) - start);
        }
        showSyncMarkers(editor);
    }
}

int ScriptEditorEvents::sampleFontSize() const
{
    return Preferences().font(QStringLiteral("SynMemoDemoFont")).pointSize();
}

int ScriptEditorEvents::zoomedFontSize(const SyntaxEditor &editor) const
{
    return sampleFontSize() + int(editor.SendScintilla(QsciScintilla::SCI_GETZOOM));
}

void ScriptEditorEvents::zoomBy(int step)
{
    SyntaxEditor *editor = m_current ? m_current.data() : m_window.activeEditor();
    if (!editor || !Preferences().boolean(QStringLiteral("CBUIEditorScrollText")))
        return;
    const int size = step == 0 ? sampleFontSize() : ZoomedFontSize(zoomedFontSize(*editor), step);
    editor->SendScintilla(QsciScintilla::SCI_SETZOOM, long(size - sampleFontSize()));
}

void ScriptEditorEvents::ZoomIncrease()
{
    zoomBy(1);
}

void ScriptEditorEvents::ZoomDecrease()
{
    zoomBy(-1);
}

void ScriptEditorEvents::ZoomReset()
{
    zoomBy(0);
}

void ScriptEditorEvents::SetBookmark(SyntaxEditor &editor, int line)
{
    for (int number = 0; number < 10; ++number) {
        if (editor.bookmarkLine(number) >= 0)
            continue;
        editor.setBookmark(number, line + 1);
        if (editor.marginWidth(SyntaxEditor::kSymbolMargin) == 0)
            editor.setMarginWidth(SyntaxEditor::kSymbolMargin, 16);
        return;
    }
}

void ScriptEditorEvents::toggleBookmark(SyntaxEditor &editor, int number)
{
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    if (editor.bookmarkLine(number) == line + 1) {
        editor.clearBookmark(number);
        return;
    }
    editor.setBookmark(number, line + 1);
    if (editor.marginWidth(SyntaxEditor::kSymbolMargin) == 0)
        editor.setMarginWidth(SyntaxEditor::kSymbolMargin, 16);
}

int ScriptEditorEvents::bookmarkAtLine(const SyntaxEditor &editor, int line)
{
    for (int number = 0; number < 10; ++number)
        if (line >= 0 && editor.bookmarkLine(number) == line + 1)
            return number;
    return -1;
}

int ScriptEditorEvents::bookmarkDigit(const QKeyEvent &event)
{
    // The physical key of the main row: X11's key codes 10 to 19 are its 1 to 9 and 0 on every layout,
    // where Ctrl+Shift+1 arrives as "!" on one layout and as another symbol on the next.
    const quint32 code = event.nativeScanCode();
    if (code >= 10 && code <= 19)
        return int(code - 9) % 10;
    if (code == 0 && event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9)
        return event.key() - Qt::Key_0;
    return -1;
}

void ScriptEditorEvents::DeleteBookmark(SyntaxEditor &editor, int line)
{
    for (int number = 0; number < 10; ++number) {
        if (editor.bookmarkLine(number) == line + 1)
            editor.clearBookmark(number);
    }
}

void ScriptEditorEvents::DeleteAllBookmarks(SyntaxEditor &editor)
{
    if (!UserQ(QStringLiteral("Delete all bookmarks?")))
        return;
    for (int number = 0; number < 10; ++number)
        editor.clearBookmark(number);
}

void ScriptEditorEvents::gotoBookmark(SyntaxEditor &editor, int number)
{
    const int line = editor.bookmarkLine(number) - 1;
    if (line < 0)
        return;
    const int first = editor.firstVisibleLine();
    // The last line or so is kept free at the bottom.
    const int visible = std::max(1, int(editor.SendScintilla(QsciScintilla::SCI_LINESONSCREEN)) - 1);
    if (line < first || line >= first + visible)
        editor.setFirstVisibleLine(std::max(0, line - visible / 2));
    editor.setCursorPosition(line, 0);
}

void ScriptEditorEvents::InitGotoBookmark(QMenu &menu, SyntaxEditor &editor)
{
    menu.clear();
    for (int number = 0; number < 10; ++number) {
        const int line = editor.bookmarkLine(number);
        if (line < 0)
            continue;
        QAction *item = menu.addAction(GotoBookmarkCaption(number, line, editor.text(line - 1)));
        connect(item, &QAction::triggered, this, [this, &editor, number] { gotoBookmark(editor, number); });
    }
    menu.setEnabled(!menu.isEmpty());
}

QMenu *ScriptEditorEvents::PopupMenuGutter(SyntaxEditor &editor, int line, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenuGutter"));
    bool marked = false;
    for (int number = 0; number < 10; ++number)
        marked = marked || editor.bookmarkLine(number) == line + 1;
    if (marked)
        connect(menu->addAction(QStringLiteral("Delete Bookmark")), &QAction::triggered, this,
                [this, &editor, line] { DeleteBookmark(editor, line); });
    else
        connect(menu->addAction(QStringLiteral("Set Bookmark")), &QAction::triggered, this,
                [this, &editor, line] { SetBookmark(editor, line); });
    connect(menu->addAction(QStringLiteral("Delete All Bookmarks")), &QAction::triggered, this,
            [this, &editor] { DeleteAllBookmarks(editor); });
    connect(menu->addAction(QStringLiteral("Clear Line Status")), &QAction::triggered, &editor, &SyntaxEditor::resetLineStates);
    QMenu *gotoMenu = menu->addMenu(QStringLiteral("Goto Bookmark"));
    InitGotoBookmark(*gotoMenu, editor);
    return menu;
}

bool ScriptEditorEvents::objectsDropped(SyntaxEditor &editor, QDropEvent &event)
{
    if (!ObjectBrowserPanel::get().isObjectDrag(*event.mimeData()))
        return false;
    event.acceptProposedAction();
    // The editor ends its drag state; the text comes from the menu, not from the drag.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(editor.viewport(), &leave);
    const QPoint point = event.position().toPoint();
    const long position = editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT, point.x(), point.y());
    editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, position);
    editor.setFocus();
    m_current = &editor;
    ObjectBrowserPanel::get().popupDropMenu(editor, editor.viewport()->mapToGlobal(point));
    return true;
}
