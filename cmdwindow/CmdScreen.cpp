#include "cmdwindow/CmdScreen.h"

#include "platform/editor/SyntaxEditor.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <QTimer>

namespace {

constexpr int kBatchIntervalMs = 30;

QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

CmdScreen::CmdScreen(SyntaxEditor &editor, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
{
}

void CmdScreen::enqueue(Write write)
{
    const QMutexLocker lock(&m_mutex);
    // Lines in a row join the text queued last: a query's rows make one write, not one each.
    if (write.kind == Write::Append && !m_writes.isEmpty() && m_writes.last().kind == Write::Append)
        (m_writes.last().text += u'\n') += write.text;
    else
        m_writes.append(std::move(write));
    if (std::exchange(m_scheduled, true))
        return;
    QMetaObject::invokeMethod(
        this, [this] { QTimer::singleShot(kBatchIntervalMs, this, &CmdScreen::flush); }, Qt::QueuedConnection);
}

void CmdScreen::appendLines(const QString &text)
{
    enqueue({Write::Append, withLineFeeds(text)});
}

void CmdScreen::replaceLastLine(const QString &text)
{
    enqueue({Write::Replace, withLineFeeds(text)});
}

void CmdScreen::markError(int length)
{
    enqueue({Write::Error, QString(), length});
}

void CmdScreen::clear()
{
    enqueue({Write::Clear, QString()});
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
    const bool readOnly = m_editor.isReadOnly();
    m_editor.setReadOnly(false);
    QString appended;
    bool haveAppended = false;
    for (const Write &write : std::as_const(writes)) {
        switch (write.kind) {
        case Write::Append:
            // Consecutive lines go into the editor in one piece.
            if (haveAppended)
                appended += u'\n';
            appended += write.text;
            haveAppended = true;
            continue;
        case Write::Replace:
            if (haveAppended)
                appendToEditor(std::exchange(appended, QString()));
            replaceLastEditorLine(write.text);
            break;
        case Write::Error: {
            if (haveAppended)
                appendToEditor(std::exchange(appended, QString()));
            const int end = int(m_editor.text().size());
            m_editor.applyRangeStyle(errorStyle(), std::max(0, end - write.length), end);
            break;
        }
        case Write::Clear:
            m_editor.clear();
            m_editor.clearRangeStyle(errorStyle());
            appended.clear();
            m_empty = true;
            break;
        }
        haveAppended = false;
    }
    if (haveAppended)
        appendToEditor(appended);
    m_editor.setReadOnly(readOnly);
    if (onApplied)
        onApplied();
}

void CmdScreen::appendToEditor(const QString &lines)
{
    // Both ways empty the undo history: recording the text for it would only copy it.
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    if (std::exchange(m_empty, false)) {
        m_editor.setText(lines);
    } else {
        // Encoded once, after the line break, with no copy of the text before.
        QStringEncoder utf8(QStringEncoder::Utf8);
        QByteArray bytes(utf8.requiredSpace(lines.size()) + 1, Qt::Uninitialized);
        bytes[0] = '\n';
        bytes.truncate(utf8.appendToBuffer(bytes.data() + 1, lines) - bytes.constData());
        m_editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()), bytes.constData());
        m_editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    }
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1L);
}

void CmdScreen::replaceLastEditorLine(const QString &text)
{
    const int last = m_editor.lines() - 1;
    QString lastLine = m_editor.text(last);
    lastLine.remove(QRegularExpression(QStringLiteral("[\r\n]+$")));
    if (m_empty || !IsPendingConsoleLine(lastLine)) {
        appendToEditor(text);
        return;
    }
    const long start = m_editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, last);
    const long end = m_editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
    m_editor.replaceSelectedText(text);
}
