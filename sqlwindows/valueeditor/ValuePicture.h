#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// A value shown as a picture, with the name of the format it was read as.
struct ValuePicture
{
    QImage image;
    QString format; // "JPEG", "PNG", "BMP", "GIF", "TIFF", ...

    // The Image page's info bar: " JPEG  640 x 480".
    QString infoText() const;
};

// The picture the bytes hold, by their leading bytes; JPEG is read by libjpeg, the others by Qt's
// readers. A reader that fails hands over to Qt's format detection. Nothing when the bytes are no
// picture or it cannot be decoded: the value then shows as text.
std::optional<ValuePicture> DecodeValuePicture(const QByteArray &bytes);

// libjpeg's decoding; a null image when the data is damaged or too large to hold.
QImage DecodeJpeg(const QByteArray &bytes);
