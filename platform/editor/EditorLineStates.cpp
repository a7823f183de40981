/*
 * Marks edited lines in a narrow margin, with one marker for changes not yet saved and another for
 * changes already saved. Text notifications set the first, save() turns it into the second, and
 * reset() clears both. The markers in the editor are the only record of a line's state.
 */
#include "platform/editor/EditorLineStates.h"

#include "platform/editor/Scintilla.h"

EditorLineStates::EditorLineStates(QsciScintilla &editor)
    : QObject(&editor)
    , m_editor(editor)
{
    editor.markerDefine(QsciScintilla::FullRectangle, kChangedMarker);
    editor.setMarkerBackgroundColor(QColor(0xFF, 0xD7, 0x00), kChangedMarker);
    editor.markerDefine(QsciScintilla::FullRectangle, kSavedMarker);
    editor.setMarkerBackgroundColor(QColor(0x3C, 0xB3, 0x71), kSavedMarker);
    editor.setMarginType(kMargin, QsciScintilla::SymbolMargin);
    editor.setMarginMarkerMask(kMargin, (1 << kChangedMarker) | (1 << kSavedMarker));
    editor.setMarginWidth(kMargin, 4);
    connect(&editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int, int linesAdded) { textModified(position, type, linesAdded); });
}

void EditorLineStates::reset()
{
    m_editor.markerDeleteAll(kChangedMarker);
    m_editor.markerDeleteAll(kSavedMarker);
}

void EditorLineStates::save()
{
    for (int line = m_editor.markerFindNext(0, 1 << kChangedMarker); line >= 0;
         line = m_editor.markerFindNext(line + 1, 1 << kChangedMarker)) {
        // The changed markers stay until the loop is done; searching on from the next line keeps
        // it moving forward.
        m_editor.markerAdd(line, kSavedMarker);
    }
    m_editor.markerDeleteAll(kChangedMarker);
}

void EditorLineStates::textModified(int position, int modificationType, int linesAdded)
{
    if (!m_tracking || !(modificationType & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)))
        return;
    const int first = int(m_editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(position)));
    for (int line = first; line <= first + std::max(linesAdded, 0); ++line)
        markChanged(line);
}

void EditorLineStates::markChanged(int line)
{
    // A line shows one state at a time, so a new edit takes the saved marker away. The second test
    // avoids adding the changed marker again with every keystroke.
    const unsigned markers = m_editor.markersAtLine(line);
    if (markers & (1u << kSavedMarker))
        m_editor.markerDelete(line, kSavedMarker);
    if (!(markers & (1u << kChangedMarker)))
        m_editor.markerAdd(line, kChangedMarker);
}
