#include "cmdwindow/CmdScreen.h"

#include "platform/editor/SyntaxEditor.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr int kBatchIntervalMs = 30;
// Short writes in a row join into one of up to this many bytes; longer ones (a page of rows) stay
// apart, so that no write is copied again and again as more follow.
constexpr qsizetype kJoinedBytes = 64 * 1024;

// Output is no edit, and the console writes it while it lasts: no undo record (it would only copy
// the text) and no change notification, whose handling converts each block back to UTF-16 and
// counts the characters before it, the whole console again on each write. Nor a UTF-16 line index
// that a conversion may have left: keeping it up counts every appended line again; the next
// conversion builds it anew.
class OutputWrites
{
public:
    explicit OutputWrites(SyntaxEditor &editor)
        : m_editor(editor)
        , m_readOnly(editor.isReadOnly())
        , m_eventMask(editor.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK))
    {
        m_editor.setReadOnly(false);
        m_editor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0L);
        m_editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
        if (m_editor.SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX)
            & QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16)
            m_editor.SendScintilla(QsciScintillaBase::SCI_RELEASELINECHARACTERINDEX,
                                   long(QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16));
    }
    ~OutputWrites()
    {
        m_editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        m_editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1L);
        m_editor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, m_eventMask);
        m_editor.setReadOnly(m_readOnly);
    }
    OutputWrites(const OutputWrites &) = delete;
    OutputWrites &operator=(const OutputWrites &) = delete;

private:
    SyntaxEditor &m_editor;
    const bool m_readOnly;
    const long m_eventMask;
};

} // namespace

CmdScreen::CmdScreen(SyntaxEditor &editor, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
{
    // The console has no highlighting: a style byte per character would double what a long output
    // costs to hold and to grow.
    m_editor.useUnstyledDocument();
}

void CmdScreen::enqueue(Write write)
{
    const QMutexLocker lock(&m_mutex);
    if (write.kind == Write::Append && !m_writes.isEmpty() && m_writes.last().kind == Write::Append
        && m_writes.last().lines.size() + write.lines.size() < kJoinedBytes)
        (m_writes.last().lines += '\n') += write.lines;
    else
        m_writes.append(std::move(write));
    if (std::exchange(m_scheduled, true))
        return;
    QMetaObject::invokeMethod(
        this, [this] { QTimer::singleShot(kBatchIntervalMs, this, &CmdScreen::flush); }, Qt::QueuedConnection);
}

void CmdScreen::appendLines(const QByteArray &lines)
{
    // Encoded by the writer, on its thread: the GUI thread only hands the bytes to the editor.
    enqueue({.kind = Write::Append, .lines = lines});
}

void CmdScreen::replaceLastLine(const QString &text)
{
    enqueue({.kind = Write::Replace, .lines = ConsoleLinesUtf8(text)});
}

void CmdScreen::markError(int length)
{
    enqueue({.kind = Write::Error, .length = length});
}

void CmdScreen::clear()
{
    enqueue({.kind = Write::Clear});
}

void CmdScreen::flush()
{
    QList<Write> writes;
    {
        const QMutexLocker lock(&m_mutex);
        writes.swap(m_writes);
        m_scheduled = false;
    }
    if (writes.isEmpty())
        return;
    applyWrites(writes);
    if (onApplied)
        onApplied();
}

void CmdScreen::applyWrites(const QList<Write> &writes)
{
    reserveFor(writes);
    const OutputWrites quiet(m_editor);
    for (const Write &write : std::as_const(writes)) {
        switch (write.kind) {
        case Write::Append:
            appendToEditor(write.lines);
            break;
        case Write::Replace:
            replaceLastEditorLine(write.lines);
            break;
        case Write::Error: {
            // Counted back from the end (0 where it would pass the start): no line index needed.
            const long end = m_editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            const long from = m_editor.SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS,
                                                     static_cast<unsigned long>(end), long(-write.length));
            m_editor.applyRangeStyleAt(errorStyle(), from, end);
            break;
        }
        case Write::Clear:
            m_editor.clear();
            m_editor.clearRangeStyle(errorStyle());
            m_empty = true;
            m_reserved = 0;
            break;
        }
    }
}

void CmdScreen::reserveFor(const QList<Write> &writes)
{
    // The editor's buffer would grow by a sixth at a time, copying the whole console each time.
    // One byte over: the editor grows when a write would fill its room exactly.
    long needed = m_editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) + 1;
    for (const Write &write : writes)
        needed += write.lines.size() + 1;
    if (needed <= m_reserved)
        return;
    // Half again when it runs out, but no more than a batch needs when that is larger: the editor
    // clears all the room it is given at once.
    m_reserved = std::max(needed, m_reserved + m_reserved / 2);
    m_editor.SendScintilla(QsciScintillaBase::SCI_ALLOCATE, m_reserved);
}

void CmdScreen::appendToEditor(const QByteArray &lines)
{
    // The first lines of an empty console take its place, later ones follow a line break.
    if (std::exchange(m_empty, false))
        m_editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    else
        m_editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 1UL, "\n");
    m_editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(lines.size()), lines.constData());
}

void CmdScreen::replaceLastEditorLine(const QByteArray &bytes)
{
    const int last = m_editor.lines() - 1;
    QString lastLine = m_editor.text(last);
    lastLine.remove(QRegularExpression(QStringLiteral("[\r\n]+$")));
    if (m_empty || !IsPendingConsoleLine(lastLine)) {
        appendToEditor(bytes);
        return;
    }
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE,
                           m_editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, last),
                           m_editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    m_editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
}
