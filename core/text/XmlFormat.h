#pragma once

#include <QString>

// Pretty-prints XML with two-blank indentation; false (and OutString untouched) when the text is
// not well-formed.
bool FormatXMLText(const QString &InString, QString &OutString);
// The same; on failure `error` tells where and why ("Line 3, column 7: ...").
bool FormatXMLText(const QString &InString, QString &OutString, QString &error);
// The same; on failure the error dialog shows where and why.
bool FormatXMLTextShowingError(const QString &InString, QString &OutString);
