#include "core/settings/ColorValue.h"

#include <QGuiApplication>
#include <QPalette>

namespace ColorValue {

namespace {

// The stored system-colour indexes mapped to the nearest role of the current palette.
QPalette::ColorRole roleOf(int index)
{
    switch (index) {
    case 4: return QPalette::Window;          // menu
    case 5: return QPalette::Base;            // window background
    case 7: return QPalette::Text;            // menu text
    case 8: return QPalette::Text;            // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 18: return QPalette::ButtonText;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Button;         // button face and anything else
    }
}

} // namespace

bool isSystemColor(int value)
{
    return (static_cast<unsigned>(value) & 0xFF000000u) == 0xFF000000u;
}

QColor toQColor(int value)
{
    const auto bits = static_cast<unsigned>(value);
    if (isSystemColor(value))
        return QGuiApplication::palette().color(roleOf(static_cast<int>(bits & 0xFFu)));
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

int fromQColor(const QColor &color)
{
    return fromRgb(color.red(), color.green(), color.blue());
}

} // namespace ColorValue
