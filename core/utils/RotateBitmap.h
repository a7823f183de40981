#pragma once

#include <QColor>
#include <QImage>

// Turns the picture in place by Rads radians, clockwise on screen for a positive angle, around its centre.
// With AdjustSize the picture grows to the turned bounding box; otherwise it keeps its size and corners that
// turn outside are cut off. The uncovered area shows BkColor (transparent when BkColor is invalid).
void RotateBitmap(QImage &Bmp, float Rads, bool AdjustSize, const QColor &BkColor = QColor());
