#include "core/clipboard/ClipboardKeys.h"

#include <QClipboard>
#include <QIODevice>
#include <QRegularExpression>

namespace {

constexpr char16_t kCtrlA = 1, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24, kCtrlZ = 26;

} // namespace

bool CtrlDownCopy(QChar Key)
{
    return Key == kCtrlC;
}

bool CtrlDownPaste(QChar Key)
{
    return Key == kCtrlV;
}

bool CtrlDownCopyPaste(QChar Key)
{
    return Key == kCtrlA || Key == kCtrlC || Key == kCtrlV || Key == kCtrlX || Key == kCtrlZ;
}

bool CtrlA(QChar Key)
{
    return Key == kCtrlA;
}

QString StreamToString(QIODevice &Stream)
{
    return QString::fromUtf8(Stream.readAll());
}

void StreamToClipboard(QIODevice &Stream, QClipboard &clipboard)
{
    clipboard.setText(StreamToString(Stream));
}

QString FirstLineOnly(const QString &text)
{
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    return end < 0 ? text : text.left(end);
}

void UpdatePasteBufferOnlyOneLine(QClipboard &clipboard)
{
    const QString text = clipboard.text();
    const QString firstLine = FirstLineOnly(text);
    if (firstLine.size() != text.size())
        clipboard.setText(firstLine);
}
