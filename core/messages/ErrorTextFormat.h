#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

// How the code links look: black, blue under the pointer, grey once opened.
struct ErrorLinkStates
{
    QString hovered;
    QSet<QString> opened;
};

// The error dialog's rich text: the trimmed message, HTML-escaped (server text is never markup),
// with the Oracle message code that opens a line turned into a link, and line breaks as <br>.
// A code links only at the very start of a line and only when digits and a colon follow it.
QString FormatErrorTextHtml(const QString &text, const ErrorLinkStates &links = {});

// The web search for a message code that a code link opens; the code is the query value.
QUrl ErrorCodeSearchUrl(const QString &code);
