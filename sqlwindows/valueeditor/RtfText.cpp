#include "sqlwindows/valueeditor/RtfText.h"

#include "sqlwindows/valueeditor/RtfDocument.h"

#include <QTextDocument>

bool IsRtf(const QByteArray &bytes)
{
    return bytes.startsWith("{\\rtf");
}

QString RtfPlainText(const QByteArray &rtf)
{
    QTextDocument document;
    ReadRtfDocument(rtf, document);
    return document.toPlainText();
}
