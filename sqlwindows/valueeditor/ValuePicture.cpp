/*
 * Decodes a value's bytes into an image plus a format name. The leading bytes choose the first
 * decoder, libjpeg for JPEG or a named Qt reader for PNG, BMP and GIF; if that one fails, or for
 * TIFF, Qt detects the format from the content. Both decoders check the pixel count before the
 * full picture is decoded.
 */
#include "sqlwindows/valueeditor/ValuePicture.h"

#include "core/utils/GraphicFormats.h"

#include <QBuffer>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// A picture larger than this many pixels is not decoded: it would not fit the editor's memory.
constexpr qint64 MaxPicturePixels = qint64(1) << 28;

// The manager must stay the first member: libjpeg hands back only a pointer to it, which failJpeg
// casts to the whole struct.
struct JpegFailure
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return; its default handler would end the process.
[[noreturn]] void failJpeg(j_common_ptr common)
{
    std::longjmp(reinterpret_cast<JpegFailure *>(common->err)->jump, 1);
}

void ignoreJpegMessage(j_common_ptr) {}

// libjpeg reports errors by jumping back here; only plain objects live in this frame, and the
// picture is written through a pointer, so the jump is sound.
bool decodeJpegInto(const QByteArray &bytes, QImage *image)
{
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = failJpeg;
    failure.manager.output_message = ignoreJpegMessage;
    // Must be set before the first call that can fail, since failJpeg jumps here from any later
    // libjpeg call.
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Takes effect only between reading the header and starting the decompression. RGB output
    // gives the three bytes per pixel that Format_RGB888 expects.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Multiplied in 64 bits: 16384 x 16384 is exactly the limit and passes, one more column does
    // not.
    if (qint64(info.output_width) * info.output_height > MaxPicturePixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // scanLine gives each row's own start, because QImage may pad rows to a 4-byte boundary;
        // libjpeg advances output_scanline itself.
        JSAMPROW row = image->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::optional<ValuePicture> readWithQt(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(format == nullptr);
    const QSize size = reader.size();
    // A reader that cannot tell the size beforehand is let through to read().
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels)
        return std::nullopt;
    const QString name = QString::fromLatin1(reader.format()).toUpper();
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return ValuePicture{std::move(image), name == QLatin1String("JPG") ? QStringLiteral("JPEG") : name};
}

} // namespace

QString ValuePicture::infoText() const
{
    return QStringLiteral(" %1  %2 x %3").arg(format).arg(image.width()).arg(image.height());
}

QImage DecodeJpeg(const QByteArray &bytes)
{
    QImage image;
    // The image may be partly filled when decoding fails, so it is dropped here.
    if (!decodeJpegInto(bytes, &image))
        return {};
    return image;
}

std::optional<ValuePicture> DecodeValuePicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const TImageFormat kind = GetImgFormatFromStream(buffer);
    const char *reader = nullptr;
    switch (kind) {
    case ifUnknown: return std::nullopt;
    case ifJPEG:
        if (QImage image = DecodeJpeg(bytes); !image.isNull())
            return ValuePicture{std::move(image), QStringLiteral("JPEG")};
        break;
    case ifPNG: reader = "png"; break;
    case ifBMP: reader = "bmp"; break;
    case ifGIF: reader = "gif"; break;
    case ifTIFF: break; // read by whatever reader knows it, named by what it reports
    }
    if (reader)
        if (std::optional<ValuePicture> picture = readWithQt(bytes, reader))
            return picture;
    // Also reached when the chosen reader failed.
    return readWithQt(bytes, nullptr);
}
