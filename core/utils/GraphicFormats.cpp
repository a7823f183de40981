#include "core/utils/GraphicFormats.h"

#include <QtEndian>

namespace {

qint64 bytesLeft(const QIODevice &stream) { return stream.size() - stream.pos(); }

bool startsWith(QIODevice &stream, QByteArrayView signature)
{
    return stream.peek(signature.size()) == signature;
}

} // namespace

bool IsJPEG(QIODevice &Stream) { return startsWith(Stream, "\xFF\xD8"); }

bool IsPNG(QIODevice &Stream) { return startsWith(Stream, QByteArrayView("\x89PNG\r\n\x1A\n", 8)); }

bool IsBMP(QIODevice &Stream) { return startsWith(Stream, "BM"); }

bool IsTIFF(QIODevice &Stream)
{
    const qint64 left = bytesLeft(Stream);
    if (left <= 8)
        return false;
    const QByteArray header = Stream.peek(8);
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    if (header.startsWith("MM"))
        return qFromBigEndian<quint16>(bytes + 2) == 42 && qFromBigEndian<quint32>(bytes + 4) < left;
    if (header.startsWith("II"))
        return qFromLittleEndian<quint16>(bytes + 2) == 42 && qFromLittleEndian<quint32>(bytes + 4) < left;
    return false;
}

bool IsGif(QIODevice &Stream)
{
    return bytesLeft(Stream) > 22 && Stream.peek(3).compare("GIF", Qt::CaseInsensitive) == 0;
}

TImageFormat GetImgFormatFromStream(QIODevice &Stream)
{
    const std::pair<bool (*)(QIODevice &), TImageFormat> tests[] = {
        {IsJPEG, ifJPEG}, {IsPNG, ifPNG}, {IsBMP, ifBMP}, {IsTIFF, ifTIFF}, {IsGif, ifGIF},
    };
    for (const auto &[test, format] : tests)
        if (test(Stream))
            return format;
    return ifUnknown;
}

quint32 SwapLong(quint32 Value) { return qbswap(Value); }
