#include "core/settings/FontSetting.h"

QFont toQFont(const FontSetting &setting)
{
    QFont font(setting.name, setting.size);
    font.setBold(setting.bold);
    font.setItalic(setting.italic);
    font.setUnderline(setting.underline);
    font.setStrikeOut(setting.strikeOut);
    return font;
}
