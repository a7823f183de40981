#include "cmdwindow/CmdScreen.h"

#include "platform/editor/SyntaxEditor.h"

#include <QRegularExpression>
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
    if (m_empty) {
        m_editor.setText(lines);
        m_empty = false;
        return;
    }
    m_editor.append(u'\n' + lines);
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
