#include "shell/mdichild/WindowCaptions.h"

namespace {

constexpr qsizetype kCutLength = 114;
constexpr qsizetype kShownLength = 110;
const QString kPrefixEnd = QStringLiteral(" - ");

// Control characters count as blanks at the ends of a caption.
QString trimmedLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) <= u' ')
        ++start;
    return text.mid(start);
}

QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) <= u' ')
        --end;
    return text.left(end);
}

QString withoutClosingSeparator(const QString &prefix)
{
    const qsizetype first = prefix.indexOf(kPrefixEnd);
    return first >= 0 && first == prefix.size() - kPrefixEnd.size() ? prefix.left(first) : prefix;
}

} // namespace

QString PanelCaptionText(const QString &caption, bool isFileName)
{
    if (isFileName) {
        const qsizetype separator = std::max(caption.lastIndexOf(u'/'), caption.lastIndexOf(u'\\'));
        return caption.mid(separator + 1);
    }
    QString text = trimmedRight(trimmedLeft(caption).left(kCutLength));
    if (text.size() > kShownLength)
        text = text.left(kShownLength) + QStringLiteral(" ...");
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

PanelCaptions MakePanelCaptions(const QString &text, const QString &prefixFull, const QString &prefixShort)
{
    if (!text.isEmpty() && text + kPrefixEnd != prefixFull)
        return {prefixFull + text, prefixShort + text};
    return {withoutClosingSeparator(prefixFull), withoutClosingSeparator(prefixShort)};
}

QString SidCaptionPrefix(int sid, bool shown)
{
    return sid != 0 && shown ? QLatin1Char('[') + QString::number(sid) + QStringLiteral("] ") : QString();
}
