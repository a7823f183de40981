#pragma once

#include <QString>

// The selected text as a string literal of a programming language, one line of code per line of text, each
// line ended by CR LF. A blank text gives an empty result.

QString SpecialCopy_CSharp(const QString &CopyStr);
QString SpecialCopy_CPlusPlus(const QString &CopyStr);
QString SpecialCopy_Delphi(const QString &CopyStr);
QString SpecialCopy_Java(const QString &CopyStr);
QString SpecialCopy_PLSQL(const QString &CopyStr);
QString SpecialCopy_VB(const QString &CopyStr);
