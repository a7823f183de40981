#include "core/clipboard/SpecialCopy.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

struct LiteralStyle
{
    QString (*escape)(QString text);
    QString prefix;
    QString lineSuffix;
    QString lastLineSuffix;
};

QString escapeBackslashAndQuote(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'"', QStringLiteral("\\\""));
    return text;
}

QString doubleApostrophes(QString text) { return text.replace(u'\'', QStringLiteral("''")); }

QString doubleQuotes(QString text) { return text.replace(u'"', QStringLiteral("\"\"")); }

QString asLiteral(const QString &text, const LiteralStyle &style)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = style.escape(trimmed).split(lineBreak);
    QString result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        result += style.prefix + lines[i] + (last ? style.lastLineSuffix : style.lineSuffix) + QStringLiteral("\r\n");
    }
    return result;
}

const LiteralStyle cSharpStyle{escapeBackslashAndQuote, QStringLiteral("\""), QStringLiteral("\\n\" +"),
                               QStringLiteral("\";")};
const LiteralStyle cPlusPlusStyle{escapeBackslashAndQuote, QStringLiteral("String(\""), QStringLiteral("\\n\") +"),
                                  QStringLiteral("\");")};
const LiteralStyle delphiStyle{doubleApostrophes, QStringLiteral("'"), QStringLiteral("' + #13#10 +"),
                               QStringLiteral("';")};
const LiteralStyle plsqlStyle{doubleApostrophes, QStringLiteral("'"), QStringLiteral("' || chr(10) ||"),
                              QStringLiteral("';")};
const LiteralStyle vbStyle{doubleQuotes, QStringLiteral("\""), QStringLiteral("\" & vbNewLine & _"),
                           QStringLiteral("\"")};

} // namespace

QString SpecialCopy_CSharp(const QString &CopyStr) { return asLiteral(CopyStr, cSharpStyle); }

QString SpecialCopy_Java(const QString &CopyStr) { return asLiteral(CopyStr, cSharpStyle); }

QString SpecialCopy_CPlusPlus(const QString &CopyStr) { return asLiteral(CopyStr, cPlusPlusStyle); }

QString SpecialCopy_Delphi(const QString &CopyStr) { return asLiteral(CopyStr, delphiStyle); }

QString SpecialCopy_PLSQL(const QString &CopyStr) { return asLiteral(CopyStr, plsqlStyle); }

QString SpecialCopy_VB(const QString &CopyStr) { return asLiteral(CopyStr, vbStyle); }
