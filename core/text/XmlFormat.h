#pragma once

#include <QString>

// Pretty-prints XML with two-blank indentation; false (and OutString untouched) when the text is
// not well-formed.
bool FormatXMLText(const QString &InString, QString &OutString);
