#pragma once

#include "platform/editor/TextSearch.h"

class QsciScintilla;

// Where and how a search runs in an editor.
struct EditorSearchOptions
{
    SearchFlags flags;
    bool backward = false;
    // Only within the selection the search starts with; the whole text otherwise.
    bool selectionOnly = false;
    // At the end (or, backward, the start) of the scope the search goes on from its other end.
    bool cycle = false;
};

// Find and replace over one editor's document, in its own terms: the caret, the selection, the
// undo history and the search marks (a light-green background on every match of "find all").
class EditorSearch
{
public:
    EditorSearch(QsciScintilla &editor, const QString &text, const EditorSearchOptions &options);

    bool isValid() const { return m_search.isValid(); }
    QString errorString() const { return m_search.errorString(); }

    // Forward the first match after the selection, backward the last one before it; within the
    // selection scope its first match. The match is selected and scrolled into view.
    bool findNext();
    // Marks and selects every match of the scope; the number of matches.
    int findAll();
    // Replaces the selected text when it is a match, else the match findNext would find (forward);
    // the caret stands after the replacement.
    bool replaceNext(const QString &replacement);
    // Replaces every match of the scope as one undo step; the number of replacements. An empty
    // match of a regular expression is replaced too, and the search goes on after it.
    int replaceAll(const QString &replacement);

    static void clearSearchMarks(QsciScintilla &editor);
    // Whether the character at a character offset carries a search mark.
    static bool hasSearchMark(const QsciScintilla &editor, int offset);

private:
    // The lines a replaced match began and ended on, and the line breaks of its replacement.
    struct ReplacedLines
    {
        long first = 0;
        long last = 0;
        long newLineBreaks = 0;
    };
    class LineMarkers;
    struct Scope
    {
        qsizetype from = 0;
        qsizetype to = 0;
    };
    Scope scope(QStringView text) const;
    std::optional<TextMatch> matchToFind(QStringView text) const;
    void select(const TextMatch &match);
    void showLine(long position);

    QsciScintilla &m_editor;
    TextSearch m_search;
    EditorSearchOptions m_options;
    // The selection when the search began, in characters.
    qsizetype m_selectionStart = 0;
    qsizetype m_selectionEnd = 0;
};

// Unfolds a line and, when it is off screen, scrolls it to the middle of the window.
void ShowLineCentred(QsciScintilla &editor, long line);
