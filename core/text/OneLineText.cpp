#include "core/text/OneLineText.h"

namespace {

const QString newLineMarker = QStringLiteral("<tesmora_new_line>");

} // namespace

QString CompressStringToOneLine(const QString &s)
{
    QString text = s;
    text.replace(QStringLiteral("\r\n"), newLineMarker);
    text.replace(u'\r', newLineMarker);
    text.replace(u'\n', newLineMarker);
    return text;
}

QString DecompressStringFromOneLine(const QString &s)
{
    QString text = s;
    text.replace(newLineMarker, QStringLiteral("\r\n"));
    return text;
}

QString ReplaceA_To_DA(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\n' && (i == 0 || Text[i - 1] != u'\r'))
            result += u'\r';
        result += Text[i];
    }
    return result;
}

QString CheckDblI(const QString &s)
{
    QString result;
    result.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'&') {
            result += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == u'&') {
            result += u'&';
            ++i;
        }
    }
    return result;
}

QString GetXMLValidString(const QString &s)
{
    QString text = s;
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'"', QStringLiteral("&quot;"));
    text.replace(u'\'', QStringLiteral("&apos;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    return text;
}
