#pragma once

#include <QColor>

// Colours are stored as 32-bit values: 0x00BBGGRR for a plain colour, or 0xFF000000 plus an index
// for a system colour of the desktop's palette (so system colours are negative as signed integers).
namespace ColorValue {

constexpr int fromRgb(int red, int green, int blue)
{
    return (blue << 16) | (green << 8) | red;
}
constexpr int systemColor(int index)
{
    return static_cast<int>(0xFF000000u | static_cast<unsigned>(index));
}

inline constexpr int clWindow = systemColor(5);
inline constexpr int clWindowText = systemColor(8);
inline constexpr int clBtnFace = systemColor(15);

bool isSystemColor(int value);
QColor toQColor(int value);
int fromQColor(const QColor &color);

} // namespace ColorValue
