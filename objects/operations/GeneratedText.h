#pragma once

#include <QString>

// Generated statements break their lines with CR LF; an editor converts them when it takes the text.
inline const QString kCrLf = QStringLiteral("\r\n");

// The text without trailing white space.
inline QString TrimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}
