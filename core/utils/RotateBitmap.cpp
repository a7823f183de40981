#include "core/utils/RotateBitmap.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

// Nearest integer, halves to even.
double rounded(float value) { return std::nearbyint(value); }

} // namespace

void RotateBitmap(QImage &Bmp, float Rads, bool AdjustSize, const QColor &BkColor)
{
    const float width = float(Bmp.width());
    const float height = float(Bmp.height());
    const float c = std::cos(Rads);
    const float s = std::sin(Rads);

    const int newWidth = AdjustSize ? int(rounded(width * std::abs(c) + height * std::abs(s))) : Bmp.width();
    const int newHeight = AdjustSize ? int(rounded(width * std::abs(s) + height * std::abs(c))) : Bmp.height();
    const float offsetX = (float(newWidth) - width * c + height * s) / 2;
    const float offsetY = (float(newHeight) - width * s - height * c) / 2;

    // The picture goes onto the parallelogram of three rounded corner points.
    const double topLeftX = rounded(offsetX);
    const double topLeftY = rounded(offsetY);
    const double topRightX = rounded(offsetX + c * width);
    const double topRightY = rounded(offsetY + s * width);
    const double bottomLeftX = rounded(offsetX - s * height);
    const double bottomLeftY = rounded(offsetY + c * height);

    QImage turned(newWidth, newHeight, QImage::Format_ARGB32_Premultiplied);
    turned.fill(BkColor.isValid() ? BkColor : QColor(Qt::transparent));
    if (width > 0 && height > 0) {
        QPainter painter(&turned);
        painter.setTransform(QTransform((topRightX - topLeftX) / width, (topRightY - topLeftY) / width,
                                        (bottomLeftX - topLeftX) / height, (bottomLeftY - topLeftY) / height, topLeftX,
                                        topLeftY));
        painter.drawImage(0, 0, Bmp);
    }
    Bmp = turned;
}
