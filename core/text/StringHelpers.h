#pragma once

#include <QString>
#include <QVariant>

// Choosing, padding and case of short texts.

inline QString iif(bool bCheck, const QString &val1, const QString &val2) { return bCheck ? val1 : val2; }
inline int iif(bool bCheck, int val1, int val2) { return bCheck ? val1 : val2; }
inline QVariant iif(bool bCheck, const QVariant &val1, const QVariant &val2) { return bCheck ? val1 : val2; }

// s unless it is empty, else AnotherString.
QString nvl(const QString &s, const QString &AnotherString);

// "Null" for the empty text.
QString StrNull(const QString &AValue);

inline bool IsEmptyStr(const QString &AStr) { return AStr.isEmpty(); }

// Called by exception handlers that deliberately swallow an error.
inline void pNull() {}

// number padded with Symbol to kol characters, on the left when LSide; longer texts stay as they are.
QString N_format(const QString &number, int kol, QChar Symbol, bool LSide);
QString N_format_spaces(const QString &number, int kol, bool LSide);

// s without its leading (trailing) white space; the other end stays as it is.
QString trimmedLeft(const QString &s);
QString trimmedRight(const QString &s);

// First character upper case, the rest lower case.
QString AnsiInitCapsCase(const QString &s);

// APath with a trailing "/" unless it is empty or already has one.
QString IncludeBackslash(const QString &APath);
