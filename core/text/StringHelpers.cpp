#include "core/text/StringHelpers.h"

QString nvl(const QString &s, const QString &AnotherString) { return s.isEmpty() ? AnotherString : s; }

QString StrNull(const QString &AValue) { return nvl(AValue, QStringLiteral("Null")); }

QString N_format(const QString &number, int kol, QChar Symbol, bool LSide)
{
    return LSide ? number.rightJustified(kol, Symbol) : number.leftJustified(kol, Symbol);
}

QString N_format_spaces(const QString &number, int kol, bool LSide) { return N_format(number, kol, u' ', LSide); }

QString AnsiInitCapsCase(const QString &s)
{
    if (s.isEmpty())
        return s;
    return s.left(1).toUpper() + s.mid(1).toLower();
}

QString IncludeBackslash(const QString &APath)
{
    if (APath.isEmpty() || APath.endsWith(u'/'))
        return APath;
    return APath + u'/';
}

QString trimmedLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    return s.mid(i);
}

QString trimmedRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}
