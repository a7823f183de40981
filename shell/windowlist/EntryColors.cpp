#include "shell/windowlist/EntryColors.h"

const QList<EntryColor> &EntryColors()
{
    static const QList<EntryColor> colors = {
        {QStringLiteral("Default"), QColor()},
        {QStringLiteral("Red"), QColor(0xFF, 0x99, 0x99)},
        {QStringLiteral("Pink"), QColor(0xFF, 0x99, 0xCC)},
        {QStringLiteral("Orange"), QColor(0xFF, 0xCC, 0x99)},
        {QStringLiteral("Yellow"), QColor(0xFF, 0xFF, 0x99)},
        {QStringLiteral("Green"), QColor(0xCC, 0xFF, 0xCC)},
        {QStringLiteral("Aqua"), QColor(0xCC, 0xFF, 0xFF)},
        {QStringLiteral("Blue"), QColor(0x99, 0xCC, 0xFF)},
        {QStringLiteral("Dark blue"), QColor(0x99, 0x99, 0xFF)},
        {QStringLiteral("Purple"), QColor(0xCC, 0x99, 0xFF)},
        {QStringLiteral("Gray"), QColor(0xDD, 0xDD, 0xDD)},
    };
    return colors;
}
