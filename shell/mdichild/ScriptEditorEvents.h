#pragma once

#include "core/editor/ScriptEditorRules.h"
#include "platform/editor/SyntaxEditor.h"

#include <QObject>
#include <QPointer>

class QDropEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class TFrmMDIChildWithScript;

// What binding an editor to its script window adds: Ctrl+click and Ctrl+hover links on object
// names, highlighting of the variable under the caret, synchronized editing of a word inside a
// range, bookmarks with the gutter menu, zoom by keys and the Ctrl+wheel, and the comment key.
// One per window; every editor the window binds reports here.
class ScriptEditorEvents : public QObject
{
    Q_OBJECT

public:
    // Scintilla indicators and markers of their own beside those of SyntaxEditor (indicators 8 to 13
    // and 17) and of the search marks (14).
    static constexpr int kLinkIndicator = 18;
    static constexpr int kVariableIndicator = 19;
    static constexpr int kSyncRangeIndicator = 20;
    static constexpr int kSpanIndicator = 21;
    static constexpr int kSyncCreateMarker = 13;
    static constexpr int kSyncRemoveMarker = 14;

    explicit ScriptEditorEvents(TFrmMDIChildWithScript &window);

    void bind(SyntaxEditor &editor);
    // Only the wheel zoom and the bookmark commands, for editors that need no other hook.
    void bindMouseWheel(SyntaxEditor &editor);

    // The editors bound with every hook.
    QList<SyntaxEditor *> boundEditors() const;
    // The editor the user last worked in.
    SyntaxEditor *currentEditor() const { return m_current; }
    void setCurrentEditor(SyntaxEditor &editor) { m_current = &editor; }
    // Highlights the characters [start, end) of the editor, end within its text (a declaration the
    // code navigator points at), removing any earlier span; (-1, -1) only removes it.
    void SetHltTokenPoint(SyntaxEditor &editor, int start, int end);

    const QString &highlightedVariable() const { return FHightLightVariable; }
    void UpdateHightLightVariable(SyntaxEditor &editor);
    int hltToken() const { return FHltToken; }

    // Synchronized editing: ranges of the text in which the word at the caret is edited in every
    // place at once (as additional carets).
    void addSyncRange(SyntaxEditor &editor, TextSpan span);
    QList<TextSpan> syncRanges(const SyntaxEditor &editor) const;
    void UpdateSyncEditingCount(SyntaxEditor &editor);

    void ZoomIncrease();
    void ZoomDecrease();
    void ZoomReset();
    // The font size of the focused editor, and that of the preferences' sample editor.
    int zoomedFontSize(const SyntaxEditor &editor) const;
    int sampleFontSize() const;

    // Bookmarks at a line (0-based) of an editor.
    void SetBookmark(SyntaxEditor &editor, int line);
    void DeleteBookmark(SyntaxEditor &editor, int line);
    void DeleteAllBookmarks(SyntaxEditor &editor);
    // Fills a "Goto Bookmark" menu with the editor's bookmarks.
    void InitGotoBookmark(QMenu &menu, SyntaxEditor &editor);
    void gotoBookmark(SyntaxEditor &editor, int number);
    // Sets bookmark `number` on the caret's line, or removes it when it stands there; shows the gutter.
    void toggleBookmark(SyntaxEditor &editor, int number);
    // The gutter menu of the editor for a 0-based line.
    QMenu *PopupMenuGutter(SyntaxEditor &editor, int line, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SyntaxEditor *editorOf(QObject *watched) const;
    void caretMoved(SyntaxEditor &editor);
    bool mousePressed(SyntaxEditor &editor, QMouseEvent &event);
    void jumpTo(SyntaxEditor &editor, int offset);
    // Jumps to the routine `word` of `kind` declared in the window's other part (specification or body),
    // showing that part; false when the window has no other part or it declares no such routine.
    bool jumpToOtherPart(const SyntaxEditor &editor, const QString &word, const QString &kind);
    // The bookmark on a 0-based line, or -1.
    static int bookmarkAtLine(const SyntaxEditor &editor, int line);
    // The digit of a main-row digit key, by its physical key where the platform tells it; -1 for others.
    static int bookmarkDigit(const QKeyEvent &event);
    bool namesLocalRoutine(SyntaxEditor &editor, const QString &fullName, const QString &word) const;
    void mouseMoved(SyntaxEditor &editor, QPoint position, Qt::KeyboardModifiers modifiers);
    // The hint of the token under the mouse: a debugged variable's value (shown when it arrives),
    // else the table of a table alias; empty for other tokens.
    QString tokenHint(SyntaxEditor &editor, QPoint position);
    int hoveredToken(SyntaxEditor &editor, QPoint position) const;
    bool keyPressed(SyntaxEditor &editor, QKeyEvent &event);
    // Nodes of the object browser dropped on the editor: the caret goes to the drop point and the
    // browser's drop menu pops up there.
    bool objectsDropped(SyntaxEditor &editor, QDropEvent &event);
    void SetHltToken(SyntaxEditor &editor, int token);
    void zoomBy(int step);
    void showSyncMarkers(SyntaxEditor &editor);
    void syncMarginClicked(SyntaxEditor &editor, int line);
    int charOffsetAt(SyntaxEditor &editor, QPoint position) const;

    TFrmMDIChildWithScript &m_window;
    QPointer<SyntaxEditor> m_current;
    QPointer<SyntaxEditor> m_hltEditor;
    QPointer<SyntaxEditor> m_spanEditor;
    // Where the mouse rests; a value hint that arrives after it left is dropped.
    QPointer<SyntaxEditor> m_hoverEditor;
    QPoint m_hoverPoint;
    int FHltToken = -1;
    QString FHightLightVariable;
    bool m_placingSyncCarets = false;
    // The editors with every hook, whose context menu is the window's.
    QList<QPointer<SyntaxEditor>> m_bound;
};
