#include "platform/dbf/DbfCodePages.h"

#include <QRegularExpression>

const QList<DbfCodePage> &DbfCodePages()
{
    static const QList<DbfCodePage> pages = {
        {1252, 850, 0x03, 0x02}, // Western European
        {1251, 866, 0xC9, 0x65}, // Cyrillic
        {1250, 852, 0xC8, 0x64}, // Central European
        {1253, 737, 0xCB, 0x6A}, // Greek
        {1254, 857, 0xCA, 0x6B}, // Turkish
        {1257, 775, 0xCC, 0x6C}, // Baltic
    };
    return pages;
}

std::optional<DbfCodePage> DbfCodePageOfWindows(const QString &codePage)
{
    static const QRegularExpression number(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch match = number.match(codePage.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int page = match.captured(1).toInt();
    for (const DbfCodePage &row : DbfCodePages())
        if (row.windowsPage == page)
            return row;
    return std::nullopt;
}

std::optional<DbfCodePage> DbfCodePageOfByte(quint8 headerByte)
{
    for (const DbfCodePage &row : DbfCodePages())
        if (row.windowsByte == headerByte || row.oemByte == headerByte)
            return row;
    return std::nullopt;
}

QByteArray DbfCodecName(int codePage)
{
    const QByteArray prefix = codePage >= 1250 && codePage <= 1258 ? QByteArray("windows-") : QByteArray("IBM");
    return prefix + QByteArray::number(codePage);
}
